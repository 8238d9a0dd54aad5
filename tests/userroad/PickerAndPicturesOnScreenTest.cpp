#include "tests/userroad/LiveRoadFixture.h"

#include <optional>
#include <set>

// The window's widgets that open from the settings and the DAW pages, worked by a real pointer in
// the running program on a display of the case's own, with the fake Live of the user's road.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;

namespace
{
const juce::Colour background (0xff060606);

/** The settings button, first of the header's four at the right. */
const juce::Point<float> settingsButton (268, 25);

struct PickerAndPictures : LiveRoad
{
};
} // namespace

// The settings page's own-colour swatch opens the colour picker beside it, filling its window;
// a colour taken from its shade area is the ring's own colour, kept in the window's settings.
TEST_F (PickerAndPictures, TheRingColoursPickerOpensFromItsSwatchFillsItsWindowAndKeepsTheColourChosen)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const juce::Rectangle<float> body (19, 100, 366, 500);
    clickUntilShows (window, settingsButton, "e2-01-settings",
                     [&] (const Grab& g) { return differing (g, main, body) > 2000; });

    // The page's end, where the ring colour's swatches stand: the last, pink one is the own colour.
    const juce::Colour pink (255, 122, 182);
    window.hover ({200, 400});
    tool ({"xdotool", "click", "--repeat", "80", "--delay", "20", "5"});
    const auto scrolled = grabWhen (window, "e2-02-settings-end",
                                    [&] (const Grab& g) { return g.pixelsNear ({340, 100, 50, 500}, pink, 20) > 100; });
    std::optional<juce::Point<float>> swatch;
    for (int y = 100; y < 600 && !swatch; ++y)
        if (scrolled.pixelsNear ({340, (float)y, 50, 1}, pink, 20) > 8 &&
            scrolled.pixelsNear ({340, (float)y + 8.0f, 50, 1}, pink, 20) > 8)
            for (int x = 340; x < 390 && !swatch; ++x)
                if (near (scrolled.at ((float)x, (float)y + 8.0f), pink, 20))
                    swatch = juce::Point<float> ((float)x + 8.0f, (float)y + 8.0f);
    ASSERT_TRUE (swatch.has_value()) << "no own-colour swatch at the page's end";

    // Its click opens the picker in a window of its own.
    const auto pid = juce::String ((int)run.program->processId());
    const auto picker = [&]
    {
        for (const auto& id : juce::StringArray::fromLines (
                 tool ({"xdotool", "search", "--all", "--onlyvisible", "--pid", pid, "--name", ""})))
            if (id.trim().isNotEmpty() && id.trim() != window.id)
                return id.trim();
        return juce::String();
    };
    for (int attempt = 0; attempt < 3 && picker().isEmpty(); ++attempt)
    {
        window.click (*swatch);
        waitFor ([&] { return picker().isNotEmpty(); }, 8000);
    }
    ASSERT_TRUE (picker().isNotEmpty()) << "the swatch opened no picker\n" << log();
    FaceWindow pickerWindow;
    pickerWindow.id = picker();
    const auto place = pickerWindow.settledGeometry();
    EXPECT_EQ (place.getWidth(), 404);
    EXPECT_EQ (place.getHeight(), 256);

    // The picker fills its window: the shade area and the hue strip run to its right edge.
    const auto shot = home.home().getChildFile ("picker.png");
    const auto grabPicker = [&]
    {
        tool ({"import", "-window", pickerWindow.id, shot.getFullPathName()});
        return juce::ImageFileFormat::loadFrom (shot);
    };
    juce::Image opened;
    waitFor (
        [&]
        {
            opened = grabPicker();
            return opened.isValid() && opened.getWidth() == 404 && opened.getPixelAt (380, 108) != opened.getPixelAt (30, 108);
        });
    ASSERT_TRUE (opened.isValid());
    grabFolder().createDirectory();
    shot.copyFileTo (grabFolder().getChildFile ("e2-03-colour-picker.png"));
    const auto distinct = [&] (int y, int from, int to)
    {
        std::set<juce::uint32> colours;
        for (int x = from; x < to; ++x)
            colours.insert (opened.getPixelAt (x, y).getARGB());
        return colours.size();
    };
    EXPECT_GT (distinct (108, 300, 390), 20u) << "the shade area stops short of the window's right";
    EXPECT_GT (distinct (195, 300, 390), 20u) << "the hue strip stops short of the window's right";
    EXPECT_EQ (opened.getPixelAt (395, 20), opened.getPixelAt (200, 20)) << "the window's right is left unpainted";

    // A colour taken from the shade area: the ring's own, kept once the picker closes.
    const auto at = place.getPosition() + juce::Point<int> (300, 60);
    tool ({"xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1"});
    ASSERT_TRUE (waitFor ([&] { return windowFile.loadFileAsString().contains ("\"custom\""); }, 20000))
        << windowFile.loadFileAsString() << "\n" << log();
    const auto kept = juce::JSON::parse (windowFile.loadFileAsString());
    EXPECT_EQ (kept["accent"].toString(), "custom");
    EXPECT_TRUE (kept["customAccent"].toString().isNotEmpty()) << windowFile.loadFileAsString();
    tool ({"xdotool", "key", "--window", pickerWindow.id, "Escape"});
    grabWhen (window, "e2-04-own-ring-colour", [] (const Grab&) { return true; });

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}
