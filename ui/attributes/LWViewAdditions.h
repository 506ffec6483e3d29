#pragma once
// What click-or-drag controls ask during a press: waits that run a loop of their own over the window's mouse-up,
// mouse-drag and periodic (every 0.01 seconds) events until the mouse goes up, is dragged more than 2 points from
// the press, is held, or the time runs out; the events they take do not reach the controls. Also the first-responder
// test, moving the pointer and the modifier keys held now. (The special editing keys, Shift-Return and the like, are
// the document view's key bindings: LWKeyBindings::overridingCommandForKey.)

#include <QPointF>
#include <QWidget>

// 1 the mouse went up, 2 it was dragged more than 2 points from pressPosition (the view's coordinates), 0 the time
// ran out (a negative time-out never runs out).
int LWWaitForMouseWithEvent(QWidget* view, QPointF pressPosition, double timeout);
// No when the mouse goes up; yes when it is dragged more than 2 points or held past the time-out (a negative one
// ends the wait at the first event).
bool LWWaitForMouseHoldOrDrag(QWidget* view, QPointF pressPosition, double timeout);
// Yes when the mouse goes up, no when it is dragged more than 2 points; no time limit.
bool LWWaitForMouseUpOrMove(QWidget* view, QPointF pressPosition);
// Yes (and wentUp) when the mouse goes up; no when it is dragged more than 2 points or held for half a second.
bool LWWaitMouseMoved(QWidget* view, QPointF pressPosition, bool* wentUp);

bool LWIsFirstResponder(const QWidget* view);
// Moves the pointer to a point of the view.
void LWPinMouseToPoint(QWidget* view, QPointF point);
// The modifier keys held now.
Qt::KeyboardModifiers LWModifierFlags();
