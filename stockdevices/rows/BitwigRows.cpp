/*
 * Builds the mapping rows for seven Bitwig devices: which own effect plays a device, how its
 * parameter texts are read and what is known about the match. A row starts in bitwigDevice, gets
 * its text readers by parameter name, and goes to bitwig::finishRow together with the step that
 * later does the conversion. The sound itself is not computed here; the steps named at the end of
 * the blocks do that. The reader chosen for a name has to suit the unit the device shows.
 */
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/internal/Conversions.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/StandInSetters.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/internal/ValueReaders.h"
#include "stockdevices/rows/BitwigStepHelpers.h"
#include "stockdevices/rows/BitwigSteps.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    // Ends inside an open bracket on a folder path, so the tail given to bitwigDevice must begin
    // with the fixture's file name and close the bracket.
    const juce::String& checkedNote()
    {
        static const juce::String note ("checked: Bitwig Studio 6.1's own direct parameters (names and display texts; "
                                        "tools/fixtures/tolven/stock-rows/bitwig/");
        return note;
    }

    // Fills what the rows have in common: the DAW, the kind, one device name and one own effect.
    DawDeviceMapping bitwigDevice (const char* name, OwnEffectKind part, const char* tail)
    {
        DawDeviceMapping row;
        row.daw = "Bitwig Studio";
        row.kind = "BitwigDevice";
        row.names = {name};
        row.parts = {part};
        // The tail is read as UTF-8 because some tails hold characters beyond ASCII.
        row.note = checkedNote() + juce::String (juce::CharPointer_UTF8 (tail));
        return row;
    }
} // namespace

// A block of braces per device keeps its row local, so readers and ignored names cannot slip into
// the next device.
void addBitwig (std::vector<DawDeviceMapping>& rows)
{
    {
        // The literal is broken after the escaped bytes because a hex escape takes in every hex
        // digit that follows; joined up, the 2 would become part of the last byte.
        auto row = bitwigDevice (
            "EQ+", OwnEffectKind::eq,
            "EQplus.json); fitted (Bitwig Studio 6.1's renders, 14 Nov): its Q as 1/\xe2\x88\x9a"
            "2 of the RBJ Q, Adaptive-Q at +6 dB, the 1-pole cuts matched to the analog; inferred: a cut of n poles "
            "as n x 6 dB (Butterworth), Adaptive-Q at other gains as at +6 dB");
        // One pattern with # covers the numbered bands, so the bands need no lines of their own.
        addParamPatternsReading (row, {"Band # Gain", "Output Gain"}, dbFromText);
        addParamPatternsReading (row, {"Band # Frequency"}, hzFromText);
        addParamPatternsReading (row, {"Band # Q"}, plainFromText);
        addParamPatternsReading (row, {"Band # On", "Adaptive-Q", "Solo"}, switchFromText);
        addParamPatternsReading (row, {"Global Shift"}, semitonesFromText);
        // A band type is a word, so it is kept as text for the step instead of going through a
        // number reader.
        addTextParamPatterns (row, {"Band # Type"});
        // None of these names gets a reader above.
        row.ignoredParams = {"Selected Band", "Display Range", "Oversampling", "Max (Y)", "Range (Y)", "Tilt"};
        // Comes last: the row is handed over with its step, so readers and ignored names must be
        // in place by now.
        bitwig::finishRow (rows, row, bitwigEqPlusFromDaw);
    }
    {
        auto row = bitwigDevice (
            "EQ-5", OwnEffectKind::eq,
            "EQ-5.json); fitted (Bitwig Studio 6.1's renders, 14 Nov, two runs): the shelves at -6, +6 and +12 dB "
            "(their Q shown unused), the 4-pole cuts as two sections of the root of the Q (Q 0.71, 2, 4); inferred: "
            "Global Amount as a share of every band's gain, the shelves at other gains");
        addParamPatternsReading (row, {"Band # Gain", "Output Gain"}, dbFromText);
        // This device says "Freq" where EQ+ says "Frequency"; the patterns have to follow the
        // names as each device tells them.
        addParamPatternsReading (row, {"Band # Freq"}, hzFromText);
        addParamPatternsReading (row, {"Band # Q"}, plainFromText);
        addParamPatternsReading (row, {"Band # On"}, switchFromText);
        // A percentage, in line with the note that it acts as a share of the bands' gains: at 50
        // %, a band of +6 dB would count as +3 dB.
        addParamPatternsReading (row, {"Global Amount"}, percentFromText);
        addParamPatternsReading (row, {"Global Shift"}, semitonesFromText);
        addTextParamPatterns (row, {"Band # Type"});
        row.ignoredParams = {"Spectrum Display"};
        bitwig::finishRow (rows, row, bitwigEq5FromDaw);
    }
    {
        // By the formula in the note, a ratio of 2 takes off at most 5 + 7 x 1 = 12 dB, and a
        // ratio of 4 at most 19 dB.
        auto row = bitwigDevice (
            "Compressor", OwnEffectKind::compressor,
            "Compressor.json); fitted (Bitwig Studio 6.1's renders, 14 Nov): Makeup Gain as 0.51 of the curve's loss "
            "at 0 dBFS, Input Gain before the threshold and made up after; 18 Nov: at most 5 + 7 x log2 (Ratio) dB "
            "taken off, over a 12 dB knee (fitted); inferred: a hard knee on the peak");
        addParamPatternsReading (row, {"Threshold", "Input Gain", "Output Gain"}, dbFromText);
        addParamPatternsReading (row, {"Ratio"}, ratioFromText);
        addParamPatternsReading (row, {"Attack", "Release"}, msFromText);
        // A switch on this device, not an amount in dB, unlike the "Make-up Gain" that the
        // Compressor+ step reads as a number.
        addParamPatternsReading (row, {"Makeup Gain"}, switchFromText);
        bitwig::finishRow (rows, row, bitwigCompressorFromDaw);
    }
    {
        // By the 4-pole fit in the note, an Amount of 50 % takes off at most 7.4 x 0.5 = 3.7 dB.
        auto row = bitwigDevice (
            "De-Esser", OwnEffectKind::deEsser,
            "De-Esser.json); fitted (Bitwig Studio 6.1's renders, 14 Nov): what is above the cutoff turned down by "
            "how near it comes the whole signal (from 3 dB under, Amount 100 % as 2.43 dB a dB), split 24 dB an "
            "octave at the cutoff (2-pole); 18 Nov, refitted to the sweeps (4-pole): split at 0.9 of the cutoff, "
            "6.1 dB a dB at Amount 100 %, at most 7.4 dB x Amount; inferred: other levels");
        addParamPatternsReading (row, {"Cutoff Frequency"}, hzFromText);
        addParamPatternsReading (row, {"Gain Reduction Amount"}, percentFromText);
        addParamPatternsReading (row, {"Monitor"}, switchFromText);
        // Kept as text, since the note gives the 2-pole and 4-pole filters different splits and
        // strengths.
        addTextParamPatterns (row, {"Filter Type"});
        bitwig::finishRow (rows, row, bitwigDeEsserFromDaw);
    }
    {
        // By the formula in the note, four one-poles sit at 0.5 x 4^0.4, about 0.87 of the cutoff.
        auto row = bitwigDevice (
            "Saturator", OwnEffectKind::saturator,
            "Saturator.json); fitted (Bitwig Studio 6.1's renders, 14 Nov): the curve at the shaping as it comes, "
            "Normalize as half the drive taken off after it, the low-pass off the sound; the \xe1\xb4\xb3 slopes as a "
            "split (14 Nov, night: n one-poles at 0.5 n^0.4 of the cutoff, under it through a curve topping out at "
            "0.29, over it clean); inferred: the \xe1\xb4\xb3 slopes at other drives, their rise near the cutoff "
            "left out");
        // The skew of the loud threshold is read in dB like the threshold itself, while the ratio
        // and knee skews below are percentages.
        addParamPatternsReading (row,
                                 {"Drive", "Makeup Gain", "Quiet Threshold", "Loud Threshold", "Quiet Knee",
                                  "Loud Knee", "Loud Threshold Skew"},
                                 dbFromText);
        addParamPatternsReading (row, {"Quiet Ratio", "Loud Ratio", "Loud Ratio Skew", "Loud Knee Skew"},
                                 percentFromText);
        addParamPatternsReading (row, {"Low-pass Cutoff"}, hzFromText);
        addParamPatternsReading (row, {"Normalize"}, switchFromText);
        addTextParamPatterns (row, {"Low-pass Slope"});
        bitwig::finishRow (rows, row, bitwigSaturatorFromDaw);
    }
    {
        auto row = bitwigDevice ("Peak Limiter", OwnEffectKind::limiter,
                                 "Peak_Limiter.json); fitted (Bitwig Studio 6.1's renders, 14 Nov): the release as "
                                 "the time to a tenth");
        addParamPatternsReading (row, {"Ceiling", "Input Gain"}, dbFromText);
        addParamPatternsReading (row, {"Release"}, msFromText);
        // The bias is a percentage although the release it belongs to is in milliseconds, so the
        // two need separate readers.
        addParamPatternsReading (row, {"Release Bias"}, percentFromText);
        bitwig::finishRow (rows, row, bitwigPeakLimiterFromDaw);
    }
    {
        auto row = bitwigDevice ("Gate", OwnEffectKind::gate,
                                 "Gate.json); inferred: one threshold to open and shut (no return), no hold");
        // "Gain Reduction Amount" is in dB here but in percent on the De-Esser. Readers belong to
        // a row, so the same name can be read both ways.
        addParamPatternsReading (row, {"Threshold", "Gain Reduction Amount"}, dbFromText);
        addParamPatternsReading (row, {"Attack", "Release"}, msFromText);
        bitwig::finishRow (rows, row, bitwigGateFromDaw);
    }
}

} // namespace quorlin::tolven
