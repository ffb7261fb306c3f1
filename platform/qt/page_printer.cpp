/*
 * Turns a PageSet's paper into a Qt page size, works out where a page of that paper stands on a
 * sheet, and prints pages onto a QPrinter. PlaceOnSheet is the shared step: PrintPages calls it
 * with the printer's layout, the preview with its own sheet layout, and both hand its scale and
 * corner on to PaintPage. CarryOver copies one printer's settings onto another.
 */
#include "platform/qt/page_printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "platform/qt/page_painter.h"
#include "platform/window/page_set.h"

namespace qtp {

QPageSize PaperOf(const wnd::PageSet& pages) {
    const wnd::PageSet standard;
    // Unsized paper, with either side zero or negative, takes a default PageSet's size.
    const bool sized = pages.paperWidth > 0 && pages.paperHeight > 0;
    const double width = (sized ? pages.paperWidth : standard.paperWidth) / 1000.0;
    const double height = (sized ? pages.paperHeight : standard.paperHeight) / 1000.0;
    // Short side first, so the size is always portrait and PaperAcross gives the orientation;
    // FuzzyMatch lets a near-standard size take the standard one.
    return QPageSize(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Inch, QString(),
                     QPageSize::FuzzyMatch);
}

bool PaperAcross(const wnd::PageSet& pages) { return pages.paperWidth > pages.paperHeight; }

SheetPlace PlaceOnSheet(double paperWidthMils, double paperHeightMils, const QPageLayout& sheet) {
    SheetPlace place;
    // paintRect is the area within the margins, in inches from the sheet's corner; room holds the
    // same in thousandths.
    const QRectF area = sheet.paintRect(QPageLayout::Inch);
    const QRectF room(area.topLeft() * 1000.0, area.size() * 1000.0);
    // Unsized paper or an empty area gets the default place: scale 1 at the sheet's corner.
    if (paperWidthMils <= 0 || paperHeightMils <= 0 || room.isEmpty()) return place;
    // The scale is never above 1; for example, 8500 by 14000 paper in an 8000 by 10500 room gives
    // min(1, 0.941, 0.75) = 0.75.
    place.scale = std::min({1.0, room.width() / paperWidthMils, room.height() / paperHeightMils});
    // At scale 0.75 an 8500-wide page is 6375 wide, so it stands (8000 - 6375) / 2 = 812.5
    // thousandths right of the area's left edge.
    place.at = QPointF(room.left() + (room.width() - paperWidthMils * place.scale) / 2, room.top());
    return place;
}

bool PrintPages(QPrinter& printer, const wnd::PageSet& pages, const std::vector<int>& selection) {
    std::vector<std::size_t> chosen;  // from 0
    // An empty selection prints every page; otherwise the in-range numbers are taken in the given
    // order, duplicates included.
    if (selection.empty()) {
        for (std::size_t i = 0; i < pages.pages.size(); ++i) chosen.push_back(i);
    } else {
        for (int n : selection)
            if (n >= 1 && static_cast<std::size_t>(n) <= pages.pages.size()) chosen.push_back(static_cast<std::size_t>(n - 1));
    }
    if (chosen.empty()) return false;
    printer.setDocName(QString::fromUtf8(pages.title.data(), static_cast<qsizetype>(pages.title.size())));  // the job's name

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const int resolution = printer.resolution();
    // The painter starts at the printable area's corner (the paper's, when the printer prints the
    // full page); the items are placed from the paper's corner.
    const QPageLayout layout = printer.pageLayout();
    // The printable area's offset from the paper's corner, in device pixels; translating by minus
    // it places pages from the paper's corner.
    const QPoint corner = layout.paintRectPixels(resolution).topLeft() - layout.fullRectPixels(resolution).topLeft();
    const double pixelsPerMil = resolution / 1000.0;
    const SheetPlace place = PlaceOnSheet(pages.paperWidth, pages.paperHeight, layout);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Each page after the first starts a new sheet; a failed newPage ends the painter and
        // reports failure.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        // save and restore keep the translations from adding up across pages.
        painter.save();
        painter.translate(-corner);
        painter.translate(place.at * pixelsPerMil);
        PaintPage(painter, pages.pages[chosen[i]], pixelsPerMil * place.scale);
        painter.restore();
    }
    // The result of end tells whether the job finished.
    return painter.end();
}

void CarryOver(const QPrinter& from, QPrinter& to) {
    to.setOutputFormat(from.outputFormat());
    // The printer name is copied only for native printing.
    if (from.outputFormat() == QPrinter::NativeFormat) to.setPrinterName(from.printerName());
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setPageOrder(from.pageOrder());
    to.setFullPage(from.fullPage());
}

}  // namespace qtp
