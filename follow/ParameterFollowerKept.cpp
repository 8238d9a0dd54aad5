/*
 * Keeps the parameter values a DAW tells for plug-ins and gives them to copies whose project file
 * is older than those values. Values are merged into one set per track and device; when the chains
 * change, a matching copy takes its set once for each saved state of the project. A watch on a
 * short timer then checks whether the copy holds on to them when it starts to run, and sends them
 * again if needed. Applying values may run the plug-in's code, which can change the sets and
 * watches, so both loops find their place again after each call.
 */
#include "follow/ParameterFollower.h"

#include "engine/MonitorSlot.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    // A set is dropped when more than 600 seconds, ten minutes, have passed since its last value
    // was told.
    constexpr juce::int64 keptForMs = 600 * 1000;
    // Values noted for one project file may still go to another file's copy for 30 seconds after
    // they were told.
    constexpr juce::int64 otherProjectAfterMs = 30 * 1000;
    // A copy that has played is watched for 4 seconds. One that hasn't gets 30 seconds in which to
    // start.
    constexpr juce::uint32 watchRunningMs = 4000;
    constexpr juce::uint32 watchWaitingMs = 30000;
    constexpr juce::uint32 resendAfterStartMs = 250;
    constexpr int resendPeriodMs = 250;

    // The id is preferred, and the # keeps id 12 apart from a parameter named "12". Names count as
    // equal when only the spaces around them differ.
    juce::String rowKeyOf (const LiveParamRow& row)
    {
        return row.hasParamId ? "#" + juce::String (row.paramId) : row.name.trim();
    }

    juce::String valuesWord (size_t count)
    {
        return count == 1 ? " value" : " values";
    }

    // The signed difference stays right when the millisecond counter wraps: with due at 4294967290
    // and now at 5 the difference is 11, so the time is reached. The two must lie less than 2^31
    // ms apart, about 24 days.
    bool reached (juce::uint32 now, juce::uint32 due)
    {
        return (juce::int32)(now - due) >= 0;
    }
} // namespace

// Wall time is needed here because told times are compared with the save time of project files.
// The short delays of the watches use now() instead.
juce::int64 ParameterFollower::wallNow() const
{
    return wallClock ? wallClock() : juce::Time::currentTimeMillis();
}

void ParameterFollower::dropOldEarlyValues()
{
    const auto time = wallNow();
    earlyValues.erase (std::remove_if (earlyValues.begin(), earlyValues.end(),
                                       [time] (const EarlyValues& kept) { return time - kept.told > keptForMs; }),
                       earlyValues.end());
}

const TrackChainEntry* ParameterFollower::newestEntryOf (const juce::String& trackId, int index, bool isReturn) const
{
    const TrackChainEntry* newest = nullptr;

    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        // A preset, dry or a chain chosen by hand plays in place of the track's own devices: what
        // the DAW tells of those is not theirs.
        if (!entryUsable (entry) || !namesTrack (entry.ref, trackId, index, isReturn))
            continue;

        // The highest use stamp wins; with equal stamps the entry found first stays.
        if (newest == nullptr || entry.useStamp > newest->useStamp)
            newest = &entry;
    }

    return newest;
}

// Looks only in the track's newest entry, and only once that is loaded; an older entry is not
// tried instead. The result points into the chains, so it must not be used after a call that may
// change them.
std::optional<ParameterFollower::FoundRow> ParameterFollower::findPluginRow (const juce::String& trackId, int index,
                                                                             bool isReturn, const juce::String& device,
                                                                             int nth) const
{
    const auto* entry = newestEntryOf (trackId, index, isReturn);

    if (entry == nullptr || entry->state != TrackChainEntry::loaded)
        return std::nullopt;

    const auto wanted = cutName (device);

    for (size_t row = 0; row < entry->rows.size(); ++row)
    {
        const auto& r = entry->rows[row];

        if (kindOfRow (*entry, row) == RowKind::plugin && !r.leftOutEarlier && cutName (rowName (r)) == wanted &&
            nthOfRowName (*entry, row) == nth)
            return FoundRow{entry, row};
    }

    return std::nullopt;
}

// The device name must match exactly here, whereas findPluginRow compares cut names. The pointer
// leads into earlyValues and is good only until a set is added or removed.
ParameterFollower::EarlyValues* ParameterFollower::keptValuesOf (const juce::String& trackId, int index, bool isReturn,
                                                                 const juce::String& device, int nth)
{
    EarlyValues* kept = nullptr;

    for (auto& values : earlyValues)
        if (values.trackId == trackId && values.trackIndex == index && values.isReturn == isReturn &&
            values.device == device && values.nth == nth)
            kept = &values;

    return kept;
}

// Merges newly told rows into the device's set, or starts one. An empty list changes nothing and
// gives null.
ParameterFollower::EarlyValues* ParameterFollower::keepEarlyValues (const juce::String& trackId, int index,
                                                                    bool isReturn, const juce::String& device, int nth,
                                                                    const std::vector<LiveParamRow>& rows)
{
    if (rows.empty())
        return nullptr;

    dropOldEarlyValues();

    auto* kept = keptValuesOf (trackId, index, isReturn, device, nth);

    if (kept == nullptr)
    {
        // When the limit is reached, the set told longest ago makes room for the new one.
        if ((int)earlyValues.size() >= maxEarlyValueSets)
            earlyValues.erase (std::min_element (earlyValues.begin(), earlyValues.end(),
                                                 [] (const EarlyValues& a, const EarlyValues& b) { return a.told < b.told; }));

        EarlyValues fresh;
        fresh.trackId = trackId;
        fresh.trackIndex = index;
        fresh.isReturn = isReturn;
        fresh.device = device;
        fresh.nth = nth;
        earlyValues.push_back (std::move (fresh));
        kept = &earlyValues.back();
    }

    for (const auto& row : rows)
    {
        const auto key = rowKeyOf (row);
        // The last value told for a parameter replaces the earlier one: 0.2 and then 0.7 for the
        // same id leave one row with 0.7. At the row limit new parameters are left out, but known
        // ones are still updated.
        auto same = std::find_if (kept->rows.begin(), kept->rows.end(),
                                  [&key] (const LiveParamRow& other) { return rowKeyOf (other) == key; });

        if (same != kept->rows.end())
            *same = row;
        else if (kept->rows.size() < maxEarlyRows)
            kept->rows.push_back (row);
    }

    kept->told = wallNow();

    // If the track has no usable entry yet, the project file noted before stays, or none is noted.
    if (const auto* entry = newestEntryOf (trackId, index, isReturn))
        kept->projectFile = entry->ref.projectFile;

    return kept;
}

void ParameterFollower::forgetKeptValues()
{
    earlyValues.clear();
    resendWatch.clear();
    resendTimer.stopTimer();
    toldWaiting.clear();
    ++toldEra;
}

void ParameterFollower::applyEarlyValues()
{
    dropOldEarlyValues();

    for (size_t i = 0; i < earlyValues.size(); ++i)
    {
        auto& kept = earlyValues[i];
        const auto found = findPluginRow (kept.trackId, kept.trackIndex, kept.isReturn, kept.device, kept.nth);

        // The set stays in place, so a later change of the chains can still find a row for it
        // until it grows too old.
        if (!found)
            continue;

        const auto& entry = *found->entry;
        const auto copy = entry.rows[found->row].slot;
        const auto fileTime = entry.fileTime;

        // Copy and file time must both match. The same copy is therefore looked at again once its
        // project has been saved anew.
        const bool given = std::any_of (kept.applied.begin(), kept.applied.end(),
                                        [&] (const auto& applied)
                                        { return applied.first.lock() == copy && applied.second == fileTime; });

        if (given)
            continue;

        if (kept.projectFile != juce::File() && kept.projectFile != entry.ref.projectFile &&
            wallNow() - kept.told > otherProjectAfterMs)
        {
            // Marking it as applied without applying it keeps the set from being considered for
            // this copy again.
            kept.markApplied (copy, fileTime);
            continue;
        }

        const auto rowCount = kept.rows.size();

        // Told at 10:00:05 with the project saved at 10:00:00, the values are newer and are
        // applied. If the file was saved at the same moment or later, it takes precedence.
        if (fileTime.toMilliseconds() < kept.told)
        {
            auto* state = pluginCopyState (entry, found->row);
            const auto sample = state != nullptr ? sampleToldIds (*state, kept.rows) : std::vector<ToldSample>();
            juce::StringArray changes;
            // A copy of the rows: apply may reach code that changes the kept sets.
            const auto rows = kept.rows;
            const auto device = kept.device;
            // The set's identity is copied out, since kept may no longer refer to it after apply.
            // It is looked up by these parts afterwards.
            const auto key = std::make_tuple (kept.trackId, kept.trackIndex, kept.isReturn, kept.nth);
            const auto trackName = entry.ref.name;
            // What the DAW tells in the copy's own loop is newer than these: it waits for them.
            whileTakingTold ([&] { apply (entry, found->row, rows, false, &changes, false); });
            juce::Logger::writeToLog ("TOLVEN: " + device + " on " + trackName + " takes the " +
                                      juce::String ((int)rowCount) + valuesWord (rowCount) +
                                      " its DAW told after the project was saved" + setSummary (changes, (int)rowCount));
            logToldSample (device, trackName, sample);
            auto* same = keptValuesOf (std::get<0> (key), std::get<1> (key), std::get<2> (key), device, std::get<3> (key));

            if (same != nullptr)
            {
                watchResend (*same, copy);
                same->markApplied (copy, fileTime);
            }

            // The copy's code took sets away or moved them: the walk starts again, past those given.
            if (same == nullptr || i >= earlyValues.size() || same != &earlyValues[i])
                i = (size_t)-1;

            // When i was set to the largest value, the loop's increment wraps it to 0 and the walk
            // begins at the first set again.
            continue;
        }
        else
            juce::Logger::writeToLog ("TOLVEN: " + kept.device + " on " + entry.ref.name +
                                      " plays as its project was saved: the project was saved after its DAW told " +
                                      juce::String ((int)rowCount) + valuesWord (rowCount) + ".");

        // Marked here as well, so that the same choice isn't made and logged at each change of the
        // chains.
        earlyValues[i].markApplied (copy, fileTime);
    }
}

void ParameterFollower::watchResend (const EarlyValues& values, const std::shared_ptr<MonitorSlot>& copy)
{
    const bool anyId = std::any_of (values.rows.begin(), values.rows.end(), [] (const auto& row) { return row.hasParamId; });

    // Only rows with a parameter id are sent again by resendTick, so a set without any gives
    // nothing to watch.
    if (!anyId || copy == nullptr)
        return;

    const auto time = now();
    const bool runs = copy->hasPlayed();
    const auto due = time + (runs ? watchRunningMs : watchWaitingMs);

    for (auto& watch : resendWatch)
    {
        if (watch.copy.lock() == copy && watch.device == values.device && watch.nth == values.nth)
        {
            // A second request for the same copy and device can only lengthen the existing watch,
            // never shorten it.
            if ((juce::int32)(due - watch.due) > 0)
                watch.due = due;
            return;
        }
    }

    ResendWatch watch;
    watch.trackId = values.trackId;
    watch.trackIndex = values.trackIndex;
    watch.isReturn = values.isReturn;
    watch.device = values.device;
    watch.nth = values.nth;
    watch.copy = copy;
    watch.due = due;
    // Zero means that the copy hasn't run yet, so a start at clock time 0 is stored as 1.
    watch.started = runs ? std::max<juce::uint32> (1, time) : 0;
    resendWatch.push_back (watch);

    if (!resendTimer.isTimerRunning())
        resendTimer.startTimer (resendPeriodMs);
}

// Goes through the watches, sets back values that have changed and ends each watch when its copy
// or its values are gone or its time is up.
void ParameterFollower::resendTick()
{
    if (resending)
        return;

    // The plug-in's code may run a message loop in which this timer fires again; such an inner
    // call returns at once.
    const juce::ScopedValueSetter<bool> under (resending, true);

    // The index moves on only at the end of the body, because erasing a watch brings the next one
    // to the same place.
    for (size_t i = 0; i < resendWatch.size();)
    {
        auto& watch = resendWatch[i];
        const auto time = now();
        const auto copy = watch.copy.lock();
        const auto found = copy != nullptr ? findPluginRow (watch.trackId, watch.trackIndex, watch.isReturn,
                                                            watch.device, watch.nth)
                                           : std::nullopt;

        const EarlyValues* kept = nullptr;

        for (const auto& values : earlyValues)
            if (values.trackId == watch.trackId && values.trackIndex == watch.trackIndex &&
                values.isReturn == watch.isReturn && values.device == watch.device && values.nth == watch.nth)
                kept = &values;

        // The row must still hold the very copy that was watched. A replacement has its own start
        // and gets its own watch from applyEarlyValues.
        if (!found || found->entry->rows[found->row].slot != copy || kept == nullptr)
        {
            resendWatch.erase (resendWatch.begin() + (std::ptrdiff_t)i);
            continue;
        }

        if (watch.started == 0 && copy->hasPlayed())
        {
            watch.started = std::max<juce::uint32> (1, time);
            // From the first run the copy has 4 seconds, whatever was left of the 30 it had to
            // start.
            watch.due = time + watchRunningMs;
        }

        // The full set goes out once more, 250 ms after the start at the earliest: started at
        // 1000, it is due from 1250 on. The ticks before and after it don't ask for this full
        // sending.
        const bool sendAgain = watch.started != 0 && !watch.sentOnce && time - watch.started >= resendAfterStartMs;

        std::vector<LiveParamRow> rows;

        for (const auto& row : kept->rows)
            if (row.hasParamId)
                rows.push_back (row);

        juce::StringArray changes;
        const auto& entry = *found->entry;
        const auto trackName = entry.ref.name;
        whileTakingTold ([&] { apply (entry, found->row, rows, true, &changes, sendAgain); });

        // Watches the copy's code added leave this one at its place; it is checked all the same.
        if (i >= resendWatch.size() || resendWatch[i].copy.lock() != copy)
            continue;

        // The watch is fetched anew, because the vector may have moved while apply ran and the
        // earlier reference would then dangle.
        auto& same = resendWatch[i];

        if (sendAgain)
        {
            same.sentOnce = true;

            if (changes.isEmpty())
                juce::Logger::writeToLog ("TOLVEN: " + same.device + " on " + trackName +
                                          " runs now, with the values its DAW told; the " + juce::String ((int)rows.size()) +
                                          " values are sent to it once more.");
        }

        // A copy that keeps changing its values is logged only once per watch, with at most four
        // of the changes named.
        if (!changes.isEmpty() && !same.noted)
        {
            same.noted = true;
            juce::StringArray firstFour;

            for (int c = 0; c < std::min (4, changes.size()); ++c)
                firstFour.add (changes[c]);

            juce::Logger::writeToLog ("TOLVEN: " + same.device + " on " + trackName +
                                      " went back to other values once it ran (" + firstFour.joinIntoString (", ") +
                                      "); it takes the " + juce::String ((int)rows.size()) + " values its DAW told again.");
        }

        // The time was read before apply, so however long that took, it counts only from the next
        // tick.
        if (reached (time, same.due))
        {
            resendWatch.erase (resendWatch.begin() + (std::ptrdiff_t)i);
            continue;
        }

        ++i;
    }

    // Without watches the timer has nothing to do; watchResend starts it again with the next one.
    if (resendWatch.empty())
        resendTimer.stopTimer();
}

} // namespace quorlin::tolven
