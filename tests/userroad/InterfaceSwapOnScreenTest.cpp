// Logic Pro swaps its interface when the person chooses another DAW buffer in HALVERIN's window:
// its armed track's REC/RDY stops blinking for the while, and the armed track must go on playing
// through the monitor. Logic's surface is the fake host on a JACK dummy server's MIDI; the sound
// is read from what the simulated interface played.

#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/support/JackDummyServer.h"
#include "tests/userroad/LiveRoadFixture.h"

namespace quorlin::tolven::test::userroad
{
namespace
{
    const juce::StringArray strips{"Kick", "Snare", "Vocal", "Dry", "Keys", "Gtr", "Pad", "FX"};
    /** The settings button, first of the header's four at the right, and the settings page's rows. */
    const juce::Point<float> settingsButton (268, 25);
    const juce::Rectangle<float> pageRows (25, 100, 354, 540);

    /** The road's home with Logic Pro in place of Live: Logic runs (a copy of sleep by its
        program's name) and lists HALVERIN's unit among its control surfaces. */
    struct InterfaceSwapOnScreen : LiveRoad
    {
        std::unique_ptr<ChildProgram> logicRuns() const
        {
            const auto prefs = home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
            EXPECT_TRUE (prefs.getParentDirectory().createDirectory());
            test::writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1"});
            const auto logic = home.home().getChildFile ("bin/Logic Pro");
            EXPECT_TRUE (logic.getParentDirectory().createDirectory());
            EXPECT_TRUE (juce::File ("/bin/sleep").copyFileTo (logic));
            EXPECT_TRUE (logic.setExecutePermission (true));
            auto running = std::make_unique<ChildProgram> (logic, juce::StringArray{"200"}, environment());
            EXPECT_TRUE (running->start());
            return running;
        }

        /** Logic's surface: the eight strips, the tracks the file names armed and blinking, Vocal
            selected. */
        std::unique_ptr<ChildProgram> surface (const juce::File& arms) const
        {
            const auto peers = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                                   .getSiblingFile ("peers");
            auto host = std::make_unique<ChildProgram> (
                juce::File ("/usr/bin/python3"),
                juce::StringArray{peers.getChildFile ("fake_mackie_host.py").getFullPathName(), "hold", "--harness",
                                  "none", "--seconds", "200", "--names", strips.joinIntoString (","), "--blink",
                                  "--arms", arms.getFullPathName(), "--selected", "Vocal"},
                environment());
            EXPECT_TRUE (host->start());
            return host;
        }

        /** The armed tracks the program logged last. */
        juce::String armedNow() const
        {
            return log()
                .fromLastOccurrenceOf ("TOLVEN: armed tracks: ", false, false)
                .upToFirstOccurrenceOf ("\n", false, false);
        }
    };
} // namespace

TEST_F (InterfaceSwapOnScreen, AnotherDawBufferChosenInTheWindowKeepsLogicsArmedTrackPlayingThroughTheSwap)
{
    test::JackDummyServer server;
    ASSERT_TRUE (server.problem().isEmpty()) << server.problem();
    const auto running = logicRuns();
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "logic", "followArmedTrack": true})"));
    const auto program = startTracedProgram ("Logic Pro");
    ASSERT_NE (program, nullptr);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();

    const auto arms = home.home().getChildFile ("armed.txt");
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    const auto logic = surface (arms);
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Vocal on input 1, plays: ") > 0; }))
        << log() << logic->output() << midiTrace().loadFileAsString().getLastCharacters (6000);
    ASSERT_TRUE (waitFor ([&] { return armedNow() == "Vocal"; })) << log();
    expectPlays (runTheDaw (2.0, 1.0));

    // The settings page by the header's button, settled with the pointer away; then the driver's
    // panel asks for it, and it lights the DAW buffer's row, whose choices the person opens.
    const auto main = grabWhen (window, {}, [] (const Grab&) { return true; });
    clickUntilShows (window, settingsButton, {}, [&] (const Grab& g) { return differing (g, main, pageRows) > 2000; });
    pointerAway (window);
    Grab top;
    const auto settled = [&] (const Grab& g)
    {
        const bool same = top.isValid() && differing (g, top, pageRows) == 0;
        top = g;
        return same;
    };
    top = grabWhen (window, "w1-settings", settled);
    ChildProgram request (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, environment());
    ASSERT_TRUE (request.start());
    juce::Rectangle<float> row;
    const auto lit = [&] (const Grab& g)
    {
        const auto rows = rowsLitAgainst (g, top, pageRows);
        if (rows.empty())
            return false;
        const int first = *rows.begin(), last = *rows.rbegin();
        row = {pageRows.getX(), (float)first, pageRows.getWidth(), (float)(last - first + 1)};
        return (int)rows.size() == last - first + 1;
    };
    ASSERT_TRUE (lit (grabWhen (window, "w2-settings-at-dawbuffer", lit))) << "no row lit on the settings page\n"
                                                                           << log();
    EXPECT_EQ (request.waitForExit (test::road::longWaitMs), 0) << request.output();
    const auto settingsFile = home.dataFolder().getChildFile ("tolven-settings.json");
    const auto dawBuffer = [&] { return (int)juce::JSON::parse (settingsFile.loadFileAsString())["dawBuffer"]; };
    EXPECT_NE (dawBuffer(), 4096);
    window.click (row.getCentre());
    juce::Thread::sleep (1000);

    // The person picks the largest buffer; Logic takes it and stops blinking Vocal's REC/RDY for
    // the while, Vocal still selected.
    ASSERT_TRUE (window.keys ({"End", "Return"}));
    ASSERT_TRUE (waitFor ([&] { return dawBuffer() == 4096; })) << settingsFile.loadFileAsString();
    ASSERT_TRUE (arms.replaceWithText (""));
    EXPECT_TRUE (waitFor (
        [&] { return linesContaining ("Vocal is kept as armed, though its REC/RDY no longer blinks") > 0; }, 15000))
        << log() << logic->output();

    // Long past the blink's own hold, Vocal is still the armed track, and the monitor plays it.
    juce::Thread::sleep (3000);
    EXPECT_EQ (armedNow(), "Vocal") << log();
    expectPlays (runTheDaw (2.0, 1.0));

    // Logic blinks it again once the swap is over: it plays on.
    ASSERT_TRUE (arms.replaceWithText ("Vocal"));
    juce::Thread::sleep (2000);
    EXPECT_EQ (armedNow(), "Vocal") << log();
    expectPlays (runTheDaw (2.0, 1.0));

    logic->kill();
    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

} // namespace quorlin::tolven::test::userroad
