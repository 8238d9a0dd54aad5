/*
 * Chooses from the arguments between a console command, which prints and returns an exit code, and
 * the windowed application. Before the application starts, the single-instance claim decides
 * whether this process goes on or hands its command line to the copy already running. The support
 * report makes no such claim and works on a read-only session, with the script ports blocked
 * before that session exists.
 */
#include "app/program/EntryPoint.h"
#include "app/base/Utf8Text.h"

#include "app/CommandLineTokens.h"
#include "app/DataFolder.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/X11Display.h"
#include "app/program/AppSetups.h"
#include "app/program/TolvenTestApp.h"
#include "driver/platform/Registry.h"
#include "links/protools/PtslPort.h"
#include "links/scripts/ScriptGuards.h"
#include "model/PresetLibrary.h"
#include "updates/UpdateCommandLine.h"

#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>

namespace quorlin::tolven
{
namespace
{
    // Compares whole arguments and skips argv[0], so "--self-check" is found at any place after
    // the program name but "--self-check=1" is not.
    bool hasArgument (int argc, char** argv, std::initializer_list<const char*> names)
    {
        for (int i = 1; i < argc; ++i)
            for (auto* name : names)
                if (std::strcmp (argv[i], name) == 0)
                    return true;

        return false;
    }

    void removeKilledWritesLeftovers()
    {
        const auto data = dataFolder();
        removeLeftoverWriteTemporaries (data, false);
        removeLeftoverWriteTemporaries (data.getChildFile (PresetLibrary::folderName), false);
        removeLeftoverWriteTemporaries (
            juce::File (juce::String::fromUTF8 (
                platform::registry::hiveFolder (platform::registry::Hive::currentUser).c_str())),
            true);
    }

    // The instance must outlive JUCE's main: the pointer handed to useSingleInstance is taken back
    // before the unique_ptr goes out of scope. A quit request that reaches no running copy, or a
    // claim that is unavailable, still goes on to start the application; in both cases no
    // leftovers are removed.
    int startApplication (int argc, char** argv)
    {
        const auto commandLine = joinCommandLine (argc, argv);
        const auto fallback = dataFolder().getFullPathName().toStdString();
        std::unique_ptr<platform::SingleInstance> instance;

        if (hasQuitForUpdate (commandLine))
        {
            // Hand the request on when an instance runs; a cold start creates nothing.
            const auto folder = platform::SingleInstance::existingPrivateFolder (fallback);

            if (!folder.empty() && platform::sendToRunningInstance (folder + "/" + platform::SingleInstance::socketName,
                                                                    commandLine.toStdString(), 2000))
                return 0;
        }
        else
        {
            auto claim = platform::SingleInstance::Claim::unavailable;
            instance = platform::SingleInstance::claim (platform::SingleInstance::privateFolder (fallback),
                                                        commandLine.toStdString(), claim);

            if (claim == platform::SingleInstance::Claim::handedOver)
                return 0;

            // The only copy running: what writes killed half-way left behind can go.
            if (claim == platform::SingleInstance::Claim::first)
                removeKilledWritesLeftovers();
        }

        useSingleInstance (instance.get());
        platform::X11Display::nameWindowAtoms();
        // JUCE's main makes the application through this function pointer, so it has to be set
        // first.
        juce::JUCEApplicationBase::createInstance = &createTolvenApp;
        const int result = juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
        useSingleInstance (nullptr);
        return result;
    }
} // namespace

void prepareProcess()
{
    // prepareProcess has to run before anything that writes to a socket: with SIGPIPE ignored,
    // such a write fails with an error the caller can handle instead of ending the process.
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);
    // The console commands print their report and nothing else, and a start from a terminal
    // writes nothing there: lines logged before the log opens, after it closes, or in a
    // console command, are dropped.
    dropLinesWithoutLog();
}

int supportReportCommand (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // These blocks come before the session is made, so nothing that session does while starting up
    // can come ahead of them.
    scriptPortsBlocked.store (true);
    scriptEndpointsBlocked.store (true);
    turnOffDefaultPtslPort();

    juce::String path;

    // The bound keeps argv[i + 1] inside the arguments: a switch in last place leaves the path
    // empty and ends in the usage line with 2. When the switch is given twice, the last path wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], "--support-report") == 0)
            path = quorlin::tolven::textOfUtf8Bytes (argv[i + 1]);

    if (path.isEmpty())
    {
        std::cout << "usage: \"HALVERIN\" --support-report <file>" << std::endl;
        return 2;
    }

    auto setup = makeSetup();
    setup.readOnly = true;
    setup.microphoneQuestion = nullptr;

    auto session = std::make_unique<TolvenSession> (std::move (setup));

    // A relative path is taken from the folder the command was started in; an absolute one is used
    // as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const bool written = session->statusLines (file);

    if (written)
        std::cout << "support report written: " << file.getFullPathName() << std::endl;
    else
        std::cout << "the support report couldn't be written" << std::endl;

    session.reset();
    return written ? 0 : 1;
}

int runEntryPoint (int argc, char** argv)
{
    // The console of the starting process is inherited here: nothing to attach.
    if (hasArgument (argc, argv, {"--self-check"}))
        return runSelfCheck();

    if (hasArgument (argc, argv, {"--support-report"}))
        return supportReportCommand (argc, argv);

    // These switches end with 2 instead of falling through, which would open the application.
    if (hasArgument (argc, argv, {"--print-file", "--take-run", "--daw-run", "--live-run"}))
    {
        std::cout << "This build has no test modes." << std::endl;
        return 2;
    }

    return startApplication (argc, argv);
}

} // namespace quorlin::tolven
