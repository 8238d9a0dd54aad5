#include "model/records/ClassIdConversion.h"
#include "tests/support/CubaseProjectBuilder.h"
#include "tests/support/JackDummyServer.h"
#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceText.h"
#include "ui/theme/Theme.h"

#include <cmath>
#include <iostream>
#include <optional>

// The user's road through the window's second layer: the settings page's notice card, the
// input's clip, a Cubase project question and a quit that keeps what was changed. Each cause happens for real in the
// running program, on a display of the case's own with the fake DAWs, and each step is read from what the window shows.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff), secondary (0xffa8a8a8);
/** The warning tone of a notice card's border in the dark look. */
const juce::Colour warning (0xffffc23d);

/** A VST3 plug-in as a Live Set holds it, of a class this computer doesn't have. */
juce::String missingDevice (int n, const juce::String& name)
{
    juce::String uid;
    for (int i = 0; i < 4; ++i)
        uid << "<Fields." << i << " Value=\"" << (0x51000000 + n * 16 + i) << "\"/>";
    return "<PluginDevice Id=\"" + juce::String (100 + n) +
           "\"><On><Manual Value=\"true\"/></On><PluginDesc>"
           "<Vst3PluginInfo Id=\"0\"><Name Value=\"" +
           name + "\"/><Uid>" + uid +
           "</Uid><Preset><Vst3Preset Id=\"0\"><ProcessorState></ProcessorState></Vst3Preset></Preset>"
           "</Vst3PluginInfo></PluginDesc></PluginDevice>";
}

/** The last line the window said, its notices' texts. */
juce::StringArray saidNotices (const juce::String& log)
{
    const auto lines = juce::StringArray::fromLines (log);
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].contains ("window says: "))
        {
            auto said =
                juce::StringArray::fromTokens (lines[i].fromFirstOccurrenceOf ("window says: ", false, false), "|", "");
            said.trim();
            return said;
        }
    return {};
}

/** The road's home with Live; the DAW a case plays through the driver need not be Live. */
struct UserRoadPages : LiveRoad
{
    /** The DAW plays for three seconds through the driver; the gain at which the monitor played
        the input in its last blocks, the middle of those that fit one (-1 when none did). */
    double heardGain()
    {
        recording.deleteFile();
        const auto [code, output] = host (dawRun (3.0));
        EXPECT_EQ (code, 0) << output;
        return gainHeard (readPlayed());
    }

    /** The window's notices pass the check. A Live program running elsewhere on the machine
        (another case's stand-in) makes the window tell that Live doesn't play through the driver
        until it ends. */
    bool noticesAre (const std::function<bool (const juce::StringArray&)>& check)
    {
        return waitFor ([&] { return check (saidNotices (log())); });
    }
    /** Vocal's Set with a long chain from another studio: Test Gain, then five dozen plug-ins this
        computer doesn't have, whose names it gives back; the window tells of the script's name. */
    juce::StringArray writeSetMissingPlugins()
    {
        EXPECT_TRUE (windowFile.replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"],)"
                                                 R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["live"]})"));
        juce::String devices = test::road::testGainDevice (gainClass, "0000003F");
        juce::StringArray missing;
        for (const auto* maker : {"Tape", "Plate", "Analog Bus", "Tube", "Spring", "Vintage", "Studio", "Console"})
            for (const auto* kind :
                 {"Saturator", "Reverb", "Compressor", "Exciter", "Delay", "Equalizer", "Chorus", "Limiter"})
                missing.add (juce::String (maker) + " " + kind + " Deluxe");
        for (int i = 0; i < missing.size(); ++i)
            devices << missingDevice (i, missing[i]);
        test::road::writeLiveSet (set, devices);
        return missing;
    }

    /** The missing plug-ins' notice first, and the card's pager for the script's name. */
    static bool missingFirst (const juce::StringArray& said, const juce::StringArray& missing)
    {
        return said.size() == 2 && said[0].contains ("HALVERIN can't find " + missing[0]) &&
               said[0].contains (missing[missing.size() - 1]) && said[1].startsWith ("Live lists HALVERIN's script");
    }
};

/** The settings button, first of the header's four at the right. */
const juce::Point<float> settingsButton (268, 25);

/** The card's foot: its buttons and the pager, where a focus ring shows. */
const juce::Rectangle<float> cardFoot (19, 640, 366, 56);

/** The pager's row at the card's foot (the card's bottom less its 14 px margin and the row's 20),
    right of the card's middle, and the same row left of the pager. */
const juce::Rectangle<float> pagerRow (200, 652, 180, 36), pagerRowLeft (24, 660, 250, 20);

/** The focus ring's colour, the dark look's accent. */
const juce::Colour ringColour (0xff9a8cff);

bool isRing (juce::Colour c)
{
    return near (c, ringColour, 30);
}

/** The pixels of an area that are neither the card's fill nor the focus ring. */
int inkIn (const Grab& g, juce::Rectangle<float> area)
{
    const auto fill = g.at (pagerRow.getX(), pagerRow.getY());
    int count = 0;
    for (float y = area.getY(); y < area.getBottom(); ++y)
        for (float x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = g.at (x, y);
            count += !near (c, fill, 60) && !isRing (c) ? 1 : 0;
        }
    return count;
}

/** The pager shows at the card's foot: its words at the right of the row, and no line of the
    card's text beside them. */
bool pagerShows (const Grab& g)
{
    return inkIn (g, {300, 660, 80, 20}) > 60 && inkIn (g, pagerRowLeft) == 0;
}

/** The focus ring on the pager's row: its left edge and the empty columns between the count
    words and it; none when no ring shows there. */
std::optional<std::pair<int, int>> ringBeside (const Grab& g)
{
    const auto fill = g.at (pagerRow.getX(), pagerRow.getY());
    int ringLeft = -1, inkRight = -1;
    for (int x = (int)pagerRow.getX(); x < (int)pagerRow.getRight() && ringLeft < 0; ++x)
        for (int y = (int)pagerRow.getY(); y < (int)pagerRow.getBottom(); ++y)
        {
            const auto c = g.at ((float)x, (float)y);
            if (isRing (c))
            {
                ringLeft = x;
                break;
            }
            if (!near (c, fill, 60))
                inkRight = x;
        }
    if (ringLeft < 0 || inkRight < 0)
        return std::nullopt;
    return std::pair{ringLeft, ringLeft - inkRight - 1};
}
} // namespace

// Several notices at once on the settings page, the first about the many plug-ins of Vocal that
// this computer doesn't have: its card is taller than its room, and its pager starts out of
// sight. The keyboard reaches the pager, and Page Up and Page Down scroll the card's text.
TEST_F (UserRoadPages, ATallNoticeCardOnTheSettingsPageIsReachedByTabAndScrolledByPageUpAndPageDown)
{
    const auto missing = writeSetMissingPlugins();
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto expected = [&] (const juce::StringArray& said) { return missingFirst (said, missing); };
    ASSERT_TRUE (noticesAre (expected)) << "other notices show\n" << log();

    window.hover ({200, 120});
    const auto main =
        grabWhen (window, {}, [] (const Grab& g) { return g.pixelsOtherThan (cardFoot, background, 40) > 100; });
    const auto settings = clickUntilShows (window, settingsButton, "r2-50-tall-notice-on-the-settings-page",
                                           [&] (const Grab& g) {
                                               return differing (g, main, {19, 100, 366, 200}) > 2000 &&
                                                      g.pixelsOtherThan (cardFoot, background, 40) > 100;
                                           });
    ASSERT_GT (settings.pixelsOtherThan (cardFoot, background, 40), 100) << "the settings page hid the card\n" << log();

    // The pager stands at the card's foot from the start, under the long text that scrolls above it.
    EXPECT_TRUE (pagerShows (settings)) << "the card's text hides its pager";

    // Tab walks the page to the card's pager: the focus ring shows on it, the card unscrolled.
    // Page Down moves the text on a page, the pager staying; Page Up brings the text's start
    // back. A notice that comes or goes meanwhile (another DAW program on the machine) takes the
    // step again.
    const juce::Rectangle<float> card (19, 300, 366, 396);
    Grab start, focused, paged, back;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ASSERT_TRUE (noticesAre (expected)) << log();
        const auto saidBefore = linesContaining ("window says");
        start = grabWhen (window, {}, [] (const Grab&) { return true; });
        bool reached = false;
        for (int tab = 0; tab < 60 && !reached; ++tab)
        {
            ASSERT_TRUE (window.keys ({"Tab"}));
            focused = grabWhen (
                window, {}, [&] (const Grab& g) { return ringBeside (g).has_value(); }, 400);
            reached = ringBeside (focused).has_value();
        }
        ASSERT_TRUE (reached) << "Tab never reached the card's pager";
        focused = grabWhen (window, "r2-51-card-pager-focused", [] (const Grab&) { return true; });

        ASSERT_TRUE (window.keys ({"Next"}));
        paged = grabWhen (window, "r2-52-card-paged-down",
                          [&] (const Grab& g) { return differing (g, focused, card) > 2000; });
        ASSERT_TRUE (window.keys ({"Prior"}));
        back = grabWhen (window, "r2-53-card-paged-back-up",
                         [&] (const Grab& g) { return differing (g, focused, card) < 30; });
        if (linesContaining ("window says") == saidBefore)
            break;
        std::cout << "[  RETRY   ] the window's notices changed under the step; taking it again" << std::endl;
    }
    EXPECT_LT (differing (start, focused, {19, 300, 366, 340}), 30) << "the focus on the pager scrolled the card";
    EXPECT_GT (differing (paged, focused, card), 2000) << "Page Down didn't scroll the card\n" << log();
    EXPECT_LT (differing (back, focused, card), 30) << "Page Up didn't bring the card's start back";

    // The ring stands 7 px clear of the count words before it, as a heading's ring stands clear
    // of its words; the pager stays in view, ring and all, while the text is paged down.
    for (const auto* shown : {&focused, &paged})
    {
        const auto ring = ringBeside (*shown);
        ASSERT_TRUE (ring.has_value()) << "no ring on the pager in " << shown->file.getFileName();
        EXPECT_GE (ring->second, 7) << "the ring stands tight against the count words in " << shown->file.getFileName();
        EXPECT_TRUE (pagerShows (*shown)) << "the pager left the card in " << shown->file.getFileName();
    }

    // Scrolled, the text goes under the card's top margin: the band below the top border shows
    // only the card's fill, no slice of a line.
    for (const auto* scrolled : {&paged})
    {
        float border = 0.0f;
        for (float y = 280.0f; y < 330.0f && border == 0.0f; ++y)
            if (scrolled->pixelsNear ({100, y, 1, 1}, warning, 40) == 1)
                border = y;
        ASSERT_GT (border, 0.0f) << "no card border in " << scrolled->file.getFileName();
        const auto fill = scrolled->at (24, border + 6);
        EXPECT_EQ (scrolled->pixelsOtherThan ({24, border + 1, 340, 10}, fill, 40), 0)
            << "the card's top border cuts through its scrolled text in " << scrolled->file.getFileName();
    }

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The list's tab band's bottom on the main page, and the lower half of the first tab's label. */
const float tabBandBottom = 324.0f;
const juce::Rectangle<float> tabLabelFoot (60, 300, 80, 8);
/** The narrow list's Track / Vadav / Preset switch, and its first row's name and foot. */
const juce::Rectangle<float> switchLabels (160, 350, 200, 16), firstRowName (57, 404, 100, 16);
const float firstRowBottom = 432.0f;

/** The y of the card's top border, in its warning tone, down the column at x 100; 0 for none. */
float cardTopBorder (const Grab& g)
{
    for (float y = 280.0f; y < 600.0f; ++y)
        if (g.pixelsNear ({100, y, 1, 1}, warning, 40) == 1)
            return y;
    return 0.0f;
}

/** The wide window's card in the ring column, in window pixels: every run of rows with ink
    inside its frame above its pager is a whole line (at least 9 px tall), none cut short. */
bool wholeLinesOnly (const Grab& g)
{
    const auto& image = g.face;
    const int x0 = 25, x1 = 300, column = 60;
    int top = -1, bottom = -1;
    for (int y = 300; y < 600; ++y)
        if (near (image.getPixelAt (column, y), warning, 40))
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    if (top < 0 || bottom - top < 40)
        return false;
    const auto fill = image.getPixelAt (x0 - 3, bottom - 3);
    std::vector<std::pair<int, int>> runs;
    // The pinned pager (20 px over the 14 px margin) is no line of the text: it is left out.
    for (int y = top + 2; y < bottom - 34; ++y)
    {
        bool drawn = false;
        for (int x = x0; x < x1 && !drawn; ++x)
            drawn = !near (image.getPixelAt (x, y), fill, 60);
        if (!drawn)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back ({y, y});
    }
    bool whole = !runs.empty();
    for (const auto& [first, last] : runs)
    {
        if (last - first + 1 < 9)
            std::cout << "[ user road ] a cut line at rows " << first << ".." << last << " of the card's " << top
                      << ".." << bottom << std::endl;
        whole = whole && last - first + 1 >= 9;
    }
    return whole;
}

/** The header's shape button: the narrow window's second of four, and the wide window's. */
const juce::Point<float> shapeNarrow (302, 25), shapeWide (638.0f * 404.0f / 740.0f, 25.0f * 404.0f / 740.0f);

/** The tall card's text on the main page, over the list's end, in the narrow window; in the wide
    window's ring column (in the narrow face's measure that its grabs take). */
const juce::Rectangle<float> narrowCardText (19, 470, 366, 150),
    wideCardText (19.0f * 404.0f / 740.0f, 380.0f * 404.0f / 740.0f, 290.0f * 404.0f / 740.0f,
                  120.0f * 404.0f / 740.0f);
} // namespace

// The tall notice's text turned down by the wheel keeps its place when the window turns wide
// and narrow again by the header's shape button: it doesn't jump back to its first line.
TEST_F (UserRoadPages, AScrolledNoticeKeepsItsPlaceWhenTheWindowTurnsWideAndNarrow)
{
    const auto missing = writeSetMissingPlugins();
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    ASSERT_TRUE (noticesAre ([&] (const juce::StringArray& said) { return missingFirst (said, missing); })) << log();

    // The card's text has come to rest: two grabs in a row agree on it (the text glides).
    const auto settled = [] (Grab& previous, juce::Rectangle<float> area)
    {
        return [&previous, area] (const Grab& g)
        {
            const bool same = previous.isValid() && differing (g, previous, area) < 20;
            previous = g;
            return same;
        };
    };
    const auto wheel = [&] (juce::Point<float> at, int button, int turns)
    {
        window.hover (at);
        for (int i = 0; i < turns; ++i)
            tool ({"xdotool", "click", juce::String (button)});
    };

    Grab last;
    window.hover (narrowCardText.getCentre());
    const auto top = grabWhen (window, "r2-80-tall-notice", settled (last, narrowCardText));
    wheel (narrowCardText.getCentre(), 5, 3);
    last = {};
    const auto scrolled = grabWhen (window, "r2-81-notice-scrolled", settled (last, narrowCardText));
    ASSERT_GT (differing (scrolled, top, narrowCardText), 500) << "the wheel didn't scroll the card's text\n" << log();

    // Wide: the card keeps its place (it differs from the wide card at its top, taken last).
    window.click (shapeNarrow);
    ASSERT_TRUE (waitFor ([&] { return window.geometry().getWidth() > 700; }, 10000)) << "the window didn't turn wide";
    last = {};
    const auto wideKept = grabWhen (window, "r2-82-wide-notice-kept", settled (last, wideCardText));
    window.click (shapeWide);
    ASSERT_TRUE (waitFor ([&] { return window.geometry().getWidth() < 500; }, 10000))
        << "the window didn't turn narrow";
    last = {};
    const auto narrowKept = grabWhen (window, "r2-83-narrow-notice-kept", settled (last, narrowCardText));
    EXPECT_LT (differing (narrowKept, scrolled, narrowCardText), 200)
        << "the notice didn't come back to where it was read\n"
        << log();
    EXPECT_GT (differing (narrowKept, top, narrowCardText), 500) << "the notice jumped to its first line";

    // The tall card stops below the list's tabs: its top border lies under the tab band, whose
    // labels show whole above it.
    for (const auto* narrow : {&top, &scrolled, &narrowKept})
    {
        const auto name = narrow->file.getFileName();
        EXPECT_GE (cardTopBorder (*narrow), tabBandBottom + 8.0f) << "the card covers the tabs in " << name;
        EXPECT_GT (narrow->pixelsNear (tabLabelFoot, ink, 60), 20) << "the tab's label is cut in " << name;
        // As in the wide window, the list's switch and its first row stay in view over it.
        EXPECT_GE (cardTopBorder (*narrow), firstRowBottom) << "the card covers the list's first row in " << name;
        EXPECT_GT (narrow->pixelsNear (firstRowName, ink, 60), 20) << "the first row's name is hidden in " << name;
        EXPECT_GT (narrow->pixelsNear (switchLabels, ink, 60), 20) << "the list's switch is hidden in " << name;
    }
    // The wide card kept scrolled shows whole lines only: none is cut at the card's foot.
    EXPECT_TRUE (wholeLinesOnly (wideKept)) << "a line is cut at the wide card's foot";

    // The same card at its top, wide: what the kept place must differ from.
    wheel (narrowCardText.getCentre(), 4, 12);
    window.click (shapeNarrow);
    ASSERT_TRUE (waitFor ([&] { return window.geometry().getWidth() > 700; }, 10000));
    last = {};
    const auto wideTop = grabWhen (window, "r2-84-wide-notice-at-its-top", settled (last, wideCardText));
    EXPECT_GT (differing (wideKept, wideTop, wideCardText), 300) << "the wide window showed the notice from its top";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The settings page turned down to its end in the wide window, then the window turns narrow by the
// header's shape button: the narrow page is shorter to scroll, and it stands at its end, not past
// it. Read by one more turn of the wheel there: at the end it moves nothing.
TEST_F (UserRoadPages, TheSettingsPageAtItsEndStaysAtItsEndWhenTheWindowTurnsNarrow)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    const auto wheelDown = [&] (juce::Point<float> at, int turns)
    {
        window.hover (at);
        for (int i = 0; i < turns; ++i)
            tool ({"xdotool", "click", "5"});
        // The scroll bar shows the rows cut at the page's edges for a moment after the wheel.
        juce::Thread::sleep (800);
    };
    // The page under the header, narrow; and the wide window's page column, in the same measure.
    const juce::Rectangle<float> narrowPage (19, 100, 366, 540);
    const auto wide = [] (float v) { return v * 404.0f / 740.0f; };

    window.hover ({200, 120});
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const auto settings = clickUntilShows (window, settingsButton, "r2-90-settings-page",
                                           [&] (const Grab& g) { return differing (g, main, narrowPage) > 2000; });
    ASSERT_GT (differing (settings, main, narrowPage), 2000) << "no settings page\n" << log();

    window.click (shapeNarrow);
    ASSERT_TRUE (waitFor ([&] { return window.geometry().getWidth() > 700; }, 10000)) << "the window didn't turn wide";
    wheelDown ({wide (540), wide (400)}, 60);
    const auto end = grabWhen (window, "r2-91-wide-settings-at-their-end", [] (const Grab&) { return true; });
    EXPECT_TRUE (endsOnARowLine (end, {wide (349), wide (721)}, wide (99), 1))
        << "r2-91: at the page's end its top row is cut by the page header";

    window.click (shapeWide);
    ASSERT_TRUE (waitFor ([&] { return window.geometry().getWidth() < 500; }, 10000))
        << "the window didn't turn narrow";
    // The pointer rests where the wheel turns, so that both grabs show the same row under it.
    window.hover ({200, 400});
    juce::Thread::sleep (500);
    const auto narrow = grabWhen (window, "r2-92-narrow-settings-at-their-end", [] (const Grab&) { return true; });
    ASSERT_GT (differing (narrow, settings, narrowPage), 2000) << "the page was not turned down\n" << log();
    wheelDown ({200, 400}, 3);
    const auto turned = grabWhen (window, "r2-93-narrow-settings-turned-once-more", [] (const Grab&) { return true; });
    EXPECT_LT (differing (turned, narrow, narrowPage), 200)
        << "the wheel moved the page at its end: it stood past its end after the window turned narrow\n"
        << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The clip light at the top of the input meter, right of the ring. */
const juce::Rectangle<float> clipLight (327, 106, 5, 4);

/** The notice card's band above the level row. */
const juce::Rectangle<float> cardBand (19, 600, 366, 96);

bool reddish (juce::Colour c)
{
    return c.getRed() > 170 && c.getGreen() < 130 && c.getBlue() < 130;
}

int reddishPixels (const Grab& grab, juce::Rectangle<float> area)
{
    int count = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            count += reddish (grab.at (x, y)) ? 1 : 0;
    return count;
}
} // namespace

// Live plays through the driver while the interface's input goes over full scale: the clip light
// at the meter's top lights, the screen reader's tree reads the peak as "Input clipped", and the
// card says the input clipped. Once the input is back in range the light goes out.
TEST_F (UserRoadPages, AClippedInputLightsTheClipLightIsReadAsInputClippedAndShowsTheNotice)
{
    const auto trace = readerTrace();
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    const auto started = startProgramForReader (script);
    auto& program = *started;
    const auto window = FaceWindow::find (program.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    // Live opens the driver and plays; the input is heard, in range.
    ChildProgram live (daw, {"--run", "25", "HALVERIN"}, environment());
    ASSERT_TRUE (live.start());
    window.hover ({200, 700});
    const auto playing = grabWhen (window, "r2-55-input-in-range",
                                   [&] (const Grab& g) {
                                       return g.pixelsOtherThan ({326, 106, 8, 150}, background, 40) > 40;
                                   });
    ASSERT_GT (playing.pixelsOtherThan ({326, 106, 8, 150}, background, 40), 40) << "the meter shows no input\n"
                                                                                 << log();
    EXPECT_EQ (reddishPixels (playing, clipLight), 0) << "the clip light is lit before the input clips";
    EXPECT_FALSE (trace.loadFileAsString().contains ("Input clipped"));

    // The interface's input goes over full scale.
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("InputClips", 1)}),
               registry::Status::ok);
    const auto clipped = grabWhen (window, "r2-56-input-clipped",
                                   [&] (const Grab& g)
                                   { return reddishPixels (g, clipLight) > 10 && reddishPixels (g, cardBand) > 100; });
    EXPECT_GT (reddishPixels (clipped, clipLight), 10) << "the clip light isn't lit\n" << log();
    EXPECT_GT (reddishPixels (clipped, cardBand), 100) << "no clip notice on the card\n" << log();
    // The card's title in the words of the clipping notice that follows it, "Your input is clipping".
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto titleWidth = std::ceil (ui::measuredWidth (ui::faceFont (14.0f, 600), "Your input is clipping"));
        int first = -1, last = -1;
        for (int x = 50; x < 350; ++x)
            for (int y = 662; y < 684; ++y)
                if (reddish (clipped.at ((float)x, (float)y)))
                {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        ASSERT_GE (first, 0) << "no title on the card";
        EXPECT_NEAR ((float)(last - first + 1), titleWidth, 4.0f) << "the card's title is other than the notice's";
    }
    ASSERT_TRUE (waitFor ([&] { return trace.loadFileAsString().contains (": Input clipped"); }))
        << "the screen reader's tree never read \"Input clipped\"\n"
        << trace.loadFileAsString().getLastCharacters (3000);
    std::cout << "[ user road ] the screen reader's tree: "
              << juce::StringArray::fromLines (trace.loadFileAsString()).joinIntoString (" / ").getLastCharacters (600)
              << std::endl;

    // Back in range: the light goes out after its hold.
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("InputClips", 0)}),
               registry::Status::ok);
    const auto after =
        grabWhen (window, "r2-57-clip-light-out", [&] (const Grab& g) { return reddishPixels (g, clipLight) == 0; });
    EXPECT_EQ (reddishPixels (after, clipLight), 0) << "the clip light stays lit";
    EXPECT_EQ (live.waitForExit (test::road::longWaitMs), 0) << live.output();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program.waitForExit (60000), 0) << log();
}

namespace
{
/** The Sends tab, its add row, and the first send's row in the add row's place once added. */
const juce::Point<float> sendsTab (302, 300);
const juce::Rectangle<float> addSendWords (61, 356, 70, 16);
constexpr float sendRowMiddle = 364.0f;
const juce::Rectangle<float> sendName (57, sendRowMiddle - 10, 120, 20);

/** Test Gain's window: a window of the program's own other than the main one, named after it;
    empty while there is none. */
juce::String testGainWindowOf (ChildProgram& program, const FaceWindow& window)
{
    for (const auto& line :
         juce::StringArray::fromLines (tool ({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                              juce::String ((int)program.processId()), "--name", "Test Gain"})))
        if (line.trim().isNotEmpty() && line.trim() != window.id)
            return line.trim();
    return {};
}

/** The first send's row end pressed, as the user does, until its plug-in's window shows. */
bool openSendsPluginWindow (ChildProgram& program, const FaceWindow& window)
{
    for (int attempt = 0; attempt < 3 && testGainWindowOf (program, window).isEmpty(); ++attempt)
    {
        window.click ({381, sendRowMiddle});
        UserRoadPages::waitFor ([&] { return testGainWindowOf (program, window).isNotEmpty(); }, 5000);
    }
    return testGainWindowOf (program, window).isNotEmpty();
}
} // namespace

// An own send's plug-in window open and a setting changed on the settings page when the user
// quits: the program ends, and at its next start the setting is as the user left it and the
// send is there again.
TEST_F (UserRoadPages, AQuitWithAnOwnSendsPluginWindowOpenKeepsTheSettingChanged)
{
    // Live's program runs, as the user's does, so the window follows Live and no other DAW
    // program open on the machine.
    const auto running = home.home().getChildFile ("bin/Live");
    ASSERT_TRUE (running.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    ChildProgram liveRuns (running, {"300"}, environment());
    ASSERT_TRUE (liveRuns.start());
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto tab = clickUntilShows (window, sendsTab, {},
                                      [] (const Grab& g) { return g.pixelsNear (addSendWords, secondary, 40) > 30; });
    ASSERT_GT (tab.pixelsNear (addSendWords, secondary, 40), 30) << "no add row on the Sends tab";

    // Test Gain as a send, from the add row's search.
    // The search lists what was typed under its field, one row under the add row's: Return takes it.
    const auto searched = searchFromAddRow (window, {34, sendRowMiddle}, "test gain", {43, 426, 110, 16});
    ASSERT_TRUE (searched.isEmpty()) << searched << "\n" << log();
    tool ({"xdotool", "key", "Return"});

    // The row's end opens the send's plug-in window.
    const juce::Rectangle<float> removeButton (316, sendRowMiddle - 8, 52, 16);
    window.hover ({300, sendRowMiddle});
    const auto added =
        grabWhen (window, "r2-60-send-added",
                  [&] (const Grab& g)
                  { return g.pixelsNear (sendName, ink, 60) > 40 && g.pixelsNear (removeButton, ink, 60) > 20; });
    ASSERT_GT (added.pixelsNear (sendName, ink, 60), 40) << "no send row\n" << log();
    // The plug-in's window: a window of the program's own beside the main one, named after it.
    const auto pluginWindow = [&] { return testGainWindowOf (*program, window); };
    ASSERT_TRUE (openSendsPluginWindow (*program, window)) << "the send's row opened no plug-in window\n" << log();
    const auto screen = grabFolder().getChildFile ("r2-61-send-plugin-window-open.png");
    grabFolder().createDirectory();
    const auto opened = screenAtRest (screen);
    // The plug-in's window stands beside the main one: the send row it belongs to shows whole.
    const auto placeOf = [] (const juce::String& id)
    {
        FaceWindow other;
        other.id = id;
        return other.settledGeometry();
    };
    const auto main = window.settledGeometry();
    const auto besideFirst = placeOf (pluginWindow());
    EXPECT_FALSE (placeOf (pluginWindow()).intersects (main))
        << "the plug-in's window " << placeOf (pluginWindow()).toString() << " covers the main window "
        << main.toString();
    const auto rowOnScreen = sendName.toNearestInt().translated (main.getX(), main.getY());
    EXPECT_GE (pixelsNear (opened, rowOnScreen, ink, 60), added.pixelsNear (sendName, ink, 60) * 9 / 10)
        << "the plug-in's window covers its send row";

    // On the settings page, "Light" stands right of the chosen "Dark" of the look row.
    const auto settingsShown = [&] (const Grab& g) { return differing (g, added, {19, 100, 366, 200}) > 2000; };
    window.hover ({200, 120});
    const auto page = clickUntilShows (window, settingsButton, "r2-62-settings-page", settingsShown);
    ASSERT_TRUE (settingsShown (page)) << "no settings page";
    const auto darkSegment = [] (const Grab& g) -> std::optional<juce::Point<float>>
    {
        for (float y = 100; y < 560; ++y)
        {
            int run = 0;
            for (float x = 150; x < 390; ++x)
                if ((run = g.at (x, y) == juce::Colours::white ? run + 1 : 0) >= 40)
                {
                    auto right = x;
                    while (g.at (right + 1, y) == juce::Colours::white)
                        ++right;
                    return juce::Point<float> (right, y);
                }
        }
        return std::nullopt;
    };
    std::optional<juce::Point<float>> dark, before;
    for (int notch = 0; notch < 40; ++notch)
    {
        dark = darkSegment (grabWhen (window, {}, [] (const Grab&) { return true; }));
        // The list glides after a wheel turn: a place counts once two grabs in a row agree on it.
        if (dark.has_value() && dark == before)
            break;
        before = dark;
        if (!dark.has_value())
        {
            window.hover ({200, 400});
            tool ({"xdotool", "click", "--repeat", "3", "5"});
        }
    }
    ASSERT_TRUE (dark.has_value()) << "no look row on the settings page";
    const auto isLight = [] (const Grab& g) { return g.at (8, 400) == juce::Colour (0xfff7f7f4); };
    clickUntilShows (window, {dark->x + 25, dark->y + 6}, {}, isLight);
    // The whole screen: the light window with the plug-in's window still open beside it.
    const auto lightScreen =
        screenAtRest (grabFolder().getChildFile ("r2-63-light-chosen-with-the-plug-in-window-open.png"));
    const auto besideNow = placeOf (pluginWindow());
    EXPECT_FALSE (besideNow.intersects (window.settledGeometry())) << besideNow.toString();
    EXPECT_TRUE (lightScreen.getBounds().contains (besideNow)) << "the plug-in's window isn't on the screen";
    // The open plug-in window took the light look too: a corner of its body, dark before.
    const auto bodyBefore = besideFirst.getBottomLeft() + juce::Point<int> (10, -10);
    EXPECT_TRUE (near (opened.getPixelAt (bodyBefore.x, bodyBefore.y), ui::darkPalette().window, 8))
        << opened.getPixelAt (bodyBefore.x, bodyBefore.y).toDisplayString (false);
    const auto body = besideNow.getBottomLeft() + juce::Point<int> (10, -10);
    EXPECT_TRUE (near (lightScreen.getPixelAt (body.x, body.y), ui::lightPalette().window, 8))
        << "the plug-in's window stayed " << lightScreen.getPixelAt (body.x, body.y).toDisplayString (false);
    ASSERT_TRUE (waitFor ([&] { return (juce::String)juce::JSON::parse (windowFile)["look"] == "light"; }, 10000))
        << windowFile.loadFileAsString();
    ASSERT_TRUE (pluginWindow().isNotEmpty()) << "the plug-in window closed with the change";

    // The user quits with the plug-in window still open: the program ends well.
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();

    // Started again: the window is light from the start, Vocal plays, and the send is kept.
    const auto playedBefore = linesContaining (vocalPlaysLoadedChain);
    program = startProgram (script);
    window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window at the second start\n" << log();
    const auto again = grabWhen (window, "r2-64-light-after-the-new-start", isLight);
    EXPECT_TRUE (isLight (again)) << "the look chosen before the quit was lost\n" << windowFile.loadFileAsString();
    EXPECT_EQ ((juce::String)juce::JSON::parse (windowFile)["look"], "light");
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > playedBefore; })) << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    const auto sends = juce::JSON::parse (home.dataFolder().getChildFile ("tolven-own-sends.json"))["sends"];
    ASSERT_TRUE (sends.isArray()) << home.dataFolder().getChildFile ("tolven-own-sends.json").loadFileAsString();
    EXPECT_EQ (sends.size(), 1) << juce::JSON::toString (sends);
    liveRuns.kill();
}

// An own send's plug-in window open when the user removes the send: the window goes with the
// send, instead of staying open on a plug-in that no longer plays.
TEST_F (UserRoadPages, RemovingAnOwnSendClosesItsPluginWindow)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto tab = clickUntilShows (window, sendsTab, {},
                                      [] (const Grab& g) { return g.pixelsNear (addSendWords, secondary, 40) > 30; });
    ASSERT_GT (tab.pixelsNear (addSendWords, secondary, 40), 30) << "no add row on the Sends tab";

    // Test Gain as a send, from the add row's search; the row's end opens its plug-in window.
    const auto searched = searchFromAddRow (window, {34, sendRowMiddle}, "test gain", {43, 426, 110, 16});
    ASSERT_TRUE (searched.isEmpty()) << searched << "\n" << log();
    tool ({"xdotool", "key", "Return"});
    const juce::Rectangle<float> removeButton (316, sendRowMiddle - 8, 52, 16);
    window.hover ({300, sendRowMiddle});
    const auto added =
        grabWhen (window, {},
                  [&] (const Grab& g)
                  { return g.pixelsNear (sendName, ink, 60) > 40 && g.pixelsNear (removeButton, ink, 60) > 20; });
    ASSERT_GT (added.pixelsNear (removeButton, ink, 60), 20) << "no send row with its Remove\n" << log();
    const auto pluginWindow = [&] { return testGainWindowOf (*program, window); };
    ASSERT_TRUE (openSendsPluginWindow (*program, window)) << "the send's row opened no plug-in window\n" << log();
    grabFolder().createDirectory();
    screenAtRest (grabFolder().getChildFile ("r2-65-send-plugin-window-open.png"));

    // Remove, on the send's row: the row goes, and its plug-in's window with it.
    window.hover ({300, sendRowMiddle});
    window.click (removeButton.getCentre());
    const auto removed = grabWhen (window, "r2-66-send-removed",
                                   [] (const Grab& g) { return g.pixelsNear (addSendWords, secondary, 40) > 30; });
    ASSERT_GT (removed.pixelsNear (addSendWords, secondary, 40), 30) << "the send's row is still there\n" << log();
    EXPECT_TRUE (waitFor ([&] { return pluginWindow().isEmpty(); }, 5000))
        << "the removed send's plug-in window is still open";
    screenAtRest (grabFolder().getChildFile ("r2-67-send-removed-no-plugin-window.png"));

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** A Cubase project as Cubase saves it: "Vocal" with Test Gain at this gain and "Dry" with nothing. */
juce::MemoryBlock cubaseProject (const Vst3ClassId& gainClass, float gain)
{
    const auto channel = [] (const char* name)
    {
        return test::CubaseValues()
            .integer ("Type", 1)
            .text ("IDString", juce::String ("id-") + name)
            .list ("Name", test::CubaseValues().text ("String", name));
    };
    const auto plugin = test::CubaseValues()
                            .text ("Plugin Name", "Halverin Test Gain")
                            .list ("Plugin UID", test::CubaseValues().text ("GUID", classIdToHex (gainClass)))
                            .blob ("audioComponent", test::littleEndianFloat (gain))
                            .blob ("editController", {});
    const auto vocal = channel ("Vocal").list (
        "InsertFolder",
        test::CubaseValues().integer ("Bypass", 0).lists ("Slot", {test::CubaseValues().list ("Plugin", plugin)}));
    return test::cubaseProjectOf ({vocal, channel ("Dry")}, "Cubase Version 13.0.41 Build 123");
}

/** Cubase's recent list, as its Defaults.xml keeps it, these files first to last. */
juce::String cubaseRecentList (const juce::Array<juce::File>& files)
{
    juce::String items;
    for (const auto& file : files)
        items << "<item><string name=\"Path\" value=\"" << file.getParentDirectory().getFullPathName()
              << "/\"/><string name=\"Name\" value=\"" << file.getFileName() << "\"/></item>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Defaults><member name=\"GRecentDocumentPaths\">"
           "<list name=\"Paths\" type=\"obj\">" +
           items + "</list></member></Defaults>";
}
} // namespace

// Cubase plays Vocal with Test Gain, and two saved projects of the recent list hold Vocal with
// Test Gain: the window asks which one is open, Vocal plays without plug-ins meanwhile, and the
// project chosen by its Choose button is the one whose Test Gain is heard.
TEST_F (UserRoadPages, ACubaseProjectQuestionIsAnsweredAndTheChosenProjectsChainIsHeard)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    if (!juce::File ("/usr/bin/node").existsAsFile())
        GTEST_SKIP() << "needs Debian's nodejs (scripts/setup.sh installs it)";

    // Two takes of the song, the quieter saved last.
    const auto folder = home.home().getChildFile ("Documents/Cubase Projects/Song");
    const auto loud = folder.getChildFile ("Song.cpr"), quiet = folder.getChildFile ("Song quiet.cpr");
    ASSERT_TRUE (folder.createDirectory());
    for (auto [file, gain] : {std::pair{loud, 0.75f}, std::pair{quiet, 0.25f}})
    {
        const auto bytes = cubaseProject (gainClass, gain);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    const auto defaults = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
                              .getChildFile ("Steinberg/Cubase 13/Defaults.xml");
    ASSERT_TRUE (defaults.getParentDirectory().createDirectory());
    ASSERT_TRUE (defaults.replaceWithText (cubaseRecentList ({quiet, loud})));

    // Cubase runs: a copy of sleep by its program's name, and its MIDI Remote script on the stub.
    const auto running = home.home().getChildFile ("bin/Cubase");
    ASSERT_TRUE (running.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    ChildProgram cubaseRuns (running, {"300"}, environment());
    ASSERT_TRUE (cubaseRuns.start());
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "cubase", "followArmedTrack": true})"));
    ASSERT_TRUE (windowFile.replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["cubase"]})"));
    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, environment());
    ASSERT_TRUE (program.start());
    const auto window = FaceWindow::find (program.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    const auto arms = home.home().getChildFile ("armed.txt");
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    const auto script = ChildProgram::builtProgram ("HALVERIN")
                            .getSiblingFile ("Resources")
                            .getChildFile ("DAW Scripts/Quorlin_HALVERIN.js");
    auto bank = environment();
    bank.set ("CUBASE_HOST_TRACKS", "Vocal,Dry");
    bank.set ("CUBASE_HOST_PLUGIN", "Halverin Test Gain,Halverin Tests");
    ChildProgram cubase (juce::File ("/usr/bin/python3"),
                         {peers.getChildFile ("fake_cubase.py").getFullPathName(), "--script", script.getFullPathName(),
                          "--hold", "200", "--arms", arms.getFullPathName()},
                         bank);
    ASSERT_TRUE (cubase.start());

    // The question, while Vocal plays without plug-ins.
    const auto asks = [&] (const juce::StringArray& said)
    { return said.joinIntoString ("|").contains ("both fit what Cubase shows"); };
    ASSERT_TRUE (noticesAre (asks)) << log() << cubase.output();
    // The question is the card's second notice, after the driver's (Cubase's program runs, but
    // not through the driver here): Next shows it, its Choose at the card's foot.
    const auto driverThenQuestion = [&] (const juce::StringArray& said)
    { return said.size() == 2 && said[0].startsWith ("Cubase isn't playing through") && asks (said); };
    ASSERT_TRUE (noticesAre (driverThenQuestion)) << log();
    window.hover ({200, 120});
    const auto first =
        grabWhen (window, {}, [] (const Grab& g) { return g.pixelsOtherThan (cardFoot, background, 40) > 100; });
    const juce::Rectangle<float> card (19, 420, 366, 276);
    const auto question = clickUntilShows (window, {358, 670}, "r2-70-which-cubase-project",
                                           [&] (const Grab& g) { return differing (g, first, card) > 1000; });
    ASSERT_GT (differing (question, first, card), 1000) << "Next showed no other notice";
    // Vocal's one note row shows whole above the card: no scroll thumb beside it.
    EXPECT_EQ (question.pixelsOtherThan ({392, 380, 5, 135}, background, 40), 0) << "a scroll thumb over a whole list";
    ASSERT_TRUE (driverThenQuestion (saidNotices (log()))) << "the notices changed under the step\n" << log();

    // Choose opens the file dialog; the quieter project is typed in and taken.
    const auto dialog = [&]
    {
        return tool ({"xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String ((int)program.processId()),
                      "--name", "^Choose your Cubase project$"})
            .trim();
    };
    for (int attempt = 0; attempt < 3 && dialog().isEmpty(); ++attempt)
    {
        window.click ({56, 665});
        waitFor ([&] { return dialog().isNotEmpty(); }, 5000);
    }
    ASSERT_TRUE (dialog().isNotEmpty()) << "Choose opened no file dialog\n" << log();
    // It opens in the projects' folder, both listed, the quieter first: a double click takes it.
    FaceWindow chooser;
    chooser.id = dialog();
    ASSERT_TRUE (chooser.activate()) << "the file dialog never took the focus";
    const auto place = chooser.settledGeometry();
    const auto quietRow = place.getPosition() + juce::Point<int> (110, 93);
    tool ({"xdotool", "mousemove", "--sync", juce::String (quietRow.x), juce::String (quietRow.y), "click", "1"});
    const auto dialogShown = screenAtRest (grabFolder().getChildFile ("r2-71-file-dialog.png"));
    // The second row's size and date read at 4:1 or more against the list, as the window's text.
    const auto listFill = dialogShown.getPixelAt (place.getX() + 300, place.getY() + 115);
    int readable = 0;
    for (int y = place.getY() + 108; dialogShown.isValid() && y < place.getY() + 122; ++y)
        for (int x = place.getX() + 405; x < place.getX() + 575; ++x)
            readable += ui::contrastRatio (dialogShown.getPixelAt (x, y), listFill) >= 4.0 ? 1 : 0;
    EXPECT_GT (readable, 15) << "the file dialog's sizes and dates are too faint to read";
    tool ({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE (waitFor ([&] { return dialog().isEmpty(); }, 20000)) << "the double click left the dialog open";
    ASSERT_TRUE (waitFor (
        [&]
        {
            return log()
                .fromLastOccurrenceOf ("armed Vocal on input 1, ", false, false)
                .upToFirstOccurrenceOf ("\n", false, false)
                .contains ("Song quiet.cpr");
        }))
        << log();

    // Heard: the chosen project's Test Gain at 0.25, and Vocal's fader in Cubase at -3 dB.
    const auto chosen = heardGain();
    std::cout << "[ user road ] Vocal heard at " << chosen << " with the chosen project" << std::endl;
    EXPECT_NEAR (chosen, 0.25 * std::pow (10.0, -3.0 / 20.0), 0.01) << log();
    window.hover ({200, 120});
    grabWhen (window, "r2-72-cubase-project-chosen", [] (const Grab&) { return true; });

    cubase.kill();
    cubaseRuns.kill();
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program.waitForExit (60000), 0) << log();
}

// Cubase runs the MIDI Remote script of a newer HALVERIN, which this one leaves in its folder:
// restarting Cubase would load it again, so the window's card doesn't say to, and points to the
// steps instead.
TEST_F (UserRoadPages, ANewerCubaseScriptIsNotToldToGoByRestartingCubase)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    if (!juce::File ("/usr/bin/node").existsAsFile())
        GTEST_SKIP() << "needs Debian's nodejs (scripts/setup.sh installs it)";

    // The shipped script as a newer HALVERIN would put it, told by its version.
    const auto shipped = ChildProgram::builtProgram ("HALVERIN")
                             .getSiblingFile ("Resources")
                             .getChildFile ("DAW Scripts/Quorlin_HALVERIN.js");
    const auto newer = home.home().getChildFile ("newer/Quorlin_HALVERIN.js");
    ASSERT_TRUE (newer.getParentDirectory().createDirectory());
    const auto text = shipped.loadFileAsString();
    ASSERT_TRUE (text.contains ("\"tolven-cubase-0.3.11\"")) << shipped.getFullPathName();
    ASSERT_TRUE (newer.replaceWithText (text.replace ("\"tolven-cubase-0.3.11\"", "\"tolven-cubase-0.4.0\"")));

    // Cubase runs: a copy of sleep by its program's name, and its MIDI Remote script on the stub.
    const auto running = home.home().getChildFile ("bin/Cubase");
    ASSERT_TRUE (running.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    ChildProgram cubaseRuns (running, {"300"}, environment());
    ASSERT_TRUE (cubaseRuns.start());
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "cubase", "followArmedTrack": true})"));
    // Seen before: a link that doesn't answer doesn't bring the set-up walk back.
    ASSERT_TRUE (windowFile.replaceWithText (
        R"({"look": "dark", "setUpDone": true, "tryItDone": ["cubase"], "linksSeen": ["cubase"]})"));
    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, environment());
    ASSERT_TRUE (program.start());
    const auto window = FaceWindow::find (program.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    const auto arms = home.home().getChildFile ("armed.txt");
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    auto bank = environment();
    bank.set ("CUBASE_HOST_TRACKS", "Vocal,Dry");
    ChildProgram cubase (juce::File ("/usr/bin/python3"),
                         {peers.getChildFile ("fake_cubase.py").getFullPathName(), "--script", newer.getFullPathName(),
                          "--hold", "120", "--arms", arms.getFullPathName()},
                         bank);
    ASSERT_TRUE (cubase.start());

    ASSERT_TRUE (waitFor ([&] { return log().contains ("tolven-cubase-0.4.0"); })) << log() << cubase.output();
    const auto pointsToTheSteps = [] (const juce::StringArray& said)
    {
        const auto all = said.joinIntoString ("|");
        return all.contains ("Cubase is open but isn't sending HALVERIN anything yet") &&
               all.contains ("Press Show the steps") && !all.contains ("Restart Cubase");
    };
    ASSERT_TRUE (noticesAre (pointsToTheSteps)) << log();
    window.hover ({200, 120});
    grabWhen (window, "r2-76-newer-cubase-script",
              [] (const Grab& g) { return g.pixelsOtherThan (cardFoot, background, 40) > 100; });
    EXPECT_FALSE (log().contains ("Cubase still runs an earlier HALVERIN script")) << log();

    cubase.kill();
    cubaseRuns.kill();
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program.waitForExit (60000), 0) << log();
}

// The headphones page of the window, opened from the settings by keys: the settings row tells a
// screen reader what the page holds (the level, the limiter and the tuner's pitch, no reverb: the
// built-in reverb plays as a send row), and the page shows those three settings, each a title
// over its note.
TEST_F (UserRoadPages, TheHeadphonesPageHasTheLevelTheLimiterAndTheTunersPitch)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgramForReader (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    window.hover ({200, 120});
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const auto settings = clickUntilShows (window, settingsButton, "r2-73-settings-page",
                                           [&] (const Grab& g) {
                                               return differing (g, main, {19, 100, 366, 200}) > 2000;
                                           });
    ASSERT_GT (differing (settings, main, {19, 100, 366, 200}), 2000) << "no settings page\n" << log();

    const auto lastFocus = [&]
    {
        juce::String last;
        for (const auto& line : juce::StringArray::fromLines (readerTrace().loadFileAsString()))
            if (line.startsWith ("focus: "))
                last = line;
        return last;
    };
    bool onHeadphones = false;
    for (int tab = 0; tab < 60 && !onHeadphones; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        onHeadphones = waitFor ([&] { return lastFocus().startsWith ("focus: Headphones"); }, 1500);
    }
    ASSERT_TRUE (onHeadphones) << "Tab never reached the Headphones row\n"
                               << readerTrace().loadFileAsString().getLastCharacters (2000);
    const auto read = lastFocus();
    std::cout << "[ user road ] the screen reader on the Headphones row: " << read << std::endl;
    EXPECT_TRUE (read.endsWith ("| Level, the limiter and the tuner's pitch.")) << read;
    EXPECT_TRUE (read.contains ("Tuner")) << read;
    EXPECT_FALSE (read.contains ("Reverb")) << read;

    ASSERT_TRUE (window.keys ({"Return"}));
    const auto opened = [&] (const Grab& g) { return differing (g, settings, {19, 100, 366, 300}) > 2000; };
    const auto page = grabWhen (window, "r2-74-headphones-page", opened);
    ASSERT_TRUE (opened (page)) << "no headphones page\n" << log();
    // The settings' titles down the page's left, under its bar, in the strong text colour, far
    // brighter than the notes under them: one band of it each.
    const juce::Colour titleInk (0xffffffff);
    int bands = 0, gap = 8;
    for (int y = 100; y < 640; ++y)
    {
        const bool title = page.pixelsNear ({19.0f, (float)y, 130.0f, 1.0f}, titleInk, 40) > 0;
        bands += title && gap >= 8 ? 1 : 0;
        gap = title ? 0 : gap + 1;
    }
    EXPECT_EQ (bands, 3) << "the page shows " << bands << " settings, see " << page.file.getFullPathName();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Live arms Vocal in a Set it never saved: the track's own plug-ins can't be copied yet, so the
// line under the ring asks for the Set to be saved. Read by its width: the ink of the line spans
// what the program's font gives those words, and not what it gives the other headlines.
TEST_F (UserRoadPages, AnArmedTrackInASetNeverSavedAsksForTheSetToBeSaved)
{
    FakeLiveScript script (FakeLiveScript::freePort(), {"--set", "", "--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());
    auto program = startProgramForReader (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    window.hover ({200, 700});

    const auto font = ui::faceFont (14.0f, 400);
    const auto widthOf = [&] (const juce::String& text) { return std::ceil (ui::measuredWidth (font, text)); };
    const auto saveTheSet = widthOf ("Save the Set in Live");
    for (const auto* other : {"Not playing", "Arm a track in Live", "Not playing yet", "Getting ready"})
        ASSERT_GT (std::abs (widthOf (other) - saveTheSet), 4.0f) << other;

    // The line's ink, from its first column to its last, in the band under the ring.
    const auto inkWidth = [] (const Grab& g)
    {
        const auto background = g.at (6.0f, 268.0f);
        int first = -1, last = -1;
        for (int x = 10; x < 394; ++x)
            if (g.pixelsOtherThan ({(float)x, 259.0f, 1.0f, 18.0f}, background, 60) > 0)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        return first < 0 ? 0.0f : (float)(last - first + 1);
    };
    const auto asks = [&] (const Grab& g) { return std::abs (inkWidth (g) - saveTheSet) <= 2.0f; };
    const auto grab = grabWhen (window, "r2-75-never-saved-set", asks);
    EXPECT_TRUE (asks (grab)) << "the line under the ring is " << inkWidth (grab)
                              << " px wide, \"Save the Set in Live\" " << saveTheSet << ", see "
                              << grab.file.getFullPathName() << "\n"
                              << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
