/*
 * The drawing-free presenter. Every call from the task side takes the one mutex and records what
 * it was sent into the maps and lists that a ScriptedUser later reads under that same mutex.
 * Windows are kept by id, each stamped with an opening counter. The keyboard router hears of
 * windows and questions as they come and go, and keyboardMoved is notified whenever that can move
 * the keyboard, which wakes a type-ahead waiting for its target. SetFocus is the one call that
 * hands an event back to the task, and it does so only after releasing the lock.
 */
#include "platform/headless/headless_presenter.h"

namespace hl {

// The caller must hold mutex_, since the pointer is into windows_. Returns nullptr for an id that
// was closed or never opened, so updates for a window already gone are dropped.
HeadlessWindow* HeadlessPresenter::find(wnd::WindowId id) {
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

void HeadlessPresenter::OpenWindow(wnd::WindowId id, int thread, const wnd::WindowState& state,
                                   std::shared_ptr<wnd::InputSink> sink) {
    std::lock_guard lock(mutex_);
    HeadlessWindow w;
    w.id = id;
    w.thread = thread;
    // Pre-incremented, so the first window gets 1 and each later one a larger number.
    // ScriptedUser::Find picks the highest order among windows of the same name, so the newest one
    // wins.
    w.order = ++opened_;
    w.state = state;
    w.sink = std::move(sink);
    // Assigning by id replaces any window still kept under the same id rather than adding a
    // second.
    windows_[id] = std::move(w);
    // The router is told whether the window is the application frame. Notifying afterwards wakes a
    // TypeAhead that was waiting for a window to take its keys.
    router_.Opened(id, thread, state.kind == wnd::WindowKind::AppFrame);
    keyboardMoved_.notify_all();
}

void HeadlessPresenter::CloseWindow(wnd::WindowId id) {
    std::lock_guard lock(mutex_);
    // Erasing an id that is not kept does nothing, but the router and any waiter are still told.
    windows_.erase(id);
    router_.Closed(id);
    keyboardMoved_.notify_all();
}

void HeadlessPresenter::UpdateWindow(wnd::WindowId id, const wnd::WindowState& state) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = find(id)) w->TakeWindow(state);
}

void HeadlessPresenter::UpdateControl(wnd::WindowId id, const wnd::ControlState& control) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = find(id)) w->TakeControl(control);
}

void HeadlessPresenter::SetText(wnd::WindowId id, int control, const std::string& text, std::uint64_t answersRevision) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = find(id);
    // The control's selection is dropped only when TakeText returns true. When it returns false,
    // both the selection and whatever TakeText left stay as they were.
    if (w && w->TakeText(control, text, answersRevision)) w->selection.erase(control);
}

void HeadlessPresenter::SetEntry(wnd::WindowId id, int control, const std::string& text, int selectFrom, int selectTo,
                                 std::uint64_t answersRevision) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = find(id);
    // The selection is kept as [selectFrom, selectTo) with the caret at selectTo, and only when
    // TakeEntry returns true.
    if (w && w->TakeEntry(control, text, answersRevision)) w->selection[control] = {selectFrom, selectTo};
}

void HeadlessPresenter::SetRows(wnd::WindowId id, int control, const std::vector<std::vector<std::string>>& rows) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = find(id)) w->rows[control] = rows;
}

void HeadlessPresenter::SetFocus(wnd::WindowId id, int control) {
    std::shared_ptr<wnd::InputSink> sink;
    std::optional<wnd::InputEvent> accepted;
    {
        std::lock_guard lock(mutex_);
        HeadlessWindow* w = find(id);
        if (!w) return;
        // Any focus event is taken under the lock. The sink is copied into a shared_ptr, so it
        // stays alive for the delivery even if the window closes meanwhile.
        accepted = w->FocusCommand(control);
        sink = w->sink;
        // The task's focus selects an entry's whole value, so the next key typed replaces it.
        if (const wnd::ControlState* c = w->state.control(control);
            c && (c->kind == wnd::ControlKind::Entry || c->kind == wnd::ControlKind::Spin) && !c->immediate)
            w->selection[control] = {0, static_cast<int>(c->text.size())};
    }
    // Delivered after the lock is released, so the sink can call back into this presenter without
    // blocking on mutex_.
    if (accepted && sink) sink->Deliver(std::move(*accepted));
}

void HeadlessPresenter::SetInert(wnd::WindowId id, bool inert) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = find(id)) w->inert = inert;
}

void HeadlessPresenter::ShowStatus(const std::string& text) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(text);
}

void HeadlessPresenter::SetBusy(int thread, bool busy) {
    std::lock_guard lock(mutex_);
    busy_[thread] = busy;
}

void HeadlessPresenter::PerformAction(wnd::WindowId id, int control, wnd::StdAction action) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = find(id);
    // "?" stands for a window that is gone.
    std::string entry = w ? w->state.procedure : std::string("?");
    // Controls are numbered from 1, hence control - 1. The use is added only when state.control
    // finds the control, giving "<procedure> <use> <action>" or "<procedure> <action>".
    if (w && w->state.control(control)) entry += " " + w->state.controls[static_cast<std::size_t>(control - 1)].use;
    actions_.push_back(entry + " " + std::string(wnd::StdActionName(action)));
}

void HeadlessPresenter::AskMessage(const wnd::MessageQuestion& question, std::shared_ptr<wnd::InputSink> sink) {
    std::lock_guard lock(mutex_);
    messages_.push_back(PendingMessage{question, std::move(sink)});
    // The router's last argument tells a popup (true, as in AskPopup) from a message box (false).
    router_.Asked(question.id, question.thread, false);
    keyboardMoved_.notify_all();
}

void HeadlessPresenter::AskPopup(const wnd::PopupQuestion& question, std::shared_ptr<wnd::InputSink> sink) {
    std::lock_guard lock(mutex_);
    popups_.push_back(PendingPopup{question, std::move(sink)});
    router_.Asked(question.id, question.thread, true);
    keyboardMoved_.notify_all();
}

void HeadlessPresenter::SetPages(wnd::WindowId id, int control, std::shared_ptr<const wnd::PageSet> pages) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = find(id)) w->pages[control] = std::move(pages);
}

void HeadlessPresenter::AskPrint(const wnd::PrintQuestion& question, std::shared_ptr<wnd::InputSink> sink) {
    std::lock_guard lock(mutex_);
    // Print questions are not handed to the router and wake no waiter. They wait only for
    // ScriptedUser::AnswerPrint.
    prints_.push_back(PendingPrint{question, std::move(sink)});
}

void HeadlessPresenter::ShowHelp(const wnd::HelpRequest& request) {
    std::lock_guard lock(mutex_);
    help_.push_back(request);
}

void HeadlessPresenter::OpenDocument(const std::string& urlOrPath) {
    std::lock_guard lock(mutex_);
    documents_.push_back(urlOrPath);
}

void HeadlessPresenter::SetClipboardText(const std::string& utf8) {
    std::lock_guard lock(mutex_);
    clipboard_ = utf8;
}

void HeadlessPresenter::TypeKey(wnd::WindowId id, int control, wnd::KeyCode key) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = find(id);
    if (!w || !w->state.control(control)) return;
    const wnd::ControlState& c = w->state.controls[static_cast<std::size_t>(control - 1)];
    // Masking out kShift makes Shift+Enter count as Enter too.
    const bool lineBreak = (key & ~wnd::kShift) == wnd::kKeyEnter;
    // Only a line break into a multi-line, writable Text control acts; any other key or control is
    // ignored.
    if (!lineBreak || c.kind != wnd::ControlKind::Text || c.single || c.readOnly) return;
    // No caret here: the line break goes at the end, as the user's Enter does (a full box keeps it out).
    const wnd::KeptInput kept = w->Limit(control, c.text + "\n");
    // When Limit keeps the text unchanged (a full box), Edited is not called, so no edit is
    // recorded.
    if (kept.text != c.text) w->Edited(control, kept.text);
}

void HeadlessPresenter::Waiting(int thread, std::uint64_t received) {
    std::lock_guard lock(mutex_);
    // Waiters are woken only when the router reports that the wait changed where keys may go.
    if (router_.Waiting(thread, received)) keyboardMoved_.notify_all();
}

void HeadlessPresenter::StartingTask(int thread) {
    std::lock_guard lock(mutex_);
    router_.StartingTask(thread);
}

void HeadlessPresenter::TaskStarted(int thread, int started) {
    std::lock_guard lock(mutex_);
    // As in Waiting, a notify follows only a true answer from the router.
    if (router_.TaskStarted(thread, started)) keyboardMoved_.notify_all();
}

}  // namespace hl
