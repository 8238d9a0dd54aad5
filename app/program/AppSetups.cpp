/*
 * Builds the setups that the session, the DAW following, the crash steps and the window controller
 * are made from, and turns platform codes, environment text and the command line into the
 * program's own types. The functions mostly fill a value and hand it back; the platform work sits
 * largely in callbacks that run later, when the owner of the setup calls them. controllerSetup
 * reads the process's command line and path and passes them to controllerSetupFor, which decides
 * from them what a run may do. The session's setup and the controller's share the data folder, the
 * version and the arguments of the update configuration.
 */
#include "app/program/AppSetups.h"

#include "app/DataFolder.h"
#include "app/base/CrashMemory.h"
#include "app/platform/InstalledCopy.h"
#include "app/platform/PlatformServices.h"
#include "app/platform/ProcessQueries.h"
#include "links/scripts/DawScriptAuto.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/DawScriptStartNotes.h"
#include "links/scripts/DawScriptSwitches.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptGuards.h"
#include "ui/controller/PlatformMakers.h"

namespace quorlin::tolven
{

TolvenSession::Setup makeSetup()
{
    TolvenSession::Setup setup;
    setup.dataFolder = dataFolder();
    setup.probeProgram = probeProgramFile();
    setup.microphoneQuestion = [] (std::function<void (bool)> answer)
    { platform::askForMicrophone (std::move (answer)); };
    setup.chooseAutomatically = true;
    setup.followAlways = true;
    setup.readInterfacesOnConnect = true;
    // Both idle times are milliseconds: 300000 is five minutes and 120000 is two, so the release
    // time is the shorter one.
    setup.idleCloseMs = 300000;
    setup.idleReleaseMs = 120000;
    setup.keptTrackLimit = 4;
    setup.loadStepPauseMs = 30;
    setup.scanPluginFolders = true;
    setup.trashDeletedPresets = true;
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // The text is settled at this call and doesn't follow later changes. The update configuration
    // takes the same arguments as the one in controllerSetupFor; change both together, or this
    // line describes other update rules than the controller is given.
    setup.buildText = programLineFor (platform::isInstalledCopy (executable),
                                      updates::selfUpdateAllowed (updates::makeUpdateConfig (
                                          "quorlin.halverin", exeName ("HALVERIN"), isTestBuild())));
    setup.versionText = programVersion;
    // This platform has no Audio Units.
    setup.listAudioUnits = [] { return std::vector<InstalledAudioUnit>(); };
    return setup;
}

namespace
{
    // Test switches: tests run the program beside a fake DAW on a port of their own.
    int portSwitch (const char* variable)
    {
        const auto text = juce::SystemStats::getEnvironmentVariable (variable, {}).trim();

        // getIntValue would read "80a" as 80 and accept a minus sign, so anything but digits is
        // refused first. Five digits at most keep the number within an int; leading zeros count
        // too, so "008080" gives 0.
        if (text.isEmpty() || !text.containsOnly ("0123456789") || text.length() > 5)
            return 0;

        const int port = text.getIntValue();
        // Five digits can still be too large: "70000" gets this far and becomes 0. A typed "0"
        // gives the same answer as an unset variable.
        return port >= 1 && port <= 65535 ? port : 0;
    }
} // namespace

int livePortSwitch()
{
    return portSwitch ("HALVERIN_LIVE_PORT");
}

int ptslPortSwitch()
{
    return portSwitch ("HALVERIN_PTSL_PORT");
}

// The two ports are read from the environment at this call, so options made earlier keep the ports
// they had.
TolvenFollow::Options defaultFollowOptions()
{
    TolvenFollow::Options options;
    options.liveNative = true;
    options.maxTracks = 4;
    options.useStoredDaw = true;
    options.flFinderOn = true;
    options.livePort = livePortSwitch();
    options.ptslPort = ptslPortSwitch();
    return options;
}

// The step is cast unchecked, so callers must pass a number that crashmemory::Step has. The
// callbacks capture nothing and can be kept for as long as needed.
EngineCrashSteps engineCrashSteps()
{
    return {[] (const juce::String& key, const juce::String& name, int step)
            { return crashmemory::beginStep (key, name, static_cast<crashmemory::Step> (step)); },
            [] (int id) { crashmemory::endStep (id); }};
}

// The first match wins: a command line that asks for the audio settings and also holds
// "--with-daw" opens the settings page, even when the platform starts the program hidden.
StartWindow startWindowFor (const juce::String& commandLine, bool platformStartsHidden, bool userClosedWindow,
                            bool trayShowsItems)
{
    if (platform::asksForAudioSettings (commandLine))
        return StartWindow::settingsPage;

    // A substring, not a token: the driver may glue it to other text.
    if (commandLine.contains ("--with-daw") || platformStartsHidden)
        return StartWindow::withDaw;

    // A window the user closed stays away only while the tray shows items; without them the answer
    // is shown, so the start doesn't leave the user with neither.
    return userClosedWindow && trayShowsItems ? StartWindow::inTray : StartWindow::shown;
}

// The macro has to be defined as a number in every build: used in code rather than in an #if, a
// missing definition stops the compile instead of counting as 0.
bool isTestBuild()
{
    return HALVERIN_TEST_BUILD != 0;
}

// The reason is read only when the update check said no. A build-folder copy refused with the
// reason "x" ends in "run from its build folder, doesn't update itself (x)".
juce::String programLineFor (bool installed, const updates::VerifyResult& mayUpdate)
{
    return juce::String ("HALVERIN ") + programVersion + ", release build, " +
           (installed ? "installed copy" : "run from its build folder") + ", " +
           (mayUpdate.ok ? juce::String ("may update itself") : "doesn't update itself (" + mayUpdate.reason + ")");
}

// The ending is added without a look at the name, so pass it bare: "HALVERIN" gives
// "HALVERIN.exe".
juce::String exeName (const juce::String& programName)
{
    return programName + ".exe";
}

// Codes 1 to 4 are cast straight to the enum, so its values must keep the platform's numbers;
// reordering them would change the answers without a compile error. Codes such as 0, 5 or -1
// become off.
LoginItemState loginItemStateOfCode (int platformCode)
{
    return platformCode >= 1 && platformCode <= 4 ? static_cast<LoginItemState> (platformCode) : LoginItemState::off;
}

MicrophoneAccess microphoneAccessOfCode (int platformCode)
{
    switch (platformCode)
    {
    case platform::microphoneAllowed:
        return MicrophoneAccess::allowed;
    case platform::microphoneRefused:
        return MicrophoneAccess::refused;
    // An unknown code claims neither a grant nor a refusal.
    default:
        return MicrophoneAccess::undecided;
    }
}

namespace
{
    /** The DAWs' script folders and the program's own copies of the scripts. */
    DawScriptAutoPlaces dawScriptPlaces()
    {
        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        DawScriptAutoPlaces places;
        places.liveUserLibrary = platform::liveUserLibrary();
        places.liveScript = platform::bundledLiveScriptFolder();
        places.flHardware = platform::flHardwareFolder();
        places.flScript = platform::bundledFlScriptFolder();
        places.reaperFolder = reaperResourceFolder();
        // The index picks the script file and must fit the folder it is paired with: 0 here, 1 for
        // the Bitwig folder below.
        places.reaperScript = platform::bundledScriptFile (0);
        places.bitwigFolder = documents.getChildFile ("Bitwig Studio/Controller Scripts");
        places.bitwigScript = platform::bundledScriptFile (1);
        places.cubaseFolder = cubaseScriptFolder ("Cubase");
        places.cubaseScript = cubaseScriptSource();
        return places;
    }
} // namespace

// With realProgram false, the callbacks of the first block stay as the Setup type leaves them and
// updates are off, while the script, microphone and login callbacks further down are set in either
// case.
ui::TolvenController::Setup controllerSetupFor (bool realProgram, const juce::String& commandLine,
                                                const juce::File& executable)
{
    ui::TolvenController::Setup setup;

    // A copy run from its build folder has no uninstaller beside it and leaves the DAWs'
    // folders alone unless told otherwise.
    const bool scriptsWanted = wantsDawScripts (commandLine, hasUninstaller (executable));

    if (realProgram)
    {
        setup.runningProcesses = [] { return platform::runningProcessNames(); };
        setup.windowPrograms = [] { return platform::respondingWindowProgramNames(); };
        setup.runInBackground = [] (std::function<void()> job)
        {
            // An empty function would throw when called on the new thread, so it is dropped here.
            // Nothing waits for the thread, so a job must own or keep alive whatever it uses.
            if (job)
                juce::Thread::launch (std::move (job));
        };

        setup.makeStatusItem = [] (std::function<void (int)> command)
        { return ui::makePlatformStatusItem (std::move (command)); };

        // A run that wants its scripts moves the Cubase and Nuendo scripts from the earlier
        // maker's folder and renews FL Studio's.
        setup.startNotes = [scriptsWanted]
        {
            // The flag is captured by value because this runs after controllerSetupFor has
            // returned.
            if (!scriptsWanted)
                return juce::StringArray (buildFolderNote());

            // The paths go in by position, each source before its target, the reverse of the
            // refresh below; two swapped paths of one type would still compile.
            return dawScriptStartNotes ({cubaseScriptSource(), cubaseScriptFolder ("Cubase"),
                                         cubaseScriptFolder ("Nuendo"), platform::bundledFlScriptFolder(),
                                         platform::flHardwareFolder()});
        };

        if (scriptsWanted)
        {
            setup.dawScriptPlaces = [] { return dawScriptPlaces(); };
            setup.refreshDawScripts = []
            {
                // The places are looked up again at each refresh, so a folder that changed since
                // the start is seen. The Cubase pair among them isn't passed on here.
                const auto places = dawScriptPlaces();
                return platform::refreshDawScripts ({places.liveUserLibrary, places.liveScript, places.flHardware,
                                                     places.flScript, places.reaperFolder, places.reaperScript,
                                                     places.bitwigFolder, places.bitwigScript});
            };
        }
    }

    // The script callbacks from here on don't depend on scriptsWanted: calling an install one
    // works on the DAW's folder even in a run from the build folder.
    setup.liveScriptOnDisk = [] { return platform::liveScriptOnDisk (platform::liveUserLibrary()); };
    setup.installLiveScript = []
    {
        return platform::installLiveScript (platform::bundledLiveScriptFolder(), platform::liveUserLibrary(), false)
            .installed;
    };
    setup.flScriptOnDisk = [] { return platform::flScriptFile (platform::flHardwareFolder()); };
    setup.installFlScript = []
    { return platform::installFlScript (platform::bundledFlScriptFolder(), platform::flHardwareFolder()); };
    setup.cubaseScriptOnDisk = [] { return cubaseScriptOnDisk (cubaseScriptFolder ("Cubase")); };
    setup.installCubaseScript = []
    {
        juce::String error;
        const bool installed = installCubaseScript (cubaseScriptSource(), cubaseScriptFolder ("Cubase"), error);
        // The caller gets just the bool, so the log is where the reason for a failure goes.
        if (!installed)
            juce::Logger::writeToLog ("HALVERIN: its script for Cubase not installed: " + error);
        return installed;
    };
    setup.microphoneAccess = [] { return microphoneAccessOfCode (platform::microphoneAccess()); };
    setup.askForMicrophone = [] (std::function<void (bool)> answer)
    { platform::askForMicrophone (std::move (answer)); };
    setup.openMicrophoneSettings = [] { platform::openMicrophoneSettings(); };
    setup.windowSettingsFile = dataFolder().getChildFile ("tolven-window.json");
    setup.realProgram = realProgram;
    setup.newWindow = true;
    setup.forceNewWindow = true;
    setup.newWindowDefault = true;
    setup.quit = [] { juce::JUCEApplicationBase::quit(); };
    setup.readLoginItem = [] { return loginItemStateOfCode (platform::readOpenWithDaw()); };
    // The answer comes from the code the write returned, not from the wish, so it can be another
    // state than the one asked for.
    setup.writeLoginItem = [] (bool on) { return loginItemStateOfCode (platform::writeOpenWithDaw (on)); };
    setup.installerRunning = [] { return platform::installerRunning(); };
    setup.updateConfig = updates::makeUpdateConfig ("quorlin.halverin", exeName ("HALVERIN"), isTestBuild());
    // Only the program itself checks for updates: a self-check run beside it leaves the
    // updater's files, and the mark that reopens the program after an update, to it.
    setup.updatesEnabled = realProgram;
    setup.currentVersion = programVersion;
    setup.dataFolder = dataFolder();
    return setup;
}

ui::TolvenController::Setup controllerSetup (bool realProgram)
{
    return controllerSetupFor (realProgram, juce::JUCEApplicationBase::getCommandLineParameters(),
                               juce::File::getSpecialLocation (juce::File::hostApplicationPath));
}

} // namespace quorlin::tolven
