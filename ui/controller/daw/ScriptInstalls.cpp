// The REAPER and Bitwig Studio script installs that a DAW page or a set-up step asks for.

#include "ui/controller/daw/ScriptInstalls.h"

#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "model/records/ChainHelpers.h"
#include "ui/TolvenController.h"

namespace quorlin::tolven::ui
{

juce::File installFailureFolder (const juce::String& errorText)
{
    // Any absolute path of this system, not only those that start with a drive letter or "\".
    if (errorText.isEmpty() || !juce::File::isAbsolutePath (errorText))
        return {};
    return juce::File (errorText);
}

void TolvenController::installScriptFor (const juce::String& dawId)
{
    const auto kind = scriptDawKind (dawId);
    if (!kind.has_value() || (*kind != 0 && *kind != 1))
        return;

    const auto folder = dawScriptFolder (*kind);
    const auto onDisk = reaperScriptState (*kind, folder);
    const int linkState = follow.activeLink().dawId() == dawId ? (int)follow.linkState() : 0;

    // A newer script, the current one in place and started, a restart due or a link that answers.
    if (scriptNeed (*kind, onDisk, linkState) >= 2)
        return;

    juce::String error;
    if (quorlin::platform::installReaperOrBitwigScript (*kind, quorlin::platform::bundledScriptFile (*kind), folder,
                                                        error))
    {
        installErrors.erase (dawId);
        noteInstalledWhileRunning (dawId);
    }
    else
    {
        installErrors[dawId] = error;
    }

    juce::Logger::writeToLog ("TOLVEN: TOLVEN's script for " + dawId +
                              (error.isEmpty() ? juce::String (" installed") : " not installed: " + error));

    if (theSetup.runInBackground)
    {
        lookAtDisk (false, false);
    }
    else if (theSetup.liveScriptOnDisk)
    {
        const auto live = theSetup.liveScriptOnDisk();
        auto& extras = processes.extras();
        extras.liveScriptFolder = live.folder;
        extras.liveScriptPresent = live.exists;
        extras.liveScriptTag = live.version;
        noteScriptBehind();
    }

    refresh();
}

void TolvenController::noteInstalledWhileRunning (const juce::String& dawId)
{
    auto& extras = processes.extras();
    if (extras.runningDaws.contains (dawId))
        extras.scriptWhileRunning.addIfNotAlreadyThere (dawId);
}

juce::String TolvenController::installErrorFor (const juce::String& dawId) const
{
    const auto found = installErrors.find (dawId);
    return found != installErrors.end() ? found->second : juce::String();
}

} // namespace quorlin::tolven::ui
