/*
 * TableGroup passes opening, closing, writing and undoing auto-numbering to its accessor ME, and
 * removes records itself through ME's file instance. Every call that needs ME and finds none
 * answers kLevelFatal (3); CloseGroup and TearDown then do nothing else. Both removals go through
 * removeFramed: when USELOGOUT is set, each erase runs inside its own begin/commit, and a failure
 * rolls back. Only RemoveRecord asks before removing and offers message 36 to try again.
 */
#include "platform/classes/table_group.h"

#include <algorithm>

namespace cls {

void TableGroup::Initialise(TableAccessor* accessor, std::uint8_t useLogout) {
    ME = accessor;
    RELATIONS.clear();
    USELOGOUT = useLogout;
    // removeFramed waits at least the accessor's LOCKRECOVER: with 2 here and LOCKRECOVER 10,
    // begin waits 10.
    LOGOUTTIMEOUT = 2;
}

int TableGroup::UndoAutoNumber() { return ME ? ME->UndoAutoNumber(*this) : kLevelFatal; }

void TableGroup::CloseGroup() {
    if (ME) ME->Close();
}

int TableGroup::OpenGroup() { return ME ? ME->Open() : kLevelFatal; }

void TableGroup::TearDown() { RELATIONS.clear(); }

int TableGroup::WriteChanges() { return ME ? ME->TryUpdate() : kLevelFatal; }

int TableGroup::RemoveRecord(bool ask) {
    if (!ME || ME->UseTable(kUseAccess) != 0) return kLevelFatal;
    // Without a reporter the record is removed unasked.
    if (ask && ME->ERRORS && ME->ERRORS->Throw(11) != kAnswerYes) return kAnswerNo;
    const files::Position pos = ME->FILE->position();
    return removeFramed(pos, true);
}

int TableGroup::RemoveAt(files::Position pos) {
    if (!ME || ME->UseTable(kUseAccess) != 0) return kLevelFatal;
    return removeFramed(pos, false);
}

int TableGroup::removeFramed(files::Position pos, bool retryWithMessage) {
    files::TableFile& file = *ME->FILE;
    ErrorReporter* errors = ME->ERRORS;
    auto note = [&](int code) {
        if (errors) errors->SetErrors(code, TableAccessor::ErrorText(code));
    };
    for (;;) {
        if (USELOGOUT) {
            // Another program's lock is waited for as long as every write waits for it (the lock
            // recovery time), however short the transaction time-out; then, as after a write
            // that failed, the user may try again.
            const int b = file.begin(std::max<int>(LOGOUTTIMEOUT, ME->LOCKRECOVER));
            if (b != 0) {
                if (errors) errors->SetErrors(b, ME->FileErrorText(b));
                if (errors) errors->ThrowFile(24, ME->FILENAMEVALUE);
                // Only a time-out, with messages allowed and the answer Yes, starts a new
                // transaction; any other begin error ends with 5 after the reports.
                if (b == files::kTransactionTimeout && retryWithMessage && errors && errors->ThrowFile(36, ME->FILENAMEVALUE) == kAnswerYes)
                    continue;
                return kLevelNotify;
            }
        }
        // An invalid position gives kRecordNotAvailable without touching the file; a begun
        // transaction is still rolled back.
        int e = pos.valid() ? file.eraseAt(pos) : files::kRecordNotAvailable;
        if (USELOGOUT) {
            if (e == 0) {
                e = file.commit();
                // The commit's error replaces e, so a failed commit is handled like a failed
                // erase.
                if (e != 0) file.rollback();
            } else {
                file.rollback();
            }
        }
        if (e == 0) return 0;
        // RemoveAt reports nothing: kRecordNotFound is returned as is, every other error as 5.
        if (!retryWithMessage) return e == files::kRecordNotFound ? e : kLevelNotify;
        note(e);
        if (errors && errors->ThrowFile(36, ME->FILENAMEVALUE) == kAnswerYes) continue;
        return kLevelNotify;
    }
}

}  // namespace cls
