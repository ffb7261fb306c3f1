/*
 * Turns a stored report layout into printed pages. The constructor sizes the per-control bindings
 * and tallies by the highest band or control number, and Bind, BindRecord and ShowPageNumber
 * attach values and re-resolve pictures. PrintBand then lays bands onto an open page: it starts
 * pages with form and header, stacks detail bands down the detail area, and ends them with footers
 * once a detail band no longer fits. Each ended page is copied from open_ into done_'s PageList,
 * which Pages copies and TakePages hands over whole.
 */
#include "platform/window/report.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <climits>
#include <stdexcept>

#include "platform/runtime/codepage.h"
#include "platform/runtime/field_access.h"
#include "platform/runtime/fixed_string.h"
#include "platform/window/layout.h"

namespace wnd {
namespace {

// A missing layout throws, so a Report is never built without one.
const ReportLayout& layoutOf(std::string_view procedure, std::string_view label) {
    const ReportLayout* layout = FindReportLayout(procedure, label);
    if (!layout) throw std::runtime_error("no stored report " + std::string(label) + " for " + std::string(procedure));
    return *layout;
}

// A page-number string: a pattern picture with no variable of its own ("pPage <<#p").
bool isPageNumber(const ReportControl& c) { return !c.picture.empty() && (c.picture[0] == 'p' || c.picture[0] == 'P'); }

// A control's extent down the band; a line may run upward from its point.
int topOf(const ReportControl& c) { return std::min(c.at.y, c.at.y + c.at.height); }
// For a line with y 500 and height -200, topOf gives 300 and bottomOf 500.
int bottomOf(const ReportControl& c) { return std::max(c.at.y, c.at.y + c.at.height); }

// A check box's square, at most this size (1/1000 in), and the gap before its text.
constexpr int kCheckSize = 130;
constexpr int kCheckGap = 60;

}  // namespace

Report::Report(std::string_view procedure, std::string_view label) : Report(layoutOf(procedure, label)) {}

// binds_ and tallies_ are indexed by number - 1, so a layout whose numbers run up to 12 gets 12
// slots. Resolving every picture here gives unbound totals and page numbers their figure picture
// from the start.
Report::Report(const ReportLayout& layout) : layout_(layout) {
    int last = 0;
    for (const ReportBand& b : layout_.bands) {
        last = std::max(last, b.number);
        for (const ReportControl& c : b.controls) last = std::max(last, c.number);
    }
    done_ = NewSet();
    binds_.resize(static_cast<std::size_t>(last));
    tallies_.resize(static_cast<std::size_t>(last));
    for (const ReportBand& b : layout_.bands)
        for (const ReportControl& c : b.controls) ResolvePicture(c);
}

// Linear search; null when no band has that number.
const ReportBand* Report::band(int number) const {
    for (const ReportBand& b : layout_.bands)
        if (b.number == number) return &b;
    return nullptr;
}

ReportControl* Report::control(int number) {
    for (ReportBand& b : layout_.bands)
        for (ReportControl& c : b.controls)
            if (c.number == number) return &c;
    return nullptr;
}

// Bands and their controls are searched in layout order, ignoring case, and the first match wins;
// 0 when nothing matches.
int Report::Find(std::string_view use) const {
    for (const ReportBand& b : layout_.bands) {
        if (!b.use.empty() && rt::compareNoCase(b.use, use) == 0) return b.number;
        for (const ReportControl& c : b.controls)
            if (!c.use.empty() && rt::compareNoCase(c.use, use) == 0) return c.number;
    }
    return 0;
}

// Binds every control whose variable matches, and returns how many (0 when none). The picture is
// resolved again because a bound control may now take its variable's default picture.
int Report::Bind(std::string_view name, UseVariable var) {
    int count = 0;
    for (const ReportBand& b : layout_.bands)
        for (const ReportControl& c : b.controls)
            if (!c.var.empty() && rt::compareNoCase(c.var, name) == 0) {
                binds_[static_cast<std::size_t>(c.number - 1)] = {var, true};
                ResolvePicture(c);
                ++count;
            }
    return count;
}

// A control's variable with two or more colons falls back to the name before the last one
// ("PRE:ACTIVE:2" binds to PRE:ACTIVE), while "PRE:ACTIVE" alone is looked up as it stands.
int Report::BindRecord(const rt::TableDesc& table, void* record) {
    int count = 0;
    for (const ReportBand& b : layout_.bands)
        for (const ReportControl& c : b.controls) {
            const rt::FieldDesc* f = c.var.empty() ? nullptr : table.fieldByName(c.var);
            if (!f) {
                // "PRE:ACTIVE:2": a second control on the same field.
                const std::size_t colon = c.var.rfind(':');
                if (colon != std::string::npos && c.var.find(':') < colon) f = table.fieldByName(c.var.substr(0, colon));
            }
            if (!f) continue;
            binds_[static_cast<std::size_t>(c.number - 1)] = {UseVariable::Field(*f, record), true};
            ResolvePicture(c);
            ++count;
        }
    return count;
}

// A number matching no control is ignored.
void Report::SetText(int number, std::string_view text) {
    if (ReportControl* c = control(number)) c->text = std::string(text);
}

// Resolving again gives the control "@n-14" when it has no picture of its own.
void Report::ShowPageNumber(int number) {
    if (const ReportControl* c = control(number)) {
        binds_[static_cast<std::size_t>(number - 1)].pageNumber = true;
        ResolvePicture(*c);
    }
}

// An unbound control counts as 0.
double Report::Number(const ReportControl& c) const {
    const Binding& b = binds_[static_cast<std::size_t>(c.number - 1)];
    return b.bound ? rt::leadingNumber(b.use.Raw()) : 0;
}

// Runs once per detail band printed, over the totalled controls of every band. The first value
// seeds the tally so Minimum and Maximum start from a real value. Average keeps a sum that Value
// divides by the count.
void Report::CountDetail() {
    for (const ReportBand& band : layout_.bands)
        for (const ReportControl& c : band.controls) {
            if (c.total == ReportControl::Total::None) continue;
            Tally& t = tallies_[static_cast<std::size_t>(c.number - 1)];
            const double v = Number(c);
            if (++t.count == 1) {
                t.value = v;
                continue;
            }
            switch (c.total) {
                case ReportControl::Total::Minimum: t.value = std::min(t.value, v); break;
                case ReportControl::Total::Maximum: t.value = std::max(t.value, v); break;
                case ReportControl::Total::Sum: case ReportControl::Total::Average: t.value += v; break;
                default: break;
            }
        }
}

// Picture precedence is the control's own picture, then "@n-14" for totals and page numbers, then
// the bound variable's default. When Parse yields nothing, the value is shown unformatted.
void Report::ResolvePicture(const ReportControl& c) {
    Binding& b = binds_[static_cast<std::size_t>(c.number - 1)];
    std::string source = c.picture;
    const bool figure = c.total != ReportControl::Total::None || b.pageNumber || (isPageNumber(c) && !b.bound);
    if (source.empty() && figure) source = "@n-14";
    // A text block without a picture prints its text whole.
    if (source.empty() && b.bound && c.kind != ReportControl::Kind::Text) source = b.use.DefaultPicture();
    std::string error;
    b.picture = source.empty() ? std::nullopt : rt::Picture::Parse(source, &error);
}

// Totals come first, then page numbers, then an unbound control's fixed text, then the bound
// value. For example, an Average over 2, 4 and 9 holds 15 with a count of 3 and prints 5; with no
// count it prints 0.
std::string Report::Value(const ReportControl& c) const {
    const Binding& b = binds_[static_cast<std::size_t>(c.number - 1)];
    auto formatted = [&b](double v) { return b.picture ? b.picture->FormatNumber(v) : std::to_string(v); };
    if (c.total != ReportControl::Total::None) {
        const Tally& t = tallies_[static_cast<std::size_t>(c.number - 1)];
        if (c.total == ReportControl::Total::Count) return formatted(static_cast<double>(t.count));
        if (c.total == ReportControl::Total::Average) return formatted(t.count ? t.value / static_cast<double>(t.count) : 0);
        return formatted(t.value);
    }
    if (b.pageNumber || (isPageNumber(c) && !b.bound)) return formatted(static_cast<double>(PageCount()));
    if (!b.bound) return c.text;
    return b.picture ? b.use.Format(*b.picture) : b.use.Raw();
}

// Only controls whose top lies in [from, to) are placed; whole bands pass the full int range.
// Texts are converted from cp1252 to UTF-8, and an empty one adds no item.
void Report::Place(const ReportBand& band, int x, int y, int from, int to) {
    Page& page = open_;
    for (const ReportControl& c : band.controls) {
        if (topOf(c) < from || topOf(c) >= to) continue;
        PageItem item;
        item.at = {x + c.at.x, y + c.at.y, c.at.width, c.at.height};
        item.font = c.font;
        item.align = c.align;
        item.pen = c.pen;
        switch (c.kind) {
            case ReportControl::Kind::Line: item.kind = PageItem::Kind::Line; break;
            case ReportControl::Kind::Box: item.kind = PageItem::Kind::Box; break;
            case ReportControl::Kind::Check: PlaceCheck(page, c, x, y); continue;
            case ReportControl::Kind::String: case ReportControl::Kind::Text:
                item.kind = PageItem::Kind::Text;
                item.wrap = c.kind == ReportControl::Kind::Text;
                item.text = rt::cp1252ToUtf8(Value(c));
                if (item.text.empty()) continue;
                break;
        }
        page.items.push_back(std::move(item));
    }
}

// A height of 0 or less gives a 130 square. A height of 200 also gives 130, lowered by (200 - 130)
// / 2 = 35 to sit centred. A width of 1000 leaves 1000 - 130 - 60 = 810 for the label.
void Report::PlaceCheck(Page& page, const ReportControl& c, int x, int y) {
    const Binding& b = binds_[static_cast<std::size_t>(c.number - 1)];
    const int size = std::min(c.at.height > 0 ? c.at.height : kCheckSize, kCheckSize);
    const int left = x + c.at.x, top = y + c.at.y + std::max(c.at.height - size, 0) / 2;
    PageItem box;
    box.kind = PageItem::Kind::Box;
    box.at = {left, top, size, size};
    box.pen = c.pen;
    page.items.push_back(box);
    // Ticked only when the trimmed bound value equals the control's non-empty trimmed value.
    if (b.bound && rt::rtrim(b.use.Raw()) == rt::rtrim(c.value) && !rt::rtrim(c.value).empty()) {
        // A tick drawn in two strokes, inside the square.
        PageItem stroke;
        stroke.kind = PageItem::Kind::Line;
        stroke.pen = std::max(c.pen, 15);
        // With size 130, the first stroke runs from (26, 65) to (52, 104) inside the square, and
        // the second from (52, 104) up to (104, 26), so both strokes meet at the bottom of the
        // tick.
        stroke.at = {left + size * 2 / 10, top + size * 5 / 10, size * 2 / 10, size * 3 / 10};
        page.items.push_back(stroke);
        stroke.at = {left + size * 4 / 10, top + size * 8 / 10, size * 4 / 10, -size * 6 / 10};
        page.items.push_back(stroke);
    }
    if (c.text.empty()) return;
    PageItem label;
    label.kind = PageItem::Kind::Text;
    label.at = {left + size + kCheckGap, y + c.at.y, std::max(c.at.width - size - kCheckGap, 0), c.at.height};
    label.font = c.font;
    label.text = rt::cp1252ToUtf8(c.text);
    page.items.push_back(std::move(label));
}

// nextY_ restarts at the top of the detail area.
void Report::BeginPage() {
    open_.items.clear();
    pageOpen_ = true;
    detailOnPage_ = false;
    nextY_ = layout_.area.y;
    // The form lies behind everything; the header tops the page.
    for (const ReportBand& b : layout_.bands)
        if (b.kind == ReportBand::Kind::Form) Place(b, b.at.x, b.at.y, INT_MIN, INT_MAX);
    for (const ReportBand& b : layout_.bands)
        if (b.kind == ReportBand::Kind::Header) Place(b, b.at.x, b.at.y, INT_MIN, INT_MAX);
}

// The detail area ends at its own bottom, or higher at the top of the highest footer that starts
// below the area's top.
int Report::DetailBottom() const {
    int bottom = layout_.area.y + layout_.area.height;
    for (const ReportBand& b : layout_.bands)
        if (b.kind == ReportBand::Kind::Footer && b.at.y > layout_.area.y) bottom = std::min(bottom, b.at.y);
    return bottom;
}

// Footers go on last, so they are drawn over what the page already holds. push_back takes the
// list's lock, so a reader sees the page whole.
void Report::EndPage() {
    if (!pageOpen_) return;
    for (const ReportBand& b : layout_.bands)
        if (b.kind == ReportBand::Kind::Footer) Place(b, b.at.x, b.at.y, INT_MIN, INT_MAX);
    done_->pages.push_back(open_);
    open_.items.clear();
    pageOpen_ = false;
}

// An unknown band number is ignored. Non-detail bands print at their own position and add nothing
// to the tallies.
void Report::PrintBand(int number) {
    const ReportBand* b = band(number);
    if (!b) return;
    if (b->kind != ReportBand::Kind::Detail) {
        if (!pageOpen_) BeginPage();
        Place(*b, b->at.x, b->at.y, INT_MIN, INT_MAX);
        return;
    }
    // A band that does not fit below the last one starts a page of its own; one taller than the
    // detail area but short enough for the paper is printed whole at the top of its page.
    if (pageOpen_ && detailOnPage_ && nextY_ + b->at.height > DetailBottom()) EndPage();
    if (!pageOpen_) BeginPage();
    // Counting before placing lets this band's own totals include its values.
    CountDetail();
    detailOnPage_ = true;
    if (layout_.area.y + b->at.height > layout_.paperHeight) {
        PrintLongBand(*b);
        return;
    }
    Place(*b, layout_.area.x + b->at.x, nextY_, INT_MIN, INT_MAX);
    nextY_ += b->at.height;
}

// Each piece is cut at the room left on the page. With 3000 left and a control from 2800 to 3200,
// the cut moves to 2800. A control whose top equals from stays in the piece even if it crosses the
// cut, and the max(..., 1) guarantees each piece moves forward.
void Report::PrintLongBand(const ReportBand& b) {
    int from = 0;  // where this page's piece begins, in band coordinates
    for (;;) {
        int cut = from + std::max(DetailBottom() - nextY_, 1);
        // A control the cut would run through goes whole onto the next page (unless it begins
        // the piece, as one taller than a page does).
        for (bool moved = true; moved;) {
            moved = false;
            for (const ReportControl& c : b.controls)
                if (topOf(c) > from && topOf(c) < cut && bottomOf(c) > cut) {
                    cut = topOf(c);
                    moved = true;
                }
        }
        // Shifting y by from puts the piece's first band coordinate at nextY_.
        Place(b, layout_.area.x + b.at.x, nextY_ - from, from, cut);
        // When no control starts at or below the cut, nextY_ advances by what remains of the
        // band's height and the page stays open.
        const bool more = std::any_of(b.controls.begin(), b.controls.end(), [cut](const ReportControl& c) { return topOf(c) >= cut; });
        if (!more) {
            nextY_ += b.at.height - from;
            return;
        }
        EndPage();
        BeginPage();
        detailOnPage_ = true;
        from = cut;
    }
}

// Each set carries the layout's paper size and its title converted to UTF-8.
std::shared_ptr<PageSet> Report::NewSet() const {
    auto set = std::make_shared<PageSet>();
    set->title = rt::cp1252ToUtf8(layout_.title);
    set->paperWidth = layout_.paperWidth;
    set->paperHeight = layout_.paperHeight;
    return set;
}

// The pages are copied, so the report can keep adding to its own set. Only the copy is sealed.
std::shared_ptr<const PageSet> Report::Pages() const {
    auto set = NewSet();
    set->pages = done_->pages;
    set->pages.Seal();
    return set;
}

// Later pages go to a fresh set. An open, unended page is not part of the one returned.
std::shared_ptr<const PageSet> Report::TakePages() {
    std::shared_ptr<PageSet> set = std::exchange(done_, NewSet());
    set->pages.Seal();
    return set;
}

// Bindings and pictures stay as they were; only the pages, the open page and the totals start
// over.
void Report::Discard() {
    done_ = NewSet();
    open_.items.clear();
    pageOpen_ = false;
    std::fill(tallies_.begin(), tallies_.end(), Tally{});
}

}  // namespace wnd
