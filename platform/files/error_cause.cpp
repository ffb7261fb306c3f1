/*
 * Turns a failed file operation into words for the user that name the file and what to do next.
 * The SQLite result code is tried first and the driver's own error code second; an empty string
 * means neither gave a known cause. The read-only and damaged wordings are shared helpers, and the
 * read-only one probes the folder and then the file with access() to tell which of them blocks
 * writing.
 */
#include "platform/files/error_cause.h"

#include <sqlite3.h>
#include <unistd.h>

#include "platform/files/errors.h"
#include "platform/files/file_name.h"

namespace files {
namespace {

// No write access: the folder is read-only (its -wal and -shm cannot be made), or the file is.
std::string readOnlyCause(const std::string& path) {
    // The folder is checked first because SQLite must make the -wal and -shm beside the file, so a
    // read-only folder is named even when the file itself allows writing.
    if (::access(folderOf(path).c_str(), W_OK) != 0) return "the folder " + folderOf(path) + " is read-only, so " + path + " can only be read";
    // F_OK comes first because a missing file also fails W_OK without being read-only; that case
    // falls through to the general wording.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return path + " is read-only, so it can only be read";
    return "there is no permission to write " + path + " or its folder";
}

// A file SQLite cannot read as a database: damaged, or another program's.
std::string damagedCause(const std::string& path) { return path + " is damaged or is not a data file of this program; it is left as it is"; }

}  // namespace

std::string errorCause(int code, int sqlite, const std::string& path) {
    // Masking with 0xFF reduces an extended result code to its primary one: SQLITE_IOERR_READ
    // (266) & 0xFF is 10, SQLITE_IOERR. A sqlite of 0 matches no case and falls to the driver
    // code.
    switch (sqlite & 0xFF) {
        case SQLITE_FULL: return "the disk that holds " + path + " is full; make room on it and try again";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using " + path + "; trying again may work";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return damagedCause(path);
        case SQLITE_READONLY: return readOnlyCause(path);
        case SQLITE_IOERR: return path + " could not be read or written on its disk; check the disk and try again";
        case SQLITE_NOMEM: return "there was not enough memory to work with " + path + "; close other programs and try again";
        case SQLITE_CANTOPEN:
        // SQLite's code alone cannot tell these apart, so the driver's code decides between a
        // damaged file and missing permission.
        case SQLITE_PERM: return code == kFileDamaged ? damagedCause(path) : readOnlyCause(path);
        default: break;
    }
    switch (code) {
        case kFileDamaged: return damagedCause(path);
        case kTransactionTimeout: return "another program is using " + path + "; trying again may work";
        case kAccessDenied: return readOnlyCause(path);
        case kReadOnlyFile: return path + " was opened for reading only";
        case kPathNotFound: return "the folder that should hold " + path + " does not exist";
        case kInvalidRecordDeclaration: return path + " holds a table that does not match this program's records";
        case kInvalidKeyFile: return "a key of " + path + " is missing or damaged; rebuilding it may help";
        case kDriverError:
            // Whatever else the database engine met: its own words, with the file.
            return sqlite ? "the database engine could not work with " + path + " (" + sqlite3_errstr(sqlite) + ")"
                          : "the database engine could not work with " + path;
        default: return {};
    }
}

}  // namespace files
