#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

// Reading the values of one Live device as a Set stores them: the device's element holds
// each parameter as a path of elements down to a "Manual" with a "Value". What a read asked,
// missed or could not use goes into the notes of the thread's translation, if it has any.
// Any thread; translations on several threads at once each fill their own notes.

/** What one device's translation read, found missing and could not use; each text once. */
struct LiveSetReadNotes
{
    juce::StringArray read, missing, unreadable;
};

/** Makes the given notes (which may be null) the thread's notes while it lives, and puts the
    previous ones back when it ends, on every way out. */
class LiveSetNotesScope
{
public:
    explicit LiveSetNotesScope (LiveSetReadNotes* notes);
    ~LiveSetNotesScope();

    LiveSetNotesScope (const LiveSetNotesScope&) = delete;
    LiveSetNotesScope& operator= (const LiveSetNotesScope&) = delete;

private:
    LiveSetReadNotes* previous;
};

/** One value: "true" 1, "false" 0, else the text's leading number; the fallback when the path
    or its Manual is missing. A text that is not a plain finite number is noted unreadable and
    a non-finite one also gives the fallback. */
double liveSetValue (const juce::XmlElement& device, const juce::String& path, double fallback);

/** A menu index 0..count-1; an index out of range is noted and limited. */
int liveSetChoice (const juce::XmlElement& device, const juce::String& path, int count, double fallback);

/** A switch: the value above 0.5. */
bool liveSetFlag (const juce::XmlElement& device, const juce::String& path, bool fallback);

/** The value limited to lo..hi (a NaN stays as it is). */
double limitedTo (double value, double lo, double hi);

/** The dB of a linear level: 20 x log10(max(x, 0.000001)). */
double liveSetDb (double level);

/** Sets the compressor's sidechain band from one of Live's EQ bands. */
void putLiveEqBand (CompressorBlock& compressor, bool on, int mode, double hz, double q, double gainDb);

/** Live's Channel EQ, as read. */
struct ChannelEqValues
{
    bool highpassOn = false;
    float lowShelfDb = 0.0f;
    float midHz = 1500.0f;
    float midDb = 0.0f;
    float highShelfDb = 0.0f;
};

/** Sets the eight own EQ bands from Live's Channel EQ. */
void putChannelEqBands (EqBlock& eq, const ChannelEqValues& values);

/** Live's Multiband Dynamics, as read. */
struct MultibandValues
{
    struct Band
    {
        bool active = true;
        double aboveThreshold = -20.0, aboveRatio = 0.0, belowThreshold = -80.0, belowRatio = 0.0;
        double inputGain = 0.0, outputGain = 0.0, attack = 5.0, release = 100.0;
    };

    double lowMidCrossover = 120.0, midHighCrossover = 2500.0;
    Band low, mid, high;
    double amount = 1.0, timeScaling = 1.0, output = 0.0;
    bool softKnee = true, peak = true;
};

/** Sets the own multiband from Live's Multiband Dynamics, appending what it does not follow. */
void putMultibandSettings (MultibandBlock& multiband, juce::StringArray& notes, const MultibandValues& values);

/** One of Live's sync divisions and its length in whole notes. */
struct SyncDivision
{
    const char* text;
    double length;
};

/** Live's 22 sync divisions, longest first. */
const std::vector<SyncDivision>& syncDivisionLengths();

} // namespace quorlin::tolven
