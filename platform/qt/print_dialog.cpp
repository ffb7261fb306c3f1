/*
 * A print dialog that changes a QPrinter only once the user confirms. The printer list holds each
 * available printer with its name as data, plus a final file entry whose data is empty, which is
 * how ToFile recognises a print to PDF. Follow enables the file entry and OK as the choices
 * change. accept checks a chosen file and either takes the choice or opens a non-modal message box
 * through Ask, which disables the dialog until the box closes. Take writes the device or file and
 * the copies into the printer and closes the dialog.
 */
#include "platform/qt/print_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/dialog_place.h"
#include "platform/qt/picture_book.h"

namespace qtp {

PrintDialog::PrintDialog(QPrinter& printer, const QString& proposedFile, const QString& paper, QWidget* parent)
    : QDialog(parent), printer_(printer), folder_(QFileInfo(proposedFile).absolutePath()) {
    setWindowTitle(tr("Print"));
    body_ = new QWidget;

    printers_ = new QComboBox;
    // Each printer's data is its name, which Take hands to the printer.
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printers_->addItem(name, name);
    printers_->addItem(tr("Print to File (PDF)"), QString());
    const int file = printers_->count() - 1;
    // Starts on the printer's current device when it prints natively and that name is listed;
    // otherwise it starts on the file entry.
    const int named = printer.outputFormat() == QPrinter::NativeFormat ? printers_->findData(printer.printerName()) : -1;
    printers_->setCurrentIndex(named >= 0 ? named : file);
    printers_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    file_ = new QLineEdit(proposedFile);
    file_->setCursorPosition(0);  // a path reads from its start: its folder, then its name
    file_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    copies_ = new QSpinBox;
    copies_->setRange(1, 999);
    // Kept at least 1 so it stays within the box's range.
    copies_->setValue(std::max(1, printer.copyCount()));

    auto* form = new QFormLayout(body_);
    form->setContentsMargins(0, 0, 0, 0);
    auto* printerLabel = new QLabel(tr("&Printer:"));
    printerLabel->setBuddy(printers_);
    form->addRow(printerLabel, printers_);
    fileLabel_ = new QLabel(tr("&File:"));
    fileLabel_->setBuddy(file_);
    form->addRow(fileLabel_, file_);
    auto* copiesLabel = new QLabel(tr("&Copies:"));
    copiesLabel->setBuddy(copies_);
    form->addRow(copiesLabel, copies_);
    paper_ = new QLabel(paper);
    form->addRow(tr("Paper:"), paper_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("&Print"));
    // Connected to this class's accept, so the file checks run before closing.
    connect(buttons_, &QDialogButtonBox::accepted, this, &PrintDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body_);
    column->addWidget(buttons_);

    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { Follow(); });
    connect(file_, &QLineEdit::textChanged, this, [this] { Follow(); });
    // Run once so the entry and OK start out matching the initial choice.
    Follow();
}

void PrintDialog::SetPaper(const QString& paper) { paper_->setText(paper); }

QMessageBox* PrintDialog::Question() const { return question_.data(); }

// Only the file entry has empty data.
bool PrintDialog::ToFile() const { return printers_->currentData().toString().isEmpty(); }

QString PrintDialog::ChosenFile() const {
    const QString typed = file_->text().trimmed();
    if (typed.isEmpty()) return {};
    // A relative name is resolved against folder_ with separators made uniform, so typing out.pdf
    // with folder /tmp gives /tmp/out.pdf; an absolute path stays as it is.
    return QDir::cleanPath(QDir(folder_).absoluteFilePath(QDir::fromNativeSeparators(typed)));
}

void PrintDialog::Follow() {
    file_->setEnabled(ToFile());
    fileLabel_->setEnabled(ToFile());
    // OK needs a file name only when printing to a file.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!ToFile() || !ChosenFile().isEmpty());
}

void PrintDialog::accept() {
    if (question_) return;  // answered in its box first
    if (!ToFile()) {
        Take();
        return;
    }
    const QString path = ChosenFile();
    // With an empty name nothing happens and the dialog stays open.
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // A folder or a missing parent folder only warns; an existing file or a symbolic link, even a
    // broken one, asks before it is written over.
    if (info.isDir()) {
        Ask(tr("%1 is a folder. Type the name of a file to print to.").arg(QDir::toNativeSeparators(path)), false);
    } else if (!info.dir().exists()) {
        Ask(tr("There is no folder %1 to print %2 into.").arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName()),
            false);
    } else if (info.exists() || info.isSymLink()) {
        Ask(tr("%1 already exists.\nDo you want to write over it?").arg(QDir::toNativeSeparators(path)), true);
    } else {
        Take();
    }
}

// A box of the dialog's own, over it and transient for it; the dialog waits for its answer, every
// other window goes on.
void PrintDialog::Ask(const QString& text, bool yesNo) {
    auto* box = new QMessageBox(yesNo ? QMessageBox::Question : QMessageBox::Warning, tr("Print to File"), text,
                                yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box->setDefaultButton(yesNo ? QMessageBox::No : QMessageBox::Ok);  // writing over a file is never the default
    MakeDialogOf(*box, this);
    box->setTextFormat(Qt::PlainText);
    // Non-modal so other windows go on; the dialog's body and buttons are disabled instead while
    // the box is up.
    box->setWindowModality(Qt::NonModal);
    // Deleted once closed; the finished handler also clears question_.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowIcon(ProgramIcon());
    question_ = box;
    body_->setEnabled(false);
    buttons_->setEnabled(false);
    connect(box, &QMessageBox::finished, this, [this, yesNo, box](int) {
        // Only Yes in a yes/no box takes the file; No, or Ok on a warning, returns to the file
        // entry with its text selected so another name can be typed.
        const bool yes = yesNo && box->clickedButton() == box->button(QMessageBox::Yes);
        question_.clear();
        body_->setEnabled(true);
        buttons_->setEnabled(true);
        if (yes) {
            Take();
        } else {
            activateWindow();
            file_->setFocus();
            file_->selectAll();
        }
    });
    box->show();
    PlaceOver(*box, this);
    box->activateWindow();
    box->raise();
}

void PrintDialog::Take() {
    if (ToFile()) {
        // PDF output to the chosen file.
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(ChosenFile());
    } else {
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(printers_->currentData().toString());
        // The file name is cleared so a native print is not sent to the last file instead.
        printer_.setOutputFileName(QString());
    }
    printer_.setCopyCount(copies_->value());
    // The base class accept closes with Accepted, skipping the checks in this class's own accept.
    QDialog::accept();
}

}  // namespace qtp
