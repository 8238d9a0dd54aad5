/*
 * Says which positions in a Logic plug-in's list of floats hold which parameter, and reads them
 * out. stockParameterNames picks a row list by type and variant; most lists are written out, while
 * those of the equalisers and the Multipressor are partly computed from a regular layout.
 * logicStockParamValues then uses each row's index to fetch a value from the chunk and joins it
 * with the name and unit. Positions without a row are passed over, and an unknown device yields an
 * empty list.
 */
#include "readers/stockstates/StockParamNames.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    using Rows = std::vector<StockParamName>;

    // Appends 40 rows, ten for each band, to what the caller has already put in. The bands lie in
    // reverse order in the chunk: band 4 takes indices 5 to 13, band 3 takes 16 to 24, band 2
    // takes 27 to 35 and band 1 takes 38 to 46.
    void addMultipressorBands (Rows& rows)
    {
        struct BandParam
        {
            // Counted from the band's base and starting at 1, so the base itself is not one of the
            // band's parameters.
            int offset;
            // Ends in a space because the band number is attached directly: "Attack " and 1 give
            // "Attack 1".
            const char* prefix;
            const char* unit;
        };

        static const BandParam params[] = {
            {1, "Reduction ", "dB"},       {2, "Exp. Threshold ", "dB"}, {3, "Exp. Ratio ", ""},
            {4, "Comp. Threshold ", "dB"}, {5, "Comp. Ratio ", ""},      {6, "Make Up ", "dB"},
            {7, "Attack ", "ms"},          {8, "Release ", "ms"},        {9, "Monitor Band ", ""},
        };

        for (int band = 1; band <= 4; ++band)
        {
            // Each band lies 11 places below the one before: the bases are 37, 26, 15 and 4. Nine
            // of the 11 places are band parameters. The other two leave room for a crossover
            // frequency, which the caller adds, and one index without a name.
            const auto base = 48 - 11 * band;
            for (const auto& param : params)
                rows.push_back ({base + param.offset, param.prefix + juce::String (band), param.unit});
            // The bypass switches sit outside the band blocks and also run backwards, from 53 for
            // band 1 to 50 for band 4. The finished list is therefore not sorted by index, which
            // does no harm because every row is looked up by its own index.
            rows.push_back ({54 - band, "Bypass " + juce::String (band), ""});
        }
    }

    // Eight bands of four consecutive values fill indices 1 to 32, followed by three single rows.
    // The order of `bands` fixes the indices, so moving a name would attach it to another band's
    // values.
    Rows channelEqRows()
    {
        static const char* const bands[] = {"Low Cut", "Low Shelf", "Peak 1",     "Peak 2",
                                            "Peak 3",  "Peak 4",    "High Shelf", "High Cut"};
        Rows rows;

        for (int k = 0; k < 8; ++k)
        {
            const juce::String band (bands[k]);
            // The first and last bands are cuts. Their third value is a slope without a unit,
            // where the other bands have a gain in dB: index 3 is "Low Cut Slope", but index 11 is
            // "Peak 1 Gain".
            const auto isCut = k == 0 || k == 7;
            rows.push_back ({4 * k + 1, band + " On/Off", ""});
            rows.push_back ({4 * k + 2, band + " Frequency", "Hz"});
            rows.push_back ({4 * k + 3, band + (isCut ? " Slope" : " Gain"), isCut ? "" : "dB"});
            rows.push_back ({4 * k + 4, band + " Q-Factor", ""});
        }

        rows.push_back ({33, "Master Gain", "dB"});
        // Indices 34 to 41 have no names, so these two rows cannot simply be counted on from the
        // master gain.
        rows.push_back ({42, "Gain-Q coupling", ""});
        rows.push_back ({43, "Gain-Q Couple Mode", ""});
        return rows;
    }

    // Builds a new list on each call. The first number in a row is the position in the chunk, not
    // in the list, so gaps are deliberate and must not be closed when rows are edited. The unit is
    // a label only, and no value is converted to fit it.
    Rows variantZeroRows (std::int32_t type)
    {
        switch (type)
        {
        case 145: // Chorus
            return {{1, "Mix", "%"}, {2, "Intensity", "%"}, {3, "Rate", "Hz"}, {4, "D-mode", ""}};
        case 146: // Flanger
            return {
                {1, "Mix", "%"}, {2, "Intensity", "%"}, {3, "Rate", "Hz"}, {4, "Feedback", "%"}, {5, "Rate Sync", ""}};
        // Feedback is at index 4 here but at 18 in the Echo variant of the same type, while Dry
        // and Wet are at 20 and 21 in both.
        case 147: // Tape Delay
            return {{4, "Feedback", "%"},
                    {5, "High Cut", "Hz"},
                    {6, "Low Cut", "Hz"},
                    {7, "Sync To Tempo", ""},
                    {8, "Note", ""},
                    {9, "Deviation", "%"},
                    {10, "Smooth", "%"},
                    {11, "Flutter Rate", "Hz"},
                    {12, "Flutter Intensity", "%"},
                    {13, "LFO Rate", "Hz"},
                    {14, "LFO Depth", "%"},
                    {15, "Freeze", ""},
                    {20, "Dry", "%"},
                    {21, "Wet", "%"},
                    {22, "Clip Threshold", "dB"},
                    {23, "Delay Time", "ms"},
                    {24, "Stereo Spread", "%"},
                    {25, "Head Mode", ""}};
        // The last row is far from the rest: "Routing Preset" at 59 shows up only if the chunk
        // holds at least 60 values.
        case 148: // Stereo Delay
            return {{1, "Mix Left", "%"},          {2, "Mix Right", "%"},       {3, "Delay Time Left", "ms"},
                    {4, "Delay Time Right", "ms"}, {5, "Feedback Left", "%"},   {6, "Feedback Right", "%"},
                    {7, "Crossfeed L->R", "%"},    {8, "Crossfeed R->L", "%"},  {11, "Beat Sync", ""},
                    {12, "Note Left", ""},         {13, "Deviation Left", "%"}, {14, "Note Right", ""},
                    {15, "Deviation Right", "%"},  {16, "Input Left", ""},      {17, "Input Right", ""},
                    {18, "FB Phase Left", ""},     {19, "FB Phase Right", ""},  {20, "FB Phase L->R", ""},
                    {21, "FB Phase R->L", ""},     {23, "High Cut Left", "Hz"}, {24, "Low Cut Left", "Hz"},
                    {25, "High Cut Right", "Hz"},  {26, "Low Cut Right", "Hz"}, {27, "Stereo Link", ""},
                    {59, "Routing Preset", ""}};
        case 150: // SilverVerb
            return {{2, "Pre Delay", "ms"},
                    {3, "Reflectivity", "%"},
                    {4, "Room Size", ""},
                    {5, "High Cut", "Hz"},
                    {6, "Low Cut", "Hz"},
                    {7, "Density/Time", "%"},
                    {8, "Modulation Rate", "Hz"},
                    {9, "Modulation Int", ""},
                    {10, "Modulation Phase", ""},
                    {11, "Dry", "%"},
                    {12, "Wet", "%"},
                    {13, "Section On/Off Toggle", ""}};
        // The Microphaser variant shares this type number. It also has its feedback at 4, but uses
        // index 16, which has no name here, for its intensity.
        case 152: // Phaser
            return {
                {1, "Rate LFO 1", "Hz"},  {2, "Rate LFO 2", "Hz"},    {3, "LFO Mix", "%"},    {4, "Feedback", "%"},
                {5, "Sweep Floor", "Hz"}, {6, "Sweep Ceiling", "Hz"}, {7, "Stages", ""},      {9, "Phase", ""},
                {10, "Output Mix", "%"},  {12, "Warmth", ""},         {13, "FB Filter", ""},  {14, "LP Cutoff", "Hz"},
                {15, "HP Cutoff", "Hz"},  {19, "LFO 1 Sync", ""},     {20, "LFO 2 Sync", ""}, {21, "Sweep Mode", ""}};
        case 154: // Compressor
            return {{1, "Compressor Threshold", "dB"},
                    {2, "Ratio", ""},
                    {3, "Attack", "ms"},
                    {4, "Release", "ms"},
                    {5, "Gain", "dB"},
                    {6, "Knee", ""},
                    {7, "Peak/RMS", ""},
                    {8, "Auto Gain", ""},
                    {9, "Output Distortion", ""},
                    {10, "Circuit Type", ""},
                    {11, "Side Chain Detection", ""},
                    {12, "Limiter Threshold", "dB"},
                    {13, "Limiter", ""},
                    {14, "Auto Release", ""},
                    {16, "Activity", ""},
                    {25, "Mix", "%"},
                    {27, "Input Gain", "dB"},
                    {28, "Output Gain", "dB"}};
        case 156: // Expander
            return {{1, "Threshold", "dB"}, {2, "Ratio", ""},     {3, "Attack", "ms"},
                    {4, "Release", "ms"},   {5, "Gain", "dB"},    {6, "Softknee", ""},
                    {7, "Peak/RMS", ""},    {8, "Auto Gain", ""}, {9, "Output Clip", ""}};
        case 161: // Ensemble
            return {{1, "Mix", "%"},
                    {2, "Effect Volume", "dB"},
                    {3, "Voices", ""},
                    {4, "Rate LFO 1", "Hz"},
                    {5, "Intensity LFO 1", "%"},
                    {6, "Rate LFO 2", "Hz"},
                    {7, "Intensity LFO 2", "%"},
                    {8, "Random Rate", "Hz"},
                    {9, "Random Intensity", "%"},
                    {10, "Phase", ""},
                    {11, "Spread", "%"},
                    {12, "Section 1 On/Off", ""},
                    {13, "Section 2 On/Off", ""},
                    {14, "Section 3 On/Off", ""}};
        case 179: // Noise Gate
            return {{1, "Threshold", "dB"},
                    {2, "Hysteresis", "dB"},
                    {3, "Reduction", "dB"},
                    {4, "Attack", "ms"},
                    {5, "Hold", "ms"},
                    {6, "Release", "ms"},
                    {7, "Key HighCut", "Hz"},
                    {8, "Key LowCut", "Hz"},
                    {9, "Lookahead", "ms"},
                    {10, "Key Filter Monitor", ""},
                    {12, "Key Filter Mode", ""},
                    {13, "Key Filter On/Off", ""},
                    {14, "Mode", ""},
                    {15, "Ducking", "dB"}};
        // The two filter frequencies differ in unit, Hz for the low cut and kHz for the high cut.
        // The number is passed on as stored, so comparing them needs a conversion by the reader.
        // The LFO rates of the right channel stand apart from the left ones, at 15 and 16.
        case 181: // Modulation Delay
            return {{1, "Output Mix", "%"},     {2, "Flanger/Chorus", "%"},
                    {3, "Mod. Intensity", "%"}, {4, "Rate LFO 1 L", "Hz"},
                    {5, "Rate LFO 2 L", "Hz"},  {6, "LFO Mix", "%"},
                    {7, "Feedback", "%"},       {8, "Volume Modulation", "%"},
                    {9, "De-Warble", ""},       {10, "ConstantMod", ""},
                    {11, "LFO Phase", ""},      {15, "Rate LFO 1 R", "Hz"},
                    {16, "Rate LFO 2 R", "Hz"}, {17, "Stereo", ""},
                    {21, "Filter On/Off", ""},  {22, "Low Cut", "Hz"},
                    {23, "High Cut", "kHz"},    {24, "D-mode", ""}};
        case 185: // Tremolo
            return {{1, "Depth", "%"},      {2, "Rate", ""},   {3, "Symmetry", "%"},     {4, "Smoothing", "%"},
                    {5, "Stereophase", ""}, {7, "Offset", ""}, {9, "Translate Rate", ""}};
        case 193: // Adaptive Limiter
            return {{2, "Gain", "dB"},
                    {3, "Out Ceiling", "dB"},
                    {5, "Lookahead", "ms"},
                    {6, "Remove DC", ""},
                    {9, "True Peak Detection", ""}};
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of `rows`, which C++ does not allow.
        case 194: // Multipressor
        {
            // The crossovers at 3, 14 and 25 fall between the band blocks, and they too run from
            // the top band down. With the 40 rows added by addMultipressorBands the list has 46
            // rows, and no index is used twice.
            Rows rows{{2, "Lookahead", "ms"},
                      {3, "Xover Frequency 3/4", "Hz"},
                      {14, "Xover Frequency 2/3", "Hz"},
                      {25, "Xover Frequency 1/2", "Hz"},
                      {47, "Master Gain", "dB"},
                      {49, "AutoGain", ""}};
            addMultipressorBands (rows);
            return rows;
        }
        case 197: // Exciter
            return {{1, "Frequency", "Hz"}, {2, "Color", ""}, {3, "Harmonics", "%"}, {4, "Dry Signal", ""}};
        case 199: // Limiter
            return {{1, "Gain", "dB"},      {2, "Lookahead", "ms"},    {3, "Softknee", ""},
                    {4, "Release", "ms"},   {5, "Output Level", "dB"}, {7, "True Peak Detection", ""},
                    {8, "Limiter Mode", ""}};
        // Both equalisers use the same layout, so a change in channelEqRows affects the two of
        // them.
        case 236: // Channel EQ
        case 243: // Linear Phase EQ
            return channelEqRows();
        // Hz and kHz are mixed within this device: "Low Freq" is in Hz and "High Freq" in kHz.
        // Each unit has to stay with its own row.
        case 284: // Vintage Tube EQ
            return {{2, "Program EQ On/Off", ""},
                    {3, "Low Boost", ""},
                    {4, "Low Atten", ""},
                    {5, "Low Freq", "Hz"},
                    {6, "High Atten", ""},
                    {7, "High Atten Sel", "kHz"},
                    {8, "High Boost", ""},
                    {9, "High Freq", "kHz"},
                    {10, "High Bandwidth", ""},
                    {12, "Mid-Range EQ On/Off", ""},
                    {13, "Low Peak", ""},
                    {14, "Mid-Range Low Freq", "Hz"},
                    {15, "Dip", ""},
                    {16, "Dip Freq", "kHz"},
                    {17, "Dip Q", ""},
                    {18, "High Peak", ""},
                    {19, "Mid-Range High Freq", "kHz"},
                    {20, "Phase", ""},
                    {21, "Output Mode", ""},
                    {22, "Drive", ""},
                    {23, "Volume", "dB"}};
        // The bands run from high to low, each at half the frequency of the one before, so index 1
        // is 16 kHz and index 10 is 31.25 Hz.
        case 285: // Vintage Graphic EQ
            return {{1, "16 kHz", "dB"},     {2, "8 kHz", "dB"},     {3, "4 kHz", "dB"},    {4, "2 kHz", "dB"},
                    {5, "1 kHz", "dB"},      {6, "500 Hz", "dB"},    {7, "250 Hz", "dB"},   {8, "125 Hz", "dB"},
                    {9, "62.5 Hz", "dB"},    {10, "31.25 Hz", "dB"}, {11, "Phase", ""},     {12, "Detune", ""},
                    {13, "Output Mode", ""}, {14, "Drive", ""},      {15, "EQ On/Off", ""}, {16, "Volume", "dB"}};
        case 286: // Vintage Console EQ
            return {{1, "High Gain", ""},  {2, "Mid Gain", ""},        {3, "Mid Freq", "kHz"}, {4, "Low Gain", ""},
                    {5, "Low Freq", "Hz"}, {6, "Low Cut", "Hz"},       {7, "High On/Off", ""}, {8, "Mid On/Off", ""},
                    {9, "Low On/Off", ""}, {10, "Low Cut On/Off", ""}, {11, "Phase", ""},      {12, "Output Mode", ""},
                    {13, "Drive", ""},     {14, "EQ On/Off", ""},      {15, "Volume", "dB"}};
        // The later rows come in regular groups with one unnamed index between neighbours. The
        // four damping bands start at 24, 27, 30 and 33 with two rows each, and the six output EQ
        // bands start at 38, 42, 46, 50, 54 and 58 with three rows each.
        case 287: // ChromaVerb
            return {{1, "Dry", "%"},
                    {2, "Wet", "%"},
                    {3, "Room Type", ""},
                    {4, "Predelay", "ms"},
                    {5, "Predelay Sync", ""},
                    {6, "Decay Time", "s"},
                    {7, "DecayTime Sync", ""},
                    {8, "Attack", "%"},
                    {9, "Size", "%"},
                    {10, "Density", "%"},
                    {11, "Distance", "%"},
                    {12, "Early/Late Mix", "%"},
                    {13, "Width", "%"},
                    {14, "Mono Maker on/off", ""},
                    {15, "Mono Maker Freq", "Hz"},
                    {16, "Freeze", ""},
                    {17, "Quality", ""},
                    {19, "Modulation Amount", "%"},
                    {20, "Modulation Speed", "Hz"},
                    {21, "Modulation Waveform", ""},
                    {24, "Damping Low Shelf Freq", "Hz"},
                    {25, "Damping Low Shelf Ratio", ""},
                    {27, "Damping Low Peak Freq", "Hz"},
                    {28, "Damping Low Peak Ratio", ""},
                    {30, "Damping High Peak Freq", "Hz"},
                    {31, "Damping High Peak Ratio", ""},
                    {33, "Damping High Shelf Freq", "Hz"},
                    {34, "Damping High Shelf Ratio", ""},
                    {37, "Out EQ On/Off", ""},
                    {38, "Low Cut On/Off", ""},
                    {39, "Low Cut Freq", "Hz"},
                    {40, "Low Cut Order", ""},
                    {42, "Low Shelf On/Off", ""},
                    {43, "Low Shelf Freq", "Hz"},
                    {44, "Low Shelf Gain", "dB"},
                    {46, "Low Peak On/Off", ""},
                    {47, "Low Peak Freq", "Hz"},
                    {48, "Low Peak Gain", "dB"},
                    {50, "High Peak On/Off", ""},
                    {51, "High Peak Freq", "Hz"},
                    {52, "High Peak Gain", "dB"},
                    {54, "High Shelf On/Off", ""},
                    {55, "High Shelf Freq", "Hz"},
                    {56, "High Shelf Gain", "dB"},
                    {58, "High Cut On/Off", ""},
                    {59, "High Cut Freq", "Hz"},
                    {60, "High Cut Order", ""}};
        case 291: // DeEsser 2
            return {{1, "Max Reduction", "dB"}, {2, "Threshold", "dB"}, {4, "Detector-Frequency", "Hz"},
                    {6, "Filter Solo", ""},     {7, "Range", ""},       {9, "Filter Mode", ""},
                    {10, "Threshold Mode", ""}};
        // Types 151 and 166 also end here, although logicStockDeviceName has names for them. A
        // named device may thus have no parameter rows.
        default:
            return {};
        }
    }
} // namespace

// The two special pairs are the same ones that logicStockDeviceName knows, so a new variant needs
// an entry in both places to get a name and rows.
std::vector<StockParamName> stockParameterNames (std::int32_t type, int variant)
{
    if (variant == 0)
        return variantZeroRows (type);

    if (type == 147 && variant == 0x21) // Echo
        return {{17, "Time", ""}, {18, "Feedback", "%"}, {19, "Color", ""}, {20, "Dry", "%"}, {21, "Wet", "%"}};

    if (type == 152 && variant == 0x22) // Microphaser
        return {{1, "LFO Rate", "Hz"}, {4, "Feedback", "%"}, {16, "Intensity", "%"}, {19, "LFO Sync", ""}};

    // An unknown variant gets no rows instead of those of variant 0, because the same index can
    // mean something else there: 19 is "LFO 1 Sync" in the Phaser, but "Color" in the Echo.
    return {};
}

// Values come out in the order of the row list, not by index. Rows can be missing from the result,
// so match them by name and not by position.
std::vector<StockParamValue> logicStockParamValues (const FloatParamChunk& chunk)
{
    std::vector<StockParamValue> values;

    for (const auto& row : stockParameterNames (chunk.type, chunk.variant))
    {
        // This test has to come before the read below. A short chunk is no error and merely loses
        // the rows it cannot fill: with 40 values, a Channel EQ keeps indices 1 to 33 and drops 42
        // and 43.
        if (row.index < 0 || (size_t)row.index >= chunk.values.size())
            continue;

        const auto value = chunk.values[(size_t)row.index];
        // Infinities and NaN are left out, so the later text output and comparisons deal with
        // ordinary numbers only.
        if (std::isfinite (value))
            values.push_back ({row.name, (double)value, {}, row.unit});
    }

    // Empty for an unknown device, but also for a known one whose chunk has no usable value, so an
    // empty result does not tell the two apart.
    return values;
}

} // namespace quorlin::tolven
