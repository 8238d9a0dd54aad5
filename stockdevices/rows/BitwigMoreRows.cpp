/*
 * Adds the table rows for a batch of Bitwig devices, from Reverb to Dynamics. Each row is started
 * with a name, the own effect that plays it and a note; parameter names follow in groups, each
 * with the reader for its display text, or as plain text; last, the row is finished with the step
 * that does the translating. The steps ask for values by these same names and expect the unit the
 * reader gives, so a row and its step have to change together.
 */
#include "stockdevices/DawDeviceBuilders.h"
#include "stockdevices/internal/RowAssembly.h"
#include "stockdevices/internal/TextReaders.h"
#include "stockdevices/rows/BitwigMoreSteps.h"
#include "stockdevices/rows/BitwigStepHelpers.h"

namespace quorlin::tolven
{
namespace
{
    using namespace stockrows;

    /** A row of one own effect, its note made of the checked text, the fixture's file and the
        inferred tail. */
    void bitwigRow (const juce::String& checked, DawDeviceMapping& row, const char* name, OwnEffectKind part,
                    const char* file, const char* tail)
    {
        // Starting from an empty mapping keeps the last device's parameters, parts and word out of
        // this one.
        row = DawDeviceMapping{};
        row.daw = "Bitwig Studio";
        row.kind = "BitwigDevice";
        row.names = {name};
        // One part to begin with; a device played by two effects replaces the list afterwards, as
        // Dynamics does.
        row.parts = {part};
        // The bracket closed here is the one opened in checkedNote, so the two texts must be
        // edited as a pair. The tail is marked as UTF-8 because juce::String's plain char
        // constructor expects ASCII.
        row.note = checked + file + "); inferred: " + juce::String (juce::CharPointer_UTF8 (tail));
    }

    const juce::String& checkedNote()
    {
        // Built once, on the first call, and handed out by reference. It ends in a slash because
        // bitwigRow goes on with the fixture's file name.
        static const juce::String note ("checked: Bitwig Studio 6.1's own direct parameters (names and display texts, "
                                        "16 Nov; tools/fixtures/tolven/stock-rows/bitwig-batch5/");
        return note;
    }
} // namespace

void addBitwigMore (std::vector<DawDeviceMapping>& rows)
{
    const auto& checked = checkedNote();
    // One object serves the whole list. The order for each device is start, add parameters,
    // finish: a start wipes whatever was added before it.
    DawDeviceMapping row;

    bitwigRow (checked, row, "Reverb", OwnEffectKind::reverb, "Reverb.json",
               "Reverb Time as the tail's (1.25 of it, measured), Room Size (50 to 200 %) as the size (0.38 larger, "
               "fitted 18 Nov), Stereo Width as the wet's in proportion to 84.7 %'s (measured), Mix as Bitwig's "
               "classic mix");
    // Percentages stay percentages: the steps that want a fraction divide by 100 themselves, as
    // the chorus and phaser steps do with Mix.
    addParamPatternsReading (row, {"Room Size", "Early Diffusion", "Mix", "Late Buildup", "Stereo Width", "Late Mix"},
                             percentFromText);
    // One reader for both times, so the step gets the tail and the pre-delay in the same unit.
    addParamPatternsReading (row, {"Reverb Time", "Pre-delay"}, msFromText);
    addParamPatternsReading (row, {"Low Band Split", "High Band Split"}, hzFromText);
    addParamPatternsReading (row, {"Low Band Reverb Factor", "High Band Reverb Factor"}, plainFromText);
    // Mode is a choice, not an amount, so it is kept as text and needs no number reader.
    addTextParamPatterns (row, {"Mode"});
    bitwig::finishRow (rows, row, bitwigReverbFromDaw);

    bitwigRow (checked, row, "Delay-1", OwnEffectKind::delay, "Delay-1.json",
               "sixteenths at Bitwig's tempo (not told yet: 120 BPM, said so), Feedback as the echoes' gain, every "
               "echo through the cuts and soft-clipped (measured), Mix as Bitwig's classic mix");
    addParamPatternsReading (row, {"Mix", "Beat Delay Offset"}, percentFromText);
    // Feedback is a gain in dB here, where Delay+ has a percentage: -6 dB is a factor of about
    // 0.5.
    addParamPatternsReading (row, {"Feedback"}, dbFromText);
    addParamPatternsReading (row, {"Time Delay"}, msFromText);
    // Beats of Delay counts sixteenths, by the note: at 120 BPM one lasts 60000 / 120 / 4 = 125
    // ms, so 4 make 500 ms.
    addParamPatternsReading (row, {"Beats of Delay", "Project Tempo"}, plainFromText);
    addParamPatternsReading (row, {"High Cut Frequency", "Low Cut Frequency"}, hzFromText);
    // The name holds characters beyond ASCII, spelled as UTF-8 bytes. A hex escape runs on through
    // any hex digits after it, so the space behind the last byte matters when such a name is
    // edited.
    addTextParamPatterns (row, {"Set in 16\xe1\xb5\x97\xca\xb0 Notes"});
    bitwig::finishRow (rows, row, bitwigDelay1FromDaw);

    bitwigRow (checked, row, "Delay-2", OwnEffectKind::delay, "Delay-2.json",
               "each line's time as that side's (sixteenths at Bitwig's tempo, not told yet: 120 BPM, said so), the "
               "two feedbacks' mean as the echoes' gain, the cuts in the echoes' loop, Mix as the echoes' share");
    // The L and R names are separate parameters, one for each of the device's two lines, and the
    // step needs both.
    addParamPatternsReading (row, {"Mix", "Stereo Width", "Beat Delay Offset L", "Beat Delay Offset R"},
                             percentFromText);
    addParamPatternsReading (
        row, {"Feedback L", "Feedback R", "Crossfeed L \xe2\x86\x92 R", "Crossfeed R \xe2\x86\x92 L"}, dbFromText);
    addParamPatternsReading (row, {"Time Delay L", "Time Delay R"}, msFromText);
    addParamPatternsReading (row, {"Beats of Delay L", "Beats of Delay R", "Project Tempo"}, plainFromText);
    addParamPatternsReading (row, {"High Cut Frequency", "Low Cut Frequency", "Vibrato Rate"}, hzFromText);
    // Vibrato Detune comes in cents, while the Detune of Delay+ has a reader that gives ms.
    addParamPatternsReading (row, {"Vibrato Detune"}, centsFromText);
    addTextParamPatterns (
        row, {"Set in 16\xe1\xb5\x97\xca\xb0 Notes L", "Set in 16\xe1\xb5\x97\xca\xb0 Notes R", "Input L", "Input R"});
    bitwig::finishRow (rows, row, bitwigDelay2FromDaw);

    bitwigRow (
        checked, row, "Delay+", OwnEffectKind::delay, "Delayplus.json",
        "Beats of Delay in its unit at Bitwig's tempo (not told yet: 120 BPM, said so) times 1 plus Delay Unit "
        "Scaler, Feedback as the echoes' gain (to 99 %), Ping L and Ping R as ping-pong, Stereo as a line a side "
        "with every echo through the cuts and soft-clipped (measured), Mix as Bitwig's classic mix; its level "
        "control's other settings not followed");
    // Feedback is a percentage in this row, so the dB reader of Delay-1 and Delay-2 does not fit
    // it.
    addParamPatternsReading (row,
                             {"Mix", "Feedback", "Delay Unit Scaler", "Stereo Width", "Blur Amount", "Ducking", "Pan"},
                             percentFromText);
    addParamPatternsReading (row, {"High Cut Frequency", "Low Cut Frequency", "Time Update Rate"}, hzFromText);
    addParamPatternsReading (row, {"Delay Time"}, msFromText);
    addParamPatternsReading (row, {"Detune"}, detuneMsFromText);
    addParamPatternsReading (row, {"Level Control Threshold"}, dbFromText);
    addParamPatternsReading (row, {"Project Tempo"}, plainFromText);
    // Beats of Delay is a text here, not the plain number it is for the other two delays; by the
    // note its length depends on Delay Unit.
    addTextParamPatterns (row, {"Time Update Model", "Pattern", "Forever", "Beats of Delay", "Delay Unit",
                                "Level Control Mode", "Stereo Detune", "Crossfeed Stereo", "Width Affects Feedback",
                                "Blur Character"});
    bitwig::finishRow (rows, row, bitwigDelayPlusFromDaw);

    bitwigRow (checked, row, "EQ-2", OwnEffectKind::eq, "EQ-2.json",
               "its Q as EQ+'s (1/sqrt 2 of the RBJ Q HALVERIN's sections take: fitted for EQ+ on 14 Nov), its cuts as "
               "HALVERIN's of 12 and 24 dB an octave");
    addParamPatternsReading (row, {"Lo Gain", "Hi Gain"}, dbFromText);
    addParamPatternsReading (row, {"Lo Freq", "Hi Freq"}, hzFromText);
    // Q is shown without a unit, so the plain reader serves.
    addParamPatternsReading (row, {"Lo Q", "Hi Q"}, plainFromText);
    addTextParamPatterns (row, {"Lo Type", "Lo On", "Hi Type", "Hi On"});
    bitwig::finishRow (rows, row, bitwigEq2FromDaw);

    bitwigRow (checked, row, "Compressor+", OwnEffectKind::compressor, "Compressorplus.json",
               "Threshold less Input Gain as the threshold, Ratio r as 1 + 0.8 (r - 1) heard as an RMS (measured at "
               "2:1), Knee (0 to 100 %) as 0 to 18 dB, Make-up Gain and Input Gain as the make-up; its characters, "
               "bands' intensities and timing offsets, colour and Beyond and Dual modes not followed");
    addParamPatternsReading (row, {"Attack", "Release"}, msFromText);
    // The ratio has a reader of its own, other than the one Dynamics uses. By the note's formula
    // 2:1 plays as 1 + 0.8 x 1 = 1.8 and 4:1 as 3.4.
    addParamPatternsReading (row, {"Ratio"}, compressorPlusRatioFromText);
    // By the note these levels act together: a Threshold of -20 dB with 6 dB of Input Gain plays
    // as a threshold of -26 dB.
    addParamPatternsReading (row, {"Threshold", "Input Gain", "Make-up Gain"}, dbFromText);
    // Knee is a percentage here, not dB: the note maps 0 to 100 % onto 0 to 18 dB, so 50 % is 9
    // dB.
    addParamPatternsReading (row,
                             {"Relax", "Knee", "Lower Lift", "Stereo Independence", "Intensity for Lower Frequencies",
                              "Intensity for Lower Mid Frequencies", "Intensity for Higher Mid Frequencies",
                              "Intensity for High Frequencies", "Timing Offset for Low Frequencies",
                              "Timing Offset for Lower Mid Frequencies", "Timing Offset for Higher Mid Frequencies",
                              "Timing Offset for High Frequencies", "Wet / Dry Mix", "Auto Timing"},
                             percentFromText);
    addParamPatternsReading (row, {"LATCH"}, plainFromText);
    addTextParamPatterns (
        row, {"Stereo Independence Mode", "VCA Color Mode", "Character", "Gain Reduction Mode", "Ratio Extended"});
    bitwig::finishRow (rows, row, bitwigCompressorPlusFromDaw);

    bitwigRow (
        checked, row, "Chorus", OwnEffectKind::modulation, "Chorus.json",
        "18 Nov, measured: one tap a side at Delay Time (8 samples sooner) swung by LFO Amount of it each way by "
        "a sine at LFO Rate, the right LFO Right Phase Offset ahead, through a Butterworth low-pass at High Cut "
        "Frequency; Mix as Bitwig's Classic mix (the wet at m + m^2 - m^3)");
    addParamPatternsReading (row, {"Delay Time"}, msFromText);
    // The step takes LFO Amount as a share of Delay Time, so 16 % of 14.5 ms swings 2.32 ms each
    // way. The right phase offset is a share of a turn: 25 % is a quarter.
    addParamPatternsReading (row, {"LFO Amount", "Width", "Mix", "LFO Right Phase Offset"}, percentFromText);
    addParamPatternsReading (row, {"LFO Rate", "High Cut Frequency"}, hzFromText);
    // Neither text changes the block; they are read so that Wide switched on or a waveform other
    // than a sine is noted as ignored.
    addTextParamPatterns (row, {"Wide", "LFO Waveform"});
    bitwig::finishRow (rows, row, bitwigChorusFromDaw);

    bitwigRow (checked, row, "Chorus+", OwnEffectKind::modulation, "Chorusplus.json",
               "17 Nov, late, measured (CE): one tap a side swung by a triangle down from 3.90 ms, 0.25 ms each way at "
               "Modulation Depth 0 % and 1.01 at 50 %, at 1.01 Hz at LFO Speed 33.3 % and 2.48 at 66.7 %, the right a "
               "quarter turn ahead, through a 2.97 kHz low-pass; the dry at 1.109 (1 - Mix^2), the wet at 0.757 (1 - "
               "(1 - Mix)^2) and one more low-pass, the dry through a 15.4 kHz low-pass, both through a 20 Hz "
               "high-pass");
    // LFO Speed is a knob position in percent, not Hz, and the step turns it into a rate
    // exponentially. X and Y are read only to note a setting away from 50 %.
    addParamPatternsReading (row, {"LFO Speed", "Modulation Depth", "Y Parameter", "Mix", "X Parameter"},
                             percentFromText);
    // Any character other than CE plays as CE, with a note.
    addTextParamPatterns (row, {"Character"});
    bitwig::finishRow (rows, row, bitwigChorusPlusFromDaw);

    bitwigRow (
        checked, row, "Flanger", OwnEffectKind::modulation, "Flanger.json",
        "18 Nov, measured: its line at Delay Time (8 samples sooner) swung by LFO Amount of it each way by a sine "
        "at LFO Rate, the same on both sides, fed back by Feedback (Negative Feedback as negative); Mix as "
        "Bitwig's Classic mix (the wet at m + m^2 - m^3)");
    addParamPatternsReading (row, {"Delay Time"}, msFromText);
    // LFO Amount is a share of Delay Time, as for Chorus. The sign of the feedback lies in the
    // Negative Feedback switch below, so both are needed to set it.
    addParamPatternsReading (row, {"Feedback", "Stereo Width", "LFO Amount"}, percentFromText);
    addParamPatternsReading (row, {"Mix"}, plainFromText); // a fraction, not a percentage
    addParamPatternsReading (row, {"LFO Rate"}, hzFromText);
    addTextParamPatterns (row, {"Negative Feedback", "Wide", "LFO Waveform", "LFO Retrigger"});
    bitwig::finishRow (rows, row, bitwigFlangerFromDaw);

    bitwigRow (
        checked, row, "Flanger+", OwnEffectKind::modulation, "Flangerplus.json",
        "17 Nov, late, measured (TFX): its line round 5.84 ms swung by a triangle at LFO Speed, 3.68 ms x "
        "(Modulation Depth / 100 %)^2 each way, the right half a turn on with Stereo-ize Modulation, fed back at "
        "Feedback through a 5.6 kHz low-pass, the wet through a 170 Hz high-pass; the dry at 1 - Mix^2, the wet "
        "at 1.03 (1 - (1 - Mix)^2), both through a 42 Hz high-pass");
    // In Hz here and for Phaser+, though Chorus+ has a percentage under the same name; swapping
    // the readers would hand the step the wrong unit.
    addParamPatternsReading (row, {"LFO Speed"}, hzFromText);
    // Color and Mod Control are read only to note a setting away from 50 %; the other three set
    // the sound.
    addParamPatternsReading (row, {"Modulation Depth", "Mix", "Color", "Feedback", "Mod Control"}, percentFromText);
    // Stereo-ize Modulation sets the phase between the sides; the others lead only to notes.
    addTextParamPatterns (
        row, {"Character", "Stereo-ize Modulation", "Alternate Character", "Added Dirt", "Manual Override"});
    bitwig::finishRow (rows, row, bitwigFlangerPlusFromDaw);

    bitwigRow (
        checked, row, "Phaser", OwnEffectKind::modulation, "Phaser.json",
        "18 Nov, measured: Pole Count first-order all-passes at Filter Frequency, swept 1.75 octaves each way by "
        "a sine every 2 bars (the modulator it comes with), fed back a sample later by Feedback, above a "
        "Linkwitz-Riley crossover at Low Cut Frequency (the lows round it); the dry at 1 - Mix / 2, the "
        "all-passes at Mix / 2 x the root of 1 - Feedback");
    // Low Cut Frequency is not a filter on the wet: the step writes it as the crossover, below
    // which the lows pass round the all-passes.
    addParamPatternsReading (row, {"Filter Frequency", "Low Cut Frequency"}, hzFromText);
    addParamPatternsReading (row, {"Mix", "Feedback"}, percentFromText);
    // The step rounds Pole Count and holds it to 1 to 32 stages. The sweep's rate comes from the
    // tempo, not from a rate parameter of the device.
    addParamPatternsReading (row, {"Pole Count", "Project Tempo"}, plainFromText);
    // In semitones; the step only asks whether either lies 0.05 or more from zero, and then notes
    // it.
    addParamPatternsReading (row, {"Left Filter Freq Offset", "Right Filter Freq Offset"}, semitonesFromText);
    bitwig::finishRow (rows, row, bitwigPhaserFromDaw);

    bitwigRow (
        checked, row, "Phaser+", OwnEffectKind::modulation, "Phaserplus.json",
        "17 Nov, late, measured (EHx): four first-order all-passes fed back within the sample, standing at 1308 "
        "Hz at Center Frequency 35 % (4.2 octaves for the whole knob), swept by a sine at LFO Speed 1.15 octaves "
        "each way round half an octave under that at Modulation Depth 50 %; the dry and the all-passes as "
        "measured at Mix 0 to 100 % and Feedback 0 to 100 %, the all-passes through a 72 Hz high-pass, "
        "everything through a 20 Hz high-pass and an 18.8 kHz low-pass");
    // Center Frequency is a knob position, not Hz like the Phaser's Filter Frequency: 35 % stands
    // for 1308 Hz, and each further 23.8 % adds an octave.
    addParamPatternsReading (row, {"Center Frequency", "Modulation Depth", "Feedback", "Mix", "Mod Control"},
                             percentFromText);
    addParamPatternsReading (row, {"LFO Speed"}, hzFromText);
    // A character other than EHx or a curve other than Phaser still plays as the measured one and
    // is noted.
    addTextParamPatterns (
        row, {"Character", "Modulation Curve", "Stereo-ized Modulation", "Alternate Character", "Manual Override"});
    bitwig::finishRow (rows, row, bitwigPhaserPlusFromDaw);

    bitwigRow (checked, row, "Tremolo", OwnEffectKind::tremolo, "Tremolo.json",
               "Rate as the rate, Depth as how deep, Sine, Triangle and Square as those shapes (the others as a sine); "
               "17 Nov, measured: the gain swings round unity, 1 - Depth to 1 + Depth");
    addParamPatternsReading (row, {"Rate"}, hzFromText);
    // By the note the gain swings round unity, so Depth 40 % runs from 0.6 to 1.4 rather than only
    // dipping below 1.
    addParamPatternsReading (row, {"Depth"}, percentFromText);
    addTextParamPatterns (row, {"LFO Waveform", "Note Retrigger"});
    bitwig::finishRow (rows, row, bitwigTremoloFromDaw);

    bitwigRow (checked, row, "Dynamics", OwnEffectKind::gate, "Dynamics.json",
               "the low section as HALVERIN's gate with a ratio (1:Infinity as a gate, 1:1 as open), the high section "
               "as its compressor, both after Input Gain, Output Gain as the make-up; the knees of the low section and "
               "upward ratios not followed");
    // These three lines have to follow bitwigRow, which resets the row and gives it a single part.
    // Two effects play this device, listed with the gate before the compressor.
    row.parts = {OwnEffectKind::gate, OwnEffectKind::compressor};
    // The compressor stands as the row's own kind, although the gate was the part given at the
    // start.
    row.ownKind = OwnEffectKind::compressor;
    row.word = "Dynamics";
    addParamPatternsReading (row, {"Attack", "Release"}, msFromText);
    // The knees are in dB here, unlike the percentage Knee of Compressor+, so they share the
    // reader of the thresholds and gains.
    addParamPatternsReading (
        row, {"Low Threshold", "Low Knee", "High Threshold", "High Knee", "Output Gain", "Input Gain"}, dbFromText);
    // Both sections share one reader, which has to cope with 1:Infinity as well as 1:1, the two
    // ends the note describes for the low section.
    addParamPatternsReading (row, {"Low Ratio", "High Ratio"}, dynamicsRatioFromText);
    addTextParamPatterns (row, {"Averaging Mode"});
    bitwig::finishRow (rows, row, bitwigDynamicsFromDaw);
}

} // namespace quorlin::tolven
