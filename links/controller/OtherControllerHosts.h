#pragma once

// Which other control-surface DAWs run, apart from the link: the app makes the look, the sharing watch calls it.

#include "links/controller/PortSharingWatch.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** The other control-surface DAWs than this DAW id that run, each with whether it talks on the
    same ports: Logic Pro only when its control-surface preferences (read from the file the
    function gives, when there is one) list one of the program's units, not an old one. */
std::function<std::vector<OtherControllerHost>()>
otherControllerHostsWatch (const juce::String& dawId, std::function<juce::File()> logicPreferencesFile = {});

} // namespace quorlin::tolven
