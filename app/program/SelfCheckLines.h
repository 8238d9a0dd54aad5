#pragma once

#include "engine/DeviceInfo.h"
#include "links/scripts/DawScriptInstall.h"
#include "model/PresetLibrary.h"
#include "ui/sharedwords/FaceRecords.h"

#include <juce_core/juce_core.h>

#include <ostream>

namespace quorlin::tolven
{

/*  The self-check's lines that are made from values, and its three signal tests, apart from the
    run that gathers the values, so each reads the same from stand-in parts. Pure; main thread. */

/** The report as it is written: each line to the stream at once, and the result that any
    failed check sets to 1. */
class SelfCheckReport
{
public:
    explicit SelfCheckReport (std::ostream& stream) : out (stream) {}

    void line (const juce::String& text);
    /** A check that failed: the run ends "self-check FAILED". */
    void fail() noexcept { failed = 1; }
    void check (bool failedNow) noexcept
    {
        if (failedNow)
            fail();
    }
    int result() const noexcept { return failed; }
    /** "self-check passed" or "self-check FAILED". */
    juce::String verdict() const;

private:
    std::ostream& out;
    int failed = 0;
};

/** The self-check's temporary window-settings file, made where no other user can plant one or
    a link in its place: a folder of this user's alone (0700) under the first private place
    that takes one (the runtime folder, else the user's cache folder), the file made new and
    never through a link. The file, the folder and a cache folder it had to make go when this
    goes, so the home is left as it was. */
class SelfCheckWindowFile
{
public:
    /** Writes the text into a new file under the first of the parent folders that takes a
        private folder (the program's private places when none are given); nothing when none
        does. */
    explicit SelfCheckWindowFile (const juce::String& text, juce::StringArray parentFolders = {});
    ~SelfCheckWindowFile();

    bool wasWritten() const noexcept { return written; }
    const juce::File& path() const noexcept { return file; }

private:
    juce::File madeParent, folder, file;
    bool folderMade = false;
    bool written = false;

    /** False when no private folder could be had there, so the next place is tried. */
    bool writeUnder (const juce::File& parent, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (SelfCheckWindowFile)
};

/** What the window's face shows after the check's one offscreen paint: its size, the monitoring
    state of the words its state was made from, its state and whether its level line runs. */
struct FaceShown
{
    int width = 0, height = 0;
    int monitoringState = 0;
    FaceState state;
    bool levelLineRuns = false;
};

/** "window: built offscreen, ..." with the state, then a line per set-up step, per line of text
    the face shows, and its footer. */
juce::StringArray faceShownLines (const FaceShown& face);

/** "  keep on top: on; level line: not running", or RUNNING (wrong). */
juce::String keepOnTopLine (bool keepOnTop, bool levelLineRuns);

/** A number in its shortest form that reads back as the same value: 2.0 "2", 0.999f "0.999". */
juce::String shortestNumber (double value);
juce::String shortestNumber (float value);

/** A number with a fixed count of decimals; a figure that rounds to zero has no sign ("0.00", not "-0.00"). */
juce::String fixedNumber (double value, int decimals);

/** 20 log10 (x), not below -100; -100 for 0 or less. */
double selfCheckDb (double x);

/** "follow: ...": on or OFF, and whether the Live link's thread runs. */
juce::String followLine (bool followArmedTrack, bool linkRunning);

/** "controller link: ..." for the units, with the control-surface link active or not. */
juce::String controllerLinkLine (int units, bool controlSurfaceActive);

/** One preset's row of the presets section. */
juce::String presetLine (const PresetSummary& preset);

/** "stand-ins kept for Return tracks: ..." for the count and the table's file. */
juce::String returnStandInsLine (int count, const juce::File& file);

/** The round trip from the devices' own delays at the buffer; empty when a delay or the
    output's rate is unknown. */
juce::String roundTripLine (const DeviceInfo& input, const DeviceInfo& output, int buffer);

/** "outputs it would use: ..." for the automatic choice, a connected pair's output device and
    the first output channel (0-based). */
juce::String outputsLine (bool automatic, bool connected, const DeviceInfo& output, int firstOutput);

/** The Live script's set-up code: 0 not installed, 1 another version, 2 a newer own version,
    3 the one the program expects. */
int liveScriptSetupCode (const TolvenScriptOnDisk& installed);

/** A signal test's line and whether it passed. */
struct SignalTest
{
    bool passed = false;
    juce::String line;
    // What was measured: the limiter's peak; the reverb's early and late peaks; the tuner's cents.
    double first = 0.0, second = 0.0;
};

/** The output guard on a sine at about +12 dBFS. */
SignalTest limiterTest();
/** The comfort reverb on a click: it rings and dies away. */
SignalTest reverbTest();
/** The tuner on 110 Hz. */
SignalTest tunerTest();
/** The input warnings' numbers, read from the engine. */
juce::String inputWarningsLine();

} // namespace quorlin::tolven
