#include "app/platform/SystemDescription.h"
#include "links/scripts/DawScriptSwitches.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorlin::tolven;
using test::ChildProgram;

namespace
{
struct ProgramTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File program = ChildProgram::builtProgram ("HALVERIN");

    std::pair<int, juce::String> run (const juce::StringArray& arguments, const juce::File& cwd = {})
    {
        return test::runToEnd (program, arguments, home.environment(), 30000, cwd);
    }

    /** Every file under the home, with size and time, to see that a command changed nothing. */
    juce::StringArray snapshot() const
    {
        juce::StringArray entries;
        for (auto& f : home.home().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                   true, "*", juce::File::FollowSymlinks::no))
            entries.add (f.getFullPathName() + " " + juce::String (f.getSize()) + " " +
                         juce::String (f.getLastModificationTime().toMilliseconds()));
        entries.sort (false);
        return entries;
    }
};

struct ProgramWindowTest : ProgramTest
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    }

    juce::File logFile() const { return home.dataFolder().getChildFile ("tolven.log"); }

    juce::StringArray logMessages() const
    {
        juce::StringArray lines;
        lines.addLines (logFile().loadFileAsString());
        lines.removeEmptyStrings();
        juce::StringArray messages;
        for (auto& line : lines)
            messages.add (line.fromFirstOccurrenceOf ("  ", false, false));
        return messages;
    }

    /** A later start's hand-over, as the program sends it: the connection, left open for the
        answer, or -1. */
    int offerToFirst (const std::string& commandLine) const
    {
        const auto socket = home.home().getFullPathName().toStdString() + "/runtime/quorlin-halverin/instance.sock";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s", socket.c_str());
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::string message = "HALVERIN instance 1\n" + commandLine;

        if (fd < 0 || ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
            ::send (fd, message.data(), message.size(), MSG_NOSIGNAL) != (ssize_t)message.size() ||
            ::shutdown (fd, SHUT_WR) != 0)
        {
            if (fd >= 0)
                ::close (fd);
            return -1;
        }

        return fd;
    }

    /** What the first answered before it closed the connection ("ok\n" when it took the line). */
    static std::string answerOn (int fd)
    {
        std::string answer;
        char buffer[16];
        pollfd p{fd, POLLIN, 0};

        while (::poll (&p, 1, 20000) > 0)
        {
            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            answer.append (buffer, (size_t)n);
        }

        ::close (fd);
        return answer;
    }

    bool waitForLog (const juce::String& message, int timeoutMs = 20000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (logMessages().contains (message))
                return true;
            juce::Thread::sleep (25);
        }
        return false;
    }
};
} // namespace

TEST_F (ProgramTest, TestSwitchesAreRefused)
{
    for (auto* testSwitch : {"--print-file", "--take-run", "--daw-run", "--live-run"})
    {
        const auto [code, output] = run ({testSwitch, "whatever"});
        EXPECT_EQ (code, 2) << testSwitch;
        EXPECT_EQ (output, "This build has no test modes.\n") << testSwitch;
    }

    EXPECT_FALSE (home.dataFolder().exists());
}

TEST_F (ProgramTest, RulesComeInTheirOrder)
{
    // The self-check beats the support report, which beats the test switches.
    const auto [selfCheckCode, selfCheck] = run ({"--take-run", "--support-report", "x.txt", "--self-check"});
    EXPECT_TRUE (selfCheck.startsWith ("HALVERIN 1.1.0, self-check\n")) << selfCheck;
    EXPECT_TRUE (selfCheckCode == 0 || selfCheckCode == 1);

    const auto folder = home.home().getChildFile ("reports");
    folder.createDirectory();
    const auto [reportCode, report] = run ({"--take-run", "--support-report", "x.txt"}, folder);
    EXPECT_EQ (reportCode, 0);
    EXPECT_EQ (report, "support report written: " + folder.getChildFile ("x.txt").getFullPathName() + "\n");
}

TEST_F (ProgramTest, SupportReportWithoutPathPrintsUsage)
{
    const auto [code, output] = run ({"--support-report"});
    EXPECT_EQ (code, 2);
    EXPECT_EQ (output, "usage: \"HALVERIN\" --support-report <file>\n");
}

TEST_F (ProgramTest, SupportReportLastPairWinsAndChangesNothingElse)
{
    const auto data = home.dataFolder();
    data.createDirectory();
    data.getChildFile ("tolven-settings.json").replaceWithText ("not json at all");
    data.getChildFile ("tolven-window.json").replaceWithText ("{\"windowClosed\": true}");
    const auto before = snapshot();

    const auto folder = home.home().getChildFile ("out");
    const auto [code, output] = run ({"--support-report", folder.getChildFile ("a.txt").getFullPathName(),
                                      "--support-report", folder.getChildFile ("b.txt").getFullPathName()});
    EXPECT_EQ (code, 0);
    EXPECT_EQ (output, "support report written: " + folder.getChildFile ("b.txt").getFullPathName() + "\n");
    EXPECT_FALSE (folder.getChildFile ("a.txt").exists());

    const auto text = folder.getChildFile ("b.txt").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("HALVERIN support report\r\n"));
    EXPECT_TRUE (text.contains ("\r\n== Settings ==\r\n"));
    EXPECT_TRUE (text.contains ("--- tolven-settings.json ---\r\n(not readable as JSON; not included)"));

    // The report-only run reads, but writes, deletes and sets aside nothing.
    folder.deleteRecursively();
    EXPECT_EQ (snapshot(), before);
}

TEST_F (ProgramTest, SupportReportWritesTheSessionsSectionsAndTouchesNothing)
{
    const auto data = home.dataFolder();
    data.createDirectory();
    data.getChildFile ("tolven-settings.json").replaceWithText (R"({"interface":"Scarlett 2i2","buffer":128})");

    // A shared temporary folder's index is anyone's to plant: never read, and nothing is made
    // where the probe's private copy would be.
    const auto temporary = home.home().getChildFile ("tmp");
    temporary.getChildFile ("quorlin-tolven-probe").createDirectory();
    temporary.getChildFile ("quorlin-tolven-probe/installed-vst3.json")
        .replaceWithText (R"({"modules":[{"path":"/planted/Planted.vst3","examined":true,"classes":[]}]})");
    auto environment = home.environment();
    environment.set ("TMPDIR", temporary.getFullPathName());

    for (const bool withIndex : {false, true})
    {
        SCOPED_TRACE (withIndex);

        if (withIndex)
            data.getChildFile ("installed-vst3.json").replaceWithText (R"({"modules":[]})");

        const auto before = snapshot();
        const auto report = home.home().getChildFile ("r.txt");
        const auto [code, output] =
            test::runToEnd (program, {"--support-report", report.getFullPathName()}, environment, 30000);
        ASSERT_EQ (code, 0) << output;

        const auto text = report.loadFileAsString();
        EXPECT_TRUE (text.contains ("\r\n== Interface ==\r\nchosen: Scarlett 2i2, output pair from 1, buffer 128, "
                                    "chosen automatically\r\nnot open now\r\n"))
            << text;
        EXPECT_TRUE (text.contains ("\r\n== DAW link ==\r\nlink: no DAW (live)\r\n")) << text;
        EXPECT_TRUE (text.contains ("\r\ninput effects: off\r\nplay instrument tracks: off\r\n")) << text;
        EXPECT_TRUE (text.contains ("\r\n== Armed tracks and their chains ==\r\n(none)\r\n")) << text;
        EXPECT_TRUE (text.contains ("\r\n== Plug-ins that didn't load ==\r\n(none)\r\n")) << text;
        EXPECT_FALSE (text.contains ("Planted")) << text;

        report.deleteFile();
        EXPECT_EQ (snapshot(), before);
    }
}

TEST_F (ProgramTest, SupportReportHidesSecretsAndLeavesTheLastCrashInPlace)
{
    // What a crashed run leaves: its loading record and crash text, beside settings with a secret.
    const auto data = home.dataFolder();
    data.createDirectory();
    data.getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"interface":"Scarlett 2i2","licenceKey":"AB12C-DE34F-GH56I-JK78L",)"
                          R"("session":"0f8fad5b-d9cb-469f-a165-70867728950e"})");
    data.getChildFile ("tolven-loading.json")
        .replaceWithText (R"({"class":"vst3:K","name":"Keyed","step":"settings","apiToken":"s3cr3t"})");
    data.getChildFile ("tolven-crash.txt").replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1\n");
    data.getChildFile ("tolven-starts.json").replaceWithText (R"({"starts":[{"at":1,"state":"running"}]})");
    data.getChildFile ("tolven.log").replaceWithText ("2024-01-15 10:00:00.000  TOLVEN: key ABCDE-12345-FGHIJ-KLMNO\n");

    juce::StringArray contents;
    for (auto& f : data.findChildFiles (juce::File::findFiles, true, "*"))
        contents.add (f.getFileName() + "=" + f.loadFileAsString());
    const auto before = snapshot();

    const auto report = home.home().getChildFile ("report.txt");
    const auto [code, output] = run ({"--support-report", report.getFullPathName()});
    ASSERT_EQ (code, 0) << output;

    const auto text = report.loadFileAsString();
    EXPECT_TRUE (text.contains ("\"licenceKey\": \"(removed)\"")) << text;
    EXPECT_TRUE (text.contains ("\"session\": \"(removed)\""));
    EXPECT_TRUE (text.contains ("\"apiToken\": \"(removed)\""));
    EXPECT_TRUE (text.contains ("HALVERIN: key (removed)\r\n"));
    for (auto* secret : {"AB12C-DE34F", "0f8fad5b", "s3cr3t", "ABCDE-12345"})
        EXPECT_FALSE (text.contains (secret)) << secret;

    report.deleteFile();
    EXPECT_EQ (snapshot(), before);

    juce::StringArray after;
    for (auto& f : data.findChildFiles (juce::File::findFiles, true, "*"))
        after.add (f.getFileName() + "=" + f.loadFileAsString());
    EXPECT_EQ (after, contents);
}

TEST_F (ProgramTest, SupportReportToAnUnwritablePlaceFails)
{
    const auto blocker = home.home().getChildFile ("blocker");
    blocker.replaceWithText ("a file, not a folder");
    const auto [code, output] = run ({"--support-report", blocker.getChildFile ("r.txt").getFullPathName()});
    EXPECT_EQ (code, 1);
    EXPECT_EQ (output, "the support report couldn't be written\n");
}

// What a console command prints is its report alone: the lines its parts log, with no log file
// open, go nowhere, neither into standard output nor onto the terminal's standard error.
TEST_F (ProgramTest, ConsoleCommandsPrintNothingButTheirOwnLines)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    // An X server without a window manager makes the self-check's window hosts log that.
    const auto report = home.home().getChildFile ("r.txt");
    const juce::StringArray commands[] = {juce::StringArray ("--self-check"),
                                          juce::StringArray ("--support-report", report.getFullPathName())};

    for (const auto& command : commands)
    {
        SCOPED_TRACE (command[0]);
        // Standard error joins standard output, as both reach a terminal.
        juce::StringArray arguments ("-c", "exec \"$0\" \"$@\" 2>&1", program.getFullPathName());
        arguments.addArray (command);
        const auto [code, printed] = test::runToEnd (juce::File ("/bin/sh"), arguments, home.environment(), 60000);
        EXPECT_TRUE (code == 0 || code == 1) << printed;
        // A debug build's JUCE names its version on standard error as it starts; a release build
        // prints nothing of its own.
        const auto output =
            printed.startsWith ("JUCE v") ? printed.fromFirstOccurrenceOf ("\n", false, false) : printed;
        EXPECT_TRUE (output.startsWith (command[0] == "--self-check" ? "HALVERIN 1.1.0, self-check\n"
                                                                     : "support report written: "))
            << output;

        juce::StringArray lines;
        lines.addLines (output);
        for (const auto& line : lines)
            EXPECT_FALSE (line.startsWith ("TOLVEN: ") || line.startsWith ("HALVERIN: ")) << line;
    }
}

TEST_F (ProgramTest, ColdQuitForUpdateCreatesNothing)
{
    const auto before = snapshot();
    const auto [code, output] = run ({"--quit-for-update"});
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (output.isEmpty());
    EXPECT_EQ (snapshot(), before);
}

TEST_F (ProgramWindowTest, StartsLogsAndStopsOnTheSystemsRequest)
{
    ChildProgram first (program, {}, home.environment());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (waitForLog ("HALVERIN started"));

    const auto messages = logMessages();
    ASSERT_FALSE (messages.isEmpty());
    EXPECT_TRUE (messages[0].startsWith ("TOLVEN: start, HALVERIN 1.1.0, release build, ")) << messages[0];
    // The line ends with the system and the kind of computer, which is never left blank.
    EXPECT_TRUE (messages[0].endsWith (", " + juce::SystemStats::getOperatingSystemName() + ", " +
                                       quorlin::platform::deviceDescriptionText()))
        << messages[0];

    // Run from the build folder (no uninstaller beside it), it leaves the DAWs' folders alone; the
    // note comes back with the first look at those folders, off the message thread.
    EXPECT_TRUE (waitForLog (buildFolderNote())) << logMessages().joinIntoString ("\n");

    first.askToQuit();
    EXPECT_EQ (first.waitForExit (20000), 0);
    EXPECT_EQ (logMessages().strings.getLast(), "TOLVEN: stop");
}

TEST_F (ProgramWindowTest, AQuitAskedAgainWhileItStopsLetsItStopInOrder)
{
    ChildProgram first (program, {}, home.environment());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (waitForLog ("HALVERIN started"));

    // Ctrl+C held down, or pressed again while the program stops: the later requests land in
    // the middle of the teardown.
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (first.isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        first.askToQuit();
        juce::Thread::sleep (1);
    }
    first.waitForExit (1000);

    EXPECT_EQ (logMessages().strings.getLast(), "TOLVEN: stop");
    const auto starts = juce::JSON::parse (home.dataFolder().getChildFile ("tolven-starts.json"))["starts"];
    ASSERT_TRUE (starts.isArray());
    ASSERT_GT (starts.size(), 0);
    EXPECT_EQ (starts[starts.size() - 1]["state"].toString(), "clean");
}

TEST_F (ProgramWindowTest, ItsTerminalGoingMakesItStopInOrderUnlessStartedUnderNohup)
{
    {
        ChildProgram first (program, {}, home.environment());
        ASSERT_TRUE (first.start());
        ASSERT_TRUE (waitForLog ("HALVERIN started"));

        // The terminal window it was started from is closed.
        ASSERT_EQ (::kill (first.processId(), SIGHUP), 0);
        EXPECT_EQ (first.waitForExit (20000), 0);

        EXPECT_EQ (logMessages().strings.getLast(), "TOLVEN: stop");
        const auto starts = juce::JSON::parse (home.dataFolder().getChildFile ("tolven-starts.json"))["starts"];
        ASSERT_TRUE (starts.isArray());
        ASSERT_GT (starts.size(), 0);
        EXPECT_EQ (starts[starts.size() - 1]["state"].toString(), "clean");
    }

    // nohup sets the hang-up aside before the program starts, and the program leaves it so.
    const juce::File nohup ("/usr/bin/nohup");
    ASSERT_TRUE (nohup.existsAsFile());
    ChildProgram second (nohup, {program.getFullPathName()}, home.environment());
    ASSERT_TRUE (second.start());
    ASSERT_TRUE (test::waitUntil (
        [&]
        {
            const auto messages = logMessages();
            return std::count (messages.begin(), messages.end(), juce::String ("HALVERIN started")) == 2;
        },
        20000));

    // The signals the process sets aside, one bit each from signal 1 up.
    juce::StringArray status;
    status.addLines (juce::File ("/proc/" + juce::String (second.processId()) + "/status").loadFileAsString());
    juce::String mask;
    for (auto& line : status)
        if (line.startsWith ("SigIgn:"))
            mask = line.fromFirstOccurrenceOf (":", false, false).trim();
    ASSERT_TRUE (mask.isNotEmpty());
    EXPECT_NE (mask.getHexValue64() & (1 << (SIGHUP - 1)), 0) << "the hang-up is taken: " << mask;
}

TEST_F (ProgramWindowTest, SecondStartWithQuitForUpdateMakesTheFirstQuit)
{
    ChildProgram first (program, {}, home.environment());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (waitForLog ("HALVERIN started"));

    // A plain second start and one asking for the settings page hand over and end at once.
    for (auto args : {juce::StringArray(), juce::StringArray ({"--settings", "audio"})})
    {
        const auto [code, output] = run (args);
        EXPECT_EQ (code, 0);
    }

    EXPECT_TRUE (first.isRunning());

    const auto [code, output] = run ({"--quit-for-update"});
    EXPECT_EQ (code, 0);
    EXPECT_EQ (first.waitForExit (20000), 0);

    const auto messages = logMessages();
    EXPECT_TRUE (messages.contains ("TOLVEN: the installer asked TOLVEN to quit"));
    EXPECT_EQ (messages.strings.getLast(), "TOLVEN: stop");
    EXPECT_EQ (std::count (messages.begin(), messages.end(), juce::String ("HALVERIN started")), 1)
        << "a second instance started";
}

TEST_F (ProgramWindowTest, AStartHandedOverRightBehindAQuitIsNotToldItWasTaken)
{
    ChildProgram first (program, {}, home.environment());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (waitForLog ("HALVERIN started"));

    // The installer's quit, and a start the user made right behind it, both waiting at once.
    const int quit = offerToFirst ("--quit-for-update");
    const int plain = offerToFirst ("");
    ASSERT_GE (quit, 0);
    ASSERT_GE (plain, 0);

    EXPECT_EQ (answerOn (quit), "ok\n");
    // Told "ok", a start ends, and the copy that took it was quitting: nothing would run.
    EXPECT_EQ (answerOn (plain), "") << "a copy that quits took the start";
    EXPECT_EQ (first.waitForExit (20000), 0);
    EXPECT_EQ (logMessages().strings.getLast(), "TOLVEN: stop");
}

TEST_F (ProgramWindowTest, ALogDeletedWhileItRunsTakesTheLinesThatFollow)
{
    ChildProgram first (program, {}, home.environment());
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (waitForLog ("HALVERIN started"));

    // The user clears the log to show support only what happens next.
    ASSERT_TRUE (logFile().deleteFile());

    const auto [code, output] = run ({"--quit-for-update"});
    EXPECT_EQ (code, 0);
    EXPECT_EQ (first.waitForExit (20000), 0);

    const auto messages = logMessages();
    EXPECT_FALSE (messages.contains ("HALVERIN started"));
    EXPECT_TRUE (messages.contains ("TOLVEN: the installer asked TOLVEN to quit"));
    EXPECT_EQ (messages.strings.getLast(), "TOLVEN: stop");
}
