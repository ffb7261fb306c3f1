#pragma once
// Printed pages sent to a printer (or the PDF file a print dialog chose), drawn with the preview's
// own painting routine and placed on the sheet as the preview places them. Any thread may print,
// each on a printer no other thread touches meanwhile.
#include <QPointF>

#include <vector>

class QPageLayout;
class QPageSize;
class QPrinter;

namespace wnd {
struct PageSet;
}

namespace qtp {

// The paper pages were laid out for, as a page size (a standard one when it is within a few
// points of it: 8.5 by 11 inches is Letter), and whether it lies across.
QPageSize PaperOf(const wnd::PageSet& pages);
bool PaperAcross(const wnd::PageSet& pages);

// Where a page laid out for paper `paperMils` (thousandths of an inch) stands on a sheet: at its
// real size, or made smaller evenly when larger than the sheet's area within its margins, so it
// comes out whole; centred across that area, from its top. `at` is from the sheet's top-left
// corner, in thousandths of an inch. The preview and the printer both place pages through here.
struct SheetPlace {
    double scale = 1.0;
    QPointF at;
};
SheetPlace PlaceOnSheet(double paperWidthMils, double paperHeightMils, const QPageLayout& sheet);

// Prints the chosen pages (from 1, in order; empty: all; numbers past the last page are skipped),
// one sheet each of the printer's page layout, placed by PlaceOnSheet. False when there was
// nothing to print or the printer failed.
bool PrintPages(QPrinter& printer, const wnd::PageSet& pages, const std::vector<int>& selection);

// A printer with the choices of another (device or file, paper, copies, sides, colour), for the
// print dialogs that follow while the other prints.
void CarryOver(const QPrinter& from, QPrinter& to);

}  // namespace qtp
