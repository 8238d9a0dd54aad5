# Writes the same small picture as PNGs of several kinds into the folder named first (Pillow:
# palette, grey, grey with alpha, RGBA; ImageMagick: 16-bit and interlaced), then prints each
# file's name and its pixels as Pillow decodes them, "RRGGBBAA" each, row by row.
import subprocess
import sys

from PIL import Image

folder = sys.argv[1]
size = 8
base = Image.new("RGBA", (size, size))
for y in range(size):
    for x in range(size):
        base.putpixel((x, y), (x * 32, y * 32, (x + y) * 16, 255 if (x + y) % 3 else 128))

files = []
def keep(image, name):
    path = f"{folder}/{name}.png"
    image.save(path)
    files.append(path)

keep(base.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16), "palette")
keep(base.convert("L"), "grey")
keep(base.convert("LA"), "greyalpha")
keep(base, "rgba")
subprocess.run(["/usr/bin/convert", f"{folder}/rgba.png", f"PNG64:{folder}/deep.png"], check=True)
files.append(f"{folder}/deep.png")
subprocess.run(["/usr/bin/convert", f"{folder}/rgba.png", "-interlace", "PNG", f"PNG32:{folder}/interlaced.png"], check=True)
files.append(f"{folder}/interlaced.png")

for path in files:
    image = Image.open(path)
    if image.mode in ("I;16", "I"):
        image = image.point(lambda v: v / 256).convert("L")
    image = image.convert("RGBA")
    print(path, " ".join("%02x%02x%02x%02x" % image.getpixel((x, y)) for y in range(size) for x in range(size)))
