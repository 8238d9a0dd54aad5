/*
 * Finds where a plug-in copy's parameter must stand to show the text the DAW told, and builds the
 * short texts that report such changes. placeToldValue tries the linear share of the range first
 * and searches by halving only when compareShownTexts is sure that the text there differs. Nothing
 * here keeps state between calls.
 */
#include "follow/ToldValues.h"

#include "stockdevices/live/NumberText.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Thirty halvings narrow 0 to 1 to about 1e-9, finer than a float resolves near 1, and bound
    // the calls to textAt.
    constexpr int halvings = 30;

    juce::String withoutBlanks (const juce::String& text)
    {
        return text.removeCharacters (" \t");
    }

    juce::String twoDecimals (float value)
    {
        return juce::String (value, 2);
    }
} // namespace

int compareShownTexts (const juce::String& first, const juce::String& second)
{
    const auto a = first.trim(), b = second.trim();

    if (a.isEmpty() || b.isEmpty())
        return 2;

    if (a.equalsIgnoreCase (b))
        return 0;

    double stepA = 0.0, stepB = 0.0;
    juce::String unitA, unitB;
    const auto numberA = parseNumberText (a, &stepA, &unitA);
    const auto numberB = parseNumberText (b, &stepB, &unitB);

    if (!numberA || !numberB)
        return 2;

    // Units count only when both texts have one, so "50" can still equal "50 %".
    if (unitA.isNotEmpty() && unitB.isNotEmpty() && unitA != unitB)
        return 2;

    // The coarser step sets the slack: with steps 0.1 and 0.01 it is about 0.06, so 3.1 and 3.14
    // count as the same.
    const auto tolerance = std::max (std::abs (*numberA), std::abs (*numberB)) * 1.0e-9 + 0.6 * std::max (stepA, stepB);
    return std::abs (*numberA - *numberB) <= tolerance ? 0 : 1;
}

std::pair<PlaceOutcome, float> placeToldValue (const LiveParamRow& row, float present, const ShownTextAt& textAt,
                                               bool textFirst)
{
    const auto width = row.max - row.min;

    // A zero width would divide by zero below, and an empty textAt would throw when called.
    if (!std::isfinite (row.value) || !std::isfinite (width) || width <= 0.0 || !textAt)
        return {PlaceOutcome::unplaced, present};

    // For example, -6 in a range of -60 to 0 gives 54 / 60 = 0.9.
    const auto position = (float)std::clamp ((row.value - row.min) / width, 0.0, 1.0);

    if (textFirst)
    {
        const auto atPresent = compareShownTexts (row.text, textAt (present));

        // Texts that can't be compared leave only the positions to judge by.
        if (atPresent == 0 || (atPresent == 2 && std::abs (position - present) <= 0.001f))
            return {PlaceOutcome::unchanged, present};
    }

    // Can't tell (2) also accepts the linear position; only a sure difference (1) starts the
    // search.
    if (compareShownTexts (row.text, textAt (position)) != 1)
        return {PlaceOutcome::linear, position};

    const auto told = parseNumberText (row.text);
    const auto atZero = parseNumberText (textAt (0.0f));
    const auto atOne = parseNumberText (textAt (1.0f));

    // Equal numbers at both ends give the search no direction.
    if (!told || !atZero || !atOne || *atZero == *atOne)
        return {PlaceOutcome::unplaced, present};

    const bool rising = *atOne > *atZero;
    float low = 0.0f, high = 1.0f;

    for (int i = 0; i < halvings; ++i)
    {
        const auto middle = (float)(((double)low + (double)high) * 0.5);
        const auto shown = textAt (middle);

        if (compareShownTexts (row.text, shown) == 0)
            return {PlaceOutcome::halved, middle};

        const auto number = parseNumberText (shown);

        if (!number)
            return {PlaceOutcome::unplaced, present};

        // Told 8 against a shown 5 moves low up when the numbers rise, and high down when they
        // fall.
        if (rising == (*told > *number))
            low = middle;
        else
            high = middle;
    }

    return {PlaceOutcome::unplaced, present};
}

bool isMidiCcRow (const LiveParamRow& row)
{
    return row.name.trimStart().startsWithIgnoreCase ("MIDI CC");
}

std::vector<LiveParamRow> withoutMidiCcRows (const std::vector<LiveParamRow>& rows)
{
    std::vector<LiveParamRow> kept;
    kept.reserve (rows.size());

    for (const auto& row : rows)
        if (!isMidiCcRow (row))
            kept.push_back (row);

    return kept;
}

const LiveParamRow* bypassRowOf (const std::vector<LiveParamRow>& rows)
{
    // The result points into rows, so it lasts only as long as that vector stays unchanged.
    for (const auto& row : rows)
        if (withoutBlanks (row.name).equalsIgnoreCase ("bypass"))
            return &row;

    return nullptr;
}

juce::String setSummary (const juce::StringArray& changes, int toldCount)
{
    if (changes.isEmpty())
        return toldCount > 0 ? juce::String (": the copy had them all already.") : juce::String (".");

    juce::StringArray shown;

    // Five changes list four names, then "and 1 more".
    for (int i = 0; i < std::min (4, changes.size()); ++i)
        shown.add (changes[i]);

    auto text = ": " + juce::String (changes.size()) + " set (" + shown.joinIntoString (", ");

    if (changes.size() > 4)
        text << ", and " << (changes.size() - 4) << " more";

    return text + ").";
}

juce::String changeEntry (const juce::String& parameterName, float before, float after)
{
    return cutName (parameterName).trim() + " " + twoDecimals (before) + " to " + twoDecimals (after);
}

std::optional<juce::uint32> numericParameterId (const juce::String& idText)
{
    // Ten digits at most keep the number well inside 64 bits, so the range check below sees its
    // true value.
    if (idText.isEmpty() || idText.length() > 10 || !idText.containsOnly ("0123456789"))
        return std::nullopt;

    const auto number = idText.getLargeIntValue();

    if (number > 4294967295LL)
        return std::nullopt;

    return (juce::uint32)number;
}

juce::String cutName (const juce::String& name)
{
    return name.substring (0, 48);
}

} // namespace quorlin::tolven
