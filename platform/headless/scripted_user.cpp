/*
 * Plays a user against the headless presenter. ScriptedUser finds windows, answers message boxes,
 * popup menus and print dialogs, and reads what the presenter recorded; UserWindow acts on and
 * reads one window by id. Each action waits until the task threads are idle, then changes the
 * window's mirrored state under the presenter's mutex and collects input events in an Outbox. It
 * delivers those events to the window's sink after releasing the lock, then waits idle again.
 * TypeAhead instead queues a whole key sequence and lets the keyboard router choose, stroke by
 * stroke, which window or question receives each key. Every refused action throws
 * std::runtime_error saying why.
 */
#include "platform/headless/scripted_user.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "platform/runtime/codepage.h"
#include "platform/window/list_format.h"
#include "platform/window/task_queue.h"

namespace hl {
namespace {

using wnd::ControlKind;
using wnd::InputEvent;
using Kind = wnd::InputEvent::Kind;

// Every refusal is a std::runtime_error carrying the reason. A lock_guard held at the throw is
// released by unwinding.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

int controlOf(const HeadlessWindow& w, std::string_view use) {
    // controlByUse returns 0 when no control has that use. Numbers from 1 up are control numbers,
    // which stateOf turns into indexes by subtracting 1.
    const int n = w.state.controlByUse(use);
    if (n == 0) fail("window " + w.state.procedure + " has no control " + std::string(use));
    return n;
}

// n must be a valid 1-based control number, as controlOf gives; there is no bounds check here.
const wnd::ControlState& stateOf(const HeadlessWindow& w, int n) { return w.state.controls[static_cast<std::size_t>(n - 1)]; }

// Fills in only kind, window and control; callers set key, text, row and the rest as the event
// needs.
InputEvent input(const HeadlessWindow& w, Kind kind, int control) {
    InputEvent e;
    e.kind = kind;
    e.window = w.id;
    e.control = control;
    return e;
}

// Lets item names match whatever letter carries the mnemonic: "&Save" and "Sa&ve" both become
// "Save".
std::string withoutAmpersands(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

// What a user's actions produce, delivered in order once the presenter's lock is released.
struct Outbox {
    // A reference into the presenter's window map, valid only while Act or TypeAhead holds the
    // presenter's lock.
    HeadlessWindow& w;
    std::vector<InputEvent> events;

    void Usable(int n) {
        // Both checks refuse before anything is changed, so a refused action leaves the window
        // untouched.
        if (w.inert) fail("window " + w.state.procedure + " is inert");
        if (!wnd::Reachable(w.state, n)) fail("control " + stateOf(w, n).use + " is hidden or disabled");
    }
    // Set by LeaveBeforeClose when the close would close the frame. Act and TypeAhead then collect
    // a Leave from every other window, ahead of this window's events.
    bool leaveEvery = false;  // every window's typed text is accepted before these events

    // The focused control is left: typed text is accepted.
    void Leave() {
        // Leave returns an event only when there is typed text to accept.
        if (auto e = w.Leave()) events.push_back(std::move(*e));
    }
    // Before a close (the close box, n == 0, or a close item): what was typed and not yet left counts
    // as a change the close may ask about; before the frame's close, in every window.
    void LeaveBeforeClose(int n) {
        Leave();
        leaveEvery = w.ClosesFrame(n);
    }
    void MoveFocus(int n) {
        for (InputEvent& e : w.MoveFocus(n)) events.push_back(std::move(e));
    }
    // The user's edit of control n, kept within what the control can store.
    void Edit(int n, std::string_view typed) {
        // Limit trims the typed text to what the control can store. Any refused characters become
        // a note in the window, read back by UserWindow::Notes.
        const wnd::KeptInput kept = w.Limit(n, typed);
        if (!kept.refused.empty()) w.notes.push_back(wnd::RefusedNote(kept.refused));
        w.Edited(n, kept.text);
    }
};

}  // namespace

// settle_ is both how long WaitIdle waits for the task threads and the whole time a TypeAhead may
// wait for its keys' targets.
ScriptedUser::ScriptedUser(std::shared_ptr<HeadlessPresenter> presenter, std::chrono::milliseconds settle)
    : presenter_(std::move(presenter)), settle_(settle) {}

void ScriptedUser::WaitIdle() const {
    // Activity::WaitIdle returns false when threads were still at work after settle_; the count
    // still busy goes into the message.
    if (!wnd::Activity::WaitIdle(settle_))
        fail("the task threads did not become idle (" + std::to_string(wnd::Activity::Busy()) + " still at work)");
}

template <typename F>
void ScriptedUser::Act(wnd::WindowId id, F&& act) {
    // Waiting first makes the action see the state the task left after its last reply.
    WaitIdle();
    std::vector<Delivery> out;
    {
        std::lock_guard lock(presenter_->mutex());
        auto it = presenter_->windows().find(id);
        if (it == presenter_->windows().end()) fail("the window is no longer open");
        // A popup menu open on the window's thread takes every key and click, as on a screen.
        for (const PendingPopup& p : presenter_->popups())
            if (p.question.thread == it->second.thread) fail("window " + it->second.state.procedure + " waits for its popup menu");
        presenter_->router().Activated(id);  // the user is at work in this window now
        Outbox box{it->second, {}};
        // act may throw. Nothing is then delivered, but edits it already made to the mirror stay.
        act(box);
        if (box.leaveEvery)
            for (auto& [other, w] : presenter_->windows())
                if (other != id)
                    if (auto e = w.Leave()) out.push_back(Delivery{w.sink, std::move(*e), w.thread});
        // Other windows' Leave events were appended first, so the task hears them before this
        // window's own events.
        for (InputEvent& e : box.events) out.push_back(Delivery{it->second.sink, std::move(e), it->second.thread});
    }
    // Delivered after the block's lock is released; DeliverAll takes the lock again for each
    // delivery.
    DeliverAll(out);
    // The second wait lets the next call see the task's reaction to the events just delivered.
    WaitIdle();
}

void ScriptedUser::DeliverAll(std::vector<Delivery>& out) const {
    for (Delivery& d : out) {
        // Under the presenter's lock, so the task hears the hold is made before it can tell the
        // presenter it starts a task because of the input (a queue delivers without the presenter).
        std::lock_guard lock(presenter_->mutex());
        // The kind is read before the event is moved into the sink.
        const Kind kind = d.event.kind;
        d.sink->Deliver(std::move(d.event));
        // The router is told the kind, thread and the sink's received count, so it can hold the
        // keyboard until the task has dealt with this input.
        presenter_->router().After(kind, d.thread, d.sink->Received());
    }
}

template <typename F>
auto ScriptedUser::Read(wnd::WindowId id, F&& read) const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    auto it = presenter_->windows().find(id);
    if (it == presenter_->windows().end()) fail("the window is no longer open");
    // The window is handed to read as const, so reads cannot change the mirror.
    return read(static_cast<const HeadlessWindow&>(it->second));
}

UserWindow ScriptedUser::Find(std::string_view name) const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    const HeadlessWindow* best = nullptr;
    for (const auto& [id, w] : presenter_->windows()) {
        // Matches the procedure name case-insensitively or the caption exactly. Among several
        // matches the one with the highest order, the newest, wins.
        const bool match = rt::compareNoCase(w.state.procedure, name) == 0 || w.state.caption == name;
        if (match && (!best || w.order > best->order)) best = &w;
    }
    if (!best) fail("no window " + std::string(name) + " is open");
    // const_cast because a UserWindow acts through a non-const ScriptedUser, while Find itself
    // changes nothing.
    return UserWindow(const_cast<ScriptedUser&>(*this), best->id);
}

bool ScriptedUser::Has(std::string_view name) const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    for (const auto& [id, w] : presenter_->windows())
        if (rt::compareNoCase(w.state.procedure, name) == 0 || w.state.caption == name) return true;
    return false;
}

std::size_t ScriptedUser::WindowCount() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    return presenter_->windows().size();
}

std::vector<wnd::MessageQuestion> ScriptedUser::Messages() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    std::vector<wnd::MessageQuestion> out;
    for (const PendingMessage& m : presenter_->messages()) out.push_back(m.question);
    return out;
}

void ScriptedUser::Answer(unsigned button, std::string_view containing) {
    WaitIdle();
    PendingMessage m;
    {
        std::lock_guard lock(presenter_->mutex());
        auto& list = presenter_->messages();
        auto it = list.begin();
        while (it != list.end() && it->question.text.find(containing) == std::string::npos) ++it;
        if (it == list.end()) fail("no message box says \"" + std::string(containing) + "\"");
        // buttons is a bit mask, so a button not on the box has no bit in common with it.
        if (!(button & it->question.buttons)) fail("the message box has no such button");
        m = std::move(*it);
        list.erase(it);
        // Removed and reported to the router while locked; the answer is then delivered outside
        // the lock.
        presenter_->router().Answered(m.question.id);
    }
    InputEvent e;
    e.kind = Kind::Answer;
    e.question = m.question.id;
    // The answer is the chosen button's bit value.
    e.answer = static_cast<int>(button);
    m.sink->Deliver(std::move(e));
    WaitIdle();
}

std::vector<wnd::PrintQuestion> ScriptedUser::PrintRequests() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    std::vector<wnd::PrintQuestion> out;
    for (const PendingPrint& p : presenter_->prints()) out.push_back(p.question);
    return out;
}

void ScriptedUser::AnswerPrint(bool print) {
    WaitIdle();
    PendingPrint p;
    {
        std::lock_guard lock(presenter_->mutex());
        auto& list = presenter_->prints();
        // Print dialogs are answered oldest first: 1 to print, 0 to cancel. They were never given
        // to the router, so no Answered is sent.
        if (list.empty()) fail("no print dialog is open");
        p = std::move(list.front());
        list.erase(list.begin());
    }
    InputEvent e;
    e.kind = Kind::Answer;
    e.question = p.question.id;
    e.answer = print ? 1 : 0;
    p.sink->Deliver(std::move(e));
    WaitIdle();
}

std::vector<wnd::PopupQuestion> ScriptedUser::Popups() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    std::vector<wnd::PopupQuestion> out;
    for (const PendingPopup& p : presenter_->popups()) out.push_back(p.question);
    return out;
}

void ScriptedUser::ChoosePopup(std::string_view item) {
    WaitIdle();
    PendingPopup p;
    int answer = 0;
    {
        std::lock_guard lock(presenter_->mutex());
        auto& list = presenter_->popups();
        if (list.empty()) fail("no popup menu is open");
        p = std::move(list.front());
        list.erase(list.begin());
        presenter_->router().Answered(p.question.id);
        // An empty item dismisses the menu with answer 0. Otherwise items are numbered from 1,
        // skipping "-" separators. With several items of the same name, the last one found wins.
        if (!item.empty()) {
            int n = 0;
            for (const std::string& text : p.question.items) {
                if (text == "-") continue;
                ++n;
                if (withoutAmpersands(text) == withoutAmpersands(item)) answer = n;
                // An item starting with "~" is greyed. For items {"&Open", "-", "~&Delete"},
                // "Open" answers 1 and "Delete" fails as greyed.
                if (!text.empty() && text[0] == '~' && withoutAmpersands(text.substr(1)) == withoutAmpersands(item)) {
                    presenter_->router().Asked(p.question.id, p.question.thread, true);
                    // Before throwing, the popup goes back at the front and is reported to the
                    // router again, so a refused choice leaves the menu pending as before.
                    list.insert(list.begin(), std::move(p));
                    fail("the popup item " + std::string(item) + " is greyed");
                }
            }
            if (answer == 0) {
                presenter_->router().Asked(p.question.id, p.question.thread, true);
                list.insert(list.begin(), std::move(p));
                fail("the popup menu has no item " + std::string(item));
            }
        }
    }
    InputEvent e;
    e.kind = Kind::Answer;
    e.question = p.question.id;
    e.answer = answer;
    p.sink->Deliver(std::move(e));
    WaitIdle();
}

std::vector<std::string> ScriptedUser::Actions() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    return presenter_->actions();
}

std::vector<wnd::HelpRequest> ScriptedUser::HelpRequests() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    return presenter_->helpRequests();
}

std::vector<std::string> ScriptedUser::Documents() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    return presenter_->documents();
}

std::string ScriptedUser::Clipboard() const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    return presenter_->clipboard();
}

bool ScriptedUser::Busy(int thread) const {
    WaitIdle();
    std::lock_guard lock(presenter_->mutex());
    const auto it = presenter_->busy().find(thread);
    // A thread that never reported is not busy.
    return it != presenter_->busy().end() && it->second;
}

// --- Acting on a window --------------------------------------------------------------------------

void UserWindow::Type(std::string_view use, std::string_view text) {
    // Replaces the control's whole text in one edit rather than key by key. Focus moves first, so
    // the events for leaving the previously focused control come before the edit. Erasing the
    // selection makes Selection report the caret at the end.
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        if (!wnd::TakesFocus(stateOf(box.w, n).kind)) fail("control " + std::string(use) + " takes no typing");
        if (stateOf(box.w, n).readOnly) fail("control " + std::string(use) + " is read-only");
        box.MoveFocus(n);
        box.Edit(n, text);
        box.w.selection.erase(n);
    });
}

namespace {

// One keystroke into an immediate combo's entry (text in the code page: a character is a byte).
void typeKey(Outbox& box, int n, char ch) {
    // Works in code-page bytes so that positions match the selection, counted one byte per
    // character. Text that cannot be converted counts as empty.
    wnd::ControlState& c = box.w.state.controls[static_cast<std::size_t>(n - 1)];
    std::string text = rt::utf8ToCp1252(c.text).value_or(std::string());
    const int size = static_cast<int>(text.size());
    // Without a selection, the caret sits at the end: [size, size).
    auto [from, to] = box.w.selection.count(n) ? box.w.selection[n] : std::pair<int, int>{size, size};
    to = std::clamp(to, 0, size);
    // Clamping keeps 0 <= from <= to <= size. For example, a selection {5, 9} on 6 bytes becomes
    // {5, 6}.
    from = std::clamp(from, 0, to);
    wnd::KeyCode key = 0;
    if (ch == '\b') {
        key = wnd::kKeyBackspace;
        // Backspace removes the selection, or else the byte before the caret; at position 0 with
        // nothing selected it does nothing.
        if (from < to) text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        else if (from > 0) text.erase(static_cast<std::size_t>(--from), 1);
    } else {
        const auto u = static_cast<unsigned char>(ch);
        // Lower-case letters are reported as the upper-case key: 'q' gives 'Q'.
        key = u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
        // The typed byte replaces the selection and the caret moves past it. For "abc" with
        // selection {1, 3}, 'x' gives "ax" with the caret at 2.
        text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), 1, ch);
        ++from;
    }
    // The entry keeps what fits, as the Qt presenter's does: a key past its width changes nothing.
    const wnd::KeptInput kept = box.w.Limit(n, rt::cp1252ToUtf8(text), static_cast<std::size_t>(from));
    // When Limit cuts the text, the caret moves to where Limit leaves it.
    if (kept.cut) from = static_cast<int>(kept.caret());
    box.w.Edited(n, kept.text);
    box.w.selection[n] = {from, from};
    InputEvent e = input(box.w, Kind::Typed, n);
    // The text is read back from the control's state after Edited, with the caret and that
    // control's revision.
    e.text = c.text;
    e.caret = from;
    e.key = key;
    e.revision = box.w.Revision(n);
    box.events.push_back(std::move(e));
}

}  // namespace

void UserWindow::TypeIntoCombo(std::string_view use, std::string_view utf8Text) {
    // The whole text is converted first, so a character outside the code page fails before any key
    // is typed.
    std::string bad;
    const auto keys = rt::utf8ToCp1252(utf8Text, &bad);
    if (!keys) fail("the character " + bad + " cannot be typed here");
    Click(use);
    // Each character is its own Act. That waits until idle between keys, so the task can answer
    // each keystroke before the next one arrives.
    for (char ch : *keys)
        user_->Act(id_, [&](Outbox& box) {
            const int n = controlOf(box.w, use);
            box.Usable(n);
            const wnd::ControlState& c = stateOf(box.w, n);
            if ((c.kind != ControlKind::Combo && c.kind != ControlKind::DropCombo) || !c.immediate)
                fail("control " + std::string(use) + " is no immediate combo");
            if (c.readOnly) fail("control " + std::string(use) + " is read-only");
            typeKey(box, n, ch);
        });
}

void UserWindow::Fill(std::string_view use, std::string_view text) {
    // Tab after typing leaves the control, so the typed text is accepted.
    Type(use, text);
    PressKey(wnd::kKeyTab);
}

void UserWindow::Click(std::string_view use) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        // Controls that take no focus get only the checks and the router's Activated; no event is
        // sent.
        if (wnd::TakesFocus(stateOf(box.w, n).kind)) box.MoveFocus(n);
    });
}

void UserWindow::Press(std::string_view use) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        const ControlKind k = stateOf(box.w, n).kind;
        // Only buttons and menu items can be pressed; both produce a Pressed event after focus or
        // leave handling.
        if (k != ControlKind::Button && k != ControlKind::Item) fail("control " + std::string(use) + " cannot be pressed");
        if (wnd::TakesFocus(k)) box.MoveFocus(n);
        else box.LeaveBeforeClose(n);  // a menu item takes no focus but the typed text is still accepted first
        box.events.push_back(input(box.w, Kind::Pressed, n));
    });
}

namespace {

// An Alt-letter's control acts as a click on it does; a prompt's leads to the control after it.
void pressMnemonic(Outbox& box, int n) {
    wnd::ControlState& c = box.w.state.controls[static_cast<std::size_t>(n - 1)];
    switch (c.kind) {
        // A prompt takes no action itself; focus goes to the next tab stop after it.
        case ControlKind::Prompt: box.MoveFocus(wnd::NextTabStop(box.w.state, n)); return;
        case ControlKind::Check: {
            box.MoveFocus(n);
            // Toggles the mirrored check and reports the new value as "1" or "0".
            c.checked = !c.checked;
            InputEvent e = input(box.w, Kind::Accepted, n);
            e.text = c.checked ? "1" : "0";
            box.events.push_back(std::move(e));
            return;
        }
        case ControlKind::Radio:
            box.MoveFocus(n);
            for (wnd::ControlState& r : box.w.state.controls)
                if (r.kind == ControlKind::Radio && r.parent == c.parent) r.checked = r.number == n;
            box.events.push_back(input(box.w, Kind::Accepted, n));
            return;
        default:
            box.MoveFocus(n);
            box.events.push_back(input(box.w, Kind::Pressed, n));
            return;
    }
}

// A key on the focused control, as the user presses it.
void pressKey(Outbox& box, wnd::KeyCode typed) {
    if (box.w.inert) fail("window " + box.w.state.procedure + " is inert");
    // The window's Translate runs before any test, so every rule below sees the translated key.
    const wnd::KeyCode key = box.w.state.Translate(typed);
    const int f = box.w.state.focus;
    const wnd::ControlState* c = box.w.state.control(f);
    // A key the focused control or the window alerts on wins over everything else. The event's
    // control is 0 when no control has focus.
    if ((c && c->Alerts(key)) || box.w.state.AlertsKey(key)) {
        InputEvent e = input(box.w, Kind::AlertKey, c ? f : 0);
        e.key = key;
        box.events.push_back(std::move(e));
        return;
    }
    // An Alt-letter the window marks acts on its control; any other types nothing.
    if (const int n = wnd::MnemonicControl(box.w.state, key, [](int) { return true; })) {
        pressMnemonic(box, n);
        return;
    }
    // Ctrl+F4 is the window's close box; the frame closes only through its own.
    if (key == (wnd::kCtrl | wnd::kKeyF4)) {
        // Ctrl+F4 does nothing on the application frame.
        if (box.w.state.kind == wnd::WindowKind::AppFrame) return;
        box.LeaveBeforeClose(0);
        box.events.push_back(input(box.w, Kind::CloseRequest, 0));
        return;
    }
    // Escape presses the window's Cancel or Close button (or its Exit item), as a click does.
    if (const int n = key == wnd::kKeyEscape ? wnd::EscapeControl(box.w.state) : 0) {
        if (wnd::TakesFocus(stateOf(box.w, n).kind)) box.MoveFocus(n);
        else box.LeaveBeforeClose(n);
        box.events.push_back(input(box.w, Kind::Pressed, n));
        return;
    }
    // The keys a control acts on by itself.
    if (key == wnd::kKeyTab || key == wnd::kKeyShiftTab) {
        // NextTabStop is told the direction: forward for Tab, backward for Shift+Tab.
        box.MoveFocus(wnd::NextTabStop(box.w.state, f, key == wnd::kKeyTab));
        return;
    }
    // From here only Enter on a focused control acts.
    if (key != wnd::kKeyEnter || !c) return;
    switch (c->kind) {
        case ControlKind::Button: box.events.push_back(input(box.w, Kind::Pressed, f)); return;
        case ControlKind::Text:
            if (!c->single) {
                // A multi-line box gets the line break through Edit, so Limit applies and a full
                // box refuses it.
                box.Edit(f, c->text + "\n");
                return;
            }
            [[fallthrough]];
        case ControlKind::Entry: case ControlKind::Spin: case ControlKind::Combo: case ControlKind::DropCombo: {
            // Enter accepts the entry whether or not it was changed.
            for (auto& e : box.w.Enter(f)) box.events.push_back(std::move(e));
            return;
        }
        default: return;
    }
}

}  // namespace

void UserWindow::PressKey(wnd::KeyCode typed) {
    user_->Act(id_, [&](Outbox& box) { pressKey(box, typed); });
}

KeySequence& KeySequence::Type(std::string_view utf8) {
    std::string bad;
    const auto chars = rt::utf8ToCp1252(utf8, &bad);
    if (!chars) fail("the character " + bad + " cannot be typed here");
    // Each code-page byte becomes a stroke with key 0; Key adds strokes with ch 0, which is how
    // the two are told apart.
    for (char ch : *chars) strokes_.push_back(Stroke{ch, 0});
    return *this;
}

KeySequence& KeySequence::Key(wnd::KeyCode key) {
    strokes_.push_back(Stroke{0, key});
    return *this;
}

namespace {

// A character typed on the focused control: into an entry, as a keystroke into a completing
// one; on any other control it is a key (an alerted letter, or nothing).
void typeCharacter(Outbox& box, char ch) {
    const int f = box.w.state.focus;
    const wnd::ControlState* c = box.w.state.control(f);
    const bool entry = c && !c->readOnly &&
                       (c->kind == ControlKind::Entry || c->kind == ControlKind::Text || c->kind == ControlKind::Spin ||
                        c->kind == ControlKind::Combo || c->kind == ControlKind::DropCombo);
    // An immediate entry gets keystroke handling with a caret. Other entries are edited as whole
    // text.
    if (entry && c->immediate) {
        typeKey(box, f, ch);
    } else if (entry) {
        // A whole value selected (the task's focus put it so) is replaced by the key.
        const auto sel = box.w.selection.find(f);
        // Replacing needs a non-empty selection over the whole text. For "12" selected {0, 2},
        // typing '5' gives "5"; without that selection it gives "125".
        const bool replace = sel != box.w.selection.end() && sel->second.first == 0 &&
                             sel->second.second == static_cast<int>(c->text.size()) && sel->second.second > 0;
        box.w.selection.erase(f);
        // The byte goes back to UTF-8 before the edit, as the control's text is kept in UTF-8.
        box.Edit(f, (replace ? std::string() : c->text) + rt::cp1252ToUtf8(std::string(1, ch)));
    } else {
        const auto u = static_cast<unsigned char>(ch);
        // On a control that takes no typing, only letters, digits and space become key presses,
        // with lower case raised; other characters are dropped.
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ';
        if (letter) pressKey(box, u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
}

// The letter a key stands for on a box or a menu (a character or Alt with it), upper case; 0 none.
char letterOf(const KeySequence::Stroke& stroke) {
    auto u = static_cast<unsigned char>(stroke.ch);
    // A stroke with no character gives its key's low byte, unless Ctrl or Shift is held.
    if (!u && !(stroke.key & (wnd::kCtrl | wnd::kShift))) u = static_cast<unsigned char>(stroke.key & 0xFF);
    if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
    // Anything other than a letter or digit yields 0.
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? static_cast<char>(u) : 0;
}

// The button a key presses on a message box, as a desktop's box takes it: Enter the default,
// Escape Cancel (No on a box without one; the only button on a box of one), a button's letter
// the button; 0 for a key the box does nothing with.
unsigned boxButton(const wnd::MessageQuestion& q, const KeySequence::Stroke& stroke) {
    const unsigned all = q.buttons;
    // Masking with the box's buttons gives 0 when the default button is not on the box.
    if (!stroke.ch && stroke.key == wnd::kKeyEnter) return q.defaultButton & all;
    if (!stroke.ch && stroke.key == wnd::kKeyEscape) {
        if (all & wnd::kButtonCancel) return wnd::kButtonCancel;
        // all & (all - 1) is 0 when at most one bit is set. On a box with only Ok, Escape answers
        // Ok.
        if ((all & (all - 1)) == 0) return all;
        // With no Cancel and several buttons, Escape means No, or 0 when there is no No.
        return all & wnd::kButtonNo;
    }
    const std::pair<char, unsigned> letters[] = {
        {'O', wnd::kButtonOk}, {'Y', wnd::kButtonYes}, {'N', wnd::kButtonNo}, {'C', wnd::kButtonCancel}};
    const char letter = letterOf(stroke);
    for (const auto& [l, button] : letters)
        if (letter && letter == l) return all & button;
    return 0;
}

// The item a key chooses in a popup menu (numbered from 1 as the answer numbers them), 0 for
// Escape, -1 for a key the menu does nothing with.
int popupItem(const wnd::PopupQuestion& q, const KeySequence::Stroke& stroke) {
    if (!stroke.ch && stroke.key == wnd::kKeyEscape) return 0;
    const char letter = letterOf(stroke);
    if (!letter) return -1;
    int n = 0;
    for (const std::string& text : q.items) {
        // Separators are not counted, so numbers match ChoosePopup's answers.
        if (text == "-") continue;
        ++n;
        // Greyed items still take a number but are never chosen. For {"&Open", "-", "~&Delete",
        // "&Print"}, 'p' chooses 3.
        if (!text.empty() && text[0] == '~') continue;  // greyed: not chosen
        const std::size_t amp = text.find('&');
        // An item without '&', or with '&' as its last character, has no letter.
        if (amp == std::string::npos || amp + 1 >= text.size()) continue;
        auto mark = static_cast<unsigned char>(text[amp + 1]);
        if (mark >= 'a' && mark <= 'z') mark = static_cast<unsigned char>(mark - 'a' + 'A');
        if (mark == static_cast<unsigned char>(letter)) return n;
    }
    return -1;
}

}  // namespace

void ScriptedUser::TypeAhead(const KeySequence& keys) {
    WaitIdle();
    // One deadline covers the whole sequence, not each key.
    const auto deadline = std::chrono::steady_clock::now() + settle_;
    // The keys are all typed at once: they queue here and each goes on, in order, as soon as the
    // presenter's router lets it, to wherever the keyboard is then (a window, a box, a popup menu).
    std::deque<KeySequence::Stroke> queued(keys.strokes().begin(), keys.strokes().end());
    while (!queued.empty()) {
        std::vector<Delivery> out;
        {
            std::unique_lock lock(presenter_->mutex());
            const KeySequence::Stroke stroke = queued.front();
            // The router is told whether the stroke only types, since a target may hold typing
            // while taking other keys or the reverse.
            const bool typing = stroke.ch != 0 || wnd::OnlyTypes(stroke.key);
            wnd::KeyTarget to;
            for (;;) {
                to = presenter_->router().Keyboard();
                if (!presenter_->router().Holds(to, typing)) break;
                // A wake-up, timed out or not, loops back to ask the router again; only the
                // deadline check below ends the wait with a failure.
                presenter_->keyboardMoved().wait_until(lock, deadline);
                if (std::chrono::steady_clock::now() > deadline) fail("a key typed ahead waited too long for its window");
            }
            // The stroke is taken off only once a target takes it.
            queued.pop_front();
            if (to.question != 0) {
                // A box or popup menu on screen takes the key; its answer goes to the asking thread.
                InputEvent e;
                e.kind = Kind::Answer;
                e.question = to.question;
                std::shared_ptr<wnd::InputSink> sink;
                if (to.popup) {
                    auto& list = presenter_->popups();
                    const auto it = std::find_if(list.begin(), list.end(), [&](const PendingPopup& p) { return p.question.id == to.question; });
                    if (it == list.end()) fail("the popup menu that has the keyboard is gone");
                    const int item = popupItem(it->question, stroke);
                    // A key the menu ignores is consumed. continue skips this stroke's delivery,
                    // and the lock is released as the block ends.
                    if (item < 0) continue;
                    e.answer = item;
                    sink = it->sink;
                    list.erase(it);
                } else {
                    auto& list = presenter_->messages();
                    const auto it = std::find_if(list.begin(), list.end(), [&](const PendingMessage& m) { return m.question.id == to.question; });
                    if (it == list.end()) fail("the message box that has the keyboard is gone");
                    const unsigned button = boxButton(it->question, stroke);
                    // Likewise, a key the box ignores is dropped without answering it.
                    if (button == 0) continue;
                    e.answer = static_cast<int>(button);
                    sink = it->sink;
                    list.erase(it);
                }
                // The question is removed from its list and the router told before the answer is
                // delivered, so the next stroke goes wherever the keyboard moves next.
                presenter_->router().Answered(to.question);
                out.push_back(Delivery{std::move(sink), std::move(e), to.thread});
            } else {
                const auto it = presenter_->windows().find(to.window);
                if (it == presenter_->windows().end()) fail("no window takes the keys typed ahead");
                HeadlessWindow& w = it->second;
                Outbox box{w, {}};
                if (stroke.ch) typeCharacter(box, stroke.ch);
                else pressKey(box, stroke.key);
                if (box.leaveEvery)
                    for (auto& [other, o] : presenter_->windows())
                        if (other != w.id)
                            if (auto e = o.Leave()) out.push_back(Delivery{o.sink, std::move(*e), o.thread});
                for (InputEvent& e : box.events) out.push_back(Delivery{w.sink, std::move(e), w.thread});
            }
        }
        // Each stroke is delivered before the next is routed, so the router learns of any hold the
        // delivery makes.
        DeliverAll(out);
    }
    WaitIdle();
}

void UserWindow::SetChecked(std::string_view use, bool checked) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        if (stateOf(box.w, n).kind != ControlKind::Check) fail("control " + std::string(use) + " is no check box");
        box.MoveFocus(n);
        // Sets the value given rather than toggling it, unlike an Alt-letter on a check box.
        box.w.state.controls[static_cast<std::size_t>(n - 1)].checked = checked;
        InputEvent e = input(box.w, Kind::Accepted, n);
        e.text = checked ? "1" : "0";
        box.events.push_back(std::move(e));
    });
}

void UserWindow::ChooseRadio(std::string_view use) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        if (stateOf(box.w, n).kind != ControlKind::Radio) fail("control " + std::string(use) + " is no radio button");
        box.MoveFocus(n);
        for (wnd::ControlState& r : box.w.state.controls)
            if (r.kind == ControlKind::Radio && r.parent == stateOf(box.w, n).parent) r.checked = r.number == n;
        box.events.push_back(input(box.w, Kind::Accepted, n));
    });
}

void UserWindow::ChooseRow(std::string_view use, int row) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, use);
        box.Usable(n);
        const std::size_t count = box.w.rows.count(n) ? box.w.rows[n].size() : 0;
        // Rows count from 1 and must be among the rows the presenter last received for the
        // control.
        if (row < 1 || static_cast<std::size_t>(row) > count) fail("control " + std::string(use) + " has no row " + std::to_string(row));
        box.MoveFocus(n);
        box.w.state.controls[static_cast<std::size_t>(n - 1)].choice = row;
        InputEvent e = input(box.w, Kind::NewSelection, n);
        e.row = row;
        // Selection events carry the control's next revision from NextRevision, unlike typed
        // events, which use Revision.
        e.revision = box.w.NextRevision(n);
        box.events.push_back(std::move(e));
    });
}

void UserWindow::ChooseTab(std::string_view tab) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, tab);
        box.Usable(n);
        const wnd::ControlState& t = stateOf(box.w, n);
        // A tab's parent must be a control, the sheet; the sheet's choice becomes the tab's
        // control number.
        if (t.kind != ControlKind::Tab || !box.w.state.control(t.parent)) fail("control " + std::string(tab) + " is no tab of a sheet");
        // The tab takes no focus, so the focused control is only left, which accepts its typed
        // text.
        box.Leave();
        box.w.state.controls[static_cast<std::size_t>(t.parent - 1)].choice = n;
        InputEvent e = input(box.w, Kind::NewSelection, t.parent);
        e.row = n;
        box.events.push_back(std::move(e));
    });
}

namespace {

// A mouse key on a list row or header: an alert key with the pointer's place.
void listMouse(Outbox& box, std::string_view use, wnd::KeyCode key, int row, int column) {
    const int n = controlOf(box.w, use);
    box.Usable(n);
    if (stateOf(box.w, n).kind != ControlKind::List) fail("control " + std::string(use) + " is no list");
    const std::size_t count = box.w.rows.count(n) ? box.w.rows[n].size() : 0;
    // Row 0 is the header; rows 1 to count are the rows received.
    if (row < 0 || static_cast<std::size_t>(row) > count) fail("list " + std::string(use) + " shows no row " + std::to_string(row));
    box.MoveFocus(n);
    // Focus moves even when the list does not alert on this key; no event is sent then.
    if (!stateOf(box.w, n).Alerts(key)) return;
    InputEvent e = input(box.w, Kind::AlertKey, n);
    e.key = key;
    e.row = row;
    e.column = column;
    box.events.push_back(std::move(e));
}

}  // namespace

void UserWindow::DoubleClickRow(std::string_view list, int row) {
    // The pointer's column is always reported as 1.
    user_->Act(id_, [&](Outbox& box) { listMouse(box, list, wnd::kKeyMouseLeft2, row, 1); });
}

void UserWindow::RightClickRow(std::string_view list, int row) {
    user_->Act(id_, [&](Outbox& box) { listMouse(box, list, wnd::kKeyMouseRightUp, row, 1); });
}

void UserWindow::DoubleClickHeader(std::string_view list, int column) {
    // As a window system tells it: the first click, then the double click.
    user_->Act(id_, [&](Outbox& box) {
        // Both clicks are checked and delivered within one Act, as one gesture.
        listMouse(box, list, wnd::kKeyMouseLeft, 0, column);
        listMouse(box, list, wnd::kKeyMouseLeft2, 0, column);
    });
}

void UserWindow::ClickHeader(std::string_view list, int column) {
    user_->Act(id_, [&](Outbox& box) { listMouse(box, list, wnd::kKeyMouseLeft, 0, column); });
}

void UserWindow::DragThumb(std::string_view list, int thumb) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, list);
        box.Usable(n);
        box.MoveFocus(n);
        InputEvent e = input(box.w, Kind::Scrolled, n);
        // The thumb position travels in the event's row field.
        e.row = thumb;
        box.events.push_back(std::move(e));
    });
}

void UserWindow::FitRows(std::string_view list, int rows) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, list);
        // Unlike other actions, no Usable check: rows are fitted even on an inert window or a
        // hidden control.
        InputEvent e = input(box.w, Kind::RowsFit, n);
        e.row = rows;
        box.events.push_back(std::move(e));
    });
}

void UserWindow::ResizeColumn(std::string_view list, int column, int width) {
    user_->Act(id_, [&](Outbox& box) {
        const int n = controlOf(box.w, list);
        box.Usable(n);
        auto columns = wnd::ParseListFormat(stateOf(box.w, n).format);
        if (column < 1 || static_cast<std::size_t>(column) > columns.size()) fail("list " + std::string(list) + " has no column " + std::to_string(column));
        columns[static_cast<std::size_t>(column - 1)].width = width;
        // The new width is written back into the format, so a later Headers or Control read sees
        // it.
        box.w.state.controls[static_cast<std::size_t>(n - 1)].format = wnd::FormatListFormat(columns);
        InputEvent e = input(box.w, Kind::ColumnResized, n);
        e.column = column;
        e.width = width;
        box.events.push_back(std::move(e));
    });
}

void UserWindow::Resize(int width, int height) {
    user_->Act(id_, [&](Outbox& box) {
        // A window event, so its control is 0, and no inert check is made.
        InputEvent e = input(box.w, Kind::Resized, 0);
        e.width = width;
        e.height = height;
        box.events.push_back(std::move(e));
    });
}

void UserWindow::CloseBox() {
    user_->Act(id_, [&](Outbox& box) {
        // Checks inertness itself, since no control is involved for Usable to check.
        if (box.w.inert) fail("window " + box.w.state.procedure + " is inert");
        box.LeaveBeforeClose(0);
        box.events.push_back(input(box.w, Kind::CloseRequest, 0));
    });
}

// --- Reading a window ----------------------------------------------------------------------------

std::string UserWindow::Text(std::string_view use) const {
    // The mirrored text, in UTF-8 as received, not trimmed.
    return user_->Read(id_, [&](const HeadlessWindow& w) { return stateOf(w, controlOf(w, use)).text; });
}

std::vector<std::string> UserWindow::Headers(std::string_view list) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        std::vector<std::string> out;
        for (const wnd::ListColumn& c : wnd::ParseListFormat(stateOf(w, controlOf(w, list)).format)) out.push_back(c.header);
        return out;
    });
}

std::string UserWindow::Caption() const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return w.state.caption; });
}

std::vector<std::vector<std::string>> UserWindow::Rows(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        const auto it = w.rows.find(controlOf(w, use));
        // Empty when the presenter never received rows for the control.
        return it == w.rows.end() ? std::vector<std::vector<std::string>>{} : it->second;
    });
}

std::shared_ptr<const wnd::PageSet> UserWindow::Pages(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        const auto it = w.pages.find(controlOf(w, use));
        // A null pointer when no pages were sent for the control.
        return it == w.pages.end() ? std::shared_ptr<const wnd::PageSet>{} : it->second;
    });
}

bool UserWindow::Enabled(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        // Walks up the parent chain, so a disabled sheet or group makes every control inside it
        // count as disabled.
        for (const wnd::ControlState* c = w.state.control(controlOf(w, use)); c; c = w.state.control(c->parent))
            if (c->disabled) return false;
        return true;
    });
}

bool UserWindow::Hidden(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        // Any hidden ancestor hides the control, as in Enabled.
        for (const wnd::ControlState* c = w.state.control(controlOf(w, use)); c; c = w.state.control(c->parent))
            if (c->hidden) return true;
        return false;
    });
}

bool UserWindow::Checked(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return stateOf(w, controlOf(w, use)).checked; });
}

int UserWindow::Choice(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return stateOf(w, controlOf(w, use)).choice; });
}

std::string UserWindow::Focus() const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        const wnd::ControlState* c = w.state.control(w.state.focus);
        // Empty when no control has focus.
        return c ? c->use : std::string();
    });
}

std::vector<std::string> UserWindow::Notes() const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return w.notes; });
}

bool UserWindow::Inert() const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return w.inert; });
}

bool UserWindow::Open() const {
    // Unlike Read, this does not fail for a closed window; it answers false.
    user_->WaitIdle();
    std::lock_guard lock(user_->presenter_->mutex());
    return user_->presenter_->windows().count(id_) != 0;
}

wnd::ControlState UserWindow::Control(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) { return stateOf(w, controlOf(w, use)); });
}

}  // namespace hl

namespace hl {

std::pair<int, int> UserWindow::Selection(std::string_view use) const {
    return user_->Read(id_, [&](const HeadlessWindow& w) {
        const int n = controlOf(w, use);
        if (const auto it = w.selection.find(n); it != w.selection.end()) return it->second;
        // Without a stored selection the caret is at the end, counted in code-page characters as
        // typeKey counts them.
        const int size = static_cast<int>(rt::utf8ToCp1252(stateOf(w, n).text).value_or(std::string()).size());
        return std::pair<int, int>{size, size};
    });
}

}  // namespace hl
