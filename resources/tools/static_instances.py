"""Makes the four static fonts that the program embeds from the variable Geist: weights 400, 500,
600 and 700, each with tabular figures and the slashed zero in its character map (JUCE applies
no OpenType features and has no weight axis), and each with a style name of its own, since
JUCE tells fonts apart by family and style names.

    static_instances.py <Geist-Variable.ttf> <folder>
Leaves <folder>/Geist-Regular.ttf, Geist-Medium.ttf, Geist-SemiBold.ttf and Geist-Bold.ttf.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

WEIGHTS = [(400, "Regular"), (500, "Medium"), (600, "SemiBold"), (700, "Bold")]
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def feature_mapping(font, tag, source):
    gsub = font["GSUB"].table
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != tag:
            continue
        for index in record.Feature.LookupListIndex:
            for table in gsub.LookupList.Lookup[index].SubTable:
                target = (getattr(table, "mapping", None) or {}).get(source)
                if target is not None:
                    return target
    return None


def slashed_zero(font):
    for number in range(1, 21):
        target = feature_mapping(font, "ss%02d" % number, "zero")
        if target is not None and target.startswith("zero.") and target != "zero.tf":
            return target
    return None


def tabular_slashed_zero(font, slashed, tabular):
    """A new glyph: the slashed zero's outline moved and narrowed as the tabular zero is from
    the proportional one, on the tabular zero's advance."""
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    plain, tab, source = glyf["zero"], glyf[tabular], glyf[slashed]
    for glyph in (plain, tab, source):
        glyph.recalcBounds(glyf)
    ratio = (tab.xMax - tab.xMin) / float(plain.xMax - plain.xMin)
    name = slashed + ".tf"
    made = source.__class__()
    made.__dict__.update(source.__dict__)
    made.coordinates = source.getCoordinates(glyf)[0].copy()
    made.endPtsOfContours = list(source.endPtsOfContours)
    made.flags = source.flags[:]
    made.numberOfContours = source.numberOfContours
    made.program = source.program
    coordinates = made.coordinates
    for i in range(len(coordinates)):
        x, y = coordinates[i]
        coordinates[i] = (round(tab.xMin + (x - plain.xMin) * ratio), y)
    glyf.glyphs[name] = made
    order = font.getGlyphOrder() + [name]
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    made.recalcBounds(glyf)
    hmtx[name] = (hmtx[tabular][0], made.xMin)
    font["maxp"].numGlyphs = len(order)
    return name


def set_names(font, style):
    table = font["name"]
    table.names = [n for n in table.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 25)]
    ribbi = style in ("Regular", "Bold")
    family = "Geist" if ribbi else "Geist " + style
    sub = style if ribbi else "Regular"
    for name_id, text in ((1, family), (2, sub), (3, "Geist-" + style + "-static"), (4, "Geist " + style),
                          (6, "Geist-" + style), (16, "Geist"), (17, style)):
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def main(source, folder):
    variable = TTFont(source)
    slashed = slashed_zero(variable)
    if slashed is None:
        sys.exit(f"{source}: no stylistic set slashes the zero")
    for weight, style in WEIGHTS:
        font = instancer.instantiateVariableFont(TTFont(source), {"wght": weight})
        tabular = {digit: feature_mapping(font, "tnum", digit) for digit in DIGITS}
        if None in tabular.values():
            sys.exit(f"{source}: the digits have no tabular forms")
        zero = tabular_slashed_zero(font, slashed, tabular["zero"])
        for table in font["cmap"].tables:
            if not table.isUnicode():
                continue
            for number, digit in enumerate(DIGITS):
                if 0x30 + number in table.cmap:
                    table.cmap[0x30 + number] = zero if digit == "zero" else tabular[digit]
        font["OS/2"].usWeightClass = weight
        font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0x61) | (0x20 if style == "Bold" else 0x40)
        font["head"].macStyle = 1 if style == "Bold" else 0
        set_names(font, style)
        font.save(f"{folder}/Geist-{style}.ttf")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
