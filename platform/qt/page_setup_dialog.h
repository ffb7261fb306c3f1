#pragma once
// The page set-up: the paper the next prints come out on, its orientation and its margins, in a
// small dialog of the presenter's own over a QPageLayout. It opens on the layout it is given and
// its OK always hands on exactly what it shows. Shown, never run: it nests no event loop and
// blocks no window. GUI thread only.
#include <QDialog>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <array>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QRadioButton;

namespace qtp {

class PageSetupDialog final : public QDialog {
public:
    // The least margins (millimetres) the printer needs on a paper in an orientation.
    using MinimumMargins = std::function<QMarginsF(const QPageSize&, QPageLayout::Orientation)>;

    // Opens on `shown`. The papers offered are `reportPaper` first, then `sizes` (the printer's)
    // in their order, each once; `shown`'s paper is among them.
    PageSetupDialog(const QPageLayout& shown, const QPageSize& reportPaper, const QList<QPageSize>& sizes,
                    MinimumMargins minimum, QWidget* parent = nullptr);

    // What the dialog shows: its paper, orientation and margins (millimetres).
    QPageLayout Layout() const;

    // Its parts, as the user meets them.
    QComboBox* PaperBox() const { return paper_; }
    QRadioButton* PortraitButton() const { return portrait_; }
    QRadioButton* LandscapeButton() const { return landscape_; }
    enum Edge { kLeft, kTop, kRight, kBottom };
    QDoubleSpinBox* MarginBox(Edge edge) const { return margins_[edge]; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    QPageSize Paper() const;
    QPageLayout::Orientation Orientation() const;
    // Each margin between the printer's least and half the paper's side, less a centimetre.
    void LimitMargins();

    MinimumMargins minimum_;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    std::array<QDoubleSpinBox*, 4> margins_{};
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace qtp
