/*
 * Derives from the strips and lamps what the link can tell beyond its arm report: how many strips
 * are named, whether the DAW shows none, whether it runs unanswered, and which REC/RDY lamp is lit
 * without blinking. The facts are const reads of state the link holds. Some of them turn with time
 * alone, so the last two functions run a timer while a steady lamp is lit, log a changed fact and
 * ask for a review.
 */
#include "links/controller/ControllerDawLink.h"

namespace quorlin::tolven
{
namespace
{
    constexpr juce::uint32 noStripsAfterMs = 5000;
}

StripsSnapshot ControllerDawLink::stripsSnapshot() const
{
    StripsSnapshot snapshot;
    snapshot.slots = 8 * builtUnitCount();
    juce::StringArray named;

    for (int place = 0; place < (int)strips.size(); ++place)
        for (const auto& name : strips[(size_t)unitAtPlace (place)].names)
            if (name.isNotEmpty())
                named.add (name);

    snapshot.named = named.size();
    // An index outside a StringArray gives an empty string, so with no names both ends are empty,
    // the last one through index -1.
    snapshot.firstName = named[0];
    snapshot.lastName = named[named.size() - 1];

    if (const int m = masterAtEnd(); m > 0)
    {
        // Masters stand last, so they are cut from the end: 12 names with one master give 11, and
        // the last name is the eleventh. One name with two masters stops at 0, and both end names
        // are emptied.
        snapshot.named = juce::jmax (0, snapshot.named - m);
        snapshot.lastName = snapshot.named > 0 ? named[snapshot.named - 1] : juce::String();

        if (snapshot.named == 0)
            snapshot.firstName.clear();
    }

    snapshot.allNamed = snapshot.slots == snapshot.named;
    return snapshot;
}

bool ControllerDawLink::studioOneShowsNoStrips() const
{
    if (row.id != "studio-one" || !running || currentState != LiveLinkState::connected ||
        nowMs() - sharingWatch.connectedAt() < noStripsAfterMs)
        return false;

    for (int u = 0; u < builtUnitCount(); ++u)
    {
        const auto& unit = surface (u);

        for (size_t k = 0; k < 8; ++k)
            if (strips[(size_t)u].names[k].isNotEmpty() || unit.lamps[k] != 0 || unit.lamps[24 + k] != 0)
                return false;
    }

    return true;
}

bool ControllerDawLink::logicRunsUnanswered() const
{
    // The host check comes last, so it runs only when the link's own flags leave the question
    // open; without one the answer is no.
    return running && ranAtStart && listsUnitsMark && !answeredOnce && currentState != LiveLinkState::connected &&
           theOptions.hostCheck && theOptions.hostCheck();
}

bool ControllerDawLink::dawRunsUnansweredRecently() const
{
    return logicRunsUnanswered() && (int)(nowMs() - startedAt) < theOptions.unansweredLimitMs;
}

bool ControllerDawLink::dawRunsUnansweredTooLong() const
{
    // Takes over exactly where the recent case ends: with a limit of 20000 ms, 19999 is still
    // recent and 20000 is too long.
    return logicRunsUnanswered() && (int)(nowMs() - startedAt) >= theOptions.unansweredLimitMs;
}

bool ControllerDawLink::anyLitSteady() const
{
    for (const auto& unit : units)
        for (const auto& blink : unit.blinks)
            if (blink.lit && !blink.flashing && !blink.blinking)
                return true;

    return false;
}

std::pair<juce::String, bool> ControllerDawLink::litWithoutBlinkFact() const
{
    if (!logicTimingOn() || !running || currentState != LiveLinkState::connected || keptArmedName().isNotEmpty())
        return {};

    // One REC/RDY lamp given as on, on whichever unit, rules the fact out, so all units are looked
    // at before the search.
    for (const auto& unit : units)
        for (size_t k = 0; k < 8; ++k)
            if (unit.lamps[k] != 0)
                return {};

    const auto now = nowMs();

    for (int place = 0; place < (int)units.size(); ++place)
    {
        const int u = unitAtPlace (place);
        const auto& unit = units[(size_t)u];

        for (size_t k = 0; k < 8; ++k)
        {
            const auto& blink = unit.blinks[k];

            if (!blink.lit || blink.flashing || blink.blinking || unit.lamps[24 + k] == 0)
                continue;

            // A change in this same millisecond counts as 1 ms old. A limit of 0 or less turns its
            // case off below.
            const auto age = juce::jmax<juce::uint32> (now - blink.lastChange, 1);
            const bool muted = unit.lamps[16 + k] != 0;
            const bool meterRecent =
                lastMeterAt != 0 && (int)(now - lastMeterAt) <= theOptions.meterRecentMs;
            // A muted strip goes by the lamp's age alone; an unmuted one also needs a recent
            // meter.
            const bool says = muted ? theOptions.litMutedMs > 0 && (int)age >= theOptions.litMutedMs
                                    : meterRecent && theOptions.litUnmutedMs > 0 && (int)age >= theOptions.litUnmutedMs;

            // The first steady lamp in place order settles the answer: while it is too young, a
            // later and older one isn't told instead.
            if (!says)
                return {};

            const auto& name = strips[(size_t)u].names[k];
            // A strip without a name is told by its position: place 1, strip index 2 gives "Track
            // 11".
            return {name.isNotEmpty() ? name : "Track " + juce::String (8 * place + (int)k + 1), muted};
        }
    }

    return {};
}

void ControllerDawLink::checkLitWithoutBlink()
{
    if (!logicTimingOn() || !running)
        return;

    // The lamp's age grows without any message, so a timer must look again. It isn't restarted
    // while it runs, since each restart would put off its next firing.
    if (anyLitSteady() && !isTimerRunning (litTimer))
        startTimer (litTimer, 500);

    noteLitWithoutBlink();
}

void ControllerDawLink::noteLitWithoutBlink()
{
    const auto [name, muted] = litWithoutBlinkFact();
    const auto text = name.isNotEmpty() ? name + (muted ? "|muted" : "") : juce::String();

    // Comes before the early return, so the timer also ends when the text stays the same.
    if (!anyLitSteady())
        stopTimer (litTimer);

    if (text == litText)
        return;

    // Kept before the review is asked for, so a look made during that review finds nothing new and
    // doesn't log again.
    litText = text;

    if (name.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + row.shortName + " shows " + name + "'s REC/RDY lit without blinking" +
                                  (muted ? ", muted," : "") + " and no track armed: said in the window, nothing played");

    if (running && currentState == LiveLinkState::connected)
        reviewNow();
}

} // namespace quorlin::tolven
