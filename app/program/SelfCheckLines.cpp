/*
 * Turns values handed in by the caller into the lines of a self-check report, and makes three of
 * those lines by running engine parts on a synthetic signal. The plain line builders only return
 * text: a "(wrong)" in their words fails nothing by itself, while the signal tests also return a
 * passed flag for the caller to act on. Number formatting and the dB conversion are shared, so
 * figures look alike throughout. The temporary settings file lives as long as its object, whose
 * destructor undoes what the constructor made.
 */
#include "app/program/SelfCheckLines.h"

#include "app/base/platform/PrivateFolder.h"
#include "app/program/DeviceLines.h"
#include "effects/ReverbCore.h"
#include "engine/InputWarnings.h"
#include "engine/OutputGuard.h"
#include "engine/PitchEstimate.h"
#include "ui/sharedwords/SetUpGuides.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

namespace quorlin::tolven
{

// std::endl flushes, so the lines already reported are out even if a later check brings the
// program down.
void SelfCheckReport::line (const juce::String& text)
{
    out << text.toStdString() << std::endl;
}

juce::String SelfCheckReport::verdict() const
{
    return failed != 0 ? "self-check FAILED" : "self-check passed";
}

// Tries the parents in order and stops at the first that yields a private folder, even if the file
// itself then fails; wasWritten() tells the two apart.
SelfCheckWindowFile::SelfCheckWindowFile (const juce::String& text, juce::StringArray parents)
{
    // The UTF-8 wrapper matters for a home folder with non-ASCII letters, since juce::String's
    // plain char constructor expects ASCII.
    if (parents.isEmpty())
        for (const auto& parent : quorlin::platform::privateFolderParents())
            parents.add (juce::String (juce::CharPointer_UTF8 (parent.c_str())));

    // A relative path is skipped, because juce::File must be built from an absolute one.
    for (const auto& parent : parents)
        if (juce::File::isAbsolutePath (parent) && writeUnder (juce::File (parent), text))
            return;
}

// Makes at most one missing level, and only if the level above exists, so a single rmdir is enough
// to undo it. The result says whether the folder was had, not whether the text was written.
bool SelfCheckWindowFile::writeUnder (const juce::File& parent, const juce::String& text)
{
    // The cache folder of a fresh home isn't there yet: made for the check and taken away after.
    const bool parentMade = !parent.exists() && parent.getParentDirectory().isDirectory() &&
                            ::mkdir (parent.getFullPathName().toRawUTF8(), 0700) == 0;
    // The process id keeps two checks running at the same time in separate folders.
    const auto candidate = parent.getChildFile ("halverin-self-check-" + juce::String ((int)::getpid()));
    // Asked before the folder is made, as afterwards it would exist either way. exists() follows
    // links, so a dangling link needs the second question.
    const bool wasThere = candidate.exists() || candidate.isSymbolicLink();

    if (!quorlin::platform::makePrivateFolder (candidate.getFullPathName().toStdString()))
    {
        // The members are not set yet, so the destructor would not know of this parent and it has
        // to go here.
        if (parentMade)
            ::rmdir (parent.getFullPathName().toRawUTF8());
        return false;
    }

    // Recorded before the file is tried, so the destructor clears the folders even when no file
    // could be opened.
    madeParent = parentMade ? parent : juce::File();
    folder = candidate;
    // A folder that was already there is not this object's to remove.
    folderMade = !wasThere;

    // Names run from "...window.json" through "...window2.json" to "...window99.json"; setting
    // file ends the loop.
    for (int number = 1; number < 100 && file == juce::File(); ++number)
    {
        const auto name =
            "halverin-self-check-window" + (number == 1 ? juce::String() : juce::String (number)) + ".json";
        const auto path = folder.getChildFile (name);
        // O_CREAT with O_EXCL fails on a name already taken, a link included, so an existing file
        // is never opened or overwritten.
        const int fd =
            ::open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            // Only a taken name is worth another number; other errors end the search.
            if (errno == EEXIST)
                continue;
            break;
        }
        // Set as soon as the file exists, so a half-written one is removed too.
        file = path;
        const auto bytes = text.toStdString();
        const bool whole = ::write (fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
        // close() stands first so that it runs even after a short write; it can also report a
        // write error that came late.
        written = ::close (fd) == 0 && whole;
    }

    // The folder was private: what could not be written there can't be written elsewhere.
    return true;
}

// The order is file, folder, parent, because rmdir only removes an empty directory. One that has
// gained other contents stays.
SelfCheckWindowFile::~SelfCheckWindowFile()
{
    if (file != juce::File())
        ::unlink (file.getFullPathName().toRawUTF8());
    if (folderMade)
        ::rmdir (folder.getFullPathName().toRawUTF8());
    if (madeParent != juce::File())
        ::rmdir (madeParent.getFullPathName().toRawUTF8());
}

namespace
{
    template <typename Number>
    juce::String shortest (Number value)
    {
        // to_chars writes no terminating zero, so the length comes from its end pointer.
        char text[64];
        const auto end = std::to_chars (text, text + sizeof (text), value);
        return juce::String (text, (size_t)(end.ptr - text));
    }
} // namespace

juce::String shortestNumber (double value)
{
    return shortest (value);
}

// Kept apart from the double overload: 0.999f widened to double would print as 0.99900001...
// instead of 0.999.
juce::String shortestNumber (float value)
{
    return shortest (value);
}

juce::String fixedNumber (double value, int decimals)
{
    auto text = juce::String (value, decimals);
    // With two decimals -0.001 comes out as "-0.00", has no digit from 1 to 9 and loses its sign;
    // "-0.01" keeps it.
    if (text.startsWithChar ('-') && !text.containsAnyOf ("123456789"))
        text = text.substring (1);
    return text;
}

double selfCheckDb (double x)
{
    // Written as a negation so that NaN also lands on the floor.
    if (!(x > 0.0))
        return -100.0;
    // 0.5 gives about -6.02, while 0.000001 would give -120 and is raised to -100.
    return std::max (-100.0, 20.0 * std::log10 (x));
}

namespace
{
    // A report line stays one line.
    juce::String oneLine (const juce::String& text)
    {
        return text.replaceCharacters ("\r\n", "  ");
    }
} // namespace

juce::StringArray faceShownLines (const FaceShown& face)
{
    const auto& state = face.state;
    juce::StringArray lines;
    auto window = "window:        built offscreen, " + juce::String (face.width) + " by " + juce::String (face.height) +
                  ", state: " + monitoringStateWord (face.monitoringState);
    if (state.headline.isNotEmpty())
        window << " (\"" << oneLine (state.headline) << "\")";
    lines.add (window + "; no native window");

    for (const auto& step : state.steps)
        lines.add (juce::String ("  step: ") + (step.done ? "done  " : "open  ") + oneLine (step.title) +
                   (step.text.isNotEmpty() ? " [" + oneLine (step.text) + "]" : juce::String()));

    // The face's lines of text under its status, in the order it draws them.
    for (const auto* text :
         {&state.setUpTitle, &state.setUpText, &state.trackWord, &state.delayLine, &state.whyText, &state.secondWhy})
        if (text->isNotEmpty())
            lines.add ("  line: " + oneLine (*text));

    // The footer line is added even when its text is empty, unlike the lines above.
    auto footer = "  footer: " + oneLine (state.bottomText);
    if (state.noticeShown && state.noticeCountText.isNotEmpty())
        footer << " | " << oneLine (state.noticeCountText);
    lines.add (footer);
    return lines;
}

juce::String keepOnTopLine (bool keepOnTop, bool levelLineRuns)
{
    return juce::String ("  keep on top: ") + (keepOnTop ? "on" : "off") +
           "; level line: " + (levelLineRuns ? "RUNNING (wrong)" : "not running");
}

juce::String followLine (bool followArmedTrack, bool linkRunning)
{
    return juce::String ("follow:        ") + (followArmedTrack ? "on (always)" : "OFF (wrong: nothing turns it off)") +
           (linkRunning ? "; link RUNNING (wrong)" : "; not begun in this check: no link to Live, no port");
}

juce::String controllerLinkLine (int units, bool controlSurfaceActive)
{
    return "controller link: " + juce::String (units) + (units == 1 ? " unit" : " units") + ", so " +
           juce::String (units * 8) + " tracks are seen; " +
           (controlSurfaceActive ? "it would make" : "if a controller DAW is chosen it makes") + " the MIDI ports " +
           controllerUnitNames (units).joinIntoString (", ") +
           " (an input and an output each); none made in this check";
}

juce::String presetLine (const PresetSummary& preset)
{
    auto line = "  " + preset.name + (preset.isDefault ? " (the default)" : "") + ": ";
    line << (preset.nameWords.isNotEmpty() ? "name words " + preset.nameWords : juce::String ("no name words"));
    line << "; " << preset.plugins << (preset.plugins == 1 ? " plug-in" : " plug-ins");
    // With no Audio Units nothing is added; 3 plug-ins with 1 gives "3 plug-ins, 1 of them an
    // Audio Unit".
    if (preset.audioUnits == 1)
        line << ", 1 of them an Audio Unit";
    else if (preset.audioUnits >= 2)
        line << ", " << preset.audioUnits << " of them Audio Units";
    return line;
}

juce::String returnStandInsLine (int count, const juce::File& file)
{
    return "stand-ins kept for Return tracks: " + juce::String (count) +
           (count == 1 ? " Return track" : " Return tracks") + " (" + file.getFullPathName() +
           (file.existsAsFile() ? ")" : ", not there yet)");
}

juce::String roundTripLine (const DeviceInfo& input, const DeviceInfo& output, int buffer)
{
    const int in = input.inputLatency, out = output.outputLatency;
    // A negative latency counts as unknown. The rate test also keeps the division below from zero
    // and NaN.
    if (in < 0 || out < 0 || !(output.sampleRate > 0.0))
        return {};
    // The buffer counts once on the way in and once on the way out: 100 in, 140 out and a buffer
    // of 128 make 496 samples, 10.3 ms at 48000 Hz.
    const double ms = (in + out + 2.0 * buffer) * 1000.0 / output.sampleRate;
    return "  round trip from the devices' own numbers at " + juce::String (buffer) +
           " samples: " + fixedNumber (ms, 1) + " ms (" + juce::String (in) + " in + " + juce::String (out) +
           " out + 2 x " + juce::String (buffer) + " samples); not measured, nothing was opened";
}

juce::String outputsLine (bool automatic, bool connected, const DeviceInfo& output, int firstOutput)
{
    auto line = juce::String ("outputs it would use: ") +
                (automatic ? "Live's main output pair once Live answers; until then " : "chosen by hand: ");
    // The single-channel wording needs a connected device; otherwise a pair is named, so
    // firstOutput 0 reads "1 + 2".
    if (connected && output.outputNames.size() == 1)
        return line + "1 (one channel: both sides mixed on it)";
    return line + juce::String (firstOutput + 1) + " + " + juce::String (firstOutput + 2);
}

int liveScriptSetupCode (const TolvenScriptOnDisk& installed)
{
    // The installer's own rule: the self-check must never judge the script otherwise.
    return quorlin::platform::liveScriptState (installed);
}

// Half a second of a sine with peak 4.0, about +12 dBFS, goes through in place. Both sides get the
// same signal, so only the left is measured.
SignalTest limiterTest()
{
    constexpr int length = 24000;
    const float ceiling = OutputGuard::highestCeiling;
    OutputGuard guard;
    guard.setCeiling (ceiling);
    guard.prepare (48000.0);
    std::vector<float> left ((size_t)length), right ((size_t)length);
    for (int n = 0; n < length; ++n)
        left[(size_t)n] = right[(size_t)n] = 4.0f * std::sin (0.13f * (float)n);
    guard.process (left.data(), right.data(), length);

    float peak = 0.0f;
    for (auto sample : left)
        peak = std::max (peak, std::abs (sample));

    SignalTest test;
    test.first = peak;
    // The lower bound makes a guard that mutes or cuts far too much fail as well; 0.85 is about
    // -1.4 dBFS.
    test.passed = peak <= ceiling && peak > 0.85f;
    test.line = "  safety limiter: always on, ceiling " + fixedNumber (selfCheckDb (ceiling), 1) +
                " dBFS, no look-ahead; a sine at +12 dBFS leaves it at " + fixedNumber (selfCheckDb (peak), 2) +
                " dBFS" + (test.passed ? "" : " (WRONG)");
    return test;
}

SignalTest reverbTest()
{
    constexpr int length = 48000;
    ReverbCore core;
    core.prepareForMonitor (48000.0);
    std::vector<float> click ((size_t)length, 0.0f), left ((size_t)length, 0.0f), right ((size_t)length, 0.0f);
    click[0] = 1.0f;
    core.process (click.data(), click.data(), left.data(), right.data(), length, 1.0f);

    // Checked separately because std::max, as called below, would pass over a NaN and leave the
    // peaks looking normal.
    bool finite = true;
    for (int n = 0; n < length; ++n)
        finite = finite && std::isfinite (left[(size_t)n]) && std::isfinite (right[(size_t)n]);
    float early = 0.0f, late = 0.0f;
    // The conditional picks which peak is updated: samples 0 to 23999 go to early, the rest to
    // late.
    for (int n = 0; n < length; ++n)
        (n < length / 2 ? early : late) = std::max (n < length / 2 ? early : late, std::abs (left[(size_t)n]));

    const auto params = core.params();
    SignalTest test;
    test.first = early;
    test.second = late;
    // late above zero shows the tail still rings in the second half, early above late that it is
    // fading.
    test.passed = !core.isSleeping() && finite && late > 0.0f && early > late;
    test.line = "  comfort reverb: " + shortestNumber (params.decay) + " s decay by design, pre-delay " +
                shortestNumber (params.preDelay * 1000.0) + " ms, low cut " + shortestNumber (params.lowCut) +
                " Hz, adds no delay; a click rings and dies away" + (test.passed ? "" : " (WRONG)");
    return test;
}

SignalTest tunerTest()
{
    constexpr int length = 2048;
    constexpr double rate = 24000.0;
    std::vector<float> samples ((size_t)length);
    for (int n = 0; n < length; ++n)
        samples[(size_t)n] = (float)(0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * n / rate));
    PitchScratch scratch;
    const auto estimate = estimatePitch (scratch, samples.data(), length, rate);
    const auto note = noteOf (estimate.hz, 440.0);

    SignalTest test;
    test.first = note.cents;
    // One cent at 110 Hz is about 0.06 Hz. A2 is right because 110 is two octaves below the 440
    // reference.
    test.passed = estimate.found && note.name == "A" && note.octave == 2 && std::abs (note.cents) < 1.0;
    test.line = "  tuner: " + shortestNumber (pitchLowestHz) + " Hz to " + shortestNumber (pitchHighestHz / 1000.0) +
                " kHz, off the audio thread; 110 Hz reads " + note.name + juce::String (note.octave) + ", " +
                fixedNumber (note.cents, 2) + " cents" + (test.passed ? "" : " (WRONG)");
    return test;
}

// The figures come from the engine's constants, so the text follows them. The gain's dB value is
// negated to read as a reduction: a gain of 0.5 would show as 6 dB taken off.
juce::String inputWarningsLine()
{
    using namespace inputwarnings;
    return "  input warnings: clipping from " + shortestNumber (clipPeak) + " of full scale, said for " +
           shortestNumber (clipHoldSeconds) + " s after; very low under " +
           juce::String (juce::roundToInt (selfCheckDb (lowTopBelow))) + " dBFS for " + juce::String (lowSeconds) +
           " s, said once; the limiter's line after " + shortestNumber (guardBurstSeconds) + " s of more than " +
           juce::String (juce::roundToInt (-selfCheckDb (OutputGuard::deepGain))) + " dB taken off";
}

} // namespace quorlin::tolven
