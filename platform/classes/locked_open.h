#pragma once
// Opening a file for writing while another program holds it locked waits once, as a write does: the
// lock recovery time, told in the status bar; then the user is asked whether to try again. No reads
// the file instead, and later opens of it (any table, any thread) no longer wait for it until it
// has been opened for writing again.
#include <string_view>

#include "platform/classes/error_reporter.h"
#include "platform/files/table_file.h"

namespace cls {

// Opens file for shared reading and writing, waiting up to recoverSeconds (10 when not above 0)
// for another program's lock and offering to try again in a box captioned `caption` (none without
// errors). The open's result: kAccessDenied with lastErrorIsLock() when the user chose to read it;
// the read-only open that follows then waits only briefly. The offer counts as the file's one
// read-only notice (FirstReadOnlyNotice).
int OpenWaitingForLock(files::TableFile& file, int recoverSeconds, ErrorReporter* errors, std::string_view caption);

// The words of the offer for the file at path.
std::string LockedOpenText(const std::string& path);

}  // namespace cls
