/*
 * Translates Live's three-line Filter Delay into the own delay block. A first pass folds the lines
 * into a left and a right time with one shared feedback, filter and mix, which works on partial
 * reports. If times, feedbacks, volumes and the dry level are known for the whole device, a second
 * pass overwrites that result with three separate lines. The helpers build names such as "2
 * Feedback" and read one line at a time through Known.
 */
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{

    // Where a line sits when its pan is not told: lines 1 and 3 hard left and right.
    double defaultPan (int line)
    {
        // In the scale of a reported pan, where 0.5 is fully to one side; filterDelayLine doubles
        // it to reach -1 or 1.
        return line == 1 ? -0.5 : line == 3 ? 0.5 : 0.0;
    }
} // namespace

juce::String lineParamName (int line, const char* word)
{
    return juce::String (line) + " " + word;
}

// An input switch that was not reported counts as off.
bool filterDelayLineOn (const Known& known, int line)
{
    return known.flag (lineParamName (line, "Input On")).value_or (false);
}

// There is no offset name, so a synced time is the plain division: 3 sixteenths at 120 BPM give
// 375 ms.
std::optional<double> filterDelayLineTimeMs (const Known& known, int line)
{
    const auto mode = lineParamName (line, "Delay Mode");
    const auto beats = lineParamName (line, "Beat Delay");
    const auto time = lineParamName (line, "Time Delay");
    return syncedTimeMs (known, mode.toRawUTF8(), beats.toRawUTF8(), nullptr, time.toRawUTF8());
}

// An off line answers with the loudest level, so the caller's division by that level gives 1. An
// on line of unknown volume counts as gain 1.
double filterDelayLineLevel (const Known& known, int line, double loudest)
{
    if (!filterDelayLineOn (known, line))
        return loudest;
    const auto volume = known.number (lineParamName (line, "Volume"));
    return volume ? levelDbToGain (*volume) : 1.0;
}

// Switches, pans and filters are not required, since filterDelayLine has a fallback for each.
bool filterDelayHasAllLines (const Known& known)
{
    for (int line = 1; line <= 3; ++line)
        if (!filterDelayLineTimeMs (known, line) || !known.number (lineParamName (line, "Feedback")) ||
            !known.number (lineParamName (line, "Volume")))
            return false;
    return known.number ("Dry").has_value();
}

FilterDelayLine filterDelayLine (const Known& known, int line)
{
    FilterDelayLine result{};
    result.time = float (std::clamp (filterDelayLineTimeMs (known, line).value_or (1.0), 1.0, 4000.0));
    result.feedback =
        float (std::clamp (known.number (lineParamName (line, "Feedback")).value_or (0.0), 0.0, maxFeedbackSetting));
    // An off line is muted through its level, while its time and feedback are still filled in.
    const auto volume = known.number (lineParamName (line, "Volume"));
    result.level = filterDelayLineOn (known, line) && volume ? float (levelDbToGain (*volume)) : 0.0f;
    const double pan = known.number (lineParamName (line, "Pan")).value_or (defaultPan (line));
    result.pan = float (std::clamp (2.0 * pan, -1.0, 1.0));

    DelayBlock cuts; // both cuts off unless the line's filter is on and told
    putFilterBand (cuts, known.flag (lineParamName (line, "Filter On")).value_or (true),
                   known.number (lineParamName (line, "Filter Freq")),
                   known.number (lineParamName (line, "Filter Width")));
    result.lowCut = cuts.lowcut;
    result.highCut = cuts.highcut;
    return result;
}

void translateFilterDelay (LiveDeviceStandIn& settings, const Known& known)
{
    auto& d = settings.delay;
    const int leftLine = filterDelayLineOn (known, 1) ? 1 : 2;
    const int rightLine = filterDelayLineOn (known, 3) ? 3 : 2;
    putClamped (d.left, filterDelayLineTimeMs (known, leftLine), 1.0, 4000.0);
    putClamped (d.right, filterDelayLineTimeMs (known, rightLine), 1.0, 4000.0);

    std::optional<double> feedback;
    int filterLine = 0;
    std::optional<double> loudest;
    for (const int line : {leftLine, rightLine})
    {
        if (!filterDelayLineOn (known, line))
            continue;
        if (const auto f = known.number (lineParamName (line, "Feedback")))
            feedback = std::max (feedback.value_or (0.0), *f);
        if (filterLine == 0)
            filterLine = line;
        if (const auto volume = known.number (lineParamName (line, "Volume")))
            loudest = std::max (loudest.value_or (0.0), levelDbToGain (*volume));
    }
    putClamped (d.feedback, feedback, 0.0, maxFeedbackSetting);
    if (filterLine != 0)
        putFilterBand (d, known.flag (lineParamName (filterLine, "Filter On")).value_or (true),
                       known.number (lineParamName (filterLine, "Filter Freq")),
                       known.number (lineParamName (filterLine, "Filter Width")));

    const auto dryDb = known.number ("Dry");
    if (dryDb && loudest)
    {
        // The dry part (1 - mix) x gain is the dry level, each line's wet part its own level.
        const double dry = levelDbToGain (*dryDb);
        const double wet = *loudest;
        // With dry and loudest both at 0 dB the gains are 1 and 1: the mix is 0.5 and the output
        // level 2, so the dry part is 0.5 x 2 = 1. The test avoids dividing by zero when both are
        // silent.
        if (dry + wet > 0.0)
            putClamped (d.mix, wet / (dry + wet), 0.0, 1.0);
        if (wet > 0.0)
        {
            d.outputLevel = float (dry + wet);
            d.wetLeft = float (filterDelayLineLevel (known, leftLine, wet) / wet);
            d.wetRight = float (filterDelayLineLevel (known, rightLine, wet) / wet);
        }
    }

    // A complete report plays every line as Live does; a later partial one keeps this form.
    if (!filterDelayHasAllLines (known))
        return;
    const auto one = filterDelayLine (known, 1);
    const auto two = filterDelayLine (known, 2);
    const auto three = filterDelayLine (known, 3);
    d.lines = true;
    d.delayMode = 3;
    d.outputLevel = float (levelDbToGain (*dryDb));
    d.left = one.time;
    d.feedback = one.feedback;
    d.lowcut = one.lowCut;
    d.highcut = one.highCut;
    d.wetLeft = one.level;
    d.line1Pan = one.pan;
    d.right = three.time;
    d.line2Feedback = three.feedback;
    d.line2LowCut = three.lowCut;
    d.line2HighCut = three.highCut;
    d.wetRight = three.level;
    d.line2Pan = three.pan;
    d.line3Time = two.time;
    d.line3Feedback = two.feedback;
    d.line3LowCut = two.lowCut;
    d.line3HighCut = two.highCut;
    d.line3Level = two.level;
    d.line3Pan = two.pan;
}

} // namespace quorlin::tolven
