/*
 * Translates remembered Live parameters into the reverb and delay blocks of the own effects. Each
 * translator may run while some parameters are still untold, so it checks the switches a setting
 * depends on and otherwise leaves that setting alone. Where a menu can be known by text or by
 * number, the text is asked first. The delays with two sides share the handling of the link and of
 * the noted divisions, while the grain delay has a single time for both.
 */
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // The limits as the settings hold them, in single precision.
    constexpr double minDecaySeconds = double (0.1f);

    // Live's input band spans its width in octaves around the centre; the factor to each edge.
    std::optional<double> halfBandFactor (std::optional<double> width)
    {
        if (!width)
            return std::nullopt;
        // Half the width lies on each side of the centre: 4 octaves give a factor of 4, so a
        // centre of 1000 Hz has its edges at 250 and 4000 Hz. A width of 0 gives 1, and both edges
        // fall on the centre.
        return std::pow (2.0, std::clamp (*width, 0.0, 12.0) / 2.0);
    }

    void putLeftLinkRight (DelayBlock& delay, const Known& known, std::optional<double> left,
                           std::optional<double> right)
    {
        // The left time has to be written first, because a linked right side copies the stored,
        // already limited value. While the link is untold the right side is left alone.
        putClamped (delay.left, left, 1.0, 4000.0);
        if (const auto link = known.flag ("Link"))
        {
            if (*link)
                delay.right = delay.left;
            else
                putClamped (delay.right, right, 1.0, 4000.0);
        }
    }

    // Notes Live's division on the own page for each synced side without offset, so that the
    // page shows "1/8" rather than the milliseconds it makes.
    template <typename TextOfSide>
    void noteDivisionTexts (LiveDeviceStandIn& settings, const Known& known, TextOfSide textOfSide)
    {
        const bool linked = known.flag ("Link").value_or (false);
        for (const juce::String side : {"L", "R"})
        {
            // When linked, the right side is noted from the left side's parameters but still under
            // "right".
            const juce::String letter = linked ? juce::String ("L") : side;
            const double offset = known.number (letter + " Offset").value_or (0.0);
            // An untold switch counts as unsynced and gets no note. With an offset the division's
            // name would no longer match the time that is played.
            if (known.flag (letter + " Sync").value_or (false) && std::abs (offset) < 1e-6)
                settings.noteDawText (side == "L" ? "left" : "right", textOfSide (letter));
        }
    }
} // namespace

void translateReverb (LiveDeviceStandIn& settings, const Known& known)
{
    auto& r = settings.reverb;
    // The decay arrives in milliseconds and is held in seconds: 2500 becomes 2.5.
    putClamped (r.decay, scaledIfKnown (known.number ("Decay Time"), 0.001), minDecaySeconds, 60.0);
    putClamped (r.predelay, known.number ("Predelay"), 0.0, 1000.0);

    if (const auto size = known.number ("Room Size"); size && std::isfinite (*size))
    {
        // The size is limited before the logarithm, which has no finite value at 0. The scale
        // moves by 0.5 for each factor of 5: 20 gives 0, 100 gives 0.5 and 500 gives 1. The
        // smallest size, 0.22, lands near -1.4, inside the limits.
        const double v = std::clamp (*size, 0.22, 500.0);
        putClamped (r.room, 0.5 + 0.5 * std::log10 (v / 100.0) / std::log10 (5.0), -1.5, 1.0);
    }

    if (const auto dampingOn = known.flag ("Diff. Hi On"))
    {
        // With damping off the cutoff goes to the top of its range rather than keeping the last
        // frequency.
        if (*dampingOn)
            putClamped (r.damping, known.number ("Diff. Hi Freq"), 20.0, 20000.0);
        else
            r.damping = 20000.0f;
    }

    // Live's damping menu: 0 a shelf, 1 a low-pass.
    const auto typeText = known.text ("Diff. Hi Type");
    const auto typeNumber = known.number ("Diff. Hi Type");
    // A low-pass is stored as a shelf gain of exactly 0. The shelf's own gain is held at 0.05 or
    // more, so the two cannot be confused.
    if (typeText == "lowpass" || (typeText.isEmpty() && typeNumber && menuEntry (*typeNumber, 1) == 1))
        r.dampingShelfGain = 0.0f;
    else if (typeText == "shelf" || (typeNumber && menuEntry (*typeNumber, 1) == 0))
        putClamped (r.dampingShelfGain, known.number ("HiShelf Gain"), 0.05, 1.0);

    const auto centre = known.number ("Input Freq");
    const auto edge = halfBandFactor (known.number ("Input Width"));
    // Each cut follows its own switch but takes its frequency from the shared band. If a cut is on
    // while centre or width is untold, the earlier frequency stays.
    if (const auto lowOn = known.flag ("In Lo Cut On"))
    {
        if (!*lowOn)
            r.lowcut = 75.0f;
        else if (centre && edge)
            putClamped (r.lowcut, *centre / *edge, 20.0, 2000.0);
    }
    if (const auto highOn = known.flag ("In Hi Cut On"))
    {
        // 0 stands for no high cut; one that is on is held at 20 Hz or more.
        if (!*highOn)
            r.inputHighCut = 0.0f;
        else if (centre && edge)
            putClamped (r.inputHighCut, *centre * *edge, 20.0, 1000000.0);
    }

    putClamped (r.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

bool isCutType (const Known& known, const char* name)
{
    // A told text decides alone. Without it, menu number 0 means cut, and with neither told the
    // answer is no.
    const auto text = known.text (name);
    if (text.isNotEmpty())
        return text == "cut";
    const auto number = known.number (name);
    return number && roundedIndex (*number) <= 0;
}

void translateHybridReverb (LiveDeviceStandIn& settings, const Known& known)
{
    auto& r = settings.reverb;
    putClamped (r.decay, scaledIfKnown (known.number ("Decay"), 0.001), minDecaySeconds, 60.0);
    putClamped (r.room, known.number ("Size"), 0.0, 1.0);

    // The damping amount falls exponentially over 4.3 octaves: 0 gives 20000 Hz and 1 gives about
    // 1015 Hz.
    if (const auto damping = known.number ("Damping"); damping && std::isfinite (*damping))
        putClamped (r.damping, 20000.0 / std::pow (2.0, 4.3 * std::clamp (*damping, 0.0, 1.0)), 20.0, 20000.0);

    // The switch picks which of two parameters counts. Synced, 2 sixteenths of 125 ms make a
    // predelay of 250 ms; while the switch is untold, the predelay stays.
    if (const auto synced = known.flag ("Predelay Sync"))
    {
        const auto predelay =
            *synced ? scaledIfKnown (known.number ("Predelay 16th"), known.sixteenthMs()) : known.number ("Predelay");
        putClamped (r.predelay, predelay, 0.0, 1000.0);
    }

    if (const auto eqOn = known.flag ("EQ On"))
    {
        // Both cuts are reset first, so a band that has changed from cut to another type, or an EQ
        // switched off, does not leave its old cut behind.
        r.lowcut = 20.0f;
        r.inputHighCut = 0.0f;
        if (*eqOn)
        {
            if (isCutType (known, "EQ Lo Type"))
                putClamped (r.lowcut, known.number ("EQ Lo Freq"), 20.0, 2000.0);
            if (isCutType (known, "EQ Hi Type"))
                putClamped (r.inputHighCut, known.number ("EQ Hi Freq"), 20.0, 1000000.0);
        }
    }

    putClamped (r.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

void translateDelay (LiveDeviceStandIn& settings, const Known& known)
{
    auto& d = settings.delay;
    // Both sides are worked out from their own parameters; a link that is on then discards the
    // right one.
    putLeftLinkRight (d, known, syncedTimeMs (known, "L Sync", "L 16th", "L Offset", "L Time"),
                      syncedTimeMs (known, "R Sync", "R 16th", "R Offset", "R Time"));
    noteDivisionTexts (settings, known,
                       [&] (const juce::String& letter) { return divisionText (known.shown (letter + " 16th")); });

    setIfKnown (d.pingpong, known.flag ("Ping Pong"));
    putClamped (d.feedback, known.number ("Feedback"), 0.0, maxFeedbackSetting);
    putFilterBand (d, known.flag ("Filter On"), known.number ("Filter Freq"), known.number ("Filter Width"));
    putClamped (d.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

std::optional<double> echoSideTimeMs (const Known& known, const juce::String& side)
{
    // Without the sync switch it is unclear which time parameter applies, so no time is given.
    const auto synced = known.flag (side + " Sync");
    if (!synced)
        return std::nullopt;
    if (!*synced)
        return known.number (side + " Time");

    // The order matters: Live's menu number is compared with these values directly below.
    enum Mode
    {
        straight,
        triplet,
        dotted,
        sixteenths
    };
    const auto modeText = known.text (side + " Sync Mode");
    int mode = modeText == "synced"    ? straight
               : modeText == "triplet" ? triplet
               : modeText == "dotted"  ? dotted
               : modeText == "16th"    ? sixteenths
                                       : -1;
    if (mode < 0)
    {
        const auto number = known.number (side + " Sync Mode");
        // With neither text nor number told, the division is taken as straight.
        mode = number ? menuEntry (*number, 3) : straight;
    }

    std::optional<double> length;
    if (mode == sixteenths)
        length = known.number (side + " 16th");
    else
    {
        length = known.number (side + " Synced");
        // The menu position counts powers of two down from a whole note, in sixteenths: 0 gives
        // 16, -3 gives 2 and -6 gives 0.25.
        if (!length)
            if (const auto index = known.number (side + " Synced#index"))
                length = 16.0 * std::pow (2.0, std::clamp (*index, -6.0, 0.0));
        // An eighth, 2 sixteenths, becomes 3 when dotted and about 1.33 as a triplet. The
        // sixteenths mode skips this, as its length is already complete.
        if (length)
            *length *= mode == triplet ? 2.0 / 3.0 : mode == dotted ? 1.5 : 1.0;
    }
    if (!length)
        return std::nullopt;
    // The offset is a fraction of the time: 3 sixteenths of 125 ms are 375 ms, and an offset of
    // 0.1 makes that 412.5 ms.
    return known.sixteenthMs() * *length * (1.0 + known.number (side + " Offset").value_or (0.0));
}

void translateEcho (LiveDeviceStandIn& settings, const Known& known)
{
    auto& d = settings.delay;
    putLeftLinkRight (d, known, echoSideTimeMs (known, "L"), echoSideTimeMs (known, "R"));
    noteDivisionTexts (settings, known,
                       [&] (const juce::String& letter)
                       {
                           const auto mode = known.text (letter + " Sync Mode");
                           if (mode == "16th")
                               return divisionText (known.shown (letter + " 16th"));
                           const auto shown = known.shown (letter + " Synced");
                           // Without a shown division there is nothing to put the suffix on;
                           // otherwise "1/8" in triplet mode reads "1/8 Triplet".
                           if (shown.isEmpty())
                               return juce::String();
                           return shown + (mode == "triplet" ? " Triplet" : mode == "dotted" ? " Dotted" : "");
                       });

    if (const auto channels = known.text ("Channel Mode"); channels.isNotEmpty())
        d.pingpong = channels == "pingpong";
    else if (const auto number = known.number ("Channel Mode"))
        d.pingpong = menuEntry (*number, 2) == 1;

    putClamped (d.feedback, known.number ("Feedback"), 0.0, maxFeedbackSetting);
    if (const auto filterOn = known.flag ("Filter On"))
    {
        // Switching the filter off clears both cuts to 0; turning it on takes them from the
        // parameters again.
        if (*filterOn)
        {
            putClamped (d.lowcut, known.number ("HP Freq"), 0.0, 20000.0);
            putClamped (d.highcut, known.number ("LP Freq"), 0.0, 96000.0);
        }
        else
            d.lowcut = d.highcut = 0.0f;
    }
    // The spelling differs by device: "Dry Wet" here, "Dry/Wet" for the delay and "DryWet" for the
    // grain delay. Each must match its class's name for the parameter.
    putClamped (d.mix, known.number ("Dry Wet"), 0.0, 1.0);
}

void translateGrainDelay (LiveDeviceStandIn& settings, const Known& known)
{
    auto& d = settings.delay;
    // One time serves both sides, and this device passes no offset parameter.
    const auto time = syncedTimeMs (known, "Delay Mode", "Beat Delay", nullptr, "Time Delay");
    putClamped (d.left, time, 1.0, 4000.0);
    putClamped (d.right, time, 1.0, 4000.0);
    putClamped (d.feedback, known.number ("Feedback"), 0.0, maxFeedbackSetting);
    putClamped (d.mix, known.number ("DryWet"), 0.0, 1.0);
    d.delayMode = 5;
    // Called last, once times, feedback, mix and mode are in the block.
    putGrainDelayLevels (d);
}

} // namespace quorlin::tolven
