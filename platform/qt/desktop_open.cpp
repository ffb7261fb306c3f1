#include "platform/qt/desktop_open.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace qtp {
namespace {

// A program by name on the PATH, or by its path.
QString Program(const QString& name) {
    if (name.isEmpty()) return {};
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

// A browser to start straight away when the desktop has no opener.
QString Browser() {
    for (const char* variable : {"DEFAULT_BROWSER", "BROWSER"})
        if (QString found = Program(qEnvironmentVariable(variable)); !found.isEmpty()) return found;
    for (const char* name : {"x-www-browser", "firefox", "chromium", "google-chrome"})
        if (QString found = Program(QString::fromLatin1(name)); !found.isEmpty()) return found;
    return {};
}

QProcess* Quiet(QProcess* process, const QString& program, const QString& argument) {
    process->setProgram(program);
    process->setArguments({argument});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    return process;
}

}  // namespace

void OpenOnDesktop(const QUrl& url, QObject* context, std::function<void()> failed) {
    auto fail = [context, failed = std::move(failed)] { QTimer::singleShot(0, context, failed); };
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (const QString opener = Program(QStringLiteral("xdg-open")); !opener.isEmpty()) {
        // Its answer says whether anything could open the address, so it is waited for, not left.
        auto* process = Quiet(new QProcess(context), opener, argument);
        auto told = std::make_shared<bool>(false);
        auto end = [process, told, fail](bool ok) {
            if (*told) return;
            *told = true;
            if (!ok) fail();
            process->deleteLater();
        };
        QObject::connect(process, &QProcess::errorOccurred, context, [end](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) end(false);
        });
        QObject::connect(process, &QProcess::finished, context, [end](int code, QProcess::ExitStatus status) {
            end(status == QProcess::NormalExit && code == 0);
        });
        // An opener still waiting on what it started when the context goes is stopped quietly;
        // what it started stays. (The context's children go after it has said it is going.)
        QObject::connect(context, &QObject::destroyed, process, [process] {
            if (process->state() == QProcess::NotRunning) return;
            process->kill();
            process->waitForFinished(1000);
        });
        process->start();
        return;
    }
    // A browser started straight away runs on its own, for as long as the user keeps it.
    const QString browser = url.isLocalFile() ? QString() : Browser();
    QProcess starter;
    if (browser.isEmpty() || !Quiet(&starter, browser, argument)->startDetached()) fail();
}

QDialog* CannotOpenBox(const QString& shown, bool web) {
    auto* box = new QDialog;
    box->setWindowTitle(web ? QDialog::tr("Web Page") : QDialog::tr("Document"));
    const QString text = web ? QDialog::tr("No web browser could open the page\n%1\n\nCopy its address to open it in a "
                                           "browser yourself, on this computer or another.")
                             : QDialog::tr("No program could open the document\n%1\n\nCopy its name to open it yourself.");
    auto* icon = new QLabel;
    const int side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    icon->setPixmap(box->style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, box).pixmap(side, side));
    auto* label = new QLabel(text.arg(shown));
    label->setTextFormat(Qt::PlainText);  // an address is never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox;
    QPushButton* copy = buttons->addButton(web ? QDialog::tr("&Copy Address") : QDialog::tr("&Copy Name"),
                                           QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Close);
    copy->setDefault(true);
    QObject::connect(copy, &QPushButton::clicked, box, [shown] { QApplication::clipboard()->setText(shown); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    auto* column = new QVBoxLayout(box);
    column->addLayout(row);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    return box;
}

}  // namespace qtp
