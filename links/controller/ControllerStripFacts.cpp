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
    snapshot.firstName = named[0];
    snapshot.lastName = named[named.size() - 1];

    if (const int m = masterAtEnd(); m > 0)
    {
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
        nowMs() - connectedAt < noStripsAfterMs)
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
    return running && ranAtStart && listsUnitsMark && !answeredOnce && currentState != LiveLinkState::connected &&
           theOptions.hostCheck && theOptions.hostCheck();
}

bool ControllerDawLink::dawRunsUnansweredRecently() const
{
    return logicRunsUnanswered() && (int)(nowMs() - startedAt) < theOptions.unansweredLimitMs;
}

bool ControllerDawLink::dawRunsUnansweredTooLong() const
{
    return logicRunsUnanswered() && (int)(nowMs() - startedAt) >= theOptions.unansweredLimitMs;
}

} // namespace quorlin::tolven
