#pragma once
// Where the keyboard goes, the one rule both presenters follow. It knows the open windows (which
// waits for which, wnd::WaitingWindows), the questions on screen (message boxes and popup menus,
// each taking the keyboard while it is up), the window that has the keyboard, and the holds on
// input typed ahead (wnd::InputHold). A key that opens a window or a box is followed by keys for
// that window or box: the router holds them until the task waits for input again, and by then
// knows the window or box that has opened, so a held key goes there; a key that closes one is
// followed by keys for the window the keyboard returns to.
// Not thread-safe: each presenter keeps it under its own lock or on its own thread.
#include <cstdint>
#include <vector>

#include "platform/window/input_hold.h"
#include "platform/window/presenter.h"
#include "platform/window/waiting.h"

namespace wnd {

// Where a key goes: a question on screen (its thread's box or popup menu), else a window; nothing
// when neither is open.
struct KeyTarget {
    WindowId window = 0;
    QuestionId question = 0;
    bool popup = false;  // the question is a popup menu
    int thread = 0;      // whose input it is (0: none)
    bool frame = false;  // the window is the application frame
};

class KeyboardRouter {
public:
    // Input for the frame, or held for no thread: it waits behind any thread's hold.
    static constexpr int kAnyThread = -1;

    // --- Windows ---------------------------------------------------------------------------------
    // A window opened: it takes the keyboard (the frame only when nothing else has it).
    void Opened(WindowId id, int thread, bool frame);
    // A window closed; when it had the keyboard, the keyboard returns to the window it was nested
    // in (or what that still waits for), else to the window that had it before.
    void Closed(WindowId id);
    // The user or the presenter gave `id` the keyboard: it goes to what `id` waits for.
    void Activated(WindowId id);
    WindowId Front(WindowId id) const { return waiting_.Front(id); }
    bool Waits(WindowId id) const { return waiting_.Waits(id); }
    WindowId ReturnTo(WindowId id) const { return waiting_.ReturnTo(id); }

    // --- Questions ---------------------------------------------------------------------------------
    // A box or popup menu is asked for `thread`: it has the keyboard until it is answered.
    void Asked(QuestionId question, int thread, bool popup);
    void Answered(QuestionId question);
    bool Asking(int thread) const;

    // --- Where keys go ----------------------------------------------------------------------------
    // Where the keyboard is: the question asked last, else the window that has it.
    KeyTarget Keyboard() const;
    // Where a key held for `thread` goes when let go: where the keyboard is, unless the user has
    // moved to another thread's window meanwhile (a click overtook the key), when it goes to the
    // thread's own question or innermost window as it would have before.
    KeyTarget KeyboardFor(int thread) const;
    // Whether a key for `target` waits now; `typing`: a key that only types (wnd::OnlyTypes).
    // While a task started by held input opens its window every key waits for it.
    bool Holds(const KeyTarget& target, bool typing) const;
    bool Holds(int thread, bool typing) const;  // kAnyThread: behind any hold
    // Whether a key that reaches `thread`'s window (kAnyThread: the frame's, a box's own widgets)
    // waits now. It goes where KeyboardFor(thread) says: a question on screen takes it at once,
    // whatever its thread holds; else it waits for its thread's hold, or for a window opening.
    bool HoldsKey(int thread, bool typing) const;

    // --- Holds on input typed ahead (wnd::InputHold) -------------------------------------------------
    bool After(InputEvent::Kind kind, int thread, std::uint64_t received) { return hold_.After(kind, thread, received); }
    // The thread waits for input again; true when a hold ended (held input may go on).
    bool Waiting(int thread, std::uint64_t received) { return hold_.Waiting(thread, received); }
    void StartingTask(int thread) { hold_.StartingTask(thread); }
    bool TaskStarted(int thread, int started) { return hold_.TaskStarted(thread, started); }
    bool Holding() const { return hold_.Holding(); }
    // Whether a task started by held input is still opening its window.
    bool Starting() const { return hold_.Starting(); }
    void ClearHolds() { hold_.Clear(); }

private:
    struct Open {
        WindowId id = 0;
        int thread = 0;
        bool frame = false;
    };
    struct Question {
        QuestionId id = 0;
        int thread = 0;
        bool popup = false;
    };
    const Open* find(WindowId id) const;
    KeyTarget windowTarget(WindowId id) const;

    WaitingWindows waiting_;
    InputHold hold_;
    std::vector<Open> open_;               // in opening order
    std::vector<WindowId> history_;        // windows that had the keyboard, the latest last
    std::vector<Question> questions_;      // in asking order
};

}  // namespace wnd
