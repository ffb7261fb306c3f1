/*
 * Keeps records of a fixed-layout table in a SQLite file. Each TableFile has an Impl that holds
 * the caller's record buffer and optional memo string, the schema built from the table's
 * description, and a weak link to the thread's Connection for the file path, which open instances
 * share. Opening resolves the path and gets that connection. It then checks the stored file
 * (foreign, newer, table and key layout), prepares it for writing in write modes, and makes the
 * KeyScan cursor that next, previous, get and getAt move. Reads copy a row into the buffer and set
 * the current id and version. add, put and erase write from the buffer, and put requires the
 * version that was read. Most calls record their outcome through ok() or fail(), which lastError,
 * lastErrorText and lastErrorCause report.
 */
#include "platform/files/table_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/files/collation.h"
#include "platform/files/error_cause.h"
#include "platform/files/file_check.h"
#include "platform/files/file_name.h"
#include "platform/files/kept_sum.h"
#include "platform/files/migration.h"
#include "platform/files/schema.h"
#include "platform/files/table_file_impl.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/fixed_string.h"

namespace files {

// ------------------------------------------------------------------ Impl

TableFile::Impl::Impl(const TableDesc& d, void* buf, std::string* m) : desc(d), buffer(static_cast<char*>(buf)), memo(m) {
    // The name is resolved here against an empty folder only to learn whether it is usable; the
    // real path, against the data folder, is resolved at each open. A failure here or in
    // TableSchema::build leaves schema empty, and open, create and buildKeys then report
    // layoutError as kInvalidRecordDeclaration.
    const auto place = resolveFileName(d.fileName, "");
    if (!place) layoutError = "no usable file name \"" + std::string(d.fileName) + "\"";
    else if (!buf) layoutError = std::string(d.label) + ": no record buffer";
    else schema = TableSchema::build(d, place->table, &layoutError);
}

void TableFile::Impl::resolvePath() {
    // Resolved again on every call, so a change of DataFolder() between opens takes effect; an
    // unusable name leaves path empty, which threadConnectionFor reports as kFileNotFound.
    const auto place = resolveFileName(desc.fileName, DataFolder());
    path = place ? place->path : std::string();
}

int TableFile::Impl::threadConnectionFor(bool create, bool readOnlyFallback, int busyMs, std::shared_ptr<Connection>* c, int openWaitMs) {
    resolvePath();
    if (path.empty()) return fail(kFileNotFound, "no usable file name \"" + std::string(desc.fileName) + "\"");
    // A negative openWaitMs makes the open wait as long as statements do (busyMs).
    auto r = threadConnection(path, create, readOnlyFallback, busyMs, openWaitMs < 0 ? busyMs : openWaitMs, c);
    if (!r.code) return kNoError;
    // lastCause is set after fail(), since fail() clears it.
    fail(r.code, r.detail, r.sqlite);
    lastCause = r.cause;
    return r.code;
}

// conn is a weak reference: once the thread's connections are released, the lock fails here and
// the open flag, cursor and current record are cleared. So a call that only asks, such as
// isOpen(), can still change this state.
std::shared_ptr<Connection> TableFile::Impl::connection() {
    if (!open) return nullptr;
    auto c = conn.lock();
    if (!c) {  // the thread's connections were released: the instance is closed
        open = false;
        cursor.reset();
        currentId = currentVersion = 0;
    }
    return c;
}

int TableFile::Impl::requireOpen(std::shared_ptr<Connection>* c) {
    *c = connection();
    return *c ? kNoError : fail(kFileNotOpen, std::string(desc.label) + " is not open");
}

int TableFile::Impl::requireWritable(std::shared_ptr<Connection>* c) {
    if (int e = requireOpen(c)) return e;
    if (mode == OpenMode::ReadOnly) {
        fail(kReadOnlyFile, std::string(desc.label) + " is open read-only");
        // A save refused because the file is newer says why, as the open did.
        if (openedNewer) lastCause = newerFileCause(path);
        return kReadOnlyFile;
    }
    // Writes are refused with SQLITE_ABORT while the connection marks its transaction lost;
    // commit() still passes such a transaction to the connection so the loss is reported there.
    if ((*c)->txnLost())
        return fail(kDriverError, "the transaction on " + path + " was ended by the database engine after an earlier error; nothing of it was saved", SQLITE_ABORT);
    return kNoError;
}

int TableFile::Impl::badKey(int key) { return fail(kInvalidKeyFile, std::string(desc.label) + " has no key number " + std::to_string(key)); }

int TableFile::Impl::ok() {
    // Only the code, text and SQLite code are cleared; lastCause and newerFile may stay, but
    // lastErrorCause and lastErrorIsNewerFile both answer nothing while lastError is 0.
    lastError = 0;
    lastErrorText.clear();
    lastSqlite = 0;
    return 0;
}

// Each failure replaces the one before. The text is the code's standard text plus ": detail" when
// a detail is given. The cause and the newer-file flag are cleared, for refuse() or the caller to
// set again.
int TableFile::Impl::fail(int code, std::string detail, int sqlite) {
    lastError = code;
    newerFile = false;
    lastSqlite = sqlite;
    lastCause.clear();
    lastErrorText = errorText(code);
    if (!detail.empty()) lastErrorText += ": " + detail;
    return code;
}

int TableFile::Impl::fail(const StoreError& e) { return fail(e.code, e.detail, e.sqlite); }

// Whether an index of the table's keys is missing from the file (dropped by another program) while
// the table is there.
bool TableFile::Impl::keyMissing(Connection& c) {
    // Answers false when the table is missing or its check fails, and true as soon as any key's
    // index is missing or cannot be checked.
    bool exists = false;
    if (tableExists(c, schema->table(), &exists) != SQLITE_OK || !exists) return false;
    for (int k = 0; k < schema->keyCount(); ++k)
        if (indexExists(c, schema->key(k).indexName, &exists) != SQLITE_OK || !exists) return true;
    return false;
}

int TableFile::Impl::sqlFail(Connection& c, int rc, const std::string& what) {
    // rc may be an extended code; the test below masks it to its low byte to compare it with
    // SQLITE_ERROR.
    int code = mapSqliteError(rc);
    // The message is read before keyMissing runs its own queries on the same connection and
    // replaces it.
    const std::string msg = c.lastMessage();
    // A statement naming a key's index fails as any SQL error does when the index is gone.
    if (code == kDriverError && (rc & 0xFF) == SQLITE_ERROR && keyMissing(c)) code = kInvalidKeyFile;
    // A code that maps to no error is reported as kDriverError, so sqlFail never reports success.
    return fail(code == kNoError ? kDriverError : code, what + ": " + msg, rc);
}

void TableFile::Impl::deliver(const Row& r, bool withMemo) {
    // At most recordSize bytes are copied; a stored record shorter than that leaves the rest of
    // the buffer as it was.
    std::memcpy(buffer, r.record.data(), std::min(r.record.size(), desc.recordSize));
    // The memo string changes only when it is asked for, when one was given and when the row
    // carries a memo.
    if (withMemo && memo && r.hasMemo) *memo = r.memo;
    // currentId and currentVersion mark the delivered row as the one put() and erase() act on.
    currentId = r.id;
    currentVersion = r.version;
}

int TableFile::Impl::fetchById(Connection& c, std::int64_t id, bool withMemo, Row* out) {
    Statement st;
    int rc = c.prepare(schema->selectByIdSql(), &st);
    if (rc != SQLITE_OK) return sqlFail(c, rc, "reading " + schema->table());
    sqlite3_bind_int64(st.get(), 1, id);
    rc = st.step();
    // SQLITE_DONE means no row has this id, which is reported as kRecordNotFound rather than as an
    // SQL error.
    if (rc == SQLITE_DONE) return fail(kRecordNotFound, "no record at position " + std::to_string(id));
    if (rc != SQLITE_ROW) return sqlFail(c, rc, "reading " + schema->table());
    readRow(*schema, st.get(), withMemo, out);
    return ok();
}

int TableFile::Impl::bindRecord(sqlite3_stmt* st) {
    // Field i binds to parameter i + 1; the memo, when written, takes the parameter after the last
    // field.
    for (std::size_t i = 0; i < desc.fields.size(); ++i) bindValue(st, static_cast<int>(i) + 1, encodeField(desc.fields[i], buffer));
    if (writesMemo()) {
        std::string_view m = *memo;
        // A maxLength of 0 puts no limit on the memo. Otherwise the memo is cut, then its trailing
        // blanks are dropped and the CP-1252 text is converted to UTF-8. Example: maxLength 5 and
        // memo "abc   def" give "abc  ", stored as "abc".
        if (desc.memo->maxLength && m.size() > desc.memo->maxLength) m = m.substr(0, desc.memo->maxLength);
        const std::string text = rt::cp1252ToUtf8(rt::rtrim(m));
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because text ends with this
        // block.
        sqlite3_bind_text64(st, static_cast<int>(desc.fields.size()) + 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return 0;
}

// Must run after bindRecord, since it overwrites parameters that bindRecord set. If the row is
// gone or its version is not expected, nothing is rebound, and the update, which also checks the
// version, changes no row.
void TableFile::Impl::keepUntouched(Connection& c, std::int64_t id, std::int64_t expected, sqlite3_stmt* update) {
    Statement sel;
    if (c.prepare(schema->selectByIdSql(), &sel) != SQLITE_OK) return;
    sqlite3_bind_int64(sel.get(), 1, id);
    if (sel.step() != SQLITE_ROW || sqlite3_column_int64(sel.get(), TableSchema::kVersionColumn) != expected) return;
    // A field the buffer holds as a read of the stored value gives it was not changed: the stored
    // value is written back as it is (text longer than the field, a number of another kind).
    std::string read(desc.recordSize, '\0');
    for (std::size_t i = 0; i < desc.fields.size(); ++i) {
        const rt::FieldDesc& f = desc.fields[i];
        const int column = TableSchema::kFirstFieldColumn + static_cast<int>(i);
        // Each stored column is decoded into a scratch record, so it compares exactly as the
        // buffer would hold it.
        decodeField(f, sel.get(), column, read.data());
        // A DECIMAL marked too large reads as 0: its bytes tell it from a 0 the user typed.
        const bool same = f.type == rt::FieldType::Decimal ? std::memcmp(read.data() + f.offset, buffer + f.offset, f.size) == 0
                                                         : encodeField(f, read.data()) == encodeField(f, buffer);
        // Rebinding parameter i + 1 replaces the value bindRecord took from the buffer; fields
        // that differ keep the buffer's value.
        if (same)
            sqlite3_bind_value(update, static_cast<int>(i) + 1, sqlite3_column_value(sel.get(), column));
    }
    if (writesMemo()) {
        const auto* t = sqlite3_column_text(sel.get(), schema->memoColumn());
        const int n = sqlite3_column_bytes(sel.get(), schema->memoColumn());
        // The stored memo is turned back into CP-1252 for the comparison; a NULL or empty memo
        // compares as an empty string.
        const std::string stored = t && n > 0 ? utf8ToCp1252Lossy(std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)))
                                              : std::string();
        // The memo compares as it would be written: cut to its longest, trailing blanks off.
        auto held = [this](std::string_view m) {
            if (desc.memo->maxLength && m.size() > desc.memo->maxLength) m = m.substr(0, desc.memo->maxLength);
            return rt::rtrim(m);
        };
        // Equal after cutting and trimming means the memo was not edited, so its stored value is
        // rebound over the one bindRecord set.
        if (held(stored) == held(*memo))
            sqlite3_bind_value(update, static_cast<int>(desc.fields.size()) + 1, sqlite3_column_value(sel.get(), schema->memoColumn()));
    }
}

int TableFile::Impl::refuse(const StoreError& e) {
    // fail() sets the text and clears the cause, which is then set here. A file flagged both
    // foreign and newer gets the foreign cause, because that one is assigned last.
    fail(e);
    // A file newer than this program: say so rather than blame permissions.
    if (e.newerFile) lastCause = newerFileCause(path);
    if (e.foreignFile) lastCause = foreignFileCause(path);
    newerFile = e.newerFile;
    return e.code;
}

int TableFile::Impl::accept(const std::shared_ptr<Connection>& c, StoreError* e) {
    // The file is checked once per connection; after it is accepted, later opens, creates and
    // rebuilds on that connection skip acceptFile.
    if (c->accepted()) return kNoError;
    if (int code = acceptFile(*c, *schema, e)) {
        // The connection to a foreign file is removed from the thread's connections.
        if (e->foreignFile) forgetThreadConnection(c);
        return code;
    }
    c->accept();
    return kNoError;
}

int TableFile::Impl::prepareWrites(Connection& c) {
    const auto r = c.prepareWrites();
    return r.code ? fail(r.code, r.detail, r.sqlite) : kNoError;
}

// ------------------------------------------------------------------ TableFile

TableFile::TableFile(const TableDesc& desc, void* buffer, std::string* memo) : impl_(std::make_unique<Impl>(desc, buffer, memo)) {}

// Closing in the destructor rolls back a transaction this instance left open and takes the
// instance off the shared connection's count.
TableFile::~TableFile() { close(); }

const TableDesc& TableFile::desc() const { return impl_->desc; }
void* TableFile::buffer() const { return impl_->buffer; }
std::string* TableFile::memo() const { return impl_->memo; }
TableFile::Impl& TableFile::impl() const { return *impl_; }

std::string TableFile::path() const {
    // While the file is open, this is the path it was opened at; otherwise the path is resolved
    // afresh, and it is empty for an unusable name.
    if (!impl_->open) impl_->resolvePath();
    return impl_->path;
}

int TableFile::open(OpenMode mode) {
    Impl& m = *impl_;
    // A second open is refused; the instance must be closed first.
    if (isOpen()) return m.fail(kFileAlreadyOpen, std::string(m.desc.label));
    if (!m.schema) return m.fail(kInvalidRecordDeclaration, m.layoutError);
    const int e = m.openSteps(mode);
    // Another program holding the file past the open's wait refuses it as access denied does,
    // whichever step met the lock (the first read, the journal mode, an upgrade); the cause says
    // that another program is using it.
    if (e != kNoError && e != kAccessDenied && lastErrorIsLock()) {
        m.lastError = kAccessDenied;
        m.lastErrorText = errorText(kAccessDenied) + ": " + m.lastErrorText;
        return kAccessDenied;
    }
    return e;
}

int TableFile::Impl::openSteps(OpenMode mode) {
    Impl& m = *this;
    std::shared_ptr<Connection> c;
    // Statements wait for a locked file at least as long as the lock recovery time; the open itself
    // waits the lock recovery time when one was given.
    const int busy = std::max(kDefaultBusyMs, m.recoverSeconds * 1000);
    const int openWait = m.recoverSeconds >= 0 ? m.recoverSeconds * 1000 : busy;
    // Only a read-only open lets the connection fall back to read-only access; for the other modes
    // a connection that is read-only anyway is refused just below.
    if (int e = m.threadConnectionFor(false, mode == OpenMode::ReadOnly, busy, &c, openWait)) return e;
    // The scope holds the open's wait on the connection for every step below and ends it on each
    // return path, the early failures included.
    struct OpenWaitScope {
        Connection& c;
        OpenWaitScope(Connection& conn, int ms) : c(conn) { c.limitOpenWait(ms); }
        ~OpenWaitScope() { c.endOpenWait(); }
        OpenWaitScope(const OpenWaitScope&) = delete;
        OpenWaitScope& operator=(const OpenWaitScope&) = delete;
    } waitScope(*c, openWait);
    if (mode != OpenMode::ReadOnly && c->readOnly()) return m.fail(kAccessDenied, "no write access to " + m.path);
    StoreError err;
    // accept and the write preparations report through refuse(), which adds the newer or foreign
    // cause; the table and key checks use plain fail().
    if (m.accept(c, &err)) return m.refuse(err);
    if (verifyStoredTable(*c, *m.schema, &err)) return m.fail(err);
    // Nothing is written to the file before here; a newer one is never changed, an older one is
    // migrated before anything else is written to it.
    if (mode != OpenMode::ReadOnly) {
        if (refuseNewer(*c, &err)) return m.refuse(err);
        if (int e = m.prepareWrites(*c)) return e;
        if (prepareForWriting(*c, *m.schema, &err)) return m.refuse(err);
    }
    // DenyWrite opens to rebuild keys, so a missing key does not refuse it.
    if (mode != OpenMode::DenyWrite && verifyStoredKeys(*c, *m.schema, &err)) return m.fail(err);
    m.lookupStored.clear();
    // One flag per lookup, in the schema's order, records whether its index is stored in the file;
    // a lookup whose check fails fails the whole open.
    for (const KeyPlan& lookup : m.schema->lookups()) {
        bool stored = false;
        if (const int rc = indexExists(*c, lookup.indexName, &stored); rc != SQLITE_OK) return m.sqlFail(*c, rc, "opening " + m.schema->table());
        m.lookupStored.push_back(stored);
    }
    int version = 0;
    // Write opens have already refused a newer file through refuseNewer, so only a read-only open
    // sets this; requireWritable later gives the same cause for a refused save.
    m.openedNewer = mode == OpenMode::ReadOnly && readFileVersion(*c, &version) == SQLITE_OK && version > kFileVersion;
    // The instance becomes open only after every check has passed; a failure above leaves it
    // closed and uncounted on the connection.
    m.conn = c;
    m.open = true;
    m.mode = mode;
    // instances counts the open instances that share this connection; close() takes one off.
    ++c->instances;
    m.currentId = m.currentVersion = 0;
    // next() and previous() move this key -1 cursor until setKeyOrder, setKeyValue, setAtPosition
    // or get replaces it.
    m.cursor = std::make_unique<KeyScan>(m, -1, KeyScan::kMaxAdaptiveBatch, true, KeyScan::Freshness::PerRecord);
    return m.ok();
}

int TableFile::create() {
    Impl& m = *impl_;
    if (!m.schema) return m.fail(kInvalidRecordDeclaration, m.layoutError);
    // create works on an open instance's connection or, when the instance is closed, gets one with
    // creation allowed; it does not open the instance.
    std::shared_ptr<Connection> c = m.connection();
    if (!c) {
        if (int e = m.threadConnectionFor(true, false, kDefaultBusyMs, &c)) return e;
    }
    if (c->readOnly()) return m.fail(kAccessDenied, "no write access to " + c->path());
    StoreError err;
    if (m.accept(c, &err) || refuseNewer(*c, &err)) return m.refuse(err);
    // A table already there that does not match is refused before anything is written.
    if (const int e = verifyStoredTable(*c, *m.schema, &err); e != kNoError && e != kFileNotFound) return m.fail(err);
    if (int e = m.prepareWrites(*c)) return e;
    if (createStoredTable(*c, *m.schema, &err)) return m.refuse(err);
    return m.ok();
}

void TableFile::close() {
    Impl& m = *impl_;
    if (auto c = m.connection()) {
        // A transaction this instance began and never ended is abandoned, not half kept.
        if (c->transactionOwner() == &m && c->inTransaction()) c->rollback();
        --c->instances;
    }
    // The state is cleared even when the connection was already gone, so close() can be called
    // again on a closed instance.
    m.open = false;
    m.conn.reset();
    m.cursor.reset();
    m.currentId = m.currentVersion = 0;
}

bool TableFile::isOpen() const { return impl_->connection() != nullptr; }

bool TableFile::isReadOnly() const { return isOpen() && impl_->mode == OpenMode::ReadOnly; }

void TableFile::sendOption(std::string_view option) {
    // The prefix match ignores letter case: OR-ing with 0x20 lowers an ASCII capital, and the
    // exact byte is accepted too. An option without the prefix is ignored.
    constexpr std::string_view kRecover = "recover=";
    if (option.size() < kRecover.size()) return;
    for (std::size_t i = 0; i < kRecover.size(); ++i)
        if ((option[i] | 0x20) != kRecover[i] && option[i] != kRecover[i]) return;
    int seconds = 0;
    // Digits are read up to the first non-digit, and the value is capped at 3600 at every step so
    // it cannot overflow. Examples: "Recover=90s" gives 90, "recover=99999" gives 3600,
    // "recover=x" gives 0.
    for (char ch : option.substr(kRecover.size())) {
        if (ch < '0' || ch > '9') break;
        seconds = std::min(seconds * 10 + (ch - '0'), 3600);
    }
    impl_->recoverSeconds = seconds;  // how long opening waits for a file another program holds (0: not at all)
}

int TableFile::buildKeys() {
    Impl& m = *impl_;
    if (!m.schema) return m.fail(kInvalidRecordDeclaration, m.layoutError);
    std::shared_ptr<Connection> c = m.connection();
    // An instance open read-only cannot rebuild keys; a closed one can, since it gets a connection
    // of its own below.
    if (c && m.mode == OpenMode::ReadOnly) return m.fail(kReadOnlyFile, std::string(m.desc.label) + " is open read-only");
    if (!c) {  // after kInvalidKeyFile the instance is closed: the rebuild opens the file itself
        if (int e = m.threadConnectionFor(false, false, kDefaultBusyMs, &c)) return e;
    }
    if (c->readOnly()) return m.fail(kAccessDenied, "no write access to " + c->path());
    StoreError err;
    if (m.accept(c, &err)) return m.refuse(err);
    // The same checks as a write open, in the same order: the table must match, a newer file is
    // not touched, and writes are prepared before the keys are rebuilt.
    if (verifyStoredTable(*c, *m.schema, &err)) return m.fail(err);
    if (refuseNewer(*c, &err)) return m.refuse(err);
    if (int e = m.prepareWrites(*c)) return e;
    if (rebuildStoredKeys(*c, *m.schema, &err)) return m.refuse(err);
    return m.ok();
}

// ------------------------------------------------------------------ reading

int TableFile::setKeyOrder(int key) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    if (!m.validKey(key)) return m.badKey(key);
    // Replacing the cursor drops any position the old one held; the buffer and the current record
    // are left alone.
    m.cursor = std::make_unique<KeyScan>(m, key, KeyScan::kMaxAdaptiveBatch, true, KeyScan::Freshness::PerRecord);
    return m.ok();
}

int TableFile::setKeyValue(int key) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    if (!m.validKey(key)) return m.badKey(key);
    m.cursor = std::make_unique<KeyScan>(m, key, KeyScan::kMaxAdaptiveBatch, true, KeyScan::Freshness::PerRecord);
    // The key values come from the record buffer as it is now; a negative key that validKey
    // accepts gets no starting point.
    if (key >= 0) m.cursor->toPoint(m.schema->keyValuesOf(key, m.buffer), 0, false);
    return m.ok();
}

int TableFile::setAtPosition(int key, Position pos) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    if (!m.validKey(key)) return m.badKey(key);
    Row row;
    // The record is read only for its key values and id; the buffer, memo and current record stay
    // as they were.
    if (int e = m.fetchById(*c, pos.id, false, &row)) return e;
    m.cursor = std::make_unique<KeyScan>(m, key, KeyScan::kMaxAdaptiveBatch, true, KeyScan::Freshness::PerRecord);
    m.cursor->toPoint(boundaryOf(*m.schema, key, row), row.id, true);
    return m.ok();
}

int TableFile::next() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    Row row;
    // A failed move leaves the buffer and the current record as they were.
    if (int e = m.cursor->next(&row)) return e;
    m.deliver(row, m.readMemo);
    return m.ok();
}

int TableFile::previous() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    Row row;
    if (int e = m.cursor->previous(&row)) return e;
    m.deliver(row, m.readMemo);
    return m.ok();
}

int TableFile::get(int key) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    // get needs a real key: a negative key is refused here even where validKey accepts it.
    if (!m.validKey(key) || key < 0) return m.badKey(key);
    // A key whose fields are blank in the buffer is not looked up and reads as not found.
    if (!m.schema->inKey(key, m.buffer)) return m.fail(kRecordNotFound, "the key's fields are blank");
    const auto values = m.schema->keyValuesOf(key, m.buffer);
    Statement st;
    // The query is an exact match on all of the key's components with a limit of one row. The key
    // values bind to parameters 1..k and the limit to the parameter after them.
    int rc = c->prepare(m.schema->scanSql(key, 1, ScanShape::Exact, m.schema->componentCount(key), false, false), &st);
    if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "reading " + m.schema->table());
    for (std::size_t i = 0; i < values.size(); ++i) bindValue(st.get(), static_cast<int>(i) + 1, values[i]);
    sqlite3_bind_int(st.get(), TableSchema::limitParam(static_cast<int>(values.size())), 1);
    rc = st.step();
    if (rc == SQLITE_DONE) return m.fail(kRecordNotFound, "no record with that key value");
    if (rc != SQLITE_ROW) return m.sqlFail(*c, rc, "reading " + m.schema->table());
    Row row;
    readRow(*m.schema, st.get(), m.readMemo, &row);
    st.release();
    m.deliver(row, m.readMemo);
    m.cursor = std::make_unique<KeyScan>(m, key, KeyScan::kMaxAdaptiveBatch, true, KeyScan::Freshness::PerRecord);
    // The new cursor is set on the found row, so next() and previous() go on from it in this key's
    // order.
    m.cursor->toRow(row);
    return m.ok();
}

int TableFile::getAt(Position pos) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    Row row;
    // The cursor keeps its key and moves to the fetched row.
    if (int e = m.fetchById(*c, pos.id, m.readMemo, &row)) return e;
    m.deliver(row, m.readMemo);
    m.cursor->toRow(row);
    return m.ok();
}

void TableFile::setReadMemo(bool on) { impl_->readMemo = on; }

Position TableFile::position() const { return Position{impl_->currentId}; }
std::int64_t TableFile::version() const { return impl_->currentVersion; }

// Does not check that the file is open; only the key number and the buffer are used.
bool TableFile::inKey(int key) const {
    const Impl& m = *impl_;
    return m.validKey(key) && m.schema->inKey(key, m.buffer);
}

int TableFile::records(std::int64_t* count) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    Statement st;
    int rc = c->prepare(m.schema->countSql(), &st);
    if (rc == SQLITE_OK) rc = st.step();
    if (rc != SQLITE_ROW) return m.sqlFail(*c, rc, "counting " + m.schema->table());
    // A null count still runs the query and reports only success or failure.
    if (count) *count = sqlite3_column_int64(st.get(), 0);
    return m.ok();
}

int TableFile::sumWhereEqual(int sumField, int whereField, std::string_view equals, std::int64_t* sum,
                             bool* overflow) {
    Impl& m = *impl_;
    const rt::FieldDesc* what = m.schema->desc().field(sumField);
    const rt::FieldDesc* where = m.schema->desc().field(whereField);
    if (!what || !where) return m.fail(kInvalidRecordDeclaration, "no such field");
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    // The text is compared as a record buffer holds it, as the kept sums compare it. sum() fails
    // on an integer overflow; total() never does (it turns to a real number), so a sum() that
    // fails where total() does not has overflowed.
    const std::string text = rt::cp1252ToUtf8(rt::rtrim(equals));
    const std::string column = quoteIdentifier(columnName(*what));
    const std::string whereHeld = " FROM " + m.schema->quotedTable() + " WHERE " + textAsHeld(*where, quoteIdentifier(columnName(*where))) + " = ?1";
    if (overflow) *overflow = false;
    if (what->type == rt::FieldType::Decimal && what->size <= kMaxDecimalBytes) {
        // Each record counts as a read of it shows it: its column as a whole number (text that is
        // no number as 0, a real number cut), and one with more digits than the field has makes
        // the total too large, as that record's own value is. The rest cannot overflow 64 bits.
        std::int64_t largest = 1;
        // largest is 10 to the power 2 * size - 1. Example: a 3-byte DECIMAL gives 10^5, so values
        // from -99999 to 99999 are summed and each record outside that range counts in the second
        // column.
        for (std::size_t i = 0; i + 1 < 2u * what->size; ++i) largest *= 10;
        const std::string v = "CAST(coalesce(" + column + ", 0) AS INTEGER)";
        const std::string fits = "(" + v + " BETWEEN " + std::to_string(-(largest - 1)) + " AND " + std::to_string(largest - 1) + ")";
        // With no matching records both sums are NULL, which sqlite3_column_int64 reads as 0,
        // giving a sum of 0 and no overflow.
        const std::string sql = "SELECT sum(CASE WHEN " + fits + " THEN " + v + " ELSE 0 END), sum(CASE WHEN " + fits + " THEN 0 ELSE 1 END)" + whereHeld;
        Statement st;
        int rc = c->prepare(sql, &st);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(st.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = st.step();
        if (rc != SQLITE_ROW) return m.sqlFail(*c, rc, "adding up " + m.schema->table());
        const bool tooLarge = sqlite3_column_int64(st.get(), 1) > 0;
        if (overflow) *overflow = tooLarge;
        // One record out of range makes the whole sum 0 with overflow set.
        if (sum) *sum = tooLarge ? 0 : sqlite3_column_int64(st.get(), 0);
        return m.ok();
    }
    auto run = [&](const char* adding) {
        const std::string sql = std::string("SELECT ") + adding + "(" + column + ")" + whereHeld;
        Statement st;
        int rc = c->prepare(sql, &st);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(st.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = st.step();
        if (rc == SQLITE_ROW && sum) *sum = sqlite3_column_int64(st.get(), 0);
        return rc;
    };
    int rc = run("sum");
    // Only SQLITE_ERROR from sum() is taken as an overflow, and only when total() then succeeds;
    // total()'s value is discarded and the sum is reported as 0. No matching records read as 0, as
    // above.
    if (rc == SQLITE_ERROR && run("total") == SQLITE_ROW) {
        if (overflow) *overflow = true;
        if (sum) *sum = 0;
        return m.ok();
    }
    if (rc != SQLITE_ROW) return m.sqlFail(*c, rc, "adding up " + m.schema->table());
    return m.ok();
}

int TableFile::Impl::whereHeld(bool erase, int whereField, std::string_view equals, std::size_t width, std::int64_t* out) {
    const rt::FieldDesc* where = schema ? schema->desc().field(whereField) : nullptr;
    if (!where || !isTextField(where->type)) return fail(kInvalidRecordDeclaration, "no such text field");
    std::shared_ptr<Connection> c;
    if (int e = erase ? requireWritable(&c) : requireOpen(&c)) return e;
    // A width of 0 compares the whole held room; another width compares only that many leading
    // characters. Example: width 3 and equals "ABCD" compare "ABC" with rtrim(substr(column, 1,
    // 3), ' '), so a stored "ABCxyz" matches.
    const std::size_t room = width ? std::min(width, heldRoom(*where)) : heldRoom(*where);
    const std::string text = rt::cp1252ToUtf8(rt::rtrim(equals.substr(0, std::min(room, equals.size()))));
    const std::string held = "rtrim(substr(" + quoteIdentifier(columnName(*where)) + ", 1, " + std::to_string(room) + "), ' ')";
    const std::string sql = std::string(erase ? "DELETE" : "SELECT count(*)") + " FROM " + schema->quotedTable() + " WHERE " + held + " = ?1";
    Statement st;
    int rc = c->prepare(sql, &st);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st.get(), 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = st.step();
    if (erase) c->noteWrite();
    if (rc != (erase ? SQLITE_DONE : SQLITE_ROW)) return sqlFail(*c, rc, (erase ? "deleting from " : "counting ") + schema->table());
    // For a delete this is the number of rows the statement removed; for a count it is the query's
    // single value.
    if (out) *out = erase ? sqlite3_changes64(c->db()) : sqlite3_column_int64(st.get(), 0);
    return ok();
}

int TableFile::countWhereHeld(int whereField, std::string_view equals, std::int64_t* count, std::size_t width) {
    return impl_->whereHeld(false, whereField, equals, width, count);
}

int TableFile::eraseWhereHeld(int whereField, std::string_view equals, std::int64_t* erased) {
    // Erasing always compares the field's full held room.
    return impl_->whereHeld(true, whereField, equals, 0, erased);
}

int TableFile::moveWhereHeld(int whereField, std::string_view from, std::string_view to, std::int64_t* moved) {
    Impl& m = *impl_;
    const rt::FieldDesc* where = m.schema ? m.schema->desc().field(whereField) : nullptr;
    if (!where || !isTextField(where->type)) return m.fail(kInvalidRecordDeclaration, "no such text field");
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    const std::size_t room = heldRoom(*where);
    // Both texts are cut to the field's held room, trimmed and converted as the buffer holds them.
    // Only the first room characters of the column take part in the match, but the whole column is
    // replaced by the new text.
    auto held = [room](std::string_view t) { return rt::cp1252ToUtf8(rt::rtrim(t.substr(0, std::min(room, t.size())))); };
    const std::string was = held(from), now = held(to);
    const std::string column = quoteIdentifier(columnName(*where));
    const std::string sql = "UPDATE " + m.schema->quotedTable() + " SET " + column + " = ?2 WHERE rtrim(substr(" + column +
                            ", 1, " + std::to_string(room) + "), ' ') = ?1";
    Statement st;
    int rc = c->prepare(sql, &st);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st.get(), 1, was.data(), static_cast<int>(was.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st.get(), 2, now.data(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = st.step();
    c->noteWrite();
    if (rc != SQLITE_DONE) return m.sqlFail(*c, rc, "changing " + m.schema->table());
    if (moved) *moved = sqlite3_changes64(c->db());
    return m.ok();
}

int TableFile::keptSum(std::string_view name, std::int64_t* sum, bool* overflow) {
    Impl& m = *impl_;
    const rt::KeptSumDesc* k = m.desc.keptSum(name);
    if (!k) return m.fail(kInvalidRecordDeclaration, std::string(m.desc.label) + " keeps no sum " + std::string(name));
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    KeptSumValue kept;
    // Only a kept row with no odd records is used as it stands. SQLITE_DONE, meaning no kept sum,
    // and odd records both fall back to adding up the table; any other result fails.
    const int rc = readKeptSum(*c, *m.schema, *k, &kept);
    if (rc == SQLITE_ROW && kept.odd == 0) {
        if (sum) *sum = kept.total;
        if (overflow) *overflow = false;
        return m.ok();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return m.sqlFail(*c, rc, "reading the kept sums of " + m.schema->table());
    // Not kept here, or kept without records it cannot hold exactly: the table is added up.
    return sumWhereEqual(k->sumField, k->whereField, k->equals, sum, overflow);
}

TableFile::ChangeStamp TableFile::changeStamp() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    // A closed instance gives a default-constructed stamp.
    if (m.requireOpen(&c) != 0) return {};
    const Connection::Stamp s = c->stamp();
    return ChangeStamp{s.dataVersion, s.local};
}

// ------------------------------------------------------------------ writing

int TableFile::add() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    Statement st;
    // The insert carries the memo only when writesMemo() says so.
    int rc = c->prepare(m.schema->insertSql(m.writesMemo()), &st);
    if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "adding to " + m.schema->table());
    m.bindRecord(st.get());
    rc = st.step();
    c->noteWrite();
    if (rc != SQLITE_DONE) return m.sqlFail(*c, rc, "adding to " + m.schema->table());
    // The new row becomes the current record at version 1, and the cursor is moved to its key
    // values and id.
    m.currentId = sqlite3_last_insert_rowid(c->db());
    m.currentVersion = 1;
    m.cursor->toPoint(m.schema->keyValuesOf(m.cursor->key(), m.buffer), m.currentId, false);
    return m.ok();
}

int TableFile::put() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    // Without a current record, because none was read or it was erased, there is nothing to write.
    if (m.currentId <= 0) return m.fail(kRecordNotAvailable, "no current record to write");
    // The version read with the record is the version the update requires, so a change made
    // elsewhere since the read is caught.
    return putAt(Position{m.currentId}, m.currentVersion);
}

int TableFile::putAt(Position pos, std::int64_t expected) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    const bool withMemo = m.writesMemo();
    // Parameters: the fields are 1..n, the memo is n + 1, the id n + 2 and the expected version n
    // + 3.
    const int n = m.schema->fieldCount();
    std::int64_t changed = 0;
    {
        Statement st;
        int rc = c->prepare(m.schema->updateSql(withMemo), &st);
        if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "writing " + m.schema->table());
        m.bindRecord(st.get());
        // keepUntouched runs after bindRecord, so the stored values it rebinds take the place of
        // the buffer's for fields that were not changed.
        m.keepUntouched(*c, pos.id, expected, st.get());
        sqlite3_bind_int64(st.get(), n + 2, pos.id);
        sqlite3_bind_int64(st.get(), n + 3, expected);
        rc = st.step();
        c->noteWrite();
        if (rc != SQLITE_DONE) return m.sqlFail(*c, rc, "writing " + m.schema->table());
        // 0 changed rows means the id is gone or its version is no longer the expected one.
        changed = sqlite3_changes64(c->db());
    }
    if (changed > 0) {
        m.currentId = pos.id;
        // The version goes up by one with the update, so 4 read gives 5, and a further put() on
        // this record still matches.
        m.currentVersion = expected + 1;
        m.cursor->toPoint(m.schema->keyValuesOf(m.cursor->key(), m.buffer), pos.id, false);
        return m.ok();
    }
    // Changed or removed since it was read: show the record as it is now, so a second put writes.
    Row row;
    // The record is read with its memo whatever setReadMemo says, so the buffer and memo show it
    // whole.
    if (int e = m.fetchById(*c, pos.id, true, &row)) {
        if (e == kRecordNotFound) {
            if (m.currentId == pos.id) m.currentId = m.currentVersion = 0;
            return m.fail(kRecordNotFound, "the record at position " + std::to_string(pos.id) + " was removed by another station");
        }
        return e;
    }
    // The caller's edits in the buffer and memo are overwritten by the stored record, and
    // currentVersion becomes its version.
    m.deliver(row, true);
    return m.fail(kRecordChanged, "the record at position " + std::to_string(pos.id) + " was changed since it was read (version " +
                                      std::to_string(expected) + ", now " + std::to_string(row.version) + ")");
}

int TableFile::erase() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    if (m.currentId <= 0) return m.fail(kRecordNotAvailable, "no current record to delete");
    return eraseAt(Position{m.currentId});
}

int TableFile::eraseAt(Position pos) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    std::int64_t changed = 0;
    {
        Statement st;
        int rc = c->prepare(m.schema->deleteSql(), &st);
        if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "deleting from " + m.schema->table());
        sqlite3_bind_int64(st.get(), 1, pos.id);
        rc = st.step();
        c->noteWrite();
        if (rc != SQLITE_DONE) return m.sqlFail(*c, rc, "deleting from " + m.schema->table());
        changed = sqlite3_changes64(c->db());
    }
    // The current record is forgotten whenever it is the target, even when no row was deleted.
    if (m.currentId == pos.id) m.currentId = m.currentVersion = 0;
    if (changed == 0) return m.fail(kRecordNotFound, "no record at position " + std::to_string(pos.id));
    return m.ok();
}

// ------------------------------------------------------------------ transactions

int TableFile::begin(int timeoutSeconds) {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireWritable(&c)) return e;
    // There is one transaction per connection, so a second begin, from this instance or another on
    // the same connection, is refused.
    if (c->inTransaction()) return m.fail(kTransactionActive, c->path());
    // Example: 30 seconds waits 30000 ms; a negative value gives 0, and anything over 3600 seconds
    // is cut to 3600000 ms.
    const int ms = std::clamp(timeoutSeconds, 0, 3600) * 1000;
    // The instance is recorded as the owner, which close() checks before it rolls back.
    const int rc = c->begin(ms, &m);
    if (rc == SQLITE_OK) return m.ok();
    const int code = mapSqliteError(rc);
    return m.fail(code == kNoError ? kDriverError : code, "beginning a transaction on " + c->path() + ": " + c->lastMessage(), rc);
}

int TableFile::commit() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    // Having nothing to commit counts as success; a lost transaction still goes to commit() so
    // that its failure is reported.
    if (!c->inTransaction() && !c->txnLost()) return m.ok();
    const int rc = c->commit();
    if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "committing (rolled back)");
    return m.ok();
}

int TableFile::rollback() {
    Impl& m = *impl_;
    std::shared_ptr<Connection> c;
    if (int e = m.requireOpen(&c)) return e;
    // The rollback goes to the connection even when no transaction is open, and its result decides
    // the outcome.
    const int rc = c->rollback();
    if (rc != SQLITE_OK) return m.sqlFail(*c, rc, "rolling back");
    return m.ok();
}

bool TableFile::inTransaction() const {
    auto c = impl_->connection();
    return c && c->inTransaction();
}

int TableFile::lastError() const { return impl_->lastError; }
std::string TableFile::lastErrorText() const { return impl_->lastErrorText; }
std::string TableFile::lastErrorCause() const {
    if (impl_->lastError == 0) return {};
    if (!impl_->lastCause.empty()) return impl_->lastCause;
    // A recorded cause takes precedence; otherwise one is made from the code, the SQLite code and
    // the path, which is resolved now if none was kept.
    return errorCause(impl_->lastError, impl_->lastSqlite, impl_->path.empty() ? path() : impl_->path);
}

bool TableFile::lastErrorIsNewerFile() const { return impl_->lastError != 0 && impl_->newerFile; }

bool TableFile::lastErrorIsLock() const {
    // Extended codes such as SQLITE_BUSY_SNAPSHOT mask down to their primary code.
    const int base = impl_->lastSqlite & 0xFF;
    return impl_->lastError != 0 && (base == SQLITE_BUSY || base == SQLITE_LOCKED);
}

// Instances open on this thread find their connection gone at their next call and then count as
// closed.
void ReleaseThreadConnections() { releaseThreadPool(); }

}  // namespace files
