#pragma once
// A web address or a document handed to the desktop, which opens it with the program it gives
// that kind (xdg-open; for a web page without it, a browser the environment or the system names).
// Nothing waits for the program, and nothing it says reaches the program's error stream; when no
// program is found, or the desktop's opener says it could not open it, `failed` is called, later,
// on the GUI thread. GUI thread only.
#include <QString>

#include <functional>

class QDialog;
class QObject;
class QUrl;

namespace qtp {

// `context` keeps the opener while it runs (an opener still running when it goes is stopped; a
// browser it started stays).
void OpenOnDesktop(const QUrl& url, QObject* context, std::function<void()> failed);

// A box (a plain dialog, not yet shown) saying the web page or document `shown` could not be
// opened, with a button that puts `shown` on the clipboard and one that closes it.
QDialog* CannotOpenBox(const QString& shown, bool web);

}  // namespace qtp
