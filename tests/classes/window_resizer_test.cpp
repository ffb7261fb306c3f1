/*
 * Checks how a window resizer lays out a window's controls when the window is given a new size.
 * Each test registers or loads a layout, builds a wnd::Window from it, then calls Init and
 * SetDefaultStrategies on a resizer before asking Place for each control's rectangle. Place is
 * always handed the control's designed rectangle and the window size, never an earlier result. The
 * first two tests check exact places in small layouts. The last runs every stored window through
 * several sizes and shared rules, then does repeated maximise and restore cycles and expects the
 * designed layout back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/classes/window_resizer.h"
#include "platform/window/layout.h"
#include "platform/window/window.h"
#include "support/stored_windows.h"

namespace {

// The window is 100 by 50; the list spans y 10 to 40 and the button starts at y 42, two units
// below the list's bottom edge.
constexpr const char* kLayout = R"({"procedure": "ResizerTest", "windows": [{
  "label": "P1$WINDOW", "kind": "plain", "at": [100, 50],
  "controls": [
    {"use": "?LIST", "kind": "list", "at": [10, 10, 80, 30]},
    {"use": "?OK", "kind": "button", "text": "OK", "at": [10, 42, 20, 6]}]}]})";

// Exact integer match of all four fields, since the expectations below are whole-unit positions.
bool same(const wnd::Rect& a, const wnd::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(WindowResizer, ListsGrowButtonsMoveAndNothingShrinksBelowTheDesign) {
    std::string error;
    ASSERT_TRUE(wnd::RegisterLayout(kLayout, &error)) << error;
    wnd::Window w("ResizerTest", "P1$WINDOW");
    cls::WindowResizer r;
    r.Init(w, 2, true, false);
    r.SetDefaultStrategies();
    const int list = w.Find("?LIST"), ok = w.Find("?OK");
    // The designed rectangles are read once and passed to every Place call below, so each
    // expectation is worked out from the design alone.
    const wnd::Rect listAt = w.control(list).at, okAt = w.control(ok).at;

    // Larger: the list takes the extra height, the button keeps its designed gap below the list.
    EXPECT_TRUE(same(r.Place(list, listAt, 200, 100), {20, 10, 160, 80}));
    // At 200 by 100 the list is at x 20 with height 80, so its bottom edge is at 90; the button
    // keeps its designed gap of 2 and lands at y 92, with its designed size of 20 by 6.
    EXPECT_TRUE(same(r.Place(ok, okAt, 200, 100), {20, 92, 20, 6}));
    // Wider only: the list grows sideways; the button's gap below the list is kept.
    EXPECT_TRUE(same(r.Place(list, listAt, 150, 50), {15, 10, 120, 30}));
    // Smaller than designed: laid out as designed, so controls never overlap.
    EXPECT_TRUE(same(r.Place(list, listAt, 50, 25), listAt));
    // At 50 by 25 both sides are under the designed 100 by 50, so the button gets exactly its
    // designed rectangle.
    EXPECT_TRUE(same(r.Place(ok, okAt, 50, 25), okAt));
    // A control locked in place stays.
    r.SetStrategy(ok, cls::WindowResizer::kLockPosition);
    // Only the strategy set here changed since the check at 200 by 100 above, so the designed
    // rectangle comes back because of kLockPosition.
    EXPECT_TRUE(same(r.Place(ok, okAt, 200, 100), okAt));
}

// Designed at 440 by 300: the combo ends at 328 and its button starts at 332, a gap of 4; the date
// prompt ends at 64 and its entry starts at 66, a gap of 2, with the entry one unit above the
// prompt; the note stands 20 below the top of a list that is 140 high.
constexpr const char* kRowsLayout = R"({"procedure": "ResizerRows", "windows": [{
  "label": "P1$WINDOW", "kind": "plain", "at": [440, 300],
  "controls": [
    {"use": "?PLANNAME", "kind": "dropcombo", "at": [128, 171, 200, 12]},
    {"use": "?BUTTON7", "kind": "button", "at": [332, 171, 12, 12]},
    {"use": "?DATE:PROMPT", "kind": "prompt", "text": "Date:", "at": [8, 285, 56, 10]},
    {"use": "?DATE", "kind": "entry", "at": [66, 284, 52, 11]},
    {"use": "?TIME:PROMPT", "kind": "prompt", "text": "Time:", "at": [130, 285, 56, 10]},
    {"use": "?TIME", "kind": "entry", "at": [188, 284, 40, 11]},
    {"use": "?LIST", "kind": "list", "at": [8, 20, 300, 140]},
    {"use": "?NOTE", "kind": "entry", "at": [320, 40, 60, 11]}]}]})";

// When the window grows, a control keeps its place in its row: a lookup's button beside its combo,
// an entry beside and level with its prompt, a row's later controls level with its first; an
// entry beside a list keeps its place along the list's height and ends where the stretch puts it.
TEST(WindowResizer, ControlsOfARowStayBesideAndLevelWithEachOther) {
    std::string error;
    ASSERT_TRUE(wnd::RegisterLayout(kRowsLayout, &error)) << error;
    wnd::Window w("ResizerRows", "P1$WINDOW");
    cls::WindowResizer r;
    r.Init(w, 2, true, false);
    r.SetDefaultStrategies();
    // Looks up a control by its use and places it from its designed rectangle at the given size.
    auto at = [&](const char* use, int width, int height) {
        const int n = w.Find(use);
        return r.Place(n, w.control(n).at, width, height);
    };
    // Twice the design, much wider but barely taller, and one unit wider but much taller.
    for (const auto& [width, height] : {std::pair{880, 600}, {1000, 330}, {441, 700}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        const wnd::Rect combo = at("?PLANNAME", width, height), button = at("?BUTTON7", width, height);
        // The designed gap is 332 - (128 + 200) = 4.
        EXPECT_EQ(button.x, combo.x + combo.width + 4);
        EXPECT_EQ(button.y, combo.y);
        const wnd::Rect date = at("?DATE:PROMPT", width, height), entry = at("?DATE", width, height);
        EXPECT_EQ(entry.x, date.x + date.width + 2);
        EXPECT_EQ(entry.y, date.y - 1) << "a prompt stays level with its entry";
        const wnd::Rect time = at("?TIME:PROMPT", width, height), timeEntry = at("?TIME", width, height);
        EXPECT_EQ(time.y, date.y);
        EXPECT_EQ(timeEntry.y, entry.y);
        EXPECT_GE(time.x, entry.x + entry.width) << "a row's controls never overlap";
        const wnd::Rect list = at("?LIST", width, height), note = at("?NOTE", width, height);
        // At width 880: 320 * 880 / 440 = 640, and adding 0.5 before truncation rounds to 640; the
        // right edge is expected at 760, so the note's width scales too.
        EXPECT_EQ(note.x, static_cast<int>(320.0 * width / 440 + 0.5));
        EXPECT_EQ(note.x + note.width, static_cast<int>(380.0 * width / 440 + 0.5));
        // The note keeps its share of the list's height: 20 of 140 designed, so a list placed 280
        // high puts the note 40 below the list's top.
        EXPECT_EQ(note.y, list.y + static_cast<int>(20.0 * list.height / 140 + 0.5));
    }
}

// The resizer's rules over every window the program stores, at its designed size, maximised in a
// small frame and in full-screen ones, wide and short, and after ten maximise and restore cycles.
struct Laid {
    // The control's state from the window, giving its designed rectangle, kind, parent, number and
    // use.
    wnd::ControlState designed;
    // Where Place put the control at the size under test.
    wnd::Rect at;
    int container = 0;  // the tab page it stands on, 0 for the window itself
    bool inBox = false;  // a box's controls (an option's radios) keep their place in their box
};

using K = wnd::ControlKind;

// Kinds treated as taking a share of the extra space; row rules and the right-edge rule are chosen
// by this.
bool grows(K kind) {
    return kind == K::List || kind == K::Text || kind == K::Sheet || kind == K::Tab || kind == K::Region || kind == K::Group ||
           kind == K::Option;
}
// Input kinds, whose right edge must follow the window as it widens.
bool isInput(K kind) { return kind == K::Entry || kind == K::Combo || kind == K::DropCombo || kind == K::DropList || kind == K::Spin; }

// A control of height 1 to 16 that does not grow counts as sitting in a row; a height of 0 never
// does.
bool rowControl(const wnd::ControlState& c) { return !grows(c.kind) && c.at.height > 0 && c.at.height <= 16; }

// Strict comparisons, so rectangles that only touch do not overlap: a at x 0 width 10 and b at x
// 10 give 10 < 10, false.
bool overlap(const wnd::Rect& a, const wnd::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What takes a window's extra height: lists and text boxes, and the sheets and boxes that hold one.
struct Stretch {
    // Each stretching control or one of its non-tab ancestors, paired with the tab page it stands
    // on (0 for the window).
    std::vector<std::pair<int, wnd::Rect>> at;  // container, designed place
};

// What must hold of a window laid out `width` by `height` (at least its designed size).
void ExpectTheRules(const std::vector<Laid>& laid, const Stretch& stretch, int designWidth, int designHeight, int width, int height) {
    // Horizontal scale only, for example 880 / 440 = 2.0; vertical checks use spacing and
    // stretches instead.
    const double fx = static_cast<double>(width) / designWidth;
    // Between the tops of two rows of a container stands something that takes extra height (of
    // that container, or of the window when it is a page).
    auto stretchBetween = [&](int container, int top, int end) {
        // An entry of the window itself (container 0) counts for every container.
        for (const auto& [c, r] : stretch.at)
            if ((c == container || c == 0) && r.y < end && r.y + r.height > top) return true;
        return false;
    };
    for (const Laid& a : laid) {
        const wnd::Rect& d = a.designed.at;
        SCOPED_TRACE(a.designed.use);
        // Only a control designed wholly inside the window must stay inside it; one designed past
        // an edge is not checked against that edge.
        if (d.x + d.width <= designWidth && d.y + d.height <= designHeight) {
            EXPECT_LE(a.at.x + a.at.width, width) << "stays inside the window";
            EXPECT_LE(a.at.y + a.at.height, height) << "stays inside the window";
        }
        EXPECT_GE(a.at.width, d.width) << "never narrower than designed";
        EXPECT_GE(a.at.height, d.height) << "never shorter than designed";
        // Radios in a box and tab controls are excluded. For a designed right edge of 380 at scale
        // 2.0, the placed edge must reach at least 757.
        if (!a.inBox && (isInput(a.designed.kind) || (grows(a.designed.kind) && a.designed.kind != K::Tab))) {
            EXPECT_GE(a.at.x + a.at.width, (d.x + d.width) * fx - 3) << "its right edge follows the window";
        }
        // Window-level row controls whose designed right edge is within 12 of the window's edge
        // must land within 1 of the scaled edge.
        if (a.designed.parent == 0 && rowControl(a.designed) && d.x + d.width >= designWidth - 12 && d.x + d.width <= designWidth) {
            EXPECT_NEAR(a.at.x + a.at.width, (d.x + d.width) * fx, 1) << "keeps to the right edge";
        }
        // A stretch entry is matched by its designed top-left corner, so a box that holds a list,
        // recorded as that list's ancestor, is free to grow.
        if ((a.designed.kind == K::Group || a.designed.kind == K::Option) &&
            std::none_of(stretch.at.begin(), stretch.at.end(), [&](const auto& s) { return s.second.x == d.x && s.second.y == d.y; })) {
            EXPECT_EQ(a.at.height, d.height) << "a box without a list keeps its height, its buttons their spacing";
        }
        for (const Laid& b : laid) {
            // Skips comparing a control with itself, by address.
            if (&a == &b) continue;
            const wnd::Rect& e = b.designed.at;
            // Column, row and right-edge rules apply only between controls on the same tab page
            // and outside any box.
            const bool together = a.container == b.container && !a.inBox && !b.inBox;
            // Left edges within 3 of each other in the design must keep exactly their designed
            // offset.
            if (together && std::abs(d.x - e.x) <= 3) {
                EXPECT_EQ(a.at.x - b.at.x, d.x - e.x) << "shares a column with " << b.designed.use;
            }
            if (together && (isInput(a.designed.kind) || grows(a.designed.kind)) && (isInput(b.designed.kind) || grows(b.designed.kind)) &&
                d.x + d.width == e.x + e.width) {
                EXPECT_NEAR(a.at.x + a.at.width, b.at.x + b.at.width, 1) << "its right edge stays level with " << b.designed.use << "'s";
            }
            // Row rules apply only to row controls with the same parent.
            if (together && a.designed.parent == b.designed.parent && rowControl(a.designed) && rowControl(b.designed)) {
                // Compares doubled centres, 2y + h, to stay in integers: a prompt at y 285 and
                // height 10 gives 580, its entry at 284 and height 11 gives 579; they differ by 1,
                // so they share a row and the entry stays one unit up.
                if (std::abs((2 * d.y + d.height) - (2 * e.y + e.height)) <= 2) {
                    EXPECT_EQ(a.at.y - b.at.y, d.y - e.y) << "shares a row with " << b.designed.use;
                } else if (d.y < e.y && !stretchBetween(a.container, d.y, e.y)) {
                    EXPECT_EQ(b.at.y - a.at.y, e.y - d.y) << "keeps its designed spacing to the row of " << b.designed.use;
                }
            }
            // Siblings apart in the design must stay apart; tab controls are left out of this
            // rule.
            if (a.designed.parent == b.designed.parent && a.designed.kind != K::Tab && b.designed.kind != K::Tab && !overlap(d, e)) {
                EXPECT_FALSE(overlap(a.at, b.at)) << "comes over " << b.designed.use;
            }
            // When b is the box that a stands in, a keeps its designed offset from the box in both
            // directions.
            if (b.designed.number == a.designed.parent && a.inBox) {
                EXPECT_EQ(a.at.x - b.at.x, d.x - e.x) << "keeps its place in its box";
                EXPECT_EQ(a.at.y - b.at.y, d.y - e.y) << "keeps its place in its box";
            }
        }
    }
}

TEST(WindowResizer, EveryStoredWindowKeepsItsColumnsRowsAndEdgesAtEverySize) {
    int windows = 0;
    // The callback runs once per stored window of every stored procedure layout.
    testing_support::ForEachStoredWindow(PRESCRIPTS_RESOURCES, [&windows](const wnd::ProcedureLayout& layout, const wnd::WindowLayout& design) {
        SCOPED_TRACE(layout.procedure + " " + design.window.caption);
        wnd::Window w(design);
        cls::WindowResizer r;
        r.Init(w, 2, true, false);
        r.SetDefaultStrategies();
        const int dw = w.state().at.width, dh = w.state().at.height;
        // A window with no designed width or height is skipped and not counted.
        if (dw <= 0 || dh <= 0) return;
        ++windows;
        // A number the window does not have, such as a top-level parent of 0, yields a
        // value-initialised kind.
        auto kindOf = [&](int n) { return w.Has(n) ? w.control(n).kind : K{}; };
        // Walks up the parents to the first tab ancestor; 0 when there is none.
        auto containerOf = [&](int n) {
            for (int up = w.control(n).parent; up != 0; up = w.control(up).parent)
                if (kindOf(up) == K::Tab) return up;
            return 0;
        };
        Stretch stretch;
        // Each list or text box is recorded together with every non-tab ancestor, so the sheets
        // and boxes holding it also count as stretching.
        for (const wnd::ControlState& c : w.state().controls)
            if (c.kind == K::List || c.kind == K::Text)
                for (int up = c.number; up != 0; up = w.control(up).parent)
                    if (kindOf(up) != K::Tab) stretch.at.emplace_back(containerOf(up), w.control(up).at);
        // Places every control except menus, their items and separators, and tabs; a control whose
        // direct parent is a group or option is marked as in a box.
        auto layOut = [&](int width, int height) {
            std::vector<Laid> out;
            for (const wnd::ControlState& c : w.state().controls)
                if (c.kind != K::MenuBar && c.kind != K::Menu && c.kind != K::Item && c.kind != K::Separator && c.kind != K::Tab) {
                    const K parent = c.parent ? kindOf(c.parent) : K{};
                    out.push_back({c, r.Place(c.number, c.at, width, height), containerOf(c.number), parent == K::Group || parent == K::Option});
                }
            return out;
        };
        // The small frame is at least 439 by 247, and one size is half the design, below the
        // designed size.
        const struct {
            const char* name;
            int width, height;
        } sizes[] = {{"designed", dw, dh},
                     {"maximised in a small frame", std::max(dw, 430) + 9, std::max(dh, 240) + 7},
                     {"maximised at full screen", 636, 480},
                     {"maximised on a wide screen", 1100, 620},
                     {"wide and short", 1000, dh},
                     {"smaller than designed", dw / 2, dh / 2}};
        for (const auto& size : sizes) {
            SCOPED_TRACE(size.name);
            // Place is given the raw size, but the rules are checked against the size raised to at
            // least the design: a window designed 300 wide at half size is checked at 300.
            const int width = std::max(size.width, dw), height = std::max(size.height, dh);
            ExpectTheRules(layOut(size.width, size.height), stretch, dw, dh, width, height);
        }
        // The results are discarded; only the repeated Place calls at two sizes matter here.
        for (int cycle = 0; cycle < 10; ++cycle) layOut(1100, 620), layOut(dw, dh);
        // After the cycles, the designed size must give back every designed rectangle exactly, so
        // nothing Place keeps between calls may move a control.
        for (const Laid& c : layOut(dw, dh))
            EXPECT_TRUE(same(c.at, c.designed.at)) << c.designed.use << " is where it was designed";
    });
    // Fails if no stored window was found, which would otherwise let the test pass with no checks.
    EXPECT_GT(windows, 0) << "the stored layouts were found";
}

}  // namespace
