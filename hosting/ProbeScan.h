#pragma once

#include "model/records/InstalledVst3Index.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** What one scan of VST3 modules is asked to do. Filled by the caller; the scan only reads it. */
struct ProbeScanJob
{
    juce::File probeProgram;                              // the probe program beside the main program
    std::vector<Vst3ClassId> wantedClassIds;              // the scan may stop once all are in the index
    juce::StringArray wantedNames;                        // their modules are probed first
    bool scanAll = false;                                 // probe every listed module whatever is found
    bool onlyWantedNames = false;                         // probe only modules whose names match a wanted name
    juce::FileSearchPath folders;                         // empty: the standard VST3 folders
    int timeoutMs = 20000;                                // time a probe may run before it is ended
    int maxAtOnce = 4;                                    // probes running at the same time
    std::function<bool()> shouldStop;                     // true ends the scan at once
    std::function<bool()> keepGoing;                      // asked once all wanted classes are found
    std::function<void (int done, int total)> onProgress; // after each module's result is taken
};

/** Lists the VST3 modules that the index does not know in their present form, and has the
    probe program list each one's classes in a process of its own, up to `maxAtOnce` at a time,
    each ended after `timeoutMs`. Every result, a crash or a time-out included, is put into the
    index, so a broken module is not tried again until its file changes. Gives the number of
    results taken; 0 when nothing was probed. Blocks the calling worker thread until the scan
    ends; the callbacks run on it and the index is changed from it.

    `taken`, when given, gets each result as it was put. A scan works on a copy of the index:
    the caller hands back only these, as the rest of its copy may be older than the index by
    then. */
int runProbeScan (InstalledVst3Index& index, const ProbeScanJob& job,
                  std::vector<InstalledVst3Module>* taken = nullptr);

/** The probe's command line: the program's full path, "--vst3-classes", the module's full path
    and the result file's full path. */
juce::StringArray probeArguments (const juce::File& program, const juce::String& module,
                                  const juce::String& resultFile);

/** The error entered for a module whose probe wrote no readable result. */
juce::String probeFailureText (bool timedOut, int timeoutMs);

} // namespace quorlin::tolven
