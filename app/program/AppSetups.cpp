#include "app/program/AppSetups.h"

#include "app/DataFolder.h"
#include "app/platform/PlatformServices.h"
#include "links/scripts/ScriptGuards.h"

namespace quorlin::tolven
{

TolvenSession::Setup makeSetup()
{
    TolvenSession::Setup setup;
    setup.dataFolder = dataFolder();
    setup.probeProgram = probeProgramFile();
    setup.askForMicrophone = [] (std::function<void (bool)> answer)
    { platform::askForMicrophone (std::move (answer)); };
    setup.mayChooseInterface = true;
    setup.alwaysFollowArmedTrack = true;
    setup.deletesToTrash = true;
    setup.buildText = juce::String ("HALVERIN ") + programVersion + ", release build";
    setup.version = programVersion;
    setup.installedAudioUnits = [] { return std::vector<InstalledAudioUnit>(); };
    setup.findsInstalledPlugins = true;
    return setup;
}

TolvenFollow::Options defaultFollowOptions()
{
    TolvenFollow::Options options;
    options.halverinWording = true;
    options.maxArmedTracks = 4;
    options.restoreLastDaw = true;
    options.watchProjects = true;
    return options;
}

StartWindow startWindowFor (const juce::String& commandLine, bool platformStartsHidden, bool userClosedWindow)
{
    if (platform::asksForAudioSettings (commandLine))
        return StartWindow::settingsPage;

    // A substring, not a token: the driver may glue it to other text.
    if (commandLine.contains ("--with-daw") || platformStartsHidden)
        return StartWindow::withDaw;

    return userClosedWindow ? StartWindow::inTray : StartWindow::shown;
}

ui::TolvenController::Setup controllerSetup (bool realProgram)
{
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = dataFolder().getChildFile ("tolven-window.json");
    setup.realProgram = realProgram;
    setup.quit = [] { juce::JUCEApplicationBase::quit(); };
    return setup;
}

} // namespace quorlin::tolven
