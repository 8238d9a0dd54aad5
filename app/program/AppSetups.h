#pragma once

#include "engine/EngineCrashSteps.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "updates/SignatureChecks.h"

namespace quorlin::tolven
{

inline constexpr const char* programVersion = "1.1.0";

/** The session's setup for this program. Reads nothing but JUCE's special locations, so it
    may be called more than once. */
TolvenSession::Setup makeSetup();

/** The Live script's port that the test switch HALVERIN_LIVE_PORT gives (1 to 65535); 0 when
    it is not set or not such a number. */
int livePortSwitch();

/** The same for Pro Tools' scripting service and the test switch HALVERIN_PTSL_PORT; 0 leaves
    the link on its default port. */
int ptslPortSwitch();

/** The follower's options for this program. */
TolvenFollow::Options defaultFollowOptions();

/** The engine's seam to the crash memory for this program: the monitor slots' preparing, first
    blocks and closing become loading steps of the crash memory under the slot's key and name. */
EngineCrashSteps engineCrashSteps();

/** How the window starts: the settings page, closed until the DAW is followed, shown, or
    left in the tray because the user closed it at the end of the last run (shown where no
    tray shows the item: the program would start out of the user's reach). */
enum class StartWindow
{
    settingsPage,
    withDaw,
    shown,
    inTray
};

StartWindow startWindowFor (const juce::String& commandLine, bool platformStartsHidden, bool userClosedWindow,
                            bool trayShowsItems);

/** The controller's setup; realProgram is false for a controller built only to report. The
    DAW-script rules read the running program's command line and executable. */
ui::TolvenController::Setup controllerSetup (bool realProgram);

/** controllerSetup for a given command line and executable. */
ui::TolvenController::Setup controllerSetupFor (bool realProgram, const juce::String& commandLine,
                                                const juce::File& executable);

/** Whether this copy was built as a test build (the build's HALVERIN_TEST_BUILD option):
    such a copy never updates itself. */
bool isTestBuild();

/** The program's line in the log and the support report: version, build, whether this copy is
    installed or run from its build folder, and whether it may update itself (the updater's own
    check of this copy; its reason when it may not). */
juce::String programLineFor (bool installed, const updates::VerifyResult& mayUpdate);

/** The executable's file name of a program name: "HALVERIN" gives "HALVERIN.exe". */
juce::String exeName (const juce::String& programName);

/** The platform's codes in the controller's words. */
LoginItemState loginItemStateOfCode (int platformCode);
MicrophoneAccess microphoneAccessOfCode (int platformCode);

} // namespace quorlin::tolven
