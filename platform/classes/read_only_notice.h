#pragma once
// The user is told once that a data file is opened read-only, not once for every table in it, on
// every thread: the first open that falls back to reading tells, later ones of the same file keep
// quiet until a writable open of that file has succeeded again. Process-wide, guarded.
#include <string>

namespace cls {

// Whether this read-only open of the file at path is the one to tell the user of.
bool FirstReadOnlyNotice(const std::string& path);
// The file at path was opened for writing: a later read-only open is told again, and waits again
// for another program's lock.
void WritableAgain(const std::string& path);
// The user chose to read the file at path rather than wait longer for another program's lock.
void ChoseToReadWhileLocked(const std::string& path);
bool ReadWhileLocked(const std::string& path);

}  // namespace cls
