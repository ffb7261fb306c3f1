#include "platform/qt/screen.h"

// Keys and clicks typed ahead. Input that makes a task open or close a window reaches the task at
// once, but the window comes only when the task has acted on it; the keys and clicks after it
// meanwhile would go to the window that is about to lose the keyboard. So while the task thread
// acts, what follows for its windows waits here, in order, until the thread waits for input again
// (wnd::KeyboardRouter); then each key goes to whatever has the keyboard by then (the window or
// box that opened, the window the keyboard returned to), each click to the widget it was made on
// (if it is still there). The frame's menus never wait, input for another thread's windows never
// waits, and a thread that takes too long holds nothing.

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/qt/key_map.h"
#include "platform/qt/screen_parts.h"

namespace qtp {

using detail::kQuestionId;

namespace {
// How long input waits at most for a task that does not wait for input again.
constexpr int kHoldLimitMs = 2000;

bool isKey(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::ShortcutOverride; }

bool sameKey(const QKeyEvent& a, const QKeyEvent& b) {
    return a.key() == b.key() && a.modifiers() == b.modifiers() && a.text() == b.text();
}

bool isClick(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

// A menu open, or a menu bar the user browses (a menu of it highlighted): its keys are its own.
// A menu bar left with the keyboard after its menus closed takes no typing of the window's.
bool inMenu(QObject* o) {
    for (; o; o = o->parent()) {
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu->isVisible();
        if (auto* bar = qobject_cast<QMenuBar*>(o)) return bar->activeAction() != nullptr;
    }
    return false;
}

bool idleMenuBar(QObject* o) {
    auto* bar = qobject_cast<QMenuBar*>(o);
    return bar && !bar->activeAction();
}

// A key that only edits the entry it goes to (wnd::OnlyTypes).
bool onlyTypes(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const wnd::KeyCode code = KeyFromQt(key.key(), key.modifiers());
    if (code == 0) return key.key() == Qt::Key_Shift || key.key() == Qt::Key_Control || key.key() == Qt::Key_Alt ||
                          key.key() == Qt::Key_AltGr || (!key.text().isEmpty() && key.text().at(0).isPrint());
    return wnd::OnlyTypes(code);
}

// The widget a click on a top-level window lands on.
QWidget* clickedWidget(QWindow* window, const QMouseEvent& click) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) {
            const QPoint at = click.position().toPoint();
            QWidget* child = top->childAt(at);
            return child ? child : top;
        }
    return nullptr;
}

// The focus a click gives, as the window system's own clicks give it: to the widget clicked, or
// the nearest one around it that takes the focus by a click.
void focusByClick(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            if (!w->hasFocus()) w->setFocus(Qt::MouseFocusReason);
            return;
        }
}
}  // namespace

int Screen::InputThread(QObject* o) const {
    const View* v = Locate(o).first;
    return v && v->state.kind != wnd::WindowKind::AppFrame ? v->thread : kFrameInput;
}

bool Screen::HoldsFor(int thread, bool typing) const { return router_.Holds(thread, typing); }

void Screen::HoldAfter(int thread, wnd::InputSink& sink, wnd::InputEvent::Kind kind) {
    if (!router_.After(kind, thread, sink.Received())) return;
    if (!holdLimit_) {
        holdLimit_ = new QTimer(this);
        holdLimit_->setSingleShot(true);
        connect(holdLimit_, &QTimer::timeout, this, [this] {
            router_.ClearHolds();
            ReleaseHeld();
        });
    }
    holdLimit_->start(kHoldLimitMs);
}

bool Screen::HoldBack(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (replaying_) return false;
    if (type == QEvent::KeyRelease) {
        // A release goes with its press: held when the press is, so a key typed twice never
        // arrives release first (a check box left drawn pressed, the second Space lost).
        if (held_.empty()) return false;
        const auto* release = static_cast<QKeyEvent*>(event);
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            if (!isKey(it->event->type())) continue;
            const auto* press = static_cast<const QKeyEvent*>(it->event.get());
            if (press->key() != release->key()) continue;
            if (!it->release) it->release.reset(static_cast<QKeyEvent*>(release->clone()));
            return true;  // a repeat's release is one of the entry's count
        }
        return false;
    }
    if (!(isKey(type) || isClick(type))) return false;
    if (!router_.Holding() && held_.empty()) return !watched->isWindowType() && RouteKey(watched, event);
    // A click from the window system comes to its window first: held there, before the widget
    // under it takes the focus (which would move it ahead of the input waiting before it).
    QWidget* clicked = nullptr;
    QWidget* keyed = nullptr;
    if (watched->isWindowType()) {
        if (isClick(type)) {
            clicked = clickedWidget(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(event));
            if (!clicked) return false;
        } else {
            // A key too is held at its window, before any widget's filter (the menu bar's watch
            // of Alt) sees it: it goes to the widget with the focus.
            keyed = QApplication::focusWidget();
            if (!keyed || keyed->window()->windowHandle() != watched) return false;
        }
    } else if (!watched->isWidgetType()) {
        return false;
    }
    QObject* aimed = clicked ? clicked : keyed ? keyed : watched;
    if (inMenu(aimed)) return false;
    const int thread = InputThread(aimed);
    const bool typing = isKey(type) && onlyTypes(*static_cast<QKeyEvent*>(event));
    // What follows input that waits waits too, so nothing overtakes it.
    const bool behind = std::any_of(held_.begin(), held_.end(), [thread](const Held& h) {
        return thread == kFrameInput || h.thread == thread || h.thread == kFrameInput;
    });
    // A key goes where the keyboard is: to a box or popup menu up at once, to a window opening on
    // a thread of its own once it is shown (KeyboardRouter::HoldsKey).
    const bool waits = isKey(type) ? router_.HoldsKey(thread, typing) : HoldsFor(thread, typing);
    if (!behind && !waits) return !watched->isWindowType() && RouteKey(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // No shortcut acts now: the key press that follows waits with the rest.
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress && !held_.empty() && isKey(held_.back().event->type())) {
        // A key the window system repeats while the hold lasts counts on the entry it repeats.
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->isAutoRepeat() && sameKey(*key, *static_cast<const QKeyEvent*>(held_.back().event.get()))) {
            ++held_.back().repeats;
            return true;
        }
    }
    Held h;
    h.event.reset(static_cast<QInputEvent*>(event->clone()));
    // Held for a window that is still opening, on a thread of its own: it goes where the keyboard is.
    h.thread = router_.Starting() ? kFrameInput : thread;
    h.typing = typing;
    if (isClick(type)) {
        h.target = static_cast<QWidget*>(aimed);
        if (clicked) {
            h.window = static_cast<QWindow*>(watched);
            h.viaWindow = true;
        }
    } else if (auto* w = static_cast<QWidget*>(aimed); !Locate(w).first && w->isVisible() && !qobject_cast<QMenu*>(w->window()) &&
                                                       !w->window()->property(kQuestionId).isValid()) {
        h.aimed = w;
    }
    held_.push_back(std::move(h));
    return true;
}

QWidget* Screen::QuestionWidget(wnd::QuestionId question) const {
    for (const auto& p : questions_)
        if (p && p->isVisible() && (question == 0 || p->property(kQuestionId).toULongLong() == question)) return p.data();
    return nullptr;
}

QWidget* Screen::TargetWidget(const wnd::KeyTarget& to) {
    if (to.question != 0) {
        QWidget* q = QuestionWidget(to.question);
        if (q && !to.popup && q->focusWidget()) return q->focusWidget();
        return q;
    }
    View* v = view(to.window);
    if (!v || !v->root || v->closing) return QApplication::focusWidget();
    QWidget* focused = QApplication::focusWidget();
    if (focused && Locate(focused).first == v) return focused;
    // The window the keyboard goes to has not got it (yet): it takes it, unless the user is at
    // work in another window; the key goes to its focused control either way.
    Resume(*v);
    if (QWidget* now = QApplication::focusWidget(); now && Locate(now).first == v) return now;
    const ControlView* cv = v->cv(v->state.focus);
    return cv && cv->widget ? cv->widget.data() : v->root.data();
}

void Screen::SendKey(QWidget* to, const QKeyEvent& press, const QKeyEvent* release) {
    QPointer<QWidget> guard(to);
    replaying_ = true;
    QKeyEvent override(QEvent::ShortcutOverride, press.key(), press.modifiers(), press.text(), press.isAutoRepeat(),
                       static_cast<quint16>(press.count()));
    QCoreApplication::sendEvent(to, &override);
    bool taken = override.isAccepted();
    if (guard) {
        QKeyEvent key(QEvent::KeyPress, press.key(), press.modifiers(), press.text(), press.isAutoRepeat(),
                      static_cast<quint16>(press.count()));
        QCoreApplication::sendEvent(to, &key);
        taken = taken || key.isAccepted();
    }
    // A key sent here reaches no shortcut: an Alt-letter no control took opens the frame's menu.
    if (!taken) OpenFrameMenu(press);
    if (release && guard) {
        QKeyEvent up(QEvent::KeyRelease, release->key(), release->modifiers(), release->text(), false,
                     static_cast<quint16>(release->count()));
        QCoreApplication::sendEvent(guard.data(), &up);
    }
    replaying_ = false;
}

bool Screen::RouteKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || inMenu(watched)) return false;
    const wnd::KeyTarget to = router_.Keyboard();
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && !menu->isVisible()) {
        // Keys the window system still sends to a menu that has just closed: where the keyboard is.
        QWidget* target = TargetWidget(to);
        if (!target || target == watched) return false;
        SendKey(target, *static_cast<QKeyEvent*>(event), nullptr);
        return true;
    }
    auto [v, n] = Locate(watched);
    if (!v) {
        // Keys the window system sent to a box before it learnt the box was answered and hidden
        // (the rest of a burst typed after the Return that answered it): where the keyboard is.
        QWidget* box = static_cast<QWidget*>(watched)->window();
        if (!box->property(kQuestionId).isValid() || box->isVisible()) return false;  // a live box, the help window, a dialog
        QWidget* target = TargetWidget(to);
        if (!target || target->window() == box) return false;
        SendKey(target, *static_cast<QKeyEvent*>(event), nullptr);
        return true;
    }
    // A box or popup menu up has the keyboard, though the window system may not have given it yet;
    // a window that waits would drop the key.
    const bool lost = to.question != 0 || !v->usable || v->closing;
    // The frame's own widgets (its menu bar left with the keyboard after browsing its menus, its
    // MDI area) while one of its windows has the keyboard.
    const bool frameOnly = to.question == 0 && v->state.kind == wnd::WindowKind::AppFrame && n == 0 && to.window != v->id &&
                           !to.frame && to.window != 0 && (idleMenuBar(watched) || !qobject_cast<QMenuBar*>(watched));
    if (!lost && !frameOnly) return false;
    if (to.window == v->id && to.question == 0) return false;
    QWidget* target = TargetWidget(to);
    if (!target || target == watched) return false;
    SendKey(target, *static_cast<QKeyEvent*>(event), nullptr);
    return true;
}

bool Screen::BoxKey(QObject* watched, QEvent* event) {
    if (!isKey(event->type()) || !watched->isWidgetType()) return false;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    // An answered box is hidden at once: its letters (OK's Alt+O) are no longer its own.
    if (!box || !box->property(kQuestionId).isValid() || !box->isVisible()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QAbstractButton* press = nullptr;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(mods & ~Qt::ShiftModifier)) {
        auto* focused = qobject_cast<QPushButton*>(box->focusWidget());
        press = focused && box->isAncestorOf(focused) ? focused : box->defaultButton();
    } else if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        press = box->escapeButton();
        if (!press) press = box->button(QMessageBox::Cancel);
        if (!press && box->buttons().size() == 1) press = box->buttons().front();
        if (!press) press = box->button(QMessageBox::No);
    } else if (!(mods & (Qt::ControlModifier | Qt::MetaModifier)) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
        for (QAbstractButton* b : box->buttons())
            if (!b->shortcut().isEmpty() && b->shortcut()[0].key() == static_cast<Qt::Key>(key->key())) press = b;
        // Not the box's: the frame's menu with that letter opens, as the menu bar's Alt-letter.
        if (!press && event->type() == QEvent::KeyPress && OpenFrameMenu(*key)) return true;
    }
    if (!press) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // the key press is the box's: no shortcut takes it
        return true;
    }
    if (press->isEnabled()) press->click();
    return true;
}

bool Screen::OpenFrameMenu(const QKeyEvent& key) {
    if (!(key.modifiers() & Qt::AltModifier) || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    if (!frame_ || !frame_->menuBar() || !frame_->menuBar()->isEnabled()) return false;
    const QKeySequence wanted(static_cast<int>(key.key()) | Qt::AltModifier);
    for (QAction* a : frame_->menuBar()->actions())
        if (a->isEnabled() && a->isVisible() && a->menu() && QKeySequence::mnemonic(a->text()) == wanted) {
            frame_->activateWindow();
            frame_->menuBar()->setActiveAction(a);
            return true;
        }
    return false;
}

void Screen::Waiting(int thread, std::uint64_t received) {
    if (router_.Waiting(thread, received)) ReleaseHeld();
}

void Screen::StartingTask(int thread) {
    router_.StartingTask(thread);
    if (router_.Holding() && holdLimit_) holdLimit_->start(kHoldLimitMs);
}

void Screen::TaskStarted(int thread, int started) {
    if (router_.TaskStarted(thread, started)) ReleaseHeld();
}

void Screen::ReleaseHeld() {
    if (replaying_) return;
    while (!held_.empty() && !dying_) {
        Held& h = held_.front();
        const bool click = isClick(h.event->type());
        QWidget* to = nullptr;
        if (click) {
            to = h.target.data();
            if (to && HoldsFor(InputThread(to), h.typing)) break;  // where it goes now, it must wait
        } else if (h.aimed) {
            to = h.aimed.data();  // the help window's, a dialog's: no task's window
            if (router_.Holds(kFrameInput, h.typing)) break;
        } else {
            const wnd::KeyTarget target = router_.KeyboardFor(h.thread);
            if (router_.Holds(target, h.typing)) break;
            to = TargetWidget(target);
        }
        if (!click) {
            // One press (and release) of the entry at a time: what it does may hold the rest.
            const std::shared_ptr<QInputEvent> press = h.event;
            const std::shared_ptr<QKeyEvent> release = h.release;
            if (--h.repeats == 0) held_.pop_front();
            if (to) SendKey(to, *static_cast<const QKeyEvent*>(press.get()), release.get());
            continue;
        }
        const Held next = std::move(h);
        held_.pop_front();
        if (!to || (next.viaWindow && !next.window)) continue;  // the widget clicked on is gone
        replaying_ = true;
        if (next.event->type() != QEvent::MouseButtonRelease) focusByClick(to);
        if (next.viaWindow) {
            // The click the window system gave a window goes to the widget under it, at its place there.
            const auto* m = static_cast<const QMouseEvent*>(next.event.get());
            const QPointF at = to->mapFrom(to->window(), m->position());
            QMouseEvent local(m->type(), at, m->scenePosition(), m->globalPosition(), m->button(), m->buttons(), m->modifiers());
            QCoreApplication::sendEvent(to, &local);
        } else {
            QCoreApplication::sendEvent(to, next.event.get());
        }
        replaying_ = false;
    }
    if (!router_.Holding() && holdLimit_) holdLimit_->stop();
}

}  // namespace qtp
