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

/** The program's windows on the display other than its main one. */
juce::StringArray otherWindows (pid_t program, const FaceWindow& main)
{
    juce::StringArray ids;
    for (const auto& line : juce::StringArray::fromLines (tool (
             {"xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String ((int)program), "--name", ""})))
        if (line.trim().isNotEmpty() && line.trim() != main.id)
            ids.add (line.trim());
    return ids;
}

/** Clicks a face point until the program shows a window it had not shown before (a click it was
    slow to answer gets another); that window, or none after three clicks. */
FaceWindow clickUntilAWindowOpens (pid_t program, const FaceWindow& main, juce::Point<float> at)
{
    const auto before = otherWindows (program, main);
    FaceWindow opened;
    const auto found = [&]
    {
        for (const auto& id : otherWindows (program, main))
            if (!before.contains (id))
                opened.id = id;
        return opened.id.isNotEmpty();
    };
    for (int attempt = 0; attempt < 3 && !found(); ++attempt)
    {
        main.click (at);
        test::waitUntil (found, 8000);
    }
    return opened;
}

/** Scrolls the open settings page to its end, where the ring colour's swatches stand, and finds
    the last of them, the own colour, drawn in `colour`; none when no swatch there has it. */
std::optional<juce::Point<float>> ownColourSwatch (const FaceWindow& window, juce::Colour colour,
                                                   const juce::String& step)
{
    window.hover ({200, 400});
    tool ({"xdotool", "click", "--repeat", "80", "--delay", "20", "5"});
    const auto scrolled =
        grabWhen (window, step, [&] (const Grab& g) { return g.pixelsNear ({340, 100, 50, 500}, colour, 20) > 100; });
    std::optional<juce::Point<float>> swatch;
    for (int y = 100; y < 600 && !swatch; ++y)
        if (scrolled.pixelsNear ({340, (float)y, 50, 1}, colour, 20) > 8 &&
            scrolled.pixelsNear ({340, (float)y + 8.0f, 50, 1}, colour, 20) > 8)
            for (int x = 340; x < 390 && !swatch; ++x)
                if (near (scrolled.at ((float)x, (float)y + 8.0f), colour, 20))
                    swatch = juce::Point<float> ((float)x + 8.0f, (float)y + 8.0f);
    return swatch;
}

struct PickerAndPictures : LiveRoad
{
};
} // namespace

// A ring colour of the user's own kept beside an accent name this build doesn't know (a later
// version's): the window shows violet, and the own colour's swatch shows the kept colour, the one
// the ring takes when it is chosen, not the starting pink.
TEST_F (PickerAndPictures, AnOwnRingColourKeptBesideAnUnknownAccentIsTheOneItsSwatchShows)
{
    ASSERT_TRUE (windowFile.replaceWithText (
        R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"], "accent": "orange", "customAccent": "#12AB9F"})"));
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const juce::Rectangle<float> body (19, 100, 366, 500);
    clickUntilShows (window, settingsButton, "e2-10-settings",
                     [&] (const Grab& g) { return differing (g, main, body) > 2000; });

    const juce::Colour kept (0x12, 0xab, 0x9f), pink (255, 122, 182);
    const auto swatch = ownColourSwatch (window, kept, "e2-11-kept-own-colour-swatch");
    ASSERT_TRUE (swatch.has_value()) << "the own-colour swatch doesn't show the kept colour\n" << log();
    const auto end = grabWhen (window, {}, [] (const Grab&) { return true; });
    EXPECT_LT (end.pixelsNear ({340, 100, 50, 500}, pink, 20), 20) << "the starting pink still shows";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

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
    const auto swatch = ownColourSwatch (window, juce::Colour (255, 122, 182), "e2-02-settings-end");
    ASSERT_TRUE (swatch.has_value()) << "no own-colour swatch at the page's end";

    // Its click opens the picker in a window of its own.
    const auto pickerWindow = clickUntilAWindowOpens (run.program->processId(), window, *swatch);
    ASSERT_TRUE (pickerWindow.id.isNotEmpty()) << "the swatch opened no picker\n" << log();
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
            return opened.isValid() && opened.getWidth() == 404 &&
                   opened.getPixelAt (380, 108) != opened.getPixelAt (30, 108);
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
        << windowFile.loadFileAsString() << "\n"
        << log();
    const auto kept = juce::JSON::parse (windowFile.loadFileAsString());
    EXPECT_EQ (kept["accent"].toString(), "custom");
    EXPECT_TRUE (kept["customAccent"].toString().isNotEmpty()) << windowFile.loadFileAsString();
    tool ({"xdotool", "key", "--window", pickerWindow.id, "Escape"});
    grabWhen (window, "e2-04-own-ring-colour", [] (const Grab&) { return true; });

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// The Custom look brings the background row in under the look's own row and asks for its colour
// at once. With the look row the last one the settings page shows, that row comes in below the
// page's shown rows: the picker opens all the same.
TEST_F (PickerAndPictures, TheCustomLookOpensThePickerAlsoWhenItsRowIsTheLastOneShown)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const juce::Rectangle<float> body (19, 100, 366, 500);
    clickUntilShows (window, settingsButton, "e2-20-settings",
                     [&] (const Grab& g) { return differing (g, main, body) > 2000; });

    // Down a notch at a time, until the look's choices show at the page's foot: "Dark", the one
    // in force, is a box filled in ink at the row's right, "Custom" the last at its end (372).
    const auto darkTop = [] (const Grab& g)
    {
        int run = 0;
        for (int y = 100; y < 700; ++y)
        {
            run = g.pixelsNear ({150, (float)y, 222, 1}, juce::Colours::white, 40) >= 40 ? run + 1 : 0;
            if (run >= 20)
                return y - run + 1;
        }
        return -1;
    };
    window.hover ({200, 400});
    Grab shown;
    for (int notch = 0; notch < 60 && (!shown.isValid() || darkTop (shown) < 0); ++notch)
    {
        tool ({"xdotool", "click", "5"});
        // At rest the page shows whole rows only: the look row, once it shows, shows whole.
        juce::Thread::sleep (450);
        shown = grabWhen (window, {}, [] (const Grab&) { return true; });
    }
    const auto top = darkTop (shown);
    ASSERT_GE (top, 0) << "the look row never showed";
    grabWhen (window, "e2-21-look-row-last", [] (const Grab&) { return true; });

    const auto pickerWindow = clickUntilAWindowOpens (run.program->processId(), window, {352.0f, (float)top + 10.0f});
    EXPECT_TRUE (pickerWindow.id.isNotEmpty()) << "Custom opened no picker for its background\n" << log();
    EXPECT_TRUE (waitFor ([&] { return windowFile.loadFileAsString().contains ("\"custom\""); }, 20000))
        << windowFile.loadFileAsString();
    if (pickerWindow.id.isNotEmpty())
        tool ({"xdotool", "key", "--window", pickerWindow.id, "Escape"});

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// A hex colour half typed when the picker closed is gone the next time it opens: its field reads
// the ring colour's hex again, as it did the first time.
TEST_F (PickerAndPictures, AHalfTypedHexIsGoneWhenThePickerOpensAgain)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    const juce::Rectangle<float> body (19, 100, 366, 500);
    clickUntilShows (window, settingsButton, "e2-22-settings",
                     [&] (const Grab& g) { return differing (g, main, body) > 2000; });
    const auto swatch = ownColourSwatch (window, juce::Colour (255, 122, 182), "e2-23-settings-end");
    ASSERT_TRUE (swatch.has_value()) << "no own-colour swatch at the page's end";

    const auto shot = home.home().getChildFile ("picker.png");
    const auto grabOf = [&] (const FaceWindow& picker)
    {
        tool ({"import", "-window", picker.id, shot.getFullPathName()});
        return juce::ImageFileFormat::loadFrom (shot);
    };
    const auto shown = [] (const juce::Image& image)
    { return image.isValid() && image.getWidth() == 404 && image.getPixelAt (380, 108) != image.getPixelAt (30, 108); };
    // The hex field's box, inside its outline.
    const juce::Rectangle<int> hexText (52, 216, 96, 26);
    const auto changedInField = [&] (const juce::Image& a, const juce::Image& b)
    {
        int changed = 0;
        for (int y = hexText.getY(); y < hexText.getBottom(); ++y)
            for (int x = hexText.getX(); x < hexText.getRight(); ++x)
                changed += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;
        return changed;
    };
    grabFolder().createDirectory();

    const auto first = clickUntilAWindowOpens (run.program->processId(), window, *swatch);
    ASSERT_TRUE (first.id.isNotEmpty()) << "the swatch opened no picker\n" << log();
    const auto place = first.settledGeometry();
    juce::Image opened;
    ASSERT_TRUE (waitFor (
        [&]
        {
            opened = grabOf (first);
            return shown (opened);
        }));

    // Half a colour typed into the field, then Escape: keys down and up as a keyboard sends them,
    // to the window that has the keys.
    const auto field = place.getPosition() + juce::Point<int> (100, 229);
    tool ({"xdotool", "mousemove", "--sync", juce::String (field.x), juce::String (field.y), "click", "1"});
    tool ({"xdotool", "key", "--delay", "60", "numbersign", "1", "1"});
    juce::Image typed;
    ASSERT_TRUE (waitFor (
        [&]
        {
            typed = grabOf (first);
            return shown (typed) && changedInField (typed, opened) > 40;
        }))
        << "the typing never showed in the hex field";
    shot.copyFileTo (grabFolder().getChildFile ("e2-24-picker-half-typed.png"));
    tool ({"xdotool", "key", "Escape"});
    ASSERT_TRUE (first.waitUntilUnmapped()) << "Escape left the picker open";
    grabWhen (window, "e2-25-picker-closed", [] (const Grab&) { return true; });

    const auto again = clickUntilAWindowOpens (run.program->processId(), window, *swatch);
    ASSERT_TRUE (again.id.isNotEmpty()) << "the swatch opened no picker the second time\n" << log();
    juce::Image reopened;
    ASSERT_TRUE (waitFor (
        [&]
        {
            reopened = grabOf (again);
            return shown (reopened);
        }));
    shot.copyFileTo (grabFolder().getChildFile ("e2-26-picker-opened-again.png"));
    EXPECT_LT (changedInField (reopened, opened), 10)
        << "the field still shows what was typed the time before (grabs e2-24, e2-26)";
    tool ({"xdotool", "key", "Escape"});

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

namespace
{
// Face points of the narrow window at scale 1: the settings page of a fresh home that follows
// REAPER (no interface: the audio rows, then the DAW's "Follows" row), and the DAW page it opens.
const juce::Point<float> reaperScriptRow{200.0f, 523.0f};
const juce::Rectangle<float> pageTitle{120.0f, 60.0f, 164.0f, 28.0f};

/** A fresh home that follows REAPER, the program on its settings page and REAPER's page opened
    from its row by the pointer. */
struct ReaperPage : ::testing::Test
{
    test::TemporaryHome home;
    PrivateDisplay display;
    std::unique_ptr<test::ChildProgram> program;
    FaceWindow window;
    Grab page;
    juce::File opened = home.home().getChildFile ("opened.txt");

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    /** What the system's opener opens goes to a browser of the case's own, which notes it. */
    juce::StringPairArray environment() const
    {
        auto environment = home.environment();
        const auto browser = home.home().getChildFile ("browser");
        browser.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.getFullPathName() + "'\n", false,
                                 false, "\n");
        browser.setExecutePermission (true);
        environment.set ("BROWSER", browser.getFullPathName());
        return environment;
    }

    void SetUp() override
    {
        ASSERT_TRUE (display.start (1280, 1024)) << display.failure();
        ASSERT_TRUE (home.dataFolder().createDirectory());
        ASSERT_TRUE (
            home.dataFolder().getChildFile ("tolven-settings.json").replaceWithText (R"({"dawLink": "reaper"})"));
    }

    void openThePage()
    {
        program = std::make_unique<test::ChildProgram> (test::ChildProgram::builtProgram ("HALVERIN"),
                                                        juce::StringArray{"--settings", "audio"}, environment());
        ASSERT_TRUE (program->start());
        window = FaceWindow::find (program->processId());
        ASSERT_TRUE (window.id.isNotEmpty()) << log();
        ASSERT_EQ (window.settledGeometry().getWidth(), 404) << "the narrow window at scale 1";
        ASSERT_TRUE (test::waitUntil ([&] { return log().contains ("TOLVEN: window: "); }, screenWaitMs)) << log();
        const auto settings = grabWhen (window, {}, [] (const Grab&) { return true; });
        page = clickUntilShows (window, reaperScriptRow, "e3-01-reaper-page",
                                [&] (const Grab& g) { return differing (g, settings, pageTitle) > 40; });
        ASSERT_GT (differing (page, settings, pageTitle), 40) << "the row opened no page";
    }

    void TearDown() override
    {
        if (program != nullptr)
        {
            program->askToQuit();
            EXPECT_EQ (program->waitForExit (20000), 0) << log();
        }
    }
};
} // namespace

// REAPER's first step shows its picture in the list; its click opens the picture larger in a
// window of its own.
TEST_F (ReaperPage, TheFirstStepsPictureShowsInTheListAndOpensInItsOwnWindow)
{
    openThePage();
    // The picture stands under the step's first line: a framed box, drawn across the list.
    const juce::Rectangle<float> picture (30, 180, 340, 200);
    ASSERT_GT (page.pixelsOtherThan (picture, background, 10), 2000) << "no picture under the first step";

    // A window the program had not shown before the click: the view.
    const auto view = clickUntilAWindowOpens (program->processId(), window, picture.getCentre());
    ASSERT_TRUE (view.id.isNotEmpty()) << "the picture's click opened no view\n" << log();
    const auto place = view.settledGeometry();
    EXPECT_GT (place.getWidth(), 300);
    EXPECT_GT (place.getHeight(), 150);

    // The view shows the picture: the grab of its window holds more than a plain fill.
    const auto shot = home.home().getChildFile ("view.png");
    juce::Image shown;
    std::set<juce::uint32> colours;
    test::waitUntil (
        [&]
        {
            tool ({"import", "-window", view.id, shot.getFullPathName()});
            shown = juce::ImageFileFormat::loadFrom (shot);
            colours.clear();
            for (int y = 0; shown.isValid() && y < shown.getHeight(); y += 3)
                for (int x = 0; x < shown.getWidth(); x += 3)
                    colours.insert (shown.getPixelAt (x, y).getARGB());
            return colours.size() > 20;
        },
        screenWaitMs);
    grabFolder().createDirectory();
    shot.copyFileTo (grabFolder().getChildFile ("e3-02-set-up-picture-view.png"));
    EXPECT_GT (colours.size(), 20u) << "the view shows no picture";
}

// The script's copy fails where REAPER's scripts folder can't be made: its row tells so with the
// folder's line under it, and "Show folder" beside the install button opens that folder with the
// system's opener.
TEST_F (ReaperPage, AFailedScriptCopyShowsItsFolderLineAndShowFolderOpensIt)
{
    const auto scripts = home.home().getChildFile (".config/REAPER/Scripts");
    ASSERT_TRUE (scripts.createDirectory());
    ASSERT_TRUE (scripts.getChildFile ("Quorlin").replaceWithText ("a file where the script's folder goes"));
    openThePage();

    // Next walks to the install step, whose script row's click tries the copy.
    const juce::Point<float> nextButton{358.0f, 624.0f};
    const juce::Rectangle<float> pageBody{10.0f, 110.0f, 384.0f, 250.0f};
    auto shown = page;
    for (const char* name : {"e3-10-audio-device-step", "e3-11-install-step"})
    {
        const auto before = shown;
        shown = clickUntilShows (window, nextButton, name,
                                 [&] (const Grab& g) { return differing (g, before, pageBody) > 200; });
        ASSERT_GT (differing (shown, before, pageBody), 200) << name;
    }
    const auto install = shown;
    // The "More help" heading's mark stands left of its title, and no mark stands alone below
    // the line that offers every step on one page.
    EXPECT_GT (install.pixelsOtherThan ({16, 420, 10, 16}, background, 40), 10) << "no mark before More help";
    EXPECT_EQ (install.pixelsOtherThan ({12, 470, 20, 120}, background, 40), 0)
        << "a mark stands alone under the page's last line";
    const juce::Rectangle<float> stepArea{10.0f, 250.0f, 384.0f, 200.0f};
    const auto failed = clickUntilShows (window, {200.0f, 280.0f}, "e3-12-copy-failed",
                                         [&] (const Grab& g) { return differing (g, install, stepArea) > 300; });
    ASSERT_GT (differing (failed, install, stepArea), 300) << "the failed copy changed nothing on the step";

    // Under the sentences, the folder's line and, beside the install button, "Show folder".
    EXPECT_GT (failed.pixelsOtherThan ({40, 312, 200, 18}, background, 40), 100) << "no folder line";
    const juce::Point<float> showFolder{211.0f, 358.0f};
    EXPECT_GT (failed.pixelsOtherThan (juce::Rectangle<float> (80, 24).withCentre (showFolder), background, 40), 100)
        << "no Show folder button";

    // Its click hands the folder to the system's opener: the nearest folder there is, Scripts.
    for (int attempt = 0; attempt < 3 && !opened.existsAsFile(); ++attempt)
    {
        window.click (showFolder);
        test::waitUntil ([&] { return opened.existsAsFile(); }, 8000);
    }
    ASSERT_TRUE (opened.existsAsFile()) << "Show folder opened nothing\n" << log();
    EXPECT_EQ (opened.loadFileAsString().trim(), scripts.getFullPathName());
}

// "More help" opened on REAPER's page stays with that visit: Back, then the settings row opens
// the page again on the step it was at, with the fold closed.
TEST_F (ReaperPage, MoreHelpOpenedOnAVisitIsFoldedWhenThePageOpensAgain)
{
    openThePage();
    const juce::Point<float> nextButton{358.0f, 624.0f};
    const juce::Rectangle<float> pageBody{10.0f, 110.0f, 384.0f, 250.0f};
    auto shown = page;
    for (const char* name : {"e3-30-audio-device-step", "e3-31-install-step"})
    {
        const auto before = shown;
        shown = clickUntilShows (window, nextButton, name,
                                 [&] (const Grab& g) { return differing (g, before, pageBody) > 200; });
        ASSERT_GT (differing (shown, before, pageBody), 200) << name;
    }
    const auto folded = shown;

    // Under the "More help" line, the tips open over where the page's last link stood.
    const juce::Point<float> moreHelp{60.0f, 428.0f};
    const juce::Rectangle<float> underHelp{10.0f, 445.0f, 384.0f, 140.0f};
    const auto open = clickUntilShows (window, moreHelp, "e3-32-more-help-open",
                                       [&] (const Grab& g) { return differing (g, folded, underHelp) > 300; });
    ASSERT_GT (differing (open, folded, underHelp), 300) << "More help opened nothing";

    const juce::Point<float> back{47.0f, 74.0f};
    const auto settings = clickUntilShows (window, back, "e3-33-back-to-settings",
                                           [&] (const Grab& g) { return differing (g, open, pageTitle) > 40; });
    ASSERT_GT (differing (settings, open, pageTitle), 40) << "Back left the page open";

    const auto again = clickUntilShows (window, reaperScriptRow, "e3-34-page-again",
                                        [&] (const Grab& g) { return differing (g, settings, pageTitle) > 40; });
    ASSERT_GT (differing (again, settings, pageTitle), 40) << "the row opened no page";
    EXPECT_LT (differing (again, folded, underHelp), 100) << "the page opened again with More help open";
    EXPECT_GT (differing (again, open, underHelp), 300);
}

// The main window's set-up walk for REAPER: its install step copies the script, and where the
// copy fails the step tells what failed in amber, the rest as its own paragraph in the text
// colour and the folder's line in the quieter grey.
TEST_F (ReaperPage, TheWalksFailedInstallStepTellsWhatFailedTheRestAndTheFolder)
{
    const auto scripts = home.home().getChildFile (".config/REAPER/Scripts");
    ASSERT_TRUE (scripts.createDirectory());
    ASSERT_TRUE (scripts.getChildFile ("Quorlin").replaceWithText ("a file where the script's folder goes"));
    program = std::make_unique<test::ChildProgram> (test::ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{},
                                                    environment());
    ASSERT_TRUE (program->start());
    window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << log();
    ASSERT_TRUE (test::waitUntil ([&] { return log().contains ("TOLVEN: window: "); }, screenWaitMs)) << log();
    // At rest, the pointer in the window's margin: the open step's two pictures framed alike, in
    // the quiet line colour (the bright frame is the one pointed at), and its two parts numbered
    // "1" and "2", as REAPER's page numbers them, not bulleted.
    window.hover ({3, 520});
    const auto brightestFrame = [] (const Grab& g, float top)
    {
        int most = 0;
        for (float y = top; y < top + 14.0f; ++y)
        {
            const auto c = g.at (200.0f, y);
            most = std::max (most, (int)c.getRed() + (int)c.getGreen() + (int)c.getBlue());
        }
        return most;
    };
    const auto framesAlike = [&] (const Grab& g)
    {
        const auto first = brightestFrame (g, 183.0f), second = brightestFrame (g, 428.0f);
        return first > 60 && second > 60 && first < 400 && second < 400 && std::abs (first - second) < 40;
    };
    const auto inkRows = [] (const Grab& g, juce::Rectangle<float> cell)
    {
        int rows = 0;
        for (float y = cell.getY(); y < cell.getBottom(); ++y)
            rows += g.pixelsOtherThan (cell.withY (y).withHeight (1.0f), background, 60) > 0 ? 1 : 0;
        return rows;
    };
    auto shown = grabWhen (window, "e3-20-walk", framesAlike);
    EXPECT_TRUE (framesAlike (shown)) << "the two pictures are framed differently at rest: "
                                      << brightestFrame (shown, 183.0f) << " and " << brightestFrame (shown, 428.0f);
    // A digit stands about 10 rows high, a bullet's dot 4.
    EXPECT_GE (inkRows (shown, {64, 163, 18, 22}), 8) << "the first part isn't numbered";
    EXPECT_GE (inkRows (shown, {64, 409, 18, 22}), 8) << "the second part isn't numbered";
    // Each number stands on its caption's first line: its foot on the foot of the caption's
    // first letters ("In", "On": a round letter may dip one row below the line).
    const auto lowestInk = [] (const Grab& g, juce::Rectangle<float> cell)
    {
        float lowest = -1.0f;
        for (float y = cell.getY(); y < cell.getBottom(); ++y)
            if (g.pixelsOtherThan (cell.withY (y).withHeight (1.0f), background, 60) > 0)
                lowest = y;
        return lowest;
    };
    for (const float top : {163.0f, 409.0f})
    {
        const auto number = lowestInk (shown, {64, top, 18, 22});
        const auto caption = lowestInk (shown, {95, top, 12, 22});
        ASSERT_GT (caption, 0.0f) << "no caption beside the number at " << top;
        EXPECT_LE (std::abs (number - caption), 1.0f)
            << "the number's foot at " << number << ", its caption's line at " << caption;
    }

    // Next, twice, walks to the install step.
    const juce::Point<float> nextButton{358.0f, 733.0f};
    const juce::Rectangle<float> walkBody{10.0f, 130.0f, 384.0f, 300.0f};
    for (const char* name : {"e3-21-walk-audio-device-step", "e3-22-walk-install-step"})
    {
        const auto before = shown;
        shown = clickUntilShows (window, nextButton, name,
                                 [&] (const Grab& g) { return differing (g, before, walkBody) > 200; });
        ASSERT_GT (differing (shown, before, walkBody), 200) << name;
    }

    // Its button tries the copy, which fails.
    const auto install = shown;
    const juce::Rectangle<float> stepCard{10.0f, 208.0f, 384.0f, 160.0f};
    const auto failed = clickUntilShows (window, {104.0f, 304.0f}, "e3-23-walk-copy-failed",
                                         [&] (const Grab& g) { return differing (g, install, stepCard) > 300; });
    ASSERT_GT (differing (failed, install, stepCard), 300) << "the failed copy changed nothing on the step";

    // What failed in amber; the rest, 6 px under it, in the text colour; the folder's line, 6 px
    // under that, in the quieter grey. The lines are found by their ink, top to bottom, since the
    // rest may take one line or two.
    const juce::Colour warm (0xffffc23d), ink (0xffffffff), quiet (0xffd6d6d6);
    struct Line { int warm = 0, ink = 0, quiet = 0, inkStrict = 0; };
    std::vector<Line> lines;
    bool inLine = false;
    for (float y = 240.0f; y < 340.0f; ++y)
    {
        const juce::Rectangle<float> strip (47.0f, y, 330.0f, 1.0f);
        const Line here{failed.pixelsNear (strip, warm, 60), failed.pixelsNear (strip, ink, 30),
                        failed.pixelsNear (strip, quiet, 20), failed.pixelsNear (strip, ink, 20)};
        const bool inked = here.warm + here.ink + here.quiet > 0;
        if (inked && !inLine)
            lines.emplace_back();
        if (inked)
        {
            lines.back().warm += here.warm;
            lines.back().ink += here.ink;
            lines.back().quiet += here.quiet;
            lines.back().inkStrict += here.inkStrict;
        }
        inLine = inked;
    }
    // A stray pixel of a letter's edge is no line.
    std::erase_if (lines, [] (const Line& l) { return l.warm + l.ink + l.quiet < 10; });
    ASSERT_GE (lines.size(), 3u) << "the failure, the rest and the folder's line";
    EXPECT_GT (lines.front().warm, 40) << "what failed isn't told in amber";
    int restInk = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i)
    {
        restInk += lines[i].ink;
        EXPECT_GT (lines[i].ink, lines[i].quiet) << "the rest isn't in the text colour (line " << i << ")";
        EXPECT_EQ (lines[i].warm, 0) << "the rest is amber too (line " << i << ")";
    }
    EXPECT_GT (restInk, 40) << "the rest isn't in the text colour";
    EXPECT_GT (lines.back().quiet, 10) << "the folder's line isn't in the quieter grey";
    EXPECT_EQ (lines.back().warm, 0) << "the folder's line is amber";
    EXPECT_EQ (lines.back().inkStrict, 0) << "the folder's line reads as strong as the text";
}
