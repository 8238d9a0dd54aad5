/*
 * Turns the lanes' preset facts into a headline and a clause: one pass gathers the distinct preset
 * phrases and notes whether some lane is heard dry, and the wording is then chosen from those two.
 */
#include "ui/windowtexts/PresetWords.h"

namespace quorlin::tolven
{

PresetWords presetWords (const TolvenWindowFacts& facts)
{
    juce::StringArray phrases;
    bool dry = false;

    for (const auto& lane : facts.lanes)
    {
        // A lane that plays the track's own plug-ins counts neither way.
        if (!lane.entryLoaded || lane.presetKind == 0)
            continue;

        if (lane.presetKind >= 1 && lane.presetKind <= 3)
            phrases.addIfNotAlreadyThere ((lane.presetKind == 3 ? "your default preset " : "your preset ") +
                                          lane.presetName);
        else
            dry = true;
    }

    // The default words stay when nothing is dry and there is no phrase or more than one. Two
    // lanes on preset Vocal add one phrase, so that preset is still named.
    PresetWords words;

    if (dry)
    {
        if (!phrases.isEmpty())
        {
            words.headline = "Each armed track plays its preset, or your input dry if it has none";
            words.clause = "so each armed track plays its preset, or your input dry if it has none";
        }
        else
        {
            words.headline = "You hear your input dry";
            words.clause = "so you hear your input dry";
        }

        words.playsPresets = false;
    }
    else if (phrases.size() == 1)
    {
        words.headline = "HALVERIN plays " + phrases[0];
        words.clause = "so it plays " + phrases[0];
    }

    return words;
}

} // namespace quorlin::tolven
