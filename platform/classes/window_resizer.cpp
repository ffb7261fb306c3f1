#include "platform/classes/window_resizer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/window/window.h"

namespace cls {
namespace {

using K = wnd::ControlKind;

bool grows(wnd::ControlKind kind) {
    switch (kind) {
        case K::List: case K::Text: case K::Sheet: case K::Tab: case K::Region: case K::Group: case K::Option: return true;
        default: return false;
    }
}

bool laidOut(wnd::ControlKind kind) { return kind != K::MenuBar && kind != K::Menu && kind != K::Item && kind != K::Separator; }
bool isLabel(wnd::ControlKind kind) { return kind == K::Prompt || kind == K::String; }
bool isInput(wnd::ControlKind kind) {
    return kind == K::Entry || kind == K::Combo || kind == K::DropCombo || kind == K::DropList || kind == K::Spin;
}
bool isBox(wnd::ControlKind kind) { return kind == K::Group || kind == K::Option; }

// A control of a row is a line of text high or little more: a prompt, an entry, a combo, a button.
constexpr int kRowHeight = 16;
// Side by side: the gap between two controls of a row at most this (dialog units).
constexpr int kBeside = 6;
// Left edges this close (dialog units) are one column.
constexpr int kColumn = 3;
// A button that ends this close to the window's right edge stands at that edge.
constexpr int kRightEdge = 12;

int scaled(int v, double f) { return static_cast<int>(std::lround(v * f)); }
int right(const wnd::Rect& r) { return r.x + r.width; }
int bottom(const wnd::Rect& r) { return r.y + r.height; }

}  // namespace

int WindowResizer::Span::X(int x) const {
    if (designed.width <= 0) return x - designed.x + now.x;
    return now.x + static_cast<int>(std::lround(static_cast<double>(x - designed.x) * now.width / designed.width));
}

int WindowResizer::Span::Y(int y) const {
    int moved = now.y - designed.y;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto [top, end] = bands[i];
        if (y >= end) moved += extra[i];
        else if (y > top) moved += static_cast<int>(std::lround(static_cast<double>(extra[i]) * (y - top) / (end - top)));
    }
    return y + moved;
}

void WindowResizer::Init(wnd::Window& window, int strategy, bool minimumSize, bool maximumSize) {
    window_ = &window;
    strategy_ = strategy;
    minimumSize_ = minimumSize;
    maximumSize_ = maximumSize;
    designWidth_ = window.state().at.width;
    designHeight_ = window.state().at.height;
    parts_.clear();
    strategies_.clear();
    for (const wnd::ControlState& c : window.state().controls)
        if (laidOut(c.kind)) parts_[c.number] = Part{c.at, c.kind};
    Analyse();
}

// Finds each control's container and box, the columns and rows of each container, the ties
// between columns and the columns held at the right edge.
void WindowResizer::Analyse() {
    columns_.clear();
    rows_.clear();
    pageSheet_.clear();
    cachedWidth_ = cachedHeight_ = -1;
    if (!window_) return;
    auto parentOf = [this](int n) { return window_->Has(n) ? window_->control(n).parent : 0; };
    auto kindOf = [this](int n) { const auto p = parts_.find(n); return p == parts_.end() ? K{} : p->second.kind; };
    for (auto& [n, p] : parts_) {
        const int parent = parentOf(n);
        p.box = parts_.count(parent) && isBox(kindOf(parent)) ? parent : 0;
        p.container = 0;
        for (int up = parent, steps = 0; up != 0 && steps < 64; up = parentOf(up), ++steps)
            if (kindOf(up) == K::Tab) {
                p.container = up;
                pageSheet_[up] = parentOf(up);
                break;
            }
        p.column = p.row = -1;
        p.widenTo = 0;
        p.stretches = false;
    }
    // What takes extra height: lists and text boxes, and every sheet, page and box that holds one.
    for (const auto& [n, p] : parts_)
        if (p.kind == K::List || p.kind == K::Text)
            for (int up = n, steps = 0; up != 0 && steps < 64; up = parentOf(up), ++steps)
                if (auto q = parts_.find(up); q != parts_.end()) q->second.stretches = true;

    // Columns: runs of left edges in a container, each within kColumn of the one before.
    std::map<int, std::set<int>> lefts;  // container -> left edges
    for (const auto& [n, p] : parts_)
        if (!p.box && p.kind != K::Tab) lefts[p.container].insert(p.at.x);
    std::map<std::pair<int, int>, int> columnOf;  // (container, left) -> column
    for (const auto& [container, edges] : lefts) {
        int before = 0;
        bool first = true;
        for (int left : edges) {
            if (first || left - before > kColumn) columns_.push_back(Column{container, left});
            columnOf[{container, left}] = static_cast<int>(columns_.size()) - 1;
            before = left, first = false;
        }
    }
    for (auto& [n, p] : parts_)
        if (!p.box && p.kind != K::Tab) p.column = columnOf.at({p.container, p.at.x});

    // Rows: controls a line high whose middles lie within a unit of the one before.
    std::map<int, std::vector<std::pair<int, int>>> middles;  // container -> (twice the middle, control)
    for (const auto& [n, p] : parts_)
        if (!p.box && !grows(p.kind) && p.at.height > 0 && p.at.height <= kRowHeight)
            middles[p.container].emplace_back(2 * p.at.y + p.at.height, n);
    for (auto& [container, list] : middles) {
        std::sort(list.begin(), list.end());
        for (std::size_t i = 0; i < list.size();) {
            std::size_t end = i + 1;
            while (end < list.size() && list[end].first - list[end - 1].first <= 2) ++end;
            int top = parts_[list[i].second].at.y;
            for (std::size_t k = i; k < end; ++k) top = std::min(top, parts_[list[k].second].at.y);
            rows_.push_back(Row{container, top});
            for (std::size_t k = i; k < end; ++k) parts_[list[k].second].row = static_cast<int>(rows_.size()) - 1;
            i = end;
        }
    }

    // Order: a control that stands on the left of another in their container, on a level with it,
    // never comes nearer to it than designed (whatever moves their columns). One whose right edge
    // stretches keeps its designed gap from where that edge goes.
    auto addOnce = [](std::vector<int>& v, int x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    };
    for (const auto& [n, p] : parts_) {
        if (p.column < 0) continue;
        for (const auto& [m, o] : parts_) {
            if (o.column < 0 || o.container != p.container || o.at.x >= p.at.x || columns_[o.column].left >= columns_[p.column].left ||
                right(o.at) > p.at.x + 2 || o.at.y >= bottom(p.at) || p.at.y >= bottom(o.at))
                continue;
            addOnce(columns_[p.column].order, o.column);
            if (grows(o.kind) || isInput(o.kind)) addOnce(columns_[p.column].growOrder, m);
        }
    }
    // Beside: a control and the nearest one before it in its row and its container, designed beside it.
    std::map<int, std::vector<int>> buttonTies;
    for (auto& [n, p] : parts_) {
        if (p.row < 0) continue;
        int mate = 0;
        for (const auto& [m, o] : parts_) {
            if (m == n || o.row != p.row || o.column < 0) continue;
            if (o.at.x >= p.at.x || right(o.at) > p.at.x + 2 || p.at.x - right(o.at) > kBeside) continue;
            if (!mate || right(o.at) > right(parts_[mate].at)) mate = m;
        }
        if (!mate) continue;
        Part& before = parts_[mate];
        if (isInput(before.kind)) before.widenTo = n;
        if (before.column == p.column) continue;
        Column& column = columns_[p.column];
        // A label ties what it names (a heading beside a heading is no such pair; a marker such as
        // the "*" of a required entry is).
        const bool named = isLabel(before.kind) && (!isLabel(p.kind) || p.at.width <= 2 * kBeside);
        if (p.kind == K::Button && isInput(before.kind)) {
            // A lookup's button keeps its gap to its entry, which ends where the stretch puts it.
            addOnce(column.anchors, right(before.at));
        } else if (named || (p.kind == K::Button && before.kind == K::Button)) {
            addOnce(column.ties, before.column);
            if (p.kind == K::Button) addOnce(buttonTies[p.column], before.column);
        }
    }
    // An input's right edge follows the control it widens to: the order it would give is that one's.
    for (Column& column : columns_)
        std::erase_if(column.growOrder, [this](int m) { return parts_.at(m).widenTo != 0; });

    // The window's own controls that end at its right edge stay there (where a sheet above them
    // ends), with the buttons of their row.
    auto edge = [this](int column, int r) {
        int& at = columns_[column].rightEdge;
        if (r <= at) return false;
        at = r;
        return true;
    };
    for (const auto& [n, p] : parts_)
        if (p.column >= 0 && !grows(p.kind) && p.container == 0 && !p.box && parentOf(n) == 0 && p.at.width > 0 &&
            right(p.at) >= designWidth_ - kRightEdge)
            edge(p.column, right(p.at));
    // The row's buttons before them follow, up to a column where something grows (a list that
    // shares its left edge with the row's first button stays where it is, and so does that button).
    std::set<int> others;
    for (const auto& [n, p] : parts_)
        if (p.column >= 0 && grows(p.kind)) others.insert(p.column);
    for (bool more = true; more;) {
        more = false;
        for (const auto& [column, before] : buttonTies)
            if (const int r = columns_[column].rightEdge; r > 0)
                for (int b : before)
                    if (!others.count(b)) more |= edge(b, r);
    }
}

void WindowResizer::SetDefaultStrategies() {
    if (!window_) return;
    for (const auto& [number, p] : parts_) strategies_[number] = strategy_ == 2 ? (grows(p.kind) ? kResize : kMove) : kLockPosition;
    cachedWidth_ = cachedHeight_ = -1;
}

void WindowResizer::SetStrategy(int control, Strategy strategy) {
    strategies_[control] = strategy;
    cachedWidth_ = cachedHeight_ = -1;
}

// Lays out the controls of one container in its present extent.
void WindowResizer::LayOutContainer(int container, const Span& span, Layout& out) const {
    // Columns, from the left: each depends only on the ones before it.
    std::map<int, int> column;  // column -> its left edge now
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.container != container) continue;
        int x = span.X(c.left);
        if (!c.ties.empty()) {
            x = 0;
            for (int b : c.ties) x = std::max(x, column.at(b) + (c.left - columns_[b].left));
        }
        if (!c.anchors.empty()) {
            x = 0;
            for (int r : c.anchors) x = std::max(x, span.X(r) + (c.left - r));
        }
        // A column at the right edge ends its row where the window's width, in proportion, puts it.
        if (c.rightEdge > 0) x = std::max(x, std::min(right(span.now), span.X(c.rightEdge)) - (c.rightEdge - c.left));
        // Never nearer a column before it in a row than designed.
        for (int b : c.order) x = std::max(x, column.at(b) + (c.left - columns_[b].left));
        for (int m : c.growOrder) {
            const int r = right(parts_.at(m).at);
            x = std::max(x, span.X(r) + (c.left - r));
        }
        column[static_cast<int>(i)] = x;
    }
    // Rows, from the top: never nearer the row above than designed.
    std::map<int, int> row;
    int before = -1, beforeAt = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].container != container) continue;
        int y = span.Y(rows_[i].top);
        if (before >= 0) y = std::max(y, beforeAt + (rows_[i].top - before));
        row[static_cast<int>(i)] = y;
        before = rows_[i].top, beforeAt = y;
    }
    auto strategyOf = [this](int n) {
        const auto s = strategies_.find(n);
        return s == strategies_.end() ? kLockPosition : s->second;
    };
    auto leftOf = [&](const Part& p) { return column.at(p.column) + (p.at.x - columns_[p.column].left); };
    for (const auto& [n, p] : parts_) {
        if (p.container != container || p.column < 0) continue;
        const Strategy s = strategyOf(n);
        if (s == kLockPosition || p.kind == K::Tab) {
            out[n] = p.at;
            continue;
        }
        wnd::Rect r = p.at;
        r.x = leftOf(p);
        r.y = p.row >= 0 ? row.at(p.row) + (p.at.y - rows_[p.row].top) : span.Y(p.at.y);
        if (s == kResize) {
            // The far edges follow the container too, so neighbours keep their gaps.
            r.width = std::max(p.at.width, span.X(right(p.at)) - r.x);
            r.height = std::max(p.at.height, span.Y(bottom(p.at)) - r.y);
        } else if (isInput(p.kind)) {
            // An input ends where the stretch puts its right edge, or keeps its gap to the control
            // designed beside it on its right.
            int end = span.X(right(p.at));
            if (p.widenTo) {
                const Part& next = parts_.at(p.widenTo);
                end = leftOf(next) - (next.at.x - right(p.at));
            }
            r.width = std::max(p.at.width, end - r.x);
        }
        out[n] = r;
    }
}

WindowResizer::Layout WindowResizer::LayOut(int width, int height) const {
    Layout out;
    double fx = static_cast<double>(width) / designWidth_;
    double fy = static_cast<double>(height) / designHeight_;
    if (minimumSize_) fx = std::max(fx, 1.0), fy = std::max(fy, 1.0);
    if (maximumSize_) fx = std::min(fx, 1.0), fy = std::min(fy, 1.0);
    // The bands of a container that take its extra height, shared out in proportion to their heights.
    auto share = [](Span& span, std::vector<std::pair<int, int>> bands) {
        std::sort(bands.begin(), bands.end());
        for (const auto& b : bands) {
            if (b.second <= b.first) continue;
            if (!span.bands.empty() && b.first < span.bands.back().second) span.bands.back().second = std::max(span.bands.back().second, b.second);
            else span.bands.push_back(b);
        }
        const int extra = std::max(0, span.now.height - span.designed.height);
        int total = 0, given = 0;
        for (const auto& b : span.bands) total += b.second - b.first;
        for (std::size_t i = 0; i < span.bands.size(); ++i) {
            const int h = span.bands[i].second - span.bands[i].first;
            const int e = i + 1 == span.bands.size() ? extra - given : static_cast<int>(static_cast<long long>(extra) * h / total);
            span.extra.push_back(e);
            given += e;
        }
    };
    auto bandsOf = [this](int container) {
        std::vector<std::pair<int, int>> bands;
        for (const auto& [n, p] : parts_)
            if (p.container == container && !p.box && p.stretches && p.kind != K::Tab) bands.emplace_back(p.at.y, bottom(p.at));
        return bands;
    };
    Span window;
    window.designed = {0, 0, designWidth_, designHeight_};
    window.now = {0, 0, scaled(designWidth_, fx), scaled(designHeight_, fy)};
    share(window, bandsOf(0));
    LayOutContainer(0, window, out);
    // Each tab page in its sheet's present place; a list of the window that stands over the sheet
    // takes the page's extra height as it takes the window's.
    std::set<int> done;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [page, sheet] : pageSheet_) {
            if (done.count(page) || !out.count(sheet) || !parts_.count(sheet)) continue;
            const int outer = parts_.at(sheet).container;
            Span span;
            span.designed = parts_.at(sheet).at;
            span.now = out.at(sheet);
            std::vector<std::pair<int, int>> bands = bandsOf(page);
            for (const auto& [n, p] : parts_)
                if (p.container == outer && !p.box && p.stretches && n != sheet && p.kind != K::Tab) {
                    const int top = std::max(p.at.y, span.designed.y), end = std::min(bottom(p.at), bottom(span.designed));
                    if (end > top) bands.emplace_back(top, end);
                }
            share(span, std::move(bands));
            LayOutContainer(page, span, out);
            done.insert(page);
            more = true;
        }
    }
    // A box's controls keep their place in their box.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [n, p] : parts_) {
            if (!p.box || out.count(n) || !out.count(p.box)) continue;
            const auto s = strategies_.find(n);
            if (s == strategies_.end() || s->second == kLockPosition) {
                out[n] = p.at;
            } else {
                const wnd::Rect& b = out.at(p.box);
                const wnd::Rect& designed = parts_.at(p.box).at;
                out[n] = {b.x + (p.at.x - designed.x), b.y + (p.at.y - designed.y), p.at.width, p.at.height};
            }
            more = true;
        }
    }
    return out;
}

const WindowResizer::Layout& WindowResizer::Cached(int width, int height) const {
    if (width != cachedWidth_ || height != cachedHeight_) {
        cached_ = LayOut(width, height);
        cachedWidth_ = width, cachedHeight_ = height;
    }
    return cached_;
}

wnd::Rect WindowResizer::Place(int control, const wnd::Rect& designed, int width, int height) const {
    if (!parts_.count(control) || designWidth_ <= 0 || designHeight_ <= 0 || width <= 0 || height <= 0) return designed;
    const Layout& layout = Cached(width, height);
    const auto at = layout.find(control);
    return at == layout.end() ? designed : at->second;
}

void WindowResizer::Resize() {
    if (!window_) return;
    const int w = window_->state().at.width, h = window_->state().at.height;
    for (const auto& [number, p] : parts_) {
        if (!window_->Has(number)) continue;
        const wnd::Rect r = Place(number, p.at, w, h);
        const wnd::Rect& now = window_->control(number).at;
        if (r.x != now.x || r.y != now.y || r.width != now.width || r.height != now.height)
            window_->SetPosition(number, r);
    }
}

}  // namespace cls
