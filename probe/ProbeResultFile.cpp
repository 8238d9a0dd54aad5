#include "probe/ProbeResultFile.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <cstdio>
#include <unistd.h>

namespace quorlin::tolven
{

InstalledVst3Module examineModule (const juce::File& module)
{
    InstalledVst3Module record;
    record.path = module.getFullPathName();
    record.modified = module.getLastModificationTime().toMilliseconds();
    record.examined = listModuleClasses (module, record.classes, record.error);

    if (record.examined)
        record.error.clear();

    return record;
}

bool writeProbeResult (const InstalledVst3Module& record, const juce::File& resultFile)
{
    return writeTextFileSafely (resultFile, JsonWriter::indented (installedModuleToJson (record)));
}

void scanToFile (const juce::File& module, const juce::File& resultFile)
{
    writeProbeResult (examineModule (module), resultFile);

    // A loaded module's static objects and threads may not survive the process's own clean-up;
    // the result is on disk, so the process ends here without running it.
    std::fflush (stdout);
    std::fflush (stderr);
    _exit (0);
}

} // namespace quorlin::tolven
