#include "stockdevices/live/LiveSetTranslation.h"

#include "app/base/XmlParser.h"
#include "effects/OwnParameterTable.h"
#include "effects/SaturatorSetUp.h"
#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin::tolven
{
namespace
{
    // What a damaged Set must not pass: the limits that the translation of Live's reports puts on the
    // same settings.
    constexpr double maxFeedback = 0.99;
    // In seconds, so both reverbs convert to seconds before they apply these limits.
    constexpr double minDecaySeconds = 0.1, maxDecaySeconds = 60.0;
    constexpr double maxPredelayMs = 1000.0;
    // All four are in milliseconds. The gate does not use them: it has narrower limits of its own.
    constexpr double minAttackMs = 0.01, maxAttackMs = 5000.0, minReleaseMs = 0.05, maxReleaseMs = 5000.0;
    constexpr double minEqHz = 10.0, maxEqHz = 22000.0, minEqQ = 0.1, maxEqQ = 30.0, maxEqGainDb = 30.0;

    // Halves go away from zero, so 2.5 gives 3. The echo's note texts use roundHalfEven instead,
    // which gives 2 there, so the two are not interchangeable.
    double roundedAway (double value)
    {
        return std::round (value);
    }

    // One device's reads, with the tempo the caller gives.
    struct SetDevice
    {
        // Held by reference: the element must outlive this object, which lives only for the length
        // of one translation.
        const juce::XmlElement& element;
        // In beats per minute and unchecked. Both functions that use it replace a tempo that is
        // not finite with 120 and raise a slow one to 20.
        double tempo;

        double value (const juce::String& path, double fallback) const
        {
            return liveSetValue (element, path, fallback);
        }
        // Callers use the result as an index into arrays of count entries without another check,
        // so count must match the length of the array.
        int choice (const juce::String& path, int count, double fallback) const
        {
            return liveSetChoice (element, path, count, fallback);
        }
        bool flag (const juce::String& path, bool fallback) const { return liveSetFlag (element, path, fallback); }
        // Looks for a child of the device itself by its bare name. The slash-separated paths that
        // the reads above accept do not work here.
        bool has (const juce::String& name) const { return firstChildWithTag (element, name) != nullptr; }

        // The length of a sixteenth note in ms; the tempo counts as at least 20 BPM.
        double sixteenthMs() const
        {
            // The finite check has to come first, because std::max would pass a NaN tempo on. At
            // 120 BPM a sixteenth is 60000 / 120 * 0.25 = 125 ms; at the floor of 20 BPM it is 750
            // ms.
            const double t = std::isfinite (tempo) ? std::max (tempo, 20.0) : 120.0;
            return 60000.0 / t * 0.25;
        }

        // The rate in Hz of a note length in whole notes.
        double syncedRate (double length) const
        {
            const double t = std::isfinite (tempo) ? std::max (tempo, 20.0) : 120.0;
            // Whole notes per second divided by the length: at 120 BPM that is 0.5, so a quarter
            // note (0.25) gives 2 Hz. The floor of 0.001 keeps a zero length from dividing by
            // zero.
            return t / 60.0 * 0.25 / std::max (length, 0.001);
        }
    };

    void addNotes (LiveDeviceStandIn& s, std::initializer_list<const char*> notes)
    {
        for (const auto* text : notes)
            s.ignored.add (text);
    }

    // Maps a stored index to a count of sixteenth notes. The usual fallback index 2 gives 3
    // sixteenths, 375 ms at 120 BPM. Every choice that indexes it must pass a count of 8.
    constexpr double sixteenths[] = {1, 2, 3, 4, 5, 6, 8, 16};

    // Reverbs --------------------------------------------------------------------------------

    void reverb (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& r = s.reverb;
        r.mode = 1;
        // Live's value is in ms: the fallback 2500 becomes 2.5 s.
        r.decay = float (limitedTo (d.value ("DecayTime", 2500) / 1000.0, minDecaySeconds, maxDecaySeconds));
        r.predelay = float (limitedTo (d.value ("PreDelay", 2.5), 0.0, maxPredelayMs));
        // Room size goes on a logarithmic scale: 100 gives 0.5, 500 gives 1 and 20 gives 0. The
        // floor of 0.22 keeps zero or negative sizes out of the logarithm and gives about -1.40,
        // just inside the lower limit.
        r.room = float (limitedTo (
            0.5 + 0.5 * std::log10 (std::max (d.value ("RoomSize", 100), 0.22) / 100.0) / std::log10 (5.0), -1.5, 1.0));
        const bool shelfOn = d.flag ("ShelfHighOn", true);
        const double shelfHz = d.value ("ShelfHiFreq", 4500);
        // With the shelf off, damping moves up to 20 kHz instead of being left at the block's
        // default.
        r.damping = float (shelfOn ? shelfHz : 20000.0);
        const double filterType = d.value ("HighFilterType", 0);
        const double shelfGain = d.value ("ShelfHiGain", 0.7);
        // Only filter type 0 passes a shelf gain on. That gain is at least 0.05, so a value of 0
        // here can only mean another filter type.
        r.dampingShelfGain = roundedAway (filterType) == 0.0 ? float (limitedTo (shelfGain, 0.05, 1.0)) : 0.0f;
        const bool lowCutOn = d.flag ("BandHighOn", true);
        const double width = d.value ("BandWidth", 5.85);
        const double centre = d.value ("BandFreq", 830);
        // The band is stored as a centre and a width in octaves, so its edges lie half the width
        // to either side. The fallbacks, 830 Hz and 5.85 octaves, give about 109 Hz here and 6304
        // Hz for the high cut below. BandHighOn switches the lower edge, BandLowOn the upper one.
        r.lowcut = lowCutOn ? float (centre / std::pow (2.0, 0.5 * width)) : 75.0f;
        const bool highCutOn = d.flag ("BandLowOn", true);
        r.inputHighCut = highCutOn ? float (centre * std::pow (2.0, 0.5 * width)) : 0.0f;
        r.mix = float (d.value ("MixDirect", 1));
        addNotes (s, {"early reflections and their spin", "chorus", "diffusion network shape", "freeze", "stereo width",
                      "reflect and diffuse levels"});
    }

    void hybridReverb (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& r = s.reverb;
        r.mode = 2;
        // These two values stay when the EQ is off or its band is of a type other than 0; the EQ
        // part further down overwrites them only for type 0.
        r.lowcut = 20.0f;
        r.inputHighCut = 0.0f;
        const bool synced = d.flag ("PreDelay_Sync", false);
        const double predelay =
            synced ? d.value ("PreDelay_Sixteenth", 1) * d.sixteenthMs() : d.value ("PreDelay_Time", 0.01) * 1000.0;
        // Both ways of storing the predelay arrive here in ms: one sixteenth at 120 BPM is 125 ms,
        // and an unsynced 0.01 s is 10 ms. A long synced count at a slow tempo is cut at 1000 ms.
        r.predelay = float (limitedTo (predelay, 0.0, maxPredelayMs));
        // The stored 0 to 1 spans 0.2 s to 12 s exponentially; the fallback 0.45 gives about 1.26
        // s.
        r.decay = float (limitedTo (0.2 * std::pow (60.0, limitedTo (d.value ("Algorithm_Decay", 0.45), 0.0, 1.0)),
                                    minDecaySeconds, maxDecaySeconds));
        r.room = float (limitedTo (d.value ("Algorithm_Size", 0.5), 0.0, 1.0));
        // Falls by 4.3 octaves over the range: 0 gives 20 kHz, 0.5 about 4.5 kHz and 1 about 1
        // kHz.
        r.damping = float (20000.0 / std::pow (2.0, 4.3 * limitedTo (d.value ("Algorithm_Damping", 0), 0.0, 1.0)));
        const bool eqOn = d.flag ("Eq_On", true);
        const double lowType = d.value ("Eq_LowBandType", 0);
        const double lowHz = d.value ("Eq_LowBandFrequency", 80);
        if (eqOn && roundedAway (lowType) == 0.0)
            r.lowcut = float (limitedTo (lowHz, 20.0, 2000.0));
        // The fallback type is 1, so a Set without this setting gets no input high cut, while a
        // missing low band type counts as 0 and does set the low cut.
        const double highType = d.value ("Eq_HighBandType", 1);
        const double highHz = d.value ("Eq_HighBandFrequency", 5000);
        if (eqOn && roundedAway (highType) == 0.0)
            r.inputHighCut = float (limitedTo (highHz, 20.0, 1000000.0));
        r.mix = float (d.value ("DryWet", 0.5));
        addNotes (s, {"the convolution part (its impulse response)", "algorithm type", "shimmer, tides, freeze",
                      "its EQ's shelves and peaks", "modulation", "stereo width", "vintage"});
    }

    // Delays ---------------------------------------------------------------------------------

    double liveSetDelayLineMs (const SetDevice& d, const juce::String& side)
    {
        // The offset is a fraction of the note length: 3 sixteenths with an offset of 0.1 at 120
        // BPM are 1.1 * 125 * 3 = 412.5 ms. Only the unsynced time is stored in seconds, hence the
        // factor of 1000 below.
        if (d.flag ("DelayLine_Sync" + side, true))
            return (d.value ("DelayLine_Offset" + side, 0) + 1.0) * d.sixteenthMs() *
                   sixteenths[d.choice ("DelayLine_SyncedSixteenth" + side, 8, 2)];
        return d.value ("DelayLine_Time" + side, 0.1) * 1000.0;
    }

    void delay (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.delay;
        b.delayMode = 1;
        b.left = float (liveSetDelayLineMs (d, "L"));
        const bool linked = d.flag ("DelayLine_Link", false);
        // Linked sides copy the finished left time, so the right side's own settings are not read
        // for it.
        b.right = linked ? b.left : float (liveSetDelayLineMs (d, "R"));
        b.pingpong = d.flag ("DelayLine_PingPong", false);
        const char* ids[] = {"left", "right"};
        for (int i = 0; i < 2; ++i)
        {
            // A linked right side also takes its text from the left side's settings, so that text
            // and time agree.
            const juce::String side = linked || i == 0 ? "L" : "R";
            // Only a synced side with no offset gets a note length as its text, since an offset
            // moves the time off that length. Index 2 gives "3 / 16". The tolerance lets through
            // an offset that is zero but for rounding.
            if (d.flag ("DelayLine_Sync" + side, true) && std::abs (d.value ("DelayLine_Offset" + side, 0)) < 0.000001)
                s.noteDawText (ids[i],
                               juce::String (int (sixteenths[d.choice ("DelayLine_SyncedSixteenth" + side, 8, 2)])) +
                                   " / 16");
        }
        b.feedback = float (limitedTo (d.value ("Feedback", 0.21), 0.0, maxFeedback));
        // With the filter off, both cuts keep the block's defaults.
        if (d.flag ("Filter_On", false))
        {
            const double f = d.value ("Filter_Frequency", 1000);
            // Half the width in octaves as a frequency factor: the fallback width 8 gives 16, so
            // 1000 Hz spans 62.5 Hz to 16 kHz.
            const double e = std::pow (2.0, 0.5 * d.value ("Filter_Bandwidth", 8));
            b.lowcut = float (f / e);
            b.highcut = float (f * e);
        }
        b.mix = float (d.value ("DryWet", 1));
        addNotes (s, {"time modulation and filter modulation", "freeze", "how a time change sounds (repitch, fade)"});
    }

    double liveSetEchoSideMs (const SetDevice& d, const juce::String& side)
    {
        if (!d.flag ("Delay_Sync" + side, true))
            return d.value ("Delay_Time" + side, 0.25) * 1000.0;
        // Mode 0 is a plain division, 1 a triplet, 2 a dotted one, and 3 a direct count of
        // sixteenths.
        const int mode = d.choice ("Delay_SyncMode" + side, 4, 0);
        // The length in sixteenths. A division is a power of two of a whole note: -3 gives 1/8 *
        // 16 = 2 sixteenths, or 250 ms at 120 BPM, about 167 ms as a triplet and 375 ms dotted.
        const double e =
            mode == 3 ? d.value ("Delay_SyncedSixteenth" + side, 3)
                      : std::pow (2.0, limitedTo (d.value ("Delay_SyncedDivision" + side, -3), -6.0, 0.0)) * 16.0 *
                            (mode == 1   ? 2.0 / 3.0
                             : mode == 2 ? 1.5
                                         : 1.0);
        return (d.value ("Delay_Offset" + side, 0) + 1.0) * d.sixteenthMs() * e;
    }

    void echo (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.delay;
        b.delayMode = 2;
        b.left = float (liveSetEchoSideMs (d, "L"));
        const bool linked = d.flag ("Delay_TimeLink", true);
        b.right = linked ? b.left : float (liveSetEchoSideMs (d, "R"));
        const char* ids[] = {"left", "right"};
        for (int i = 0; i < 2; ++i)
        {
            const juce::String side = linked || i == 0 ? "L" : "R";
            // The reverse of the test in delay: an unsynced or offset side gets no text, and the
            // loop goes on to the other side.
            if (!d.flag ("Delay_Sync" + side, true) || std::abs (d.value ("Delay_Offset" + side, 0)) >= 0.000001)
                continue;
            const int mode = d.choice ("Delay_SyncMode" + side, 4, 0);
            juce::String text;
            if (mode == 3)
                text = juce::String (int (roundHalfEven (d.value ("Delay_SyncedSixteenth" + side, 3)))) + " / 16";
            else
            {
                // Limiting to -6 to 0 before rounding keeps the shift below between 0 and 6; a
                // negative shift would be undefined. Division -3 becomes 1 << 3 and reads "1/8".
                const int division =
                    int (roundHalfEven (limitedTo (d.value ("Delay_SyncedDivision" + side, -3), -6.0, 0.0)));
                text = "1/" + juce::String (1 << -division) + (mode == 1 ? " Triplet" : mode == 2 ? " Dotted" : "");
            }
            s.noteDawText (ids[i], text);
        }
        // Of the three channel modes only 1 plays as ping-pong; the other two both play as plain
        // stereo.
        b.pingpong = d.choice ("ChannelMode", 3, 0) == 1;
        b.feedback = float (limitedTo (d.value ("Feedback", 0.5), 0.0, maxFeedback));
        if (d.flag ("Filter_On", true))
        {
            b.lowcut = float (d.value ("Filter_HighPassFrequency", 50));
            b.highcut = float (d.value ("Filter_LowPassFrequency", 5000));
        }
        b.mix = float (d.value ("DryWet", 0.7));
        addNotes (s, {"its character section (noise, wobble)", "its reverb", "modulation", "gate and ducking",
                      "the filter's resonance", "input and output gain", "inverted feedback", "repitch"});
    }

    // A missing switch counts as on. filterDelay asks this for its mix and liveSetFilterDelayLine
    // for the level, so both see the same lines as playing.
    bool liveSetFilterDelayLineOn (const SetDevice& d, int line)
    {
        return d.flag ("On" + juce::String (line), true);
    }

    double liveSetFilterDelayLineMs (const SetDevice& d, int line)
    {
        const juce::String n (line);
        if (d.flag ("DelayTimeSwitch" + n, true))
            return d.sixteenthMs() * sixteenths[d.choice ("BeatDelayEnum" + n, 8, 2)] *
                   (d.value ("BeatDelayOffset" + n, 0) + 1.0);
        // Already in ms, unlike the unsynced times of delay and echo, so no factor of 1000.
        return d.value ("DelayTime" + n, 10);
    }

    // Writes one of Live's lines through references, so the same conversion serves three sets of
    // differently named fields. Every reference is written on each call, whatever the line's
    // switches say.
    void liveSetFilterDelayLine (const SetDevice& d, int line, float& time, float& feedback, float& lowCut,
                                 float& highCut, float& level, float& pan)
    {
        const juce::String n (line);
        time = float (limitedTo (liveSetFilterDelayLineMs (d, line), 1.0, 4000.0));
        feedback = float (limitedTo (d.value ("Feedback" + n, 0.2), 0.0, maxFeedback));
        const double volume = std::max (d.value ("Volume" + n, 1), 0.0);
        // A line that is off is silenced by its level alone; its time, feedback, pan and filter
        // are still filled in.
        level = liveSetFilterDelayLineOn (d, line) ? float (volume) : 0.0f;
        pan = float (limitedTo (d.value ("Pan" + n, 0), -1.0, 1.0));
        // Zero for both cuts stands when this line's filter is off.
        lowCut = highCut = 0.0f;
        if (d.flag ("FilterOn" + n, true))
        {
            const double f = d.value ("MidFreq" + n, 1000);
            // Limiting the width to 12 octaves keeps the factor between 1 and 64. The fallback
            // width 4 gives 4, so 1000 Hz spans 250 Hz to 4 kHz.
            const double e = std::pow (2.0, 0.5 * limitedTo (d.value ("BandWidth" + n, 4), 0.0, 12.0));
            lowCut = float (f / e);
            highCut = float (f * e);
        }
    }

    void filterDelay (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.delay;
        b.delayMode = 3;
        b.lines = true;
        const int leftLine = liveSetFilterDelayLineOn (d, 1) ? 1 : 2;
        const int rightLine = liveSetFilterDelayLineOn (d, 3) ? 3 : 2;
        double wet = 0.0;
        for (const int line : {leftLine, rightLine})
            if (liveSetFilterDelayLineOn (d, line))
                wet = std::max (wet, d.value ("Volume" + juce::String (line), 1));
        const double dry = d.value ("DryVolume", 1);
        // The wet share of the two levels: dry 1 and wet 1 give 0.5, and dry 1 with no line on
        // gives 0. If both are zero the division is avoided and the mix is fully wet.
        b.mix = dry + wet > 0.0 ? float (wet / (dry + wet)) : 1.0f;
        b.outputLevel = float (std::max (dry, 0.0));
        liveSetFilterDelayLine (d, 1, b.left, b.feedback, b.lowcut, b.highcut, b.wetLeft, b.line1Pan);
        liveSetFilterDelayLine (d, 3, b.right, b.line2Feedback, b.line2LowCut, b.line2HighCut, b.wetRight, b.line2Pan);
        liveSetFilterDelayLine (d, 2, b.line3Time, b.line3Feedback, b.line3LowCut, b.line3HighCut, b.line3Level,
                                b.line3Pan);
    }

    void grainDelay (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.delay;
        b.delayMode = 5;
        // Both sides get the same time, at least 1 ms. The time in ms is used even where the
        // device is synced, which the notes below tell the user.
        b.left = b.right = float (std::max (d.value ("MsDelay", 100), 1.0));
        b.feedback = float (limitedTo (d.value ("Feedback", 0), 0.0, maxFeedback));
        b.mix = float (d.value ("NewDryWet", 1));
        putGrainDelayLevels (b);
        addNotes (s, {"grains: spray, frequency, pitch and random pitch", "the synced time"});
    }

    // Dynamics -------------------------------------------------------------------------------

    void compressor (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& c = s.compressor;
        // The threshold is stored as a level and converted to dB here, while Knee and Gain are
        // taken as they stand. glueCompressor reads its Threshold without this conversion.
        c.threshold = float (liveSetDb (d.value ("Threshold", 1)));
        const double ratio = d.value ("Ratio", 4);
        // A huge ratio, infinity included, is set to 30 directly, the same top that the limit sets
        // for ordinary ratios.
        c.ratio = float (ratio > 1000000.0 ? 30.0 : limitedTo (ratio, 1.0, 30.0));
        c.attack = float (limitedTo (d.value ("Attack", 2), minAttackMs, maxAttackMs));
        c.release = float (limitedTo (d.value ("Release", 50), minReleaseMs, maxReleaseMs));
        c.knee = float (d.value ("Knee", 6));
        c.makeup = float (d.value ("Gain", 0));
        c.model = d.choice ("Model", 3, 0) == 1;
        // Follows from the model chosen on the line above, so the model has to be set first.
        c.detectorTime = c.model ? 30.0f : 5.0f;
        c.mix = float (d.value ("DryWet", 1));

        bool sidechainEqLeftNoBand = false;
        // The presence test comes first, so a Set without this element is not asked for its value
        // at all.
        if (d.has ("SideChainEq_On") && d.flag ("SideChainEq_On", false))
        {
            const int mode = d.choice ("SideChainEq_Mode", 6, 5);
            putLiveEqBand (c, true, mode, d.value ("SideChainEq_Freq", 80), d.value ("SideChainEq_Q", 0.71),
                           d.value ("SideChainEq_Gain", 0));
            // Read after putLiveEqBand has had the block: a frequency still at zero or below means
            // that the EQ was on but left no band. The note at the end then tells the user.
            sidechainEqLeftNoBand = c.sidechainHz <= 0.0f;
        }
        // Depends on what putLiveEqBand left in the block, so it must come after that call.
        // Without a sidechain band it is false.
        s.unmeasured = c.sidechainHz > 0.0f && c.sidechainType != 16;

        addNotes (s, {"expansion and the Expand mode", "look-ahead", "auto release",
                      "the external sidechain and listening to it", "gain compensation"});
        if (sidechainEqLeftNoBand)
            s.ignored.add ("its sidechain EQ's high-pass at 80 Hz or under");
    }

    void glueCompressor (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& c = s.compressor;
        constexpr double ratios[] = {2, 4, 10};
        constexpr double attacks[] = {0.01, 0.1, 0.3, 1, 3, 10, 30};
        // In stored order, which is not sorted: the last index, 6, gives 300. The fallback index 2
        // gives 400, played as 400 * 0.25 = 100 ms.
        constexpr double releases[] = {100, 200, 400, 600, 800, 1200, 300};
        c.threshold = float (d.value ("Threshold", 0));
        c.ratio = float (ratios[d.choice ("Ratio", 3, 1)]);
        // The table's times are stretched fourfold for the own compressor: the fallback index 2
        // gives 0.3 * 4 = 1.2 ms.
        c.attack = float (attacks[d.choice ("Attack", 7, 2)] * 4.0);
        c.release = float (releases[d.choice ("Release", 7, 2)] * 0.25);
        c.knee = 6.0f;
        c.makeup = float (d.value ("Makeup", 0));
        c.mix = float (d.value ("DryWet", 1));
        addNotes (s, {"range", "soft clip", "the sidechain and its EQ"});
    }

    void multibandDynamics (LiveDeviceStandIn& s, const SetDevice& d)
    {
        MultibandValues v;
        v.lowMidCrossover = d.value ("SplitLowMid", 120);
        v.midHighCrossover = d.value ("SplitMidHigh", 2500);
        // Reads one band; the name is the suffix of each setting, as in "AboveThresholdLow". All
        // three bands share the same fallbacks, among them ratios of 0.
        auto band = [&] (MultibandValues::Band& b, const juce::String& name)
        {
            b.active = d.flag ("Active" + name, true);
            b.aboveThreshold = d.value ("AboveThreshold" + name, -20);
            b.aboveRatio = d.value ("AboveRatio" + name, 0);
            b.belowThreshold = d.value ("BelowThreshold" + name, -80);
            b.belowRatio = d.value ("BelowRatio" + name, 0);
            b.inputGain = d.value ("InputGain" + name, 0);
            b.outputGain = d.value ("Gain" + name, 0);
            b.attack = d.value ("Attack" + name, 5);
            b.release = d.value ("Release" + name, 100);
        };
        band (v.low, "Low");
        band (v.mid, "Mid");
        band (v.high, "High");
        v.amount = d.value ("GlobalAmount", 1);
        v.timeScaling = d.value ("GlobalTime", 1);
        v.output = d.value ("OutputGain", 0);
        v.softKnee = d.flag ("SoftKnee", true);
        v.peak = d.flag ("EnvelopeIsPeak", true);
        // Nothing has been limited up to here: the values go on just as they were read. The call
        // also gets the ignored list, which is why this translator adds no notes itself.
        putMultibandSettings (s.multiband, s.ignored, v);
    }

    void limiter (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& l = s.limiter;
        l.gain = float (d.value ("Gain", 0));
        l.ceiling = float (d.value ("Ceiling", -0.3));
        l.release = float (d.value ("Release", 300));
        l.auto_ = d.flag ("AutoRelease", true);
        // With Maximize on, its own two settings replace the gain and ceiling set above, while
        // release and auto release stay. The threshold turns into gain with its sign flipped: -6
        // dB gives 6 dB of gain.
        if (d.has ("Maximize") && d.flag ("Maximize", false))
        {
            l.gain = float (-d.value ("MaximizeThreshold", 0));
            l.ceiling = float (d.value ("MaximizeOutput", 0));
        }
        addNotes (s, {"look-ahead (HALVERIN adds no delay: it turns down within the sample instead)",
                      "the soft clip and true peak modes", "stereo link and M/S"});
    }

    void gate (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& g = s.gate;
        const double threshold = d.value ("Threshold", 0.25);
        // The threshold is a linear level: the fallback 0.25 gives about -12 dB. Levels at or near
        // zero have no usable logarithm and become -1000 dB.
        g.threshold = threshold <= 1e-10 ? -1000.0f : float (20.0 * std::log10 (threshold));
        g.attack = float (limitedTo (d.value ("Attack", 3.5), 0.5, 150.0));
        g.hold = float (d.value ("Hold", 10));
        g.release = float (limitedTo (d.value ("Release", 15), 0.5, 3000.0));
        g.return_ = float (d.value ("Return", 3));
        const double floor = d.value ("Gain", -40);
        // At -75 dB or lower the floor counts as full silence and becomes -1000 dB.
        g.floor = floor <= -75.0 ? -1000.0f : float (floor);
        g.flip = d.choice ("FlipMode", 2, 0) == 1;
        addNotes (s, {"look-ahead (HALVERIN adds no delay)", "the sidechain, its EQ and listen"});
    }

    // EQs ------------------------------------------------------------------------------------

    void eqEight (LiveDeviceStandIn& s, const SetDevice& d)
    {
        // Live's first two modes are swapped in the own numbering; from 2 on, the numbers agree.
        constexpr int typeOfMode[] = {1, 0, 2, 3, 4, 5, 6, 7};
        const double scale = d.value ("Scale", 1);
        for (int i = 0; i < 8; ++i)
        {
            // Only the A side of each band is read, at paths such as "Bands.0/ParameterA/Freq".
            const juce::String base = "Bands." + juce::String (i) + "/ParameterA/";
            auto& band = s.eq.bands[i];
            // A band without its switch counts as off, unlike the device's own switch, where a
            // missing one counts as on.
            band.on = d.flag (base + "IsOn", false);
            band.type = typeOfMode[d.choice (base + "Mode", 8, 3)];
            band.hz = float (limitedTo (d.value (base + "Freq", 1000), minEqHz, maxEqHz));
            // The scale is applied before the limit: 12 dB at 0.5 gives 6 dB, while 20 dB at 2
            // would be 40 dB and is held at 30.
            band.gain = float (limitedTo (d.value (base + "Gain", 0) * scale, -maxEqGainDb, maxEqGainDb));
            band.q = float (limitedTo (d.value (base + "Q", 0.71), minEqQ, maxEqQ));
        }
        s.eq.eqMix = 1.0f;
        addNotes (s, {"stereo modes L/R and M/S (the B bands)", "output gain", "adaptive Q", "oversampling"});
    }

    void channelEq (LiveDeviceStandIn& s, const SetDevice& d)
    {
        ChannelEqValues v;
        v.highpassOn = d.flag ("HighpassOn", false);
        // The three gains are stored as levels and converted to dB; the mid frequency is passed on
        // as it stands.
        v.lowShelfDb = float (liveSetDb (d.value ("LowShelfGain", 1)));
        v.midHz = float (d.value ("MidFrequency", 1500));
        v.midDb = float (liveSetDb (d.value ("MidGain", 1)));
        v.highShelfDb = float (liveSetDb (d.value ("HighShelfGain", 1)));
        putChannelEqBands (s.eq, v);
        addNotes (s, {"output gain"});
    }

    float liveSetEqThreeGainDb (const SetDevice& d, const char* gain, const char* on)
    {
        // A band that is switched off becomes -60 dB, and its stored gain is not read.
        return d.flag (on, true) ? float (liveSetDb (d.value (gain, 1))) : -60.0f;
    }

    void eqThree (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& e = s.eq;
        // Marks the EQ block as the three-band kind. standInFromLiveSetDevice sets the same flag
        // itself when the class's settings are not read.
        e.eq3 = true;
        e.low = liveSetEqThreeGainDb (d, "GainLo", "LowOn");
        e.mid = liveSetEqThreeGainDb (d, "GainMid", "MidOn");
        e.high = liveSetEqThreeGainDb (d, "GainHi", "HighOn");
        e.lowfreq = float (d.value ("FreqLo", 250));
        e.highfreq = float (d.value ("FreqHi", 2500));
        e.steepCrossover = d.flag ("Slope", true);
    }

    // Saturation -----------------------------------------------------------------------------

    void saturator (LiveDeviceStandIn& s, const SetDevice& d)
    {
        // Eight of Live's types share four own curves; types 0, 1 and 3 all play as curve 0.
        constexpr int curveOfType[] = {0, 0, 2, 0, 1, 3, 1, 3};
        auto& b = s.saturator;
        b.curve = curveOfType[d.choice ("Type", 8, 0)];
        b.drive = float (d.value ("PreDrive", 0));
        b.output = float (d.value ("PostDrive", 0));
        b.mix = float (d.value ("DryWet", 1));
        addNotes (
            s, {"its color filter", "the output clip", "the DC filter on the input", "the waveshaper's own controls"});
    }

    void roar (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.saturator;
        // The input gain is a level and needs converting to dB, whereas saturator and tube take
        // their PreDrive as it stands.
        b.drive = float (liveSetDb (d.value ("Input_InputGain", 1)));
        b.tone = liveToneToHz (d.value ("Input_ToneAmount", 0));
        b.mix = float (d.value ("Output_DryWet", 1));
        b.curve = 0;
        addNotes (s, {"its three stages, their shapers and filters", "routing", "feedback", "modulation", "compression",
                      "output gain"});
    }

    void pedal (LiveDeviceStandIn& s, const SetDevice& d)
    {
        constexpr int curveOfType[] = {0, 1, 3};
        auto& b = s.saturator;
        b.curve = curveOfType[d.choice ("Type", 3, 0)];
        const double gain = limitedTo (d.value ("Gain", 0), 0.0, 1.0);
        const double output = d.value ("Output", 0);
        // The 0 to 1 knob spans 36 dB of drive: 0.5 gives 18 dB.
        b.drive = float (gain * 36.0);
        b.output = float (output);
        b.mix = float (d.value ("DryWet", 1));
        // Only curve 0 gets this further setting. It runs after drive and output are set, so
        // whatever it writes stands, and it takes the gain from 0 to 1, not the scaled drive.
        if (b.curve == 0)
            setPedalDrive (b, gain, output);
        addNotes (s, {"bass, mid and treble", "the mid frequency", "sub"});
    }

    void tube (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.saturator;
        b.curve = 2;
        b.drive = float (d.value ("PreDrive", 0));
        b.output = float (d.value ("PostDrive", 0));
        b.tone = liveToneToHz (d.value ("Tone", 0));
        b.mix = float (d.value ("DryWet", 1));
        addNotes (s, {"bias and its envelope", "tube type"});
    }

    void overdrive (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& b = s.saturator;
        b.curve = 0;
        // Stored as a percentage: the fallback 50 gives 18 dB, and 100 gives 36 dB, the same top
        // as the pedal's drive.
        b.drive = float (limitedTo (d.value ("Drive", 50), 0.0, 100.0) * 0.36);
        // Moves 0 to 100 onto the -1 to 1 that the tone conversion is given here: 50 gives 0 and
        // 75 gives 0.5.
        b.tone = liveToneToHz (limitedTo (d.value ("Tone", 50), 0.0, 100.0) / 50.0 - 1.0);
        b.mix = float (limitedTo (d.value ("DryWet", 100), 0.0, 100.0) / 100.0);
        const double centre = d.value ("MidFreq", 1250);
        const double width = d.value ("BandWidth", 6.5);
        setOverdriveBand (b, centre, width, d.value ("PreserveDynamics", 0.5));
    }

    void vinyl (LiveDeviceStandIn& s, const SetDevice& d)
    {
        // A band that is off counts as zero gain, so it cannot win the comparison below.
        const double g1 = d.flag ("Band1On", true) ? d.value ("Gain1", 0) : 0.0;
        const double g2 = d.flag ("Band2On", true) ? d.value ("Gain2", 0) : 0.0;
        const double drive = limitedTo (d.value ("Drive", 1), 0.0, 1.0);
        // The stronger band sets the amount, scaled by the drive: gains of 0.4 and 0.6 at drive
        // 0.5 give 0.3. The limit turns a negative gain into no drive.
        setGlobalDrive (s.saturator, drive * limitedTo (std::max (g1, g2), 0.0, 1.0));
        addNotes (s, {"its tracing and pinch filters", "crackle", "soft or hard pinch, mono"});
    }

    // Modulation -----------------------------------------------------------------------------

    void phaserFlanger (LiveDeviceStandIn& s, const SetDevice& d)
    {
        // Live's mode order runs backwards in the own numbering: 0 becomes 2, and 2 becomes 0.
        constexpr int modeOf[] = {2, 1, 0};
        auto& m = s.modulation;
        m.mode = modeOf[d.choice ("Mode", 3, 0)];
        m.amount = float (d.value ("Modulation_Amount", 0.5));
        m.rate = float (d.value ("Modulation_Frequency", 0.5));
        m.feedback = float (d.value ("Feedback", 0));
        m.mix = float (d.value ("DryWet", 1));
        // Centre frequency and notches are read only for own mode 2, Live's mode 0. The other
        // modes keep the block's defaults for them.
        if (m.mode == 2)
        {
            m.variant = 2;
            m.centerFreq = float (limitedTo (d.value ("CenterFrequency", 400), 20.0, 18000.0));
            // Rounded before the cast, which would otherwise cut 3.9 down to 3, and held between 1
            // and 6.
            m.notches = int (limitedTo (roundedAway (d.value ("Notches", 2)), 1.0, 6.0));
        }
        addNotes (s, {"the synced rate", "waveform, spin and envelope", "spread", "the safe bass", "warmth"});
    }

    void chorusEnsemble (LiveDeviceStandIn& s, const SetDevice& d)
    {
        constexpr double delays[] = {20, 7, 10, 20, 35, 50};
        auto& m = s.modulation;
        m.mode = 0;
        m.rate = float (d.value ("Rate", 0.9));
        m.amount = float (limitedTo (d.value ("Amount", 0.5), 0.0, 1.0));
        const double feedback = limitedTo (d.value ("Feedback", 0), 0.0, maxFeedback);
        // The sign is applied after the limit, so inverted feedback is held at -0.99 just as plain
        // feedback is at 0.99.
        m.feedback = float (d.flag ("InvertFeedback", false) ? -feedback : feedback);
        m.mix = float (d.value ("DryWet", 0.5));
        // The variant and the delay time are set only for mode 0. The modes listed in the notes
        // below leave both at the block's defaults.
        if (d.choice ("Mode", 3, 0) == 0)
        {
            m.variant = 1;
            m.delayTime = float (delays[d.choice ("ChorusDelayTime", 6, 3)]);
        }
        addNotes (s, {"its mode (Ensemble, Vibrato)", "shape, offset and taps", "high-pass", "width", "warmth",
                      "output gain"});
    }

    void olderModulation (LiveDeviceStandIn& s, const SetDevice& d, const juce::String& className)
    {
        auto& m = s.modulation;
        // The Phaser's feedback stays positive: for that class FeedbackSign is not asked for at
        // all.
        const double sign = className != "Phaser" && d.flag ("FeedbackSign", false) ? -1.0 : 1.0;
        if (className == "Chorus")
        {
            m.mode = 0;
            m.rate = float (d.value ("ModFreq", 0.5));
            // Scales the stored amount to 0 to 1, with 6.5 as full: the fallback 2 gives about
            // 0.31.
            m.amount = float (limitedTo (d.value ("ModAmount", 2) / 6.5, 0.0, 1.0));
        }
        else
        {
            // The caller sends only Chorus, Flanger and Phaser here, so what is not a Flanger at
            // this point is a Phaser.
            m.mode = className == "Flanger" ? 1 : 2;
            m.rate = float (d.value ("Lfo/Frequency", 0.5));
            m.amount = float (limitedTo (d.value ("LfoAmount", 0.5), 0.0, 1.0));
        }
        m.feedback = float (limitedTo (d.value ("Feedback", 0), 0.0, maxFeedback) * sign);
        m.mix = float (d.value ("DryWet", 0.5));
        addNotes (s, {"the envelope follower", "a synced rate", "the second delay, high-pass, poles and Q"});
    }

    // Utility --------------------------------------------------------------------------------

    bool ownValueIsTrue (const SetDevice& d, const char* name)
    {
        const auto* element = firstChildWithTag (d.element, name);
        return element != nullptr && element->getStringAttribute ("Value") == "true";
    }

    void utility (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& u = s.utility;
        // Tells two stored layouts of the device apart by which elements are there. This one has
        // no LegacyGain but a Panorama; everything else takes the branch below. Mid/side, mono and
        // bass mono are read only there.
        if (!d.has ("LegacyGain") && d.has ("Panorama"))
        {
            u.gain = float (d.value ("Gain", 0));
            u.balance = float (limitedTo (d.value ("Panorama", 0), -1.0, 1.0));
            u.channels = d.choice ("Source", 4, 1);
            u.width = float (limitedTo (d.value ("StereoSeparation", 1), 0.0, 4.0));
            u.dc = d.flag ("BlockDc", false);
        }
        else
        {
            if (ownValueIsTrue (d, "LegacyMode"))
                u.gain = float (d.value ("LegacyGain", 0));
            else
            {
                // In this layout Gain is a linear level: 0.5 gives about -6 dB, and a level at or
                // near zero becomes -1000 dB. The other layout, and LegacyGain, are taken without
                // conversion.
                const double level = d.value ("Gain", 1);
                u.gain = level <= 1e-10 ? -1000.0f : float (20.0 * std::log10 (level));
            }
            u.balance = float (limitedTo (d.value ("Balance", 0), -1.0, 1.0));
            u.channels = d.choice ("ChannelMode", 4, 1);
            u.width = float (limitedTo (d.value ("StereoWidth", 1), 0.0, 4.0));
            u.midSide = float (limitedTo (d.value ("MidSideBalance", 1), 0.0, 2.0));
            u.midSideMode = ownValueIsTrue (d, "MidSideBalanceOn");
            u.mono = d.flag ("Mono", false);
            u.bassmono = d.flag ("BassMono", false);
            u.bassfreq = float (d.value ("BassMonoFrequency", 120));
            u.dc = d.flag ("DcFilter", false);
        }
        // These three have the same names in both layouts, so they are read once for both.
        u.invertleft = d.flag ("PhaseInvertL", false);
        u.invertright = d.flag ("PhaseInvertR", false);
        u.mute = d.flag ("Mute", false);
        addNotes (s, {"Bass Mono's audition switch"});
    }

    // Auto devices ---------------------------------------------------------------------------

    double lfoRate (const SetDevice& d, const juce::String& prefix, double syncedFallback)
    {
        // Looked up before the mode is known, so the synced rate is read even when the LFO runs
        // free. The count of 22 bounds the index, so the division table must have at least that
        // many rows.
        const double length =
            syncDivisionLengths()[size_t (d.choice (prefix + "SyncedRate", 22, syncedFallback))].length;
        switch (d.choice (prefix + "TimeMode", 6, 0))
        {
        case 1:
            // Turns a period in seconds into Hz. A period of zero gives 1000 Hz, which both
            // callers then limit to their own top rate.
            return 1.0 / std::max (d.value (prefix + "Time", 1), 0.001);
        case 2:
            return d.syncedRate (length);
        case 3:
            // A triplet shortens the length and so raises the rate: a quarter at 120 BPM goes from
            // 2 Hz to 3 Hz, and dotted, below, to about 1.33 Hz.
            return d.syncedRate (length * 2.0 / 3.0);
        case 4:
            return d.syncedRate (length * 1.5);
        case 5:
            // A sixteenth is 0.0625 of a whole note, so the fallback 16 is one whole note, 0.5 Hz
            // at 120 BPM.
            return d.syncedRate (d.value (prefix + "Sixteenth", 16) * 0.0625);
        default:
            return d.value (prefix + "Frequency", 1);
        }
    }

    void autoPan (LiveDeviceStandIn& s, const SetDevice& d)
    {
        auto& t = s.tremolo;
        // Starts from a fresh block, so every field not set below has the block's own default.
        t = TremoloBlock();
        t.rate = float (limitedTo (lfoRate (d, "Modulation_", 6), double (0.01f), 40.0));
        t.depth = float (limitedTo (d.value ("Modulation_Amount", 0.5), 0.0, 1.0));
        t.shape = 0;
        t.phase = float (limitedTo (d.value ("Modulation_Phase", 180), 0.0, 360.0));
        const bool tremoloMode = d.choice ("Mode", 2, 0) == 1;
        // The numbering is reversed: Live's mode 1 is the tremolo, which is own mode 0, and
        // panning is 1.
        t.mode = tremoloMode ? 0 : 1;
        // Comes last because the block is all it is given: rate, depth, phase and mode must be in
        // place by then.
        putAutoPanVoicing (t);

        if (d.choice ("Modulation_Waveform", 9, 0) != 0)
            s.ignored.add ("its waveform (played as a sine)");
        if (d.flag ("Modulation_Invert", false))
            s.ignored.add ("its inverted LFO");
        const int stereoMode = d.choice ("Modulation_StereoMode", 2, 0);
        // The phase offset is read only when the stereo mode is 0, since the test stops at the
        // first match. The tolerance keeps a tiny stored offset from causing a note.
        if (stereoMode != 0 || std::abs (d.value ("Modulation_PhaseOffset", 0)) > 0.01)
            s.ignored.add ("its spin and offset");
        if (std::abs (d.value ("PanningWaveformShape", 0)) > 0.001 ||
            std::abs (d.value ("TremoloWaveformShape", 0)) > 0.001 || d.value ("AttackTime", 0) > 0.001 ||
            std::abs (d.value ("DynamicFrequencyModulation", 0)) > 0.001)
            s.ignored.add ("its shape, attack and dynamic modulation");
        if (d.flag ("HarmonicMode", false) || d.flag ("VintageMode", false))
            s.ignored.add ("its Harmonic and Vintage modes");
    }

    void autoFilter (LiveDeviceStandIn& s, const SetDevice& d)
    {
        // Live's ten types fold into four own ones, so types 4 to 9 play as the nearest. The count
        // given to the choice below must stay equal to this length.
        constexpr int typeOf[] = {0, 1, 2, 3, 0, 0, 2, 0, 3, 2};
        constexpr int shapeOf[] = {0, 1, 1, 0, 1, 1, 0, 0};
        auto& f = s.filter;
        const int type = d.choice ("Filter_Type", 10, 0);
        f.type = typeOf[type];
        // Type 5 is one control with two directions: above zero it plays as own type 1, at zero or
        // below it keeps the table's type 0.
        if (type == 5 && d.value ("Filter_DjControl", 0) > 0.0)
            f.type = 1;
        f.slope = d.choice ("Filter_Slope", 2, 1) == 1;
        f.svf = d.choice ("Filter_Circuit", 4, 0) == 0;
        f.hz = float (d.value ("Filter_Frequency", 10000));
        f.resonance = float (limitedTo (d.value ("Filter_Resonance", 0), 0.0, 1.0));
        // The 0 to 1 knob spans 0 to 24, the range in which olderAutoFilter finds its drive
        // already stored.
        f.drive = float (limitedTo (d.value ("Filter_Drive", 0), 0.0, 1.0) * 24.0);
        f.output = float (liveSetDb (d.value ("Output", 1)));
        f.softClip = d.flag ("SoftClipOn", false);
        f.mix = float (limitedTo (d.value ("DryWet", 1), 0.0, 1.0));
        f.lfo = float (limitedTo (d.value ("Lfo_Amount", 0), 0.0, 1.0));
        f.lfoRange = 8.0f;
        f.lfoshape = shapeOf[d.choice ("Lfo_Waveform", 8, 0)];
        f.lforate = float (limitedTo (lfoRate (d, "Lfo_", 4), double (0.005f), 60.0));
        const int stereoMode = d.choice ("Lfo_StereoMode", 2, 0);
        const double phase = d.value ("Lfo_Phase", 0);
        // The phase applies only in stereo mode 0; in the other mode it is set to 0, though it is
        // read either way.
        f.lfophase = stereoMode == 0 ? float (phase) : 0.0f;
        f.env = float (limitedTo (d.value ("Envelope_Amount", 0), -1.0, 1.0));
        // Envelope times are stored in seconds here and become ms: the fallbacks give 1 ms and 250
        // ms. olderAutoFilter finds them in ms already.
        f.envattack = float (d.value ("Envelope_Attack", 0.001) * 1000.0);
        f.envrelease = float (d.value ("Envelope_Release", 0.25) * 1000.0);
        addNotes (s, {"the filter's circuit (SVF, DFM, MS2, PRD) and morph",
                      "the Comb, Resampling, Vowel and Morph types (played as the nearest)",
                      "the LFO's offset, spin, morph, smoothing and steps", "envelope hold and sample and hold",
                      "the sidechain"});
    }

    void olderAutoFilter (LiveDeviceStandIn& s, const SetDevice& d)
    {
        constexpr int typeOf[] = {0, 1, 2, 3, 0};
        constexpr int shapeOf[] = {0, 0, 1, 1, 1, 0};
        auto& f = s.filter;
        f.type = typeOf[d.choice ("FilterType", 5, 0)];
        f.slope = d.flag ("Slope", true);
        // The cutoff is stored as a note number, where 69 is 440 Hz and 12 steps make an octave:
        // the fallback 120 gives about 8372 Hz.
        f.hz = float (440.0 * std::pow (2.0, (d.value ("Cutoff", 120) - 69.0) / 12.0));
        f.resonance = float (limitedTo (d.value ("Resonance", 0), 0.0, 1.0));
        f.drive = float (limitedTo (d.value ("Drive", 0), 0.0, 24.0));
        f.mix = 1.0f;
        // An amount of 30 is full depth, so 15 gives 0.5.
        f.lfo = float (limitedTo (d.value ("LfoAmount", 0) / 30.0, 0.0, 1.0));
        f.lfoshape = shapeOf[d.choice ("Lfo/Type", 6, 0)];
        // Only the rate in use is read, either the beat rate or the frequency. Beat rates index
        // the same division table as lfoRate, but have no triplet or dotted modes here.
        const double rate = d.flag ("Lfo/RateType", false)
                                ? d.syncedRate (syncDivisionLengths()[size_t (d.choice ("Lfo/BeatRate", 22, 4))].length)
                                : d.value ("Lfo/Frequency", 1);
        f.lforate = float (limitedTo (rate, double (0.005f), 60.0));
        const int stereoMode = d.choice ("Lfo/StereoMode", 2, 0);
        const double phase = d.value ("Lfo/Phase", 0);
        f.lfophase = stereoMode == 0 ? float (phase) : 0.0f;
        // The stored amount runs to 127 in either direction: -63.5 gives -0.5.
        f.env = float (limitedTo (d.value ("ModHub", 0) / 127.0, -1.0, 1.0));
        f.envattack = float (d.value ("Attack", 6));
        f.envrelease = float (d.value ("Release", 200));
        addNotes (s, {"the filter's circuit and morph", "the Morph type (played as a low-pass)",
                      "the LFO's offset, spin and quantize", "the sidechain"});
    }

    // The class's translation; false for a class of the table that has none.
    bool translateClass (LiveDeviceStandIn& s, const SetDevice& d, const juce::String& c)
    {
        // Compares the whole tag, case included. A class that gets a row in the class table with
        // settings seen in a Set also needs a branch here; otherwise it plays with defaults and
        // gets the note for classes not seen in a Set.
        if (c == "Reverb")
            reverb (s, d);
        else if (c == "Hybrid")
            hybridReverb (s, d);
        else if (c == "Delay")
            delay (s, d);
        else if (c == "Echo")
            echo (s, d);
        else if (c == "FilterDelay")
            filterDelay (s, d);
        else if (c == "GrainDelay")
            grainDelay (s, d);
        else if (c == "Compressor2")
            compressor (s, d);
        else if (c == "GlueCompressor")
            glueCompressor (s, d);
        else if (c == "MultibandDynamics")
            multibandDynamics (s, d);
        else if (c == "Limiter")
            limiter (s, d);
        else if (c == "Gate")
            gate (s, d);
        else if (c == "Eq8")
            eqEight (s, d);
        else if (c == "ChannelEq")
            channelEq (s, d);
        else if (c == "FilterEQ3")
            eqThree (s, d);
        else if (c == "Saturator")
            saturator (s, d);
        else if (c == "Roar")
            roar (s, d);
        else if (c == "Pedal")
            pedal (s, d);
        else if (c == "Tube")
            tube (s, d);
        else if (c == "Overdrive")
            overdrive (s, d);
        else if (c == "Vinyl")
            vinyl (s, d);
        else if (c == "Chorus2")
            chorusEnsemble (s, d);
        else if (c == "PhaserNew")
            phaserFlanger (s, d);
        else if (c == "Chorus" || c == "Flanger" || c == "Phaser")
            olderModulation (s, d, c);
        else if (c == "StereoGain")
            utility (s, d);
        else if (c == "AutoPan2")
            autoPan (s, d);
        else if (c == "AutoFilter2")
            autoFilter (s, d);
        else if (c == "AutoFilter")
            olderAutoFilter (s, d);
        else
            return false;
        return true;
    }
} // namespace

// Outside the unnamed namespace, so other sources can use the same conversion as the translators
// above. They give it a tone where 0 is the middle, with overdrive covering -1 to 1.
float liveToneToHz (double tone)
{
    return toneToLowpassHz (tone);
}

LiveDeviceStandIn standInFromLiveSetDevice (const juce::XmlElement& device, double tempo, LiveSetReadNotes* notes)
{
    // Must come before the first read, which is the On switch below, and stay alive until the
    // function returns, so that every read of this device falls within it.
    const LiveSetNotesScope scope (notes);
    LiveDeviceStandIn standIn;

    const auto className = device.getTagName();
    const auto* row = findLiveDeviceClass (className);
    if (row == nullptr)
        return standIn;

    standIn.name = row->displayName;
    standIn.kind = row->kind;
    standIn.settingsRead = row->setsSeen > 0;

    const SetDevice d{device, tempo};
    if (!d.flag ("On", true))
    {
        // Off in Live: the own effect keeps its settings and plays bypassed.
        standIn.forwardedKind = standIn.kind;
        // The kind must be saved in forwardedKind before this line overwrites it. Translation goes
        // on as usual afterwards, because translateClass picks by class and not by kind.
        standIn.kind = OwnEffectKind::forwarding;
    }

    // Comes after the On switch, so a device that is off is bypassed here too. The branches set
    // only what makes the shared effect act as this class, such as the phaser among the
    // modulations; the rest keeps its defaults.
    if (row->setsSeen <= 0)
    {
        standIn.ignored.add (notSeenInSetNote());
        if (className == "AlignDelay")
            standIn.delay.mix = 1.0f;
        else if (className == "FilterEQ3")
            standIn.eq.eq3 = true;
        else if (className == "Flanger")
            standIn.modulation.mode = 1;
        else if (className == "Phaser")
            standIn.modulation.mode = 2;
        return standIn;
    }

    // Reached when the table says that the class was seen but no translator exists: the settings
    // stay at their defaults, and the note says that they were not read.
    if (!translateClass (standIn, d, className))
        standIn.ignored.add (notSeenInSetNote());
    return standIn;
}

bool liveSetSettingsSuffice (const LiveDeviceStandIn& standIn, const juce::String& className,
                             const LiveSetReadNotes& notes)
{
    // Live's reports of a class the class table lacks are never translated: waiting for them
    // would keep the device out for good, so its missing settings keep their defaults.
    const bool waitsForLive = waitsForMissingSettings (className) && findClassSpec (className) != nullptr;
    return standIn.settingsRead && effectiveKind (standIn) != OwnEffectKind::none && notes.unreadable.isEmpty() &&
           (notes.missing.isEmpty() || !waitsForLive);
}

} // namespace quorlin::tolven
