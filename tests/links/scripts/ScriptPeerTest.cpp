#include "app/base/JsonParser.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptDawLink.h"
#include "links/scripts/ScriptMessages.h"
#include "stockdevices/DawParamApply.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorlin::tolven;
using test::ChildProgram;
namespace platform = quorlin::platform;

namespace
{
// The bound of a single wait, in milliseconds. waitFor returns as soon as its condition holds, so
// the full 30 seconds are spent when something didn't come.
constexpr int longWaitMs = 30000;

// Looks at the condition about 25 ms apart on the calling thread and gives up after longWaitMs. It
// sleeps between looks and runs no message loop, so it suits files and a child's output; cases
// with a ScriptDawLink in this process use test::runMessageLoopUntil. The condition runs many
// times and may have effects: the liblo case sends its hello again at each look.
bool waitFor (const std::function<bool()>& condition)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32)longWaitMs;
         juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (25))
        if (condition())
            return true;

    return false;
}

juce::File testData (const juce::String& path)
{
    // The folder comes from the environment, so a case that needs test data depends on how the
    // tests were launched. AScriptOverLibloConnectsTheHarnessOnce checks the variable itself and
    // skips without it.
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getChildFile (path);
}

bool hasProgram (const char* path)
{
    // Takes the exact path and does not search PATH: an interpreter installed elsewhere counts as
    // missing, and the case skips or leaves out that check.
    return juce::File (path).existsAsFile();
}

// The thread-sanitizer pass builds the test programs only.
bool built (const char* name)
{
    // exists() holds for folders as well as files, which ShippedScripts needs when it asks for
    // "Resources/DAW Scripts".
    return ChildProgram::builtProgram (name).exists();
}
} // namespace

// Tests the OSC channel against tools that share none of its code, one direction at a time:
// oscsend to the channel's listening port, then the channel to oscdump on its sending port.
TEST (OscPeer, LibloToolsReachTheChannelAndReadOurHello)
{
    if (!hasProgram ("/usr/bin/oscsend") || !hasProgram ("/usr/bin/oscdump"))
        GTEST_SKIP() << "liblo-tools are not installed (scripts/setup.sh installs them)";

    const int listen = test::FakeLiveScript::freePort(), send = test::FakeLiveScript::freePort();
    auto channel = makeOscChannel (listen, send);
    juce::String error;
    ASSERT_TRUE (channel->open (error)) << error;

    // The exit code tells that oscsend ran, not that its datagram arrived; the wait on receive()
    // below tells that.
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/oscsend"),
                        {"127.0.0.1", juce::String (listen), "/tolven", "s", R"({"event":"tolven_bye","n":1.5})"}, {});
    ASSERT_EQ (code, 0) << output;
    std::vector<juce::var> got;
    ASSERT_TRUE (waitFor (
        [&]
        {
            channel->receive (got);
            return !got.empty();
        }));
    // The text has to match character for character, so the key order and the 1.5 must survive
    // being parsed and written out again.
    EXPECT_EQ (messageText (got[0]), R"({"event":"tolven_bye","n":1.5})");

    ChildProgram dump (juce::File ("/usr/bin/oscdump"), {juce::String (send)}, {});
    ASSERT_TRUE (dump.start());
    // The "ä" puts a character outside ASCII into the hello, so the comparison below also covers
    // the text encoding on the way out.
    const auto hello = parseJson (R"({"cmd":"tolven_hello","id":7,"name":"Säng"})");
    EXPECT_TRUE (waitFor (
        [&]
        {
            // Sent again at each look rather than once: oscdump may not have bound its port yet
            // when start() returns, and a datagram to a port nobody listens on is lost.
            channel->send (hello);
            return dump.output().contains ("/tolven s \"" + messageText (hello) + "\"");
        }))
        << dump.output();
    dump.kill();
}

// The checks themselves run in the Python script, which gets the built link_harness and two free
// ports. This case reads the script's verdicts from its output, one JSON object to a line.
TEST (BitwigPeer, AScriptOverLibloConnectsTheHarnessOnce)
{
    if (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}).isEmpty())
        GTEST_SKIP() << "run through ctest";

    // An installed python3 can still lack the module, so the import itself is tried; a nonzero
    // code skips the case instead of failing it.
    const auto [check, missing] = test::runToEnd (juce::File ("/usr/bin/python3"), {"-c", "import liblo"}, {});
    if (check != 0)
        GTEST_SKIP() << "python3-liblo is not installed (scripts/setup.sh installs it)";

    const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/python3"),
                                                {testData ("links/scripts/fake_bitwig_script.py").getFullPathName(),
                                                 ChildProgram::builtProgram ("link_harness").getFullPathName(),
                                                 juce::String (test::FakeLiveScript::freePort()),
                                                 juce::String (test::FakeLiveScript::freePort())},
                                                {}, 110000);
    EXPECT_EQ (code, 0) << output;

    int checks = 0;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // Other output may stand between the verdicts; a line whose JSON has no "check" is passed
        // over and not counted.
        const auto result = parseJson (line);
        if (!result.hasProperty ("check"))
            continue;
        ++checks;
        EXPECT_TRUE ((bool)result["ok"]) << line;
    }
    // Without the count, a script that stopped early or printed no verdict would pass, since the
    // loop above would have had nothing to fail. A check added to or taken from the script changes
    // this number.
    EXPECT_EQ (checks, 10) << output;
}

//==============================================================================
namespace
{
/** The built program in a temporary home with REAPER chosen. */
struct ReaperPeer : ::testing::Test
{
    // A skip in SetUp keeps the body of the case from running, so the cases of this fixture need
    // no checks of their own for the display and the build.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

        if (!built ("HALVERIN") || !built ("Resources/DAW Scripts/HALVERIN.lua"))
            GTEST_SKIP() << "the program is not built here";

        // The folder must be there before the file can be written into it, and the settings must
        // be written before a case starts the program, so that it comes up with REAPER chosen.
        home.dataFolder().createDirectory();
        home.dataFolder()
            .getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"dawLink": "reaper", "followArmedTrack": true})");
    }

    // Reads the file afresh at each call. A log not written yet reads as empty text, so a wait may
    // start polling before the program has written a line.
    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    // Names the folder without creating it. connect() depends on its absence at first, so neither
    // SetUp nor a case may make it beforehand.
    juce::File resources() const { return home.home().getChildFile (".config/REAPER"); }

    /** Starts the program without REAPER's folder, then gives it the folder and the script that
        the arguments run; checks what the program said and wrote. */
    void connect (const juce::File& script, juce::StringArray arguments);

    /** Pro Tools open with its window on the display, started by the case or from outside it;
        null when it didn't show. */
    std::unique_ptr<ChildProgram> proToolsWindow (bool outside) const
    {
        // The helper runs from a copy named "ProTools" and is given a Pro Tools window title, so
        // both the process name and the window are there to be recognised. The copy gets its
        // execute permission set explicitly, and a failure in any of the three steps gives null.
        const auto copy = home.home().getChildFile ("programs/ProTools");
        if (!copy.getParentDirectory().createDirectory() ||
            !ChildProgram::builtProgram ("window_helper").copyFileTo (copy) || !copy.setExecutePermission (true))
            return nullptr;
        const juce::StringArray arguments{"Untitled - Pro Tools", "visible"};
        auto program = outside ? ChildProgram::outsideTheCase (copy, arguments)
                               : std::make_unique<ChildProgram> (copy, arguments, juce::StringPairArray());
        // start() comes first in the condition, so a program that didn't start is not waited for.
        // "ready" in its output means the window is up; returning earlier would let HALVERIN look
        // before there is anything to see.
        const bool shown = program->start() && test::waitUntil ([&] { return program->output().contains ("ready"); });
        return shown ? std::move (program) : nullptr;
    }

    // GoogleTest builds a new fixture object for each case, so settings, log and exchange folder
    // start afresh. The child programs are pointed at the same home through home.environment().
    test::TemporaryHome home;
};

// Runs one whole session in a fixed order: the program alone, then the folder, then the script,
// then quitting. An ASSERT that fails in here leaves this function but not the case that called
// it, so the caller's later checks still run.
void ReaperPeer::connect (const juce::File& program, juce::StringArray arguments)
{
    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {}, home.environment());
    ASSERT_TRUE (halverin.start());

    const auto missing =
        "TOLVEN: TOLVEN's script in REAPER can't be reached yet: " + resources().getFullPathName() + " isn't there";
    // The folder is made after this message has shown up. Made earlier, it could be found at the
    // first try, and the waiting this case is about would not happen.
    ASSERT_TRUE (waitFor ([&] { return log().contains (missing); })) << log();

    ASSERT_TRUE (resources().createDirectory());
    ChildProgram script (program, arguments, home.environment());
    ASSERT_TRUE (script.start());

    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("TOLVEN: TOLVEN's script in REAPER: connected (tolven-reaper-1.9.1)"); }))
        << log();
    int said = 0;
    // Counts the lines holding the message. The program kept trying while the folder was missing,
    // and a message written at each try would give more than one.
    for (const auto& line : juce::StringArray::fromLines (log()))
        said += line.contains (missing) ? 1 : 0;
    EXPECT_EQ (said, 1) << "once, though it tried again every two seconds";

    const auto exchange = resources().getChildFile ("Scripts/Quorlin/tolven-link");
    // Three of the four keys are checked for presence here; the version is compared with the same
    // text that the connected message above carries.
    const auto hello = parseJson (exchange.getChildFile ("hello.json").loadFileAsString());
    for (auto* key : {"version", "run", "app", "app_file"})
        EXPECT_TRUE (hello.hasProperty (key)) << key;
    EXPECT_EQ (hello["version"].toString(), "tolven-reaper-1.9.1");

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (longWaitMs), 0) << log();
    // Read again after the program has exited, so the file holds its last hello, the one that says
    // bye.
    const auto last = parseJson (exchange.getChildFile ("hello.json").loadFileAsString());
    EXPECT_TRUE ((bool)last["bye"]) << messageText (last);
    // Waited for so that the script's output is complete before it is searched for the bye.
    script.waitForExit (longWaitMs);
    // Two spellings, because scripts in different languages share this check: Python's json.dumps
    // puts a space after the colon by default, and other writers may leave it out.
    EXPECT_TRUE (script.output().contains ("\"bye\": true") || script.output().contains ("\"bye\":true"))
        << script.output();
}
} // namespace

TEST_F (ReaperPeer, TheProgramWaitsForTheFolderAndConnectsToTheFakeScript)
{
    connect (juce::File ("/usr/bin/python3"), {testData ("links/scripts/fake_reaper_script.py").getFullPathName(),
                                               resources().getFullPathName(), "--track", "Vocal", "--track", "Keys"});
}

// A Pro Tools open on the machine but not started by this case (another case's, or the user's)
// is no DAW of the program's: with REAPER chosen and not open, it keeps to REAPER's script.
TEST_F (ReaperPeer, AProToolsOutsideTheCaseIsNotFollowed)
{
    // Held in a variable until the case ends, so the window stays open while connect() runs its
    // whole session.
    const auto outside = proToolsWindow (true);
    ASSERT_TRUE (outside != nullptr);
    connect (juce::File ("/usr/bin/python3"), {testData ("links/scripts/fake_reaper_script.py").getFullPathName(),
                                               resources().getFullPathName(), "--track", "Vocal"});
    // An absence proves something here because connect() has already taken the program from start
    // to exit: the log is complete when it is searched.
    EXPECT_FALSE (log().contains ("follows pro-tools")) << log();
}

// The same Pro Tools started by the case is the one DAW open, which the program follows by itself.
TEST_F (ReaperPeer, AProToolsOfTheCaseIsFollowedByItself)
{
    // The window is up before the program starts, and REAPER's folder is never created. connect()
    // is not used, because this program is expected to leave REAPER for pro-tools and not to
    // connect to a script.
    const auto own = proToolsWindow (false);
    ASSERT_TRUE (own != nullptr);
    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {}, home.environment());
    ASSERT_TRUE (halverin.start());
    EXPECT_TRUE (waitFor (
        [&]
        { return log().contains ("HALVERIN: follows pro-tools by itself: it is the one DAW open, and reaper isn't"); }))
        << log();
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (longWaitMs), 0) << log();
}

TEST_F (ReaperPeer, TheProgramConnectsToItsShippedScriptUnderLua)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    // Runs the bundled REAPER script itself, number 0, on a Lua runner in place of REAPER. The
    // order of arguments is the script, the resource folder, then the tracks.
    connect (juce::File ("/usr/bin/lua5.4"),
             {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
              platform::bundledScriptFile (0).getFullPathName(), resources().getFullPathName(), "Vocal", "Keys"});
}

// A script and the link that talks to it each carry a version. This compares the number in each
// bundled script's text with the constant in scriptVersions, so raising one without the other
// fails here.
TEST (ShippedScripts, ParseAndCarryTheVersionsTheLinksExpect)
{
    if (!built ("Resources/DAW Scripts"))
        GTEST_SKIP() << "the program is not built here";

    const auto reaper = platform::bundledScriptFile (0), bitwig = platform::bundledScriptFile (1);
    ASSERT_TRUE (reaper.existsAsFile()) << reaper.getFullPathName();
    ASSERT_TRUE (bitwig.existsAsFile()) << bitwig.getFullPathName();
    EXPECT_EQ (platform::scriptVersionInText (reaper.loadFileAsString()), scriptVersions::reaper);
    EXPECT_EQ (platform::scriptVersionInText (bitwig.loadFileAsString()), scriptVersions::bitwig);

    // The parsers are optional: these blocks are ifs and not skips, so the version checks above
    // count even on a machine without luac or node.
    if (hasProgram ("/usr/bin/luac5.4"))
    {
        // With -p luac parses the file and writes no output, so the bundled script is neither run
        // nor changed.
        EXPECT_EQ (test::runToEnd (juce::File ("/usr/bin/luac5.4"), {"-p", reaper.getFullPathName()}, {}).first, 0);
    }

    if (hasProgram ("/usr/bin/node"))
    {
        // node's --check parses the script without running it, which matters as the script expects
        // Bitwig Studio's objects around it.
        EXPECT_EQ (test::runToEnd (juce::File ("/usr/bin/node"), {"--check", bitwig.getFullPathName()}, {}).first, 0);
    }
}

TEST (BitwigPeer, TheHarnessConnectsToTheShippedScriptUnderNode)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    // The ports are handed over crosswise. The harness gets linkPort then scriptPort, the script
    // gets scriptPort then linkPort, so each end names its own port first and the other's second.
    // The same order in both would leave the two talking past each other.
    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ChildProgram harness (
        ChildProgram::builtProgram ("link_harness"),
        {"--daw", "bitwig", "--osc", juce::String (linkPort), juce::String (scriptPort), "--no-input"}, {});
    ChildProgram script (juce::File ("/usr/bin/node"),
                         {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                          platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                          juce::String (linkPort), "Vocal", "Keys"},
                         {});
    ASSERT_TRUE (harness.start());
    ASSERT_TRUE (script.start());

    // Parses the harness's whole output again at each call, so a later call sees events that came
    // in since. Blank lines are left out before parsing.
    const auto lines = [&]
    {
        std::vector<juce::var> events;
        for (const auto& line : juce::StringArray::fromLines (harness.output()))
            if (line.trim().isNotEmpty())
                events.push_back (parseJson (line));
        return events;
    };
    // A negative state means that the state doesn't matter: count ("arm_report", -1) counts by the
    // event's name alone. The && binds tighter than ?:, so both conditions together decide between
    // 1 and 0.
    const auto count = [&] (const juce::String& event, int state)
    {
        int n = 0;
        for (const auto& e : lines())
            n += e["event"].toString() == event && (state < 0 || (int)e["state"] == state) ? 1 : 0;
        return n;
    };

    EXPECT_TRUE (waitFor ([&] { return count ("state", 2) == 1 && count ("arm_report", -1) >= 1; }))
        << harness.output();

    // Its states, one a hello, say nothing new.
    EXPECT_TRUE (waitFor (
        [&]
        { return script.output().contains ("\"id\":") && juce::StringArray::fromLines (script.output()).size() >= 4; }))
        << script.output();
    // Four or more lines from the script mean that it has heard and answered repeatedly by now.
    // The harness has still passed on a single arm report, so repeated equal states are not
    // reported again.
    EXPECT_EQ (count ("arm_report", -1), 1) << harness.output();
    bool armed = false;
    // Each arm report overwrites the flag, so the last one decides. With the count of 1 checked
    // above, that is the one report.
    for (const auto& e : lines())
        if (e["event"].toString() == "arm_report")
            armed = e["tracks"][0]["name"].toString() == "Vocal" && (bool)e["tracks"][0]["armed"];
    EXPECT_TRUE (armed) << harness.output();

    // Stopped, the link says bye; the script gives the track back.
    harness.askToQuit();
    EXPECT_EQ (harness.waitForExit (longWaitMs), 0);
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
    EXPECT_TRUE (script.output().contains ("\"bye\":true")) << script.output();
}

TEST (BitwigPeer, TheShippedScriptListsBitwigsOwnDevicesAndTellsTheirParametersToTheirRows)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    // The program's own Bitwig link, in this process, on the script's OSC ports.
    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ScriptDawLink::Options options;
    // The link makes its channel through this function. The port numbers are captured by value, so
    // the function depends on no local variable of the case.
    options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
    ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
    std::vector<LiveArmReport> reports;
    std::vector<LiveParamAnswer> answers;
    std::vector<LiveParamChange> changes;
    // The callbacks are set before start(), so the first report can't be missed. They gather into
    // the case's vectors, which the waits below look at while the message loop runs.
    link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
    link.paramAnswer = [&] (const LiveParamAnswer& a) { answers.push_back (a); };
    link.paramChanges = [&] (const std::vector<LiveParamChange>& c) { changes.insert (changes.end(), c.begin(), c.end()); };
    link.start();

    // Bitwig Studio with an EQ+ and a plug-in on the armed track; the EQ+'s first band turned up later.
    // A device of more parameters than one answer holds.
    juce::StringArray grid;
    // Makes 70 parameters, G0 "Knob 0" to G69 "Knob 69". An answer holds 64 rows, so this device
    // takes two.
    for (int i = 0; i < 70; ++i)
        grid.add ("[\"G" + juce::String (i) + "\", \"Knob " + juce::String (i) + "\", 0.5, \"50 %\"]");
    const auto gridParams = "[" + grid.joinIntoString (",") + "]";
    juce::StringPairArray environment;
    // A parameter is written as its id, name, value and shown text. "later" lists what changes
    // afterwards: B1G goes from 0.6, "+6.0 dB", to 0.7, "+9.0 dB". The first answer and the later
    // change must therefore give gains of 6 and 9.
    environment.set ("BITWIG_DEVICES", R"({"Vocal": [
        {"name": "EQ+", "params": [["B1T", "Band 1 Type", 0.3, "Bell"], ["B1F", "Band 1 Frequency", 0.5, "1.00 kHz"],
                                    ["B1G", "Band 1 Gain", 0.6, "+6.0 dB"]],
         "later": [["B1G", 0.7, "+9.0 dB"]]},
        {"name": "Pro-Q 3", "plugin": true, "params": []}, {"name": "Grid", "params": )" + gridParams + "}]}");
    ChildProgram script (juce::File ("/usr/bin/node"),
                         {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                          platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                          juce::String (linkPort), "Vocal", "Keys"},
                         environment);
    ASSERT_TRUE (script.start());

    const auto devicesOfVocal = [&]
    {
        // Goes through all reports so far and lets the latest complete one win, clearing the list
        // each time. Reports that don't tell Vocal's devices, or tell them cut, are passed over,
        // so an empty text means "not yet".
        juce::StringArray listed;
        for (const auto& r : reports)
            for (const auto& t : r.tracks)
                if (t.name == "Vocal" && t.devicesTold && !t.devicesCut)
                {
                    listed.clear();
                    for (const auto& d : t.devices)
                        listed.add (d.name + " " + d.className);
                }
        return listed.joinIntoString (", ");
    };
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return devicesOfVocal().isNotEmpty(); }, longWaitMs))
        << script.output();
    // The order is that of the track's chain. The entry marked "plugin" is listed as a
    // PluginDevice, the other two as BitwigDevice, the class name under which the mapping is
    // looked up below.
    EXPECT_EQ (devicesOfVocal(), "EQ+ BitwigDevice, Pro-Q 3 PluginDevice, Grid BitwigDevice");


    // Asked as the follower asks a stock device, the script tells the EQ+'s parameters with their texts.
    link.askParams ({0, "Vocal", {}, false}, "EQ+", 0, 0, false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !answers.empty(); }, longWaitMs)) << script.output();
    // A reference into the vector: use it before the next askParams, as another answer pushed onto
    // answers may move the elements.
    const auto& answer = answers.front();
    ASSERT_TRUE (answer.ok) << answer.error;
    EXPECT_EQ (answer.count, 3);
    ASSERT_EQ (answer.rows.size(), 3u);
    EXPECT_EQ (answer.rows[2].name, "Band 1 Gain");

    // Those rows play through Bitwig Studio's EQ+ row of the stock-device table.
    const auto* mapping = findDawDeviceMapping ("BitwigDevice", answer.device);
    ASSERT_NE (mapping, nullptr);
    NativeParamMemory memory;
    // The rows carry shown text as well as numbers, and the expected settings match that text:
    // "1.00 kHz" becomes 1000 Hz and "+6.0 dB" a gain of 6.
    auto played = applyDawParams (*mapping, standInFromMapping (*mapping), memory, answer.rows, 120.0).standIn;
    EXPECT_TRUE (played.eq.bands[0].on);
    EXPECT_EQ (played.eq.bands[0].hz, 1000.0f);
    EXPECT_EQ (played.eq.bands[0].gain, 6.0f);

    // A knob turned in Bitwig Studio reaches the link as a change of that device.
    const auto turned = [&]
    {
        // Looks for the changed row by name and text but returns that device's whole set of rows,
        // as the mapping takes them together. Both returns spell out the optional's type because a
        // lambda without a declared return type needs the same one from each.
        for (const auto& c : changes)
            for (const auto& d : c.devices)
                for (const auto& row : d.rows)
                    if (d.name == "EQ+" && row.name == "Band 1 Gain" && row.text == "+9.0 dB")
                        return std::optional<std::vector<LiveParamRow>> (d.rows);
        return std::optional<std::vector<LiveParamRow>>();
    };
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return turned().has_value(); }, longWaitMs)) << script.output();
    played = applyDawParams (*mapping, played, memory, *turned(), 120.0).standIn;
    EXPECT_EQ (played.eq.bands[0].gain, 9.0f);

    // A page of 64, then the rest from where it ended.
    link.askParams ({0, "Vocal", {}, false}, "Grid", 0, 0, false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return answers.size() == 2; }, longWaitMs)) << script.output();
    // 64 rows came and next is 64, the index of the first parameter not yet told.
    EXPECT_EQ (answers.back().rows.size(), 64u);
    EXPECT_EQ (answers.back().next, 64);
    // Asking from the previous answer's next gives the remaining 70 - 64 = 6 rows, beginning with
    // "Knob 64". Their next of -1 says that nothing follows.
    link.askParams ({0, "Vocal", {}, false}, "Grid", 0, answers.back().next, false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return answers.size() == 3; }, longWaitMs)) << script.output();
    EXPECT_EQ (answers.back().rows.size(), 6u);
    EXPECT_EQ (answers.back().next, -1);
    EXPECT_EQ (answers.back().rows.front().name, "Knob 64");

    // The message loop runs on for 200 ms after stop(), which leaves time for the link's last
    // messages to reach the script before it is asked to quit.
    link.stop();
    test::runMessageLoopFor (200);
    script.askToQuit();
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// A request names its track by index and by name, and the index may be out of date. Both tracks
// hold a device of the same name with different gains, so the text that comes back shows which
// track answered: "+6.0 dB" is Vocal, "-3.0 dB" is Keys.
TEST (BitwigPeer, ARequestThatCameAfterItsTrackMovedIsAnsweredForThatTrackOnly)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ScriptDawLink::Options options;
    options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
    ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
    std::vector<LiveArmReport> reports;
    std::vector<LiveParamAnswer> answers;
    link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
    link.paramAnswer = [&] (const LiveParamAnswer& a) { answers.push_back (a); };
    link.start();

    // Both tracks hold an EQ+, each set its own way.
    juce::StringPairArray environment;
    environment.set ("BITWIG_DEVICES", R"({"Vocal": [{"name": "EQ+", "params": [["B1G", "Band 1 Gain", 0.6, "+6.0 dB"]]}],
                                          "Keys": [{"name": "EQ+", "params": [["B1G", "Band 1 Gain", 0.4, "-3.0 dB"]]}]})");
    ChildProgram script (juce::File ("/usr/bin/node"),
                         {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                          platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                          juce::String (linkPort), "Vocal", "Keys"},
                         environment);
    ASSERT_TRUE (script.start());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, longWaitMs)) << script.output();

    // Asks for the EQ+ of a track, waits until there is one more answer than before, and gives
    // back its first row's text. A refused request reads "none" and an accepted one without rows
    // reads as empty text, so the two can't be mistaken for each other.
    const auto ask = [&] (int index, const juce::String& name)
    {
        const auto before = answers.size();
        link.askParams ({index, name, {}, false}, "EQ+", 0, 0, false);
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return answers.size() > before; }, longWaitMs))
            << script.output();
        const auto& answer = answers.back();
        return !answer.ok ? juce::String ("none") : answer.rows.empty() ? juce::String() : answer.rows.front().text;
    };

    // Asked by the place it had when the program last heard of it: its name finds it.
    EXPECT_EQ (ask (1, "Keys"), "-3.0 dB");
    // Index 0 is Vocal's place. A script that went by the index would answer "+6.0 dB" here.
    EXPECT_EQ (ask (0, "Keys"), "-3.0 dB");
    EXPECT_EQ (ask (0, "Vocal"), "+6.0 dB");
    // A track of that name is no longer there: no other track's device answers for it.
    EXPECT_EQ (ask (0, "Drums"), "none");

    link.stop();
    test::runMessageLoopFor (200);
    script.askToQuit();
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// No program and no link run here: the case writes hello.json itself and reads reaper.json. Both
// pages are asked for in the same hello, as requests 5 (from 0) and 6 (from 64), so no second
// hello is needed to get the rest.
TEST (ReaperPeerScript, APlugInOfMoreParametersThanAPageIsToldFromWhereThePageEnded)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    const test::TemporaryHome home;
    const auto resources = home.home().getChildFile ("REAPER");
    const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    // The case plays the program's part, so it also has to make the exchange folder before it can
    // write a hello into it.
    ASSERT_TRUE (exchange.createDirectory());
    // The raw strings carry the delimiter j because the JSON itself contains a closing parenthesis
    // followed by a quote, in "ReaEQ (Cockos)". A plain raw string would end there.
    const auto ask = [] (int id, int from)
    {
        return R"j({"cmd":"tolven_params","id":)j" + juce::String (id) +
               R"j(,"track":{"index":0,"name":"Vocal","id":"{00000000-0000-0000-0000-000000000000}"},)j"
               R"j("device":"ReaEQ (Cockos)","nth":0,"from":)j" +
               juce::String (from) + "}";
    };
    // Written before the script starts, so the script finds the hello and its requests at its
    // first look.
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
            R"j("monitoring":[],"ready":[],"know":[],"requests":[)j" +
            ask (5, 0) + "," + ask (6, 64) + "]}");

    juce::StringPairArray environment;
    environment.set ("REAPER_PARAM_COUNT", "70");
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                         environment);
    ASSERT_TRUE (script.start());

    // Reads the script's file anew at each call and gives an empty var until the answer is there,
    // so it can be polled. A message must have both the id asked for and a "cmd"; an id alone is
    // not taken for an answer.
    const auto answerTo = [&] (int id)
    {
        const auto file = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
        if (auto* messages = file["messages"].getArray())
            for (const auto& m : *messages)
                if ((int)m["id"] == id && m.hasProperty ("cmd"))
                    return m;
        return juce::var();
    };
    ASSERT_TRUE (waitFor ([&] { return answerTo (5).isObject() && answerTo (6).isObject(); }))
        << exchange.getChildFile ("reaper.json").loadFileAsString();

    // The first page says where the rest begins; the last one that nothing follows.
    const auto first = answerTo (5), last = answerTo (6);
    // count is the number of parameters the plug-in has, not of the rows in this page: 70 in all,
    // of which 64 are here and 6 in the last page.
    EXPECT_EQ ((int)first["count"], 70);
    EXPECT_EQ (first["params"].size(), 64);
    EXPECT_EQ ((int)first["next"], 64);
    EXPECT_EQ (last["params"].size(), 6);
    EXPECT_EQ ((int)last["next"], -1);

    // A hello with "bye" and a higher id than the one before ends the script, which then has to
    // exit with 0.
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// HALVERIN knows an effect by the name REAPER's project gives it; the script lists it so and finds
// it when asked so, whatever REAPER calls it.
TEST (ReaperPeerScript, AnEffectIsListedAndFoundByTheNameTheProjectGivesIt)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    // The table shows what is taken off a name. The format before the colon goes, and so does the
    // maker in parentheses, with "(16 out)" after it. "Old (x86) (Maker)" loses the maker alone
    // and keeps "(x86)", and a name without a prefix stays whole.
    const struct
    {
        const char* reaper; // as REAPER names it
        const char* known;  // as the project's reader names it
        const char* kind;   // as the script lists it
    } cases[] = {
        {"VST: ReaEQ (Cockos)", "ReaEQ", "ReaperFx"},
        {"JS: Saturation", "Saturation", "ReaperFx"},
        {"VSTi: ReaSynth (Cockos) (16 out)", "ReaSynth", "ReaperFx"},
        {"VST3: Pro-Q 3 (FabFilter)", "Pro-Q 3", "PluginDevice"},
        {"VST: Old (x86) (Maker)", "Old (x86)", "PluginDevice"},
        {"A name of neither", "A name of neither", "PluginDevice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reaper);
        // A new home for each name: a reaper.json left by the one before would already hold an
        // answer with id 5 and end the wait at once.
        const test::TemporaryHome home;
        const auto resources = home.home().getChildFile ("REAPER");
        const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
        ASSERT_TRUE (exchange.createDirectory());
        // The request uses the project's name while the stub has the effect under REAPER's. An
        // "ok" answer therefore shows that the script matches the two.
        exchange.getChildFile ("hello.json")
            .replaceWithText (
                R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
                R"j("monitoring":[],"ready":[],"know":[],"requests":[{"cmd":"tolven_params","id":5,)j"
                R"j("track":{"index":0,"name":"Vocal","id":"{00000000-0000-0000-0000-000000000000}"},"device":")j" +
                juce::String (c.known) + R"j(","nth":0,"from":0}]})j");
        juce::StringPairArray environment;
        environment.set ("REAPER_FX_NAME", c.reaper);
        ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                             {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                              platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                             environment);
        ASSERT_TRUE (script.start());

        // Both are kept outside the lambda, so the state checked below comes from the same reading
        // of the file as the answer.
        juce::var file, answer;
        ASSERT_TRUE (waitFor (
            [&]
            {
                file = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
                if (auto* messages = file["messages"].getArray())
                    for (const auto& m : *messages)
                        if ((int)m["id"] == 5 && m.hasProperty ("cmd"))
                            answer = m;
                return answer.isObject();
            }))
            << exchange.getChildFile ("reaper.json").loadFileAsString();
        EXPECT_TRUE ((bool)answer["ok"]) << answer["error"].toString();
        // The device is compared as text, for instance ["ReaEQ","ReaperFx",true,0] for the first
        // name, which fixes the order of the fields as well as their values.
        EXPECT_EQ (messageText (file["state"]["tracks"][0]["devices"][0]),
                   "[\"" + juce::String (c.known) + "\",\"" + c.kind + "\",true,0]");

        exchange.getChildFile ("hello.json")
            .replaceWithText (
                R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
    }
}

// ReaEQ keeps which bands are on, and their types, outside its parameters; a band switched off in
// REAPER must not play, and one switched on must.
TEST (ReaperPeerScript, ReaEqsBandSwitchesAreToldAndPlayAsReaperHasThem)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    const test::TemporaryHome home;
    const auto resources = home.home().getChildFile ("REAPER");
    const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    ASSERT_TRUE (exchange.createDirectory());
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
            R"j("monitoring":[],"ready":[],"know":[],"requests":[{"cmd":"tolven_params","id":5,)j"
            R"j("track":{"index":0,"name":"Vocal","id":"{00000000-0000-0000-0000-000000000000}"},)j"
            R"j("device":"ReaEQ (Cockos)","nth":0,"from":0}]})j");

    // Band 1 boosted but switched off in REAPER; band 5, off in a fresh ReaEQ, switched on here.
    juce::StringPairArray environment;
    // The five bands give two parameters each and the global gain one more, so the stub's ReaEQ
    // has 11. Nothing among them says whether a band is on; that comes from the config below.
    environment.set ("REAPER_FX_PARAMS", R"([["Freq-Low Shelf", "250 Hz"], ["Gain-Low Shelf", "+6.0"],
        ["Freq-2 Band", "1000 Hz"], ["Gain-2 Band", "-4.0"], ["Freq-3 Band", "2000 Hz"], ["Gain-3 Band", "0.0"],
        ["Freq-4 High Shelf", "5000 Hz"], ["Gain-4 High Shelf", "0.0"], ["Freq-5 High Pass", "120 Hz"],
        ["Gain-5 High Pass", "0.0"], ["Global Gain", "0.0"]])");
    // The config counts bands from 0, so BANDENABLED0 is the first band, switched off, and
    // BANDENABLED4 the fifth, switched on.
    environment.set ("REAPER_FX_CONFIG", R"({"BANDTYPE0": "0", "BANDENABLED0": "0", "BANDTYPE1": "8",
        "BANDENABLED1": "1", "BANDTYPE2": "8", "BANDENABLED2": "1", "BANDTYPE3": "1", "BANDENABLED3": "1",
        "BANDTYPE4": "4", "BANDENABLED4": "1"})");
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                         environment);
    ASSERT_TRUE (script.start());

    juce::var answer;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto file = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
            if (auto* messages = file["messages"].getArray())
                for (const auto& m : *messages)
                    if ((int)m["id"] == 5 && m.hasProperty ("cmd"))
                        answer = m;
            return answer.isObject();
        }))
        << exchange.getChildFile ("reaper.json").loadFileAsString();

    // Read as the link reads it and played through ReaEQ's row.
    const auto told = readParamAnswer (answer);
    ASSERT_TRUE (told.ok) << told.error;
    // The mapping is asked for by the names of its row in the table, not by what the answer told,
    // so this case tests the rows and not the device's name.
    const auto* mapping = findDawDeviceMapping ("ReaPlug", "ReaEQ");
    ASSERT_NE (mapping, nullptr);
    NativeParamMemory memory;
    const auto played = applyDawParams (*mapping, standInFromMapping (*mapping), memory, told.rows, 120.0).standIn;
    const auto& bands = played.eq.bands;
    // The first band still has its "+6.0" gain in the parameters. Without the switch told beside
    // them, the boost would play.
    EXPECT_FALSE (bands[0].on);
    EXPECT_TRUE (bands[1].on);
    EXPECT_EQ (bands[1].gain, -4.0f);
    EXPECT_TRUE (bands[4].on);
    EXPECT_EQ (bands[4].type, 0); // High Pass, as a 12 dB low cut
    EXPECT_EQ (bands[4].hz, 120.0f);

    // The eleven parameters, then the bands' config under REAPER's names; nothing to ask after.
    EXPECT_EQ (told.count, 11);
    EXPECT_EQ (told.next, -1);
    // 11 parameters and 5 x 2 config entries make 21 rows, while count stays at 11: the config
    // rows come on top and are not counted. The first config row is therefore rows[11].
    ASSERT_EQ (told.rows.size(), 21u);
    EXPECT_EQ (told.rows[11].name, "BANDTYPE0");
    EXPECT_EQ (told.rows[12].name, "BANDENABLED0");
    EXPECT_EQ (told.rows[12].text, "0");

    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

namespace
{
// The program's own link to one shipped script, the script run under its stub over a project of
// "Vocal" (armed) and "Keys".
struct ShippedScriptPeer
{
    const char* name;
    const char* runner;  // the stub, in the test data
    const char* program; // the interpreter
    // It also chooses how the case talks to the script: 0 takes the file channel and passes a
    // folder, 1 takes the OSC channel and passes two ports.
    int script;          // the bundled script's number
};

// The mute lines the stub prints for a track, in order: true for muted.
std::vector<bool> muteLines (ChildProgram& script, const juce::String& track)
{
    // Goes through the script's output from the start at each call, so the result is the history
    // so far and grows from call to call. Lines about something else have no "muted" to match the
    // track and fall away.
    std::vector<bool> lines;
    for (const auto& line : juce::StringArray::fromLines (script.output()))
        if (const auto e = parseJson (line); e["muted"].toString() == track)
            lines.push_back ((bool)e["on"]);
    return lines;
}

// The record monitoring the REAPER stub was set to for a track, in order (0 off, 1 on, 2 auto).
std::vector<int> monitorLines (ChildProgram& script, const juce::String& track)
{
    // Gathered in the same way as muteLines, but keeps the numbers: {0, 2} reads as turned off,
    // then set back to auto.
    std::vector<int> lines;
    for (const auto& line : juce::StringArray::fromLines (script.output()))
        if (const auto e = parseJson (line); e["monitor"].toString() == track)
            lines.push_back ((int)e["value"]);
    return lines;
}

// How the script held a track, in order: true when it went quiet in the DAW. REAPER's script turns
// the record monitoring off and back on; Bitwig Studio's mutes and unmutes.
std::vector<bool> holdLines (ChildProgram& script, const juce::String& track, bool reaper)
{
    if (!reaper)
        return muteLines (script, track);
    std::vector<bool> lines;
    // 0 is monitoring off, that is, quiet; other values count as sounding. Monitor lines {0, 1, 0,
    // 1} thus become {true, false, true, false}, the same list that Bitwig Studio's mutes give.
    for (const auto value : monitorLines (script, track))
        lines.push_back (value == 0);
    return lines;
}
} // namespace

// One hello both names a track to be monitored and carries three requests, so this shows that the
// script holds the track and answers within the same exchange.
TEST (ReaperPeerScript, TheShippedScriptAnswersRequestsAndTurnsTheMonitoredTracksMonitoringOffUntilBye)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    const test::TemporaryHome home;
    const auto resources = home.home().getChildFile ("REAPER");
    const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    ASSERT_TRUE (exchange.createDirectory());
    const auto guid = juce::String ("{00000000-0000-0000-0000-000000000000}");
    const auto track = R"({"index":0,"name":"Vocal","id":")" + guid + R"("})";
    // Builds one request on Vocal. "more" is put in as it is before the closing brace, so it has
    // to be empty or begin with a comma, as the ,"from":0 of the params request does.
    const auto request = [&] (const char* cmd, int id, const char* device, const char* more)
    {
        return R"j({"cmd":")j" + juce::String (cmd) + R"j(","id":)j" + juce::String (id) + R"j(,"track":)j" + track +
               R"j(,"device":")j" + device + R"j(","nth":0)j" + more + "}";
    };
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
            R"j("monitoring":[{"index":0,"name":"Vocal"}],"ready":[],"know":[],"requests":[)j" +
            request ("tolven_chunk", 5, "ReaEQ (Cockos)", "") + "," +
            request ("tolven_params", 6, "ReaEQ (Cockos)", R"j(,"from":0)j") + "," +
            request ("tolven_chunk", 7, "ReaComp", "") + "]}");

    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal",
                          "Keys"},
                         {});
    ASSERT_TRUE (script.start());

    const auto answerTo = [&] (int id)
    {
        const auto file = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
        if (auto* messages = file["messages"].getArray())
            for (const auto& m : *messages)
                if ((int)m["id"] == id && m.hasProperty ("cmd"))
                    return m;
        return juce::var();
    };

    // Waits for the last of the three requests alone. 5 and 6 stand before it in the hello and are
    // read straight after, so they must have been answered by then.
    ASSERT_TRUE (waitFor ([&] { return answerTo (7).isObject(); }))
        << exchange.getChildFile ("reaper.json").loadFileAsString();
    const auto chunk = answerTo (5), params = answerTo (6), missing = answerTo (7);
    EXPECT_TRUE ((bool)chunk["ok"]);
    EXPECT_EQ (chunk["chunk"].toString(), "QUJD\nREVG");
    EXPECT_TRUE ((bool)params["ok"]);
    EXPECT_EQ ((int)params["count"], 2);
    EXPECT_EQ (messageText (params["params"][1]), R"(["Gain 1",0.5,0,1,"0.0 dB"])");
    // A device that isn't found gets an answer with "ok" false rather than none, so the asking
    // side needn't wait for one in vain.
    EXPECT_FALSE ((bool)missing["ok"]);

    const auto state = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString())["state"];
    // The state names the run that the script follows, here the "r1" of the hello.
    EXPECT_EQ (state["follows"].toString(), "r1");
    EXPECT_EQ (state["tracks"][0]["in_ch"].toString(), "1");
    EXPECT_EQ (state["tracks"][1]["in_ch"].toString(), "3");
    // Compared as a whole list: the monitoring was set exactly once, to off. Setting it again at
    // later looks would add entries and fail.
    EXPECT_TRUE (waitFor ([&] { return monitorLines (script, "Vocal") == std::vector<int> ({0}); }))
        << script.output();

    // The program stops following: the track is given back.
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
    // Read after the exit, so the giving back is included: off while held, then on as at the
    // start.
    EXPECT_EQ (monitorLines (script, "Vocal"), std::vector<int> ({0, 1})) << script.output();
}


// REAPER keeps a plug-in's parameter envelopes in the FX chain beside the plug-ins: the state told
// for a plug-in is its own, whatever envelopes the plug-ins before it have.
TEST (ReaperPeerScript, APlugInsStateIsItsOwnBehindAnAutomatedPlugIn)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    const test::TemporaryHome home;
    const auto resources = home.home().getChildFile ("REAPER");
    const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    ASSERT_TRUE (exchange.createDirectory());
    // The three requests differ in id and device alone; the ids 5, 6 and 7 follow the order of the
    // effects in the chain.
    const auto request = [] (int id, const char* device)
    {
        return R"j({"cmd":"tolven_chunk","id":)j" + juce::String (id) +
               R"j(,"track":{"index":0,"name":"Vocal","id":"{00000000-0000-0000-0000-000000000000}"},"device":")j" +
               device + R"j(","nth":0})j";
    };
    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
            R"j("monitoring":[],"ready":[],"know":[],"requests":[)j" +
            request (5, "Pro-Q 3") + "," + request (6, "ReaComp") + "," + request (7, "Saturation") + "]}");

    juce::StringPairArray environment;
    environment.set ("REAPER_FX_NAMES", R"j(["VST3: Pro-Q 3 (FabFilter)","VST: ReaComp (Cockos)","JS: Saturation"])j");
    // The track as REAPER would write it. A PARMENV and a PROGRAMENV block stand between the first
    // plug-in and ReaComp, so taking the second block of the chain for the second plug-in would
    // give an envelope. A JS effect follows, whose state is plain text, and a separate FXCHAIN_REC
    // holds a plug-in nobody asks for.
    environment.set ("REAPER_CHUNK", "<TRACK {0}\n  NAME Vocal\n  <FXCHAIN\n    SHOW 0\n    BYPASS 0 0 0\n"
                                     "    <VST \"VST3: Pro-Q 3 (FabFilter)\" \"Pro-Q 3.vst3\" 0 \"\" 1{ABCD}\n"
                                     "      UFJPUQ==\n    >\n    FXID {1}\n"
                                     "    <PARMENV 3:3 0 1 0.5 \"Band 1 Frequency\"\n      EGUID {2}\n"
                                     "      PT 0 0.5 0\n    >\n    <PROGRAMENV 0 0\n      PT 0 1 0\n    >\n"
                                     "    WAK 0 0\n    BYPASS 0 0 0\n"
                                     "    <VST \"VST: ReaComp (Cockos)\" reacomp.dll 0 \"\" 1919247213\n"
                                     "      Q09NUA==\n    >\n    FXID {3}\n    WAK 0 0\n    BYPASS 0 0 0\n"
                                     "    <JS saturation \"\"\n      0.5 - - -\n    >\n    FXID {4}\n    WAK 0 0\n  >\n"
                                     "  <FXCHAIN_REC\n    <VST \"VST: ReaGate (Cockos)\" reagate.dll 0 \"\" 1\n"
                                     "      R0FURQ==\n    >\n  >\n>\n");
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                         environment);
    ASSERT_TRUE (script.start());

    const auto answerTo = [&] (int id)
    {
        const auto file = parseJson (exchange.getChildFile ("reaper.json").loadFileAsString());
        if (auto* messages = file["messages"].getArray())
            for (const auto& m : *messages)
                if ((int)m["id"] == id && m.hasProperty ("cmd"))
                    return m;
        return juce::var();
    };

    ASSERT_TRUE (waitFor ([&] { return answerTo (7).isObject(); }))
        << exchange.getChildFile ("reaper.json").loadFileAsString();
    EXPECT_EQ (answerTo (5)["chunk"].toString(), "UFJPUQ==");
    // The body of ReaComp's own block. The lines of the envelopes before it, such as PT 0 0.5 0,
    // must not turn up here.
    EXPECT_EQ (answerTo (6)["chunk"].toString(), "Q09NUA==") << "not the envelope of the plug-in before";
    EXPECT_EQ (answerTo (7)["chunk"].toString(), "0.5 - - -");

    exchange.getChildFile ("hello.json")
        .replaceWithText (
            R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// REAPER's script gives a track back the record monitoring it had (on while not playing stays so),
// and leaves one whose monitoring is off already alone: nothing is held there, nothing given back.
TEST (ReaperPeerScript, TheMonitoringGoesBackAsItWasAndOneOffAlreadyIsLeftAlone)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    // Two starting points. From 2 the script sets 0 and later 2 again, and lists the track as held
    // with "auto". From 0 it sets nothing, and the track is not listed as held.
    const struct
    {
        const char* monitor; // REAPER's number at the start
        const char* was;     // the held entry's word; empty: not held
        std::vector<int> set;
    } cases[] = {{"2", "auto", {0, 2}}, {"0", "", {}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.monitor);
        const test::TemporaryHome home;
        const auto resources = home.home().getChildFile ("REAPER");
        const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
        ASSERT_TRUE (exchange.createDirectory());
        exchange.getChildFile ("hello.json")
            .replaceWithText (
                R"j({"cmd":"tolven_hello","id":1,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
                R"j("monitoring":[{"index":0,"name":"Vocal"}],"ready":[],"know":[],"requests":[]})j");

        juce::StringPairArray environment;
        environment.set ("REAPER_MONITOR", c.monitor);
        ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                             {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                              platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                             environment);
        ASSERT_TRUE (script.start());

        const auto state = [&] { return parseJson (exchange.getChildFile ("reaper.json").loadFileAsString())["state"]; };
        // Waits until the script names r1 as the run it follows. Before that, an empty list of
        // held tracks would merely mean that the hello hadn't been read.
        ASSERT_TRUE (waitFor ([&] { return state()["follows"].toString() == "r1"; }))
            << exchange.getChildFile ("reaper.json").loadFileAsString();
        const auto held = readArmReport (state());
        // The state is read with readArmReport, so the check covers what the program would make of
        // it and not just the script's JSON.
        EXPECT_EQ (isHeldTrack (held, "Vocal", 0), juce::String (c.was).isNotEmpty());
        if (!held.heldTracks.empty())
        {
            EXPECT_EQ (held.heldTracks.front().former, c.was);
        }
        // "off" in both cases: in one the script turned it off, in the other it was so from the
        // start.
        EXPECT_EQ (held.tracks.front().monitor, "off");

        exchange.getChildFile ("hello.json")
            .replaceWithText (
                R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        // Taken after the script has exited, so for the held track the last entry is the value
        // given back.
        EXPECT_EQ (monitorLines (script, "Vocal"), c.set) << script.output();
    }
}

// A hello counts from the time HALVERIN wrote it: one left by a copy that ended without "bye"
// silences nothing when REAPER starts, while a fresh one is followed at once.
TEST (ReaperPeerScript, AHelloLeftByACopyThatEndedWithoutByeSilencesNothing)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    // An hour-old hello is not followed and leaves the monitoring untouched; one written just now
    // is followed, and the monitoring goes off and comes back on at the bye.
    const struct
    {
        int ageSeconds;
        const char* follows;
        std::vector<int> set;
    } cases[] = {{3600, "", {}}, {0, "r1", {0, 1}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ageSeconds);
        const test::TemporaryHome home;
        const auto resources = home.home().getChildFile ("REAPER");
        const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
        ASSERT_TRUE (exchange.createDirectory());
        // The hello's time in seconds, with the milliseconds after the point, moved back by the
        // age of the case.
        const auto written = (double)juce::Time::currentTimeMillis() / 1000.0 - c.ageSeconds;
        exchange.getChildFile ("hello.json")
            .replaceWithText (R"j({"cmd":"tolven_hello","id":1,"time":)j" + juce::String (written, 3) +
                              R"j(,"version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)j"
                              R"j("monitoring":[{"index":0,"name":"Vocal"}],"ready":[],"know":[],"requests":[]})j");

        ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                             {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                              platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                             {});
        ASSERT_TRUE (script.start());

        const auto state = [&] { return parseJson (exchange.getChildFile ("reaper.json").loadFileAsString())["state"]; };
        // Waits for the first state of any kind, since the old hello never gets a run into
        // "follows". For the fresh one this means that the script must already have decided when
        // it first writes its state.
        ASSERT_TRUE (waitFor ([&] { return state().isObject(); })) << script.output();
        EXPECT_EQ (state()["follows"].toString(), c.follows);

        exchange.getChildFile ("hello.json")
            .replaceWithText (
                R"({"cmd":"tolven_hello","id":2,"run":"r1","bye":true,"monitoring":[],"ready":[],"requests":[]})");
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        EXPECT_EQ (monitorLines (script, "Vocal"), c.set) << script.output();
    }
}

// A held track deleted in REAPER and brought back by REAPER's undo comes back with its monitoring
// off: the script holds it again when the program still plays it, and gives its monitoring back
// when the program let go of it meanwhile.
TEST (ReaperPeerScript, AHeldTrackDeletedAndBroughtBackIsHeldAgainOrGivenBack)
{
    if (!hasProgram ("/usr/bin/lua5.4"))
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    if (!built ("Resources/DAW Scripts/HALVERIN.lua"))
        GTEST_SKIP() << "the program is not built here";

    // The same deletion and undo run twice; whether the program lets go of the track while it is
    // gone is the one difference.
    for (const bool letGo : {false, true})
    {
        SCOPED_TRACE (letGo ? "let go meanwhile" : "still played");
        const test::TemporaryHome home;
        const auto resources = home.home().getChildFile ("REAPER");
        const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
        ASSERT_TRUE (exchange.createDirectory());
        int id = 0;
        // Writes a complete hello each time, with the id raised by one so that the script can tell
        // it from the last. "vocal" puts the track on the monitoring list, and "bye" ends the run.
        const auto hello = [&] (bool vocal, bool bye = false)
        {
            exchange.getChildFile ("hello.json")
                .replaceWithText (
                    R"({"cmd":"tolven_hello","version":"tolven-reaper-1.9.1","run":"r1","app":"HALVERIN",)"
                    R"("ready":[],"know":[],"requests":[],"id":)" +
                    juce::String (++id) + (bye ? R"(,"bye":true)" : "") + R"(,"monitoring":[)" +
                    (vocal ? R"({"index":0,"name":"Vocal","id":"{00000000-0000-0000-0000-000000000000}"})" : "") +
                    "]}");
        };
        hello (true);

        juce::StringPairArray environment;
        environment.set ("REAPER_DELETE", "Vocal");
        ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                             {testData ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                              platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(), "Vocal"},
                             environment);
        ASSERT_TRUE (script.start());

        const auto report = [&]
        { return readArmReport (parseJson (exchange.getChildFile ("reaper.json").loadFileAsString())["state"]); };
        ASSERT_TRUE (waitFor ([&] { return isHeldTrack (report(), "Vocal", 0); })) << script.output();

        // The order of the waits matters: the track has to be held before it vanishes, and a
        // letting go counts as "meanwhile" when it is told while the track list is empty.
        ASSERT_TRUE (waitFor ([&] { return report().tracks.empty(); })) << script.output();
        if (letGo)
            hello (false);

        // Back by the undo, with the monitoring that the script turned off.
        const auto settled = [&]
        {
            // One report serves the whole look, so the track and the held list come from the same
            // state. Let go, the track must be back at "in" with nothing held; still played, it
            // must be "off" and held with "in" remembered, not the "off" it came back with.
            const auto r = report();
            if (r.tracks.size() != 1)
                return false;
            if (letGo)
                return r.tracks.front().monitor == "in" && r.heldTracks.empty();
            return r.tracks.front().monitor == "off" && isHeldTrack (r, "Vocal", 0) &&
                   r.heldTracks.front().former == "in";
        };
        EXPECT_TRUE (waitFor (settled)) << exchange.getChildFile ("reaper.json").loadFileAsString();

        hello (false, true);
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        // The same two entries in both runs. The track comes back with its monitoring already off,
        // so holding it again adds no second 0, and the 1 is set once, whether at the bye or
        // before it.
        EXPECT_EQ (monitorLines (script, "Vocal"), std::vector<int> ({0, 1})) << "back to how it was";
    }
}

// The track the program plays goes quiet in the DAW (REAPER: its record monitoring off; Bitwig
// Studio: muted) and is listed as held with its setting before, and sounds in the DAW while the
// user compares.
TEST (ShippedScriptPeers, TheMonitoredTrackIsHeldQuietAndSoundsWhileComparing)
{
    for (const auto& peer : {ShippedScriptPeer {"REAPER", "run_shipped_reaper_script.lua", "/usr/bin/lua5.4", 0},
                             ShippedScriptPeer {"Bitwig Studio", "run_shipped_bitwig_script.js", "/usr/bin/node", 1}})
    {
        SCOPED_TRACE (peer.name);

        // Moves on to the next peer instead of skipping, so a machine with one of the two
        // interpreters still tests that one.
        if (!hasProgram (peer.program) || !built ("Resources/DAW Scripts/HALVERIN.lua"))
            continue;

        const test::TemporaryHome home;
        const auto resources = home.home().getChildFile ("REAPER");
        const auto exchange = resources.getChildFile ("Scripts/Quorlin/tolven-link");
        ASSERT_TRUE (exchange.createDirectory());
        const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
        const bool reaper = peer.script == 0;

        ScriptDawLink::Options options;
        // The two scripts are reached in different ways, REAPER's over files in the exchange
        // folder and Bitwig Studio's over OSC, but from here on the link is used alike for both.
        options.makeChannel = [=]
        { return reaper ? makeFileChannel (exchange) : makeOscChannel (linkPort, scriptPort); };
        ScriptDawLink link (reaper ? ScriptDawLink::reaperKind : ScriptDawLink::bitwigKind, std::move (options));
        std::vector<LiveArmReport> reports;
        link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
        link.start();
        // Tells the link that the program plays Vocal before the script runs, so the script can
        // hold the track from its first contact on.
        link.tellAppState ({{0, "Vocal", {}, false}}, {}, {});

        // The runners share the beginning and the end of their arguments, the script's file and
        // the track names. In between, REAPER's takes the folder and Bitwig Studio's takes its own
        // port followed by the link's.
        juce::StringArray arguments {testData (juce::String ("links/scripts/") + peer.runner).getFullPathName(),
                                     platform::bundledScriptFile (peer.script).getFullPathName()};
        if (reaper)
            arguments.add (resources.getFullPathName());
        else
            arguments.addArray ({juce::String (scriptPort), juce::String (linkPort)});
        arguments.addArray ({"Vocal", "Keys"});
        ChildProgram script (juce::File (peer.program), arguments, {});
        ASSERT_TRUE (script.start());

        // The last report's word on Vocal: held (and compared) with its setting before, and told
        // as it is now: REAPER's monitoring off unless compared, never muted.
        const auto vocal = [&] (bool compare)
        {
            if (reports.empty() || !isHeldTrack (reports.back(), "Vocal", 0))
                return false;
            const auto& held = reports.back().heldTracks.front();
            for (const auto& t : reports.back().tracks)
                if (t.name == "Vocal")
                    return !t.muted && held.former == (reaper ? "in" : "unmuted") && held.compare == compare &&
                           (!reaper || t.monitor == (compare ? "in" : "off")) &&
                           reports.back().heldTracks.size() == 1;
            return false;
        };

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return vocal (false); }, longWaitMs)) << script.output();
        // The hold lists are the full history since the start, so each step below expects the list
        // before it and one entry more. A hold done twice would show up as an extra entry.
        EXPECT_EQ (holdLines (script, "Vocal", reaper), std::vector<bool> ({true}));

        // Comparing makes the track sound without letting go of it: it stays on the held list with
        // its former setting, now marked as compared.
        link.setCompare (true);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return vocal (true); }, longWaitMs)) << script.output();
        EXPECT_EQ (holdLines (script, "Vocal", reaper), std::vector<bool> ({true, false}));

        link.setCompare (false);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return vocal (false); }, longWaitMs)) << script.output();
        EXPECT_EQ (holdLines (script, "Vocal", reaper), std::vector<bool> ({true, false, true}));
        EXPECT_TRUE (holdLines (script, "Keys", reaper).empty());

        // The program stops following: the track is given back.
        link.stop();
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        // The last false is the track being given back at the stop, after which the script exits.
        EXPECT_EQ (holdLines (script, "Vocal", reaper), std::vector<bool> ({true, false, true, false}));
        if (reaper)
        {
            // In REAPER's own numbers the last 1 is the setting of the start, not merely something
            // other than off.
            EXPECT_EQ (monitorLines (script, "Vocal"), std::vector<int> ({0, 1, 0, 1})) << "back to how it was";
            EXPECT_TRUE (muteLines (script, "Vocal").empty()) << "REAPER's script leaves the mute alone";
        }
    }
}

// A track that Bitwig Studio's script holds muted for the program and that the user renames, or
// moves by putting a track in above it, stays held as the user left it: told unmuted, its setting
// before "unmuted", and unmuted again when the program lets go.
TEST (BitwigPeer, AHeldTrackRenamedOrMovedIsGivenBackAsTheUserLeftIt)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    struct Case
    {
        const char* change;
        LinkTrack after;       // the held track, once changed
        const char* otherName; // the other track that the change leaves or puts at the held one's place
    };

    // The rename keeps Vocal's place, index 0, under the name Lead. The insertion keeps the name
    // and moves it from 0 to 1, with the track New where Vocal was. A script that knew its held
    // track by name alone or by index alone would lose it in one of the two.
    for (const auto& c : {Case {"rename:Vocal:Lead", {0, "Lead", {}, false}, nullptr},
                          Case {"insert:0:New", {1, "Vocal", {}, false}, "New"}})
    {
        SCOPED_TRACE (c.change);
        const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
        ScriptDawLink::Options options;
        options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
        ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
        std::vector<LiveArmReport> reports;
        link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
        link.start();
        link.tellAppState ({{0, "Vocal", {}, false}}, {}, {});

        juce::StringPairArray environment;
        environment.set ("BITWIG_CHANGE", c.change);
        ChildProgram script (juce::File ("/usr/bin/node"),
                             {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                              platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                              juce::String (linkPort), "Vocal", "Keys"},
                             environment);
        ASSERT_TRUE (script.start());

        // Told by the script as the follower would read it: the changed track at its new place.
        const auto changedTrack = [&]() -> const LiveTrack*
        {
            if (!reports.empty())
                for (const auto& t : reports.back().tracks)
                    if (t.index == c.after.index && t.name == c.after.name)
                        return &t;
            return nullptr;
        };
        // The link is told the new name and place after the script has reported them, as the
        // program couldn't know of the change sooner.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return changedTrack() != nullptr; }, longWaitMs))
            << script.output();

        // The follower plays the track under its new name and place.
        link.tellAppState ({c.after}, {}, {});
        const auto heldAsLeft = [&]
        {
            // Looked up again at each look: the pointer leads into the newest entry of reports,
            // and the next report may move or replace that entry.
            const auto* t = changedTrack();
            return t != nullptr && !t->muted && isHeldTrack (reports.back(), c.after.name, c.after.index) &&
                   reports.back().heldTracks.size() == 1 && reports.back().heldTracks.front().former == "unmuted";
        };
        EXPECT_TRUE (test::runMessageLoopUntil (heldAsLeft, longWaitMs)) << script.output();

        link.stop();
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        // Asked for under the new name, which is the one the track has when it is given back; mute
        // lines from before a rename carry the old one. The last line decides whether it ends
        // unmuted.
        const auto lines = muteLines (script, c.after.name);
        ASSERT_FALSE (lines.empty()) << script.output();
        EXPECT_FALSE (lines.back()) << "the track HALVERIN let go is unmuted";
        // Set for the insertion alone. New sits at the held track's former index, so a script that
        // went by index would have muted or unmuted it, and that would leave a line.
        if (c.otherName != nullptr)
        {
            EXPECT_TRUE (muteLines (script, c.otherName).empty()) << "the new track is left alone";
        }
    }
}

// A track held muted for the program that the user deletes and Bitwig Studio's undo brings back
// comes back muted: the script holds it again, told as the user left it, while the program still
// plays it, and unmutes it when the program let go of it meanwhile.
TEST (BitwigPeer, AHeldTrackDeletedAndBroughtBackIsHeldAgainOrGivenBack)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    // Runs twice, with the program either still playing the track when it returns or having let go
    // of it in between.
    for (const bool letGo : {false, true})
    {
        SCOPED_TRACE (letGo ? "let go meanwhile" : "still played");
        const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
        ScriptDawLink::Options options;
        options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
        ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
        std::vector<LiveArmReport> reports;
        link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
        link.start();
        link.tellAppState ({{0, "Vocal", {}, false}}, {}, {});

        juce::StringPairArray environment;
        environment.set ("BITWIG_CHANGE", "delete:Vocal");
        ChildProgram script (juce::File ("/usr/bin/node"),
                             {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                              platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                              juce::String (linkPort), "Vocal", "Keys"},
                             environment);
        ASSERT_TRUE (script.start());

        const auto vocal = [&]() -> const LiveTrack*
        {
            if (!reports.empty())
                for (const auto& t : reports.back().tracks)
                    if (t.index == 0 && t.name == "Vocal")
                        return &t;
            return nullptr;
        };
        // vocal() is null before the first report as well, so the check for a report comes first;
        // without it the wait would end before the script had said anything.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty() && vocal() == nullptr; }, longWaitMs))
            << script.output();

        // An empty list of tracks tells the script that nothing is played any more, while there is
        // no track to unmute. The unmuting has to happen once the track is back.
        if (letGo)
            link.tellAppState ({}, {}, {});

        // Back by the undo, still muted with the program's mute.
        const auto settled = [&]
        {
            // The track must be told as unmuted either way: given back, because it is; held again,
            // because the script tells the user's setting and not its own mute. Taking the
            // returned mute for the user's own would leave "muted" as the former setting.
            const auto* t = vocal();
            if (t == nullptr || t->muted)
                return false;
            if (letGo)
                return reports.back().heldTracks.empty();
            return isHeldTrack (reports.back(), "Vocal", 0) && reports.back().heldTracks.size() == 1 &&
                   reports.back().heldTracks.front().former == "unmuted";
        };
        EXPECT_TRUE (test::runMessageLoopUntil (settled, longWaitMs)) << script.output();

        link.stop();
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);
        // Judges the last line alone, so how often the script muted the track around the undo is
        // left open.
        const auto lines = muteLines (script, "Vocal");
        ASSERT_FALSE (lines.empty()) << script.output();
        EXPECT_FALSE (lines.back()) << "the track is unmuted as the user left it";
        EXPECT_TRUE (muteLines (script, "Keys").empty()) << "the other track is left alone";
    }
}

// Asked to show a device, the shipped Bitwig Studio script chooses it in the editor; one the track
// hasn't is answered as not shown.
TEST (BitwigPeer, TheShippedScriptShowsTheAskedDevice)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ScriptDawLink::Options options;
    options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
    ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
    juce::StringArray infos;
    std::vector<LiveArmReport> reports;
    link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
    // Turns each answer into a short text, so the results and their order can be compared in one
    // line below.
    link.info = [&] (bool ok, const juce::String& device, const juce::String& track)
    { infos.add ((ok ? "shown " : "not shown ") + device + " on " + track); };
    link.start();

    juce::StringPairArray environment;
    // The device asked for stands between two others, so choosing the first or the last of the
    // chain would show a different name.
    environment.set ("BITWIG_DEVICES", R"({"Vocal": [{"name": "EQ+", "params": []},
        {"name": "Pro-Q 3", "plugin": true, "params": []}, {"name": "EQ+", "params": []}]})");
    ChildProgram script (juce::File ("/usr/bin/node"),
                         {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                          platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                          juce::String (linkPort), "Vocal", "Keys"},
                         environment);
    ASSERT_TRUE (script.start());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !reports.empty(); }, longWaitMs)) << script.output();

    // The next device is asked for after the answer to this one has come, which fixes the order of
    // the texts in infos.
    link.showDevice ({0, "Vocal", {}, false}, "Pro-Q 3", 0);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return infos.size() == 1; }, longWaitMs)) << script.output();
    link.showDevice ({0, "Vocal", {}, false}, "Delay", 0);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return infos.size() == 2; }, longWaitMs)) << script.output();
    EXPECT_EQ (infos.joinIntoString ("; "), "shown Pro-Q 3 on Vocal; not shown Delay on Vocal");

    // The stub prints what was chosen in the editor. The link's answers alone wouldn't show
    // whether something else was chosen; the single entry also shows that the missing Delay made
    // the script choose nothing in its place.
    juce::StringArray shown;
    for (const auto& line : juce::StringArray::fromLines (script.output()))
        if (const auto e = parseJson (line); e.hasProperty ("shown"))
            shown.add (e["shown"].toString());
    EXPECT_EQ (shown.joinIntoString (", "), "Pro-Q 3");

    link.stop();
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// Any program on this machine can send to the shipped Bitwig Studio script's port, and Bitwig
// Studio names no sender: while the link it follows says hello, a hello of another run is not
// taken. Its request is not carried out, its empty monitoring gives no held track back, and the
// link is never told that the script follows another copy.
TEST (BitwigPeer, TheShippedScriptTakesNoStrangersHelloWhileItsLinkSaysHello)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
    ScriptDawLink::Options options;
    options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
    ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
    std::vector<LiveArmReport> reports;
    // Keeps the whole history of link states, because the check below is that one of them never
    // came up, not even for a moment.
    std::vector<LiveLinkState> states;
    juce::StringArray infos;
    link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
    link.state = [&] (LiveLinkState s) { states.push_back (s); };
    link.info = [&] (bool ok, const juce::String& device, const juce::String&)
    { infos.add ((ok ? "shown " : "not shown ") + device); };
    link.start();
    link.tellAppState ({{0, "Vocal", {}, false}}, {}, {});

    juce::StringPairArray environment;
    environment.set ("BITWIG_DEVICES", R"({"Vocal": [{"name": "Pro-Q 3", "plugin": true, "params": []}]})");
    ChildProgram script (juce::File ("/usr/bin/node"),
                         {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                          platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                          juce::String (linkPort), "Vocal", "Keys"},
                         environment);
    ASSERT_TRUE (script.start());
    // Vocal has to be held before the other hello is sent. Its empty monitoring list could not
    // give anything back otherwise, and the check would prove nothing.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return !reports.empty() && isHeldTrack (reports.back(), "Vocal", 0); }, longWaitMs))
        << script.output();

    // Counts the lines in which the stub notes an arriving hello, whoever sent it, so it counts
    // what reached the script and not what the script took up.
    const auto hellosHeard = [&]
    {
        int n = 0;
        for (const auto& line : juce::StringArray::fromLines (script.output()))
            n += parseJson (line).hasProperty ("hello") ? 1 : 0;
        return n;
    };

    // Binding to port 0 lets the system pick a free port, so this sender's port differs from the
    // one the link is bound to.
    juce::DatagramSocket stranger (false);
    ASSERT_TRUE (stranger.bindToPort (0, "127.0.0.1"));
    // The hello names another run and asks for a device that Vocal does have. If the script
    // carried it out, the request would succeed and leave a "shown" line, so its absence can't be
    // put down to a missing device.
    const auto packet = oscPacket (R"({"cmd":"tolven_hello","id":1,"run":"stranger","app":"other","monitoring":[],)"
                                   R"("requests":[{"cmd":"tolven_show_device","id":7,)"
                                   R"("track":{"index":0,"name":"Vocal"},"device":"Pro-Q 3","nth":0}]})");
    // Counted before the packet leaves, so its hello is among the three awaited below: with 5
    // heard so far, the wait ends at 8.
    const int before = hellosHeard();
    ASSERT_GT (stranger.write ("127.0.0.1", scriptPort, packet.getData(), (int)packet.getSize()), 0);

    // The stranger's hello and two of the link's after it have reached the script; what the script
    // made of the stranger's has reached the link meanwhile.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return hellosHeard() >= before + 3; }, longWaitMs))
        << script.output();

    EXPECT_TRUE (infos.isEmpty()) << infos.joinIntoString ("; ");
    EXPECT_FALSE (script.output().contains ("\"shown\"")) << script.output();
    // No mute line with "on" false has appeared for any track, so nothing was unmuted, not even
    // for a short time between two reports.
    EXPECT_FALSE (script.output().contains ("\"on\":false")) << "the held track stays held";
    // Goes through each state since the start, not just the last one.
    EXPECT_EQ (std::count (states.begin(), states.end(), LiveLinkState::followsOtherCopy), 0);
    ASSERT_FALSE (reports.empty());
    // The newest report, which may have come after the other hello, still lists Vocal as held.
    EXPECT_TRUE (isHeldTrack (reports.back(), "Vocal", 0));

    link.stop();
    EXPECT_EQ (script.waitForExit (longWaitMs), 0);
}

// A project too big for one datagram still reaches the link from the shipped Bitwig Studio
// script: the tracks neither armed, selected nor held are told without their devices, and past
// that the last of them leave the list; the armed and the held track keep theirs.
TEST (BitwigPeer, ABigProjectStillReachesTheLinkFromTheShippedScript)
{
    if (!hasProgram ("/usr/bin/node"))
        GTEST_SKIP() << "node is not installed";

    if (!built ("Resources/DAW Scripts/HALVERIN.control.js"))
        GTEST_SKIP() << "the program is not built here";

    struct Case
    {
        int nameLength;
        bool everyTrackHasDevices;
        bool listCut;
    };

    // Track 0 is the armed one. The held one sits well down the list, so it stays because it is
    // held and not because it is near the top.
    constexpr int tracks = 64, heldIndex = 40;

    // The first project has 64 x 16 = 1024 devices with short track names, and leaving out devices
    // is enough. In the second the names alone come to 64 x 1000 = 64000 characters, close to the
    // 65507 bytes that a UDP datagram over IPv4 can carry, so tracks have to go as well.
    for (const auto c : {Case {12, true, false}, Case {1000, false, true}})
    {
        SCOPED_TRACE (c.nameLength);
        juce::StringArray names;
        juce::Array<juce::var> chain;
        // The var takes a counted reference to the object and frees it at the end, so the plain
        // pointer must not be deleted. It is used to fill in properties while devicesOf is alive.
        auto* devices = new juce::DynamicObject();
        const juce::var devicesOf (devices);

        for (int d = 0; d < 16; ++d)
            chain.add (parseJson (R"({"name":"A Plug-in Of A Long Name Nr. )" + juce::String (d).paddedLeft ('0', 2) +
                                  R"(","plugin":true,"params":[]})"));

        for (int i = 0; i < tracks; ++i)
        {
            // The number keeps the names apart and the padding brings them to equal length: for
            // 12, the first is "Track 1 xxxx".
            names.add (("Track " + juce::String (i + 1) + " ").paddedRight ('x', c.nameLength));
            // In the second project just the armed and the held track get devices, so its size
            // comes from the names and not from the chains.
            if (c.everyTrackHasDevices || i == 0 || i == heldIndex)
                devices->setProperty (names[i], chain);
        }

        const auto linkPort = test::FakeLiveScript::freePort(), scriptPort = test::FakeLiveScript::freePort();
        ScriptDawLink::Options options;
        options.makeChannel = [=] { return makeOscChannel (linkPort, scriptPort); };
        ScriptDawLink link (ScriptDawLink::bitwigKind, std::move (options));
        std::vector<LiveArmReport> reports;
        link.armReport = [&] (const LiveArmReport& r) { reports.push_back (r); };
        link.start();
        link.tellAppState ({{heldIndex, names[heldIndex], {}, false}}, {}, {});

        juce::StringPairArray environment;
        environment.set ("BITWIG_DEVICES", juce::JSON::toString (devicesOf, true));
        juce::StringArray arguments {testData ("links/scripts/run_shipped_bitwig_script.js").getFullPathName(),
                                     platform::bundledScriptFile (1).getFullPathName(), juce::String (scriptPort),
                                     juce::String (linkPort)};
        // The names go in last, in index order, so names[heldIndex] is the track at index 40 for
        // the script as well.
        arguments.addArray (names);
        ChildProgram script (juce::File ("/usr/bin/node"), arguments, environment);
        ASSERT_TRUE (script.start());
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return !reports.empty() && isHeldTrack (reports.back(), names[heldIndex], heldIndex); }, longWaitMs))
            << script.output();

        // A copy, taken before the link stops, so the checks below look at the report that showed
        // the track held. The pointers that find() gives lead into this copy and stay valid.
        const auto report = reports.back();
        link.stop();
        EXPECT_EQ (script.waitForExit (longWaitMs), 0);

        // The track and armed counts describe the project, not the list: they stay at 64 and 1
        // even when tracks were left out, and cut says whether that happened.
        EXPECT_EQ (report.mainTrackCount, tracks);
        EXPECT_EQ (report.armedCount, 1);
        EXPECT_EQ (report.cut, c.listCut);
        EXPECT_EQ (report.tracks.size() == (size_t)tracks, !c.listCut);

        // Searches by the track's own index and not by its position, as the two may differ once
        // tracks are left out. Null means that the track wasn't told.
        const auto find = [&] (int index) -> const LiveTrack*
        {
            for (const auto& t : report.tracks)
                if (t.index == index)
                    return &t;
            return nullptr;
        };

        for (const int index : {0, heldIndex})
        {
            SCOPED_TRACE (index);
            const auto* kept = find (index);
            ASSERT_NE (kept, nullptr);
            EXPECT_EQ (kept->name, names[index]);
            EXPECT_FALSE (kept->devicesCut);
            ASSERT_EQ (kept->devices.size(), 16u) << "the armed and the held track keep their devices";
            EXPECT_EQ (kept->devices.back().className, "PluginDevice");
        }

        EXPECT_TRUE (find (0)->armed);
        // Track 1 is neither armed nor held. It is told with its devices cut in both projects,
        // even in the second, where it was given none: the flag says that the devices weren't
        // told, not that there were some.
        const auto* other = find (1);
        ASSERT_NE (other, nullptr);
        EXPECT_TRUE (other->devicesCut);
        EXPECT_TRUE (other->devices.empty());
        // The last track of the project is missing exactly when the list was cut, as tracks are
        // left out from the end.
        EXPECT_EQ (find (tracks - 1) == nullptr, c.listCut);
    }
}
