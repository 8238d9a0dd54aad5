/*
 * Finds the parameter each told row means on a loaded plug-in copy, sets it where the value
 * differs, and logs what was followed or could not be placed. Applying starts from the copy's
 * index, built on first need and kept per copy. A row is then looked up by numeric id or by name,
 * and one that finds no parameter or position is noted for that copy instead of being set. Two
 * kinds of log line sit beside this: per-device summaries, gathered while lines come too fast and
 * flushed by a timer, and samples of told ids, which compare a parameter's value before and after
 * setting.
 */
#include "follow/ParameterFollower.h"

#include "engine/MonitorSlot.h"

#include <algorithm>
#include <cmath>

// The parameter index of a loaded copy, setting what the DAW told on it, and the lines that sum
// up told values.

namespace quorlin::tolven
{
namespace
{
    constexpr int maxNotedNames = 12;
    constexpr juce::uint32 followedLineGapMs = 1000;
    constexpr int toldLinesPerWindow = 6;
    constexpr juce::uint32 toldWindowMs = 59999;

    // Unsigned subtraction keeps this right when the millisecond counter wraps: since 0xFFFFFF00
    // and now 0x100 give 512.
    bool elapsedBelow (juce::uint32 now, juce::uint32 since, juce::uint32 span)
    {
        return now - since < span;
    }

    // Null for an empty slot and for a processor that is not a plug-in instance, so callers need
    // only one check.
    juce::AudioPluginInstance* instanceOf (const std::shared_ptr<MonitorSlot>& slot)
    {
        return slot == nullptr ? nullptr : dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor());
    }

    juce::String threeDecimals (double value)
    {
        return juce::String (value, 3);
    }

    juce::String dawWordOf (const TrackChains& chains)
    {
        return chains.dawName.isNotEmpty() ? chains.dawName : juce::String ("The DAW");
    }

    bool countsFollowedLines (const TrackChains& chains)
    {
        return chains.dawName != "Cubase" && chains.dawName != "Bitwig Studio";
    }

    // Set aside, so a row's parameters can be set while the row is being handled.
    void setParameter (juce::HostedAudioProcessorParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (value);
    }
} // namespace

//==============================================================================
// The parameter index of a copy

ParameterFollower::PluginCopyState* ParameterFollower::pluginCopyState (const TrackChainEntry& entry, size_t row)
{
    if (row >= entry.rows.size())
        return nullptr;

    const auto& slot = entry.rows[row].slot;
    auto* instance = instanceOf (slot);

    if (instance == nullptr)
        return nullptr;

    // The key is a bare address, which a later slot can reuse once the old one is gone. The weak
    // pointer decides whether the entry still belongs to this slot; if not, the whole state starts
    // anew, noted names and asking counts included.
    auto& state = pluginCopies[slot.get()];

    if (state.copy.lock() == slot)
        return &state;

    state = PluginCopyState();
    state.copy = slot;

    std::map<juce::String, juce::HostedAudioProcessorParameter*> byIdText, names;

    for (auto* parameter : instance->getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        if (hosted == nullptr)
            continue;

        const auto idText = hosted->getParameterID();
        byIdText[idText] = hosted;

        if (const auto id = numericParameterId (idText))
            state.byId[*id] = hosted;

        const auto name = hosted->getName (128).trim();

        if (name.isEmpty())
            continue;

        // The first bearer stays in the map until the loop below, so a third parameter of the same
        // name is still seen as a duplicate.
        if (names.count (name) > 0)
            state.ambiguousNames.addIfNotAlreadyThere (name);
        else
            names[name] = hosted;
    }

    for (const auto& name : state.ambiguousNames)
        names.erase (name);

    // The names the DAW saved for the device's parameters are aliases by id.
    if (row < entry.chain.devices.size())
    {
        juce::StringArray seen, twice;

        for (const auto& saved : entry.chain.devices[row].pluginParams)
        {
            const auto name = saved.name.trim();

            // Passed over before the duplicate check, so a row without a usable id doesn't make
            // another row's name count as saved twice.
            if (name.isEmpty() || saved.id == -1)
                continue;

            if (seen.contains (name))
            {
                twice.addIfNotAlreadyThere (name);
                continue;
            }

            seen.add (name);

            // A saved name wins over the copy's own names and settles an ambiguous one. If
            // parameters 3 and 7 are both called "Gain" and the DAW saved "Gain" with id 7, the
            // name now leads to 7.
            if (auto found = byIdText.find (juce::String (saved.id)); found != byIdText.end())
            {
                names[name] = found->second;
                state.ambiguousNames.removeString (name);
            }
        }

        for (const auto& name : twice)
        {
            // A name saved twice leads nowhere, even when the first saved row made an alias or one
            // parameter of the copy bears it alone.
            names.erase (name);
            state.ambiguousNames.addIfNotAlreadyThere (name);
        }
    }

    state.byName = std::move (names);
    return &state;
}

juce::HostedAudioProcessorParameter* ParameterFollower::findParameterByName (const PluginCopyState& state,
                                                                            const juce::String& name, bool strict)
{
    const auto wanted = name.trim();

    if (auto found = state.byName.find (wanted); found != state.byName.end())
        return found->second;

    if (strict || state.ambiguousNames.contains (wanted))
        return nullptr;

    juce::HostedAudioProcessorParameter* match = nullptr;

    for (const auto& [key, parameter] : state.byName)
    {
        if (!key.equalsIgnoreCase (wanted))
            continue;

        // Two keys that differ only in case leave no single answer: with "Mix" and "MIX" in the
        // index, a told "mix" finds nothing, while a told "Mix" was already found exactly above.
        if (match != nullptr)
            return nullptr;

        match = parameter;
    }

    return match;
}

//==============================================================================
// Applying told rows to a copy

void ParameterFollower::apply (const TrackChainEntry& entry, size_t row, const std::vector<LiveParamRow>& rows,
                               bool textFirst, juce::StringArray* changes, bool sendAgain)
{
    auto* state = pluginCopyState (entry, row);

    if (state == nullptr)
        return;

    // This shared pointer keeps the copy, and so the parameter pointers in the index, alive
    // through the loop even if its row lets go of it meanwhile.
    const auto copy = state->copy.lock();
    auto* instance = instanceOf (copy);

    if (instance == nullptr)
        return;

    CopyEditWatch::OwnChange ownChange (chains.copyEditWatchOf (copy.get()));

    // When set, told ids are disregarded and names must match exactly, because the same flag is
    // passed as `strict` below. A row beyond the chain's devices counts as not set.
    const bool byName = row < entry.chain.devices.size() && entry.chain.devices[row].lookUpByName;
    // Setting a value runs the copy's code, in which the entry may close: its words are kept first.
    const auto rowText = entry.rows[row].text;
    const auto trackName = entry.ref.name;
    const auto* bypass = instance->getBypassParameter();

    for (const auto& told : rows)
    {
        if (told.hasParamId && !byName)
        {
            const auto found = state->byId.find (told.paramId);

            if (found == state->byId.end())
            {
                noteRow (*state, rowText, trackName, told, "the copy has no parameter of this VST3 id; it follows the next save.");
                continue;
            }

            auto* parameter = found->second;

            if (parameter == bypass)
                continue;

            // Parameter positions run from 0 to 1, so a told 1.2 is set as 1.0.
            const auto value = (float)std::clamp (told.value, 0.0, 1.0);
            const auto present = parameter->getValue();

            // Differences this small are float rounding: 0.5 and its next float, 0.50000006, count
            // as equal. Such a row gives no change entry and is set only when a re-send is wanted.
            if (std::abs (value - present) > 1.0e-7f)
            {
                setParameter (*parameter, value);

                if (changes != nullptr)
                    changes->add (changeEntry (parameter->getName (128), present, value));
            }
            else if (sendAgain)
                setParameter (*parameter, value);

            continue;
        }

        const auto name = told.name.trim();

        // These names are dropped before the lookup, so they are neither set nor noted as missing.
        // Apart from the MIDI CC prefix the whole name must match: "Wet Level" still goes through.
        if (name.equalsIgnoreCase ("Wet") || name.equalsIgnoreCase ("Delta") || name.equalsIgnoreCase ("Bypass") ||
            name.equalsIgnoreCase ("Internal") || name.startsWithIgnoreCase ("MIDI CC"))
            continue;

        auto* parameter = findParameterByName (*state, name, byName);

        if (parameter == nullptr)
        {
            noteRow (*state, rowText, trackName, told,
                     state->ambiguousNames.contains (name)
                         ? "several of the copy's parameters have this name; it follows the next save."
                         : "the copy has no parameter of this name; it follows the next save.");
            continue;
        }

        const auto present = parameter->getValue();
        // The lambda lets the search read the text the copy would show at a position without
        // moving the parameter there.
        const auto [outcome, position] =
            placeToldValue (told, present, [parameter] (float at) { return parameter->getText (at, 64); }, textFirst);

        bool set = false;

        if (outcome == PlaceOutcome::linear || outcome == PlaceOutcome::halved)
        {
            if (std::abs (position - present) > 1.0e-7f)
            {
                setParameter (*parameter, position);
                set = true;

                if (changes != nullptr)
                    changes->add (changeEntry (parameter->getName (128), present, position));
            }
        }
        else if (outcome == PlaceOutcome::unplaced)
        {
            // The row ends here, so a value that can't be placed isn't sent again either.
            noteRow (*state, rowText, trackName, told,
                     dawWordOf (chains) + " shows " + told.text +
                         ", and no position of the copy shows that; it follows the next save.");
            continue;
        }

        // Covers rows already in place and outcomes that set nothing: the copy gets its present
        // value once more, and `changes` stays as it is.
        if (sendAgain && !set)
            setParameter (*parameter, parameter->getValue());
    }
}

void ParameterFollower::noteRow (PluginCopyState& state, const juce::String& rowText, const juce::String& trackName,
                                 const LiveParamRow& told, const juce::String& note)
{
    // One line per told name and at most twelve names per copy. The list is part of the copy's
    // state, so a newly loaded copy is noted afresh.
    if (state.notedNames.contains (told.name) || state.notedNames.size() >= maxNotedNames)
        return;

    state.notedNames.add (told.name);
    juce::Logger::writeToLog ("TOLVEN: " + rowText + " on " + trackName + ", \"" + told.name +
                              "\": " + note);
}

//==============================================================================
// The summary lines

void ParameterFollower::noteFollowedValues (const juce::String& device, const std::vector<LiveParamRow>& rows)
{
    if (rows.empty() || !countsFollowedLines (chains))
        return;

    auto& line = followedLines[device];
    line.dawName = chains.dawName;
    line.device = device;

    for (const auto& row : rows)
    {
        // The count takes in every row while the items stop at four and an ellipsis: six rows read
        // as "6 values" with four of them spelled out.
        ++line.count;

        if (line.items.size() < 4)
            line.items.add (row.name + "=" + (row.text.isNotEmpty() ? row.text : juce::String (row.value, 2)));
        else if (line.items.size() == 4)
            line.items.add (juce::String::fromUTF8 ("\xe2\x80\xa6"));
    }

    const auto time = now();

    // A device's first line goes out at once; later ones within a second pile up for the timer.
    // With a line at 5000 ms, values at 5300 wait, and values at 6000 are written directly.
    if (line.lastLine != 0 && elapsedBelow (time, line.lastLine, followedLineGapMs))
    {
        // Restarting a running timer would push the flush back with each new value, and a steadily
        // turned knob would delay it again and again.
        if (!followedLinesTimer.isTimerRunning())
            followedLinesTimer.startTimer ((int)followedLineGapMs);
        return;
    }

    writeFollowedLine (line);
}

void ParameterFollower::writeFollowedLine (FollowedLine& line)
{
    juce::Logger::writeToLog (line.dawName + ": followed " + juce::String (line.count) +
                              (line.count == 1 ? " value on " : " values on ") + line.device + " (" +
                              line.items.joinIntoString (", ") + ")");
    line.count = 0;
    line.items.clear();
    // Zero stands for "no line yet", so a clock reading of 0 is stored as 1.
    line.lastLine = std::max<juce::uint32> (1, now());
}

void ParameterFollower::flushFollowedLines()
{
    for (auto& [device, line] : followedLines)
        if (line.count > 0)
            writeFollowedLine (line);

    // The timer repeats by itself; the next value held back starts it again.
    followedLinesTimer.stopTimer();
}

// Call this before the rows are applied, since `before` is read here. The items hold bare
// parameter pointers, so the copy must live until logToldSample has used them.
std::vector<ParameterFollower::ToldSample> ParameterFollower::sampleToldIds (const PluginCopyState& state,
                                                                             const std::vector<LiveParamRow>& rows) const
{
    std::vector<ToldSample> sample;

    for (const auto& row : rows)
    {
        if (!row.hasParamId)
            continue;

        ToldSample item;
        item.id = row.paramId;
        item.told = row.value;

        if (auto found = state.byId.find (row.paramId); found != state.byId.end())
        {
            item.found = true;
            item.parameter = found->second;
            item.parameterName = cutName (found->second->getName (128)).trim();
            item.before = found->second->getValue();
        }

        // Ids the copy lacks take up one of the three places too, so the log shows them.
        sample.push_back (item);

        if (sample.size() == 3)
            break;
    }

    return sample;
}

void ParameterFollower::logToldSample (const juce::String& device, const juce::String& track,
                                       const std::vector<ToldSample>& sample)
{
    if (sample.empty())
        return;

    const auto time = now();

    // The window opens with its first sample and is shared by all devices. One opened at 1000 ms
    // still holds at 60999 and is replaced at 61000.
    if (toldWindowStart == 0 || time - toldWindowStart > toldWindowMs)
    {
        toldWindowStart = std::max<juce::uint32> (1, time);
        toldWindowCount = 0;
    }

    if (++toldWindowCount > toldLinesPerWindow)
        return;

    juce::StringArray items;

    for (const auto& item : sample)
    {
        auto text = juce::String (item.id) + "=" + threeDecimals (item.told);

        // The second value is read now, not taken from the sample, so it shows what the copy made
        // of the told value.
        if (item.found)
            text << " is \"" << item.parameterName << "\", " << threeDecimals (item.before) << " then "
                 << threeDecimals (item.parameter->getValue());
        else
            text << " has no parameter of this id in the copy";

        items.add (text);
    }

    juce::Logger::writeToLog ("TOLVEN: " + device + " on " + track + ", told: " + items.joinIntoString ("; "));
}

} // namespace quorlin::tolven
