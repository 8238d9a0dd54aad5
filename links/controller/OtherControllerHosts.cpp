/*
 * Builds a function that takes a fresh process snapshot at each call and returns the running DAWs,
 * other than the link's own, that use the same surface ports.
 */
#include "links/controller/OtherControllerHosts.h"

#include "app/platform/ProcessQueries.h"
#include "follow/DawTable.h"
#include "links/controller/LogicSurfacePrefs.h"

namespace quorlin::tolven
{

std::function<std::vector<OtherControllerHost>()> otherControllerHostsWatch (const juce::String& dawId,
                                                                             std::function<juce::File()> logicPrefs)
{
    return [dawId, logicPrefs = std::move (logicPrefs)]
    {
        std::vector<OtherControllerHost> hosts;
        const auto running = platform::processSnapshot();

        // Without a process list the answer is the same empty list as when no other DAW runs.
        if (!running)
            return hosts;

        for (const auto& other : dawTable())
        {
            if (!other.sharesSurfacePorts || other.id == dawId || other.processNames.isEmpty() ||
                !platform::anyNameBegins (*running, other.processNames))
                continue;

            // Running alone counts as sharing here; only the Logic branch below can turn it back
            // to false, after reading the set-up.
            OtherControllerHost host{other.id, other.shortName, true, false};

            // Logic Pro talks on the ports only when its set-up lists one of the program's units.
            if (other.id == "logic" && logicPrefs)
            {
                host.shares = listsOwnUnit (readLogicSurfacePrefsFile (logicPrefs()));
                host.lists = true;
            }

            hosts.push_back (host);
        }

        return hosts;
    };
}

} // namespace quorlin::tolven
