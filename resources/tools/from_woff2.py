"""Writes a WOFF2 web font back as a plain TrueType file, for JUCE's font loading, which takes
no WOFF2:

    from_woff2.py <font.woff2> <font.ttf>
"""
import sys

from fontTools.ttLib import TTFont


def main():
    source, target = sys.argv[1], sys.argv[2]
    font = TTFont(source)
    if "glyf" not in font:
        sys.exit(f"{source}: not a TrueType-outlined font")
    font.flavor = None
    font.save(target)


if __name__ == "__main__":
    main()
