#pragma once
// Keeps a window's controls usable when the window is resized. Strategy 2 (the one this program
// uses) lays the window out as designed, only larger: with the minimum-size flag the window's
// designed size is the least the controls are laid out for, so shrinking the window never makes
// controls overlap.
//
// The layout is a function of the window's size alone, so restoring a window gives back its
// designed layout exactly. Each container (the window, a tab page) is laid out on its own, in the
// place its sheet now has. Its rules:
// - Across, the container stretches evenly: an entry, a combo, a list or a box ends where the
//   stretch puts its designed right edge, so right edges designed level stay level and a column
//   of entries grows together; text (prompts, buttons, check boxes) keeps its width.
// - Columns stay columns: controls of a container whose left edges lie within a few units of each
//   other form a column that moves whole. A column tied to a column before it (an entry to its
//   prompt, a button of a row of buttons to the one before it) keeps its designed distance from
//   it; a lookup's button ends where the stretch puts its right edge, and its entry widens to it.
// - Down, rows keep their designed spacing: the extra height goes to the lists and text boxes
//   (and the sheets that hold them) in proportion to their heights, and below the last row when
//   there are none.
// - Rows stay rows: controls a line high whose middles are level move together.
// - The buttons at a window's right edge end their row where the window's width, in proportion,
//   puts its designed end (where a sheet above them ends).
// - A box's controls (an option's radios) keep their place in their box.
#include <map>
#include <utility>
#include <vector>

#include "platform/window/control.h"

namespace wnd {
class Window;
}

namespace cls {

class WindowResizer {
public:
    enum Strategy : int {
        kLockPosition = 0,  // stays where it was designed
        kMove = 1,          // position follows the window, size fixed (an entry still widens)
        kResize = 2,        // position and size follow the window
    };

    // Takes the window's designed size and each control's designed place.
    void Init(wnd::Window& window, int strategy, bool minimumSize, bool maximumSize);
    // The strategy a control gets unless told otherwise (by its kind).
    void SetDefaultStrategies();
    void SetStrategy(int control, Strategy strategy);
    // Lays the controls out for the window's current size.
    void Resize();
    void Release() { window_ = nullptr; }
    bool attached() const { return window_ != nullptr; }

    // Where a control goes in a window now `width` by `height` (exposed for tests); a control the
    // resizer does not know stays at `designed`.
    wnd::Rect Place(int control, const wnd::Rect& designed, int width, int height) const;

private:
    struct Part {
        wnd::Rect at;          // designed
        wnd::ControlKind kind{};
        int container = 0;     // the window (0) or the tab page it stands on
        int column = -1;       // index into columns_; -1 in a box
        int row = -1;          // index into rows_; -1: not a row control
        int widenTo = 0;       // the control beside it on its right that an input widens to keep its gap to
        int box = 0;           // the group or option box it stands in, and keeps its place in
        bool stretches = false;  // takes extra height: a list, a text box, or a sheet or box holding one
    };
    struct Column {
        int container = 0;
        int left = 0;                 // designed
        std::vector<int> ties;        // columns before it, kept at their designed distance
        std::vector<int> order;       // columns of controls on its left on a level, never nearer than designed
        std::vector<int> growOrder;   // controls on its left on a level whose right edge stretches
        int rightEdge = 0;            // a window's button column: the designed right end of its row
        std::vector<int> anchors;     // a lookup's button column: the designed right edges of the inputs it keeps its gap to
    };
    struct Row {
        int container = 0;
        int top = 0;
    };
    // A container's designed and present extent, and how its points move.
    struct Span {
        wnd::Rect designed, now;
        std::vector<std::pair<int, int>> bands;  // designed [top, bottom) that take the extra height
        std::vector<int> extra;                  // how much each band takes
        int X(int x) const;
        int Y(int y) const;
    };
    using Layout = std::map<int, wnd::Rect>;

    void Analyse();
    Layout LayOut(int width, int height) const;
    void LayOutContainer(int container, const Span& span, Layout& out) const;
    const Layout& Cached(int width, int height) const;

    wnd::Window* window_ = nullptr;
    int strategy_ = 2;
    bool minimumSize_ = true;
    bool maximumSize_ = false;
    int designWidth_ = 0, designHeight_ = 0;
    std::map<int, Part> parts_;
    std::map<int, Strategy> strategies_;
    std::vector<Column> columns_;  // by container, then left edge
    std::vector<Row> rows_;
    std::map<int, int> pageSheet_;  // a tab page -> its sheet
    mutable int cachedWidth_ = -1, cachedHeight_ = -1;
    mutable Layout cached_;
};

}  // namespace cls
