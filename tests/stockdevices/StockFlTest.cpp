/*
 * Checks the FL Studio rows against names found in real FL files, pins the settings of Fruity
 * Parametric EQ 2, Fruity Limiter and Fruity Compressor, and then plays the FL rows as sound.
 * Names come out of the binary files through a small event reader and go into the same table
 * lookup that the other tests use. The sound test renders a row before and after one setting
 * changes, and demands both an audible difference and agreement with the graphs. Its list of cases
 * must grow with the table, since the two counts are compared. The suite name StockFl is shared
 * with the other FL test source, so test names must differ between them.
 */
#include "effects/OwnHiddenSettings.h"
#include "readers/ByteText.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/EqBandText.h"
#include "stockdevices/UnplayableDevices.h"
#include "stockdevices/rows/FlHelpers.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/stockdevices/ScriptRowKit.h"
#include "tests/stockdevices/ScriptSoundKit.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/StandInSoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
NativeParamResult fl (const char* device, const ToldRows& rows)
{
    return toldRows ("FlEffect", device, rows);
}

LiveDeviceStandIn fresh (const char* device)
{
    return standInFromMapping (tableRow ("FlEffect", device));
}

// The plug-in names an FL file holds: its event stream's default plug-in name events (201,
// UTF-16 text), in order.
juce::StringArray flPluginNames (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // An unreadable file gives an empty list, which the callers have to check before they index it
    // or loop over it.
    if (!file.loadFileAsData (bytes))
        return {};
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    const size_t size = bytes.getSize();
    size_t i = 0;
    // Looks for the tag of the event data byte by byte. The bound keeps the tag and the four bytes
    // after it inside the file.
    while (i + 8 <= size && std::memcmp (b + i, "FLdt", 4) != 0)
        ++i;
    // Steps over the tag and its four-byte size. If no tag was found this lands past the end, so
    // the loop below does not run and no names come back.
    i += 8;

    juce::StringArray names;
    while (i < size)
    {
        const int event = b[i++];
        // The event number tells how much data follows: one byte below 64, two below 128, four
        // below 192. From 192 on, a length comes first.
        if (event < 192)
        {
            i += event < 64 ? 1 : event < 128 ? 2 : 4;
            continue;
        }
        size_t length = 0;
        // The length is stored in groups of seven bits, lowest first, and a set top bit says
        // another byte follows. The bytes 0x96 0x01 give 22 + (1 << 7) = 150. Five bytes at most
        // are taken, which also ends a run whose top bits never clear.
        for (int shift = 0; i < size && shift < 35; shift += 7)
        {
            const auto c = b[i++];
            length |= size_t (c & 0x7f) << shift;
            if ((c & 0x80) == 0)
                break;
        }
        // Compares with what is left instead of adding length to i, as a huge length could wrap
        // that sum around. A cut-off event ends the reading, and the names found so far are kept.
        if (length > size - std::min (i, size))
            break;
        // One UTF-16 unit takes two bytes, so anything shorter holds no text; the halved length
        // drops an odd last byte.
        if (event == 201 && length >= 2)
        {
            // The text may stand at any byte: decoded a unit at a time, never through a cast.
            const auto text = utf16LittleEndianText (b + i, length / 2);
            // Blank names are dropped, so callers can look up every entry they get.
            if (text.trim().isNotEmpty())
                names.add (text.trim());
        }
        // Skips the data of read and unread events alike, which keeps i on the start of the next
        // event.
        i += length;
    }
    return names;
}
} // namespace

TEST (StockFl, TheNamesFlWritesFindTheirRows)
{
    const auto complex = realDawFile ("fl/projects/complex.flp");
    if (!complex.existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("no real FL files here");
    const auto names = flPluginNames (complex);
    // These two must be present before the loop, because a failed read gives an empty list and the
    // loop would then pass without checking anything.
    ASSERT_TRUE (names.contains ("Fruity Limiter")) << names.joinIntoString (",");
    ASSERT_TRUE (names.contains ("Fruity Compressor"));
    for (const auto& name : names)
        EXPECT_NE (findDawDeviceMapping ("FlEffect", name), nullptr) << name;

    // Pairs a preset file with the first name of the row that its stored plug-in name must lead
    // to.
    const struct
    {
        const char* preset;
        const char* row;
    } played[] = {{"fruity-balance", "Fruity Balance"},
                  {"fruity-blood-overdrive", "Fruity Blood Overdrive"},
                  {"fruity-fast-dist", "Fruity Fast Dist"},
                  {"fruity-soft-clipper", "Fruity soft clipper"},
                  {"fruity-stereo-enhancer", "Fruity Stereo Enhancer"}};
    for (const auto& p : played)
    {
        // The path is a temporary string, so its raw pointer is good only within this one
        // expression.
        const auto found = flPluginNames (realDawFile ((juce::String ("fl/presets/") + p.preset + ".fst").toRawUTF8()));
        // Ends the test unless exactly one name was read, since found[0] is used next.
        ASSERT_EQ (found.size(), 1) << p.preset;
        const auto* row = findDawDeviceMapping ("FlEffect", found[0]);
        ASSERT_NE (row, nullptr) << found[0];
        EXPECT_EQ (row->names[0], p.row);
    }
    const auto newer = flPluginNames (realDawFile ("fl/projects/FL-20.8.4.flp"));
    ASSERT_TRUE (newer.contains ("Fruity Stereo Enhancer")) << newer.joinIntoString (",");
    EXPECT_NE (findDawDeviceMapping ("FlEffect", "Fruity Stereo Enhancer"), nullptr);

    // These three are meant to have neither a row nor an unplayable text; giving one of them a row
    // means moving it out of this list.
    for (const auto* preset : {"fruity-center", "fruity-send", "soundgoodizer"})
    {
        const auto found = flPluginNames (realDawFile ((juce::String ("fl/presets/") + preset + ".fst").toRawUTF8()));
        ASSERT_EQ (found.size(), 1) << preset;
        EXPECT_EQ (findDawDeviceMapping ("FlEffect", found[0]), nullptr) << found[0];
        EXPECT_EQ (unplayableDeviceText ("FlEffect", found[0]), "") << found[0];
    }
}

TEST (StockFl, TheFirstBuilderAppendsItsThreeRowsAfterReapers)
{
    juce::StringArray names;
    for (const auto& row : dawDeviceMappings())
        if (row.daw == "FL Studio")
            names.add (row.names[0]);
    // Joining the names tests order and position at once: the three must be the first FL rows in
    // the table, in this sequence.
    EXPECT_TRUE (names.joinIntoString ("|").startsWith ("Fruity Parametric EQ 2|Fruity Limiter|Fruity Compressor"));
    for (const auto* name : {"Fruity Parametric EQ 2", "Fruity Limiter", "Fruity Compressor"})
    {
        const auto& row = tableRow ("FlEffect", name);
        EXPECT_FALSE (row.fitted) << name;
        EXPECT_TRUE (fresh (name).unmeasured) << name;
        EXPECT_TRUE (row.note.startsWith ("checked: FL Studio 26.1.4's own rows")) << name;
    }
    // A shorter name in lower case must reach the same row, not an equal copy, so the addresses
    // are compared.
    EXPECT_EQ (findDawDeviceMapping ("FlEffect", "parametric eq 2"), &tableRow ("FlEffect", "Fruity Parametric EQ 2"));
    const auto limiter = fresh ("Fruity Limiter");
    EXPECT_EQ (limiter.kind, OwnEffectKind::limiter);
    EXPECT_EQ (limiter.word, "Dynamics");
    // One FL device becomes three effects in a chain, and the order of the parts is checked along
    // with their kinds.
    EXPECT_EQ (limiter.parts,
               (std::vector<OwnEffectKind>{OwnEffectKind::gate, OwnEffectKind::compressor, OwnEffectKind::limiter}));
}

TEST (StockFl, CutLevel)
{
    // A cut filter's Q is 10^(level / 20). So 4.1466 dB at 39 gives 1.612 and -23 dB at 100 gives
    // 0.0708, the two values that the band tests below arrive at.
    EXPECT_NEAR (flCutLevelDb (0), 16.65, 1e-12);
    EXPECT_NEAR (flCutLevelDb (39), 4.1466, 1e-9);
    EXPECT_NEAR (flCutLevelDb (80), -17.526, 1e-9);
    EXPECT_NEAR (flCutLevelDb (100), -23.0, 1e-9);
    // The two pieces join at 80 with the same level.
    EXPECT_NEAR (flCutLevelDb (80.000001), flCutLevelDb (80), 1e-5);
}

TEST (StockFl, ParametricEq2Fresh)
{
    const auto s = fresh ("Fruity Parametric EQ 2");
    const float hz[] = {63, 136, 294, 632, 1363, 2936, 6324};
    for (int i = 0; i < 7; ++i)
    {
        const auto& band = s.eq.bands[i];
        EXPECT_TRUE (band.on) << i;
        EXPECT_FLOAT_EQ (band.hz, hz[i]) << i;
        EXPECT_EQ (band.gain, 0.0f) << i;
        // The outer two of the seven bands are shelves, low as type 2 and high as type 5; the five
        // between them are bells of type 3.
        if (i == 0 || i == 6)
        {
            EXPECT_EQ (band.type, i == 0 ? 2 : 5) << i;
            // The expression comes to 0.85 - 0.14 = 0.71.
            EXPECT_NEAR (band.q, 0.85 - 22 * 0.14 / 22, 1e-6) << i;
        }
        else
        {
            EXPECT_EQ (band.type, 3) << i;
            // The bandwidth in octaves is turned into Q by the shared helper, and the plain 0.646
            // on the next line would catch a change in the helper itself.
            EXPECT_NEAR (band.q, qFromOctaves (2.0563), 1e-6) << i;
            EXPECT_NEAR (band.q, 0.646, 0.001) << i;
        }
    }
    // FL's device has seven bands, so the eighth has to stay off.
    EXPECT_FALSE (s.eq.bands[7].on);
    EXPECT_TRUE (s.ignored.isEmpty());
}

TEST (StockFl, ParametricEq2Bands)
{
    // A larger width means a lower Q: 0.462 at 100 % against 1.098 at 0 %.
    const auto shelves = fl ("Fruity Parametric EQ 2", {{"Band 1 width", "100%"}, {"Band 7 width", "0%"}}).standIn;
    EXPECT_NEAR (shelves.eq.bands[0].q, 0.462, 0.001);
    EXPECT_NEAR (shelves.eq.bands[6].q, 1.098, 0.001);

    const auto gentle = fl ("Fruity Parametric EQ 2",
                            {{"Band 2 type", "Low cut"}, {"Band 2 order", "Gentle 4"}, {"Band 2 width", "39%"}})
                            .standIn.eq.bands[1];
    EXPECT_EQ (gentle.type, 0);
    EXPECT_EQ (gentle.extraSections, 1);
    // Two equal sections share the resonance. The single Q of 1.612 is 2.28 times the neutral
    // 0.7071; each section gets the square root of that factor, so 0.7071 * 1.51 = 1.068.
    EXPECT_NEAR (gentle.q, 1.068, 0.001);
    EXPECT_FLOAT_EQ (gentle.extraQ, gentle.q);
    EXPECT_TRUE (gentle.matched);

    const auto steep = fl ("Fruity Parametric EQ 2", {{"Band 2 type", "Low cut"}, {"Band 2 order", "Steep 8"}}).standIn;
    const auto& band = steep.eq.bands[1];
    // The type is taken from the shared text reader instead of a fixed number, so both must agree
    // on what "Steep 8" is.
    EXPECT_EQ (band.type, eqBandTypeFromText ("Low cut", "Steep 8")->type);
    EXPECT_NEAR (band.q, 1.612, 0.001);
    // The same sharing as in the gentle case, now by a fourth root: (1.612 / 0.7071)^(1/4) is
    // about 1.229. It is held as a scale on the section Qs rather than as one Q.
    EXPECT_NEAR (band.qScale, std::pow (1.612 / 0.7071068, 0.25), 0.001);

    // A run of digits longer than an int holds saturates, then counts as at most four sections.
    const auto long_ =
        fl ("Fruity Parametric EQ 2", {{"Band 3 type", "High cut"}, {"Band 3 order", "Gentle 99999999999999999999"}})
            .standIn.eq.bands[2];
    // Counts the sections after the first, so four in total is 3 here, and "Gentle 4" above gave
    // 1.
    EXPECT_EQ (long_.extraSections, 3);
    EXPECT_EQ (long_.type, 6);

    const auto wide =
        fl ("Fruity Parametric EQ 2", {{"Band 4 type", "High cut"}, {"Band 4 width", "100 %"}}).standIn.eq.bands[3];
    // That is 0.0708. Limiting it to 0.1 would make the widest cut more resonant than FL's.
    EXPECT_NEAR (wide.q, std::pow (10.0, -23.0 / 20.0), 1e-5) << "kept below the page's 0.1";

    // Two bands are given an order, yet the note must appear once, and switching band 6 off must
    // not turn its order into an unread setting.
    const auto orders =
        fl ("Fruity Parametric EQ 2",
            {{"Band 5 order", "4"}, {"Band 6 order", "4"}, {"Band 6 type", "Off"}, {"Main level", "-3 dB"}});
    // A setting that is understood but not played belongs in ignored. These lists are for texts
    // that could not be read and names that are not known, so they must stay empty.
    EXPECT_TRUE (orders.unread.isEmpty() && orders.unknown.isEmpty());
    EXPECT_EQ (orders.standIn.ignored,
               juce::StringArray ({"the order of its shelves, peaks and notches", "its main level"}));
    EXPECT_FALSE (orders.standIn.eq.bands[5].on);
}

TEST (StockFl, Limiter)
{
    const auto s = fresh ("Fruity Limiter");
    EXPECT_EQ (s.compressor.threshold, 0.0f);
    EXPECT_EQ (s.compressor.ratio, 1.0f);
    EXPECT_FLOAT_EQ (s.compressor.attack, 0.01f);
    EXPECT_NEAR (s.compressor.release, 107.8, 0.05);
    EXPECT_FALSE (s.compressor.model);
    auto compressor = s.compressor;
    EXPECT_FLOAT_EQ (compressorRmsWindow (compressor), 1.0f);
    EXPECT_EQ (s.compressor.ratioCurve, 0.0f);
    EXPECT_EQ (s.limiter.gain, 0.0f);
    EXPECT_FLOAT_EQ (s.limiter.ceiling, -0.22f);
    EXPECT_NEAR (s.limiter.release, 23.08, 0.01);
    EXPECT_NEAR (s.limiter.releaseRate, 362.4, 0.1);
    EXPECT_FLOAT_EQ (s.limiter.peakWindow, 10.0f);
    EXPECT_TRUE (s.limiter.logRelease);
    // A threshold of -200 dB with a floor of 0 dB means the fresh gate turns nothing down.
    EXPECT_EQ (s.gate.threshold, -200.0f);
    EXPECT_EQ (s.gate.floor, 0.0f);
    EXPECT_TRUE (s.ignored.isEmpty());

    const auto knee = fl ("Fruity Limiter", {{"Comp ratio", "4.0:1"}, {"Comp knee", "50%"}}).standIn;
    // At a 50 % knee this is (12.43 - 1) * 0.0219 = 0.250; the fresh device has 0.
    EXPECT_NEAR (knee.compressor.ratioCurve, (std::exp (2.52) - 1) * 0.0219, 1e-5);
    EXPECT_NEAR (knee.compressor.ratioCurve, 0.250, 0.001);

    // Tells in one go settings that can be played and settings that cannot. The noise gate, the
    // gain and the compressor's curve must leave no note, while the other five leave one each.
    const auto notes = fl ("Fruity Limiter", {{"Comp ratio", "0.5:1"},
                                              {"Limiter ceiling", "+1.0 dB"},
                                              {"Limiter attack time", "5 ms"},
                                              {"Limiter attack curve", "2"},
                                              {"Soft saturation threshold", "-3 dB"},
                                              {"Noise threshold", "-40 dB"},
                                              {"Noise gain", "-20 dB"},
                                              {"Gain", "6 dB"},
                                              {"Comp curve", "1"}});
    EXPECT_TRUE (notes.unread.isEmpty() && notes.unknown.isEmpty());
    EXPECT_EQ (notes.standIn.ignored,
               juce::StringArray ({"the compressor's ratios under 1:1", "a ceiling above 0 dB", "the limiter's attack",
                                   "the limiter's curves", "its soft saturation"}));
    EXPECT_EQ (notes.standIn.gate.threshold, -40.0f);
    // The 6 dB of gain is taken off the noise gain: -20 - 6 = -26 dB. The gate's threshold stays
    // as told.
    EXPECT_EQ (notes.standIn.gate.floor, -26.0f);
    EXPECT_EQ (notes.standIn.compressor.ratio, 1.0f);
}

TEST (StockFl, Compressor)
{
    const auto s = fresh ("Fruity Compressor");
    EXPECT_EQ (s.compressor.knee, 0.0f);
    EXPECT_EQ (s.compressor.threshold, 0.0f);
    EXPECT_EQ (s.compressor.ratio, 1.0f);
    EXPECT_EQ (s.compressor.attack, 15.0f);
    EXPECT_NEAR (s.compressor.release, 86.86, 0.01);
    EXPECT_FALSE (s.compressor.model);
    EXPECT_EQ (s.compressor.holdTime, 0.5f);
    EXPECT_TRUE (s.ignored.isEmpty());

    // The /R types shift the threshold by -3.0103 and +1.85 dB, so -20 becomes -21.1603. This type
    // also switches the model on, with the knee, blend and range values below.
    const auto vintage =
        fl ("Fruity Compressor", {{"Type", "Vintage/R"}, {"Ratio", "4.0:1"}, {"Threshold", "-20.0 dB"}}).standIn;
    const auto& c = vintage.compressor;
    EXPECT_TRUE (c.model);
    EXPECT_EQ (c.knee, 17.0f);
    EXPECT_NEAR (c.threshold, -21.1603, 1e-4);
    EXPECT_FLOAT_EQ (c.peakBlend, 0.55f);
    EXPECT_FLOAT_EQ (c.reductionRange, 11.4f);
    EXPECT_FLOAT_EQ (c.rangeKnee, 15.0f);
    EXPECT_FLOAT_EQ (c.reductionFloor, 2.1f);

    EXPECT_EQ (fl ("Fruity Compressor", {{"Type", "Medium"}}).standIn.compressor.knee, 11.0f);
    EXPECT_EQ (fl ("Fruity Compressor", {{"Type", "Soft"}}).standIn.compressor.knee, 24.0f);
    // A low ratio here has a wording of its own, without the limiter's "the compressor's".
    EXPECT_EQ (fl ("Fruity Compressor", {{"Ratio", "0.5:1"}}).standIn.ignored,
               juce::StringArray ({"ratios under 1:1"}));
    EXPECT_NEAR (fl ("Fruity Compressor", {{"Threshold", "0 dB"}, {"Type", "Hard/R"}}).standIn.compressor.threshold,
                 -3.0103 + 1.85, 1e-4)
        << "raised after the page's limit";
}

namespace
{
// One played comparison: told is the state before, and change gives one of those same settings a
// new text. The probe is the frequency and level of the sine that both states are measured with.
struct FlSoundCase
{
    const char* row;
    ToldRows told;
    Told change;
    double probeHz, probeDb;
};

// A probe has to sit where the change can be heard. EQ cases aim near the changed band, such as
// 294 Hz for band 3 of Parametric EQ 2 and 1457 Hz for the Free Filter. The compressor, limiter
// and distortion cases use -6 dB, since their effect depends on level, and the rest use -20 dB.
const FlSoundCase flSoundCases[] = {
    {"Fruity Parametric EQ 2", {{"Band 3 level", "+4.0 dB"}}, {"Band 3 level", "-8.0 dB"}, 294, -20},
    {"Fruity Limiter", {{"Comp threshold", "-30 dB"}, {"Comp ratio", "4.0:1"}}, {"Comp threshold", "-6 dB"}, 1000, -6},
    {"Fruity Compressor", {{"Threshold", "-30 dB"}, {"Ratio", "4.0:1"}}, {"Threshold", "-10 dB"}, 1000, -6},
    {"Fruity Reeverb 2", {{"Wet level", "10%"}}, {"Wet level", "100%"}, 1000, -20},
    {"Fruity delay 2", {{"Input volume", "10%"}}, {"Input volume", "100%"}, 1000, -20},
    {"Fruity Delay 3", {{"Output wet", "10%"}}, {"Output wet", "100%"}, 1000, -20},
    {"Fruity parametric EQ", {{"Band 3 level", "+6.0 dB"}}, {"Band 3 level", "-6.0 dB"}, 500, -20},
    {"Fruity 7 Band EQ", {{"Band 3 level", "+6.0 dB"}}, {"Band 3 level", "-6.0 dB"}, 500, -20},
    {"Fruity Chorus", {{"Wet only", "No"}}, {"Wet only", "Yes"}, 1000, -20},
    {"Fruity Flanger", {{"Dry", "0.0 dB"}}, {"Dry", "-inf dB"}, 1000, -20},
    {"Fruity Phaser", {{"Output gain", "0.0 dB"}}, {"Output gain", "6.0 dB"}, 1000, -20},
    {"Fruity Blood Overdrive", {{"Pre amp", "0.1"}}, {"Pre amp", "1"}, 1000, -6},
    {"Fruity Fast Dist", {{"Pre amp", "20%"}}, {"Pre amp", "100%"}, 1000, -6},
    {"Fruity soft clipper", {{"Post gain", "80%"}}, {"Post gain", "40%"}, 1000, -6},
    {"Fruity Free Filter", {{"Gain", "+6.0 dB"}, {"Type", "Peaking"}}, {"Gain", "-6.0 dB"}, 1457, -20},
    {"Fruity Balance", {{"Volume", "0.0 dB"}}, {"Volume", "-6.0 dB"}, 1000, -20},
    {"Fruity Stereo Enhancer", {{"Volume", "80%"}}, {"Volume", "40%"}, 1000, -20},
    {"LuxeVerb", {{"Output wet level", "-20.0 dB"}}, {"Output wet level", "6.0 dB"}, 1000, -20},
    {"Vintage Chorus", {{"Mix", "90 dry / 10 wet"}}, {"Mix", "0 dry / 100 wet"}, 1000, -20},
    {"Vintage Phaser", {{"Mix", "90 dry / 10 wet"}}, {"Mix", "50 dry / 50 wet"}, 1000, -20},
    {"Fruity PanOMatic", {{"Volume", "0.0 dB"}}, {"Volume", "-6.0 dB"}, 1000, -20},
};
} // namespace

TEST (StockSound, Fl)
{
    int played = 0;
    for (const auto& c : flSoundCases)
    {
        SCOPED_TRACE (c.row);
        const auto before = fl (c.row, c.told);
        // The second state differs from the first in one setting, so a difference in sound can
        // only come from that one.
        const auto after = fl (c.row, withText (c.told, c.change));
        EXPECT_TRUE (before.unread.isEmpty() && before.unknown.isEmpty());
        // Catches a misspelt name in the list: an unknown setting would change nothing, and the
        // sound check alone would not say why.
        EXPECT_TRUE (after.followed.contains (c.change.name)) << "the changed setting is one the row follows";
        // Adds the change measured with a 100 Hz square to the change measured with the sine. A
        // setting that shows in just one of them still passes, as long as the sum is over 1 dB.
        EXPECT_GT (
            std::abs (squareGainDb (before.standIn, 100, c.probeDb) - squareGainDb (after.standIn, 100, c.probeDb)) +
                std::abs (sineGainDb (before.standIn, c.probeHz, c.probeDb) -
                          sineGainDb (after.standIn, c.probeHz, c.probeDb)),
            1.0)
            << "the change is clearly audible";

        // Both states are tested, because the sound and the graphs could agree at one setting and
        // part at the other.
        for (const auto* standIn : {&before.standIn, &after.standIn})
            expectSoundAgreesWithGraphs (*standIn, c.probeHz, c.probeDb);
        ++played;
    }
    int inTable = 0;
    for (const auto& row : dawDeviceMappings())
        inTable += row.daw == "FL Studio" ? 1 : 0;
    // A new FL row without a sound case fails here. Only the counts are compared, so a case listed
    // twice could hide a missing one.
    EXPECT_EQ (played, inTable) << "every FL row is played";

    // LuxeVerb switched off passes what it is given.
    juce::AudioBuffer<float> input (2, int (soundCheckRate));
    // Both channels get the same 1 kHz sine at half of full scale, for one second.
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            input.setSample (ch, i,
                             float (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / soundCheckRate)));
    const auto off = fl ("LuxeVerb", {{"Toggle reverb", "Off"}}).standIn;
    const auto output = playStandIn (off, input);
    double most = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            most = std::max (most, double (std::abs (output.getSample (ch, i) - input.getSample (ch, i))));
    // The largest difference at any sample is measured, so a small delay or gain change would fail
    // as well as a leftover tail.
    EXPECT_LT (most, 1e-6);
}
