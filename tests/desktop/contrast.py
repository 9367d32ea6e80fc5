"""contrast.py <screenshot.png> <window x> <window y> <area>=<x>,<y>,<w>,<h> ...

Measures, in a screenshot, the contrast of the text in each area of the clip
window (given relative to the window) against what is drawn behind it, as
WCAG 2 defines contrast: (L1 + 0.05) / (L2 + 0.05) of relative luminances.
The background of an area is its most common colour; its text is the set of
pixels that differ from it; the text's contrast is that of its fully drawn
pixels (the 90th percentile of the per-pixel contrast, so that the
antialiased edges of glyphs do not count). Prints one line per area,
"<area> <contrast> <background> <text pixels>", and "none" for an area
without text.
"""
import collections
import subprocess
import sys


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def pixels(png, x, y, w, h):
    raw = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def measure(png, x, y, w, h):
    area = pixels(png, x, y, w, h)
    background = collections.Counter(area).most_common(1)[0][0]
    text = [p for p in area if sum(abs(a - b) for a, b in zip(p, background)) > 24]
    if len(text) < 12:
        return None, background, len(text)
    ratios = sorted(ratio(p, background) for p in text)
    return ratios[int(len(ratios) * 0.9)], background, len(text)


def main():
    png, wx, wy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    for spec in sys.argv[4:]:
        name, box = spec.split("=")
        x, y, w, h = (int(v) for v in box.split(","))
        value, background, count = measure(png, wx + x, wy + y, w, h)
        shown = "none" if value is None else f"{value:.2f}"
        print(f"{name} {shown} {'#%02x%02x%02x' % background} {count}")


main()
