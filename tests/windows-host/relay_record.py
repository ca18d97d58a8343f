"""What the host's inline-graphics orbiter.exe drew, read from Wine's relay trace of its GDI calls.

The executable draws a display through the host's own GDIPad: wined3d hands out the display
surface's device context (wined3d_texture_get_dc), GDIPad's constructor sets the transparent
text background on it (SetBkMode), its Text, Line and Ellipse call TextOutA, MoveToEx/LineTo
and Ellipse on that context. The executable's link map (Orbiter.map beside it) names the caller
of each call (the trace's ret=), so a drawing pass is what follows a SetBkMode from GDIPad's
constructor, and its texts are the TextOutA calls from GDIPad::Text: the host's drawing, not
the scene's own labels.

Surfaces are numbered as displays in the order they are first drawn on. A display opened anew
(another mode) gets a new surface before the old one goes (wined3d_texture_decref answering 0):
a new surface takes the number of a surface that is gone later and draws no more after the new
one's first pass, else the first free number. The surface the core gets a context for most
often, every frame, is the render window's, and the core's input box has a surface of its own
while it is open, known by its title: both are "screen".
"""

import bisect
import os
import re

RELAY_FILE = "relay.txt"
MAP_FILE = "Orbiter.map"

CALL = re.compile(r"^([0-9a-f]+):Call ([\w.]+)\((.*)\) ret=([0-9a-f]+)$")
RET = re.compile(r"^([0-9a-f]+):Ret  ([\w.]+)\(\) retval=([0-9a-f]+) ret=([0-9a-f]+)$")
TEXT_ARGS = re.compile(r'^([0-9a-f]+),([0-9a-f]+),([0-9a-f]+),[0-9a-f]+ "(.*)",([0-9a-f]+)$')
MAP_LINE = re.compile(r"^\s*[0-9a-f]{4}:[0-9a-f]{8}\s+(\S+)\s+([0-9a-f]{16})\s")
TRANSPARENT = 1  # SetBkMode's mode for GDIPad's text background


def signed(word):
    value = int(word, 16)
    return value - (1 << 32) if value & 0x80000000 else value


def unescape(text):
    """The trace's escapes (\\xB0, \\", \\\\) as Latin-1 characters, as the cores' record is read."""
    return re.sub(r"\\x([0-9a-fA-F]{2})|\\(.)",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2), text)


class LinkMap:
    """The executable's functions by address, from lld's map."""

    def __init__(self, path):
        found = []
        with open(path, encoding="latin-1") as f:
            for line in f:
                match = MAP_LINE.match(line)
                if match:
                    found.append((int(match.group(2), 16), match.group(1)))
        found.sort()
        self.starts = [address for address, _ in found]
        self.names = [name for _, name in found]

    def function(self, address):
        index = bisect.bisect_right(self.starts, int(address, 16)) - 1
        return self.names[index] if index >= 0 else ""


class Pass:
    def __init__(self, surface):
        self.surface = surface
        self.role = None
        self.texts = []     # (x, y, text)
        self.lines = []     # ((x0, y0), (x1, y1))
        self.ellipses = []  # (left, top, right, bottom)
        self.closed = False


class Drawing:
    """Every drawing pass of the trace so far, each with the role its surface had."""

    def __init__(self, folder, box_titles=()):
        self.passes = []
        self.released = set()
        self.slots = []
        self.box_open = False
        path = os.path.join(folder, RELAY_FILE)
        if not os.path.exists(path):
            return
        functions = LinkMap(os.path.join(folder, MAP_FILE))
        with open(path, encoding="latin-1") as f:
            lines = f.read().splitlines()
        contexts = {}
        for line in lines:
            match = CALL.match(line)
            if match and match.group(2) == "wined3d.wined3d_texture_get_dc":
                surface = match.group(3).split(",")[0]
                contexts[surface] = contexts.get(surface, 0) + 1
        screen = max(contexts, key=contexts.get) if contexts else None
        caller, last_surface, last_decref, by_context, position = {}, {}, {}, {}, {}
        released_at = {}
        current = None
        for line in lines:
            match = CALL.match(line)
            if not match:
                match = RET.match(line)
                if match and match.group(2) == "wined3d.wined3d_texture_decref" and match.group(3) == "00000000":
                    surface = last_decref.get(match.group(1))
                    if surface is not None:
                        self.released.add(surface)
                        released_at[surface] = len(self.passes)
                continue
            thread, function, args, ret = match.groups()
            if function == "wined3d.wined3d_texture_get_dc":
                last_surface[thread] = args.split(",")[0]
                if current is not None:
                    current.closed = True
                continue
            if function == "wined3d.wined3d_texture_decref":
                last_decref[thread] = args
                continue
            if ret not in caller:
                caller[ret] = functions.function(ret)
            where = caller[ret]
            if function == "gdi32.SetBkMode":
                context, mode = args.split(",")
                if "??0GDIPad@@" not in where or int(mode, 16) != TRANSPARENT:
                    continue
                if current is not None:
                    current.closed = True
                current = Pass(last_surface.get(thread))
                by_context[context] = current
                self.passes.append(current)
                continue
            target = by_context.get(args.split(",")[0])
            if target is None or "@GDIPad@@" not in where:
                continue
            if function == "gdi32.TextOutA":
                text = TEXT_ARGS.match(args)
                if text:
                    target.texts.append((signed(text.group(2)), signed(text.group(3)), unescape(text.group(4))))
            elif function == "gdi32.MoveToEx":
                words = args.split(",")
                position[target] = (signed(words[1]), signed(words[2]))
            elif function == "gdi32.LineTo":
                words = args.split(",")
                end = (signed(words[1]), signed(words[2]))
                target.lines.append((position.get(target), end))
                position[target] = end
            elif function == "gdi32.Ellipse":
                target.ellipses.append(tuple(signed(word) for word in args.split(",")[1:5]))
        self._assign_roles(screen, box_titles, released_at)

    def _assign_roles(self, screen, box_titles, released_at):
        boxes = {drawn.surface for drawn in self.passes
                 if drawn.texts and any(drawn.texts[0][2].startswith(title) for title in box_titles)}
        last_pass = {}
        for index, drawn in enumerate(self.passes):
            last_pass[drawn.surface] = index
        # A box is open while its surface has been drawn on since it was last let go (a box
        # opened again may be given the same surface's place).
        self.box_open = any(last_pass[box] >= released_at.get(box, -1) for box in boxes)
        slots = []
        for index, drawn in enumerate(self.passes):
            if drawn.surface == screen or drawn.surface in boxes:
                drawn.role = "screen"
                continue
            if drawn.surface not in slots:
                going = [number for number, holder in enumerate(slots)
                         if holder is None or (holder in released_at and last_pass[holder] < index)]
                if going:
                    slots[going[0]] = drawn.surface
                else:
                    slots.append(drawn.surface)
            drawn.role = "display%d" % slots.index(drawn.surface)
        self.slots = slots

    def newest(self, role):
        """The newest finished pass of a role (display0, display1, screen), or None."""
        for drawn in reversed(self.passes):
            if drawn.closed and drawn.role is not None and drawn.role.startswith(role):
                return drawn
        return None

    def surface(self, display):
        """The surface display number display is drawn on now, or None."""
        return self.slots[display] if display < len(self.slots) else None


def drawn(folder, role, box_titles=()):
    """The texts of the newest drawing pass of a role, one string a Text call."""
    found = Drawing(folder, box_titles).newest(role)
    return [text for _, _, text in found.texts] if found else []
