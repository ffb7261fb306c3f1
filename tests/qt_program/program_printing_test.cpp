// Printing from the program's own windows on the Qt presenter, as a user prints: a report from the
// frame's menu, its preview's File > Print, and the frame's File > Print Setup. A print to a file is
// proposed a file of the report's own name beside the data files, a different one for each dialog
// open at once; what the page set-up shows is what the next print comes out on, and the preview
// shows the pages on that paper as they print; a file there is written over only when the user
// says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/records.h"
#include "data/thread_tables.h"
#include "globals/globals.h"
#include "platform/qt/page_preview.h"
#include "platform/qt/page_setup_dialog.h"
#include "platform/qt/print_dialog.h"
#include "platform/qt/printing.h"
#include "platform/qt/qt_presenter.h"
#include "platform/qt/screen.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "platform/window/task_queue.h"
#include "prescriptions/update_prescripts.h"
#include "qt/qt_test_support.h"
#include "qt_program/running_program.h"
#include "shell/main_frame.h"
#include "shell/run_application.h"
#include "support/close_all_windows.h"
#include "support/program_fixture.h"
#include "support/program_setup.h"
#include "support/program_test.h"
#include "support/task_thread.h"

namespace {

// Three prescriptions on file (one page's worth), so the report from the frame's menu has pages.
void addPrescriptions() {
    testing_support::runOnTaskThread([] {
        files::TableFile& f = data::PrescriptsFile();
        ASSERT_EQ(testing_support::openOrCreate(f), 0);
        for (const char* drug : {"Aspirin", "Lipitor", "Zocor"}) {
            rt::clearRecord(data::PrescriptsTable(), &data::PRE);
            rt::assign(data::PRE.DRUGNAMEASPRESCRIBED, drug);
            rt::assign(data::PRE.PERSONSNAME, "mother");
            rt::assign(data::PRE.ACTIVE, "Y");
            rt::assign(data::PRE.RXNUMBER, drug);
            rt::assignC(data::PRE.PRINTKEY, prescriptions::ComposePrintKey(data::PRE));
            ASSERT_EQ(f.add(), 0);
        }
        f.close();
    });
}

// What pdfinfo reads of a printed file: its pages and the first page's size in points.
struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;
};
PdfInfo pdfInfo(const QString& path) {
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfInfo info;
    info.pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out).captured(1).toInt();
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    return info;
}

// The words pdftotext finds on a printed file's pages, with where each ends (points).
struct PdfWord {
    QString text;
    double right = 0, bottom = 0;
};
std::vector<PdfWord> pdfWords(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-bbox", path, "-"});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    std::vector<PdfWord> words;
    const QRegularExpression word(R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const auto& m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

// The ink on an image, as fractions of its width and height: left, top, right, bottom; `edge`
// pixels round it (a drawn sheet's outline) are passed over.
struct Ink {
    double left = 1, top = 1, right = 0, bottom = 0;
};
Ink inkOf(const QImage& image, int edge = 0) {
    Ink ink;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = edge; y < rgb.height() - edge; ++y)
        for (int x = edge; x < rgb.width() - edge; ++x)
            if (qGray(rgb.pixel(x, y)) < 160) {
                ink.left = std::min(ink.left, double(x) / rgb.width());
                ink.right = std::max(ink.right, double(x + 1) / rgb.width());
                ink.top = std::min(ink.top, double(y) / rgb.height());
                ink.bottom = std::max(ink.bottom, double(y + 1) / rgb.height());
            }
    return ink;
}
// A PDF's first page, drawn by pdftoppm.
QImage pdfPage(const QString& path) {
    QTemporaryDir dir;
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, dir.filePath("page")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QImage(dir.filePath("page.png"));
}

class QtProgramPrinting : public qttest::RunningProgram {
protected:
    void SetUp() override {
        addPrescriptions();
        if (HasFatalFailure()) return;
        SetUpProgram();
        if (HasFatalFailure()) return;
        StartProgram();
    }
    void TearDown() override {
        for (QWidget* d : screen().Prints().Dialogs()) static_cast<QDialog*>(d)->reject();
        RunningProgram::TearDown();
    }
    QString inDataFolder(const char* name) const { return QDir(QString::fromStdString(folder_.path())).filePath(name); }

    // Every prescription's report, from the frame's menu on a thread of its own, in its preview.
    wnd::WindowId OpenReport() {
        QAction* report = screen().MenuAction(frame_, "?REPORTPRESCRIPTS");
        EXPECT_NE(report, nullptr);
        if (!report) return 0;
        const wnd::WindowId before = screen().Find("Report Preview");
        report->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const wnd::WindowId now = screen().Find("Report Preview");
            return now != 0 && now != before;
        }, qttest::kWaitMs));
        EXPECT_TRUE(qttest::Settle());
        return screen().Find("Report Preview");
    }
    // The preview's File > Print: its print dialog.
    qtp::PrintDialog* PrintFrom(wnd::WindowId preview) {
        const auto before = dialogs<qtp::PrintDialog>();
        QAction* print = screen().MenuAction(preview, "?PRINT");
        EXPECT_NE(print, nullptr);
        if (!print) return nullptr;
        print->trigger();
        qtp::PrintDialog* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (qtp::PrintDialog* d : dialogs<qtp::PrintDialog>())
                if (std::find(before.begin(), before.end(), d) == before.end()) shown = d;
            return shown != nullptr;
        }, qttest::kWaitMs));
        return shown;
    }
    // The frame's File > Print Setup: the page set-up dialog.
    qtp::PageSetupDialog* PrintSetup() {
        screen().MenuAction(frame_, "?PRINTSETUP")->trigger();
        qtp::PageSetupDialog* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const auto open = dialogs<qtp::PageSetupDialog>();
            shown = open.empty() ? nullptr : open.back();
            return shown != nullptr;
        }, qttest::kWaitMs));
        return shown;
    }
    template <typename D>
    std::vector<D*> dialogs() {
        std::vector<D*> out;
        for (QWidget* w : screen().Prints().Dialogs())
            if (auto* d = dynamic_cast<D*>(w)) out.push_back(d);
        return out;
    }
    static QString proposed(qtp::PrintDialog& dialog) { return dialog.FileBox()->text(); }
    static void ToPdf(qtp::PrintDialog& dialog) {
        QComboBox* printers = dialog.PrinterBox();
        const int pdf = printers->findText("PDF", Qt::MatchContains);
        ASSERT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
    }
    // OK on the print dialog, printing to the file it shows; waits until the preview has gone.
    void PrintToFile(qtp::PrintDialog& dialog, wnd::WindowId preview) {
        ToPdf(dialog);
        dialog.Buttons()->button(QDialogButtonBox::Ok)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen().WindowWidget(preview) == nullptr; }, qttest::kWaitMs))
            << "a printed preview closes";
    }
    // The report printed to a PDF file, from a preview of its own; the file's name.
    QString PrintReport() {
        const wnd::WindowId preview = OpenReport();
        qtp::PrintDialog* print = PrintFrom(preview);
        EXPECT_NE(print, nullptr);
        if (!print) return {};
        const QString file = proposed(*print);
        PrintToFile(*print, preview);
        return file;
    }
    static void Accept(qtp::PageSetupDialog& setup) {
        setup.Buttons()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(qttest::Settle());
    }
};

TEST_F(QtProgramPrinting, EachPrintDialogProposesAFileOfTheReportsNameBesideTheDataNoOtherHas) {
    // Two of the same report, each on its own thread, each with its print dialog open at once.
    const wnd::WindowId first = OpenReport(), second = OpenReport();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    qtp::PrintDialog* one = PrintFrom(first);
    qtp::PrintDialog* two = PrintFrom(second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(proposed(*one), inDataFolder("Prescription Report.pdf"));
    EXPECT_EQ(proposed(*two), inDataFolder("Prescription Report (2).pdf"));
    EXPECT_EQ(one->FileBox()->cursorPosition(), 0) << "the entry shows the path from its start";

    // The second prints to its own file; the first's file is not touched.
    PrintToFile(*two, second);
    EXPECT_EQ(pdfInfo(inDataFolder("Prescription Report (2).pdf")).pages, 1);
    EXPECT_FALSE(QFile::exists(inDataFolder("Prescription Report.pdf")));
    // A dialog opened now passes over both: one is printed, one still proposed.
    const wnd::WindowId third = OpenReport();
    qtp::PrintDialog* three = PrintFrom(third);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(proposed(*three), inDataFolder("Prescription Report (3).pdf"));
    // Once the first is cancelled its name is free again.
    three->reject();
    ASSERT_TRUE(qttest::Settle());
    one->reject();
    ASSERT_TRUE(qttest::Settle());
    three = PrintFrom(third);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(proposed(*three), inDataFolder("Prescription Report.pdf"));
    PrintToFile(*three, third);
    EXPECT_EQ(pdfInfo(inDataFolder("Prescription Report.pdf")).pages, 1);
    EXPECT_TRUE(screen().WindowWidget(first)) << "the cancelled dialog's preview stays";
}

// The print dialog and the preview's Pages to Print are transient for the preview they serve and
// stand over it; Print Setup from the frame is the frame's.
TEST_F(QtProgramPrinting, PrintingsDialogsBelongToTheWindowTheyServe) {
    const wnd::WindowId preview = OpenReport();
    QWidget* window = screen().WindowWidget(preview);
    ASSERT_TRUE(window && window->windowHandle());
    auto servesPreview = [&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_TRUE(window->frameGeometry().contains(dialog->frameGeometry().center()));
    };
    qtp::PrintDialog* print = PrintFrom(preview);
    servesPreview(print);
    print->reject();
    ASSERT_TRUE(qttest::Settle());

    screen().MenuAction(preview, "?PAGESTOPRINT")->trigger();
    ASSERT_TRUE(qttest::Settle());
    const wnd::WindowId pagesToPrint = screen().Find("Pages to Print");
    ASSERT_NE(pagesToPrint, 0u);
    servesPreview(screen().WindowWidget(pagesToPrint));
    QTest::keyClick(screen().WindowWidget(pagesToPrint), Qt::Key_Escape);
    ASSERT_TRUE(qttest::Settle());

    qtp::PageSetupDialog* setup = PrintSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowHandle()->transientParent(), screen().Frame()->windowHandle());
    setup->reject();
}

// Accepted as it opened, the page set-up chooses what it showed: on the reports' own paper at
// first (US Letter), and once A4 was chosen, on A4.
TEST_F(QtProgramPrinting, PrintSetupAcceptedAsItOpensPrintsOnThePaperItShowed) {
    qtp::PageSetupDialog* setup = PrintSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->PaperBox()->itemData(0).value<QPageSize>().id(), QPageSize::Letter) << "the reports' paper first";
    for (const QPageSize::PageSizeId chosen : {QPageSize::Letter, QPageSize::A4}) {
        const QPageLayout shown = setup->Layout();
        EXPECT_EQ(shown.pageSize().id(), chosen);
        Accept(*setup);
        const QSizeF sheet = shown.fullRect(QPageLayout::Point).size();
        const PdfInfo printed = pdfInfo(PrintReport());
        EXPECT_EQ(printed.pages, 1);
        EXPECT_NEAR(printed.width, sheet.width(), 1) << shown.pageSize().name().toStdString();
        EXPECT_NEAR(printed.height, sheet.height(), 1) << shown.pageSize().name().toStdString();
        if (chosen == QPageSize::A4) break;
        // A4 chosen, then Print Setup opened again: it shows A4.
        setup = PrintSetup();
        ASSERT_NE(setup, nullptr);
        QComboBox* papers = setup->PaperBox();
        papers->setCurrentIndex(papers->findText("A4", Qt::MatchStartsWith));
        Accept(*setup);
        setup = PrintSetup();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->PaperBox()->currentText().left(2), "A4");
    }
    EXPECT_TRUE(dialogs<qtp::PageSetupDialog>().empty());
}

// Landscape A5 with a wide left margin, chosen while a preview is open: the preview shows the
// upright page made smaller on a landscape A5 sheet, and the PDF's page is that sheet with the
// page in the same place, down to its footer. Portrait chosen and then cancelled changes nothing.
TEST_F(QtProgramPrinting, ThePreviewShowsThePagesOnThePaperChosenAndThePdfMatchesIt) {
    const wnd::WindowId preview = OpenReport();
    auto* pages = dynamic_cast<qtp::PagePreview*>(widget(preview, "?PAGES"));
    ASSERT_NE(pages, nullptr);
    auto sheets = pages->Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(double(sheets[0].at.width()) / sheets[0].at.height(), 8.5 / 11, 0.02) << "the report's own Letter";

    qtp::PageSetupDialog* setup = PrintSetup();
    ASSERT_NE(setup, nullptr);
    QComboBox* papers = setup->PaperBox();
    papers->setCurrentIndex(papers->findText("A5", Qt::MatchStartsWith));
    QTest::mouseClick(setup->LandscapeButton(), Qt::LeftButton, {}, QPoint(6, setup->LandscapeButton()->height() / 2));
    ASSERT_TRUE(setup->LandscapeButton()->isChecked());
    setup->MarginBox(qtp::PageSetupDialog::kLeft)->setValue(25.0);
    Accept(*setup);
    setup = PrintSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->LandscapeButton()->isChecked());
    EXPECT_NEAR(setup->MarginBox(qtp::PageSetupDialog::kLeft)->value(), 25.0, 0.05);
    QTest::mouseClick(setup->PortraitButton(), Qt::LeftButton, {}, QPoint(6, setup->PortraitButton()->height() / 2));
    setup->reject();
    ASSERT_TRUE(qttest::Settle());

    sheets = pages->Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(double(sheets[0].at.width()) / sheets[0].at.height(), 210.0 / 148.0, 0.02) << "landscape A5";
    const Ink shown = inkOf(pages->viewport()->grab(sheets[0].at).toImage(), 2);
    if (const char* keep = std::getenv("QTP_PREVIEW_SHOT")) pages->window()->grab().save(keep);

    qtp::PrintDialog* print = PrintFrom(preview);
    ASSERT_NE(print, nullptr);
    const QString file = proposed(*print);
    PrintToFile(*print, preview);
    if (const char* keep = std::getenv("QTP_PRINT_PDF")) QFile::copy(file, keep);
    const PdfInfo printed = pdfInfo(file);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_NEAR(printed.width, 595, 1);
    EXPECT_NEAR(printed.height, 420, 1);
    const Ink paper = inkOf(pdfPage(file));
    // The same place on the sheet, edge for edge: the footer is the lowest ink of both.
    EXPECT_NEAR(shown.left, paper.left, 0.015);
    EXPECT_NEAR(shown.right, paper.right, 0.015);
    EXPECT_NEAR(shown.top, paper.top, 0.015);
    EXPECT_NEAR(shown.bottom, paper.bottom, 0.015);
    EXPECT_GT(paper.left, 25.0 / 210.0) << "within the left margin";
    EXPECT_GT(paper.bottom, 0.8) << "the footer is on the sheet";
    const auto words = pdfWords(file);
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Zocor"; }));
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Tallomere"; }));
}

// A file that is there is written over only after the user's Yes in the dialog's own box, which
// stands over the print dialog; No goes back to the dialog, and other windows work on meanwhile.
TEST_F(QtProgramPrinting, PrintingToAFileThereAsksFirstInABoxThatBlocksNothingElse) {
    const QString there = inDataFolder("kept.pdf");
    {
        QFile old(there);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    const wnd::WindowId preview = OpenReport();
    qtp::PrintDialog* print = PrintFrom(preview);
    ASSERT_NE(print, nullptr);
    ToPdf(*print);
    print->FileBox()->setText(there);
    print->Buttons()->button(QDialogButtonBox::Ok)->click();  // returns: no loop of its own
    QMessageBox* question = print->Question();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_TRUE(question->text().contains(there));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(question->parentWidget(), print) << "over the dialog it answers for";

    // Meanwhile another report runs to its preview on a thread of its own.
    const wnd::WindowId other = OpenReport();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, preview);

    question->button(QMessageBox::No)->click();
    ASSERT_TRUE(qttest::Settle());
    EXPECT_TRUE(print->isVisible()) << "No goes back to the dialog";
    EXPECT_EQ(print->Question(), nullptr);
    QFile kept(there);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
    kept.close();

    print->Buttons()->button(QDialogButtonBox::Ok)->click();
    question = print->Question();
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen().WindowWidget(preview) == nullptr; }, qttest::kWaitMs));
    EXPECT_EQ(pdfInfo(there).pages, 1);
}

}  // namespace
