#!/usr/bin/env python3
"""relay_record against small traces written here: which calls make a drawing pass, which
surface is which display when displays are opened anew, when the input box is open."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_record  # noqa: E402

# A link map with GDIPad's constructor and Text, and a scene function that also sets the
# text background and draws text (as the scene's labels do).
FUNCTIONS = ((0x465110, "??0GDIPad@@QAE@PAXPAUHDC__@@@Z"), (0x465bd0, "?Text@GDIPad@@UAE_NHHPBDH@Z"),
             (0x465d00, "?Ellipse@GDIPad@@UAEXHHHH@Z"), (0x4d5a00, "?Init3DFonts@Scene@@QAEXXZ"),
             (0x4d6000, "?Render@Scene@@QAEXXZ"))
PAD = "00465186"      # inside GDIPad's constructor
TEXT = "00465be9"     # inside GDIPad::Text
ELLIPSE = "00465d59"  # inside GDIPad::Ellipse
SCENE = "004d5a47"    # inside Scene::Init3DFonts
BACK_BUFFER = "001e66c8"
BOX_TITLE = "Enter Target"


def get_dc(surface):
    return "00d0:Call wined3d.wined3d_texture_get_dc(%s,00000000,00affcf4) ret=69ef068e" % surface


def pad(context, caller=PAD):
    return "00d0:Call gdi32.SetBkMode(%s,00000001) ret=%s" % (context, caller)


def text(context, string, x=2, y=0, caller=TEXT):
    return '00d0:Call gdi32.TextOutA(%s,%08x,%08x,04a28931 "%s",%08x) ret=%s' % (
        context, x & 0xffffffff, y & 0xffffffff, string, len(string), caller)


def release(surface):
    return ["00d0:Call wined3d.wined3d_texture_decref(%s) ret=69eee30b" % surface,
            "00d0:Ret  wined3d.wined3d_texture_decref() retval=00000000 ret=69eee30b"]


def drawing_pass(surface, context, *strings):
    return [get_dc(surface), pad(context)] + [text(context, s) for s in strings]


def frame():
    """The render window's context, handed out every frame, more often than any display's."""
    return [get_dc(BACK_BUFFER)] * 3


def traced(lines):
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, relay_record.MAP_FILE), "w") as f:
        f.write(" Orbiter\n\n Address  Publics by Value  Rva+Base  Lib:Object\n\n")
        for address, name in FUNCTIONS:
            f.write(" 0001:%08x       %s %016x     o_GDIClient.obj\n" % (address - 0x401000, name, address))
    with open(os.path.join(folder, relay_record.RELAY_FILE), "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")
    return relay_record.Drawing(folder, (BOX_TITLE,))


class Roles(unittest.TestCase):
    # (what happens, trace, expected newest texts per role, box open)
    CASES = (
        ("one display drawn twice: the newest pass, its bytes as Latin-1",
         drawing_pass("07116028", "01", "Tarvik", r"Target: 33.438\xb0W") + frame() +
         drawing_pass("07116028", "02", "Tarvik", r"Target: 12.500\xb0E") + frame(),
         {"display0": ["Tarvik", "Target: 12.500\u00b0E"], "display1": []}, False),
        ("a pass still being written is not read",
         drawing_pass("07116028", "01", "Tarvik", "first") + frame() + drawing_pass("07116028", "02", "Tarvik"),
         {"display0": ["Tarvik", "first"]}, False),
        ("the scene's labels and text from elsewhere are not a display's",
         [get_dc("07000000"), pad("09", SCENE), text("09", "A", caller=SCENE)] +
         drawing_pass("07116028", "01", "Tarvik") + [text("01", "not GDIPad", caller=SCENE)] + frame(),
         {"display0": ["Tarvik"], "display1": []}, False),
        ("two displays, numbered as first drawn",
         drawing_pass("07226070", "01", "Left") + drawing_pass("07226b08", "02", "Right") + frame() +
         drawing_pass("07226b08", "03", "Right again") + frame(),
         {"display0": ["Left"], "display1": ["Right again"]}, False),
        ("another mode: its new surface drawn before the old one goes takes the old one's number",
         drawing_pass("07116028", "01", "Tarvik") + frame() + drawing_pass("0715ab78", "02", "Orbit") +
         release("07116028") + frame() + drawing_pass("0715ab78", "03", "Orbit") + frame(),
         {"display0": ["Orbit"], "display1": []}, False),
        ("the input box open: its surface is the screen's, not a display's",
         drawing_pass("07116028", "01", "Tarvik") + frame() + drawing_pass("0715aab0", "02", BOX_TITLE, "12.5E") +
         frame(),
         {"display0": ["Tarvik"], "display1": [], "screen": [BOX_TITLE, "12.5E"]}, True),
        ("the box closed, then opened again on the same surface's place",
         drawing_pass("0715aab0", "02", BOX_TITLE) + release("0715aab0") + frame() +
         drawing_pass("07116028", "01", "Tarvik") + frame() + drawing_pass("0715aab0", "03", BOX_TITLE) + frame(),
         {"display0": ["Tarvik"]}, True),
        ("the box closed and at once opened again there",
         drawing_pass("07116028", "01", "Tarvik") + drawing_pass("0715aab0", "02", BOX_TITLE) + release("0715aab0") +
         drawing_pass("0715aab0", "03", BOX_TITLE) + frame(),
         {"display0": ["Tarvik"]}, True),
        ("the box closed",
         drawing_pass("0715aab0", "02", BOX_TITLE) + frame() + release("0715aab0") +
         drawing_pass("07116028", "01", "Tarvik") + frame(),
         {"display0": ["Tarvik"]}, False),
    )

    def test_roles(self):
        for label, lines, expected, box_open in self.CASES:
            with self.subTest(label):
                drawing = traced(lines)
                for role, texts in expected.items():
                    newest = drawing.newest(role)
                    self.assertEqual([t for _, _, t in newest.texts] if newest else [], texts, role)
                self.assertEqual(drawing.box_open, box_open)

    def test_released_display(self):
        drawing = traced(drawing_pass("07116028", "01", "Tarvik") + frame() + release("07116028") + frame())
        self.assertEqual(drawing.surface(0), "07116028")
        self.assertIn("07116028", drawing.released)

    def test_ellipses_and_places(self):
        lines = drawing_pass("07116028", "01") + [
            text("01", "Rad Alt", x=254, y=52),
            "00d0:Call gdi32.Ellipse(01,0000001c,00000036,000000e4,000000fe) ret=%s" % ELLIPSE,
            text("01", "minus", x=-3, y=-3)] + frame()
        newest = traced(lines).newest("display0")
        self.assertEqual(newest.texts, [(254, 52, "Rad Alt"), (-3, -3, "minus")])
        self.assertEqual(newest.ellipses, [(28, 54, 228, 254)])


if __name__ == "__main__":
    unittest.main()
