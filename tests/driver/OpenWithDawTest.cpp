#include "driver/DriverModule.h"
#include "driver/DriverSettings.h"
#include "driver/TolvenDrasp.h"
#include "driver/simulated/SimulatedInterface.h"
#include "tests/driver/DriverTestFixture.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/RunningProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include <csignal>
#include <unistd.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
using test::eventually;

/** HALVERIN installed as a program of the test's own. */
struct OpenWithDawTest : test::DriverFixture
{
    std::filesystem::path folder;
    std::filesystem::path app;
    std::vector<std::unique_ptr<test::ChildProgram>> running;

    void SetUp() override
    {
        DriverFixture::SetUp();
        ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
        setTarget (SimulatedInterface::listName);
        setDriverValue (Value::makeDword ("HostLink", 0));
        folder = registry.root().getChildFile ("Program Files").getFullPathName().toStdString();
        std::filesystem::create_directories (folder);
        app = folder / "HALVERIN";
        std::filesystem::copy_file (
            test::ChildProgram::builtProgram ("argument_recorder").getFullPathName().toStdString(), app);
        TolvenDrasp::forgetAppStart();
    }

    void TearDown() override
    {
        std::ofstream (app.string() + ".stop");
        for (auto& child : running)
            child->waitForExit (10000);
        TolvenDrasp::forgetAppStart();
        DriverFixture::TearDown();
    }

    static void setAppPath (const std::string& path)
    {
        registry::allowMachineWrites (true);
        registry::writeValue (registry::Hive::localMachine, driverKey::productMachineKey,
                              Value::makeString ("AppPath", path));
        registry::allowMachineWrites (false);
    }

    static TolvenDrasp* makeDriver()
    {
        void* out = nullptr;
        EXPECT_EQ (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out), com::S_OK);
        return static_cast<TolvenDrasp*> (static_cast<IASIO*> (out));
    }

    /** One DAW session: a driver object opened and let go. */
    static void openOnce (bool succeeds = true)
    {
        auto* driver = makeDriver();
        EXPECT_EQ (driver->init (nullptr), succeeds ? ASIOTrue : ASIOFalse);
        EXPECT_EQ (driver->Release(), 0u);
    }

    std::string starts (const std::filesystem::path& program) const
    {
        std::ifstream file (program.string() + ".log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};
} // namespace

TEST_F (OpenWithDawTest, StartsHalverinOncePerProcessWithTheDawsSwitch)
{
    // Another case's HALVERIN, or another test program's, is not this one running.
    const test::RunningProgram outside (registry.root().getChildFile ("elsewhere"), "HALVERIN", 600,
                                        test::RunningProgram::Started::outsideTheCase);
    ASSERT_TRUE (outside.started());
    setAppPath (app.string());
    openOnce();
    ASSERT_TRUE (eventually ([&] { return !starts (app).empty(); }));
    const auto line = starts (app);
    EXPECT_EQ (line.substr (line.find (' ')), " [--with-daw]\n");
    ASSERT_TRUE (eventually ([&] { return driverLogText().find ("open with the DAW: started") != std::string::npos; }));
    EXPECT_NE (driverLogText().find ("open with the DAW: started " + app.string() + " (ok)"), std::string::npos);
    EXPECT_TRUE (TolvenDrasp::appStartTried());

    // A second driver object of the same process, even one refused, tries no more.
    openOnce();
    setTarget ("");
    openOnce (false);
    EXPECT_EQ (starts (app), line);
    EXPECT_EQ (driverLogText().find ("open with the DAW: started", driverLogText().find ("(ok)") + 1),
               std::string::npos);
}

TEST_F (OpenWithDawTest, NothingStartsWhenHalverinRunsOrIsNotWanted)
{
    // It runs already: nothing started, nothing logged.
    setAppPath (app.string());
    running.push_back (std::make_unique<test::ChildProgram> (juce::File (app.string()), juce::StringArray{"--first"},
                                                             juce::StringPairArray{}));
    ASSERT_TRUE (running.back()->start());
    ASSERT_TRUE (eventually ([&] { return !starts (app).empty(); }));
    openOnce();
    EXPECT_TRUE (TolvenDrasp::appStartTried());
    // The look at the running programs happens on a thread of its own; another open after it
    // shows that it ended without a start.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto lines = starts (app);
    EXPECT_EQ (std::count (lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ (driverLogText().find ("open with the DAW"), std::string::npos);

    // OpenWithDaw 0: not even tried.
    TolvenDrasp::forgetAppStart();
    setDriverValue (Value::makeDword ("OpenWithDaw", 0));
    openOnce();
    EXPECT_FALSE (TolvenDrasp::appStartTried());
}

TEST_F (OpenWithDawTest, OnlyAnInstalledProgramIsStarted)
{
    const auto plain = folder / "plain-file";
    std::ofstream (plain.string()) << "#!/bin/sh\n";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"missing", [] {}},
        {"relative", [] { setAppPath ("bin/HALVERIN"); }},
        {"not a program", [&] { setAppPath (plain.string()); }},
        {"a folder", [&] { setAppPath (folder.string()); }},
    };
    for (const auto& [what, arrange] : cases)
    {
        SCOPED_TRACE (what);
        TolvenDrasp::forgetAppStart();
        logStart = wholeDriverLog().size();
        arrange();
        openOnce();
        EXPECT_NE (driverLogText().find ("open with the DAW: TOLVEN isn't installed (no AppPath)"), std::string::npos);
    }
    // A program in the user's own hive doesn't count: only the machine's key names it.
    TolvenDrasp::forgetAppStart();
    registry::allowMachineWrites (true);
    registry::deleteKey (registry::Hive::localMachine, driverKey::productMachineKey);
    registry::allowMachineWrites (false);
    ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, driverKey::productMachineKey,
                                     Value::makeString ("AppPath", app.string())),
               registry::Status::ok);
    logStart = wholeDriverLog().size();
    openOnce();
    EXPECT_NE (driverLogText().find ("open with the DAW: TOLVEN isn't installed (no AppPath)"), std::string::npos);
    EXPECT_TRUE (starts (app).empty());
}

namespace
{
/** The processes of this user whose program is the given file, with their arguments. A process
    the program forked itself (on its way to exec another program, say) has the same file until
    its exec and is left out: it is not another start. */
std::vector<std::pair<pid_t, std::vector<std::string>>> processesOf (const std::filesystem::path& program)
{
    struct Found
    {
        pid_t pid;
        pid_t parent;
        std::vector<std::string> words;
    };
    std::vector<Found> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry ("/proc", error), end; !error && entry != end;
         entry.increment (error))
    {
        const auto name = entry->path().filename().string();
        if (name.find_first_not_of ("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        if (std::filesystem::read_symlink (entry->path() / "exe", linkError) != program || linkError)
            continue;
        // The parent's pid follows the command's closing parenthesis and the state letter.
        std::ifstream statFile (entry->path() / "stat");
        const std::string stat ((std::istreambuf_iterator<char> (statFile)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind (')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields (stat.substr (close + 1));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        std::ifstream file (entry->path() / "cmdline");
        std::vector<std::string> words;
        for (std::string word; std::getline (file, word, '\0');)
            words.push_back (word);
        // No arguments yet: the exec has not finished setting up the new program (or it ended
        // and waits to be collected). The next look sees it whole.
        if (words.empty())
            continue;
        found.push_back ({static_cast<pid_t> (std::stol (name)), static_cast<pid_t> (parent), words});
    }
    std::vector<std::pair<pid_t, std::vector<std::string>>> starts;
    for (const auto& process : found)
        if (std::none_of (found.begin(), found.end(), [&] (const Found& other) { return other.pid == process.parent; }))
            starts.emplace_back (process.pid, process.words);
    return starts;
}
} // namespace

TEST_F (OpenWithDawTest, TheRealProgramStartsOnceWithTheDawsSwitch)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto built = test::ChildProgram::builtProgram ("HALVERIN").getFullPathName().toStdString();
    ASSERT_TRUE (std::filesystem::is_regular_file (built)) << built << " isn't built";

    // A copy of the built program. Never a link: the cleanup opens up the files it removes, which
    // would reach the built program itself.
    std::filesystem::create_directories (folder / "real");
    const auto real = folder / "real" / "HALVERIN";
    std::filesystem::copy_file (built, real);
    setAppPath (real.string());

    openOnce();
    std::vector<std::pair<pid_t, std::vector<std::string>>> seen;
    ASSERT_TRUE (eventually ([&] { return (seen = processesOf (real)).size() == 1; })) << driverLogText();
    const auto started = seen.front();
    EXPECT_EQ (started.second, (std::vector<std::string>{real.string(), "--with-daw"}));
    ASSERT_TRUE (eventually ([&] { return driverLogText().find ("open with the DAW: started") != std::string::npos; }));

    // Another driver object, as a DAW makes on its next open, starts none.
    openOnce();
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    for (const auto& process : processesOf (real))
        EXPECT_EQ (process.first, started.first) << "another start: " << process.second.size() << " words\n"
                                                 << driverLogText();

    ::kill (started.first, SIGTERM);
    if (!eventually ([&] { return processesOf (real).empty(); }))
        ::kill (started.first, SIGKILL);
}
