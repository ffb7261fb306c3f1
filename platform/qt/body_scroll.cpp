#include "platform/qt/body_scroll.h"

namespace qtp {

BodyScroll::BodyScroll(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The surface is no control: were it to take the keyboard (as Qt hands a maximised or restored
    // child's focus to its first focusable part), the control the user was typing in would be left.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);  // the surface fills the view, and never shrinks below its least size
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize BodyScroll::sizeHint() const {
    const int frame = 2 * frameWidth();
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->minimumSize().expandedTo(widget()->sizeHint()) + QSize(frame, frame);
}

}  // namespace qtp
