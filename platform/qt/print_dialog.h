#pragma once
// The print dialog, the presenter's own: the printer or a PDF file, and the copies. Shown, never
// run, so it nests no event loop and blocks no window; a file that is there already is written
// over only once the user said so in a box of its own over the dialog, which stays open for
// another name when the answer is No. Printer properties are not offered (they would need the
// printer's own dialogs, which run loops of their own). GUI thread only.
#include <QDialog>
#include <QPointer>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPrinter;
class QSpinBox;

namespace qtp {

class PrintDialog final : public QDialog {
public:
    // On OK the choices go into `printer` (which must outlive the dialog): its device or file and
    // its copies. The file entry starts on `proposedFile`; a name typed without a folder is taken
    // in that file's folder. `paper` names the sheet the pages print on.
    PrintDialog(QPrinter& printer, const QString& proposedFile, const QString& paper, QWidget* parent = nullptr);

    QPrinter& Printer() const { return printer_; }  // what it edits
    // Its parts, as the user meets them.
    QComboBox* PrinterBox() const { return printers_; }
    QLineEdit* FileBox() const { return file_; }
    QSpinBox* CopiesBox() const { return copies_; }
    QDialogButtonBox* Buttons() const { return buttons_; }
    // The box on screen before the file is written over, or one saying it cannot be; null when none.
    QMessageBox* Question() const;

    // The sheet the pages print on, named anew (another page set-up accepted meanwhile).
    void SetPaper(const QString& paper);

    // The file the entry names, made whole against the proposed file's folder.
    QString ChosenFile() const;
    bool ToFile() const;

    void accept() override;

private:
    void Ask(const QString& text, bool yesNo);
    void Take();
    void Follow();  // the file entry counts only for a print to a file

    QPrinter& printer_;
    QString folder_;
    QComboBox* printers_ = nullptr;
    QLineEdit* file_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* paper_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QWidget* body_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPointer<QMessageBox> question_;
};

}  // namespace qtp
