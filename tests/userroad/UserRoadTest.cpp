#include "model/PresetLibrary.h"
#include "session/TolvenSession.h"
#include "tests/userroad/LiveRoadFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
namespace colour
{
    // The dark stock set a first start shows, by the face's own slot names.
    const juce::Colour background (0xff060606), ink (0xffffffff), control (0xff3c3c3c), lineFaint (0xff2e2e2e),
        textSecondary (0xffa8a8a8), warningBright (0xfffbbe3c);
} // namespace colour

/** The face's header in the narrow window: the product word, the status dot with its word, the
    four buttons at the right (settings, shape, minify, close), the rule under it at y 49. */
namespace header
{
    const juce::Rectangle<float> productWord (19, 15, 80, 20);
    const juce::Rectangle<float> buttons[] = {
        {253, 10, 30, 30}, {287, 10, 30, 30}, {321, 10, 30, 30}, {355, 10, 30, 30}};
    const juce::Point<float> closeButton (370, 25);
} // namespace header

/** The set-up walk of a first start: the open step's card under the walk's heading, and the
    footer with the walk's Previous and Next at the content's bottom less 54. */
namespace walk
{
    const juce::Rectangle<float> openCard (19, 129, 366, 110);
    /** The top edge of the footer's Next, left of where the level row's mute stands: the level
        row, which takes the footer's place under a page, has nothing on that line. */
    const juce::Rectangle<float> footer (334, 716, 17, 4);
    const juce::Point<float> next (358, 733);
} // namespace walk

/** A focus ring around this zone: drawn colour in three-pixel strips along all four sides, where
    an unfocused header button leaves the background. */
bool focusRingAround (const Grab& grab, juce::Rectangle<float> zone)
{
    // The ring stands 2 outside the zone, 2 wide.
    const auto ring = zone.expanded (3);
    const juce::Rectangle<float> strips[] = {ring.withHeight (3), ring.withTop (ring.getBottom() - 3),
                                             ring.withWidth (3), ring.withLeft (ring.getRight() - 3)};
    for (const auto& strip : strips)
        if (grab.pixelsOtherThan (strip, colour::background, 40) < 12)
            return false;
    return true;
}

bool walkShows (const Grab& grab)
{
    return grab.pixelsOtherThan (walk::footer, colour::background, 40) > 10;
}

/** The settings page's bar under the header: "‹ Back" at the text left, y 59, 30 high, and the
    page's rows below it; the walk's footer is gone. */
bool settingsPageShows (const Grab& grab)
{
    return grab.pixelsOtherThan ({19, 59, 70, 30}, colour::background, 40) > 40 && !walkShows (grab);
}

/** The x of the status dot's left edge: after the product word and the gap of at least 12
    empty columns behind it, the first status-coloured pixel on the dot's middle line (y 25);
    -1 when there is none. */
int statusDotX (const Grab& grab, juce::Colour dot)
{
    int x = 19, empty = 0;
    for (; x < 200 && empty < 12; ++x)
        empty = grab.pixelsOtherThan ({(float)x, 15, 1, 20}, colour::background, 16) == 0 ? empty + 1 : 0;
    for (; x < 200; ++x)
        if (near (grab.at ((float)x, 25), dot, 40))
            return x;
    return -1;
}

/** The face as a first start draws it: the stock dark colours and the header. Adds a failure
    naming the step for each probe that is off. */
void expectFirstFace (const Grab& grab, const char* step)
{
    SCOPED_TRACE (step);
    // Below the walk's list and above its footer: empty whichever step is open (the audio
    // device's step carries a picture down to y 500).
    EXPECT_TRUE (near (grab.at (200, 660), colour::background));
    EXPECT_TRUE (near (grab.at (2, 300), colour::background));
    EXPECT_TRUE (near (grab.at (200, 49), colour::lineFaint)) << "the rule under the header";
    EXPECT_TRUE (near (grab.at (200, 48), colour::background));
    for (auto [x, y] : {std::pair{0, 300}, std::pair{403, 500}, std::pair{200, 759}})
        EXPECT_TRUE (near (grab.at ((float)x, (float)y), colour::control)) << "the outline at " << x << "," << y;
    // The set-up walk takes the ring's place: the open step's card under the walk's heading with
    // its button filled in ink, or, where no interface is found, the driver's step framed in the
    // warning colour (it has no button: only the maker's driver helps); the walk's Next in the
    // footer (y 705).
    EXPECT_TRUE (grab.pixelsNear (walk::openCard, colour::ink, 40) > 600 ||
                 grab.pixelsNear (walk::openCard, colour::warningBright, 40) > 300)
        << "no open step with its button";
    EXPECT_GT (grab.pixelsOtherThan (walk::footer, colour::background, 40), 10) << "no Next in the footer";

    EXPECT_GT (grab.pixelsNear (header::productWord, colour::ink, 60), 40) << "no product word";
    for (const auto& button : header::buttons)
        EXPECT_GT (grab.pixelsOtherThan (button, colour::background, 40), 8) << "no icon at x " << button.getX();
}

/** A case's own display, a fresh home, the program started in it. */
struct UserRoadFirstStart : ::testing::Test
{
    test::TemporaryHome home;
    PrivateDisplay display;

    void SetUp() override { ASSERT_TRUE (display.start (1280, 1024)) << display.failure(); }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    std::unique_ptr<ChildProgram> startProgram() const
    {
        auto program = std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{},
                                                       home.environment());
        EXPECT_TRUE (program->start());
        return program;
    }
};

/** The road's home with Live, its runs looked at block by block. */
struct UserRoadWithLive : LiveRoad
{
    /** The DAW opens TolvenAsio and plays for these seconds; the interface records afresh. */
    std::unique_ptr<ChildProgram> startTheDaw (double seconds)
    {
        recording.deleteFile();
        auto started = std::make_unique<ChildProgram> (
            daw, juce::StringArray{"--run", juce::String (seconds), "HALVERIN"}, environment());
        EXPECT_TRUE (started->start());
        return started;
    }

    /** What the interface played in the DAW's run that ended, against what is expected of the
        monitor: its last quarter second, long after any ramp. */
    test::road::Stretch whatPlayed (ChildProgram& run, double gain)
    {
        EXPECT_EQ (run.waitForExit (test::road::longWaitMs), 0) << run.output();
        const auto output = run.output();
        EXPECT_TRUE (output.contains (", 0 other\n")) << output;
        const auto played = readPlayed();
        EXPECT_GT (played.blocks(), 24000 / test::road::blockFrames) << "the interface's own clock played too little";
        if (played.blocks() < 24000 / test::road::blockFrames)
            return {};
        const auto stretch =
            test::road::look (played, played.blocks() - 12000 / test::road::blockFrames, played.blocks(), gain);
        std::cout << "[ user road ] the monitor at " << gain << ": " << test::road::describe (stretch) << std::endl;
        juce::String runs;
        char last = 0;
        int length = 0;
        for (size_t block = 0; block <= played.blocks(); ++block)
        {
            const auto kind =
                block < played.blocks() ? test::road::blockKind (played, block, stretch.latency, gain) : 0;
            if (kind != last && length > 0)
                runs << length << last << " ";
            length = kind == last ? length + 1 : 1;
            last = kind;
        }
        std::cout << "[ user road ] the whole run: " << runs << std::endl;
        return stretch;
    }
};

/** The first list row of the plug-ins tab under the tabs and the source switch, its name from
    x 57 (the text left 19 + 38), its switch (19, c - 8, 26, 16) around the row's middle c. */
namespace firstRow
{
    constexpr float top = 392.0f, middle = top + 1.0f + 39.0f / 2.0f;
    const juce::Rectangle<float> name (57, middle - 10, 160, 20);
    const juce::Rectangle<float> switchBox (19, middle - 8, 26, 16);
} // namespace firstRow

/** Where the notice card stands in the narrow window, above the hint area (y 650) and the level row. */
const juce::Rectangle<float> noticeArea (19, 520, 366, 170);

/** The row's switch is on: filled in ink, its knob dark at the right. */
bool switchOn (const Grab& grab)
{
    return grab.pixelsNear (firstRow::switchBox, colour::ink, 40) > 150;
}

/** The status dot filled (monitoring is on): a 6 x 6 block of colour inside the 8 x 8 square at
    y 21, somewhere after the product word. */
bool dotFilled (const Grab& grab)
{
    for (int x = 95; x < 140; ++x)
        if (grab.pixelsOtherThan ({(float)x, 22, 6, 6}, colour::background, 40) == 36)
            return true;
    return false;
}
} // namespace

TEST_F (UserRoadFirstStart, TheWindowOpensWithItsHeaderAndClosesAndQuitsByKeys)
{
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "01 first start: no window\n" << log();

    // Centred on the 1280 x 1024 screen at the narrow face's size. The window manager may show
    // it at the corner for a moment before it takes the program's place: wait for the place.
    const juce::Rectangle<int> centred (438, 132, 404, 760);
    for (const auto until = juce::Time::getMillisecondCounter() + 10000;
         window.settledGeometry() != centred && juce::Time::getMillisecondCounter() < until;)
        juce::Thread::sleep (100);
    EXPECT_EQ (window.settledGeometry(), centred);

    const auto first = grabWhen (window, "01-first-start",
                                 [] (const Grab& g) {
                                     return near (g.at (200, 400), colour::background) &&
                                            g.pixelsNear (header::productWord, colour::ink, 60) > 40;
                                 });
    ASSERT_TRUE (first.isValid()) << "01 first start: no grab";
    expectFirstFace (first, "01 first start");
    // The walk ends in "Try it" from the first start on, as it does once shown again: the link to
    // every step stands under a fourth row, below where three rows would leave it.
    EXPECT_GT (first.pixelsOtherThan ({19, 372, 150, 20}, colour::background, 40), 40)
        << "01 first start: the walk has no fourth step";
    // The open step's frame stands on the span of the rules between the steps: the walk's lines
    // across the window under the walk's title, the frame's top first, all begin and end at the
    // same columns.
    std::vector<std::pair<int, int>> lines;
    for (int y = 125; y < 400; ++y)
    {
        int left = -1, right = -1, inked = 0;
        for (int x = 1; x < 403; ++x)
            if (!near (first.at ((float)x, (float)y), colour::background, 24))
            {
                left = left < 0 ? x : left;
                right = x;
                ++inked;
            }
        if (inked > 300)
            lines.emplace_back (left, right);
    }
    ASSERT_GE (lines.size(), 3u) << "01 first start: no framed step between rules";
    for (const auto& line : lines)
        EXPECT_EQ (line, lines.front()) << "01 first start: the open step's frame and the rules part";

    // Nothing set up yet: the dot is a hollow square in the secondary grey, its word beside it.
    const auto dotX = statusDotX (first, colour::textSecondary);
    ASSERT_GT (dotX, 90) << "01 first start: no status dot";
    EXPECT_TRUE (near (first.at ((float)dotX + 4, 25), colour::background)) << "the dot is filled";
    EXPECT_TRUE (near (first.at ((float)dotX + 4, 21), colour::textSecondary, 60)) << "the dot's top edge";
    EXPECT_GT (first.pixelsNear ({(float)dotX + 14, 17, 60, 16}, colour::textSecondary, 60), 15) << "no status word";

    // The pointer: Next opens the second step in the first one's place.
    const auto before = first.pixelsNear (walk::openCard, colour::ink, 40);
    // A click on Next that showed nothing gets another, said on the run's output and in its report.
    const auto moved = [&] (const Grab& g)
    { return g.isValid() && std::abs (g.pixelsNear (walk::openCard, colour::ink, 40) - before) > 300; };
    Grab second;
    for (int click = 1; click <= 3 && !moved (second); ++click)
    {
        if (click > 1)
        {
            std::cout << "[  RETRY   ] 02 walk: Next showed nothing within 10 s; clicked again (click " << click << ")"
                      << std::endl;
            RecordProperty ("clickRetried", "02 walk: Next");
        }
        window.click (walk::next);
        second = grabWhen (window, "02-walk-next", moved, 10000);
    }
    EXPECT_TRUE (moved (second)) << "02 walk: Next did nothing";

    // The keyboard alone: Tab walks the header's buttons first, the settings button the first of
    // them; Return opens the settings page, Escape goes back.
    ASSERT_TRUE (window.keys ({"Tab"})) << "03 Tab: the window never had the focus";
    const auto tabbed =
        grabWhen (window, "03-tab-to-settings", [] (const Grab& g) { return focusRingAround (g, header::buttons[0]); });
    EXPECT_TRUE (focusRingAround (tabbed, header::buttons[0])) << "03 Tab: no focus ring on the settings button";
    EXPECT_FALSE (focusRingAround (tabbed, header::buttons[1]));

    ASSERT_TRUE (window.keys ({"Return"}));
    const auto settings = grabWhen (window, "04-settings-page", [] (const Grab& g) { return settingsPageShows (g); });
    EXPECT_TRUE (settingsPageShows (settings)) << "04 settings page: Return on the settings button opened nothing";
    EXPECT_TRUE (endsOnARowLine (settings, {19, 385}, 650, -1))
        << "04 settings page: the list's last row is cut above the tip line";

    ASSERT_TRUE (window.keys ({"Escape"}));
    const auto backAgain = grabWhen (window, "05-back-to-the-walk",
                                     [] (const Grab& g) { return !settingsPageShows (g) && walkShows (g); });
    EXPECT_TRUE (walkShows (backAgain)) << "05 Escape: the walk did not come back";

    // The support report, written beside the running program from the same data folder.
    const auto report = home.home().getChildFile ("report.txt");
    const auto [code, said] =
        test::runToEnd (ChildProgram::builtProgram ("HALVERIN"), {"--support-report", report.getFullPathName()},
                        home.environment(), 60000);
    EXPECT_EQ (code, 0) << said;
    EXPECT_TRUE (report.loadFileAsString().contains ("== Armed tracks and their chains =="))
        << report.loadFileAsString();

    // Ctrl+W closes the window; the program goes on following.
    ASSERT_TRUE (window.keys ({"ctrl+w"})) << "02 close by keys: the window never had the focus";
    ASSERT_TRUE (window.waitUntilUnmapped()) << "02 close by keys: the window stayed";
    EXPECT_TRUE (program->isRunning()) << log();

    // A second start brings the window of the first back and ends itself.
    const auto [again, againSaid] =
        test::runToEnd (ChildProgram::builtProgram ("HALVERIN"), {}, home.environment(), 60000);
    EXPECT_EQ (again, 0) << againSaid;
    const auto back = FaceWindow::find (program->processId());
    ASSERT_TRUE (back.id.isNotEmpty()) << "03 start again: the window did not come back\n" << log();
    for (const auto until = juce::Time::getMillisecondCounter() + 10000;
         back.settledGeometry() != centred && juce::Time::getMillisecondCounter() < until;)
        juce::Thread::sleep (100);
    EXPECT_EQ (back.settledGeometry(), centred);
    expectFirstFace (
        grabWhen (back, "06-shown-again", [] (const Grab& g) { return near (g.at (200, 660), colour::background); }),
        "02 shown again");

    // Ctrl+Q quits: nothing plays through the driver.
    ASSERT_TRUE (back.keys ({"ctrl+q"})) << "03 quit by keys: the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    EXPECT_TRUE (log().trimEnd().endsWith ("TOLVEN: stop")) << log();
}

TEST_F (UserRoadWithLive, TheArmedTracksChainShowsAsARowPlaysAndKeepsTheProgramOpenWhileLivePlays)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "10 armed: no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto armed = grabWhen (window, "10-armed-before-the-daw-plays", [] (const Grab&) { return true; });
    // Before Live plays through the driver nothing is heard yet: no level by the ring, whose
    // figure is the lone "0" of no delay told, unlike the playing window of grab 11.
    EXPECT_FALSE (playsWithLevel (armed)) << "10: the window shows the input playing before Live plays";
    // The caption under the ring ("Vocal · you hear yourself after 0 ms") stands in grey: amber
    // is the warnings' colour, and 0 ms warns of nothing.
    int amber = 0, grey = 0;
    for (int y = 258; y < 278; ++y)
        for (int x = 19; x < 385; ++x)
        {
            const auto c = armed.at ((float)x, (float)y);
            amber += (int)c.getRed() - (int)c.getBlue() > 60 ? 1 : 0;
            grey += c.getRed() > 120 && std::abs ((int)c.getRed() - (int)c.getBlue()) < 12 ? 1 : 0;
        }
    EXPECT_GT (grey, 60) << "10: no caption under the ring";
    EXPECT_LT (amber, 5) << "10: the caption under the ring stands in the warnings' amber";

    // Live plays through the driver: the face says On and lists the track's plug-in.
    auto run = startTheDaw (6.0);
    // The face waited on is the settled one: as the DAW starts, a frame may still show the row
    // switched off.
    const auto playing =
        grabWhen (window, "11-chain-row-while-live-plays",
                  [] (const Grab& g)
                  { return dotFilled (g) && g.pixelsNear (firstRow::name, colour::ink, 60) > 40 && switchOn (g); });
    EXPECT_TRUE (dotFilled (playing)) << "11 chain row: the status dot is not filled";
    EXPECT_GT (playing.pixelsNear (firstRow::name, colour::ink, 60), 40) << "11 chain row: no row name";

    // Quit while Live plays through the driver: the program stays open and says why.
    const auto refusal = "HALVERIN: Quit asked while Live plays through its driver: stays open, and says why";
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "12 quit while Live plays: the window never had the focus";
    EXPECT_TRUE (waitFor ([&] { return linesContaining (refusal) > 0 || !program->isRunning(); }) &&
                 program->isRunning())
        << log();
    const auto why = grabWhen (window, "12-quit-while-live-plays",
                               [] (const Grab& g) { return g.pixelsOtherThan (noticeArea, colour::background) > 400; });
    EXPECT_GT (why.pixelsOtherThan (noticeArea, colour::background), 400)
        << "12 quit while Live plays: no notice says why";
    // The answer comes first, before any notice that was there: not the dropouts' card in the
    // bright warning colour with its filled "Use 128 samples".
    EXPECT_LT (why.pixelsNear (noticeArea, colour::warningBright, 24), 1500)
        << "12 quit while Live plays: another notice shows before the answer";

    // The monitored output is the input through Test Gain's saved 0.5.
    expectPlays (whatPlayed (*run, 0.5));

    // The row's switch by the pointer: Test Gain is left out and Live's next run is heard dry.
    EXPECT_TRUE (switchOn (playing)) << "11 chain row: the plug-in's switch is not on";
    window.click (firstRow::switchBox.getCentre());
    const auto off = grabWhen (window, "13-switched-off", [] (const Grab& g) { return !switchOn (g); });
    EXPECT_FALSE (switchOn (off)) << "13 switch: the click left it on";
    auto dry = startTheDaw (3.0);
    expectPlays (whatPlayed (*dry, 1.0));

    // Live stopped: Ctrl+Q quits.
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "13 quit: the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The second list row: the Utility after Test Gain. */
namespace secondRow
{
    constexpr float top = firstRow::top + 40.0f, middle = top + 1.0f + 39.0f / 2.0f;
    const juce::Rectangle<float> name (57, middle - 10, 160, 20);
} // namespace secondRow

/** A value the own effect's settings file keeps for the Set's Utility, by its parameter id (the
    state is the values as JSON, in base64); nothing while it keeps none. */
std::optional<double> keptUtilityValue (const juce::File& dataFolder, const juce::String& id)
{
    const auto file = juce::JSON::parse (dataFolder.getChildFile ("tolven-own-effect-settings.json"));
    if (auto* projects = file.getDynamicObject())
        for (const auto& project : projects->getProperties())
            if (auto* rows = project.value.getDynamicObject())
                for (const auto& row : rows->getProperties())
                {
                    juce::MemoryOutputStream state;
                    if (row.value["class"].toString() == "own:utility" &&
                        juce::Base64::convertFromBase64 (state, row.value["state"].toString()))
                        if (const auto value = juce::JSON::parse (state.toString())["values"][id.toRawUTF8()];
                            !value.isVoid())
                            return (double)value;
                }
    return std::nullopt;
}

/** The gain the own effect's settings file keeps for the Set's Utility, in dB (its state is the
    values as JSON, in base64); nothing while it keeps none. */
std::optional<double> keptUtilityGain (const juce::File& dataFolder)
{
    return keptUtilityValue (dataFolder, "gain");
}

/** How many pixels of the face area two grabs show differently. */
int differs (const Grab& a, const Grab& b, juce::Rectangle<float> area)
{
    int count = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            count += near (a.at (x, y), b.at (x, y), 24) ? 0 : 1;
    return count;
}
} // namespace

TEST_F (UserRoadWithLive, AClickOnTheOwnEffectsRowOpensItsPageWhereADraggedKnobIsHeard)
{
    auto utility = startWithTheUtility();
    ASSERT_TRUE (utility.window.id.isNotEmpty()) << "20 own effect";
    const auto& window = utility.window;
    auto& program = utility.program;
    const auto rows = grabWhen (window, "20-chain-with-the-own-effect",
                                [] (const Grab& g) { return g.pixelsNear (secondRow::name, colour::ink, 60) > 40; });
    EXPECT_GT (rows.pixelsNear (secondRow::name, colour::ink, 60), 40) << "20 own effect: no second row";

    // A click on the own effect's name opens its page with the response graph.
    window.click (secondRow::name.getCentre());
    const auto page =
        grabWhen (window, "21-own-effect-page", [] (const Grab& g) { return graphFrame (g).has_value(); });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "21 own effect page: the row's click opened no page with a graph";

    // The first setting row under the graph is the gain, its value at the right: a drag down on
    // it lowers the gain, and the value and the graph's level mark move.
    const auto gainY = (float)frame->second + 25.0f;
    const juce::Rectangle<float> gainValue (290, gainY - 10, 95, 20);
    const juce::Rectangle<float> graph (20, (float)frame->first + 1, 364, (float)(frame->second - frame->first) - 2);
    window.drag ({360, gainY}, {360, gainY + 40});
    const auto kept = [&] { return keptUtilityGain (home.dataFolder()); };
    // The drag let go over the next row; the hand goes back to the gain it changed, so the row
    // shown hovered is the one whose value moved.
    window.hover ({360, gainY});
    const auto hoveredShade = [] (const Grab& g, float y)
    { return near (g.at (12, y), colour::background, 8) == false; };
    const auto dragged = grabWhen (window, "22-gain-dragged",
                                   [&] (const Grab& g)
                                   {
                                       return differs (g, page, gainValue) > 20 && kept().has_value() &&
                                              hoveredShade (g, gainY) && !hoveredShade (g, gainY + 30);
                                   });
    EXPECT_TRUE (hoveredShade (dragged, gainY)) << "22 drag: the dragged gain's row isn't the hovered one";
    EXPECT_FALSE (hoveredShade (dragged, gainY + 30)) << "22 drag: the next row shows hovered";
    EXPECT_GT (differs (dragged, page, gainValue), 20) << "22 drag: the gain shown did not change";
    EXPECT_GT (differs (dragged, page, graph), 20) << "22 drag: the graph did not change";
    ASSERT_TRUE (kept().has_value()) << "22 drag: the dragged gain was not kept\n" << log();
    const auto gainDb = *kept();
    EXPECT_LT (gainDb, -1.0) << "22 drag: a drag down lowered nothing";
    EXPECT_GT (gainDb, -60.0) << "22 drag: a short drag went all the way down";

    // Escape closes the page: the list comes back.
    ASSERT_TRUE (window.keys ({"Escape"}));
    const auto back = grabWhen (window, "23-page-closed",
                                [] (const Grab& g)
                                { return !graphFrame (g) && g.pixelsNear (secondRow::name, colour::ink, 60) > 40; });
    EXPECT_FALSE (graphFrame (back).has_value()) << "23 Escape: the page stayed";
    // Kept at rest: no ghost of the page sliding out stands over the list.
    EXPECT_TRUE (atRest (back.face, grabWhen (window, {}, [] (const Grab&) { return true; }).face))
        << "23 Escape: the grab was taken while the page still slid";

    // Live plays: the monitor is the input through Test Gain's 0.5 and the new gain.
    auto run = startTheDaw (3.0);
    expectPlays (whatPlayed (*run, 0.5 * juce::Decibels::decibelsToGain (gainDb, -1000.0)));

    // The window moved by the window manager; Live stopped, Ctrl+Q quits.
    const juce::Point<int> moved (120, 60);
    window.moveTo (moved);
    ASSERT_TRUE (waitFor ([&] { return window.settledGeometry().getPosition() == moved; }, 10000))
        << "24 move: the window stayed at " << window.geometry().toString();
    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "24 quit: the window never had the focus";
    ASSERT_EQ (program->waitForExit (60000), 0) << log();

    // Started again: the window is back where it was left, the chain is the kept copy, loaded
    // once, and the Utility plays at the dragged gain.
    const auto loadsBefore = linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal");
    program = startProgram (*utility.script);
    const auto again = FaceWindow::find (program->processId());
    ASSERT_TRUE (again.id.isNotEmpty()) << "25 start again: no window\n" << log();
    EXPECT_EQ (again.settledGeometry(), juce::Rectangle<int> (moved.x, moved.y, 404, 760)) << "25 start again";
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Utility (Live device, loaded") > 1; })) << log();
    grabWhen (again, "25-started-again",
              [] (const Grab& g) { return g.pixelsNear (secondRow::name, colour::ink, 60) > 40; });
    auto replay = startTheDaw (3.0);
    expectPlays (whatPlayed (*replay, 0.5 * juce::Decibels::decibelsToGain (gainDb, -1000.0)));
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), loadsBefore + 1) << log();

    ASSERT_TRUE (again.keys ({"ctrl+q"})) << "26 quit: the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The system asks the program to quit while the pointer still holds a knob on the own effect's
// page: the gain it was dragged to is kept, as it is when the button is let go.
TEST_F (UserRoadWithLive, AKnobStillHeldWhenTheSystemQuitsTheProgramKeepsItsValue)
{
    auto utility = startWithTheUtility();
    ASSERT_TRUE (utility.window.id.isNotEmpty()) << "27 own effect";
    const auto& window = utility.window;
    grabWhen (window, "27-chain-with-the-own-effect",
              [] (const Grab& g) { return g.pixelsNear (secondRow::name, colour::ink, 60) > 40; });
    window.click (secondRow::name.getCentre());
    const auto page =
        grabWhen (window, "27-own-effect-page", [] (const Grab& g) { return graphFrame (g).has_value(); });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "27 own effect page: the row's click opened no page with a graph";

    // The gain's row, as above, dragged down with the button still held.
    const auto gainY = (float)frame->second + 25.0f;
    const juce::Rectangle<float> gainValue (290, gainY - 10, 95, 20);
    window.hold ({360, gainY}, {360, gainY + 40});
    const auto held =
        grabWhen (window, "28-gain-held", [&] (const Grab& g) { return differs (g, page, gainValue) > 20; });
    EXPECT_GT (differs (held, page, gainValue), 20) << "28 held: the gain shown did not change";
    EXPECT_FALSE (keptUtilityGain (home.dataFolder()).has_value()) << "28 held: kept before the drag ended";

    utility.program->askToQuit();
    const auto exitCode = utility.program->waitForExit (60000);
    window.letGo();
    ASSERT_EQ (exitCode, 0) << log();
    const auto kept = keptUtilityGain (home.dataFolder());
    ASSERT_TRUE (kept.has_value()) << "29 quit: the held gain was not kept\n" << log();
    EXPECT_LT (*kept, -1.0) << "29 quit: the gain kept is not the one dragged down";
}

namespace
{
/** The centres of the graph's handles: squares of ink at least 8 px across, which no curve is. */
std::vector<juce::Point<float>> handleCentres (const Grab& grab, juce::Rectangle<float> graph)
{
    std::vector<juce::Point<float>> found;
    for (auto y = graph.getY(); y + 8.0f <= graph.getBottom(); ++y)
        for (auto x = graph.getX(); x + 8.0f <= graph.getRight(); ++x)
        {
            if (grab.pixelsNear ({x, y, 8.0f, 8.0f}, colour::ink, 40) < 64)
                continue;
            const juce::Point<float> centre (x + 4.0f, y + 4.0f);
            if (std::none_of (found.begin(), found.end(), [&] (auto p) { return p.getDistanceFrom (centre) < 12.0f; }))
                found.push_back (centre);
        }
    return found;
}
} // namespace

TEST_F (UserRoadWithLive, AHandleDraggedOnTheOwnEffectsGraphIsKeptWhereItWasLetGo)
{
    auto utility = startWithTheUtility();
    ASSERT_TRUE (utility.window.id.isNotEmpty());
    const auto& window = utility.window;
    auto& program = utility.program;
    grabWhen (window, "30-chain-for-the-handle",
              [] (const Grab& g) { return g.pixelsNear (secondRow::name, colour::ink, 60) > 40; });
    window.click (secondRow::name.getCentre());
    const auto page = grabWhen (window, "31-page-with-handles",
                                [] (const Grab& g)
                                {
                                    const auto frame = graphFrame (g);
                                    return frame && handleCentres (g, {20.0f, (float)frame->first + 1, 364.0f,
                                                                       (float)(frame->second - frame->first) - 2})
                                                            .size() == 2;
                                });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph";
    const juce::Rectangle<float> graph (20, (float)frame->first + 1, 364, (float)(frame->second - frame->first) - 2);
    const auto handles = handleCentres (page, graph);
    ASSERT_EQ (handles.size(), 2u) << "the Utility's graph shows its width and balance handles";

    // The balance handle sits at the top of the figure's middle, 43 px from where full right puts
    // it: dragged 20 px right, the balance (-1..1) goes well to the right but not to the end.
    const auto balance = *std::min_element (
        handles.begin(), handles.end(),
        [&] (auto a, auto b) { return std::abs (a.x - graph.getCentreX()) < std::abs (b.x - graph.getCentreX()); });
    EXPECT_FALSE (keptUtilityValue (home.dataFolder(), "balance").has_value() &&
                  *keptUtilityValue (home.dataFolder(), "balance") != 0.0);
    window.drag (balance, balance.translated (20.0f, 0.0f));
    const auto kept = [&] { return keptUtilityValue (home.dataFolder(), "balance"); };
    const auto moved =
        grabWhen (window, "32-balance-dragged",
                  [&] (const Grab& g)
                  {
                      const auto now = handleCentres (g, graph);
                      return kept().value_or (0.0) > 0.0 &&
                             std::any_of (now.begin(), now.end(), [&] (auto p) { return p.x > balance.x + 20.0f; });
                  });
    ASSERT_TRUE (kept().has_value()) << "the dragged balance was not kept\n" << log();
    const auto value = *kept();
    EXPECT_GT (value, 0.3) << "a drag right kept too little balance to the right";
    EXPECT_LT (value, 0.99) << "a drag short of the end went all the way";
    // The handle stands where the pointer let go.
    const auto after = handleCentres (moved, graph);
    EXPECT_TRUE (std::any_of (after.begin(), after.end(),
                              [&] (auto p) { return p.getDistanceFrom (balance.translated (40.0f, 0.0f)) < 4.0f; }))
        << "the handle is not under the pointer";

    // Live saves the Set again, with another Test Gain after the Utility: once the program has
    // loaded it, the balance set here still plays and is still kept.
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F") + utilityDevice (1.0) +
                                       test::road::testGainDevice (gainClass, "0000003F"));
    const auto readBack = "TOLVEN: read back Halverin Test Gain's settings once after its load";
    const auto readBefore = linesContaining (readBack);
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("brought up to date") > 0; })) << "33 save: no reload\n"
                                                                                       << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (readBack) > readBefore; })) << "33 save: no new copy\n"
                                                                                    << log();
    // The page counts 3 rows once the reload is done; the balance's value (the fourth row under
    // the graph) reads as it did after the drag, not Live's centre.
    const juce::Rectangle<float> pageCount (300, 64, 60, 20);
    const juce::Rectangle<float> balanceValue (290, (float)frame->second + 105.0f, 95, 20);
    const auto reloaded = grabWhen (window, "33-balance-after-a-save",
                                    [&] (const Grab& g) { return differs (g, moved, pageCount) > 10; });
    EXPECT_GT (differs (reloaded, moved, pageCount), 10) << "33 save: the page never counted the new row";
    EXPECT_LT (differs (reloaded, moved, balanceValue), 5) << "33 save: the balance shown went back";
    EXPECT_TRUE (kept().has_value() && std::abs (*kept() - value) < 1e-6) << "33 save: the kept balance went\n"
                                                                          << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "quit: the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** A case's own smaller display, 1280 x 900, and a home whose window settings ask for scale 1.6. */
struct UserRoadSmallScreen : UserRoadFirstStart
{
    void SetUp() override
    {
        ASSERT_TRUE (display.start (1280, 900)) << display.failure();
        ASSERT_TRUE (home.dataFolder().createDirectory());
        ASSERT_TRUE (home.dataFolder()
                         .getChildFile ("tolven-window.json")
                         .replaceWithText (R"({"scale": 1.6, "look": "dark"})"));
    }
};
} // namespace

TEST_F (UserRoadSmallScreen, AScaleTooTallForTheScreenIsLoweredAndTheWindowOpensWhole)
{
    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "30 small screen: no window\n" << log();

    // The whole window on the screen, at a scale below the one asked and above 1.
    const auto place = window.settledGeometry();
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1280, 900).contains (place)) << place.toString();
    EXPECT_GT (window.scale(), 1.05) << place.toString();
    EXPECT_LT (window.scale(), 1.6) << place.toString();
    EXPECT_NEAR (place.getHeight(), 760.0 * window.scale(), 2.0) << "the face's shape: " << place.toString();

    // Nothing clipped: the outline all round, the footer's last row drawn inside the window.
    const auto grab = grabWhen (window, "30-small-screen-scaled",
                                [] (const Grab& g) { return near (g.at (200, 660), colour::background); });
    ASSERT_TRUE (grab.isValid());
    EXPECT_NEAR (grab.scale, window.scale(), 0.01);
    for (auto [x, y] : {std::pair{0.0f, 300.0f}, std::pair{403.0f, 500.0f}, std::pair{200.0f, 759.0f}})
        EXPECT_TRUE (near (grab.at (x, y), colour::control, 24)) << "the outline at " << x << "," << y;
    EXPECT_TRUE (walkShows (grab)) << "30 small screen: no walk footer at the bottom";
    EXPECT_GT (grab.pixelsNear (header::productWord, colour::ink, 60), 40) << "no product word";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The plug-ins tab's add row under the one plug-in row: "Save as preset" ends at the text right. */
namespace addRow
{
    const juce::Rectangle<float> saveButtonEnd (330, 438, 55, 29);
    const juce::Point<float> saveButton (352, 452);
} // namespace addRow

/** The source switch under the tabs, the text column in thirds ("Track", "Vadav", "Preset"); the
    chosen segment is filled in the ink, the others show the background. While a preset plays, the
    list's first row stands under the band the preset's name takes. */
namespace source
{
    const juce::Point<float> preset (323, 358);
    const juce::Rectangle<float> segments[] = {{26, 345, 108, 26}, {147, 345, 108, 26}, {269, 345, 108, 26}};
    const juce::Rectangle<float> rowName (57, 442, 160, 20);
    // The middle of the preset bar under the switch, where the preset's name stands.
    const juce::Rectangle<float> stepperName (100, 392, 204, 20);

    bool chosen (const Grab& g, int segment)
    {
        return g.pixelsNear (segments[segment], colour::ink, 8) > 1200;
    }
} // namespace source

/** The header's settings button and the settings page's rows as a window following Live shows
    them; the presets page's first preset row with its menu button at the right. */
namespace presetsPage
{
    const juce::Point<float> settingsButton (268, 25);
    const juce::Rectangle<float> firstMenuButton (355, 103, 30, 30);
    const juce::Rectangle<float> firstName (52, 110, 120, 16);
    const juce::Point<float> presetsRow (200, 572);
    const juce::Rectangle<float> presetsRowText (19, 562, 80, 20);

    /** "‹ Back" in the bar under the header and the Presets row under "Sound". */
    bool settingsShows (const Grab& g)
    {
        return g.pixelsOtherThan ({19, 59, 70, 30}, colour::background, 40) > 40 &&
               g.pixelsOtherThan (presetsRowText, colour::background, 40) > 30;
    }

    bool listShows (const Grab& g)
    {
        return g.pixelsOtherThan (firstMenuButton, colour::background, 40) > 20 &&
               g.pixelsOtherThan (firstName, colour::background, 40) > 20;
    }
} // namespace presetsPage

const juce::String presetName ("Warm Vocal");

juce::String focusedWindow()
{
    return tool ({"xdotool", "getwindowfocus"}).trim();
}

/** A window other than the face's took the keyboard focus: a prompt opened. */
bool promptOpens (const FaceWindow& window, int ms)
{
    return test::waitUntil (
        [&]
        {
            const auto focused = focusedWindow();
            return focused.isNotEmpty() && focused != window.id;
        },
        ms);
}

/** How many pixels two grabs of one window differ in; none when either is missing or their sizes
    differ. */
int pixelsChanged (const Grab& a, const Grab& b)
{
    if (!a.isValid() || !b.isValid() || a.face.getBounds() != b.face.getBounds())
        return 0;
    int count = 0;
    for (int y = 0; y < a.face.getHeight(); ++y)
        for (int x = 0; x < a.face.getWidth(); ++x)
            count += near (a.face.getPixelAt (x, y), b.face.getPixelAt (x, y), 24) ? 0 : 1;
    return count;
}

/** The prompt's field holds the keyboard focus: its frame is drawn in ink where a field without
    the focus has the grey line. The frame is told from the selected name's highlight, ink too, by
    its left edge near the prompt's left and its top edge across more than half the prompt. */
bool fieldHasFocus (const Grab& g)
{
    // A grab's scale is the face's; the prompt is narrower, so its pixels are read as they are.
    const auto inked = [&] (int x, int y) { return near (g.face.getPixelAt (x, y), colour::ink, 40); };
    const auto w = g.face.getWidth(), h = g.face.getHeight();
    for (int x = 1; x < w / 4; ++x)
        for (int y = 1; y + 20 < h; ++y)
        {
            if (!inked (x, y) || inked (x, y - 1))
                continue;
            int down = 0, across = 0;
            while (y + down < h && inked (x, y + down))
                ++down;
            while (x + across < w && inked (x + across, y))
                ++across;
            if (down >= 20 && across > w / 2)
                return true;
        }
    return false;
}

/** Replaces the text of the prompt's field by typing, as a person does once the prompt shows
    its field taking the keys: the offered name is selected, so the keys replace it, with no
    click on the field. Typing that changed nothing is typed again over everything in the field;
    only a field that never showed the focus is clicked first, as a person would. The prompt as
    it showed the text is kept under the step's name. */
bool typeInto (const FaceWindow& prompt, const juce::String& text, const juce::String& step)
{
    const auto focused = grabWhen (prompt, {}, fieldHasFocus, 10000);
    EXPECT_TRUE (fieldHasFocus (focused)) << step << ": the prompt's field never took the keyboard focus";
    const auto before = focused;
    // More than a caret's blink: the selected name gone and the new one drawn.
    const auto typed = [&] (const Grab& g) { return pixelsChanged (g, before) > 150; };
    bool shown = false;
    for (int attempt = 1; attempt <= 3 && !shown; ++attempt)
    {
        if (attempt > 1)
        {
            std::cout << "[  RETRY   ] " << step << ": the typing showed nothing within 5 s; typed again (attempt "
                      << attempt << ")" << std::endl;
            ::testing::Test::RecordProperty ("typingRetried", step.toStdString());
        }
        // A click puts the caret where it lands, so the name is selected again before typing.
        bool clicked = false;
        if (!fieldHasFocus (grabWhen (prompt, {}, [] (const Grab&) { return true; })))
        {
            const auto place = prompt.geometry();
            tool ({"xdotool", "mousemove", "--sync", juce::String (place.getX() + place.getWidth() / 2),
                   juce::String (place.getY() + 107)});
            tool ({"xdotool", "click", "1"});
            clicked = true;
        }
        if (clicked || attempt > 1)
            tool ({"xdotool", "key", "--clearmodifiers", "ctrl+a"});
        tool ({"xdotool", "type", "--delay", "40", text});
        shown = typed (grabWhen (prompt, step, typed, 5000));
    }
    return shown;
}

/** The whole screen as it is, kept in the walk's folder: a prompt is a window of its own. */
void grabScreen (const juce::String& step)
{
    grabFolder().createDirectory();
    screenAtRest (grabFolder().getChildFile (step + ".png"));
}
} // namespace

TEST_F (UserRoadWithLive, APresetSavedFromTheWindowIsListedKeptAndPlaysForTheDryTrack)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "40 preset: no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    const auto library = home.dataFolder().getChildFile (PresetLibrary::folderName);
    const auto kept = [&]
    {
        std::vector<juce::var> found;
        for (const auto& file :
             library.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json"))
            // A file still being written (the library's temporary one beside it) is not kept yet.
            if (const auto preset = juce::JSON::parse (file);
                file.getFileName() != PresetLibrary::orderFileName && preset["name"].toString().isNotEmpty())
                found.push_back (preset);
        return found;
    };
    ASSERT_TRUE (kept().empty());

    // Vocal's chain with "Save as preset" on the add row under it.
    const auto chain = grabWhen (window, "40-vocal-chain-to-save",
                                 [] (const Grab& g)
                                 {
                                     return g.pixelsNear (firstRow::name, colour::ink, 60) > 40 &&
                                            g.pixelsOtherThan (addRow::saveButtonEnd, colour::background, 40) > 60;
                                 });
    ASSERT_GT (chain.pixelsOtherThan (addRow::saveButtonEnd, colour::background, 40), 60)
        << "40 preset: no Save as preset on the add row\n"
        << log();

    // The click asks for the preset's name, the track's filled in; the musician types another.
    bool asked = false;
    for (int click = 1; click <= 3 && !asked; ++click)
    {
        if (click > 1)
        {
            std::cout << "[  RETRY   ] 41 preset: Save as preset asked nothing within 10 s; clicked again (click "
                      << click << ")" << std::endl;
            RecordProperty ("clickRetried", "41 preset: Save as preset");
        }
        window.click (addRow::saveButton);
        asked = promptOpens (window, 10000);
    }
    ASSERT_TRUE (asked) << "41 preset: Save as preset asked for no name\n" << log();
    FaceWindow prompt;
    prompt.id = focusedWindow();
    {
        // The question stands between the rows' words' edges (19 to 385 on the face), as wide as they run.
        const auto face = window.geometry(), asking = prompt.geometry();
        const auto k = window.scale();
        EXPECT_NEAR (asking.getX() - face.getX(), 19.0 * k, 2.0)
            << "41 preset: the prompt isn't at the words' left edge";
        EXPECT_NEAR (asking.getWidth(), 366.0 * k, 2.0) << "41 preset: the prompt isn't as wide as the rows' words";
    }
    ASSERT_TRUE (typeInto (prompt, presetName, "41-preset-name-typed"))
        << "41 preset: the typed name never showed in the prompt";
    tool ({"xdotool", "key", "Return"});

    // The library's file holds the chain under the typed name.
    ASSERT_TRUE (waitFor ([&] { return kept().size() == 1; }, 20000)) << library.getFullPathName() << "\n" << log();
    const auto saved = kept().front();
    EXPECT_EQ (saved["name"].toString(), presetName);
    ASSERT_TRUE (saved["plugins"].isArray());
    EXPECT_EQ (saved["plugins"].size(), 1);

    // Then the track names it is for: the musician keeps the one offered.
    ASSERT_TRUE (test::waitUntil (
                     [&]
                     {
                         const auto focused = focusedWindow();
                         return focused.isNotEmpty() && focused != window.id && focused != prompt.id;
                     },
                     20000) ||
                 promptOpens (window, 1000))
        << "42 preset: no question for the track names\n"
        << log();
    FaceWindow names;
    names.id = focusedWindow();
    juce::Thread::sleep (300);
    grabScreen ("42-preset-track-names");
    {
        // A question with no row of its own stands under the source switch, between the rows'
        // words' edges (19 to 385 on the face), not over the ring at the window's top.
        const auto face = window.geometry();
        const auto asking = names.id.isNotEmpty() && names.id != window.id ? names.geometry() : face;
        const auto k = window.scale();
        EXPECT_NEAR (asking.getX() - face.getX(), 19.0 * k, 2.0) << "42 preset: the question isn't at the words' edge";
        EXPECT_NEAR (asking.getY() - face.getY(), (277.0 + 47.0 + 14.0 + 48.0 + 2.0) * k, 2.0)
            << "42 preset: the question doesn't stand under the source switch";

        // The offered "vocal" stands selected: the highlight reaches 2 px before its first letter,
        // whose ink is whole. Read in the question's own window.
        const auto shot = juce::ImageFileFormat::loadFrom (grabFolder().getChildFile ("42-preset-track-names.png"));
        const auto at = [&] (int x, int y) { return shot.getPixelAt (asking.getX() + x, asking.getY() + y); };
        int highlight = -1, letter = -1;
        std::vector<int> rows; // the highlight's rows
        // From inside the field's frame (its left line stands at 11), under the question's words.
        for (int x = 15; x < 119 && highlight < 0; ++x)
        {
            rows.clear();
            for (int y = 60; shot.isValid() && y < asking.getHeight() - 40; ++y)
                if (near (at (x, y), colour::ink, 30))
                    rows.push_back (y);
            highlight = rows.size() >= 8 ? x : -1;
        }
        for (int x = highlight + 1; highlight >= 0 && x < 120 && letter < 0; ++x)
            for (const auto y : rows)
                if (at (x, y).getRed() < 160)
                    letter = x;
        ASSERT_GE (highlight, 0) << "42 preset: the offered track name isn't selected";
        EXPECT_GE (letter - highlight, 2) << "42 preset: the selection's first letter is cut";
    }
    tool ({"xdotool", "key", "Return"});
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto all = kept();
            return all.size() == 1 && juce::JSON::toString (all.front()["nameWords"], true).contains ("vocal");
        },
        20000))
        << juce::JSON::toString (kept().front(), true);
    EXPECT_TRUE (test::waitUntil ([&] { return focusedWindow() == window.id || focusedWindow().isEmpty(); }, 10000));

    // The presets page, from the settings page's Presets row, lists it.
    const auto clickFor =
        [&] (juce::Point<float> at, const juce::String& step, const std::function<bool (const Grab&)>& shows)
    { return clickUntilShows (window, at, step, shows); };
    const auto settings = clickFor (presetsPage::settingsButton, "43-settings-page", presetsPage::settingsShows);
    ASSERT_TRUE (presetsPage::settingsShows (settings)) << "43 preset: the settings button opened nothing";
    const auto list = clickFor (presetsPage::presetsRow, "44-presets-page", presetsPage::listShows);
    ASSERT_TRUE (presetsPage::listShows (list)) << "44 preset: the Presets row opened no list";

    // Back on the main page, Live arms the track without plug-ins: the list is empty, it plays dry.
    // The page bar's title, centred under the header, is gone; the main page's own title line
    // stands at the left where "‹ Back" stood, so that place tells nothing.
    const auto mainPage = [] (const Grab& g) {
        return g.pixelsOtherThan ({150, 59, 100, 30}, colour::background, 40) < 20;
    };
    ASSERT_TRUE (window.keys ({"Escape"}));
    if (!mainPage (grabWhen (window, {}, mainPage, 5000)))
    {
        ASSERT_TRUE (window.keys ({"Escape"}));
    }
    ASSERT_TRUE (mainPage (grabWhen (window, "45-main-page-again", mainPage))) << "45 preset: Escape left the page";
    script.order (R"({"arm": "Dry"})");
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
        << log();
    // Dry read: its name stands over the ring, which reads its delay, not "Getting ready".
    const juce::Rectangle<float> titleLine (19, 64, 60, 20);
    const auto dryShown = [&] (const Grab& g)
    { return g.pixelsNear (firstRow::name, colour::ink, 60) < 10 && g.pixelsNear (titleLine, colour::ink, 60) > 20; };
    const auto dry = grabWhen (window, "46-dry-armed", dryShown);
    EXPECT_LT (dry.pixelsNear (firstRow::name, colour::ink, 60), 10) << "46 preset: Vocal's row stayed for Dry";
    EXPECT_GT (dry.pixelsNear (titleLine, colour::ink, 60), 20) << "46 preset: no Dry over the ring, still reading";
    // Escape came back to a page the pointer had left with nothing focused: no ring shows and the
    // pointer rests on the list, so the hint line says the one line about the delay, not the two
    // of the status pill's help the way back passed by.
    const juce::Rectangle<float> hintFirstOfTwoLines (19, 646, 366, 16);
    EXPECT_LT (dry.pixelsOtherThan (hintFirstOfTwoLines, colour::background, 40), 3)
        << "46 preset: the hint line reads the help of a zone that is neither focused nor pointed at";

    // The source switch's "Preset": the preset plays, its name in the stepper.
    const auto dryPlaysIt = "TOLVEN: armed Dry on input 1, plays: Halverin Test Gain (VST3 plug-in, loaded";
    window.click (source::preset);
    if (!waitFor ([&] { return linesContaining (dryPlaysIt) > 0; }, 10000))
    {
        std::cout << "[  RETRY   ] 47 preset: Preset chose nothing within 10 s; clicking again" << std::endl;
        RecordProperty ("clickRetried", "47 preset: Preset");
        window.click (source::preset);
    }
    ASSERT_TRUE (waitFor ([&] { return linesContaining (dryPlaysIt) > 0; })) << log();
    // Live plays: the grab waits for the meter's level and the ring's delay, the preset heard.
    auto run = startTheDaw (3.0);
    const auto chosen = grabWhen (window, "47-dry-plays-the-preset",
                                  [] (const Grab& g)
                                  {
                                      return source::chosen (g, 2) && !source::chosen (g, 0) &&
                                             g.pixelsNear (source::rowName, colour::ink, 60) > 40 &&
                                             g.pixelsNear (source::stepperName, colour::ink, 60) > 40 &&
                                             playsWithLevel (g);
                                  });
    EXPECT_TRUE (playsWithLevel (chosen)) << "47 preset: no level and no delay while Live plays it";
    EXPECT_TRUE (source::chosen (chosen, 2) && !source::chosen (chosen, 0)) << "47 preset: the switch stayed on Track";
    EXPECT_GT (chosen.pixelsNear (source::rowName, colour::ink, 60), 40)
        << "47 preset: no row for the preset's plug-in";
    EXPECT_GT (chosen.pixelsNear (source::stepperName, colour::ink, 60), 40)
        << "47 preset: the preset's name is not in the bar under the switch";

    // Dry's monitor was the input through the preset's Test Gain at its 0.5.
    expectPlays (whatPlayed (*run, 0.5));

    // The preset's name in the bar opens the presets menu, a window of its own; Escape puts it away.
    const auto windowsShown = [&]
    {
        return juce::StringArray::fromLines (
                   tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String (program->processId())}).trim())
            .size();
    };
    const auto before = windowsShown();
    bool menuOpened = false;
    for (int click = 1; click <= 3 && !menuOpened; ++click)
    {
        if (click > 1)
        {
            std::cout << "[  RETRY   ] 48 preset: the preset's name opened no menu within 10 s; clicked again (click "
                      << click << ")" << std::endl;
            RecordProperty ("clickRetried", "48 preset: the presets menu");
        }
        window.click (source::stepperName.getCentre());
        menuOpened = test::waitUntil ([&] { return windowsShown() > before; }, 10000);
    }
    grabFolder().createDirectory();
    const auto menuShown = screenAtRest (grabFolder().getChildFile ("48-presets-menu.png"));
    ASSERT_TRUE (menuOpened) << "48 preset: the preset's name opened no menu\n" << log();
    // The menu stands above the bar, so the preset's row under it shows whole.
    const auto place = window.geometry();
    EXPECT_GE (
        pixelsNear (menuShown, source::rowName.toNearestInt().translated (place.getX(), place.getY()), colour::ink, 60),
        chosen.pixelsNear (source::rowName, colour::ink, 60) * 9 / 10)
        << "48 preset: the presets menu " << otherWindowPlace (program->processId(), {window.id}).toString()
        << " covers the preset's row";
    // As wide as the stepper it opens from, inside the page's margins, not the window's frame.
    const auto menuPlace = otherWindowPlace (program->processId(), {window.id});
    EXPECT_GE (menuPlace.getX(), place.getX() + 19) << "48 preset: the presets menu " << menuPlace.toString();
    EXPECT_LE (menuPlace.getRight(), place.getX() + 386) << "48 preset: the presets menu " << menuPlace.toString();
    // Its ends are single lines: the top covers the source switch's frame line, and the bottom
    // lies on the stepper's top line, never a second line beside either.
    const auto linesAround = [&] (int edge)
    {
        int lines = 0;
        for (int y = edge - 3; y <= edge + 3; ++y)
            lines += pixelsNear (menuShown, {place.getX() + 24, y, 1, 1}, colour::background, 12) == 0 ? 1 : 0;
        return lines;
    };
    EXPECT_EQ (linesAround (menuPlace.getY()), 1) << "48 preset: the presets menu's top " << menuPlace.toString();
    EXPECT_EQ (linesAround (menuPlace.getBottom() - 1), 1)
        << "48 preset: the presets menu's bottom " << menuPlace.toString();
    tool ({"xdotool", "key", "Escape"});
    EXPECT_TRUE (test::waitUntil ([&] { return windowsShown() == before; }, 10000))
        << "48 preset: the presets menu stayed open";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The filled button of the walk's open card: the rows that hold a run of 40 to 200 pixels in
    ink (the card's own outline runs its whole width), and their span. Empty when there is none. */
juce::Rectangle<float> filledButtonIn (const Grab& grab, juce::Rectangle<float> card)
{
    juce::Rectangle<float> found;
    for (float y = card.getY(); y < card.getBottom(); ++y)
    {
        int run = 0;
        for (float x = card.getX(); x <= card.getRight(); ++x)
        {
            if (x < card.getRight() && near (grab.at (x, y), colour::ink, 40))
            {
                ++run;
                continue;
            }
            if (run >= 40 && run <= 200)
            {
                const juce::Rectangle<float> line (x - (float)run, y, (float)run, 1);
                found = found.isEmpty() ? line : found.getUnion (line);
            }
            run = 0;
        }
    }
    return found;
}
} // namespace

TEST_F (UserRoadFirstStart, TheInstallButtonOfARunFromTheBuildFolderPutsLivesScriptInPlaceAndTheWalkShowsIt)
{
    // Live chosen and nothing set up: the walk's open step is Live's script, with its Install.
    home.dataFolder().createDirectory();
    ASSERT_TRUE (
        home.dataFolder().getChildFile (TolvenSession::settingsFileName).replaceWithText (R"({"dawLink": "live"})"));
    const auto script = home.home().getChildFile ("Documents/Ableton/User Library/Remote Scripts/HALVERIN/__init__.py");
    // Live open (a program that only waits, named as Live's is), so another DAW's program running
    // on this machine doesn't take the walk over.
    const auto live = home.home().getChildFile ("daw").getChildFile ("Live");
    ASSERT_TRUE (live.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (live));
    ASSERT_TRUE (live.setExecutePermission (true));
    ChildProgram liveRuns (live, {"600"}, home.environment());
    ASSERT_TRUE (liveRuns.start());

    auto program = startProgram();
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    const auto before = grabWhen (window, "20-live-script-step",
                                  [] (const Grab& g) { return !filledButtonIn (g, walk::openCard).isEmpty(); });
    const auto button = filledButtonIn (before, walk::openCard);
    ASSERT_FALSE (button.isEmpty()) << "no Install on the open step";
    EXPECT_FALSE (script.existsAsFile());
    EXPECT_TRUE (log().contains ("build folder")) << "the start says it leaves the DAWs' folders alone\n" << log();

    // The click installs, and the window shows the step done: the walk moves on.
    const auto inkBefore = before.pixelsNear (walk::openCard, colour::ink, 40);
    const auto after = clickUntilShows (
        window, button.getCentre(), "21-live-script-installed",
        [&] (const Grab& g) { return std::abs (g.pixelsNear (walk::openCard, colour::ink, 40) - inkBefore) > 300; });
    EXPECT_GT (std::abs (after.pixelsNear (walk::openCard, colour::ink, 40) - inkBefore), 300)
        << "the click showed nothing\n"
        << log();
    EXPECT_TRUE (script.existsAsFile()) << log();
    // And says what got done: a grey line at the open card's top ("Done: …"), the next step's
    // title a line lower.
    const juce::Rectangle<float> doneLine (29, 143, 200, 14);
    EXPECT_GT (after.pixelsNear (doneLine, colour::textSecondary, 40), 100) << "no line says the install got done";
    EXPECT_EQ (after.pixelsNear (doneLine, colour::ink, 40), 0) << "a step's title stands where the done line goes";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
    liveRuns.kill();
}
