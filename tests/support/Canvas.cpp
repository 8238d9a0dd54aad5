/*
 * Paints into an off-screen ARGB image and reads its pixels back, so that tests can judge
 * sharpness, extent and symmetry from what was drawn. Paintings add up on the same image until it
 * is cleared, and the checks look at whatever has gathered there. Coverage is judged by alpha,
 * where a value of 1 still counts as blank.
 */
#include "tests/support/Canvas.h"

#include "ui/theme/PixelGrid.h"

namespace quorlin::tolven::test
{

Canvas::Canvas (int deviceWidth, int deviceHeight) : image (juce::Image::ARGB, deviceWidth, deviceHeight, true) {}

// The scale comes before the shift, so origin is in device pixels: at scale 2 with origin 0.5, x =
// 3 lands on 6.5.
void Canvas::paint (float scale, juce::Point<float> origin, const std::function<void (juce::Graphics&)>& body)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale).translated (origin));
    const auto saved = ui::beginPixelGrid (g);
    // The shared pixel grid gets the same offset as the transform before body runs, so code that
    // consults it agrees with where the drawing lands. The saved grid is put back afterwards for
    // later painting.
    ui::pixelGrid().originX = origin.x;
    ui::pixelGrid().originY = origin.y;
    body (g);
    ui::restorePixelGrid (saved);
}

void Canvas::paintComponent (juce::Component& component, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The false keeps the component's own alpha in effect.
    component.paintEntireComponent (g, false);
}

void Canvas::clear()
{
    image.clear (image.getBounds());
}

// Alpha 0, 1, 254 and 255 pass, anything between is a blended edge. Colour is not looked at, and a
// blank canvas passes.
bool Canvas::isCrisp() const
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y).getAlpha();
            if (a > 1 && a < 254)
                return false;
        }
    return true;
}

std::vector<int> Canvas::coveredRows() const
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 1)
            {
                // Leaving the row at its first covered pixel keeps the result ascending and
                // without duplicates.
                rows.push_back (y);
                break;
            }
    return rows;
}

std::vector<int> Canvas::coveredColumns() const
{
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 1)
            {
                columns.push_back (x);
                break;
            }
    return columns;
}

namespace
{
    // The tolerance is inclusive and applies to each channel separately, not to their sum.
    bool alike (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance &&
               std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
} // namespace

// An empty box stands for the whole image. Pairs run inwards from both edges: a width of 5
// compares columns 0 with 4 and 1 with 3, and the middle one is its own mirror.
bool Canvas::mirrorsInX (juce::Rectangle<int> box, int tolerance) const
{
    if (box.isEmpty())
        box = image.getBounds();

    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int i = 0; i < box.getWidth() / 2; ++i)
            if (!alike (image.getPixelAt (box.getX() + i, y), image.getPixelAt (box.getRight() - 1 - i, y), tolerance))
                return false;
    return true;
}

bool Canvas::mirrorsInY (juce::Rectangle<int> box, int tolerance) const
{
    if (box.isEmpty())
        box = image.getBounds();

    for (int x = box.getX(); x < box.getRight(); ++x)
        for (int i = 0; i < box.getHeight() / 2; ++i)
            if (!alike (image.getPixelAt (x, box.getY() + i), image.getPixelAt (x, box.getBottom() - 1 - i), tolerance))
                return false;
    return true;
}

std::string Canvas::keep (const juce::String& name) const
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halverin-canvas");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an earlier painting of this name has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return ("painting kept as " + file.getFullPathName()).toStdString();
}

// Compares exactly, without tolerance. The loops follow the size of a, so b must be at least as
// large.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    return count;
}

} // namespace quorlin::tolven::test
