// Where the keyboard goes as windows and questions come and go, and which keys wait.
#include <gtest/gtest.h>

#include "platform/window/keyboard_router.h"

namespace {

using Kind = wnd::InputEvent::Kind;

// The frame (thread 1), a list with its form (thread 2), and a report's preview (thread 3).
enum : wnd::WindowId { kFrame = 1, kList, kForm, kPreview };

TEST(KeyboardRouter, TheKeyboardFollowsWindowsAndQuestions) {
    wnd::KeyboardRouter r;
    r.Opened(kFrame, 1, true);
    EXPECT_EQ(r.Keyboard().window, kFrame);
    r.Opened(kList, 2, false);
    r.Opened(kForm, 2, false);
    EXPECT_EQ(r.Keyboard().window, kForm) << "a window opens with the keyboard";
    r.Activated(kList);
    EXPECT_EQ(r.Keyboard().window, kForm) << "activating a waiting list brings its form";
    r.Asked(9, 2, false);
    EXPECT_EQ(r.Keyboard().question, 9u) << "a box has the keyboard while it is up";
    r.Opened(kPreview, 3, false);
    EXPECT_EQ(r.Keyboard().question, 9u);
    r.Answered(9);
    EXPECT_EQ(r.Keyboard().window, kPreview);
    r.Closed(kPreview);
    EXPECT_EQ(r.Keyboard().window, kForm) << "back to the window that had it before";
    r.Closed(kForm);
    EXPECT_EQ(r.Keyboard().window, kList) << "back to the window the form was nested in";
    // A key held for thread 3 while the user went on in the list goes to thread 3's window.
    r.Opened(kPreview, 3, false);
    r.Activated(kList);
    EXPECT_EQ(r.KeyboardFor(3).window, kPreview);
    EXPECT_EQ(r.KeyboardFor(2).window, kList);
    r.Closed(kList);
    r.Closed(kPreview);
    EXPECT_EQ(r.Keyboard().window, kFrame) << "the frame, once nothing else is open";
}

TEST(KeyboardRouter, AQuestionOnScreenNeverWaits) {
    // A Tab leaves a refused value (item 4) and moves the focus (item 5); the thread asks its box
    // having taken in only the first, and waits for the answer alone.
    wnd::KeyboardRouter r;
    r.Opened(kFrame, 1, true);
    r.Opened(kForm, 2, false);
    EXPECT_TRUE(r.After(Kind::FocusChanged, 2, 5));
    r.Asked(7, 2, false);
    EXPECT_FALSE(r.Waiting(2, 4));
    EXPECT_TRUE(r.Holds(2, true));
    EXPECT_FALSE(r.Holds(r.Keyboard(), false)) << "the box takes the keys typed after the Tab";
    // The window system may hand such a key to the frame or the form under the box, before it
    // has given the box the keyboard, or to the box's own buttons: it is the box's all the same.
    EXPECT_FALSE(r.HoldsKey(wnd::KeyboardRouter::kAnyThread, false));
    EXPECT_FALSE(r.HoldsKey(2, false));
    EXPECT_TRUE(r.Holds(wnd::KeyboardRouter::kAnyThread, false)) << "clicks on the frame still wait";
    r.Answered(7);
    EXPECT_TRUE(r.Holds(r.Keyboard(), true)) << "the form's keys wait for it to take in the Tab";
    EXPECT_TRUE(r.HoldsKey(2, true));
    EXPECT_TRUE(r.HoldsKey(wnd::KeyboardRouter::kAnyThread, true));
    EXPECT_TRUE(r.Waiting(2, 6));
    EXPECT_FALSE(r.Holds(r.Keyboard(), true));
}

}  // namespace
