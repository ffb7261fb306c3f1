/*
 * Gives one table file to its callers through counted opens, a record buffer, auto-numbered
 * inserts, field checks and reads. Attach, then RegisterKey, then Open or UseTable: the file opens
 * lazily on first access, and Close closes it only when it opened it. With an auto-number key,
 * PrimeRecord or InsertRecord reads the key's highest value and adds a provisional record,
 * remembered by autoPos_ and autoVersion_ with AUTOINCDONE set. InsertRecord later settles that
 * record with the form's values, and UndoAutoNumber removes it. Errors reach ERRORS as numbered
 * messages, with the file's own cause added when it has one.
 */
#include "platform/classes/table_accessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/classes/locked_open.h"
#include "platform/classes/read_only_notice.h"
#include "platform/classes/table_group.h"
#include "platform/files/provisional.h"
#include "platform/runtime/expression.h"
#include "platform/runtime/field_access.h"

namespace cls {

TableAccessor::~TableAccessor() = default;

// The library's text for the code, followed by the code itself in parentheses.
std::string TableAccessor::ErrorText(int code) { return files::errorText(code) + " (" + std::to_string(code) + ")"; }

std::string TableAccessor::FileErrorText(int code) const {
    // The file's cause is added only when its last error is this same code, so a cause left from
    // an earlier, different error is not attached.
    const std::string cause = FILE && FILE->lastError() == code ? FILE->lastErrorCause() : std::string();
    return cause.empty() ? ErrorText(code) : ErrorText(code) + "; " + cause;
}

void TableAccessor::setErrorFromFile() {
    if (!ERRORS || !FILE) return;
    const int code = FILE->lastError();
    ERRORS->SetErrors(code, FileErrorText(code));
}

// Without ERRORS this returns kAnswerOk, so callers go on as if the message was acknowledged.
// Otherwise it returns the user's answer to message number, which names FILENAMEVALUE.
int TableAccessor::reportFile(int number) {
    if (!ERRORS) return kAnswerOk;
    setErrorFromFile();
    return ERRORS->ThrowFile(number, FILENAMEVALUE);
}

// ---------------------------------------------------------------- names

void TableAccessor::BindNames() {
    if (!BUFFER.desc || !BUFFER.address) return;
    for (const auto& f : BUFFER.desc->fields) rt::BindField(f.name, f, BUFFER.address);
}

// ---------------------------------------------------------------- life cycle

void TableAccessor::Initialise() {
    // LAZYOPEN 1 makes Open only count and bind names; the file itself opens at the first UseTable
    // access.
    opens_ = 0;
    fileOpensByMe_ = 0;
    INUSEFILE = 0;
    HASAUTOINC = 0;
    AUTOINCDONE = 0;
    LAZYOPEN = 1;
    autoPos_ = {};
}

// A newly attached file drops the earlier key registrations and buffer snapshots. INITIALIZED lets
// UseTable(kUseInitialise) pass.
void TableAccessor::Attach(files::TableFile* file, ErrorReporter* errors) {
    FILE = file;
    ERRORS = errors;
    KEYS.clear();
    snapshots_.clear();
    INITIALIZED = 1;
}

void TableAccessor::RegisterKey(std::string_view name, bool autoNumber) {
    RegisteredKey k;
    // The name is kept to 80 characters. Without a descriptor the index is -1, and
    // PrepareNewRecord skips keys with a negative index.
    k.name = std::string(name.substr(0, 80));
    k.index = BUFFER.desc ? BUFFER.desc->keyIndex(name) : -1;
    k.autoNumber = autoNumber;
    if (autoNumber) HASAUTOINC = 1;
    KEYS.push_back(std::move(k));
}

int TableAccessor::UseTable(int useType) {
    // kUseInitialise only checks Attach was called. Any other use opens the file, which returns 0
    // at once when it is already open.
    if (useType == kUseInitialise) return INITIALIZED ? 0 : kLevelFatal;
    if (!INITIALIZED || !FILE) return kLevelFatal;
    return OpenFile();
}

int TableAccessor::Open() {
    if (UseTable(kUseInitialise) != 0) return kLevelFatal;
    // Open calls nest; Close closes the file only when this count is back to zero.
    ++opens_;
    BindNames();
    if (!LAZYOPEN) return OpenFile();
    return 0;
}

void TableAccessor::Close() {
    if (opens_ > 0) --opens_;
    // fileOpensByMe_ keeps a file that was already open when OpenFile ran from being closed here.
    if (opens_ == 0 && fileOpensByMe_ && FILE && FILE->isOpen()) {
        FILE->close();
        fileOpensByMe_ = 0;
    }
}

int TableAccessor::OpenFile() {
    if (!FILE) return kLevelFatal;
    if (FILE->isOpen()) return 0;
    // Another program's lock is waited for once, the lock recovery time, and then the user is
    // offered to try again, as a write offers; No reads the file.
    int e = OpenWaitingForLock(*FILE, LOCKRECOVER, ERRORS, "Access Denied");
    // With CREATE, a missing file is created and opened shared read-write; a failed create gives
    // message 12 and kLevelFatal.
    if ((e == files::kFileNotFound || e == files::kPathNotFound) && CREATE) {
        if (FILE->create() != 0) {
            reportFile(12);
            return kLevelFatal;
        }
        e = FILE->open(files::OpenMode::SharedReadWrite);
    }
    // A bad key file is rebuilt and opened again. If the rebuild fails, e keeps the error and ends
    // in message 26.
    if (e == files::kInvalidKeyFile && FILE->buildKeys() == 0) e = FILE->open(files::OpenMode::SharedReadWrite);
    if (e == files::kAccessDenied) {
        // One message for the file, however many of its tables and threads open it read-only;
        // it names the file, not the table that happened to open it first. A newer file says why.
        if (FirstReadOnlyNotice(FILE->path()) && ERRORS) {
            setErrorFromFile();
            if (FILE->lastErrorIsNewerFile()) ERRORS->ThrowText(2, FILE->lastErrorCause());
            else ERRORS->ThrowFile(2, FILE->path());
        }
        // The read-only open follows whether or not the message was shown.
        e = FILE->open(files::OpenMode::ReadOnly);
    }
    // After a writable open succeeds, a later read-only fallback of the same file is told again.
    if (e == 0 && !FILE->isReadOnly()) WritableAgain(FILE->path());
    if (e != 0) {
        reportFile(26);
        return kLevelFatal;
    }
    // This is set only after success, so Close and TearDown close only what this accessor opened.
    fileOpensByMe_ = 1;
    // Records an earlier run added for a form it never completed (it was killed, the machine
    // stopped) go; a failed sweep is tried again at the next open.
    if (HASAUTOINC && !FILE->isReadOnly()) files::sweepProvisional(*FILE);
    return 0;
}

// A file not yet stored is neither created nor reported: this returns 0 with the file still
// closed. Other errors take OpenFile's retries and messages.
int TableAccessor::OpenIfStored() {
    if (!FILE) return kLevelFatal;
    if (FILE->isOpen()) return 0;
    const int e = FILE->open(files::OpenMode::SharedReadWrite);
    if (e == files::kFileNotFound || e == files::kPathNotFound) return 0;
    if (e != 0) return OpenFile();  // its retries and messages
    fileOpensByMe_ = 1;
    if (HASAUTOINC && !FILE->isReadOnly()) files::sweepProvisional(*FILE);
    return 0;
}

void TableAccessor::TearDown() {
    while (opens_ > 0) Close();
    // This covers a file opened by UseTable without Open, when opens_ was already zero.
    if (fileOpensByMe_ && FILE && FILE->isOpen()) FILE->close();
    fileOpensByMe_ = 0;
    if (BUFFER.address) rt::UnbindRecord(BUFFER.address);
    KEYS.clear();
    snapshots_.clear();
    // Every later UseTable returns kLevelFatal until Attach is called again.
    INITIALIZED = 0;
}

// ---------------------------------------------------------------- buffer

void TableAccessor::ClearBuffer() {
    if (BUFFER.desc && BUFFER.address) rt::clearRecord(*BUFFER.desc, BUFFER.address);
    if (BUFFER.memo) BUFFER.memo->clear();
}

int TableAccessor::SnapshotBuffer() {
    Snapshot s;
    // The snapshot holds the raw BUFFER.size bytes and a copy of the memo. It lives until
    // FreeSnapshot, Attach or TearDown.
    s.bytes.assign(static_cast<const char*>(BUFFER.address), BUFFER.size);
    if (BUFFER.memo) s.memo = *BUFFER.memo;
    const int id = nextSnapshot_++;
    snapshots_.emplace(id, std::move(s));
    return id;
}

void TableAccessor::RevertBuffer(int id) {
    auto it = snapshots_.find(id);
    // An unknown id leaves the buffer as it is.
    if (it == snapshots_.end()) return;
    std::memcpy(BUFFER.address, it->second.bytes.data(), BUFFER.size);
    if (BUFFER.memo) *BUFFER.memo = it->second.memo;
}

bool TableAccessor::SameAsSaved(int id) const {
    auto it = snapshots_.find(id);
    // An unknown id counts as changed.
    if (it == snapshots_.end()) return false;
    if (std::memcmp(BUFFER.address, it->second.bytes.data(), BUFFER.size) != 0) return false;
    return !BUFFER.memo || *BUFFER.memo == it->second.memo;
}

void TableAccessor::FreeSnapshot(int id) { snapshots_.erase(id); }

// ---------------------------------------------------------------- priming and numbering

int TableAccessor::PrimeRecord(bool keepBuffer) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    // keepBuffer keeps the caller's values. With an auto-number key, the number is taken and the
    // provisional record added now, before the form is filled.
    if (!keepBuffer) ClearBuffer();
    PrimeNewRecord();
    if (HASAUTOINC) {
        AUTOINCDONE = 0;
        autoPos_ = {};
        return PrepareNewRecord(true);
    }
    return 0;
}

// Example: with field width 3 there is room for 2 digits. A leading number of 41 gives "42", and
// 99 gives 100, which is too wide and so stays "99". A value of -100 gives "-9".
std::string TableAccessor::NextNumberText(std::string_view last, std::size_t width) {
    double v = rt::leadingNumber(last) + 1.0;
    // The largest whole number whose digits fit the field (one byte is the CSTRING's zero).
    const std::size_t room = width > 1 ? width - 1 : 1;
    // Infinities become ±1e300 so they still format as digits and then saturate below.
    if (!std::isfinite(v)) v = v < 0 ? -1e300 : 1e300;
    v = std::trunc(v);
    std::string digits;
    // Values under 9e18 fit a long long. Larger ones are printed with %.0f; 1e300 has 301 digits
    // and fits the 400-byte buffer.
    if (std::fabs(v) < 9e18) {
        digits = std::to_string(static_cast<long long>(v));
    } else {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        digits = buf;
    }
    if (digits.size() > room) digits = v < 0 ? "-" + std::string(room - 1, '9') : std::string(room, '9');
    return digits;
}

int TableAccessor::addAutoNumbered() {
    const int e = files::addProvisional(*FILE);
    if (e == 0) {
        autoPos_ = FILE->position();
        autoVersion_ = FILE->version();
    }
    return e;
}

int TableAccessor::PrepareNewRecord(bool messages) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    // There is nothing to do without an auto-number key or once this record is numbered.
    if (!HASAUTOINC || AUTOINCDONE) return 0;
    int attempts = 0;
    for (;;) {
        std::string keyName;
        for (const auto& k : KEYS) {
            if (!k.autoNumber || k.index < 0) continue;
            const rt::KeyDesc& kd = BUFFER.desc->keys[static_cast<std::size_t>(k.index)];
            keyName = k.name.empty() ? std::string(kd.declaredName) : k.name;
            if (ERRORS) ERRORS->SetKey(keyName);
            // The number goes into the field of the key's first component.
            const rt::FieldDesc* field = BUFFER.desc->field(kd.components.front().field);
            // previous() reads the last record into the buffer, so the buffer is saved here and
            // restored after its field is read. Memo reading is off so the memo keeps the user's
            // text.
            const std::string snapshot(static_cast<const char*>(BUFFER.address), BUFFER.size);
            // The highest value is the last record of the key; the memo in the buffer stays untouched.
            FILE->setReadMemo(false);
            int e = FILE->setKeyOrder(k.index);
            if (e == 0) e = FILE->previous();
            FILE->setReadMemo(true);
            std::string number;
            if (e == 0) {
                number = NextNumberText(rt::fieldText(*field, BUFFER.address), field->size);
            } else if (e == files::kRecordNotAvailable || e == files::kRecordNotFound) {
                number = "1";
            } else {
                // Any other read error restores the buffer and, when messages are wanted, shows
                // message 1.
                std::memcpy(BUFFER.address, snapshot.data(), BUFFER.size);
                if (messages) reportFile(1);
                return kLevelNotify;  // never success, whatever the message box answered
            }
            std::memcpy(BUFFER.address, snapshot.data(), BUFFER.size);
            rt::setFieldText(*field, BUFFER.address, number);
        }
        // Every auto key is filled before the record is added provisionally.
        const int e = addAutoNumbered();
        if (e == 0) {
            AUTOINCDONE = 1;
            return 0;
        }
        // A number another writer took meanwhile is tried again at once; a file another program
        // holds locked was waited for already (the file's lock time-out, as every write waits), so
        // the user is asked now, as a form's OK asks, rather than after waiting twice more.
        if (e != files::kTransactionTimeout && ++attempts < 3) continue;
        // A transaction time-out asks at once; other errors are retried up to 3 attempts first. A
        // Yes answer to message 35 starts a fresh set of attempts. Any other answer, or no
        // messages, returns kLevelNotify with AUTOINCDONE still 0.
        if (!messages || !ERRORS) return kLevelNotify;
        ERRORS->SetKey(keyName);
        if (reportFile(35) == kAnswerYes) {
            attempts = 0;
            continue;
        }
        return kLevelNotify;
    }
}

// ---------------------------------------------------------------- checks

int TableAccessor::CheckFieldValue(int fieldNumber, bool report) {
    // Checks are delegated to ALIASEDFILE; without one, every field passes.
    if (ALIASEDFILE) return ALIASEDFILE->CheckFieldValue(fieldNumber, report);
    return 0;
}

int TableAccessor::CheckFieldRange(int first, int last) {
    for (int n = first; n <= last; ++n) {
        // The first field whose check fails stops the loop, and its level is returned.
        const int level = CheckFieldValue(n, true);
        if (level != 0) return level;
    }
    return 0;
}

int TableAccessor::CheckRecord() {
    if (!BUFFER.desc) return 0;
    return CheckFieldRange(1, static_cast<int>(BUFFER.desc->fields.size()));
}

// ---------------------------------------------------------------- writing

int TableAccessor::InsertRecord() {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    if (CheckRecord() != 0) return kLevelNotify;
    int e = 0;
    // There are three paths: settle the provisional record already added, number and add it now,
    // or add a plain record.
    if (HASAUTOINC && AUTOINCDONE) {
        // Over the record the auto-number step added, found by its position: a read elsewhere on
        // this thread may have moved the file's current record since.
        const int mine = SnapshotBuffer();
        e = files::settleProvisional(*FILE, autoPos_, autoVersion_);
        // The record was changed after it was added. The buffer goes back to the values being
        // inserted, and the settle is tried again against the file's current version.
        if (e == files::kRecordChanged) {
            RevertBuffer(mine);
            e = files::settleProvisional(*FILE, autoPos_, FILE->version());
        } else if (e == files::kRecordNotFound) {
            RevertBuffer(mine);  // removed meanwhile: the record is added afresh
            e = FILE->add();
        }
        // On any remaining failure the buffer keeps the values the user entered.
        if (e != 0) RevertBuffer(mine);
        FreeSnapshot(mine);
    } else if (HASAUTOINC) {
        if (PrepareNewRecord(true) != 0) return kLevelNotify;
    } else {
        e = FILE->add();
    }
    // Clearing the numbering state makes the next PrimeRecord take a fresh number.
    if (e == 0) {
        AUTOINCDONE = 0;
        autoPos_ = {};
        return 0;
    }
    if (e == files::kDuplicateKey) {
        std::string key;
        // The message names the descriptor's first key that allows no duplicates, or an empty name
        // when every key allows them.
        for (const auto& k : BUFFER.desc->keys)
            if (!k.dup) {
                key = std::string(k.registeredName);
                break;
            }
        setErrorFromFile();
        if (ERRORS) ERRORS->ThrowMessage(15, key);
        return kLevelNotify;
    }
    reportFile(4);
    return kLevelNotify;  // a failed insert is never reported as success
}

int TableAccessor::UndoAutoNumber(TableGroup& group) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    if (!HASAUTOINC || !AUTOINCDONE) return 0;
    // Success or an already removed record both count as undone and drop the provisional mark. Any
    // other error is returned with the state kept, so the undo can be tried again.
    const int r = group.RemoveAt(autoPos_);
    if (r == 0 || r == files::kRecordNotFound) {  // gone already counts as undone
        files::forgetProvisional(*FILE, autoPos_);
        AUTOINCDONE = 0;
        autoPos_ = {};
        return 0;
    }
    return r;
}

int TableAccessor::DeleteRow() {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    // The file's result is returned as it is, with no message.
    return FILE->erase();
}

int TableAccessor::TryUpdate() {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    // A failed check returns kLevelRefused without touching the file. The put's own code is
    // returned without a message.
    if (CheckRecord() != 0) return kLevelRefused;
    return FILE->put();
}

int TableAccessor::TryUpdateAt(files::Position pos, std::int64_t version) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    if (CheckRecord() != 0) return kLevelRefused;
    return FILE->putAt(pos, version);
}

// ---------------------------------------------------------------- reading

namespace {
// Success, end of file and not-found are normal results handed back unchanged; readResult turns
// any other error into message 1 and kLevelNotify.
bool quiet(int e) { return e == 0 || e == files::kRecordNotAvailable || e == files::kRecordNotFound; }
}  // namespace

int TableAccessor::readResult(int e) {
    if (quiet(e)) return e;
    reportFile(1);
    return kLevelNotify;
}

int TableAccessor::TryFetch(int key) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    return readResult(FILE->get(key));
}

int TableAccessor::TrySetKey(int key) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    return readResult(FILE->setKeyOrder(key));
}

int TableAccessor::TryNext() {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    return readResult(FILE->next());
}

int TableAccessor::TryPrevious() {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    return readResult(FILE->previous());
}

int TableAccessor::TryFetchAt(files::Position pos) {
    if (UseTable(kUseAccess) != 0) return kLevelFatal;
    return readResult(FILE->getAt(pos));
}

}  // namespace cls
