#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::test
{
namespace
{
    constexpr const char* variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                                         "XDG_CACHE_HOME"};

    void pointInto (const juce::File& folder)
    {
        folder.getChildFile ("config").createDirectory();
        folder.getChildFile ("data").createDirectory();
        folder.getChildFile ("cache").createDirectory();
        const auto runtime = folder.getChildFile ("runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CACHE_HOME", folder.getChildFile ("cache").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

    // The test program's own home, told to the programs it starts.
    constexpr const char* processHomeVariable = "HALVERIN_TEST_PROCESS_HOME";

    /** The parent's home, when a test program started this one: a copy that GoogleTest started
        to run one death test (its threadsafe style), or one a case runs. Such a copy may end
        without unwinding, so what it makes must lie inside a folder its parent removes; and it
        belongs to its parent's case, whose mark its children carry. */
    const juce::File& parentsHome()
    {
        static const juce::File parent = []
        {
            const char* home = std::getenv (processHomeVariable);
            if (home == nullptr || !juce::File::isAbsolutePath (home) || !juce::File (home).isDirectory())
                return juce::File();
            return juce::File (home);
        }();
        return parent;
    }

    /** Removes the folder with everything in it. A program of the case that starts or ends just
        then may put an entry back (its single-instance socket) while the folder is emptied: it is
        emptied again, for up to two seconds. */
    void removeFolder (const juce::File& folder)
    {
        for (int tries = 0; tries < 40 && folder.exists(); ++tries)
            if (!folder.deleteRecursively())
                juce::Thread::sleep (50);
    }
    /** What the driver of this home counted late over its runs, by the stats line it logs at
        each stop: its own clock's late small blocks, the DAW's late buffers, and the blocks the
        program answered too late to play (played dry). Empty: it never stopped. */
    juce::String lateCountsLogged (const juce::File& log)
    {
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        juce::int64 lateSmall = 0, hostLate = 0, missed = 0;
        int stops = 0;
        const auto countAfter = [] (const juce::String& line, const char* key)
        { return line.fromFirstOccurrenceOf (key, false, false).getLargeIntValue(); };
        for (const auto& line : lines)
        {
            if (line.contains ("] stop stats: "))
            {
                ++stops;
                lateSmall += countAfter (line, " lateSmall=");
                hostLate += countAfter (line, " hostLate=");
            }
            else if (line.contains ("] stop app link: "))
                missed += countAfter (line, ", missed (dry)=");
        }
        if (stops == 0)
            return {};
        return "lateSmall " + juce::String (lateSmall) + " hostLate " + juce::String (hostLate) + " missed " +
               juce::String (missed) + " stops " + juce::String (stops);
    }

    /** HALVERIN_TEST_DROPOUTS names a file where each case whose driver ran adds a line: its
        name and what the driver counted late. A run of the real-time cases at a width reads
        there whether that many side by side made blocks late. */
    void recordLateCounts (const juce::File& home)
    {
        const char* record = std::getenv ("HALVERIN_TEST_DROPOUTS");
        if (record == nullptr || !juce::File::isAbsolutePath (record))
            return;
        const auto counts = lateCountsLogged (home.getChildFile (".local/share/Quorlin/TOLVEN/driver.log"));
        if (counts.isEmpty())
            return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name = test != nullptr ? juce::String (test->test_suite_name()) + "." + test->name()
                                          : juce::String ("(no case)");
        // One short append: lines from cases side by side don't mix.
        const auto line = (name + " " + counts + "\n").toStdString();
        if (auto* file = std::fopen (record, "a"))
        {
            std::fwrite (line.data(), 1, line.size(), file);
            std::fclose (file);
        }
    }
} // namespace

juce::File makeTemporaryFolder (const char* prefix)
{
    const auto& parent = parentsHome();
    const std::string within = parent == juce::File() ? "/tmp" : parent.getFullPathName().toStdString();
    // The process id in the name: a program killed at its case's time limit can't remove its own
    // folders, and the test run removes those whose program is gone.
    auto pattern = within + "/" + prefix + "-" + std::to_string (::getpid()) + "-XXXXXX";
    const char* made = ::mkdtemp (pattern.data());
    // An empty File's child "bin" is /bin: a full disk once had a test replace a system program
    // that way.
    if (made == nullptr)
    {
        std::perror ("halverin-test: no temporary folder could be made");
        std::abort();
    }
    return juce::File (juce::String (made));
}

TemporaryHome::TemporaryHome() : folder (makeTemporaryFolder ("halverin-test"))
{
    for (auto* name : variables)
        if (const char* value = std::getenv (name))
            saved.set (name, value);

    pointInto (folder);
}

TemporaryHome::~TemporaryHome()
{
    for (auto* name : variables)
    {
        if (saved.containsKey (name))
            ::setenv (name, saved[name].toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    recordLateCounts (folder);
    removeFolder (folder);
}

juce::File TemporaryHome::dataFolder() const
{
    // JUCE finds the application-data folder under HOME, whatever XDG_CONFIG_HOME says.
    return folder.getChildFile (".config").getChildFile ("quorlin-halverin");
}

juce::StringPairArray TemporaryHome::environment() const
{
    juce::StringPairArray env;

    for (auto* name : variables)
        if (const char* value = std::getenv (name))
            env.set (name, value);

    return env;
}

juce::File processHome()
{
    static const juce::File home = []
    {
        auto folder = makeTemporaryFolder ("halverin-test");
        pointInto (folder);
        if (parentsHome() == juce::File())
            ::setenv (processHomeVariable, folder.getFullPathName().toRawUTF8(), 1);
        // Temporary files of the tests and of the programs they start (JUCE's, Python's) go
        // inside it too, and with it.
        const auto temporary = folder.getChildFile ("tmp");
        temporary.createDirectory();
        ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
        // Nor the user's session bus: a test that needs one starts its own.
        ::unsetenv ("DBUS_SESSION_BUS_ADDRESS");
        return folder;
    }();
    return home;
}

void removeProcessHome()
{
    // A copy started by another test program made its home inside its parent's, which the parent
    // removes.
    if (parentsHome() == juce::File())
        removeFolder (processHome());
}

} // namespace quorlin::tolven::test
