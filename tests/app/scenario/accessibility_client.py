#!/usr/bin/python3
# The application as a screen reader reads it, over the accessibility bus (pyatspi): the tree of the document
# window, the find panel and the about panel, where every control a person can reach must be named by a visible
# label, never by an identifier; the document's text queried at its end (each answer at once); and the events a
# reader follows while the caret moves, text is typed, selected, deleted and the deletion undone, with their
# offsets. Keys are sent with xdotool to the window that has the keyboard (the document window given, at first).
#   accessibility_client.py WINDOW
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

window = sys.argv[1]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def pump(seconds, until=lambda: False):
    """Runs the bus's events for up to the seconds, or until the condition holds; whether it held."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.02)
    return until()


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


def application():
    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Tavren":
                return app
        return None
    end = time.time() + 60
    while time.time() < end:
        app = found()
        if app is not None:
            return app
        time.sleep(0.5)
    sys.exit("FAIL: Tavren is not on the accessibility bus")


def descendants(node, depth=0):
    yield node
    if depth > 40:
        return
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from descendants(child, depth + 1)


def find(node, predicate, seconds=20):
    end = time.time() + seconds
    while True:
        for candidate in descendants(node):
            try:
                if predicate(candidate):
                    return candidate
            except Exception:
                pass
        if time.time() > end:
            return None
        pump(0.5)


IDENTIFIER = re.compile(r"^[a-z]+([A-Z_]|$)|_")


def check_names(root, where):
    """Every focusable, shown control under root is named, and by a label rather than an identifier."""
    checked = 0
    for node in descendants(root):
        try:
            state = node.getState()
            if not (state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING)):
                continue
            role = node.getRoleName()
            name = node.name or ""
        except Exception:
            continue
        checked += 1
        if not name.strip():
            fail("%s: a focusable %s has no name" % (where, role))
        elif IDENTIFIER.search(name):
            fail("%s: the %s is named by an identifier: %r" % (where, role, name))
    print("%s: %d focusable controls named" % (where, checked))
    return checked


app = application()
frame = find(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Reading"))
if frame is None:
    sys.exit("FAIL: no document window on the bus")
document = find(frame, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSABLE)
                and n.getState().contains(pyatspi.STATE_MULTI_LINE))
if document is None:
    sys.exit("FAIL: the document view is not a multi-line text")
check_names(frame, "document window")
text = document.queryText()
length = text.characterCount
if length < 1000:
    fail("the document's text is only %d characters" % length)

# The bottom bar says which page is shown and the zoom.
status = find(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Page"), 5)
if status is None or not re.search(r"\d", status.name):
    fail("the page status does not say the page")
zoom = find(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.endswith("%"), 5)
if zoom is None:
    fail("the zoom button does not say the zoom")

# Queries at the end of the text (and just before it) answer at once.
for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                 pyatspi.TEXT_BOUNDARY_LINE_START):
    for offset in (length, length - 1):
        for query in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
            started = time.time()
            query(offset, boundary)
            if time.time() - started > 2:
                fail("a text query at offset %d (boundary %d) took %.1f s" % (offset, boundary, time.time() - started))
# A line is a line of the page, not the whole text; characters have their places on the screen.
line, start, end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
if not (0 < end - start < 200):
    fail("the first line spans %d characters" % (end - start))
x, y, w, h = text.getCharacterExtents(2, pyatspi.DESKTOP_COORDS)
if w <= 0 or h <= 0:
    fail("the third character has no extents")
elif text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS) != 2:
    fail("the point inside the third character answers offset %d"
         % text.getOffsetAtPoint(x + w // 2, y + h // 2, pyatspi.DESKTOP_COORDS))

# The events a reader follows.
events = []


def listen(event):
    if event.source == document:
        events.append((event.type, event.detail1, event.detail2, event.any_data))


pyatspi.Registry.registerEventListener(listen, "object:text-caret-moved", "object:text-changed",
                                       "object:text-selection-changed")
pump(0.5)


def caret_event(offset):
    return any(e[0] == "object:text-caret-moved" and e[1] == offset for e in events)


def expect(description, condition, seconds=10):
    if not pump(seconds, condition):
        fail("%s; events: %s" % (description, events[-8:]))


keys("ctrl+Home")
expect("Control-Home sent no caret move to 0", lambda: document.queryText().caretOffset == 0, 10)
del events[:]
keys("Right", "Right", "Right")
expect("three Right presses sent no caret move to 3", lambda: caret_event(3))
del events[:]
type_text("xy")
expect("typing sent no insertion of the typed text at 3",
       lambda: "".join(e[3] for e in events if e[0] == "object:text-changed:insert" and 3 <= e[1] <= 4) == "xy")
expect("typing sent no caret move to 5", lambda: caret_event(5))
if document.queryText().getText(3, 5) != "xy":
    fail("the text at 3 reads %r" % document.queryText().getText(3, 5))
del events[:]
keys("shift+Right")
expect("Shift+Right sent no selection change", lambda: any(e[0] == "object:text-selection-changed" for e in events))
expect("after Shift+Right the caret is not at the moving end", lambda: document.queryText().caretOffset == 6)
if document.queryText().getSelection(0)[:2] != (5, 6):
    fail("the selection reads %s" % (document.queryText().getSelection(0)[:2],))
del events[:]
keys("BackSpace")
expect("deleting the selection sent no removal at 5",
       lambda: any(e[0] == "object:text-changed:delete" and e[1] == 5 and e[2] == 1 for e in events))
del events[:]
keys("ctrl+z")
expect("the undo sent no change of the text", lambda: any(e[0].startswith("object:text-changed") for e in events))

# The find panel: named controls, its fields readable, Escape closes it.
keys("ctrl+f")
# The panel is a window of its own (the toolbar's Find button has the same name).
panel = find(app, lambda n: n.name == "Find" and n.getState().contains(pyatspi.STATE_SHOWING)
             and n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILLER), 20)
if panel is None:
    fail("Control-F showed no find panel on the bus: %s" % [(c.getRoleName(), c.name) for c in app])
else:
    if check_names(panel, "find panel") < 25:
        fail("the find panel shows fewer controls than it has")
    field = find(panel, lambda n: n.name == "Find" and n.getRole() == pyatspi.ROLE_TEXT, 5)
    if field is None:
        fail("the find field is not a named text")
    else:
        type_text("abc")
        expect("the find field does not read what was typed", lambda: field.queryText().getText(0, -1) == "abc")
        started = time.time()
        field.queryText().getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_WORD_START)
        if time.time() - started > 2:
            fail("the find field's query at its end took %.1f s" % (time.time() - started))
    keys("Escape")
    expect("Escape left the find panel shown", lambda: not panel.getState().contains(pyatspi.STATE_SHOWING), 10)

# The about panel, opened from its menu item as a reader would.
about_item = find(frame, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.startswith("About"), 5)
if about_item is None:
    fail("no About menu item")
else:
    # The panel runs modally, so the action answers only once it closes: it is not waited for.
    Atspi.set_timeout(1000, 15000)
    try:
        about_item.queryAction().doAction(0)
    except GLib.GError:
        pass
    about = find(app, lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME)
                 and n.name.startswith("About") and n.getState().contains(pyatspi.STATE_SHOWING), 20)
    if about is None:
        fail("the About menu item showed no panel")
    else:
        check_names(about, "about panel")
        credits = find(about, lambda n: n.name == "Credits", 5)
        if credits is None:
            fail("the about panel's text is not named")
        subprocess.run(["xdotool", "key", "Escape"], check=False)

if failures:
    sys.exit("%d failures" % len(failures))
print("accessibility scenario passed")
