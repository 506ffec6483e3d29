#!/usr/bin/env python3
"""Typing as a person sees it, measured from outside the program: under a private Xvfb server, the application
opens a document (a new one, or one of tools/layout/generate_realistic_document.py's of a given number of
paragraphs); an X client sends keys through XTest and polls the window's pixels on the caret's line until they
change, and prints per document the time from launch until the first page shows text, the key-to-pixels latency
(median, p95, p99, max) of typed letters, and the same for Page Up.

  bench/app/key_to_pixels.py [--build DIR] [--sizes "0 500 4000"] [--keys N] [--where start|middle] [--shots DIR]

Size 0 is a new document; with --keys 0 only the time to the first page is measured. The X libraries are loaded with ctypes (libX11 and libXtst come with xdotool, which
scripts/debian-packages.txt lists). Benchmarks are run by hand on a machine quiet enough to compare: the load
average is printed with each size.
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# X constants.
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
BUTTON1 = 1
BUTTON2 = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class X:
    """The few Xlib and XTest calls the probe makes."""

    def __init__(self, display):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.xlib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit("cannot open display " + display)
        self.root = self.xlib.XDefaultRootWindow(self.dpy)

    def grab(self, x, y, w, h):
        """The screen's pixels in a rectangle, as bytes (32 bits a pixel)."""
        image = self.xlib.XGetImage(self.dpy, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return b""
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        # XDestroyImage is a macro over the image's own destroy function; the data and the structure are freed.
        self.xlib.XFree(image.contents.data)
        self.xlib.XFree(image)
        return data

    def keycode(self, name):
        return self.xlib.XKeysymToKeycode(self.dpy, self.xlib.XStringToKeysym(name.encode()))

    def key(self, code, down):
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.xlib.XFlush(self.dpy)

    def click(self, x, y, button=BUTTON1):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, button, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, button, 0, 0)
        self.xlib.XSync(self.dpy, 0)


DARK = bytes(1 if v < 100 else 0 for v in range(256))


def dark_count(pixels):
    """Bytes of dark colour components: text drawn on a white page."""
    return pixels.translate(DARK).count(1)


def changed_columns(before, after, width):
    """How many pixel columns differ between two grabs of rows of `width` pixels."""
    row = width * 4
    lo, hi = None, None
    for start in range(0, min(len(before), len(after)), row):
        a, b = before[start:start + row], after[start:start + row]
        if a == b:
            continue
        x = int.from_bytes(a, "little") ^ int.from_bytes(b, "little")
        first = ((x & -x).bit_length() - 1) // 32
        last = (x.bit_length() - 1) // 32
        lo = first if lo is None else min(lo, first)
        hi = last if hi is None else max(hi, last)
    return 0 if lo is None else hi - lo + 1


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def summary(values):
    return "median %.1f ms, p95 %.1f, p99 %.1f, max %.1f (%d)" % (
        statistics.median(values), percentile(values, 95), percentile(values, 99), max(values), len(values))


def wait_for(condition, seconds, step=0.0003):
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        if condition():
            return True
        time.sleep(step)
    return False


def latency(x, code, band, width, least_columns, timeout=2.0):
    """Milliseconds from the key's press until the band's pixels change in at least `least_columns` columns (the
    caret's blinking changes fewer), or None."""
    bx, by, bh = band
    before = x.grab(bx, by, width, bh)
    start = time.perf_counter()
    x.key(code, True)
    seen = None
    while time.perf_counter() - start < timeout:
        now = x.grab(bx, by, width, bh)
        if now != before and changed_columns(before, now, width) >= least_columns:
            seen = time.perf_counter()
            break
        time.sleep(0.0002)
    x.key(code, False)
    return None if seen is None else (seen - start) * 1000


def probe(args, size, work):
    env = dict(os.environ)
    display_file = os.path.join(work, "display")
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, ".config", "tavren"), exist_ok=True)
    # A fresh account asks for a template at launch; with this preference a new document takes the default template.
    with open(os.path.join(home, ".config", "tavren", "com.brisko.tavren.plist"), "w") as plist:
        plist.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                    '<key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer></dict></plist>\n')
    with open(display_file, "w") as fd:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], pass_fds=(fd.fileno(),), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    app = None
    try:
        if not wait_for(lambda: open(display_file).read().strip() != "", 10, 0.01):
            raise SystemExit("Xvfb did not start")
        display = ":" + open(display_file).read().strip()
        env.update(DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), QT_QPA_PLATFORM="xcb")
        x = X(display)
        command = [os.path.join(args.build, "bin", "tavren"), "--no-splash"]
        if size:
            document = os.path.join(work, "doc%d" % size)
            subprocess.run([sys.executable, os.path.join(ROOT, "tools/layout/generate_realistic_document.py"),
                            "--paragraphs", str(size), "--out", document], check=True, stdout=subprocess.DEVNULL)
            command.append(os.path.join(document, "doc.tavren"))
        # The first page is painted once the screen's middle shows the white page (and, in a document, its text).
        middle = (500, 300, 300, 300)
        white = bytes(1 if v > 245 else 0 for v in range(256))

        def first_page_shown():
            pixels = x.grab(*middle)
            return pixels.translate(white).count(1) > len(pixels) // 2 and (not size or dark_count(pixels) > 200)

        launched = time.perf_counter()
        app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        painted = wait_for(first_page_shown, 120, 0.002)
        first_page = time.perf_counter() - launched
        if not painted:
            raise SystemExit("no page painted in the screen's middle")
        if args.keys == 0:
            # Only the launch is timed.
            print("%s (load %s): first page painted %.3f s from launch" % (
                "new document" if not size else "%d paragraphs" % size,
                " ".join(open("/proc/loadavg").read().split()[:3]), first_page))
            sys.stdout.flush()
            return
        time.sleep(1.0)
        # The window's geometry, from xdotool.
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Untitled" if not size else "doc"],
                                 env=env, capture_output=True, text=True).stdout.split()
        if not windows:
            raise SystemExit("no window")
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", windows[0]], env=env, capture_output=True,
            text=True).stdout.split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        cx, cy = wx + ww // 2, wy + wh // 2
        if size and args.where == "middle":
            # The rest of the document is laid out in idle passes after the first pages show; then Page Down, a
            # page a press, takes the view to a page near the middle (about six paragraphs a page).
            time.sleep(min(30.0, size / 150))
            x.click(cx, cy)
            time.sleep(0.5)
            before = x.grab(*middle)
            subprocess.run(["xdotool", "key", "--delay", "15", "--repeat", str(max(1, size // 12)), "Next"], env=env,
                           check=True)
            if not wait_for(lambda: x.grab(*middle) != before, 10, 0.01):
                raise SystemExit("Page Down did not move the view")
            time.sleep(1.0)
        x.click(cx, cy)
        time.sleep(0.6)

        def caret_band():
            """The rows a typed letter changes (a key pressed and the window compared whole): the caret's line."""
            before = x.grab(wx, wy, ww, wh)
            code = x.keycode("x")
            x.key(code, True)
            x.key(code, False)
            time.sleep(1.0)
            after = x.grab(wx, wy, ww, wh)
            row = ww * 4
            rows = [r for r in range(wh) if before[r * row:(r + 1) * row] != after[r * row:(r + 1) * row]]
            if not rows:
                raise SystemExit("a typed letter changed nothing in the window")
            top = max(0, rows[0] - 6)
            return (wx, wy + top, min(wh - top, max(28, rows[-1] - rows[0] + 12)))

        band = caret_band()
        if args.shots:
            # What the probe types into, to look at.
            subprocess.run(["import", "-window", "root", os.path.join(args.shots, "typing-%d.png" % size)], env=env)
        letters = [x.keycode(c) for c in "abcdefghij"]
        space = x.keycode("space")
        typed = []
        for i in range(args.keys):
            code = space if i % 6 == 5 else letters[i % len(letters)]
            value = latency(x, code, band, ww, 3 if code != space else 2, timeout=1.0)
            if value is None:
                band = caret_band()  # the line wrapped: the caret stands on another
            else:
                typed.append(value)
            # As a person types: a key every 80 to 120 ms.
            time.sleep(0.08 + 0.04 * ((i * 7) % 5) / 4)
        pages = []
        page_up = x.keycode("Prior")
        if size:
            page_band = (wx, wy + wh // 3, wh // 3)
            for i in range(max(10, args.keys // 4)):
                value = latency(x, page_up, page_band, ww, 20)
                if value is not None:
                    pages.append(value)
                time.sleep(0.25)
        load = open("/proc/loadavg").read().split()[:3]
        print("%s (load %s)" % ("new document" if not size else "%d paragraphs" % size, " ".join(load)))
        print("  first page painted %.2f s from launch" % first_page)
        print("  typed letters: " + (summary(typed) if typed else "no change seen"))
        if size:
            print("  Page Up: " + (summary(pages) if pages else "no change seen"))
        sys.stdout.flush()
    finally:
        if app:
            app.kill()
            app.wait()
        xvfb.kill()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    parser.add_argument("--sizes", default="0 500 4000")
    parser.add_argument("--keys", type=int, default=100)
    parser.add_argument("--where", choices=("start", "middle"), default="middle")
    parser.add_argument("--shots", help="a folder for a screenshot of each document where the probe types")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit(tool + " is missing (scripts/debian-packages.txt lists it)")
    for size in (int(s) for s in args.sizes.split()):
        work = tempfile.mkdtemp()
        try:
            probe(args, size, work)
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
