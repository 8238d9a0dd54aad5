// The strip's words on the screen: folded while Live has no track armed, the strip names what is
// missing ("No track armed"), not the header's status word; once Live arms Vocal, it names Vocal.

#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceText.h"
#include "ui/theme/TextLines.h"

namespace quorlin::tolven::test::userroad
{
namespace
{
    using StripWordsOnScreen = LiveRoad;

    /** The width, in face pixels, that a text takes as the strip's name draws it. */
    float nameWidth (const juce::String& text)
    {
        return ui::textWidth (ui::faceFont (16.0f, 600), text);
    }

    /** The strip's own scale: its face is 50 high (a grab's scale reads the full window's width). */
    float stripScale (const Grab& grab)
    {
        return (float)grab.face.getHeight() / 50.0f;
    }

    /** The first run of face columns of a band of the strip that hold ink, up to a gap of 8
        empty columns (a word's spaces are narrower), or (-1, -1). */
    std::pair<int, int> stripInk (const Grab& grab, juce::Rectangle<float> band)
    {
        const auto s = stripScale (grab);
        const auto area = (band * s).toNearestInt().getIntersection (grab.face.getBounds());
        int first = -1, last = -1;
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            bool ink = false;
            for (int y = area.getY(); !ink && y < area.getBottom(); ++y)
                ink = !near (grab.face.getPixelAt (x, y), juce::Colour (0xff060606), 40);
            if (ink)
            {
                first = first < 0 ? x : first;
                last = x;
            }
            else if (first >= 0 && (float)(x - last) >= 8.0f * s)
                break;
        }
        if (first < 0)
            return {-1, -1};
        return {(int)std::floor ((float)first / s), (int)std::floor ((float)last / s)};
    }

    /** The ink of the strip's name, the first words from its place at x 89 up to where the
        strip's words end, 213 past the strip's base (70 while those words take no more room). */
    std::pair<int, int> nameInk (const Grab& grab)
    {
        return stripInk (grab, {89, 15, 283 - 89, 20});
    }

    bool showsName (const Grab& grab, const juce::String& text)
    {
        const auto [first, last] = nameInk (grab);
        return first >= 0 && std::abs ((float)(last - first + 1) - nameWidth (text)) <= 4.0f;
    }
} // namespace

TEST_F (StripWordsOnScreen, TheStripNamesTheMissingTrackThenTheTrackLiveArms)
{
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
    test::FakeLiveScript script (test::FakeLiveScript::freePort(),
                                 {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--monitor",
                                  "off"});
    ASSERT_TRUE (script.start()) << "Live's script did not start";
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    const auto whole = window.settledGeometry();

    // The header's third button folds the window to its strip.
    window.click ({336, 25});
    ASSERT_TRUE (waitFor ([&] { return window.settledGeometry().getHeight() < whole.getHeight() / 2; }, 30000))
        << "the window never folded\n"
        << log();
    pointerAway (window);

    // Nothing armed: the strip says so where the track's name goes.
    const auto missing = grabWhen (window, "s1-strip-without-an-armed-track",
                                   [] (const Grab& g) { return showsName (g, "No track armed"); });
    const auto [first, last] = nameInk (missing);
    EXPECT_TRUE (showsName (missing, "No track armed"))
        << "the strip's name is " << (last - first + 1) << " px wide, not \"No track armed\" ("
        << nameWidth ("No track armed") << "); \"Not playing\" is " << nameWidth ("Not playing") << "\n"
        << log();

    // Live arms Vocal: the strip names it.
    script.order (R"({"arm": "Vocal"})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto armed =
        grabWhen (window, "s2-strip-with-vocal-armed", [] (const Grab& g) { return showsName (g, "Vocal"); });
    const auto [armedFirst, armedLast] = nameInk (armed);
    EXPECT_TRUE (showsName (armed, "Vocal")) << "the strip's name is " << (armedLast - armedFirst + 1)
                                             << " px wide, not \"Vocal\" (" << nameWidth ("Vocal") << ")\n"
                                             << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

} // namespace quorlin::tolven::test::userroad
