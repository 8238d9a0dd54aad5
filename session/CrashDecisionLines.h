#pragma once

#include "app/base/CrashGuard.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The log lines that tell, at start, what the crash guard decided about the last run: one per
    plug-in it leaves out, and one when the last run crashed where no plug-in could be blamed.
    Pure; the session logs them once after its crash guard is made. Any thread. */
juce::StringArray crashDecisionLines (const std::vector<CrashGuard::LeftOut>& decided,
                                      const juce::String& unblamedCrashCode);

} // namespace quorlin::tolven
