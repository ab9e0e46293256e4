#!/usr/bin/python3
# Drives a running chronell through the accessibility bus (scripts/accessibility-trial starts it):
# finds each control by the name a screen reader reads (a dropdown by the label that names it),
# clicks it with the pointer and types with the keyboard. On an empty home it makes a client with a
# rate, a job under it with a rounding rule and a task, and starts a record on the task, then quits.
# Before that, it starts a record in the calendar on the first day of the month.
import datetime
import sys
import time

import pyatspi

reg = pyatspi.Registry
log = lambda *a: print(*a, flush=True)

def app():
    for _ in range(100):
        desktop = reg.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a and a.name and 'chronell' in a.name.lower():
                return a
        time.sleep(0.2)
    sys.exit('chronell is not on the accessibility bus')

def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    try:
        n = node.childCount
    except Exception:
        return
    for i in range(n):
        try:
            c = node.getChildAtIndex(i)
        except Exception:
            continue
        if c is not None:
            yield from walk(c, depth + 1)

def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False

def find(name, role=None, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        for n in walk(app()):
            try:
                if n.name == name and showing(n) and (role is None or n.getRoleName() == role):
                    return n
            except Exception:
                pass
        time.sleep(0.2)
    for n in walk(app()):
        try:
            if showing(n) and n.getRoleName() in ('combo box', 'text', 'push button', 'label'):
                log('  showing:', n.getRoleName(), repr(n.name))
        except Exception:
            pass
    sys.exit('not found: %r (%s)' % (name, role))

def click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    reg.generateMouseEvent(x, y, 'b1c')
    time.sleep(0.4)

def key(sym):
    reg.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
    time.sleep(0.15)

def combo(keysym_name):
    # Ctrl and another key at once.
    control_mask = 1 << 2
    reg.generateKeyboardEvent(control_mask, None, pyatspi.KEY_LOCKMODIFIERS)
    reg.generateKeyboardEvent(keysym(keysym_name), None, pyatspi.KEY_SYM)
    reg.generateKeyboardEvent(control_mask, None, pyatspi.KEY_UNLOCKMODIFIERS)
    time.sleep(0.3)

def keysym(name):
    table = {'a': 0x61, 'q': 0x71, 'Tab': 0xff09, 'Return': 0xff0d, 'Down': 0xff54, 'End': 0xff57, 'Escape': 0xff1b}
    return table[name]

def typed(text):
    reg.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
    time.sleep(0.3)

def fill(label, text):
    field = find(label, 'text')
    click(field)
    combo('a')
    typed(text)
    key(keysym('Tab'))
    log('%s: %r' % (label, field.queryText().getText(0, -1)))

def labelled(label, role):
    # On Linux a dropdown's name is the item it shows; its label names it through the
    # labelled-by relation, as a screen reader reads it.
    caption = find(label, 'label')
    for relation in caption.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            target = relation.getTarget(0)
            if target.getRoleName() == role:
                return target
    sys.exit('%r labels no %s' % (label, role))

def choose(label, keys):
    box = labelled(label, 'combo box')
    # A click opens its list; the keys move in the list and Return chooses.
    click(box)
    for k in keys:
        key(keysym(k))
    key(keysym('Return'))
    time.sleep(0.3)
    log('%s: %r' % (label, box.name))

a = app()
log('application:', a.name)
frame = a.getChildAtIndex(0)
click(frame)  # keyboard events reach the window after a click into it
# The first start lays the welcome layer over the calendar; closed, the calendar is used: a month
# forward and back, the first of the month picked by its name, and New starts a record there.
key(keysym('Escape'))  # the layer has the focus; its Close shares its name with the help's
time.sleep(0.3)
click(find('Next month'))
click(find('Previous month'))
first = datetime.date.today().replace(day=1)
click(find('%s, %s %d, %d' % (first.strftime('%A'), first.strftime('%B'), first.day, first.year)))
click(find('New', 'push button'))
log('record started on', first)
click(find('Clients', 'push button'))
click(find('New', 'push button'))
fill('Name', 'Acme')
fill('Hourly rate', '80')
click(find('New job', 'push button'))
fill('Name', 'Website')
choose('Rounding', ['End'])
choose('Rounding interval', ['Down', 'Down', 'Down'])
click(find('New task', 'push button'))
fill('Name', 'Design')
click(find('New record', 'push button'))
time.sleep(0.5)
find('Records', 'table')
log('records view shown')
combo('q')
log('quit sent')
