#pragma once

#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The probe's scan mode: one module's classes listed into the result file that the scan reads
// back. Runs on the probe's main thread, which is JUCE's message thread; the module is loaded
// into the process and stays there.

/** The module's record: its full path and modification time, whether its factory was reached,
    why not, and its audio classes. */
InstalledVst3Module examineModule (const juce::File& module);

/** Writes the record as the result file (multi-line JSON, "\r\n" line ends) in place of the
    file's contents; a write cut short leaves no half file. False when it can't be written. */
bool writeProbeResult (const InstalledVst3Module& record, const juce::File& resultFile);

/** examineModule and writeProbeResult, then ends the process with exit code 0, whatever
    happened: the module is never unloaded, and no module's own clean-up runs at the end. */
[[noreturn]] void scanToFile (const juce::File& module, const juce::File& resultFile);

} // namespace quorlin::tolven
