#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace quorlin::tolven
{

/** One mixer track as the FL side hands it to the ledger. */
struct FlTrackMute
{
    int index = 0;
    juce::String name;
    bool mute = false; // muted now
    bool held = false; // the script holds it muted for the program
    bool was = false;  // muted before the script took it
};

/** One remembered track: the script held it muted in this project. */
struct FlMuteEntry
{
    int index = 0;
    juce::String name, project;
    bool givenBack = false; // the program's mute was given back; the saved project may still hold it
    bool saved = false;     // the project was saved while the track was held
    bool heldNow = false;
    bool givenBackThisRun = false;
    bool dirty = false;
    int askNumber = 0; // 0: not asked to unmute
    juce::uint32 askedAt = 0;
};

/** A track the program muted in a project that has been loaded anew since. */
struct FlSeenTrack
{
    bool newLoad = false;
    bool named = false; // the person was told once
};

/** The FL side's memory of the mutes FL Studio's script made for the program, per project: it
    asks the script to unmute what a saved project still holds muted, and names to the person
    what it can't prove to be its own. Its records are the FL rows of the held file. Message
    thread. */
class FlMuteLedger
{
public:
    std::function<void (const juce::String&)> log;
    int askWaitMs = 3000;

    /** One look at the script's tracks; true when something changed (save the held file, send
        the hello again). `project` is the project's first name, `changed` above 0 for unsaved
        changes, 0 saved, -1 without a project. */
    bool review (const std::vector<FlTrackMute>& tracks, const juce::String& project, int changed, int loads,
                 bool canUnmute, juce::uint32 now);

    /** The hello's "kept": [index, name] for each record of the open project. */
    juce::var keptList() const;
    /** The hello's "unmute": [index, name, askNumber] for each asked record of the open project. */
    juce::var unmuteList() const;

    /** The FL rows of the held file. */
    void loadRows (const std::vector<juce::var>& rows);
    std::vector<juce::var> rowsToSave() const;

    /** The person dismissed the notice about the open project; nothing while no track is named
        as unmuted at its open (the notice was about a project before). */
    void acknowledge();
    void clearNotices();

    const juce::StringArray& unmutedNames() const noexcept { return unmuted; }
    const juce::StringArray& stillMutedNames() const noexcept { return stillMuted; }
    const juce::StringArray& mutedAgainNames() const noexcept { return mutedAgain; }
    const std::map<juce::String, FlMuteEntry>& records() const noexcept { return entries; }

private:
    std::map<juce::String, FlMuteEntry> entries;
    juce::String project;
    int loads = -1;
    int askCounter = 0;
    juce::StringArray unmuted, stillMuted, mutedAgain;
    std::set<juce::String> acknowledged;
    juce::uint32 emptySince = 0;
    std::map<juce::String, FlSeenTrack> seen;

    void say (const juce::String& text) const;
};

juce::String flMuteKey (const juce::String& project, int index, const juce::String& name);

/** "tolven-fl-a.b.c" with a above 0, or b above 3, or b 3 and c at least `patch`. */
bool flScriptVersionAtLeast (const juce::String& version, int patch);
/** Scripts that mute tracks. */
bool flScriptAtLeast032 (const juce::String& version);
/** Scripts that unmute a track when asked. */
bool flScriptAtLeast033 (const juce::String& version);

} // namespace quorlin::tolven
