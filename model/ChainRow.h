#pragma once

#include "hosting/LoadedPlugin.h"
#include "model/records/ChainRecords.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven
{

class MonitorSlot;
struct LiveDeviceStandIn;

/** How a row's load went, as the window shows it: "Loaded", "Loaded with differences", ... */
struct DeviceLoadWords
{
    int state = 0;
    juce::String status;
    juce::String detail; // holds the "Press Retry to try it again." texts
    bool off = false;
    // The load's format words: the other format the copy plays as, the only other format
    // installed when the device's own is missing, and why an Audio Unit didn't open.
    juce::String playsAs, otherFormat, audioUnitTrouble;
};

/** What the DAW reports of one device's switches; each may be left unreported. */
struct SwitchReport
{
    std::optional<bool> deviceOn;
    std::optional<bool> bypassParameter; // the device's own bypass parameter is on
    std::optional<bool> missing;         // the device is not in the DAW's current list of the track
    std::optional<bool> offByName;       // off as found by its name, for a device without a slot
};

/** One device of a followed track's chain: the loaded copy the engine plays (or the own effect
    in its place), its switch and latency states, and the words the window shows for it. A plain
    value owned by its TrackChainEntry; copies share the loaded copy. Message thread only; the
    audio thread sees the copy's bypass flag alone. */
struct ChainRow
{
    /** The switch set in the program when there is one; else off in the project or the DAW,
        or too much latency. */
    bool isBypassed() const noexcept;

    /** Puts isBypassed on the loaded copy, when there is one; the audio thread reads it at its
        next block. */
    void applyBypass() const noexcept;

    /** Sets the row's rack depth, switch and start note from device i as the project holds it;
        an empty DAW name reads "your DAW". */
    void startNote (const TrackChain& chain, int deviceIndex, const juce::String& dawName);

    /** Rewrites only the start note's sentence that says the DAW switched the device off. */
    void switchNote (bool on, const juce::String& dawName);
    /** The start note says the DAW has the device switched off. */
    bool noteSaysSwitchedOff() const;

    /** Appends a sentence to the start note. */
    void addNote (const juce::String& text);

    /** Appends a sentence to the start note that the window shows under the copy as well: one
        it has no words of its own for. */
    void addShownNote (const juce::String& text);

    /** What the window says under the copy: its own note, then the start note's sentences it
        shows. Those speak of the row's own device, so none while a stand-in plays. */
    juce::String shownNote() const;

    /** Takes a text out of the start note, where it stands; nothing when it is not there. */
    void removeNote (const juce::String& text);

    /** Drops the start note's sentences (ending in ". ") that the test picks, trimmed, from what
        the window shows of it too. */
    void dropNoteSentences (const std::function<bool (const juce::String&)>& drop);

    /** Notes the DAW's switch of the device; when it changed and mayOverride, a switch set here
        gives way to it (logged) and the answer is true. */
    bool noteDawSwitch (bool on, bool mayOverride);

    /** Makes the own effect that plays in place of device i, with its words; nothing without
        settings. told: the settings are values the DAW reported, not the saved project's. */
    void playOwnEffect (const TrackChain& chain, int deviceIndex, const juce::String& dawName,
                        const std::optional<LiveDeviceStandIn>& settings, bool told);

    /** Lets the copy of standIn play in this row's place, keeping the row's own values aside
        (once) until the stand-in is taken away again. */
    void putStandIn (const ChainRow& standIn, const juce::String& name, const juce::String& key);
    /** The row's own copy (or its own effect) and values play again in the stand-in's place. */
    void takeStandInAway();

    juce::String text;
    int kind = kindDawDevice;
    juce::String dawDeviceWords;
    int role = roleNone;
    int rackDepth = 0;
    DeviceLoadWords loadWords;
    juce::String startNoteText; // the sentences under the row that say how it starts and why
    juce::String notes;
    // The start note's sentences the window has no words of its own for: settings the DAW
    // didn't hand over, a wet share, a de-esser that turns nothing down.
    juce::String shownStartNote;

    std::shared_ptr<MonitorSlot> slot;

    juce::String deviceName;
    juce::String rowKey;
    juce::String pluginKey;

    bool switchedOff = false;
    std::optional<bool> switchedHere;
    bool latencyBypass = false;
    double latencyMs = 0.0;
    bool keepOn = false;

    bool openedWindow = false;
    bool leftOut = false;
    bool leftOutEarlier = false;
    bool settingsNotTaken = false;
    // Read back once, the copy holds the settings it was given, and they are a new copy's but
    // for a few bytes: a change made in the DAW since may not be in them.
    bool defaultsGiven = false;

    // Kept after a load only until its settings were read back once.
    std::shared_ptr<const juce::MemoryBlock> freshState;
    std::shared_ptr<const ChainDevice> givenDevice;

    bool reverbOrDelay = false;
    bool reverbOrDelayKnown = false;

    std::shared_ptr<MonitorSlot> ownEffect;

    // The switches as the DAW reports them.
    std::optional<bool> dawDeviceOn;
    bool dawBypassParameter = false, dawMissing = false, dawOffByName = false;
    std::optional<bool> dawLastSwitch;
    std::optional<bool> dawActive; // on and no off-switch, as the DAW's reports last said

    // What the DAW tells of the device's settings.
    bool waitingForSettings = false;
    juce::String askNote, askDetail; // the follower's sentence about asking, and the DAW's answer
    bool knobsNotTold = false;       // the DAW can't tell its knobs here: the saved settings play
    std::optional<juce::String> vst2Counterpart;
    bool valuesSetHere = false; // own-effect values changed in the program: the DAW is no longer followed

    juce::String standInKey;

    // A copy opened from a stored record: a stand-in for the device, or a plug-in the user added.
    bool userPlugin = false;
    juce::String standInName; // empty when nothing stands in
    DeviceLoadWords savedLoadWords;
    bool savedLeftOut = false;
    juce::String savedPluginKey;
    juce::String ownEffectKindName, ownEffectLabel;
    std::shared_ptr<MonitorSlot> savedSlot; // the row's own copy while a stand-in plays
    bool savedSwitchedOff = false;
    juce::String addedKey;
    bool keptSettingsApplied = false;
    bool settingsKeptHere = false;
    bool unmeasured = false;
};

/** The row of device i once the plug-in loader tried to load it: its words, its copy when the
    load gave one, else the own effect that plays in its place. The loaded result is taken over. */
ChainRow makeChainRow (const TrackChain& chain, int deviceIndex, LoadedPlugin loaded, const juce::String& dawName);

/** A copy's whole state. A plug-in hands it over in its own code, inside a settings step of the
    crash memory under the copy's key, so a crash there is blamed on it at the next start; an own
    effect's is ours and takes no step. */
juce::MemoryBlock copyStateOf (const MonitorSlot& copy);

} // namespace quorlin::tolven
