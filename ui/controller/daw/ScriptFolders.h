#pragma once

#include "app/base/LifetimeToken.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/daw/DiskLook.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/DawPageRecords.h"
#include "ui/sharedwords/WindowFacts.h"

#include <functional>
#include <map>
#include <memory>

namespace quorlin::tolven
{
class TolvenFollow;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The DAWs' script folders as the controller sees them: asks for looks on the message thread,
    runs them on the Setup's background runner, keeps the last look, puts the scripts in place
    and keeps each install's outcome. What the window shows of it goes into the extras the
    window's facts are collected from. Owned by the controller; message thread. */
class ScriptFolders
{
public:
    /** What the looks reach beyond their own state; all outlive the script folders. */
    struct Context
    {
        const ControllerSetup& setup;
        // The stored window settings: the DAW-name moves and the scripts ever put.
        WindowSettings& settings;
        WindowExtras& extras;
        TolvenFollow& follow;
        std::function<void()> saveSettings;
        std::function<void()> refresh;
    };

    explicit ScriptFolders (Context context);
    ~ScriptFolders();

    /** The start's chores: with a background runner in the first look, else at once. */
    void startDiskWork();
    /** Puts the DAWs' scripts in place after the running DAWs changed. */
    void putScriptsInPlace();
    /** Asks for a look at the DAWs' script folders, with the start's chores, putting the scripts
        in place, or both; requests gather until a look takes them. Only with a background runner. */
    void lookAtDisk (bool withStartSteps, bool autoPlace);
    /** Live's script read now; with a background runner the disk look reads it instead. */
    void lookAtLiveScript();
    /** The scripts on disk read again, without the start's chores and without putting any in
        place: by a disk look with a background runner, else Live's at once. */
    void lookAgain();
    /** How many disk looks have brought their results back. */
    int diskLooksDone() const noexcept { return diskLooks; }
    /** The last disk look's findings, a late folder's state kept from the look before; none before the first. */
    const DiskLookResult* lastDiskLook() const noexcept { return haveLastLook ? &lastLook : nullptr; }

    /** Takes the outcome of moving the scripts of the product's earlier names. */
    void moveOldScripts (const DawNameMove& move);
    /** The followed DAW works under the new name: it needn't be told any more. */
    void noteDawNameMoves (bool log);
    /** The DAWs whose script folder lies in the user's Documents folder. */
    juce::StringArray scriptFoldersInDocuments() const;
    /** REAPER's (0) or Bitwig Studio's (1) script as the last look found it, or read now without
        a background runner. */
    DawScriptOnDisk scriptOnDiskFor (int kind) const;
    /** Marks for the window a followed REAPER or Bitwig Studio that runs an older script while the
        one on disk isn't current either. */
    void noteScriptBehind();

    /** Puts the program's REAPER or Bitwig Studio script in place unless it needs nothing; a failure
        is kept for the DAW's page until an install succeeds. */
    void installScriptFor (const juce::String& dawId);
    void installLiveScript();
    void installFlOrCubaseScript (const juce::String& dawId);
    /** A running DAW that got its script now reads it only when it starts again. */
    void noteInstalledWhileRunning (const juce::String& dawId);
    /** The error text of the DAW's last failed install; empty after a success. */
    juce::String installErrorFor (const juce::String& dawId) const;
    /** The DAWs whose script the program ever put in place. */
    const juce::StringArray& dawScriptsPutEver() const noexcept { return context.settings.dawScriptsPut; }

    /** The script part of a DAW page's facts: put in place this run, and its state on disk. */
    void addScriptState (DawPageFacts& page) const;

private:
    void launchDiskLook();
    void checkScriptFolders (const std::shared_ptr<DiskLookJob>& job);
    void takeScriptsPut (const DawScriptsPut& result);
    void takeLiveScript (const TolvenScriptOnDisk& script);
    void flScriptState (DawPageFacts& page) const;
    void cubaseSetupState (DawPageFacts& page) const;
    /** True when the DAW's folder didn't answer the last look: a new look is asked for instead. */
    bool lookAgainWhileWaiting (const juce::String& dawId);

    Context context;
    // One look at a time; requests that come meanwhile gather into one more.
    bool lookBusy = false, lookWanted = false;
    bool nextWithStartSteps = false, nextAutoPlace = false;
    DiskLookResult lastLook;
    bool haveLastLook = false;
    int diskLooks = 0;
    juce::StringArray scriptsPutThisRun;
    std::map<juce::String, juce::String> installErrors;
    // The FL Studio or Cubase script's last install failed: its page shows the folder.
    bool flInstallFailed = false, cubaseInstallFailed = false;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ScriptFolders)
};

} // namespace quorlin::tolven::ui
