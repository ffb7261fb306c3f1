#include "platform/qt/printing.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "platform/qt/dialog_place.h"
#include "platform/qt/page_printer.h"
#include "platform/qt/page_setup_dialog.h"
#include "platform/qt/picture_book.h"
#include "platform/qt/print_dialog.h"
#include "platform/qt/print_file.h"
#include "platform/qt/print_job.h"
#include "platform/window/page_set.h"

namespace qtp {

// One print dialog's question: its own printer, and what to print on it once accepted.
struct Printing::Ask {
    std::unique_ptr<QPrinter> printer;
    std::shared_ptr<const wnd::PageSet> pages;
    std::vector<int> selection;
    std::function<void(int)> answer;
    bool accepted = false;
};

namespace {

// The papers a printer without a list of its own (a PDF file) offers.
QList<QPageSize> CommonPapers() {
    QList<QPageSize> out;
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
                                     QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::B4,
                                     QPageSize::B5})
        out.push_back(QPageSize(id));
    return out;
}

QString Describe(const QPageLayout& sheet) {
    return QStringLiteral("%1, %2").arg(sheet.pageSize().name(), sheet.orientation() == QPageLayout::Landscape
                                                                     ? Printing::tr("landscape")
                                                                     : Printing::tr("portrait"));
}

}  // namespace

Printing::Printing()
    : settings_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      probe_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      reportPaper_(PaperOf(wnd::PageSet{})) {}

Printing::~Printing() { End(); }

QMarginsF Printing::LeastMargins(const QPageSize& paper, QPageLayout::Orientation orientation) const {
    probe_->setPageSize(paper);
    probe_->setPageOrientation(orientation);
    QPageLayout layout = probe_->pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

QPageLayout Printing::OwnLayout(const QPageSize& paper, QPageLayout::Orientation orientation) const {
    return QPageLayout(paper, orientation, LeastMargins(paper, orientation), QPageLayout::Millimeter);
}

QPageLayout Printing::LayoutFor(const wnd::PageSet* pages) const {
    if (chosenLayout_) return *chosenLayout_;
    if (!pages) return OwnLayout(reportPaper_, reportOrientation_);
    return OwnLayout(PaperOf(*pages), PaperAcross(*pages) ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void Printing::NotePaper(const wnd::PageSet& pages) {
    reportPaper_ = PaperOf(pages);
    reportOrientation_ = PaperAcross(pages) ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void Printing::Show(QWidget& dialog, QWidget* over) {
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    // Transient for the window it serves (the preview it prints, not the frame behind it), so a
    // window manager keeps it above that window.
    MakeDialogOf(dialog, frame_);
    KeepOver(dialog, over);
    // Shown, not run: exec() would spin a nested loop, and open() would make it window-modal,
    // freezing every thread's windows in the frame. Only the asking thread's windows wait.
    dialog.setWindowModality(Qt::NonModal);
    dialog.setWindowIcon(ProgramIcon());
    dialog.adjustSize();
    PlaceOver(dialog, over);
    std::erase_if(dialogs_, [](const QPointer<QWidget>& p) { return p.isNull(); });
    dialogs_.push_back(&dialog);
    dialog.show();
    // A dialog that fills its boxes only when shown (the print dialog's printers) needs more room
    // then: its printer's name shows whole.
    if (const QSize need = dialog.size().expandedTo(dialog.sizeHint()); need != dialog.size()) {
        dialog.resize(need);
        PlaceOver(dialog, over);
    }
    dialog.activateWindow();
}

void Printing::AskPrint(std::shared_ptr<const wnd::PageSet> pages, std::vector<int> selection, const QString& folder,
                        QWidget* over, std::function<void(int)> answer) {
    if (!pages || ending_) {
        answer(0);
        return;
    }
    NotePaper(*pages);
    auto ask = std::make_shared<Ask>();
    ask->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    CarryOver(*settings_, *ask->printer);
    // The file is proposed to this dialog alone until its answer has come (the job has printed, or
    // the dialog was cancelled); by then a file printed there is there.
    const QString file = ProposePrintFile(folder, QString::fromStdString(pages->title), proposed_);
    proposed_.insert(file);
    ask->pages = std::move(pages);
    ask->selection = std::move(selection);
    ask->answer = [this, file, answer = std::move(answer)](int printed) {
        proposed_.erase(file);
        answer(printed);
    };
    auto* dialog = new PrintDialog(*ask->printer, file, Describe(LayoutFor(ask->pages.get())));
    connect(dialog, &QDialog::accepted, this, [this, ask] {
        ask->accepted = true;
        // The sheet the preview shows now, whatever device was chosen.
        ask->printer->setPageLayout(LayoutFor(ask->pages.get()));
        CarryOver(*ask->printer, *settings_);  // the next dialog starts from these choices
        CarryOver(*settings_, *probe_);
    });
    std::erase_if(printDialogs_, [](const auto& open) { return open.first.isNull(); });
    printDialogs_.emplace_back(dialog, ask->pages);
    // Gone (closed, or with the presenter): cancelled, or the pages print.
    connect(dialog, &QObject::destroyed, this, [this, ask] { DialogGone(ask); });
    Show(*dialog, over);
}

void Printing::DialogGone(const std::shared_ptr<Ask>& ask) {
    if (!ask->accepted) {
        ask->answer(0);
        return;
    }
    // The job starts once the dialog's own teardown has passed, from the event loop (or from End).
    accepted_.push_back(ask);
    if (!ending_) QTimer::singleShot(0, this, [this] { StartAccepted(); });
}

void Printing::StartAccepted() {
    for (auto& ask : std::exchange(accepted_, {})) {
        jobs_.push_back(std::make_unique<PrintJob>(std::move(ask->printer), ask->pages, ask->selection, this,
                                                   [this, answer = ask->answer](PrintJob& job, bool printed) {
            answer(printed ? 1 : 0);
            // The job (its printer and its hold on the pages) goes once its Finish has returned.
            QMetaObject::invokeMethod(this, [this, done = &job] {
                std::erase_if(jobs_, [done](const std::unique_ptr<PrintJob>& j) { return j.get() == done; });
            }, Qt::QueuedConnection);
        }));
    }
}

void Printing::PageSetup(QWidget* over) {
    if (ending_) return;
    const QPrinterInfo device(*settings_);
    const QList<QPageSize> sizes = device.isNull() ? CommonPapers() : device.supportedPageSizes();
    auto* dialog = new PageSetupDialog(LayoutFor(nullptr), reportPaper_, sizes,
                                       [this](const QPageSize& paper, QPageLayout::Orientation orientation) {
                                           return LeastMargins(paper, orientation);
                                       });
    // Its OK keeps what it shows for the prints that follow (and the previews), nothing under way.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        chosenLayout_ = dialog->Layout();
        settings_->setPageLayout(*chosenLayout_);
        for (const auto& [print, pages] : printDialogs_)
            if (const auto held = pages.lock(); print && held) print->SetPaper(Describe(LayoutFor(held.get())));
        if (layoutChanged_) layoutChanged_();
    });
    Show(*dialog, over);
}

void Printing::End() {
    if (ending_) return;
    ending_ = true;
    for (auto& d : std::exchange(dialogs_, {})) delete d.data();
    StartAccepted();
    // Prints under way are let finish, and answered; a job is not destroyed inside its own Finish.
    for (auto& job : jobs_) job->Finish();
    jobs_.clear();
}

std::vector<QWidget*> Printing::Dialogs() const {
    std::vector<QWidget*> out;
    for (const auto& d : dialogs_)
        if (d && d->isVisible()) out.push_back(d.data());
    return out;
}

}  // namespace qtp
