#include "platform/qt/screen.h"

// The keys that turn a tabbed window's pages, and the wheel over a control that does not have the
// keyboard.

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/body_scroll.h"
#include "platform/qt/screen_parts.h"

namespace qtp {

using namespace detail;

namespace {
// Whether control n lies on tab t, at any depth.
bool OnTab(const wnd::WindowState& w, int n, int t) {
    for (int at = wnd::EnclosingTab(w, n); at; at = wnd::EnclosingTab(w, at))
        if (at == t) return true;
    return false;
}
}  // namespace

int Screen::PagedSheet(const View& v) const {
    // The sheet whose page holds the keyboard; else a sheet of several pages of controls (a
    // form's, not the sort tabs a list stands over, whose first alone may hold a total).
    if (const int tab = wnd::EnclosingTab(v.state, v.state.focus))
        if (const wnd::ControlState* tabState = v.cs(tab)) return tabState->parent;
    for (const wnd::ControlState& c : v.state.controls) {
        if (c.kind != ControlKind::Sheet || !wnd::Reachable(v.state, c.number)) continue;
        int pages = 0;  // of controls
        for (const wnd::ControlState& t : v.state.controls) {
            if (t.kind != ControlKind::Tab || t.parent != c.number || t.hidden) continue;
            if (std::any_of(v.state.controls.begin(), v.state.controls.end(), [&](const wnd::ControlState& m) {
                    return wnd::TakesFocus(m.kind) && OnTab(v.state, m.number, t.number);
                }))
                ++pages;
        }
        if (pages > 1) return c.number;
    }
    return 0;
}

bool Screen::PageKey(View& v, int qtKey, Qt::KeyboardModifiers mods, bool isOverride) {
    // Ctrl+Tab and Ctrl+PgDn the next page, Ctrl+Shift+Tab and Ctrl+PgUp the previous one, as on
    // every desktop; in a window without pages Ctrl+Tab is left to the MDI area's window round.
    if ((mods & ~Qt::KeypadModifier & ~Qt::ShiftModifier) != Qt::ControlModifier) return false;
    const bool shift = mods & Qt::ShiftModifier;
    const bool tab = qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab;  // Qt makes Shift+Tab Backtab
    if (!tab && (shift || (qtKey != Qt::Key_PageDown && qtKey != Qt::Key_PageUp))) return false;
    const bool forward = tab ? !shift && qtKey == Qt::Key_Tab : qtKey == Qt::Key_PageDown;
    const int sheet = PagedSheet(v);
    auto* tabs = v.cv(sheet) ? qobject_cast<QTabWidget*>(v.cv(sheet)->widget.data()) : nullptr;
    if (!tabs || !v.usable) return false;
    if (isOverride) return true;  // taken from the MDI area's shortcuts: the KeyPress that follows is ours
    TurnPage(v, sheet, forward);
    return true;
}

bool Screen::ControlKeyOfPages(QObject* watched, QEvent* event) {
    // The MDI area's own round of windows starts with Ctrl pressed alone and ends when it is let go
    // (then activating the window it chose meanwhile): in a window whose pages Ctrl+Tab turns, the
    // area does not hear of Ctrl.
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control) return false;
    const auto [v, n] = Locate(watched);
    return v && qobject_cast<QMdiSubWindow*>(v->root.data()) && PagedSheet(*v) != 0;
}

void Screen::TurnPage(View& v, int sheet, bool forward) {
    auto* tabs = qobject_cast<QTabWidget*>(v.cv(sheet)->widget.data());
    const int count = tabs->count();
    int index = tabs->currentIndex();
    for (int step = 1; step < count; ++step) {
        const int at = ((index + (forward ? step : -step)) % count + count) % count;
        if (tabs->isTabVisible(at) && tabs->isTabEnabled(at)) {
            index = at;
            break;
        }
    }
    if (index == tabs->currentIndex()) return;
    // As a click on the tab: what was typed is accepted and the task hears of the page.
    tabs->setCurrentIndex(index);
    const int tab = Locate(tabs->widget(index)).second;
    // The keyboard goes to the page's first control that takes it.
    for (const wnd::ControlState& c : v.state.controls)
        if (wnd::TakesFocus(c.kind) && wnd::Reachable(v.state, c.number) && OnTab(v.state, c.number, tab)) {
            MoveFocus(v, c.number, true);
            return;
        }
}

bool Screen::WheelOverControl(QObject* watched, QEvent* event) {
    // A control that changes its value with the wheel (a drop list, a spin box) does so only while
    // it has the keyboard; over any other the wheel scrolls the form, as over its background.
    const auto [v, n] = Locate(watched);
    if (!v || n == 0 || !v->cv(n) || !v->cv(n)->widget) return false;
    QWidget* w = v->cv(n)->widget;
    if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractSlider*>(w) &&
        !w->findChild<QAbstractSpinBox*>())
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == w || w->isAncestorOf(focus))) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = dynamic_cast<BodyScroll*>(p)) {
            const bool across = wheel->angleDelta().y() == 0 && wheel->angleDelta().x() != 0;
            QScrollBar* bar = across ? scroll->horizontalScrollBar() : scroll->verticalScrollBar();
            QWheelEvent again(bar->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                              wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
            QCoreApplication::sendEvent(bar, &again);
            break;
        }
    return true;
}

}  // namespace qtp
