/*
 * Holds the fixed tables that describe Live's devices and the lookups into them. A class word
 * leads through findClassSpec to a row, findParamSpec then gives the role by which a reported name
 * is read, and the row's translate function turns the collected values into settings.
 * isUnfollowedParam recognises names that are known but not translated. The tables are built on
 * first use and not changed afterwards, so pointers into them stay valid. The key table runs
 * parallel to the spec table and depends on its order.
 */
#include "stockdevices/live/LiveDeviceClasses.h"

#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace quorlin::tolven
{
namespace
{
    using R = ParamRole;

    // These texts go into the provenance field of the rows below, and buildLiveClassTable passes
    // them on. A row keeps only the pointer, which works because string literals live as long as
    // the program.
    constexpr const char* noteA =
        "checked: Live 12 Suite and Live 13 Beta, MIDI Remote Scripts/_Generic/device_parameters.pyc";
    constexpr const char* noteB =
        "checked: Live 12 Suite and Live 13 Beta, MIDI Remote Scripts/_Generic/device_parameters.pyc; "
        "which Set setting a name is: meaning assumed where marked";
    constexpr const char* noteC = "checked: the rows and the knob sweep Live 12.4.16 itself sent "
                                  "(tools/fixtures/tolven/live-other-devices-12.4.16.json, "
                                  "live-native-sweep-more-12.4.16.json)";
    constexpr const char* noteD =
        "checked: Live 12.4.6's own rows (live-native-rows-12.4.6-autopan.json), Live 12.4.16's "
        "(live-native-rows-12.4.16-autopan.json) and a Set it saved (live-devices/AutoPan2.xml)";
    constexpr const char* noteE = "checked: Live 12.4.16's own rows and knob sweep (live-other-devices-12.4.16.json, "
                                  "live-native-sweep-more-12.4.16.json)";

    // EQ Eight's band names, kept for the program's life so that the rows can point into them.
    struct EqEightNames
    {
        // Owns the characters the two lists below point to. Adding at the end of a deque does not
        // move the strings already in it, so earlier pointers and the `name` reference stay valid
        // while the loops run.
        std::deque<juce::String> texts;
        std::vector<ParamSpec> params;
        std::vector<const char*> unfollowed;

        // Gives 41 read names, five for each of eight bands plus "Scale", and 43 names not
        // followed, five B-side names for each band plus three for the device.
        EqEightNames()
        {
            const char* aSide[] = {"Filter On A", "Filter Type A", "Frequency A", "Gain A", "Q A"};
            const char* bSide[] = {"Filter On B", "Filter Type B", "Frequency B", "Gain B", "Q B"};
            for (int band = 1; band <= 8; ++band)
                for (const auto* suffix : aSide)
                {
                    // The number, a space and the suffix give names such as "3 Gain A".
                    // translateEqEight builds its names in the same way, so the two must change
                    // together.
                    const auto& name = texts.emplace_back (juce::String (band) + " " + suffix);
                    const juce::String s (suffix);
                    // The last branch takes what the tests above leave, which is "Q A". A suffix
                    // added to aSide without a test of its own would also be read as a plain
                    // number.
                    const auto role = s == "Filter On A"     ? R::onOff
                                      : s == "Filter Type A" ? R::choice
                                      : s == "Frequency A"   ? R::frequency
                                      : s == "Gain A"        ? R::decibels
                                                             : R::plain;
                    params.push_back ({name.toRawUTF8(), role});
                }
            // The percent role stores a fraction, so a shown 50 % arrives as 0.5, ready to be used
            // as the gain factor in translateEqEight.
            params.push_back ({"Scale", R::percent});

            // This assignment replaces the whole list, so it has to come before the loop that
            // appends the B-side names.
            unfollowed = {"Adaptive Q", "Band", "Output"};
            for (int band = 1; band <= 8; ++band)
                for (const auto* suffix : bSide)
                    unfollowed.push_back (texts.emplace_back (juce::String (band) + " " + suffix).toRawUTF8());
        }
    };

    // The one instance behind the EQ Eight row. The row's name pointers lead into its strings, so
    // it has to outlive the table; as a function-local static it lasts until the program ends.
    const EqEightNames& eqEightNames()
    {
        static const EqEightNames names;
        return names;
    }

    // Returns a copy of the list, but the copied entries still point to the characters owned by
    // the static instance.
    std::vector<ParamSpec> eqEightParams()
    {
        return eqEightNames().params;
    }

    std::vector<const char*> eqEightUnfollowed()
    {
        return eqEightNames().unfollowed;
    }

    // Made by a function because its names are put together at run time, while the other rows use
    // literals.
    ClassSpec eqEightRow()
    {
        return {"Eq8", "EQ Eight", OwnEffectKind::eq, noteA, eqEightParams(), eqEightUnfollowed(), translateEqEight};
    }

    // Gives 32 groups of one name each, four for each band. "Q A" is left out although the
    // translation reads it.
    std::vector<juce::StringArray> eqEightMainGroups()
    {
        std::vector<juce::StringArray> groups;
        for (int band = 1; band <= 8; ++band)
            for (const char* suffix : {"Filter On A", "Filter Type A", "Frequency A", "Gain A"})
                groups.push_back ({juce::String (band) + " " + suffix});
        return groups;
    }

    // Each row lists the class word, display name, own effect kind, provenance, names read with
    // their roles, names known but not followed, and the translator. A class word must occur once,
    // because findClassSpec stops at the first match. A name that a translator asks for belongs in
    // the first list with the role whose unit the translator expects, since the role fixes how the
    // shown text becomes a number.
    std::vector<ClassSpec> buildSpecs()
    {
        std::vector<ClassSpec> rows;
        // "Decay Time" and "Predelay" have the time role, so "1.5 s" is read as 1500 and "20 ms"
        // as 20. "Room Size" and "Input Width" are bare numbers.
        rows.push_back ({"Reverb",
                         "Reverb",
                         OwnEffectKind::reverb,
                         noteA,
                         {{"Decay Time", R::time},
                          {"Predelay", R::time},
                          {"Room Size", R::plain},
                          {"Diff. Hi On", R::onOff},
                          {"Diff. Hi Freq", R::frequency},
                          {"In Lo Cut On", R::onOff},
                          {"Input Freq", R::frequency},
                          {"Input Width", R::plain},
                          {"Dry/Wet", R::percent},
                          {"In Hi Cut On", R::onOff},
                          {"Diff. Hi Type", R::choice},
                          {"HiShelf Gain", R::plain}},
                         {"Chorus Amount", "Chorus On",     "Chorus Rate",  "Density",   "Diff. Lo Freq",
                          "Diff. Lo On",   "Diffuse Level", "Diffusion",    "ER Shape",  "ER Spin Amount",
                          "ER Spin On",    "ER Spin Rate",  "Flat On",      "Freeze On", "LowShelf Gain",
                          "Reflect Level", "Scale",         "Stereo Image", "Cut On",    "Size Smoothing"},
                         translateReverb});
        // The predelay is listed in both its forms, milliseconds and sixteenths, along with the
        // switch between them. "Size" is a fraction here, whereas the Reverb row reads "Room Size"
        // as a bare number.
        rows.push_back (
            {"Hybrid",
             "Hybrid Reverb",
             OwnEffectKind::reverb,
             noteA,
             {{"Decay", R::time},
              {"Size", R::percent},
              {"Damping", R::percent},
              {"Predelay", R::time},
              {"Predelay Sync", R::onOff},
              {"Predelay 16th", R::sixteenths},
              {"Dry/Wet", R::percent},
              {"EQ On", R::onOff},
              {"EQ Lo Type", R::choice},
              {"EQ Lo Freq", R::frequency},
              {"EQ Hi Type", R::choice},
              {"EQ Hi Freq", R::frequency}},
             {"Algo Type",    "Blend",          "DH Bass X",      "DH BassMult",     "DH Shape",       "Diffusion",
              "EQ Hi Gain",   "EQ Hi Slope",    "EQ Lo Slope",    "EQ Low Gain",     "EQ Peak 1 Freq", "EQ Peak 1 Gain",
              "EQ Peak 1 Q",  "EQ Peak 2 Freq", "EQ Peak 2 Gain", "EQ Peak 2 Q",     "EQ Pre Algo",    "Modulation",
              "Pr High Mult", "Pr Low Mult",    "Pr X Over",      "Predel. FB 16th", "Predelay FB",    "Qz Distance",
              "Qz Low Damp",  "Routing",        "Send Gain",      "Sh Pitch Shift",  "Sh Shimmer",     "Ti Phase",
              "Ti Rate",      "Ti Tide",        "Ti Waveform",    "Vintage",         "Width",          "Algo Delay",
              "Freeze",       "Freeze In",      "Pr Sixth",       "Pr Seventh",      "EQ Lo Gain",     "Bass Mono"},
             translateHybridReverb});
        // Each side has a sync switch, a division, an offset and a free time, the four values
        // syncedTimeMs works from. The offset is stored as a fraction, the form that function adds
        // to 1.
        rows.push_back (
            {"Delay",
             "Delay",
             OwnEffectKind::delay,
             noteA,
             {{"L Sync", R::onOff},
              {"L 16th", R::sixteenths},
              {"L Offset", R::percent},
              {"L Time", R::time},
              {"R Sync", R::onOff},
              {"R 16th", R::sixteenths},
              {"R Offset", R::percent},
              {"R Time", R::time},
              {"Link", R::onOff},
              {"Ping Pong", R::onOff},
              {"Feedback", R::percent},
              {"Filter On", R::onOff},
              {"Filter Freq", R::frequency},
              {"Filter Width", R::plain},
              {"Dry/Wet", R::percent}},
             {"Freeze", "L Sync Enum", "R Sync Enum", "LFO > Delay", "LFO > Filter", "LFO Freq", "Mod LFO Freq",
              "Smoothing", "LFO Mode", "LFO Time", "LFO Synced", "LFO 16th", "LFO Wave", "LFO Morph"},
             translateDelay});
        // The names carry the line number in front, just as lineParamName builds them. The time,
        // feedback and volume names of the three lines and "Dry" are the ones
        // filterDelayHasAllLines asks for; if one is missing, the translation stays with its
        // two-sided form. The swing names are not followed, and filterDelayLineTimeMs passes no
        // offset name.
        rows.push_back ({"FilterDelay",
                         "Filter Delay",
                         OwnEffectKind::delay,
                         noteB,
                         {{"1 Input On", R::onOff},
                          {"1 Delay Mode", R::onOff},
                          {"1 Beat Delay", R::sixteenths},
                          {"1 Time Delay", R::time},
                          {"1 Feedback", R::percent},
                          {"1 Filter Freq", R::frequency},
                          {"1 Filter Width", R::plain},
                          {"1 Volume", R::decibels},
                          {"2 Input On", R::onOff},
                          {"2 Delay Mode", R::onOff},
                          {"2 Beat Delay", R::sixteenths},
                          {"2 Time Delay", R::time},
                          {"2 Feedback", R::percent},
                          {"2 Filter Freq", R::frequency},
                          {"2 Filter Width", R::plain},
                          {"2 Volume", R::decibels},
                          {"3 Input On", R::onOff},
                          {"3 Delay Mode", R::onOff},
                          {"3 Beat Delay", R::sixteenths},
                          {"3 Time Delay", R::time},
                          {"3 Feedback", R::percent},
                          {"3 Filter Freq", R::frequency},
                          {"3 Filter Width", R::plain},
                          {"3 Volume", R::decibels},
                          {"Dry", R::decibels},
                          {"1 Filter On", R::onOff},
                          {"2 Filter On", R::onOff},
                          {"3 Filter On", R::onOff},
                          {"1 Pan", R::pan},
                          {"2 Pan", R::pan},
                          {"3 Pan", R::pan}},
                         {"1 Beat Swing", "2 Beat Swing", "3 Beat Swing"},
                         translateFilterDelay});
        // "L Synced" and "L 16th" are both listed as sixteenths, and the same holds for the right
        // side, so either name gives a length. "L Sync Mode" is a menu choice and keeps its shown
        // text.
        rows.push_back ({"Echo",
                         "Echo",
                         OwnEffectKind::delay,
                         noteA,
                         {{"L Sync", R::onOff},
                          {"L Time", R::time},
                          {"L Synced", R::sixteenths},
                          {"L 16th", R::sixteenths},
                          {"L Sync Mode", R::choice},
                          {"L Offset", R::percent},
                          {"R Sync", R::onOff},
                          {"R Time", R::time},
                          {"R Synced", R::sixteenths},
                          {"R 16th", R::sixteenths},
                          {"R Sync Mode", R::choice},
                          {"R Offset", R::percent},
                          {"Link", R::onOff},
                          {"Feedback", R::percent},
                          {"Channel Mode", R::choice},
                          {"Filter On", R::onOff},
                          {"HP Freq", R::frequency},
                          {"LP Freq", R::frequency},
                          {"Dry Wet", R::percent}},
                         {"Clip Dry",     "Dly < Mod",
                          "Duck On",      "Duck Release",
                          "Duck Thr",     "Env Mix",
                          "FB Invert",    "Flt < Mod",
                          "Gate On",      "Gate Release",
                          "Gate Thr",     "HP Res",
                          "Input Gain",   "LFO Freq",
                          "LFO Mod x4",   "LFO Phase",
                          "LFO Sync",     "LFO Synced",
                          "LFO Wave",     "LP Res",
                          "Noise Amt",    "Noise Mrph",
                          "Noise On",     "Output",
                          "Repitch",      "Repitch Smoothing Time",
                          "Reverb Decay", "Reverb Level",
                          "Reverb Loc",   "Stereo Width",
                          "Wobble Amt",   "Wobble Mrph",
                          "Wobble On"},
                         translateEcho});
        // The mix is spelled "DryWet" here, "Dry Wet" in the Echo row and "Dry/Wet" in most
        // others. Each row keeps the spelling of its own class, and the translator has to ask for
        // a name with the same key.
        rows.push_back ({"GrainDelay",
                         "Grain Delay",
                         OwnEffectKind::delay,
                         noteB,
                         {{"Delay Mode", R::onOff},
                          {"Beat Delay", R::sixteenths},
                          {"Time Delay", R::time},
                          {"Feedback", R::percent},
                          {"DryWet", R::percent}},
                         {"Beat Swing", "Frequency", "Pitch", "Random", "Spray"},
                         translateGrainDelay});
        // The ratio role reads "4 : 1" as 4. The side-chain EQ is read in full, while the
        // side-chain's gain, mix, listen and on switches are only known by name.
        rows.push_back ({"Compressor2",
                         "Compressor",
                         OwnEffectKind::compressor,
                         noteA,
                         {{"Threshold", R::decibels},
                          {"Ratio", R::ratio},
                          {"Attack", R::time},
                          {"Release", R::time},
                          {"Knee", R::decibels},
                          {"Output", R::decibels},
                          {"Model", R::choice},
                          {"Dry/Wet", R::percent},
                          {"S/C EQ On", R::onOff},
                          {"S/C EQ Type", R::choice},
                          {"S/C EQ Freq", R::frequency},
                          {"S/C EQ Q", R::plain},
                          {"S/C EQ Gain", R::decibels}},
                         {"Auto Release On/Off", "Env Mode", "Expansion Ratio", "LookAhead", "Makeup", "S/C Gain",
                          "S/C Listen", "S/C Mix", "S/C On"},
                         translateCompressor});
        // Ratio, attack and release are menu choices here, so a translator gets an index and the
        // shown text. In the Compressor row the same three names give a ratio and two times in ms.
        rows.push_back ({"GlueCompressor",
                         "Glue Compressor",
                         OwnEffectKind::compressor,
                         noteB,
                         {{"Threshold", R::decibels},
                          {"Ratio", R::choice},
                          {"Attack", R::choice},
                          {"Release", R::choice},
                          {"Output", R::decibels},
                          {"Dry/Wet", R::percent}},
                         {"Peak Clip In", "Range", "S/C EQ Freq", "S/C EQ Gain", "S/C EQ On", "S/C EQ Q", "S/C EQ Type",
                          "S/C Gain", "S/C Mix", "S/C On"},
                         translateGlueCompressor});
        // Eight settings for the whole device, then the same nine for each of the low, mid and
        // high bands. The band ratios are shown the other way round from the Compressor's, so
        // ratioOneTo reads "1 : 4" as 4; the ratio role takes the number in front of the colon
        // instead.
        rows.push_back ({"MultibandDynamics",
                         "Multiband Dynamics",
                         OwnEffectKind::multiband,
                         noteB,
                         {{"Low-Mid Crossover", R::frequency},
                          {"Mid-High Crossover", R::frequency},
                          {"Amount", R::percent},
                          {"Time Scaling", R::percent},
                          {"Output", R::decibels},
                          {"Master Output", R::decibels},
                          {"Soft Knee On/Off", R::onOff},
                          {"Peak/RMS Mode", R::choice},
                          {"Band Activator (Low)", R::onOff},
                          {"Above Threshold (Low)", R::decibels},
                          {"Above Ratio (Low)", R::ratioOneTo},
                          {"Below Threshold (Low)", R::decibels},
                          {"Below Ratio (Low)", R::ratioOneTo},
                          {"Input Gain (Low)", R::decibels},
                          {"Output Gain (Low)", R::decibels},
                          {"Attack Time (Low)", R::time},
                          {"Release Time (Low)", R::time},
                          {"Band Activator (Mid)", R::onOff},
                          {"Above Threshold (Mid)", R::decibels},
                          {"Above Ratio (Mid)", R::ratioOneTo},
                          {"Below Threshold (Mid)", R::decibels},
                          {"Below Ratio (Mid)", R::ratioOneTo},
                          {"Input Gain (Mid)", R::decibels},
                          {"Output Gain (Mid)", R::decibels},
                          {"Attack Time (Mid)", R::time},
                          {"Release Time (Mid)", R::time},
                          {"Band Activator (High)", R::onOff},
                          {"Above Threshold (High)", R::decibels},
                          {"Above Ratio (High)", R::ratioOneTo},
                          {"Below Threshold (High)", R::decibels},
                          {"Below Ratio (High)", R::ratioOneTo},
                          {"Input Gain (High)", R::decibels},
                          {"Output Gain (High)", R::decibels},
                          {"Attack Time (High)", R::time},
                          {"Release Time (High)", R::time}},
                         {"S/C On", "S/C Gain", "S/C Mix", "S/C Listen"},
                         translateMultiband});
        rows.push_back (eqEightRow());
        // The five names read are those translateChannelEq asks for. "Output" is recognised but
        // has no counterpart in that function.
        rows.push_back ({"ChannelEq",
                         "Channel EQ",
                         OwnEffectKind::eq,
                         noteA,
                         {{"Highpass On", R::onOff},
                          {"Low Gain", R::decibels},
                          {"Mid Freq", R::frequency},
                          {"Mid Gain", R::decibels},
                          {"High Gain", R::decibels}},
                         {"Output"},
                         translateChannelEq});
        // "Slope" is a choice, which keeps the shown text beside the index; translateEqThree tries
        // the text "48" or "24" first and then the index. The empty list means that
        // isUnfollowedParam finds nothing for this class.
        rows.push_back ({"FilterEQ3",
                         "EQ Three",
                         OwnEffectKind::eq,
                         noteA,
                         {{"GainLo", R::decibels},
                          {"GainMid", R::decibels},
                          {"GainHi", R::decibels},
                          {"FreqLo", R::frequency},
                          {"FreqHi", R::frequency},
                          {"LowOn", R::onOff},
                          {"MidOn", R::onOff},
                          {"HighOn", R::onOff},
                          {"Slope", R::choice}},
                         {},
                         translateEqThree});
        // Drive is in decibels here, as in the Roar and Tube rows.
        rows.push_back (
            {"Saturator",
             "Saturator",
             OwnEffectKind::saturator,
             noteA,
             {{"Drive", R::decibels}, {"Output", R::decibels}, {"Type", R::choice}, {"Dry/Wet", R::percent}},
             {"Color Amt Hi", "Color Amt Low", "Color Freq", "Color On", "Color Width", "Post Clip Mode", "WS Curve",
              "WS Damp", "WS Depth", "WS Drive", "WS Linearity", "WS Period", "Pre Dc Filter", "Threshold"},
             translateSaturator});
        // Drive is a percentage here, as in the Pedal row, so a shown 50 % reaches the translator
        // as 0.5. Changing the role to decibels would change the scale of the number and not only
        // its label.
        rows.push_back ({"Overdrive",
                         "Overdrive",
                         OwnEffectKind::saturator,
                         noteB,
                         {{"Drive", R::percent},
                          {"Tone", R::percent},
                          {"Dry/Wet", R::percent},
                          {"Filter Freq", R::frequency},
                          {"Filter Width", R::plain},
                          {"Preserve Dynamics", R::percent}},
                         {},
                         translateOverdrive});
        // Four of the device's many settings are read. The long second list lets the rest be
        // recognised as known, so they can be told apart from names the table has never heard of.
        rows.push_back (
            {"Roar",
             "Roar",
             OwnEffectKind::saturator,
             noteB,
             {{"Drive", R::decibels}, {"Tone Amt", R::percent}, {"Output", R::decibels}, {"Dry/Wet", R::percent}},
             {"Blend",         "Color On",       "Comp Amt",        "Comp Hp On",     "Env Attack",
              "Env Freq",      "Env Gain",       "Env Release",     "Env Thresh",     "Env Width",
              "FB Freq",       "FB Invert",      "FB Note",         "FB Synced",      "FB Time",
              "FB Time Mode",  "FB Width",       "Fb Gate On",      "Feedback",       "Flt 1 Freq",
              "Flt 1 Pre On",  "Flt 1 Res",      "Flt 1 Type",      "Flt 2 Freq",     "Flt 2 Pre On",
              "Flt 2 Res",     "Flt 2 Type",     "Flt 3 Freq",      "Flt 3 Pre On",   "Flt 3 Res",
              "Flt 3 Type",    "Global Mod Amt", "LFO 1 16th",      "LFO 1 Freq",     "LFO 1 Mode",
              "LFO 1 Morph",   "LFO 1 Smooth",   "LFO 1 Synced",    "LFO 1 Wave",     "LFO 2 16th",
              "LFO 2 Freq",    "LFO 2 Mode",     "LFO 2 Morph",     "LFO 2 Smooth",   "LFO 2 Synced",
              "LFO 2 Wave",    "Low Mid X-Over", "Mid High X-Over", "Mod Source",     "Noise 16th",
              "Noise Freq",    "Noise Mode",     "Noise Smooth",    "Noise Synced",   "Noise Type",
              "Routing",       "Shaper 1 Amt",   "Shaper 1 Bias",   "Shaper 1 Level", "Shaper 1 Type",
              "Shaper 2 Amt",  "Shaper 2 Bias",  "Shaper 2 Level",  "Shaper 2 Type",  "Shaper 3 Amt",
              "Shaper 3 Bias", "Shaper 3 Level", "Shaper 3 Type",   "Stage Select",   "Tone Freq",
              "Stage 1 On",    "Shaper 1 On",    "Flt 1 On",        "Flt 1 Morph",    "Flt 1 Peak",
              "Stage 2 On",    "Shaper 2 On",    "Flt 2 On",        "Flt 2 Morph",    "Flt 2 Peak",
              "Stage 3 On",    "Shaper 3 On",    "Flt 3 On",        "Flt 3 Morph",    "Flt 3 Peak",
              "Env Hold On",   "S/C On",         "S/C Gain",        "S/C Mix"},
             translateRoar});
        // The drives are bare numbers, and two of the three have an on switch of their own that is
        // read with them.
        rows.push_back ({"Vinyl",
                         "Vinyl Distortion",
                         OwnEffectKind::saturator,
                         noteA,
                         {{"Global Drive", R::plain},
                          {"Tracing On", R::onOff},
                          {"Tracing Drive", R::plain},
                          {"Pinch On", R::onOff},
                          {"Pinch Drive", R::plain}},
                         {"Crackle Density", "Crackle Volume", "Pinch Freq.", "Pinch Mono On", "Pinch Soft On",
                          "Pinch Width", "Tracing Freq.", "Tracing Width"},
                         translateVinyl});
        // "Type" is a choice, so the translator can go by the shown text as well as by the menu
        // index.
        rows.push_back ({"Pedal",
                         "Pedal",
                         OwnEffectKind::saturator,
                         noteB,
                         {{"Type", R::choice}, {"Drive", R::percent}, {"Output", R::decibels}, {"Dry/Wet", R::percent}},
                         {"Bass", "Mid", "Mid Freq", "Sub", "Treble"},
                         translatePedal});
        // "Tone" is a bare number here, while the Overdrive row reads its "Tone" as a fraction.
        // The same word can need another role in another class.
        rows.push_back ({"Tube",
                         "Dynamic Tube",
                         OwnEffectKind::saturator,
                         noteB,
                         {{"Drive", R::decibels}, {"Output", R::decibels}, {"Tone", R::plain}, {"Dry/Wet", R::percent}},
                         {"Attack", "Bias", "Envelope", "Release", "Tube Type"},
                         translateDynamicTube});
        // "Delay Time" is a menu choice in this class despite its name. With the time role its
        // value would be read as milliseconds and no longer as a menu index.
        rows.push_back ({"Chorus2",
                         "Chorus-Ensemble",
                         OwnEffectKind::modulation,
                         noteA,
                         {{"Rate", R::frequency},
                          {"Amount", R::percent},
                          {"Feedback", R::percent},
                          {"Dry/Wet", R::percent},
                          {"FB Invert", R::onOff},
                          {"Mode", R::choice},
                          {"Delay Time", R::choice}},
                         {"HP Freq", "Offset", "Output", "Shape", "Warmth", "Width", "Delay Taps", "HP On"},
                         translateChorusEnsemble});
        // "LFO 1 Freq" is read in Hz, but the synced rate names of both LFOs are in the second
        // list.
        rows.push_back ({"PhaserNew",
                         "Phaser-Flanger",
                         OwnEffectKind::modulation,
                         noteA,
                         {{"Mode", R::choice},
                          {"LFO Amount", R::percent},
                          {"LFO 1 Freq", R::frequency},
                          {"Feedback", R::percent},
                          {"FB Invert", R::onOff},
                          {"Dry/Wet", R::percent},
                          {"Notches", R::plain},
                          {"Center Freq", R::frequency}},
                         {"Doubler Time", "Env Amount",      "Env Attack",   "Env Enabled", "Env Release",
                          "Flanger Time", "LFO 1 Sync",      "LFO 1 Synced", "LFO 2 Freq",  "LFO 2 Sync",
                          "LFO 2 Synced", "LFO Blend",       "LFO Mix",      "LFO Morph",   "LFO Phase",
                          "LFO Spin",     "LFO Stereo Mode", "LFO Wave",     "Output",      "Safe Freq",
                          "Warmth",       "Spacing",         "Mod Dest",     "Mod Blend",   "Spread"},
                         translatePhaserFlanger});
        // "Stereo Width" is a fraction, so 120 % is stored as 1.2. "Balance" uses the pan role,
        // which reads texts such as "C" and "50L". No name of this class is listed as not
        // followed.
        rows.push_back ({"StereoGain",
                         "Utility",
                         OwnEffectKind::utility,
                         noteC,
                         {{"Output", R::decibels},
                          {"Stereo Width", R::percent},
                          {"Balance", R::pan},
                          {"Channel Mode", R::choice},
                          {"Left Inv", R::onOff},
                          {"Right Inv", R::onOff},
                          {"Mono", R::onOff},
                          {"Bass Mono", R::onOff},
                          {"Bass Freq", R::frequency},
                          {"Mute", R::onOff},
                          {"DC Filter", R::onOff}},
                         {},
                         translateUtility});
        // Two input-side names, "Input Gain" and "Threshold", and two output-side names, "Ceiling"
        // and "Output", are all read in decibels.
        rows.push_back ({"Limiter",
                         "Limiter",
                         OwnEffectKind::limiter,
                         noteC,
                         {{"Input Gain", R::decibels},
                          {"Ceiling", R::decibels},
                          {"Release", R::time},
                          {"Auto", R::onOff},
                          {"Maximize On", R::onOff},
                          {"Threshold", R::decibels},
                          {"Output", R::decibels}},
                         {"Lookahead", "Mode", "Link", "M/S Link", "Routing"},
                         translateLimiter});
        // "Return" and "Floor" are decibel values beside the threshold, and "Hold" is a time like
        // attack and release.
        rows.push_back ({"Gate",
                         "Gate",
                         OwnEffectKind::gate,
                         noteC,
                         {{"Threshold", R::decibels},
                          {"Return", R::decibels},
                          {"Attack", R::time},
                          {"Hold", R::time},
                          {"Release", R::time},
                          {"Floor", R::decibels},
                          {"FlipMode", R::choice}},
                         {"LookAhead", "S/C Listen", "S/C On", "S/C Gain", "S/C Mix", "S/C EQ Type", "S/C EQ On",
                          "S/C EQ Freq", "S/C EQ Gain", "S/C EQ Q"},
                         translateGate});
        // Many settings appear twice, once with an "LFO" name and once without, such as "Amount"
        // and "LFO Amount" or "Phase" and "LFO Phase". mainSettingsTable puts the two amounts into
        // one group for this class. "16th" and "LFO 16th" are choices here, so they give a menu
        // index and not a length in sixteenths.
        rows.push_back ({"AutoPan2",
                         "Auto Pan-Tremolo",
                         OwnEffectKind::tremolo,
                         noteD,
                         {{"Mode", R::choice},
                          {"Amount", R::percent},
                          {"Waveform", R::choice},
                          {"Invert", R::onOff},
                          {"Time Mode", R::choice},
                          {"Frequency", R::frequency},
                          {"Time", R::time},
                          {"Rate", R::choice},
                          {"16th", R::choice},
                          {"Phase", R::choice},
                          {"LFO Amount", R::percent},
                          {"LFO Wave", R::choice},
                          {"LFO Invert", R::onOff},
                          {"LFO Mode", R::choice},
                          {"LFO Freq", R::frequency},
                          {"LFO Time", R::time},
                          {"LFO Synced", R::choice},
                          {"LFO 16th", R::choice},
                          {"LFO Phase", R::choice}},
                         {"Offset", "Stereo Mode", "Spin", "Panning Shape", "Tremolo Shape", "Attack Time", "Dyn Mod",
                          "Harmonic", "Vintage", "LFO Offset", "LFO Stereo Mode", "LFO Spin", "LFO Morph",
                          "Tremolo Morph", "LFO Attack", "Dyn LFO Mod"},
                         translateAutoPan});
        // "LFO 16th" has the sixteenths role in this row, unlike the AutoPan2 row, where the same
        // name is a choice. A helper shared by both classes would receive different kinds of
        // number under that name.
        rows.push_back ({"AutoFilter2",
                         "Auto Filter",
                         OwnEffectKind::filter,
                         noteE,
                         {{"Frequency", R::frequency}, {"Resonance", R::percent},  {"Filter Type", R::choice},
                          {"Filter Slope", R::choice}, {"Drive", R::percent},      {"Control", R::percent},
                          {"Output", R::decibels},     {"Soft Clip On", R::onOff}, {"Dry/Wet", R::percent},
                          {"LFO Amount", R::percent},  {"LFO Wave", R::choice},    {"LFO Mode", R::choice},
                          {"LFO Freq", R::frequency},  {"LFO Time", R::time},      {"LFO Synced", R::choice},
                          {"LFO 16th", R::sixteenths}, {"Env Amount", R::percent}, {"Env Attack", R::time},
                          {"Env Release", R::time},    {"Circuit", R::choice}},
                         {"Filter Morph",    "Morph Slope", "Pitch",       "Formant",    "LFO Phase",  "LFO Offset",
                          "LFO Stereo Mode", "LFO Spin",    "LFO Morph",   "LFO Smooth", "LFO Q Mode", "LFO Steps",
                          "LFO S&H",         "Env Hold On", "Env S&H On",  "Env S&H",    "S/C EQ On",  "S/C EQ Type",
                          "S/C EQ Freq",     "S/C EQ Q",    "S/C EQ Gain", "S/C On",     "S/C Gain",   "S/C Mix"},
                         translateAutoFilter});
        return rows;
    }

} // namespace

// A wider list than specs(): 30 classes against 25. AlignDelay, Chorus, Flanger, Phaser and
// AutoFilter occur only here, so findLiveDeviceClass knows them while findClassSpec returns
// nullptr. The class word, display name and kind of the other 25 stand in both tables, so a change
// to one has to be made in the other as well.
const std::vector<LiveDeviceClass>& liveDeviceClasses()
{
    using K = OwnEffectKind;
    static const std::vector<LiveDeviceClass> classes{
        {"Reverb", "Reverb", K::reverb, 321},
        {"Hybrid", "Hybrid Reverb", K::reverb, 147},
        {"Delay", "Delay", K::delay, 251},
        {"FilterDelay", "Filter Delay", K::delay, 28},
        {"GrainDelay", "Grain Delay", K::delay, 52},
        {"AlignDelay", "Align Delay", K::delay, 0},
        {"Echo", "Echo", K::delay, 97},
        {"Compressor2", "Compressor", K::compressor, 82},
        {"GlueCompressor", "Glue Compressor", K::compressor, 87},
        {"Eq8", "EQ Eight", K::eq, 174},
        {"ChannelEq", "Channel EQ", K::eq, 41},
        {"FilterEQ3", "EQ Three", K::eq, 31},
        {"Overdrive", "Overdrive", K::saturator, 22},
        {"Saturator", "Saturator", K::saturator, 91},
        {"Roar", "Roar", K::saturator, 150},
        {"Vinyl", "Vinyl Distortion", K::saturator, 29},
        {"Pedal", "Pedal", K::saturator, 28},
        {"Tube", "Dynamic Tube", K::saturator, 17},
        {"Chorus2", "Chorus-Ensemble", K::modulation, 51},
        {"PhaserNew", "Phaser-Flanger", K::modulation, 25},
        {"Chorus", "Chorus", K::modulation, 32},
        {"Flanger", "Flanger", K::modulation, 20},
        {"Phaser", "Phaser", K::modulation, 32},
        {"StereoGain", "Utility", K::utility, 177},
        {"Limiter", "Limiter", K::limiter, 50},
        {"Gate", "Gate", K::gate, 34},
        {"AutoFilter2", "Auto Filter", K::filter, 70},
        {"AutoFilter", "Auto Filter (old)", K::filter, 205},
        {"AutoPan2", "Auto Pan-Tremolo", K::tremolo, 1},
        {"MultibandDynamics", "Multiband Dynamics", K::multiband, 301},
    };
    return classes;
}

// Compares the class word exactly and returns nullptr for an unknown one. The pointer leads into
// the static list and stays valid.
const LiveDeviceClass* findLiveDeviceClass (const juce::String& className)
{
    const LiveDeviceClass* found = nullptr;
    // The loop runs to the end, so with two rows of the same class word the last would win.
    // findClassSpec takes the first, and the two agree on order only as long as the words are
    // unique.
    for (const auto& row : liveDeviceClasses())
        if (className == row.className)
            found = &row;
    return found;
}

// Built once and returned by reference, so callers can keep the reference for the life of the
// program.
const juce::String& notSeenInSetNote()
{
    static const juce::String note (
        "Not seen in a Set on this Mac: none of its settings is read; the effect plays with its own defaults.");
    return note;
}

// True for the twelve class words listed, compared with case. Chorus, Flanger and Phaser are among
// them although they have no row in specs(), so a true answer does not mean that findClassSpec
// will find the class.
bool waitsForMissingSettings (const juce::String& className)
{
    static const juce::StringArray classes{"Echo",   "FilterDelay", "FilterEQ3", "Overdrive",  "Vinyl",   "Chorus2",
                                           "Chorus", "Flanger",     "Phaser",    "StereoGain", "Limiter", "Gate"};
    return classes.contains (className);
}

// The rows are built during the first call, and C++ lets other threads wait until that is done.
// buildSpecs and what it calls must not call specs() themselves, since entering the same static's
// initialisation again is undefined.
const std::vector<ClassSpec>& specs()
{
    static const std::vector<ClassSpec> rows = buildSpecs();
    return rows;
}

// The returned pointer leads into the static table, which also lets keptKeysOf recognise the row
// later by its address. A copy of the row works too, but its keys are then made afresh at each
// lookup.
const ClassSpec* findClassSpec (const juce::String& className)
{
    for (const auto& row : specs())
        if (className == row.className)
            return &row;
    return nullptr;
}

namespace
{
    // The keys of each row's names, made once with the table: every reported row is compared
    // with all of them, and a key made afresh for each would cost a copy of each name.
    struct RowKeys
    {
        // Entry i is the key of spec.params[i]. findParamSpec turns a position here straight into
        // a parameter, so the two lists must keep the same length and order.
        std::vector<juce::String> params;
        std::vector<juce::String> unfollowed;
    };

    // Adds a key for each name, even a blank one. Skipping one would shift the later keys against
    // spec.params, and findParamSpec would return the wrong parameter.
    RowKeys keysOfRow (const ClassSpec& spec)
    {
        RowKeys keys;
        for (const auto& param : spec.params)
            keys.params.push_back (paramKey (param.name));
        for (const auto* name : spec.unfollowed)
            keys.unfollowed.push_back (paramKey (name));
        return keys;
    }

    // The kept keys of a row of the table; a row from elsewhere gets its keys made for the call.
    const RowKeys* keptKeysOf (const ClassSpec& spec)
    {
        // Filled in the order of specs(), so a row and its keys share one index. The first call
        // also builds the spec table if that has not happened yet.
        static const std::vector<RowKeys> all = []
        {
            std::vector<RowKeys> keys;
            for (const auto& row : specs())
                keys.push_back (keysOfRow (row));
            return keys;
        }();
        const auto& rows = specs();
        // std::less orders any two pointers, even when they do not belong to the same array. The
        // built-in < gives no dependable answer for a row that lies outside the table.
        const std::less<const ClassSpec*> before;
        // True for a row before the start or at or past the end of the table, and nullptr then
        // tells the caller to make the keys itself.
        if (rows.empty() || before (&spec, rows.data()) || !before (&spec, rows.data() + rows.size()))
            return nullptr;
        // Subtracting the pointers is only defined inside one array, which the range test above
        // has established. The EQ Eight row is the tenth, so its keys are all[9].
        return &all[size_t (&spec - rows.data())];
    }
} // namespace

// Names are compared by their keys and not letter by letter, so two spellings with the same key
// find the same parameter. The first match wins. The pointer leads into the given spec and lasts
// only as long as that spec's list.
const ParamSpec* findParamSpec (const ClassSpec& spec, const juce::String& name)
{
    const auto key = paramKey (name);
    // Stops a blank name here, before it could match an entry whose key is also empty.
    if (key.isEmpty())
        return nullptr;
    const auto* kept = keptKeysOf (spec);
    // Holds the keys of a row from outside the table and is left empty for a table row. It is
    // declared here, outside any inner block, so that the reference below stays valid throughout
    // the search.
    const auto made = kept == nullptr ? keysOfRow (spec) : RowKeys();
    // Both sides are existing const vectors, so this binds a reference and copies no strings.
    const auto& keys = kept != nullptr ? kept->params : made.params;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &spec.params[i];
    return nullptr;
}

// False has two meanings: the name is one the translation reads, or the row does not know it at
// all. findParamSpec tells the two apart.
bool isUnfollowedParam (const ClassSpec& spec, const juce::String& name)
{
    const auto key = paramKey (name);
    if (key.isEmpty())
        return false;
    const auto* kept = keptKeysOf (spec);
    const auto made = kept == nullptr ? keysOfRow (spec) : RowKeys();
    const auto& keys = kept != nullptr ? kept->unfollowed : made.unfollowed;
    return std::find (keys.begin(), keys.end(), key) != keys.end();
}

// Makes a plain copy of the class table without the roles and translators, with the names in
// string arrays. A new table is built on each call, so a caller that needs it often should keep
// the result.
std::vector<LiveClassEntry> buildLiveClassTable()
{
    std::vector<LiveClassEntry> table;
    for (const auto& row : specs())
    {
        // The two empty lists at the end are the read and the unfollowed names, filled by the
        // loops below in the order of the row.
        LiveClassEntry entry{row.className, row.displayName, row.kind, row.provenance, {}, {}};
        for (const auto& param : row.params)
            entry.paramNames.add (param.name);
        for (const auto* name : row.unfollowed)
            entry.unfollowedNames.add (name);
        table.push_back (std::move (entry));
    }
    return table;
}

// Maps a class word to groups of its most telling settings. The keys are the 25 classes of
// specs(), and the names come from the lists those rows read, so renaming a parameter there means
// changing it here too. A class without an entry has to be looked up with find, because operator[]
// is not available on a const map.
const std::map<juce::String, std::vector<juce::StringArray>>& mainSettingsTable()
{
    static const auto table = []
    {
        std::map<juce::String, std::vector<juce::StringArray>> table;
        table["Reverb"] = {{"Decay Time"}, {"Dry/Wet"}};
        table["Hybrid"] = {{"Decay"}, {"Dry/Wet"}};
        // "L Time" and "L 16th" share a group because they are the free and the synced form of one
        // delay time, while the sync switch has a group of its own.
        table["Delay"] = {{"L Time", "L 16th"}, {"L Sync"}, {"Feedback"}, {"Dry/Wet"}};
        // The first group holds both time forms of the three lines, and feedbacks and volumes are
        // grouped across the lines too. The three input switches stay separate, one group for
        // each.
        table["FilterDelay"] = {
            {"1 Time Delay", "1 Beat Delay", "2 Time Delay", "2 Beat Delay", "3 Time Delay", "3 Beat Delay"},
            {"1 Input On"},
            {"2 Input On"},
            {"3 Input On"},
            {"1 Feedback", "2 Feedback", "3 Feedback"},
            {"Dry"},
            {"1 Volume", "2 Volume", "3 Volume"}};
        table["GrainDelay"] = {{"Time Delay", "Beat Delay"}, {"Delay Mode"}, {"Feedback"}, {"DryWet"}};
        table["Echo"] = {{"L Sync"}, {"L Time", "L Synced", "L 16th"}, {"Feedback"}, {"Dry Wet"}};
        table["Compressor2"] = {{"Threshold"}, {"Ratio"}};
        table["GlueCompressor"] = {{"Threshold"}, {"Ratio"}};
        // One band's upper threshold stands for the dynamics here; the low and high bands are not
        // listed.
        table["MultibandDynamics"] = {{"Low-Mid Crossover"}, {"Mid-High Crossover"}, {"Above Threshold (Mid)"}};
        // Built by a function because the names carry band numbers; this gives 32 groups, the
        // largest entry in the map.
        table["Eq8"] = eqEightMainGroups();
        table["ChannelEq"] = {{"Low Gain"}, {"Mid Freq"}, {"Mid Gain"}, {"High Gain"}};
        table["FilterEQ3"] = {{"GainLo"}, {"GainMid"}, {"GainHi"}};
        table["Saturator"] = {{"Drive"}, {"Dry/Wet"}};
        table["Overdrive"] = {{"Drive"}, {"Dry/Wet"}};
        table["Roar"] = {{"Drive"}, {"Dry/Wet"}};
        table["Vinyl"] = {{"Global Drive"}, {"Tracing Drive"}, {"Pinch Drive"}};
        table["Pedal"] = {{"Drive"}, {"Dry/Wet"}};
        table["Tube"] = {{"Drive"}, {"Dry/Wet"}};
        table["Chorus2"] = {{"Rate"}, {"Amount"}, {"Dry/Wet"}};
        // The amount is accepted under either of the two names the AutoPan2 row reads it by.
        table["AutoPan2"] = {{"Mode"}, {"Amount", "LFO Amount"}};
        table["PhaserNew"] = {{"Mode"}, {"LFO 1 Freq"}, {"LFO Amount"}, {"Dry/Wet"}};
        table["StereoGain"] = {{"Output"}, {"Stereo Width"}};
        table["Limiter"] = {{"Input Gain"}, {"Ceiling"}};
        table["Gate"] = {{"Threshold"}, {"Floor"}};
        table["AutoFilter2"] = {{"Filter Type"}, {"Frequency"}, {"Dry/Wet"}};
        return table;
    }();
    return table;
}

} // namespace quorlin::tolven
