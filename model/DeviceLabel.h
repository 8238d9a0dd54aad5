#pragma once

#include "model/records/ChainRecords.h"

namespace quorlin::tolven
{

/** A device's name as its row shows it: the user's name with the device's own name in
    brackets when the two differ; the kind tag when the device has no name. Given a name, that
    name stands for the device's own. Message thread (any thread may call it). */
juce::String deviceLabel (const ChainDevice& device, const juce::String& name = {});

} // namespace quorlin::tolven
