/*
 * Draws a grid of pages as white sheets on a grey desk inside a scroll area and keeps the scroll
 * bars matched to that grid. Show and SetSheet store what to draw and call Relayout, which turns
 * the sheet's paper size in thousandths of an inch into a pixel scale, the size of one sheet and
 * the size of the whole content, and sets the scroll ranges from them. Sheets places each shown
 * page in viewport pixels from the current scroll values. paintEvent draws those sheets, putting
 * each page where PlaceOnSheet puts it and painting it through PaintPage.
 */
#include "platform/qt/page_preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/qt/page_painter.h"
#include "platform/qt/page_printer.h"

namespace qtp {

namespace {

const QColor kDesk(128, 128, 128);
const QColor kEdge(64, 64, 64);
const QColor kShadow(96, 96, 96);
// Pixels the shadow falls right and down from each sheet; paintEvent widens its repaint test by
// the same amount.
constexpr int kShadowOffset = 3;
constexpr double kSmallestScale = 0.005;  // a letter page 43 pixels wide
constexpr double kLargestScale = 2.0;     // 17000 pixels: any larger would only overflow the view

}  // namespace

PagePreview::PagePreview(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport does not fill itself, because paintEvent fills every exposed rectangle with the
    // desk colour.
    viewport()->setAutoFillBackground(false);
    // Sizes and scroll ranges are set from the default sheet before any Show.
    Relayout();
}

void PagePreview::Show(std::shared_ptr<const wnd::PageSet> pages, int first, int across, int down, int zoom) {
    // Computed before pages_ and first_ are replaced, since it needs the old values; the pointers
    // are compared, so the same PageSet object shown again counts as the same pages.
    const bool otherPages = pages != pages_ || first != first_;
    pages_ = std::move(pages);
    first_ = first;
    // At least 1 each way, since Relayout divides by these and Sheets takes i % across_.
    across_ = std::max(1, across);
    down_ = std::max(1, down);
    zoom_ = zoom;
    Relayout();
    // Other pages are shown from their top; a new zoom or arrangement keeps the place.
    if (otherPages) {
        // Reset after Relayout, so it runs against the new scroll ranges.
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

void PagePreview::SetSheet(std::optional<QPageLayout> sheet) {
    // An invalid layout counts as none, so SheetLayout falls back to the pages' own paper.
    if (sheet && !sheet->isValid()) sheet.reset();
    // An equal layout skips the relayout and repaint.
    if (sheet == sheetLayout_) return;
    sheetLayout_ = std::move(sheet);
    Relayout();
}

QPageLayout PagePreview::SheetLayout() const {
    if (sheetLayout_) return *sheetLayout_;
    const wnd::PageSet standard;
    // With no pages, a default-constructed PageSet supplies the paper.
    const wnd::PageSet& pages = pages_ ? *pages_ : standard;
    // Zero margins, so the full rect Relayout measures is the paper itself.
    return QPageLayout(PaperOf(pages), PaperAcross(pages) ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

int PagePreview::FirstIndex() const {
    const int count = pages_ ? static_cast<int>(pages_->pages.size()) : 0;
    // A first_ of 0, below 0 or past the last page falls back to index 0; for example, first_ 3 of
    // 5 pages gives index 2, and first_ 7 gives 0.
    return first_ >= 1 && first_ <= count ? first_ - 1 : 0;
}

// The scale follows the zoom; for the fitting zooms it follows the size the viewport has without
// scroll bars, so showing or hiding a bar never changes it.
void PagePreview::Relayout() {
    // In thousandths of an inch, the unit scale_ is measured against; Letter in portrait gives
    // 8500 by 11000.
    const QSizeF sheet = SheetLayout().fullRect(QPageLayout::Inch).size() * 1000.0;
    // At least 1, so the fitting divisions below never divide by zero.
    const double paperWidth = std::max(1.0, sheet.width());
    const double paperHeight = std::max(1.0, sheet.height());
    const QSize room = maximumViewportSize();
    const double freeWidth = room.width() - 2 * kMargin - (across_ - 1) * kGap;
    const double freeHeight = room.height() - 2 * kMargin - (down_ - 1) * kGap;
    double scale = 0;
    if (zoom_ > 0) {
        // Real size at the given percent, from logical pixels per inch over 1000 per thousandth;
        // at 96 DPI and 100% this is 0.096, so an 8500-wide page is 816 pixels.
        scale = logicalDpiX() / 1000.0 * zoom_ / 100.0;
    } else if (zoom_ == 0) {
        // Zoom 0 takes the smaller of the width and height scales, so all across_ by down_ sheets
        // fit.
        scale = std::min(freeWidth / (across_ * paperWidth), freeHeight / (down_ * paperHeight));
    } else {
        // Any negative zoom fits one page's width.
        scale = (room.width() - 2 * kMargin) / paperWidth;
        // Pages taller than the view bring a vertical scroll bar, which takes its share of the width.
        if (2 * kMargin + down_ * paperHeight * scale + (down_ - 1) * kGap > room.height())
            scale = (room.width() - 2 * kMargin - verticalScrollBar()->sizeHint().width()) / paperWidth;
    }
    // The clamp also catches a negative fit when the viewport is smaller than its margins and
    // gaps.
    scale_ = std::clamp(scale, kSmallestScale, kLargestScale);
    // Each sheet is at least one pixel each way.
    sheet_ = QSize(std::max(1, static_cast<int>(std::lround(paperWidth * scale_))),
                   std::max(1, static_cast<int>(std::lround(paperHeight * scale_))));
    content_ = QSize(2 * kMargin + across_ * sheet_.width() + (across_ - 1) * kGap,
                     2 * kMargin + down_ * sheet_.height() + (down_ - 1) * kGap);

    // The scroll ranges use the viewport as it is now, with any bars; each range is content minus
    // view, or 0 when the content fits.
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content_.width() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    // One arrow step scrolls a twentieth of the view.
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, content_.height() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
    viewport()->update();
}

std::vector<PagePreview::Sheet> PagePreview::Sheets() const {
    std::vector<Sheet> out;
    if (!pages_) return out;
    const QSize view = viewport()->size();
    // Pages smaller than the view sit in its middle.
    const QPoint origin(std::max(0, (view.width() - content_.width()) / 2) - horizontalScrollBar()->value() + kMargin,
                        std::max(0, (view.height() - content_.height()) / 2) - verticalScrollBar()->value() + kMargin);
    const int count = static_cast<int>(pages_->pages.size());
    // Fills at most across_ times down_ slots starting at FirstIndex and stops at the last page,
    // so the final screen may leave slots empty.
    for (int i = 0, index = FirstIndex(); i < across_ * down_ && index < count; ++i, ++index) {
        // Slot i goes to column i % across_ and row i / across_; with across_ 2, slot 3 is column
        // 1, row 1.
        const QPoint at = origin + QPoint((i % across_) * (sheet_.width() + kGap), (i / across_) * (sheet_.height() + kGap));
        out.push_back(Sheet{index + 1, QRect(at, sheet_)});
    }
    return out;
}

void PagePreview::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Only the exposed rectangle is refilled.
    painter.fillRect(event->rect(), kDesk);
    // The whole set shares one paper size, so one placement serves every sheet.
    const SheetPlace place = pages_ ? PlaceOnSheet(pages_->paperWidth, pages_->paperHeight, SheetLayout()) : SheetPlace{};
    for (const Sheet& sheet : Sheets()) {
        // A sheet is skipped when neither it nor its shadow meets the exposed area.
        if (!sheet.at.adjusted(0, 0, kShadowOffset, kShadowOffset).intersects(event->rect())) continue;
        painter.fillRect(sheet.at.translated(kShadowOffset, kShadowOffset), kShadow);
        painter.fillRect(sheet.at, Qt::white);
        painter.save();
        painter.setClipRect(sheet.at);
        // place.at is in thousandths of an inch from the sheet's corner, and scale_ turns it into
        // pixels.
        painter.translate(QPointF(sheet.at.topLeft()) + place.at * scale_);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The page scale combines pixels per thousandth with the shrink PlaceOnSheet chose, as
        // PrintPages does with the printer's resolution.
        PaintPage(painter, pages_->pages[static_cast<std::size_t>(sheet.page - 1)], scale_ * place.scale);
        painter.restore();
        // Pen width 0 draws one pixel at any scale; it is set after restore, so the clip and
        // translation no longer apply.
        painter.setPen(QPen(kEdge, 0));
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline stays inside the sheet's rectangle.
        painter.drawRect(sheet.at.adjusted(0, 0, -1, -1));
    }
}

void PagePreview::resizeEvent(QResizeEvent*) { Relayout(); }

// Scrolling only repaints, because Sheets reads the scroll values each time it is called.
void PagePreview::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace qtp
