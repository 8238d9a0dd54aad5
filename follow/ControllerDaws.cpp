#include "follow/ControllerDaws.h"

namespace quorlin::tolven
{

std::optional<ControllerDaw> findControllerDaw (const juce::String& dawId)
{
    // Live is followed by its own link and is not in the table.
    static const char* const ids[] = {"logic",  "cubase",    "studio-one", "reaper",
                                      "bitwig", "fl-studio", "pro-tools",  "mackie"};

    for (const auto* id : ids)
        if (dawId == id)
            return ControllerDaw{id};

    return std::nullopt;
}

} // namespace quorlin::tolven
