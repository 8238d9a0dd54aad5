#pragma once

#include "app/base/OwnStore.h"
#include "engine/AudioSource.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** How a track's chain is chosen. */
enum class ChainMode
{
    track,
    smart,
    preset
};

/** The values of "tolven-settings.json": the user's lasting choices for the monitoring session.
    The session holds one, reads it at start and writes it whole after every change; the
    nested objects other features fill are held exactly as read. A value; message thread. */
struct SessionSettings
{
    static constexpr const char* fileName = "tolven-settings.json";
    static constexpr juce::int64 fileLimit = OwnStores::settingsBytes;

    AudioSetup audio; // interface, inputDevice, input, stereoInput, output, buffer, queueBlocks, dawBuffer
    bool separateDevices = false;
    int levelDb = 0;
    bool followArmedTrack = false;
    bool interfaceAutomatic = true;
    bool outputAutomatic = true;
    bool followTrackPlugins = true;
    ChainMode chainMode = ChainMode::track;
    juce::String chainPreset;
    juce::String dawLink = "live";
    int controllerUnits = 2;
    juce::var controllerNameRows, controllerMutesTracks, strictProjectPick, recentSwaps, projects;
    juce::var trackInputs; // a KeyedObject of the tracks' kept inputs, or void
    // The ranges the headphone values are kept in.
    static constexpr int moreMeLowestDb = -24, moreMeHighestDb = 12;
    static constexpr int tunerLowestHz = 430, tunerHighestHz = 450;

    int moreMeDb = 0;
    bool muted = false;
    int reverbPercent = 0;
    bool builtInReverbMoved = false;
    bool tuner = false;
    int limiterDb = -1;
    int tunerReferenceHz = 440;
    bool printsIntoTakes = true;
    bool inputEffects = false;
    bool playInstrumentTracks = false;

    /** What decides the values that the file alone does not. */
    struct ReadRules
    {
        bool followDefault = false;     // "followArmedTrack" when the file holds no boolean
        bool followAlways = false;      // "followArmedTrack" is true whatever the file holds
        bool inputEffectsBuilt = false; // "inputEffects" is read at all
    };

    /** The settings of a parsed file; anything but an object gives the defaults. Every value
        is limited as the session keeps it, so no stored value can take it out of its range. */
    static SessionSettings fromJson (const juce::var& stored, const ReadRules& rules);

    /** The object written to the file, its keys in a fixed order. */
    juce::var toJson() const;

    /** The allowed limiter step nearest the value (-1, -3, -6, -9, -12, -18 dB); a tie goes
        to the higher step. */
    static int snapLimiterDb (int db);
    static juce::String chainModeName (ChainMode mode);
    static ChainMode chainModeFromName (const juce::String& name);
    /** "none" or an id of the DAW table, else "live". */
    static juce::String knownDawLink (const juce::String& id);
    /** Limited to 128..4096 and raised to a power of two. */
    static int dawBufferOf (int samples);
};

} // namespace quorlin::tolven
