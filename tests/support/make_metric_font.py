"""Makes the metric test fonts: every glyph advances 0.5 em, ascender + descender = 1 em, and
'H' is a known box (x 0.1 to 0.4 em, cap height 0.7 em); 'O' is a box of 0.05 to 0.45 em.
The second font is the same without 'H'.

    make_metric_font.py <folder>
Leaves <folder>/Metric.ttf and <folder>/MetricNoH.ttf.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000
ADVANCE = 500


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def build(path, with_h):
    chars = [c for c in range(0x21, 0x7F) if with_h or c != ord("H")]
    names = [".notdef", "space"] + ["g%04X" % c for c in chars]
    glyphs = {".notdef": box(60, 0, 440, 600), "space": empty()}
    for c in chars:
        if c == ord("H"):
            glyphs["g%04X" % c] = box(100, 0, 400, 700)
        elif c == ord("O"):
            glyphs["g%04X" % c] = box(50, 0, 450, 700)
        else:
            glyphs["g%04X" % c] = box(100, 0, 400, 500)
    cmap = {0x20: "space"}
    cmap.update({c: "g%04X" % c for c in chars})
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    metrics = {}
    for name in names:
        glyph = glyphs[name]
        glyph.recalcBounds(fb.font["glyf"]) if hasattr(glyph, "recalcBounds") else None
        metrics[name] = (ADVANCE, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Metric" if with_h else "MetricNoH", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build(sys.argv[1] + "/Metric.ttf", True)
    build(sys.argv[1] + "/MetricNoH.ttf", False)
