#include "readers/ProToolsPlugins.h"

#include "model/PluginIdentity.h"

namespace quorlin::tolven
{
namespace
{
    bool mustBeFound (const ChainDevice& device)
    {
        return device.kind == kindVst3 && device.lookUpByName && !device.classId.has_value();
    }

    const InstalledVst3Class* classNamed (const ChainDevice& device, const std::vector<InstalledVst3Module>& installed)
    {
        const auto nameKey = matchKey (device.name);
        const auto vendorKey = matchKey (device.vendor);

        if (nameKey.isEmpty())
            return nullptr;

        for (const auto& module : installed)
            for (const auto& installedClass : module.classes)
                if (matchKey (installedClass.name) == nameKey &&
                    (vendorKey.isEmpty() || matchKey (installedClass.vendor) == vendorKey))
                    return &installedClass;

        return nullptr;
    }
} // namespace

juce::StringArray proToolsPluginsToFind (const TrackChain& chain)
{
    juce::StringArray names;

    for (const auto& device : chain.devices)
        if (mustBeFound (device))
            names.addIfNotAlreadyThere (device.name);

    return names;
}

int resolveProToolsPlugins (TrackChain& chain, const std::vector<InstalledVst3Module>& installed)
{
    int unfound = 0;

    for (auto& device : chain.devices)
    {
        if (!mustBeFound (device))
            continue;

        if (const auto* found = classNamed (device, installed))
            device.classId = found->classId;
        else
            ++unfound;
    }

    return unfound;
}

} // namespace quorlin::tolven
