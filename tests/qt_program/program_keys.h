#pragma once
// Keys and focus as a program test meets them: a key sent to whatever window has the keyboard, as
// the window system sends it, and where a control's typed keys and keyboard focus go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qttest {

// Whatever window has the keyboard now gets the key.
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr) << "no window has the keyboard";
    QTest::keyClick(focused, k, mods);
}

// Where a control's typed keys go: a combo's or a spin box's own entry, else the control.
inline QWidget* typingTarget(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) return combo->lineEdit();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    if (auto* inner = w ? w->findChild<QLineEdit*>() : nullptr) return inner;
    return w;
}

// Whether the control (or its own entry) has the keyboard.
inline bool hasKeyboard(QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

}  // namespace qttest
