/*
 * Builds a window that a procedure drives on its own thread. It copies a stored layout into
 * per-control state and a parallel vector of bindings, binds controls to use variables, and
 * mirrors each change to the current presenter in UTF-8 while keeping single-byte text itself.
 * Control numbers start at 1, and binds_[n - 1] pairs with state_.controls[n - 1], so both the
 * constructor and Create push to both vectors. Accept pulls items from the thread's task queue,
 * and Translate turns each one into an event with its control, key, pointer or caret; TakeInput
 * and Refuse store typed values through the control's picture. The Send* methods do nothing while
 * the window is closed, so setters may run before Open, which then sends the whole state in one
 * go.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/codepage.h"
#include "platform/runtime/threads.h"
#include "platform/window/input_mirror.h"
#include "platform/window/list_format.h"
#include "platform/window/task_queue.h"

namespace wnd {
namespace {

// Converts single-byte text to the UTF-8 the presenter receives; page sets are the exception and
// are passed on as stored.
std::string utf8(std::string_view s) { return rt::cp1252ToUtf8(s); }

// Returns a copy with the three user-visible texts converted; the original keeps its code-page
// form, which is what typed input is compared and stored against.
ControlState utf8State(const ControlState& c) {
    ControlState out = c;
    out.text = utf8(c.text);
    out.tip = utf8(c.tip);
    out.message = utf8(c.message);
    return out;
}

// Used for OpenWindow and UpdateWindow; state_ itself is left untouched.
WindowState utf8State(const WindowState& w) {
    WindowState out = w;
    out.caption = utf8(w.caption);
    for (ControlState& c : out.controls) c = utf8State(c);
    return out;
}

// A missing layout throws before the delegated constructor runs, so no window id is taken and no
// queue learns of the window.
const WindowLayout& layoutOf(std::string_view procedure, std::string_view label) {
    const WindowLayout* layout = FindWindowLayout(procedure, label);
    if (!layout)
        throw std::runtime_error("no stored window " + std::string(label) + " for " + std::string(procedure));
    return *layout;
}

// Shown values of these kinds come from their use variable.
bool showsValue(ControlKind k) {
    // Only these kinds get their text from the variable's Format; checks and options are shown
    // through checked flags in ShowValue, and any other kind keeps its own text.
    return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin || k == ControlKind::Combo ||
           k == ControlKind::DropCombo || k == ControlKind::DropList || k == ControlKind::String ||
           k == ControlKind::Progress;
}

}  // namespace

Window::Window(std::string_view procedure, std::string_view label) : Window(layoutOf(procedure, label)) {}

// Each layout control gives one ControlState and one Binding in the same order, which keeps the
// index pairing that at(), binds_ and every 1..LastControl() loop rely on.
Window::Window(const WindowLayout& layout) : id_(detail::NewWindowId()), state_(layout.window) {
    for (const LayoutControl& lc : layout.controls) {
        state_.controls.push_back(lc.state);
        Binding b;
        b.var = lc.var;
        b.trueValue = lc.trueValue;
        b.falseValue = lc.falseValue;
        b.value = lc.value;
        binds_.push_back(std::move(b));
    }
    // Pictures are resolved only after all bindings exist, because ResolvePicture indexes binds_;
    // a bad stored picture throws here, and maxChars is set without sending because open_ is still
    // false.
    for (int n = 1; n <= LastControl(); ++n) ResolvePicture(n);
    // The first tab of every sheet is in front.
    for (const ControlState& c : state_.controls)
        if (c.kind == ControlKind::Tab && state_.control(c.parent) && at(c.parent).choice == 0) at(c.parent).choice = c.number;
    // The queue is the constructing thread's, which ties the window to that thread; the id is
    // registered with it before anything can be posted.
    queue_ = ThisThreadQueue();
    queue_->WindowOpened(id_);
}

// Close is a no-op when already closed; the queue forgets the id only after the presenter has been
// told.
Window::~Window() {
    Close();
    queue_->WindowClosed(id_);
}

// Mutable counterpart of control(): control n lives at index n - 1, and a number that
// state_.control rejects throws out_of_range.
ControlState& Window::at(int number) {
    if (!state_.control(number)) throw std::out_of_range("window " + state_.label + " has no control " + std::to_string(number));
    return state_.controls[static_cast<std::size_t>(number - 1)];
}

const ControlState& Window::control(int number) const {
    const ControlState* c = state_.control(number);
    if (!c) throw std::out_of_range("window " + state_.label + " has no control " + std::to_string(number));
    return *c;
}

// When the control has no picture text of its own, the bound variable's default is used; with no
// source at all the picture is cleared, so ShowValue and TakeInput skip formatting for that
// control.
void Window::ResolvePicture(int number) {
    Binding& b = binds_[static_cast<std::size_t>(number - 1)];
    const ControlState& c = at(number);
    std::string source = c.picture;
    if (source.empty() && b.use.bound()) source = b.use.DefaultPicture();
    if (source.empty()) {
        b.picture.reset();
        return;
    }
    std::string error;
    b.picture = rt::Picture::Parse(source, &error);
    if (!b.picture) throw std::runtime_error("control " + c.use + " of " + state_.label + ": " + error);
    // What the user types stops at the picture's width (and the variable's room) as it is typed;
    // a number, date or pattern is checked when it is accepted.
    int limit = 0;
    const bool typedInto = c.kind == ControlKind::Entry || c.kind == ControlKind::Text ||
                           c.kind == ControlKind::Combo || c.kind == ControlKind::DropCombo;
    // Only typed-into controls with text pictures get a limit: a width-30 picture on a variable
    // with room 20 gives maxChars 20, room 0 means no extra limit, and number or date pictures
    // leave 0.
    if (typedInto && b.picture->kind() == rt::Picture::Kind::Text) {
        limit = b.picture->width();
        if (const std::size_t room = b.use.TextRoom(); room > 0 && room < static_cast<std::size_t>(limit))
            limit = static_cast<int>(room);
    }
    // The control is sent only when the limit changes and the window is open; before Open the
    // value travels with the whole window.
    if (limit != c.maxChars) {
        at(number).maxChars = limit;
        if (open_) SendControl(number);
    }
}

// --- Use variables -----------------------------------------------------------------------------

int Window::Bind(std::string_view name, UseVariable var) {
    // Names match regardless of case, so every control on one variable gets the same UseVariable;
    // controls with an empty variable never match, and pictures are resolved again because the
    // default may now differ.
    int count = 0;
    for (int n = 1; n <= LastControl(); ++n) {
        Binding& b = binds_[static_cast<std::size_t>(n - 1)];
        if (!b.var.empty() && rt::compareNoCase(b.var, name) == 0) {
            b.use = var;
            ResolvePicture(n);
            ++count;
        }
    }
    return count;
}

// Each control's variable is first tried whole as a field name; only when that fails does the
// prefix before the last colon get a try.
int Window::BindRecord(const rt::TableDesc& table, void* record) {
    int count = 0;
    for (int n = 1; n <= LastControl(); ++n) {
        Binding& b = binds_[static_cast<std::size_t>(n - 1)];
        const rt::FieldDesc* f = table.fieldByName(b.var);
        if (!f) {
            // "PRE:X:2", "PER:MARITALSTATUS:RADIO5": the field is what stands before the last colon.
            const std::size_t colon = b.var.rfind(':');
            // Needs two or more colons: in "PER:MARITALSTATUS:RADIO5" the colons are at 3 and 17,
            // so "PER:MARITALSTATUS" is tried, while a one-colon "PRE:X" is never cut to "PRE".
            if (colon != std::string::npos && b.var.find(':') < colon) f = table.fieldByName(b.var.substr(0, colon));
            // A radio belongs to its option's variable, not one of its own.
            if (f && at(n).kind == ControlKind::Radio) f = nullptr;
        }
        if (!f) continue;
        b.use = UseVariable::Field(*f, record);
        ResolvePicture(n);
        ++count;
    }
    return count;
}

// Pushes a bound variable's value onto its control and sends only what changed; unbound controls
// keep whatever they show.
void Window::ShowValue(int number) {
    ControlState& c = at(number);
    Binding& b = binds_[static_cast<std::size_t>(number - 1)];
    if (!b.use.bound()) return;
    if (c.kind == ControlKind::Check) {
        // Ticked only when the raw value equals trueValue, ignoring case; any other value,
        // falseValue or not, unticks.
        const bool checked = rt::compareNoCase(b.use.Raw(), b.trueValue) == 0;
        if (checked != c.checked) {
            c.checked = checked;
            SendControl(number);
        }
        return;
    }
    if (c.kind == ControlKind::Option) {
        const std::string raw = b.use.Raw();
        // An option shows nothing itself: each Radio child is ticked when its binding's value
        // matches the option's raw value, so no radio is ticked when none matches.
        for (ControlState& r : state_.controls) {
            if (r.parent != number || r.kind != ControlKind::Radio) continue;
            const bool on = rt::compareNoCase(binds_[static_cast<std::size_t>(r.number - 1)].value, raw) == 0;
            if (on != r.checked) {
                r.checked = on;
                SendControl(r.number);
            }
        }
        return;
    }
    // Text is resent only when the formatted value differs from what the control holds.
    if (!showsValue(c.kind) || !b.picture) return;
    const std::string text = b.use.Format(*b.picture);
    if (text != c.text) {
        c.text = text;
        SendText(number);
    }
}

void Window::Display(int number) {
    // 0 means every control in order; any other number goes to ShowValue, which throws for an
    // unknown control.
    if (number != 0) {
        ShowValue(number);
        return;
    }
    for (int n = 1; n <= LastControl(); ++n) ShowValue(n);
}

// --- Talking to the presenter ------------------------------------------------------------------

void Window::SendControl(int number) {
    if (!open_) return;
    // With no presenter, changes still stay in state_ and go out with a later OpenWindow.
    if (auto p = CurrentPresenter()) p->UpdateControl(id_, utf8State(at(number)));
}

void Window::SendWindow() {
    if (!open_) return;
    if (auto p = CurrentPresenter()) p->UpdateWindow(id_, utf8State(state_));
}

void Window::SendText(int number) {
    if (!open_) return;
    // seenRevision tells the presenter which of its input revisions the window had taken when this
    // text was written.
    if (auto p = CurrentPresenter())
        p->SetText(id_, number, utf8(at(number).text), binds_[static_cast<std::size_t>(number - 1)].seenRevision);
}

// --- Opening and closing -------------------------------------------------------------------------

void Window::Open() {
    // A second Open does nothing; reopening after Close resets opened_ and closing_, so the first
    // Accept answers OpenWindow again.
    if (open_) return;
    for (int n = 1; n <= LastControl(); ++n) {
        ControlState& c = at(n);
        Binding& b = binds_[static_cast<std::size_t>(n - 1)];
        // Formatted directly rather than through ShowValue, because nothing may be sent yet and
        // OpenWindow below carries all texts.
        if (b.use.bound() && showsValue(c.kind) && b.picture) c.text = b.use.Format(*b.picture);
    }
    // A focus that is out of range or on a control that cannot take focus is replaced by the first
    // tab stop found from 0.
    if (!state_.control(state_.focus) || !TakesFocus(at(state_.focus).kind)) state_.focus = wnd::NextTabStop(state_, 0);
    open_ = true;
    opened_ = false;
    closing_ = false;
    // timer is in hundredths of a second: a timer of 50 first ticks about 500 ms after Open.
    nextTimer_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * state_.timer);
    // Values of checks and options, then the window with everything in it.
    for (int n = 1; n <= LastControl(); ++n) {
        ControlKind k = at(n).kind;
        if (k == ControlKind::Check || k == ControlKind::Option) {
            open_ = false;  // settle the state without sending it piecemeal
            ShowValue(n);
            open_ = true;
        }
    }
    // The window is registered as open with its queue whether or not a presenter exists.
    detail::WindowOpened(id_, queue_);
    if (auto p = CurrentPresenter()) {
        p->OpenWindow(id_, rt::CurrentThreadNumber(), utf8State(state_), queue_);
        for (int n = 1; n <= LastControl(); ++n) {
            const Binding& b = binds_[static_cast<std::size_t>(n - 1)];
            // Rows and pages set before Open were only stored; they follow the window here, with
            // rows converted by SendRows.
            if (!b.rows.empty()) SendRows(n);
            if (b.pages) p->SetPages(id_, n, b.pages);
        }
    }
}

void Window::Close() {
    if (!open_) return;
    // open_ falls first, so Accept returns false from now on and the senders go quiet; any
    // accept-all pass is abandoned.
    open_ = false;
    acceptAll_ = 0;
    if (auto p = CurrentPresenter()) p->CloseWindow(id_);
    detail::WindowClosed(id_);
}

void Window::CancelClose() {
    // Only a CloseDown involves the shutdown registry; when ForcedToClose holds, closing_ stays
    // set and the next Accept ends the loop.
    if (event_ == Event::CloseDown) {
        if (ForcedToClose(id_)) return;  // the program is ending
        detail::CloseDownRefused(id_);
    }
    closing_ = false;
}

// The handle carries the queue, which is what lets other threads post to this window.
WindowHandle Window::handle() const { return WindowHandle{id_, queue_}; }

void Window::Post(Event event, int control) { queue_->Post(id_, event, control); }

void Window::AcceptAll() { acceptAll_ = 1; }

bool Window::NextAcceptAll() {
    // Skips read-only, unreachable and non-input controls: with 1 taking no input, 2 taking input
    // and 3 read-only, the first call answers 2 and leaves acceptAll_ at 3, and the next skips 3
    // and ends the pass.
    for (; acceptAll_ >= 1 && acceptAll_ <= LastControl(); ++acceptAll_) {
        const ControlState& c = at(acceptAll_);
        if (TakesInput(c.kind) && !c.readOnly && Reachable(state_, acceptAll_)) {
            event_ = Event::Accepted;
            eventControl_ = acceptAll_++;
            return true;
        }
    }
    // When the numbers run out, one Completed ends the pass with acceptAll_ back at 0; this method
    // always returns true.
    acceptAll_ = 0;
    event_ = Event::Completed;
    eventControl_ = 0;
    return true;
}

bool Window::Accept() {
    // Once closing_ is set, this returns false unless CancelClose cleared it in between.
    if (!open_ || closing_) return false;
    key_ = 0;
    // The first call after Open answers OpenWindow without reading the queue.
    if (!opened_) {
        opened_ = true;
        event_ = Event::OpenWindow;
        eventControl_ = 0;
        return true;
    }
    for (;;) {
        if (acceptAll_) return NextAcceptAll();
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (state_.timer > 0) deadline = nextTimer_;
        // An empty result is answered as a Timer tick, and the next deadline is counted from now
        // rather than from the missed one.
        auto item = queue_->TakeForWindow(id_, deadline, backgroundTimer_);
        if (!item) {
            nextTimer_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * state_.timer);
            event_ = Event::Timer;
            eventControl_ = 0;
            return true;
        }
        // Items that give no event (stale presses, unknown controls, column resizes) are consumed
        // and the wait starts again; a close event sets closing_ so that the following Accept ends
        // the loop.
        if (Translate(*item)) {
            if (event_ == Event::CloseWindow || event_ == Event::CloseDown) closing_ = true;
            return true;
        }
    }
}

// --- Input from the user -----------------------------------------------------------------------

void Window::Refuse(int number, const std::string& why) {
    // refused_ lets Translate report Rejected rather than treat the failure as ignored input; the
    // message title falls back to a fixed one when the caption is empty.
    refused_ = true;
    Message(why, state_.caption.empty() ? "Invalid Entry" : state_.caption, MessageIcon::Exclamation);
    // A button the user pressed before seeing the refusal (OK right after typing) would act on
    // the old value as if the typed one had been taken: it is dropped, and the user, back in the
    // field, presses it again once the value is right.
    stalePresses_ = queue_->LastSeq();
    ControlState& c = at(number);
    Binding& b = binds_[static_cast<std::size_t>(number - 1)];
    if (b.picture && b.use.bound()) c.text = b.use.Format(*b.picture);
    SendText(number);  // the old value, always: the presenter still shows what was typed
    // Select returns the focus to the field and posts Selected, which the loop sees after the
    // Rejected event.
    Select(number);
}

bool Window::TakeInput(int number, const std::string& typedUtf8, std::uint64_t revision) {
    ControlState& c = at(number);
    Binding& b = binds_[static_cast<std::size_t>(number - 1)];
    // The revision is recorded even when the input is then ignored, so text sent back later is
    // marked as answering it.
    if (revision > b.seenRevision) b.seenRevision = revision;
    // Resending the stored text undoes what the presenter shows; false without refused_ makes
    // Translate drop the item.
    if (c.readOnly || c.disabled) {
        SendText(number);
        return false;
    }
    // The presenter keeps out what the code page cannot store as it is typed; anything that still
    // comes (a presenter that does not) loses only those characters, never the rest of the text.
    const auto typed = rt::utf8ToCp1252(StorablePart(typedUtf8));
    // Unbound or unpictured controls just keep the text, and nothing is sent back because the
    // presenter already shows it.
    if (!b.use.bound() || !b.picture) {
        c.text = *typed;
        return true;
    }
    std::string error;
    // A spin box's range binds what the user enters, never what is stored: the accept-all pass
    // takes no input, so a stored value outside the range stays as it is.
    const bool ranged = c.kind == ControlKind::Spin && (c.rangeLow != 0 || c.rangeHigh != 0);
    // A range of 0..0 means none. With range 1..12, a typed 15 is refused with the range message;
    // text that fails to parse falls through to Store, which gives its own reason.
    if (ranged && b.picture->kind() == rt::Picture::Kind::Number) {
        const auto v = b.picture->ParseNumber(*typed, &error);
        if (v && (*v < c.rangeLow || *v > c.rangeHigh)) {
            Refuse(number, "The value must be between " + std::to_string(c.rangeLow) + " and " +
                               std::to_string(c.rangeHigh) + ".");
            return false;
        }
        error.clear();  // a value the picture refuses is refused below, with the picture's reason
    }
    // Store decides whether the value fits; its error, or a general one when empty, is shown
    // through Refuse.
    if (!b.use.Store(*typed, *b.picture, &error)) {
        Refuse(number, error.empty() ? "The value does not fit this field." : error);
        return false;
    }
    // The entry then shows the picture's form of what was stored, not the raw keystrokes.
    const std::string shown = b.use.Format(*b.picture);
    c.text = shown;
    SendText(number);  // the stored value as its picture shows it
    return true;
}

bool Window::Translate(const QueueItem& item) {
    // key_ and the pointer are cleared for each item, so they describe only the event that set
    // them; thumb_ and caret_ keep their last values.
    key_ = 0;
    pointerRow_ = pointerColumn_ = 0;
    // Posted events pass through unchanged, except that a window event drops any control it was
    // posted with.
    if (item.posted) {
        event_ = item.event;
        eventControl_ = IsWindowEvent(item.event) ? 0 : item.control;
        return true;
    }
    const InputEvent& in = item.input;
    const int n = in.control;
    const bool known = state_.control(n) != nullptr;
    using K = InputEvent::Kind;
    switch (in.kind) {
        case K::Accepted: {
            if (!known) return false;
            ControlState& c = at(n);
            Binding& b = binds_[static_cast<std::size_t>(n - 1)];
            if (c.disabled || c.hidden) return false;
            if (c.kind == ControlKind::Check) {
                // The presenter sends "1" for a ticked check; anything else unticks, and the
                // variable gets trueValue or falseValue.
                c.checked = in.text == "1";
                if (b.use.bound()) b.use.SetRaw(c.checked ? b.trueValue : b.falseValue);
                event_ = Event::Accepted;
                eventControl_ = n;
                return true;
            }
            if (c.kind == ControlKind::Radio) {
                // Radios with the same parent form a group, and only the pressed one stays ticked;
                // an option parent gets the radio's value and is reported as the accepted control.
                const int option = c.parent && at(c.parent).kind == ControlKind::Option ? c.parent : 0;
                for (ControlState& r : state_.controls)
                    if (r.kind == ControlKind::Radio && r.parent == c.parent) r.checked = r.number == n;
                if (option && binds_[static_cast<std::size_t>(option - 1)].use.bound())
                    binds_[static_cast<std::size_t>(option - 1)].use.SetRaw(b.value);
                event_ = Event::Accepted;
                eventControl_ = option ? option : n;
                return true;
            }
            // Cleared first so that a false return can tell a refusal (Rejected) apart from
            // ignored input (no event).
            refused_ = false;
            if (!TakeInput(n, in.text, in.revision)) {
                if (!refused_) return false;
                event_ = Event::Rejected;  // the value was refused and the old one kept
                eventControl_ = n;
                return true;
            }
            event_ = Event::Accepted;
            eventControl_ = n;
            return true;
        }
        case K::Pressed: {
            // A press with a seq at or below stalePresses_ reached the queue before the last
            // refusal, so it is dropped.
            if (!known || item.seq <= stalePresses_) return false;
            const ControlState& c = at(n);
            if (c.disabled || c.hidden) return false;
            // A Close button becomes a posted CloseWindow seen on a later Accept; other standard
            // actions are carried out by the presenter, and neither gives an event now.
            if (c.std == StdAction::Close) {
                Post(Event::CloseWindow);
                return false;
            }
            if (c.std != StdAction::None) {
                if (auto p = CurrentPresenter()) p->PerformAction(id_, n, c.std);
                return false;
            }
            event_ = Event::Accepted;
            eventControl_ = n;
            return true;
        }
        case K::NewSelection: {
            if (!known) return false;
            ControlState& c = at(n);
            Binding& b = binds_[static_cast<std::size_t>(n - 1)];
            // choice is recorded before the row checks, so an out-of-range row is still stored
            // though no event follows.
            c.choice = in.row;
            if (c.kind == ControlKind::DropList || c.kind == ControlKind::Combo || c.kind == ControlKind::DropCombo) {
                // A chosen row puts its first column into the variable, as if typed.
                if (in.row < 1 || static_cast<std::size_t>(in.row) > b.rows.size() || b.rows[in.row - 1].empty()) return false;
                // The cell is converted to UTF-8 because TakeInput expects presenter text and
                // converts it back; a refused row gives no event here.
                if (!TakeInput(n, utf8(b.rows[in.row - 1][0]), in.revision)) return false;
                event_ = Event::Accepted;
            } else {
                event_ = Event::NewSelection;
            }
            eventControl_ = n;
            return true;
        }
        case K::AlertKey:
            event_ = Event::AlertKey;
            // An alert from an unknown control is reported with control 0.
            eventControl_ = known ? n : 0;
            key_ = in.key;
            pointerRow_ = in.row;
            pointerColumn_ = in.column;
            return true;
        case K::Scrolled:
            if (!known) return false;
            event_ = Event::Scrolled;
            eventControl_ = n;
            // Clamped to 0..100: -5 gives 0 and 130 gives 100.
            thumb_ = in.row < 0 ? 0 : in.row > 100 ? 100 : in.row;
            return true;
        case K::Typed: {
            if (!known) return false;
            ControlState& c = at(n);
            Binding& b = binds_[static_cast<std::size_t>(n - 1)];
            if (in.revision > b.seenRevision) b.seenRevision = in.revision;
            // Only controls set immediate report keystrokes; the revision above is noted even when
            // no event is made.
            if (!c.immediate || c.disabled || c.hidden || c.readOnly) return false;
            std::string bad;
            const auto typed = rt::utf8ToCp1252(in.text, &bad);
            if (!typed) return false;  // the entry is accepted, and refused, when it is left
            c.text = *typed;
            // Clamped to the single-byte text's length: caret 12 in an 8-character entry gives 8.
            caret_ = std::clamp(in.caret, 0, static_cast<int>(c.text.size()));
            key_ = in.key;
            event_ = Event::Typed;
            eventControl_ = n;
            return true;
        }
        case K::RowsFit:
            // Only lists report how many rows fit; a count below 1, or an unchanged one, gives no
            // event.
            if (!known || at(n).kind != ControlKind::List || in.row < 1 || in.row == at(n).rowsFit) return false;
            at(n).rowsFit = in.row;
            event_ = Event::RowsFit;
            eventControl_ = n;
            return true;
        case K::ColumnResized: {
            // The presenter already shows it: only the task's copy of the format follows.
            if (!known) return false;
            auto columns = ParseListFormat(at(n).format);
            // A column outside 1..count, or a width of 0 or less, leaves the format unchanged;
            // even a valid change gives no event.
            if (in.column < 1 || static_cast<std::size_t>(in.column) > columns.size() || in.width <= 0) return false;
            columns[static_cast<std::size_t>(in.column - 1)].width = in.width;
            at(n).format = FormatListFormat(columns);
            return false;
        }
        case K::FocusChanged:
            // A move made before the presenter applied the task's last Select is out of date.
            if (!known || !TakesFocus(at(n).kind) || in.revision < focusCommands_) return false;
            // A focus move by the user also brings its tab forward and ends any accept-all pass.
            state_.focus = n;
            BringTabForward(n);
            if (acceptAll_) acceptAll_ = 0;
            event_ = Event::Selected;
            eventControl_ = n;
            return true;
        case K::CloseRequest:
            event_ = Event::CloseWindow;
            eventControl_ = 0;
            return true;
        case K::MouseUp:
            event_ = Event::MouseUp;
            eventControl_ = known ? n : 0;
            key_ = in.key;
            return true;
        case K::Resized:
            // The new size is kept in state_ and is not sent back, since the presenter reported
            // it.
            state_.at.width = in.width;
            state_.at.height = in.height;
            state_.maximised = in.maximised;
            event_ = Event::Resized;
            eventControl_ = 0;
            return true;
        case K::WindowFocus:
            event_ = Event::GainFocus;
            eventControl_ = 0;
            return true;
        case K::Answer:
            return false;  // answers are taken by the question that waits for them
    }
    // Reached only for a kind the switch does not name.
    return false;
}

// --- Properties ----------------------------------------------------------------------------------

void Window::SetText(int number, std::string_view text) {
    ControlState& c = at(number);
    c.text = std::string(text);
    // The text is not stored into the variable, so a later Display replaces it with the variable's
    // formatted value.
    if (showsValue(c.kind) && binds_[static_cast<std::size_t>(number - 1)].use.bound()) SendText(number);
    else SendControl(number);
}

// Each of these setters stores the property and sends the whole control, which happens only while
// the window is open.
void Window::SetHidden(int number, bool v) { at(number).hidden = v; SendControl(number); }
void Window::SetDisabled(int number, bool v) { at(number).disabled = v; SendControl(number); }
void Window::SetReadOnly(int number, bool v) { at(number).readOnly = v; SendControl(number); }
void Window::SetDefault(int number, bool v) { at(number).isDefault = v; SendControl(number); }
void Window::SetImmediate(int number, bool v) { at(number).immediate = v; SendControl(number); }
void Window::SetIcon(int number, std::string_view v) { at(number).icon = std::string(v); SendControl(number); }
void Window::SetTip(int number, std::string_view v) { at(number).tip = std::string(v); SendControl(number); }
void Window::SetMessage(int number, std::string_view v) { at(number).message = std::string(v); SendControl(number); }
void Window::SetHelp(int number, std::string_view v) { at(number).help = std::string(v); SendControl(number); }
void Window::SetStd(int number, StdAction a) { at(number).std = a; SendControl(number); }
void Window::SetPosition(int number, Rect r) { at(number).at = r; SendControl(number); }
void Window::SetFormat(int number, std::string_view v) { at(number).format = std::string(v); SendControl(number); }

void Window::SetColour(int number, std::uint32_t rgb) {
    // Values up to 0xFFFFFF are colours; kDefaultColour is the only larger value accepted.
    if (rgb > 0xFFFFFFu && rgb != kDefaultColour)
        throw std::out_of_range("colour " + std::to_string(rgb) + " is not 0xRRGGBB");
    at(number).colour = rgb;
    SendControl(number);
}

void Window::SetPicture(int number, std::string_view picture) {
    // The picture text is stored before ResolvePicture reads it; the control is then sent and its
    // value reshown in the new form.
    at(number).picture = std::string(picture);
    ResolvePicture(number);
    SendControl(number);
    ShowValue(number);
}

void Window::SetAlert(int number, int position, KeyCode key) {
    // Positions map to alerts[position - 1]; an out-of-range position throws here, while alert()
    // returns 0 for it.
    if (position < 1 || position > kAlertPositions) throw std::out_of_range("alert position " + std::to_string(position));
    at(number).alerts[static_cast<std::size_t>(position - 1)] = key;
    SendControl(number);
}

KeyCode Window::alert(int number, int position) const {
    if (position < 1 || position > kAlertPositions) return 0;
    return control(number).alerts[static_cast<std::size_t>(position - 1)];
}

void Window::SetChoice(int number, int row) {
    at(number).choice = row;
    SendControl(number);
}

void Window::SetPreview(int number, int firstPage, int across, int down, int zoom) {
    ControlState& c = at(number);
    c.choice = firstPage;
    // Each count is at least 1 (across 0 gives 1); firstPage and zoom are taken as given.
    c.pagesAcross = std::max(across, 1);
    c.pagesDown = std::max(down, 1);
    c.zoom = zoom;
    SendControl(number);
}

void Window::SetThumb(int number, int thumb) {
    at(number).thumb = thumb;
    SendControl(number);
}

void Window::SetRows(int number, std::vector<std::vector<std::string>> rows) {
    // at() is called only so that an unknown number throws before binds_ is indexed; the same
    // holds in SetPages and rows().
    at(number);
    binds_[static_cast<std::size_t>(number - 1)].rows = std::move(rows);
    // Rows set while closed are only stored; Open sends them.
    if (open_) SendRows(number);
}

void Window::SendRows(int number) {
    if (auto p = CurrentPresenter()) {
        // The copy is converted, so binds_ keeps single-byte cells for rows() and for
        // NewSelection.
        std::vector<std::vector<std::string>> shown = binds_[static_cast<std::size_t>(number - 1)].rows;
        for (auto& row : shown)
            for (auto& cell : row) cell = utf8(cell);
        p->SetRows(id_, number, shown);
    }
}

void Window::SetPages(int number, std::shared_ptr<const PageSet> pages) {
    at(number);
    Binding& b = binds_[static_cast<std::size_t>(number - 1)];
    b.pages = std::move(pages);
    if (!open_) return;
    // Page texts are already UTF-8 and go out as stored.
    if (auto p = CurrentPresenter()) p->SetPages(id_, number, b.pages);
}

void Window::ShowEntry(int number, std::string_view text, int selectFrom, int selectTo) {
    ControlState& c = at(number);
    c.text = std::string(text);
    const int size = static_cast<int>(c.text.size());
    // With text "abc" and 2..9, selectTo becomes 3 and selectFrom stays 2; a start past the end is
    // pulled down to it, giving an empty selection.
    selectTo = std::clamp(selectTo, 0, size);
    selectFrom = std::clamp(selectFrom, 0, selectTo);
    if (!open_) return;
    if (auto p = CurrentPresenter())
        p->SetEntry(id_, number, utf8(c.text), selectFrom, selectTo, binds_[static_cast<std::size_t>(number - 1)].seenRevision);
}

const std::vector<std::vector<std::string>>& Window::rows(int number) const {
    control(number);
    return binds_[static_cast<std::size_t>(number - 1)].rows;
}

int Window::Create(ControlKind kind, std::string_view use, int parent, std::string_view text, Rect r) {
    // A given parent must exist, and a non-empty use name that is already found throws
    // invalid_argument.
    if (parent != 0) control(parent);
    if (!use.empty() && Find(use) != 0) throw std::invalid_argument("use name " + std::string(use) + " is taken");
    ControlState c;
    c.number = LastControl() + 1;
    c.use = std::string(use);
    c.kind = kind;
    c.parent = parent;
    c.text = std::string(text);
    c.at = r;
    state_.controls.push_back(std::move(c));
    Binding b;
    // The variable is the use name without its first character ("?OK" gives "OK"); the binding
    // stays unbound until Bind or BindRecord matches it.
    b.var = use.empty() ? "" : std::string(use.substr(1));
    binds_.push_back(std::move(b));
    SendControl(LastControl());
    return LastControl();
}

void Window::SetCaption(std::string_view caption) {
    state_.caption = std::string(caption);
    SendWindow();
}

void Window::SetTimer(int hundredths, bool background) {
    // Negative values count as 0 (no timer), and background holds only while a timer runs; 25
    // hundredths puts the next tick 250 ms from now.
    state_.timer = hundredths > 0 ? hundredths : 0;
    backgroundTimer_ = background && state_.timer > 0;
    nextTimer_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * state_.timer);
    SendWindow();
}

void Window::AlertWindowKey(KeyCode key) {
    // A key already alerted is not added twice, but the window is resent either way.
    if (!state_.AlertsKey(key)) state_.alertKeys.push_back(key);
    SendWindow();
}

void Window::AddAlias(KeyCode typed, KeyCode actsAs) {
    // Each call appends a pair, even for a key that already has one.
    state_.aliases.emplace_back(typed, actsAs);
    SendWindow();
}

// --- Focus ---------------------------------------------------------------------------------------

void Window::BringTabForward(int number) {
    // Walks outward through nested tabs, so a control two tab levels deep brings both tabs
    // forward; only sheets showing another tab are changed and sent.
    for (int tab = EnclosingTab(state_, number); tab; tab = EnclosingTab(state_, tab)) {
        ControlState& t = at(tab);
        if (t.parent && at(t.parent).kind == ControlKind::Sheet && at(t.parent).choice != tab) {
            at(t.parent).choice = tab;
            SendControl(t.parent);
        }
    }
}

void Window::Select(int number) {
    // Controls that cannot take focus are ignored with no event; an unknown number throws.
    if (!TakesFocus(control(number).kind)) return;
    acceptAll_ = 0;
    state_.focus = number;
    BringTabForward(number);
    if (open_)
        if (auto p = CurrentPresenter()) {
            // Translate drops a FocusChanged whose revision is below this count, because that move
            // predates this command.
            ++focusCommands_;
            p->SetFocus(id_, number);
        }
    // Selected is posted even while closed or without a presenter, so the loop sees it on a later
    // Accept.
    Post(Event::Selected, number);
}

void Window::SetBusy(bool busy) {
    // Busy is reported for the calling thread's number rather than this window, and it is sent
    // even while the window is closed.
    if (auto p = CurrentPresenter()) p->SetBusy(rt::CurrentThreadNumber(), busy);
}

}  // namespace wnd
