# An independent readable accent: WCAG 2 contrast, colorsys for the hue and brightness split,
# 24 halvings of the brightness toward white or black. Reads "colour background ratio lighter"
# lines (hex ARGB, a float, 0 or 1) from the file named first and prints one hex RGB a line.
import colorsys
import sys


def channel(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def rgb_of(argb):
    return ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255)


def readable(colour, background, ratio, lighter):
    if contrast(colour, background) >= ratio:
        return colour
    h, s, v = colorsys.rgb_to_hsv(*(c / 255.0 for c in colour))
    low, high = v, (1.0 if lighter else 0.0)
    result = (255, 255, 255) if lighter else (0, 0, 0)
    for _ in range(24):
        mid = (low + high) / 2.0
        tried = tuple(int(c * 255.0 + 0.5) for c in colorsys.hsv_to_rgb(h, s, mid))
        if contrast(tried, background) >= ratio:
            result, high = tried, mid
        else:
            low = mid
    return result


with open(sys.argv[1]) as cases:
    for line in cases:
        colour, background, ratio, lighter = line.split()
        r = readable(rgb_of(int(colour, 16)), rgb_of(int(background, 16)), float(ratio), lighter == "1")
        print("%02x%02x%02x" % r)
