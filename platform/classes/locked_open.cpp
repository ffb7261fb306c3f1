#include "platform/classes/locked_open.h"

#include <string>

#include "platform/classes/read_only_notice.h"

namespace cls {

std::string LockedOpenText(const std::string& path) {
    return path + " could not be opened for writing: another program is using it.|Try again? No opens it read-only.";
}

int OpenWaitingForLock(files::TableFile& file, int recoverSeconds, ErrorReporter* errors, std::string_view caption) {
    const std::string path = file.path();
    // A file the user chose to read while it was held is not waited for again: it is opened for
    // writing when it is free, read at once when it is not.
    const bool reading = ReadWhileLocked(path);
    file.sendOption("Recover=" + std::to_string(reading ? 0 : recoverSeconds > 0 ? recoverSeconds : 10));
    int e = file.open(files::OpenMode::SharedReadWrite);
    while (!reading && errors && e == files::kAccessDenied && file.lastErrorIsLock()) {
        MessageBoxRequest r;
        r.caption = std::string(caption);
        r.text = LockedOpenText(path);
        r.icon = MessageIcon::Question;
        r.buttons = kButtonYes | kButtonNo;
        r.defaultButton = kButtonYes;
        if (errors->Ask(r) != kButtonYes) {
            ChoseToReadWhileLocked(path);
            FirstReadOnlyNotice(path);  // the offer said it: no second box that it is read-only
            break;
        }
        e = file.open(files::OpenMode::SharedReadWrite);
    }
    // Reading it waits a moment at most: a lock that keeps even readers out is not waited for twice.
    if (e == files::kAccessDenied && file.lastErrorIsLock()) file.sendOption("Recover=1");
    return e;
}

}  // namespace cls
