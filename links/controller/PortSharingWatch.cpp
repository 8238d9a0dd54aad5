/*
 * Decides from the running programs, a seen Logic query and the age of the names whether the DAW
 * alone uses the ports. state() derives the answer from the marks without changing them; update()
 * is the look that moves the marks on and reports a change once. The wait runs from the later of
 * connectedTime and namesAt, so either one starts it again.
 */
#include "links/controller/PortSharingWatch.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        // laterLinkTime() reads 0 as no time at all, so a clock standing at exactly 0 is moved to
        // 1.
        return time == 0 ? 1u : time;
    }

    juce::String secondsText (double ms)
    {
        return juce::String (ms / 1000.0, 1);
    }
} // namespace

PortSharingWatch::PortSharingWatch (Settings s) : settings (std::move (s)) {}

void PortSharingWatch::restart()
{
    confirmedMark = false;
    wasShared = false;
    logicQueryMark = false;
    lastText.clear();
    refreshOtherHosts();
}

void PortSharingWatch::connected (juce::uint32 now)
{
    confirmedMark = false;
    connectedTime = now;
    answeredTime = now;
    refreshOtherHosts();
}

void PortSharingWatch::refreshOtherHosts()
{
    otherHosts = settings.otherHosts ? settings.otherHosts() : std::vector<OtherControllerHost>();

    // A seen query counts until a look finds no Logic running. With no look set there is nothing
    // to disprove it, and the mark stays until restart().
    if (logicQueryMark && settings.otherHosts &&
        std::none_of (otherHosts.begin(), otherHosts.end(),
                      [] (const OtherControllerHost& host) { return host.id == "logic"; }))
        logicQueryMark = false;
}

PortSharing PortSharingWatch::state (bool connectedNow) const
{
    PortSharing sharing;

    if (!connectedNow)
        return sharing;

    // The first sharing host in the list gives the name and text; others that share too are not
    // mentioned.
    for (const auto& host : otherHosts)
        if (host.shares)
        {
            sharing.state = PortSharing::shared;
            sharing.hostName = host.name;
            sharing.text = host.name + (host.lists ? " runs, its set-up lists HALVERIN" : " runs");
            sharing.listsUnits = host.lists;
            return sharing;
        }

    if (logicQueryMark)
    {
        sharing.state = PortSharing::shared;
        sharing.hostName = "Logic Pro";
        sharing.text = "a Logic Control query came";
        sharing.listsUnits = true;
        return sharing;
    }

    sharing.state = confirmedMark || settings.settleMs <= 0 ? PortSharing::confirmed : PortSharing::settling;
    return sharing;
}

juce::String PortSharingWatch::text (bool connectedNow, juce::uint32 now) const
{
    const auto sharing = state (connectedNow);
    const auto since = laterLinkTime (connectedTime, namesAt);
    const auto t = secondsText ((double)(now - since));

    switch (sharing.state)
    {
    case PortSharing::settling:
        return "settling: names still " + t + " s of " + secondsText (settings.settleMs) + " s";
    case PortSharing::confirmed:
        return "confirmed: only " + settings.dawName + " answers, names still " + t + " s";
    case PortSharing::shared:
        return "shared with " + sharing.hostName + " (" + sharing.text + ")";
    default:
        return "not answered yet";
    }
}

juce::String PortSharingWatch::update (bool connectedNow, juce::uint32 now)
{
    auto sharing = state (connectedNow);

    // Sharing, and the first look after it ended, start the wait again. With settleMs 3000 and
    // sharing found gone at 10500, confirmation comes at 13500 at the earliest, even if the names
    // stood still all along.
    if (sharing.state == PortSharing::shared || (wasShared && sharing.state != PortSharing::none))
    {
        confirmedMark = false;
        connectedTime = atLeastOne (now);
    }

    wasShared = sharing.state == PortSharing::shared;
    sharing = state (connectedNow);
    juce::String said;

    if (sharing.state == PortSharing::settling)
    {
        const auto since = laterLinkTime (connectedTime, namesAt);

        // The unsigned difference stays right when the clock wraps between the two times.
        if ((int)(now - since) >= settings.settleMs)
        {
            confirmedMark = true;
            sharing = state (connectedNow);
        }
        else
        {
            said = "settling";
        }
    }

    if (sharing.state == PortSharing::shared)
        said = "shared with " + sharing.hostName + " (" + sharing.text + ")";
    else if (sharing.state == PortSharing::confirmed)
        said = "confirmed";

    // The comparison uses the short text without seconds, since the running time would make each
    // look a change. With no wait, no look for others and no query, the sharing is confirmed from
    // the start and nothing is told.
    if (said.isEmpty() || said == lastText || (settings.settleMs <= 0 && !settings.otherHosts && !logicQueryMark))
        return {};

    lastText = said;

    if (sharing.state == PortSharing::shared)
        juce::Logger::writeToLog ("HALVERIN: " + settings.dawName + ": " + sharing.hostName +
                                  " talks on HALVERIN's ports too (" + sharing.text +
                                  "): nothing is armed or pressed from the strips until it is closed");
    else if (sharing.state == PortSharing::confirmed)
        juce::Logger::writeToLog ("HALVERIN: " + settings.dawName + ": only " + settings.dawName +
                                  " talks on HALVERIN's ports, and its names stood still: its arms count now");

    return text (connectedNow, now);
}

bool PortSharingWatch::waitsToSettle (bool connectedNow) const
{
    return state (connectedNow).state == PortSharing::settling && settings.settleMs >= 1;
}

} // namespace quorlin::tolven
