/*
 * Checks how device settings are read out of a Live Set's XML and turned into the values of the
 * blocks that play them. The first tests build or parse a device element, read it while a
 * LiveSetNotesScope is open, and then check both the returned value and what the read left in
 * LiveSetReadNotes. The notes are filled through the open scope and not through an argument, so
 * each scope sits in its own braces, closed before the notes are checked. The later tests need no
 * XML: they pass plain numbers to the functions that fill the compressor, EQ and multiband blocks
 * and check limits, switched-off bands and the texts noted for what can't be played.
 */
#include "stockdevices/live/LiveSetValues.h"
#include "app/base/XmlParser.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "tests/support/LiveSetElements.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
struct ValueCase
{
    const char* text; // nullptr: a Manual without "Value"
    double value;
    const char* unreadable; // the note after "X = ", or nullptr for none
};

// The fallback passed in is 7, so a 7 here means the number was refused, while 0 means the text
// held no number. A text that starts with a number keeps it and is still noted: "12dB" gives 12
// and the note "X = 12dB". Noted texts are cut to 24 characters, which is why the row of 40 ends
// at "x". Switch words must match exactly, so "True" is 0 and noted.
const ValueCase valueCases[] = {
    {"true", 1.0, nullptr},
    {"false", 0.0, nullptr},
    {"True", 0.0, "True"},
    {" 2.5 ", 2.5, nullptr},
    {"-1.5e-3", -0.0015, nullptr},
    {"12dB", 12.0, "12dB"},
    {"abcdefghijklmnopqrstuvwxyz0123456789abcd", 0.0, "abcdefghijklmnopqrstuvwx"},
    {nullptr, 0.0, ""},
    {"", 0.0, ""},
    // A damaged Set's non-finite numbers take the fallback (7) and are listed.
    {"1e999", 7.0, "1e999"},
    {"nan", 7.0, "nan"},
    {"inf", 7.0, "inf"},
    {"-inf", 7.0, "-inf"},
    // Past a float's range, where Live writes none: the settings' floats would turn infinite.
    {"1e308", 7.0, "1e308"},
    {"-3.5e38", 7.0, "-3.5e38"},
    {"3.4e38", 3.4e38, nullptr},
    // An exponent past int's range is still past a double's range, not wrapped round to 10.
    {"1e4294967297", 7.0, "1e4294967297"},
    {"-1e4294967297", 7.0, "-1e4294967297"},
    {"1e-4294967297", 0.0, nullptr},
};
} // namespace

// Runs each row through one read of "X" and checks the value together with its notes.
TEST (LiveSetValues, ValueTextsAndTheirNotes)
{
    for (const auto& c : valueCases)
    {
        juce::XmlElement device ("Reverb");
        // Each child belongs to the element that made it, so the pointer is good as long as device
        // lives.
        auto* manual = device.createNewChildElement ("X")->createNewChildElement ("Manual");
        if (c.text != nullptr)
            manual->setAttribute ("Value", c.text);

        LiveSetReadNotes notes;
        double value = 0.0;
        {
            const LiveSetNotesScope scope (&notes);
            value = liveSetValue (device, "X", 7.0);
        }
        EXPECT_DOUBLE_EQ (value, c.value) << (c.text ? c.text : "(none)");
        // The path counts as read and not as missing even when "Value" is absent, because the
        // Manual element itself was found.
        EXPECT_EQ (notes.read, juce::StringArray ("X"));
        EXPECT_TRUE (notes.missing.isEmpty());
        if (c.unreadable == nullptr)
            EXPECT_TRUE (notes.unreadable.isEmpty()) << c.text;
        else
            EXPECT_EQ (notes.unreadable, juce::StringArray (juce::String ("X = ") + c.unreadable)) << c.text;
    }
}

TEST (LiveSetValues, PathsMissingAndReadOnce)
{
    const auto device = test::liveDeviceElement ("Eq8", {{"Bands.0/ParameterA/Freq", "880"}});
    // "Bare" carries its Value on itself and has no Manual below it, so the read further down must
    // treat it as missing and return its fallback of 4.
    device->createNewChildElement ("Bare")->setAttribute ("Value", "3");

    LiveSetReadNotes notes;
    {
        const LiveSetNotesScope scope (&notes);
        EXPECT_EQ (liveSetValue (*device, "Bands.0/ParameterA/Freq", 1000), 880.0);
        // The second read of the same path returns the value again but must add no second entry to
        // notes.read.
        EXPECT_EQ (liveSetValue (*device, "Bands.0/ParameterA/Freq", 1000), 880.0);
        EXPECT_EQ (liveSetValue (*device, "Bands.1/ParameterA/Freq", 1000), 1000.0);
        EXPECT_EQ (liveSetValue (*device, "Bare", 4), 4.0);
        EXPECT_TRUE (liveSetFlag (*device, "Gone", true));
    }
    EXPECT_EQ (notes.read.joinIntoString ("|"), "Bands.0/ParameterA/Freq|Bands.1/ParameterA/Freq|Bare|Gone");
    EXPECT_EQ (notes.missing.joinIntoString ("|"), "Bands.1/ParameterA/Freq|Bare|Gone");

    // Without notes nothing is noted anywhere, and the values are the same.
    EXPECT_EQ (liveSetValue (*device, "Bands.0/ParameterA/Freq", 1000), 880.0);
    // Still the four paths from inside the scope: a read after the scope has closed must not reach
    // the notes.
    EXPECT_EQ (notes.read.size(), 4);
}

TEST (LiveSetValues, OnlyElementsOfTheExactTagAreRead)
{
    // A Set's tags are case-sensitive: an element spelt otherwise, met first, is another element.
    const struct
    {
        const char* what;
        const char* device;
        const char* path;
        double value;
        bool missing;
    } cases[] = {
        {"a parameter spelt otherwise before it",
         "<Reverb><dryWet><Manual Value=\"0.9\"/></dryWet><DryWet><Manual Value=\"0.25\"/></DryWet></Reverb>", "DryWet",
         0.25, false},
        {"a Manual spelt otherwise before it",
         "<Reverb><DryWet><manual Value=\"0.9\"/><Manual Value=\"0.25\"/></DryWet></Reverb>", "DryWet", 0.25, false},
        {"a step of the path spelt otherwise before it",
         "<AutoFilter><LFO><Frequency><Manual Value=\"9\"/></Frequency></LFO>"
         "<Lfo><Frequency><Manual Value=\"2\"/></Frequency></Lfo></AutoFilter>",
         "Lfo/Frequency", 2.0, false},
        {"only a parameter spelt otherwise", "<Reverb><DRYWET><Manual Value=\"0.9\"/></DRYWET></Reverb>", "DryWet", 7.0,
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto device = parseXml (c.device);
        // Stops the test here if the text did not parse, since the pointer is dereferenced below.
        ASSERT_NE (device, nullptr);
        LiveSetReadNotes notes;
        {
            const LiveSetNotesScope scope (&notes);
            EXPECT_DOUBLE_EQ (liveSetValue (*device, c.path, 7.0), c.value);
        }
        // A path is missing just when no element of the exact tag exists; the last case has
        // "DRYWET" alone, so it falls back to 7 and lists "DryWet".
        EXPECT_EQ (notes.missing, c.missing ? juce::StringArray (c.path) : juce::StringArray());
    }
}

TEST (LiveSetValues, ChoicesOutOfRangeAreLimitedAndNoted)
{
    // With 8 choices the index runs from 0 to 7. The fraction is dropped toward zero before the
    // range is checked: "9.7" becomes 9, is noted as 9 and limited to 7, while "-0.5" becomes 0
    // and needs no note. A number too large for an int, such as 1e12, counts as -1 and so ends at
    // 0 with the same note as "-1".
    const std::tuple<const char*, int, const char*> cases[] = {{"9.7", 7, "M = 9 (of 8)"},
                                                               {"-0.5", 0, nullptr},
                                                               {"-1", 0, "M = -1 (of 8)"},
                                                               {"3.9", 3, nullptr},
                                                               {"1e12", 0, "M = -1 (of 8)"}};
    for (const auto& [text, index, note] : cases)
    {
        const auto device = test::liveDeviceElement ("Saturator", {{"M", text}});
        LiveSetReadNotes notes;
        {
            const LiveSetNotesScope scope (&notes);
            EXPECT_EQ (liveSetChoice (*device, "M", 8, 0), index) << text;
        }
        EXPECT_EQ (notes.unreadable, note == nullptr ? juce::StringArray() : juce::StringArray (note)) << text;
    }
}

TEST (LiveSetValues, NotesScopesNestAndRestore)
{
    const auto device = test::liveDeviceElement ("Reverb", {});
    LiveSetReadNotes outer, inner;
    {
        const LiveSetNotesScope a (&outer);
        liveSetValue (*device, "A", 0);
        {
            // The inner scope takes over from the outer one until its brace closes, so "B" must
            // not show up in outer.
            const LiveSetNotesScope b (&inner);
            liveSetValue (*device, "B", 0);
            // A translation inside keeps its own notes and gives the outer ones back.
            standInFromLiveSetDevice (*device, 120.0, nullptr);
            // Lands in inner only if the translation above put this scope's notes back when it
            // ended.
            liveSetValue (*device, "C", 0);
        }
        liveSetValue (*device, "D", 0);
    }
    EXPECT_EQ (outer.read.joinIntoString ("|"), "A|D");
    EXPECT_EQ (inner.read.joinIntoString ("|"), "B|C");
}

TEST (LiveSetValues, SidechainBandFromALiveEqBand)
{
    struct Case
    {
        int mode;
        double hz, q, gain;
        int type;
        float bandHz, bandGain;
    };
    // A frequency of 0 in the result means no sidechain band. That is expected for mode 5 at 80 Hz
    // though not at 100 Hz, for a gain as small as 0.005 dB, for mode 6 and for a negative
    // frequency. Limits show in 20 dB becoming 15 and 5 Hz becoming 20. In mode 4 the gain comes
    // from q and not from the gain given: 20 * log10 (4) = 12.0412 dB.
    const Case cases[] = {
        {5, 80, 0.71, 0, 0, 0, 0},        {5, 100, 0.71, 0, 0, 100, 0},        {1, 1000, 0.71, 0.005, 0, 0, 0},
        {1, 1000, 0.71, 20, 3, 1000, 15}, {4, 1000, 4, 0, 16, 1000, 12.0412f}, {2, 5, 0.71, 3, 5, 20, 3},
        {6, 1000, 0.71, 3, 0, 0, 0},      {1, -1, 0.71, 3, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        CompressorBlock compressor;
        // Starts from a value no case expects, so a band that is off must be written as 0 and
        // can't pass by being left alone.
        compressor.sidechainHz = 555.0f;
        putLiveEqBand (compressor, true, c.mode, c.hz, c.q, c.gain);
        EXPECT_EQ (compressor.sidechainType, c.type) << c.mode << " " << c.hz;
        EXPECT_FLOAT_EQ (compressor.sidechainHz, c.bandHz) << c.mode << " " << c.hz;
        EXPECT_NEAR (compressor.sidechainGain, c.bandGain, 1e-3) << c.mode << " " << c.hz;
    }
    CompressorBlock off;
    putLiveEqBand (off, false, 1, 1000, 0.71, 6);
    EXPECT_EQ (off.sidechainHz, 0.0f);
}

TEST (LiveSetValues, ChannelEqBands)
{
    EqBlock eq;
    // Set beforehand to show that the call clears it.
    eq.eq3 = true;
    // Two values lie past their limits: the gain of 20 must come out as 15 in band 1, and the
    // 10000 Hz as 7500 in band 2. The closing -15 turns band 4 on at about 8 kHz.
    putChannelEqBands (eq, {true, 20.0f, 10000.0f, -3.0f, -15.0f});
    EXPECT_FALSE (eq.eq3);
    EXPECT_TRUE (eq.bands[0].on);
    EXPECT_EQ (eq.bands[0].type, 8);
    EXPECT_FLOAT_EQ (eq.bands[1].gain, 15.0f);
    EXPECT_FLOAT_EQ (eq.bands[1].q, 0.65f);
    EXPECT_FLOAT_EQ (eq.bands[2].hz, 7500.0f);
    EXPECT_FLOAT_EQ (eq.bands[2].gain, -3.0f);
    EXPECT_TRUE (eq.bands[4].on);
    EXPECT_NEAR (eq.bands[4].hz, 8000.0f, 0.01f);
    for (int i = 5; i < 8; ++i)
        EXPECT_FALSE (eq.bands[i].on);

    // Reuses the same block on purpose: bands 0 and 4 are on from the call before and must be
    // switched off, with band 4 moved up to 20 kHz.
    putChannelEqBands (eq, {false, 0.0f, 1500.0f, 0.0f, 0.0f});
    EXPECT_FALSE (eq.bands[0].on);
    EXPECT_FALSE (eq.bands[4].on);
    EXPECT_FLOAT_EQ (eq.bands[4].hz, 20000.0f);
}

TEST (LiveSetValues, MultibandCrossoversRatiosAndNotes)
{
    // The lower crossover is limited first and the upper one then kept at least an octave above
    // it: 20 and 30 become 30 and 60, 100 and 150 become 100 and 200. An upper crossover of 20000
    // stops at 16000.
    const std::tuple<double, double, float, float> crossovers[] = {
        {20, 30, 30, 60}, {100, 150, 100, 200}, {200, 20000, 200, 16000}};
    for (const auto& [low, high, lowOut, highOut] : crossovers)
    {
        MultibandValues values;
        values.lowMidCrossover = low;
        values.midHighCrossover = high;
        MultibandBlock block;
        juce::StringArray notes;
        putMultibandSettings (block, notes, values);
        EXPECT_FLOAT_EQ (block.lowfreq, lowOut);
        EXPECT_FLOAT_EQ (block.highfreq, highOut);
        EXPECT_EQ (notes[0], "crossovers beyond 30 Hz to 16 kHz or under an octave apart (moved)");
    }

    // All ratios 1: no band is loudest, the mid band's times are the common ones.
    MultibandValues flat;
    flat.mid.attack = 7.0;
    flat.mid.release = 90.0;
    // An inactive band is expected to have its threshold and attack at 0.
    flat.high.active = false;
    MultibandBlock block;
    juce::StringArray notes;
    putMultibandSettings (block, notes, flat);
    EXPECT_EQ (block.low.ratio, 1.0f);
    EXPECT_EQ (block.mid.ratio, 1.0f);
    EXPECT_FLOAT_EQ (block.attack, 7.0f);
    EXPECT_FLOAT_EQ (block.release, 90.0f);
    EXPECT_EQ (block.high.threshold, 0.0f);
    EXPECT_EQ (block.high.attack, 0.0f);
    EXPECT_EQ (notes, juce::StringArray ("the sidechain"));

    MultibandValues squeezed;
    // A negative ratio above the threshold comes out as the block's ratio of 30, whereas the 0.5
    // on the low band is expansion and is played as 1 : 1 with a note.
    squeezed.high.aboveRatio = -1.0;
    squeezed.high.release = 400.0;
    squeezed.low.aboveRatio = 0.5;
    squeezed.mid.belowRatio = -0.3;
    // Raising the input by 6 dB equals lowering the threshold by 6 dB and adding 6 dB of gain
    // afterwards, hence the -26 and 6 expected below.
    squeezed.mid.inputGain = 6.0;
    squeezed.peak = false;
    squeezed.softKnee = false;
    // Emptied so that the joined text below holds the notes of the next call alone.
    notes.clear();
    putMultibandSettings (block, notes, squeezed);
    EXPECT_EQ (block.high.ratio, 30.0f);
    EXPECT_FLOAT_EQ (block.release, 250.0f);
    EXPECT_FLOAT_EQ (block.mid.threshold, -26.0f);
    EXPECT_FLOAT_EQ (block.mid.gain, 6.0f);
    EXPECT_TRUE (block.hardKnee);
    EXPECT_EQ (notes.joinIntoString ("|"),
               "expansion above the threshold (played as 1 : 1)|below the threshold: upward "
               "compression and expansion|RMS (played as peak)|the sidechain");
}

TEST (LiveSetValues, SyncDivisionLengths)
{
    const auto& rows = syncDivisionLengths();
    // Stops before the fixed indexes below, the highest being 21, could run past the end.
    ASSERT_EQ (rows.size(), 22u);
    EXPECT_STREQ (rows[0].text, "8");
    EXPECT_EQ (rows[6].length, 1.0);
    EXPECT_STREQ (rows[21].text, "1/64");
    EXPECT_DOUBLE_EQ (rows[10].length, 1.0 / 3.0);
    // Strictly falling, so two rows of equal length would fail as well as two in the wrong order.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT (rows[i].length, rows[i - 1].length);
}
