/*
 * Works out which strip was armed just before its light went out around an interruption. A strip
 * armed alone is the candidate; once nothing is armed and it is still selected, it becomes
 * pending; an interruption within three seconds either side makes it the chosen one. update drives
 * these steps from successive sightings, and expire ends what has outlived its time. A time of 0
 * means unset, which is why times are stored through stamp.
 */
#include "follow/ArmedStripTracker.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    // A strip's lights and names settle within these times after Logic Pro swaps its interface.
    constexpr juce::uint32 settleMs = 3000;
    constexpr juce::uint32 armedAgainMs = 2500;
    constexpr juce::uint32 singleArmedMs = 2000;

    juce::uint32 stamp (juce::uint32 now)
    {
        return now == 0 ? 1 : now;
    }

    // Measured from the stored form of now, so that a reading of 0 is not a wrap-around.
    juce::uint32 age (juce::uint32 now, juce::uint32 then)
    {
        return stamp (now) - then;
    }

    // Either side of now: the interruption may be noted before or after the strip goes dark.
    bool within (juce::uint32 now, juce::uint32 then, juce::uint32 limit)
    {
        // Read as signed, the difference keeps its direction, even across the counter's
        // wrap-around: now 1000 and then 1500 give -500, which counts as 500.
        const auto difference = (juce::int64) (juce::int32) (stamp (now) - then);
        return std::abs (difference) <= (juce::int64)limit;
    }

    const StripSighting* find (const std::vector<StripSighting>& strips, int number)
    {
        const auto it = std::find_if (strips.begin(), strips.end(),
                                      [number] (const StripSighting& s) { return s.number == number; });
        return it == strips.end() ? nullptr : &*it;
    }

    bool listedAsSelected (const std::vector<StripSighting>& strips, int number)
    {
        const auto* strip = find (strips, number);
        return strip != nullptr && strip->selected;
    }
} // namespace

void ArmedStripTracker::reset()
{
    // Otherwise the flag stays as it is, so a change the link has not yet read survives the reset.
    if (chosenStrip)
        changedFlag = true;

    chosenStrip.reset();
    candidateStrip.reset();
    pendingStrip.reset();
    nameDiffersAt = armedAgainAt = chosenGoneAt = 0;
    severalArmed = false;
    singleSince = 0;
    interruptionAt = 0;
}

void ArmedStripTracker::choose (const StripSighting& strip, juce::uint32 now)
{
    // Copied before anything else, because strip may refer to the content of pendingStrip, which
    // is destroyed below.
    chosenStrip = strip;
    chosenStrip->armed = false;
    chosenAt = stamp (now);
    nameDiffersAt = armedAgainAt = chosenGoneAt = 0;
    pendingStrip.reset();
    // Used up, so that one interruption cannot choose a second strip.
    interruptionAt = 0;
    changedFlag = true;
}

void ArmedStripTracker::interruption (juce::uint32 now)
{
    interruptionAt = stamp (now);

    // Here the strip went dark first. For the opposite order the stored time waits for update.
    if (pendingStrip && within (now, pendingAt, settleMs))
        choose (*pendingStrip, now);
}

void ArmedStripTracker::dropChosen()
{
    if (!chosenStrip)
        return;

    chosenStrip.reset();
    changedFlag = true;
    nameDiffersAt = armedAgainAt = chosenGoneAt = 0;
}

void ArmedStripTracker::expire (juce::uint32 now)
{
    // A new name must last before it replaces the candidate's. If "Bass" turns into "Keys" at
    // 10000 and the strip goes dark at 12000, "Bass" is the name carried on; from 13000 it would
    // be "Keys".
    if (candidateStrip && candidateNewName.isNotEmpty() && age (now, candidateNameAt) >= settleMs)
    {
        candidateStrip->name = candidateNewName;
        candidateNewName = {};
    }

    if (chosenStrip && ((chosenGoneAt != 0 && age (now, chosenGoneAt) >= settleMs) ||
                        (nameDiffersAt != 0 && age (now, nameDiffersAt) >= settleMs) ||
                        (armedAgainAt != 0 && age (now, armedAgainAt) >= armedAgainMs)))
        dropChosen();

    // Strictly later, because within still accepts a difference of exactly settleMs.
    if (interruptionAt != 0 && age (now, interruptionAt) > settleMs)
        interruptionAt = 0;

    if (pendingStrip && age (now, pendingAt) > settleMs)
        pendingStrip.reset();
}

void ArmedStripTracker::update (juce::uint32 now, const std::vector<StripSighting>& strips)
{
    // Comes first so that a name that has lasted long enough is in the candidate before the
    // candidate is copied to pendingStrip.
    expire (now);

    std::vector<const StripSighting*> armed;
    for (const auto& strip : strips)
        if (strip.armed)
            armed.push_back (&strip);

    // Another armed strip ends the choice at once, while the chosen strip's own light is tolerated
    // for armedAgainMs.
    if (chosenStrip && std::any_of (armed.begin(), armed.end(),
                                    [this] (const StripSighting* s) { return s->number != chosenStrip->number; }))
        dropChosen();

    if (armed.size() == 1)
    {
        const auto& strip = *armed.front();

        if (!candidateStrip || candidateStrip->number != strip.number)
        {
            candidateStrip = strip;
            candidateNewName = {};
        }
        else if (strip.name == candidateStrip->name)
        {
            // Back to the known name, so the wait for the other one is called off.
            candidateNewName = {};
        }
        else if (strip.name != candidateNewName)
        {
            candidateNewName = strip.name;
            candidateNameAt = stamp (now);
        }

        pendingStrip.reset();

        // Not restarted when the single armed strip gives way directly to another one.
        if (singleSince == 0)
            singleSince = stamp (now);
    }
    else if (armed.empty())
    {
        bool dropCandidate = true;

        if (candidateStrip)
        {
            // After several armed strips, one must have been alone long enough to count.
            const bool tooSoon = severalArmed && (singleSince == 0 || age (now, singleSince) < singleArmedMs);

            // With several armed before and one alone since 6000, going dark at 7500 is too soon
            // (1500 ms) and leaves nothing pending; from 8000 on it counts.
            if (!tooSoon)
            {
                severalArmed = false;

                if (listedAsSelected (strips, candidateStrip->number))
                {
                    pendingStrip = candidateStrip;
                    pendingAt = stamp (now);
                }
            }
        }
        else if (!severalArmed)
        {
            // Nothing was armed before either, so the pending strip just waits for an
            // interruption, and only while it stays selected.
            if (pendingStrip && !listedAsSelected (strips, pendingStrip->number))
                pendingStrip.reset();

            dropCandidate = false;
        }

        // Also reached when several strips went dark together; there is no candidate then, and
        // nothing becomes pending.
        if (dropCandidate)
        {
            candidateStrip.reset();
            severalArmed = false;
            singleSince = 0;

            if (pendingStrip)
            {
                // The interruption came first and the strip went dark after it.
                if (interruptionAt != 0 && within (now, interruptionAt, settleMs))
                    choose (*pendingStrip, now);
                else if (!listedAsSelected (strips, pendingStrip->number))
                    pendingStrip.reset();
            }
        }
    }
    else
    {
        // With several armed there is no telling which one counts, so tracking starts again once
        // one is left alone.
        candidateStrip.reset();
        pendingStrip.reset();
        severalArmed = true;
        singleSince = 0;
    }

    if (chosenStrip)
    {
        const auto* strip = find (strips, chosenStrip->number);
        // A second strip with the same name makes the chosen name ambiguous, which ends the choice
        // without a waiting time.
        const bool clash = std::any_of (strips.begin(), strips.end(),
                                        [this] (const StripSighting& s) {
                                            return s.number != chosenStrip->number && s.name.isNotEmpty() &&
                                                   s.name == chosenStrip->name;
                                        });
        const bool anySelected =
            std::any_of (strips.begin(), strips.end(), [] (const StripSighting& s) { return s.selected; });

        // A chosen strip missing from the list is dropped at once only if no strip is selected;
        // otherwise the timers below give it settleMs to come back.
        if ((strip == nullptr && !anySelected) || clash)
        {
            dropChosen();
        }
        else
        {
            if (strip != nullptr && strip->armed)
            {
                // Stamped only at the first sighting, so the time measures how long the light has
                // stayed on.
                if (armedAgainAt == 0)
                    armedAgainAt = stamp (now);
            }
            else
            {
                armedAgainAt = 0;
            }

            if (strip != nullptr && strip->selected)
                chosenGoneAt = 0;
            else if (chosenGoneAt == 0)
                chosenGoneAt = stamp (now);

            // A missing strip counts as one with an empty name, so the name timer normally runs
            // for it too.
            const auto name = strip != nullptr ? strip->name : juce::String();

            if (name == chosenStrip->name)
            {
                nameDiffersAt = 0;
            }
            else if (nameDiffersAt == 0 || name != lastOtherName)
            {
                // Each further name starts the wait afresh, so this timer runs out only on a
                // different name that stays.
                nameDiffersAt = stamp (now);
                lastOtherName = name;
            }
        }
    }

    expire (now);
}

} // namespace quorlin::tolven
