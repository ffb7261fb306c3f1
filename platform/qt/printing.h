#pragma once
// Printing, on the GUI thread: the print and page set-up dialogs (the presenter's own), the print
// settings they start from, and the pages printing on threads of their own.
//
// Every print dialog edits a printer of its own, made from the remembered settings, so two dialogs
// open at once (two reports on two threads, or a page set-up beside a print) never share one. An
// accepted print dialog keeps its device, file and copies as the settings for the next one and
// hands its printer to the job, once the dialog is gone (so nothing else touches the printer the
// job prints on). The sheet every print comes out on, and every preview shows, is LayoutFor: what
// the page set-up last accepted, and until one was, the paper the pages were laid out for. The
// page set-up opens on what the next print will use and its OK keeps exactly what it shows. Each
// print dialog proposes a file of its own for a print to a file (print_file.h). Every dialog is
// transient for the window it serves and stands over it.
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace wnd {
struct PageSet;
}

namespace qtp {

class PrintDialog;
class PrintJob;

class Printing final : public QObject {
public:
    Printing();
    ~Printing() override;  // as End
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // The window a dialog serves when none is named (may be null or go away meanwhile).
    void SetFrame(QWidget* frame) { frame_ = frame; }

    // The print dialog for `pages`, over `over`; `answer` (once) gets 1 when the pages were
    // printed, 0 when the dialog was cancelled or printing failed. The answer to an accepted
    // dialog comes when the last page is out. A print to a file is proposed a file in `folder`.
    void AskPrint(std::shared_ptr<const wnd::PageSet> pages, std::vector<int> selection, const QString& folder,
                  QWidget* over, std::function<void(int)> answer);
    // The page set-up dialog, over `over`.
    void PageSetup(QWidget* over);

    // The sheet `pages` print on now: paper, orientation and margins (none: a report's own paper).
    QPageLayout LayoutFor(const wnd::PageSet* pages) const;
    // Pages laid out for a paper were made: until a page set-up is accepted, it opens on that paper.
    void NotePaper(const wnd::PageSet& pages);
    // Called whenever LayoutFor may give another sheet (a page set-up accepted).
    void SetLayoutChanged(std::function<void()> changed) { layoutChanged_ = std::move(changed); }

    // Closes the open dialogs (an accepted print still prints) and waits for every print under
    // way, each answered.
    void End();

    // The dialogs on screen, for tests and screenshots.
    std::vector<QWidget*> Dialogs() const;

private:
    struct Ask;
    void DialogGone(const std::shared_ptr<Ask>& ask);
    void StartAccepted();
    void Show(QWidget& dialog, QWidget* over);
    // A report's own paper with the least margins the printer takes.
    QPageLayout OwnLayout(const QPageSize& paper, QPageLayout::Orientation orientation) const;
    QMarginsF LeastMargins(const QPageSize& paper, QPageLayout::Orientation orientation) const;  // millimetres

    std::unique_ptr<QPrinter> settings_;  // what the dialogs start from; never printed on
    std::unique_ptr<QPrinter> probe_;     // the settings' device, asked for its least margins; never printed on
    std::optional<QPageLayout> chosenLayout_;  // the page set-up's last accepted choice
    QPageSize reportPaper_;                    // the paper the last pages were laid out for
    QPageLayout::Orientation reportOrientation_ = QPageLayout::Portrait;
    std::function<void()> layoutChanged_;
    std::set<QString> proposed_;  // the files proposed to dialogs whose answer has not come yet
    QPointer<QWidget> frame_;
    std::vector<QPointer<QWidget>> dialogs_;
    // The print dialogs open, with their pages (not held): each names the sheet they print on.
    std::vector<std::pair<QPointer<PrintDialog>, std::weak_ptr<const wnd::PageSet>>> printDialogs_;
    std::vector<std::shared_ptr<Ask>> accepted_;  // dialogs accepted and gone, their pages not yet printing
    std::vector<std::unique_ptr<PrintJob>> jobs_;
    bool ending_ = false;
};

}  // namespace qtp
