// The link as the window reads it, apart from its frame: the strips' count, the units found, the
// DAW showing no strips, and the telling of these facts when they change with no report to carry
// them.

#include "links/controller/ControllerDawLink.h"
#include "links/controller/CubaseSide.h"
#include "links/controller/LogicSide.h"

#include <limits>
#include <optional>

namespace quorlin::tolven
{
namespace
{
    // Studio Pro connected this long and drawing nothing is taken as showing no strips.
    constexpr juce::uint32 noStripsAfterMs = 5000;
    // A look at a fact that turns with time comes this much after its time, never before it.
    constexpr int lookAfterDueMs = 20;
} // namespace

StripsSnapshot ControllerDawLink::stripsSnapshot() const
{
    StripsSnapshot snapshot;
    snapshot.slots = 8 * builtUnitCount();
    auto named = stripNames.inPlaceOrder();
    // With false only truly empty names go; a name made of blanks still counts as named.
    named.removeEmptyStrings (false);

    snapshot.named = named.size();
    snapshot.firstName = named[0];
    snapshot.lastName = named[named.size() - 1];

    // The masters are taken off the end of the place order: 5 names with two masters leave 3, and
    // the third becomes the last name.
    if (const int m = masterAtEnd(); m > 0)
    {
        snapshot.named = juce::jmax (0, snapshot.named - m);
        snapshot.lastName = snapshot.named > 0 ? named[snapshot.named - 1] : juce::String();

        if (snapshot.named == 0)
            snapshot.firstName.clear();
    }

    // Compared after the masters are taken off, so 16 names on 16 slots with one master give 15
    // and don't count as all named.
    snapshot.allNamed = snapshot.slots == snapshot.named;
    return snapshot;
}

bool ControllerDawLink::studioOneShowsNoStrips() const
{
    if (!row.mayShowNoStrips || !running || currentState != LiveLinkState::connected ||
        nowMs() - sharingWatch.answeredAt() < noStripsAfterMs)
        return false;

    for (int u = 0; u < builtUnitCount(); ++u)
    {
        const auto& unit = surface (u);

        // One name, or one lit lamp in either of the two rows looked at, is enough to say that
        // strips are shown.
        for (size_t k = 0; k < 8; ++k)
            if (stripNames.nameAt (u, (int)k).isNotEmpty() || unit.lamps[k] != 0 || unit.lamps[24 + k] != 0)
                return false;
    }

    return true;
}

int ControllerDawLink::unitsFound() const
{
    int found = 0;
    for (int i = 0; i < builtUnitCount(); ++i)
        if (surface (i).online)
            ++found;
    return found;
}

// Puts the window's facts into one text, a line for each group, so that a single comparison finds
// a change. A fact the window reads but this text lacks would change without being told. The
// strips' line reads "16/11 Kick|Bass" for 11 named of 16 slots.
juce::String ControllerDawLink::windowFactsText() const
{
    const auto strips = stripsSnapshot();
    const auto sharing = portSharing();
    const auto [unseen, unseenMuted] = litWithoutBlinkFact();
    const auto* script = cubaseLink();
    juce::StringArray parts;
    parts.add (juce::String (unitsFound()) + (hostGoneAtLastLook() ? " gone" : ""));
    parts.add (portError());
    parts.add (juce::String (strips.slots) + "/" + juce::String (strips.named) + (strips.allNamed ? " all " : " ") +
               strips.firstName + "|" + strips.lastName);
    parts.add (juce::String ((int)sharing.state) + " " + sharing.hostName + (sharing.listsUnits ? " lists" : ""));
    parts.add (unseen + (unseenMuted ? "|muted" : ""));
    parts.add (keptArmedName());
    parts.add (setUpLine());
    // A fact that ends drops its word from the line, so its end is told just as its start is.
    parts.add (juce::String (studioOneShowsNoStrips() ? "no strips " : "") +
               (dawRunsUnansweredRecently() ? "unanswered " : "") + (dawRunsUnansweredTooLong() ? "too long " : "") +
               (namesShownAfterNameValue() ? "names " : "") + (valuesShownAfterNameValue() ? "values " : "") +
               (mayPressMutes() ? "presses " : "") + (cubaseScriptConnected() ? "script" : ""));
    parts.add (script != nullptr ? script->toldScriptVersion() : juce::String());
    return parts.joinIntoString ("\n");
}

void ControllerDawLink::tellIfWindowFactsChanged()
{
    auto text = windowFactsText();

    if (text == toldWindowFacts)
        return;

    // Kept before the call, so a handler that comes back here is told again only if the facts have
    // changed once more.
    toldWindowFacts = std::move (text);

    if (windowFactsChanged)
        windowFactsChanged();
}

// Arms one timer for the earliest moment at which a fact can turn by time alone; each call works
// the wait out anew from the present state.
void ControllerDawLink::armWindowLook()
{
    std::optional<int> dueMs;

    if (logic != nullptr)
        dueMs = logic->unansweredLeftMs();

    // Counts only while the wait still runs: answered 1200 ms ago leaves 3800, so the timer is set
    // to 3820 unless the other wait is shorter. Once the limit has passed nothing is due here, and
    // the timer isn't set for it again.
    if (row.mayShowNoStrips && connectedNow())
        if (const auto since = nowMs() - sharingWatch.answeredAt(); since < noStripsAfterMs)
            dueMs = juce::jmin (dueMs.value_or (std::numeric_limits<int>::max()), (int)(noStripsAfterMs - since));

    if (running && dueMs.has_value())
        startTimer (windowLookTimer, *dueMs + lookAfterDueMs);
    else
        stopTimer (windowLookTimer);
}

} // namespace quorlin::tolven
