/*
 * Checks how running processes and their windows are read and turned into names and titles. Some
 * tests hand made-up process and window lists to the functions that judge them, which gives the
 * same answer on any machine; others start helper programs and ask the live system. In the made-up
 * lists a window belongs to a program by process id alone. Tests on the live display put this
 * process's id into names or titles, since the display is shared, and they poll, because a change
 * in a program shows only after a while.
 */
#include "app/platform/ProcessQueries.h"
#include "driver/platform/ProcessMark.h"
#include "tests/app/WindowHelperProgram.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::platform;
using quorlin::tolven::test::ChildProgram;

namespace
{
// Builds one made-up window. The defaults make it an untitled window that no other window owns,
// which is all the hang tests need; the title tests fill in the last two values.
TopLevelWindow window (int pid, bool visible, bool hung, const juce::String& title = {}, bool owned = false)
{
    TopLevelWindow w;
    w.pid = pid;
    w.visible = visible;
    w.hung = hung;
    w.title = title;
    w.ownedByAnother = owned;
    return w;
}

using HelperProgram = quorlin::tolven::test::WindowHelperProgram;

struct ProcessWindowTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so without a display these cases
        // count as skipped and not as failed.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    }
};
} // namespace

TEST (ProcessQueriesTest, TheListHoldsThisProcessUnderItsName)
{
    const auto snapshot = processSnapshot();
    ASSERT_TRUE (snapshot.has_value());

    const auto self = std::find_if (snapshot->begin(), snapshot->end(), [] (auto& p) { return p.pid == ::getpid(); });
    // Ends the test when the process isn't found, as the checks below read through the iterator.
    ASSERT_NE (self, snapshot->end());
    const auto ownName = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    EXPECT_EQ (self->name, ownName);
    EXPECT_FALSE (self->stopped);

    const auto names = runningProcessNames();
    EXPECT_TRUE (names.contains (ownName));
    EXPECT_FALSE (names.contains (processListUnread));

    // In order of process id.
    EXPECT_TRUE (std::is_sorted (snapshot->begin(), snapshot->end(), [] (auto& a, auto& b) { return a.pid < b.pid; }));
}

// Under a test program the look lists only the processes of its own case: a DAW another case
// started, or one the user runs beside the tests, isn't there.
TEST (ProcessQueriesTest, OnlyTheCasesOwnProcessesAreListed)
{
    quorlin::tolven::test::TemporaryHome home;
    using quorlin::tolven::test::RunningProgram;
    // Both programs carry the same name, so a look that chose by name would list both or neither.
    // Only belonging to this case can tell them apart.
    const RunningProgram own (home.home(), "ProTools");
    const RunningProgram outside (home.home().getChildFile ("outside"), "ProTools", 600,
                                  RunningProgram::Started::outsideTheCase);
    ASSERT_TRUE (own.started() && outside.started());

    const auto pids = [] (const std::optional<std::vector<ProcessEntry>>& list)
    {
        std::set<int> ids;
        for (const auto& p : *list)
            ids.insert (p.pid);
        return ids;
    };
    // The one outside runs the copy once env has put it in its place.
    const auto exe = "/proc/" + juce::String (outside.processId()) + "/exe";
    // The exe link in /proc names the program a process runs now, so it changes from env to the
    // copy at the exec. A look taken sooner would judge env and not the copy.
    ASSERT_TRUE (
        quorlin::tolven::test::waitUntil ([&] { return juce::File (exe).getLinkedTarget() == outside.file(); }, 10000));

    // All four checks use one snapshot, so they speak of the same moment.
    const auto listed = pids (processSnapshot());
    EXPECT_EQ (listed.count (own.processId()), 1u);
    EXPECT_EQ (listed.count (outside.processId()), 0u);
    EXPECT_EQ (listed.count (::getpid()), 1u) << "the test program itself";
    EXPECT_EQ (listed.count (1), 0u) << "init carries no case's mark";
}

TEST (ProcessQueriesTest, TheMarkIsAPrivateFolderOfTheUserAndMatchesWholeEntries)
{
    namespace mark = quorlin::tolven::processMark;
    quorlin::tolven::test::TemporaryHome home;
    const auto folder = home.home().getFullPathName();
    const auto open = home.home().getChildFile ("open");
    ASSERT_TRUE (open.createDirectory());
    ::chmod (open.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (mark::markOf (folder.toRawUTF8()), "HALVERIN_TEST_PROCESS_HOME=" + folder.toStdString());
    EXPECT_EQ (mark::markOf (nullptr), "");
    EXPECT_EQ (mark::markOf (""), "");
    EXPECT_EQ (mark::markOf ("relative/folder"), "");
    EXPECT_EQ (mark::markOf (open.getFullPathName().toRawUTF8()), "") << "others may enter it";
    EXPECT_EQ (mark::markOf (home.home().getChildFile ("missing").getFullPathName().toRawUTF8()), "");
    EXPECT_FALSE (mark::ownMark().empty()) << "the test program names its home";

    const std::string m = "HALVERIN_TEST_PROCESS_HOME=/tmp/a";
    using namespace std::string_literals;
    const struct
    {
        // Zero bytes part the entries, so the rows use string literals with the s suffix; a plain
        // C string would end at the first zero. The refused rows are near misses of the mark: a
        // longer value (/tmp/ab), a longer variable name (X in front) and a shorter value (/tmp).
        // A plain substring search would wrongly accept the first two.
        std::string environment;
        bool holds;
    } cases[] = {
        {"PATH=/bin\0"s + m + "\0LANG=C\0"s, true},
        {m, true}, // the last entry without its zero byte
        {m + "b\0"s, false},
        {"X" + m + "\0"s, false},
        {"HALVERIN_TEST_PROCESS_HOME=/tmp\0"s, false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (mark::environmentHolds (c.environment, m), c.holds) << c.environment;
}

TEST (ProcessQueriesTest, NamesAreShownAsWindowsShowsThem)
{
    const struct
    {
        // A readable executable path gives the name, even where the command is cut: "Quorlin
        // Plug-in" is just 15 bytes of a longer name. With no path, the first argument's file name
        // is taken where it continues the cut command, as "a-very-long-dae" does, while
        // "/bin/other" doesn't fit "renamed" and the command stays. A Wine loader with an empty
        // first argument keeps its own name.
        const char *executable, *firstArgument, *command, *expected;
    } cases[] = {
        {"/usr/bin/bash", "-bash", "bash", "bash"},
        {"/opt/x/Quorlin Plug-in Probe", "/opt/x/Quorlin Plug-in Probe", "Quorlin Plug-in", "Quorlin Plug-in Probe"},
        {"/usr/bin/old (deleted)", "old", "old", "old"},
        // Wine runs Windows programs: the name is the Windows program's.
        {"/usr/lib/wine/wine64-preloader", "C:\\Program Files\\Image-Line\\FL Studio 21\\FL64.exe", "FL64.exe",
         "FL64.exe"},
        {"/usr/bin/wine", "Z:\\home\\me\\Setup.exe", "Setup.exe", "Setup.exe"},
        {"/usr/lib/wine/wine-preloader", "", "wine-preloader", "wine-preloader"},
        // Another user's process: only the command name (cut to 15 bytes) can be read.
        {"", "/usr/sbin/a-very-long-daemon-name", "a-very-long-dae", "a-very-long-daemon-name"},
        {"", "sshd: me@pts/0", "sshd", "sshd"}, // a retitled process keeps its command name
        {"", "", "kworker/0:1", "kworker/0:1"},
        {"", "/bin/other", "renamed", "renamed"},
    };

    for (auto& c : cases)
        EXPECT_EQ (processShownName (c.executable, c.firstArgument, c.command), juce::String (c.expected))
            << c.executable;
}

TEST (ProcessQueriesTest, AnEndedProcessNotYetCollectedRunsNoMore)
{
    quorlin::tolven::test::TemporaryHome home;
    // The process id keeps the name apart from that of a program started by another run of the
    // tests.
    const auto name = "Ended DAW " + juce::String (::getpid());
    quorlin::tolven::test::RunningProgram child (home.home(), name);
    ASSERT_TRUE (child.started());
    // The name must be seen in the list first, or its absence later would prove nothing.
    ASSERT_TRUE (runningProcessNames().contains (name));

    // Killed and not yet collected by its parent: gone from the list all the same.
    child.kill();
    bool gone = false;
    // Up to 3000 looks with 10 ms between them, so at least 30 seconds pass before the test gives
    // up; it ends soon after the first look without the name.
    for (int i = 0; i < 3000 && !gone; ++i, juce::Thread::sleep (10))
        gone = !runningProcessNames().contains (name);
    EXPECT_TRUE (gone);
    // Comes after the check, which is about a child that its parent has not collected yet.
    child.stop();
}

TEST (ProcessQueriesTest, NamesAreListedOnceInOrder)
{
    // Five entries give three names: the second "init" is dropped and the first keeps its place,
    // "FL64.exe" and "fl64.exe" differ in case and both stay, and the empty name is left out.
    const std::vector<ProcessEntry> processes{
        {1, "init", false}, {5, "FL64.exe", false}, {7, "init", false}, {9, "fl64.exe", false}, {11, "", false}};
    EXPECT_EQ (distinctProcessNames (processes), juce::StringArray ({"init", "FL64.exe", "fl64.exe"}));
}

TEST (ProcessQueriesTest, AProgramHangsOnlyWhenAllItsVisibleWindowsHang)
{
    const std::vector<ProcessEntry> processes{
        {10, "Live.exe", false}, {20, "REAPER.exe", false}, {30, "Bitwig.exe", false},
        {40, "FL64.exe", false}, {50, "FL64.exe", false},   {60, "Hidden.exe", false},
    };
    const std::vector<TopLevelWindow> windows{
        window (10, true, true),                            // Live: one window, hung
        window (20, true, true),  window (20, true, false), // REAPER: one hung, one responding
        window (30, true, false),                           // Bitwig: responding
        window (40, true, true),  window (50, true, true),  // two FL processes, both hung: one name
        window (60, false, true),                           // hung but not visible: not counted
        window (99, true, true),                            // a window of a process not listed
    };

    // REAPER drops out because process 20 also has a window that responds. Processes 40 and 50
    // share one name, listed once, and the window of process 99 finds no name. The hung and the
    // responding list are not opposites: REAPER, with one window of each kind, is in neither.
    EXPECT_EQ (hungNamesOf (windows, processes), juce::StringArray ({"Live.exe", "FL64.exe"}));
    EXPECT_TRUE (hungNamesOf ({}, processes).isEmpty());

    // The window programs: a responding window and no hung one.
    EXPECT_EQ (respondingNamesOf (windows, processes), juce::StringArray ({"Bitwig.exe"}));
    EXPECT_TRUE (respondingNamesOf ({}, processes).isEmpty());
}

TEST (ProcessQueriesTest, TheInstallerIsKnownByItsName)
{
    const struct
    {
        // The accepted names begin with "halverin", contain "windows" and end in .exe or .tmp, in
        // any case. Each refused row breaks one of these: no "windows", a .zip ending, "setup-" in
        // front, or "macos" in its place.
        const char* name;
        bool installer;
    } cases[] = {
        {"HALVERIN-1.2.0-windows.exe", true},  {"halverin-setup-windows-x64.tmp", true},
        {"Halverin-Windows.EXE", true},        {"HALVERIN.exe", false},
        {"HALVERIN-1.2.0-windows.zip", false}, {"setup-halverin-windows.exe", false},
        {"HALVERIN-1.2.0-macos.exe", false},
    };

    for (auto& c : cases)
        EXPECT_EQ (isInstallerName (c.name), c.installer) << c.name;
}

TEST (ProcessQueriesTest, AnyProcessRunningMatchesTheStartOfANameIgnoringCase)
{
    const std::vector<ProcessEntry> processes{{1, "Ableton Live 12 Suite.exe", false}, {2, "bash", false}};

    EXPECT_TRUE (anyNameBegins (processes, {"ableton live"}));
    // An empty prefix is passed over and the search goes on to "BASH". Taken literally it would
    // begin every name, which is why it matches nothing when it stands alone below.
    EXPECT_TRUE (anyNameBegins (processes, {"", "BASH"}));
    EXPECT_FALSE (anyNameBegins (processes, {"Live"}));
    EXPECT_FALSE (anyNameBegins (processes, {""}));
    EXPECT_FALSE (anyProcessRunning ({}));
    // The test program itself is sure to be running, so the live look has one certain match.
    EXPECT_TRUE (
        anyProcessRunning ({juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName()}));
}

TEST (ProcessQueriesTest, FlStudiosTitleComesFromItsMainWindow)
{
    // Processes 1 and 2 both count as FL Studio, so its two program names are known whatever their
    // case; process 3 is there to be passed over.
    const std::vector<ProcessEntry> processes{{1, "FL64.exe", false}, {2, "fl.EXE", false}, {3, "Live.exe", false}};
    const struct
    {
        const char* label;
        // The order of the windows matters. A visible main window wins even behind a hidden one,
        // and among hidden ones the first is kept. In the dialog row both visible windows fall
        // out, one for being owned and one for having no title, so the hidden "main" is the
        // answer.
        std::vector<TopLevelWindow> windows;
        const char* expected;
    } cases[] = {
        {"none", {}, ""},
        {"visible", {window (1, true, false, "song.flp - FL Studio 21")}, "song.flp - FL Studio 21"},
        {"minimised to the tray", {window (1, false, false, "hidden.flp - FL Studio")}, "hidden.flp - FL Studio"},
        {"visible beats hidden",
         {window (1, false, false, "first hidden"), window (2, true, false, "the shown one")},
         "the shown one"},
        {"first hidden kept", {window (1, false, false, "first"), window (2, false, false, "second")}, "first"},
        {"dialog and untitled skipped",
         {window (1, true, false, "Plugin window", true), window (1, true, false, ""),
          window (1, false, false, "main")},
         "main"},
        {"another program", {window (3, true, false, "Live Set")}, ""},
    };

    for (auto& c : cases)
        EXPECT_EQ (flStudioTitleOf (c.windows, processes), juce::String (c.expected)) << c.label;
}

TEST_F (ProcessWindowTest, AStoppedProgramsWindowsHang)
{
    // A name of this run's own, so that nothing else on the display can be taken for it.
    const auto name = "Some DAW " + juce::String (::getpid()) + ".exe";
    HelperProgram helper (home.home(), name, {"Some DAW", "visible"});
    ASSERT_TRUE (helper.start());

    // Shows that the program answers before it is stopped, so the change seen later comes from the
    // signal.
    EXPECT_FALSE (hungProgramNames().contains (name));
    EXPECT_TRUE (respondingWindowProgramNames().contains (name));

    const auto pidOf = [&]
    {
        const auto snapshot = processSnapshot();
        for (auto& p : *snapshot)
            if (p.name == name)
                return p.pid;
        return 0;
    };
    const int pid = pidOf();
    // The lookup gives 0 when the name isn't listed, and kill with process id 0 would signal the
    // test program's whole process group, so the test must end here.
    ASSERT_GT (pid, 0);

    // SIGSTOP can't be caught or ignored. The process keeps its display connection, so its windows
    // stay, but it answers nothing.
    ASSERT_EQ (::kill (pid, SIGSTOP), 0);
    bool hung = false;
    for (int i = 0; i < 500 && !hung; ++i, juce::Thread::sleep (10))
        hung = hungProgramNames().contains (name);
    // A failure here doesn't end the test, so the helper still gets its SIGCONT below and isn't
    // left stopped.
    EXPECT_TRUE (hung);
    EXPECT_FALSE (respondingWindowProgramNames().contains (name));

    ASSERT_EQ (::kill (pid, SIGCONT), 0);
    bool answering = false;
    for (int i = 0; i < 500 && !answering; ++i, juce::Thread::sleep (10))
        answering = !hungProgramNames().contains (name);
    EXPECT_TRUE (answering);
}

TEST_F (ProcessWindowTest, FlStudiosTitleIsFoundEvenWhenItsWindowIsHidden)
{
    // The program must be called FL64.exe to be recognised, so the process id goes into the titles
    // instead of the name.
    const auto run = " " + juce::String (::getpid());
    {
        HelperProgram hidden (home.home(), "FL64.exe", {"tray.flp - FL Studio 21" + run, "hidden"});
        ASSERT_TRUE (hidden.start());
        // Other cases on the shared display show FL windows of their own for a moment: the title
        // asked for is the first one found, so ask until it is this case's.
        quorlin::tolven::test::waitUntil ([&] { return flStudioWindowTitle() == "tray.flp - FL Studio 21" + run; },
                                          10000);
        // The wait's own result isn't used; this asks once more and, on failure, prints the title
        // found.
        EXPECT_EQ (flStudioWindowTitle(), "tray.flp - FL Studio 21" + run);
    }

    // One process with two windows, the hidden one named first, so the visible window has to win
    // on the live display as it does in the made-up lists.
    HelperProgram shown (home.home(), "FL64.exe",
                         {"first hidden" + run, "hidden", "song.flp - FL Studio 21" + run, "visible"});
    ASSERT_TRUE (shown.start());
    quorlin::tolven::test::waitUntil ([&] { return flStudioWindowTitle() == "song.flp - FL Studio 21" + run; }, 10000);
    EXPECT_EQ (flStudioWindowTitle(), "song.flp - FL Studio 21" + run);

    const auto windows = topLevelWindows();
    const auto visible =
        std::count_if (windows.begin(), windows.end(),
                       [&] (auto& w) { return w.title == "song.flp - FL Studio 21" + run && w.visible; });
    // Exactly one: the window is listed, it is marked visible, and it doesn't appear twice.
    EXPECT_EQ (visible, 1);
}
