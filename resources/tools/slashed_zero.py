"""Makes the slashed-zero form of a Geist font: the digit zero takes the glyph of the stylistic
set that slashes it, so text shows it without OpenType features (which JUCE does not apply).

    slashed_zero.py <Geist-Variable.ttf> <Geist-Variable-SlashedZero.ttf>
"""
import sys

from fontTools.ttLib import TTFont


def slashed_glyph(font):
    """The glyph that the font's own substitution puts in place of "zero" for a slashed zero."""
    gsub = font["GSUB"].table
    for record in gsub.FeatureList.FeatureRecord:
        if not record.FeatureTag.startswith("ss"):
            continue
        for index in record.Feature.LookupListIndex:
            for table in gsub.LookupList.Lookup[index].SubTable:
                mapping = getattr(table, "mapping", None) or {}
                target = mapping.get("zero")
                if target is not None and target.startswith("zero.") and target != "zero.tf":
                    return target
    return None


def main(source, target):
    font = TTFont(source)
    glyph = slashed_glyph(font)
    if glyph is None:
        sys.exit(f"{source}: no stylistic set slashes the zero")
    for table in font["cmap"].tables:
        if table.isUnicode() and 0x30 in table.cmap:
            table.cmap[0x30] = glyph
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
