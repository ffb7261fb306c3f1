#include "platform/window/keyboard_router.h"

#include <algorithm>

namespace wnd {

const KeyboardRouter::Open* KeyboardRouter::find(WindowId id) const {
    const auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
    return it == open_.end() ? nullptr : &*it;
}

void KeyboardRouter::Opened(WindowId id, int thread, bool frame) {
    Closed(id);
    waiting_.Opened(id, thread);
    open_.push_back({id, thread, frame});
    // A window opens with the keyboard; the frame only takes what nothing else has.
    if (!frame || history_.empty()) history_.push_back(id);
}

void KeyboardRouter::Closed(WindowId id) {
    if (!find(id)) return;
    const bool hadKeys = Keyboard().window == id;
    const WindowId back = waiting_.ReturnTo(id);
    waiting_.Closed(id);
    std::erase_if(open_, [id](const Open& o) { return o.id == id; });
    std::erase(history_, id);
    if (hadKeys && back != 0) {
        std::erase(history_, back);
        history_.push_back(back);
    }
}

void KeyboardRouter::Activated(WindowId id) {
    const WindowId front = waiting_.Front(id);
    if (front == 0) return;
    std::erase(history_, front);
    history_.push_back(front);
}

void KeyboardRouter::Asked(QuestionId question, int thread, bool popup) {
    questions_.push_back({question, thread, popup});
}

void KeyboardRouter::Answered(QuestionId question) {
    std::erase_if(questions_, [question](const Question& q) { return q.id == question; });
}

bool KeyboardRouter::Asking(int thread) const {
    return std::any_of(questions_.begin(), questions_.end(), [thread](const Question& q) { return q.thread == thread; });
}

KeyTarget KeyboardRouter::windowTarget(WindowId id) const {
    KeyTarget t;
    if (const Open* o = find(id)) {
        t.window = o->id;
        t.thread = o->thread;
        t.frame = o->frame;
    }
    return t;
}

KeyTarget KeyboardRouter::Keyboard() const {
    if (!questions_.empty()) {
        // A box or popup menu takes the keyboard when shown, whoever asked it.
        const Question& q = questions_.back();
        KeyTarget t;
        t.question = q.id;
        t.popup = q.popup;
        t.thread = q.thread;
        return t;
    }
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (const WindowId front = waiting_.Front(*it); front != 0) return windowTarget(front);
    return open_.empty() ? KeyTarget{} : windowTarget(open_.back().id);
}

KeyTarget KeyboardRouter::KeyboardFor(int thread) const {
    const KeyTarget k = Keyboard();
    if (thread == kAnyThread || k.thread == thread || k.frame || k.thread == 0) return k;
    for (auto q = questions_.rbegin(); q != questions_.rend(); ++q)
        if (q->thread == thread) {
            KeyTarget t;
            t.question = q->id;
            t.popup = q->popup;
            t.thread = thread;
            return t;
        }
    for (auto o = open_.rbegin(); o != open_.rend(); ++o)
        if (o->thread == thread) return windowTarget(o->id);  // its innermost window
    return k;
}

bool KeyboardRouter::Holds(const KeyTarget& target, bool typing) const {
    // A thread with a question on screen waits for its answer and nothing else: a hold made by
    // input it took in after it asked (the rest of a Tab that also refused a value) would never end.
    if (target.question != 0) return false;
    // A window about to open takes the keyboard: keys typed meanwhile are its own, wherever the
    // keyboard is now (a menu command chosen while a list had it). Clicks are not keys: another
    // window's never wait for it.
    if (hold_.Starting()) return true;
    if (target.frame || target.thread == 0) return hold_.HoldsAny(typing);
    return hold_.Holds(target.thread, typing);
}

bool KeyboardRouter::Holds(int thread, bool typing) const {
    return thread == kAnyThread ? hold_.HoldsAny(typing) : hold_.Holds(thread, typing);
}

bool KeyboardRouter::HoldsKey(int thread, bool typing) const {
    // The window system hands a key to the window it thinks active, which may still be the one
    // under a box just shown: the box's thread may hold input it took in after asking (the rest
    // of a Tab that refused a value), a hold that ends only once the box is answered.
    if (KeyboardFor(thread).question != 0) return false;
    return hold_.Starting() || Holds(thread, typing);
}

}  // namespace wnd
