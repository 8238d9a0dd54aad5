// Loads one plug-in of a chain the way the track chains do, in a process of its own, so that
// a plug-in that crashes takes only this process down; started again, it tells what the next
// start makes of that. Arguments: the data folder, the module bundle, the class id in hex.

#include "app/base/CrashMemory.h"
#include "model/ChainKeys.h"
#include "model/TrackChains.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/InstalledVst3Index.h"

#include <iostream>

using namespace quorlin::tolven;

int main (int argc, char* argv[])
{
    if (argc < 4)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::File bundle (juce::String::fromUTF8 (argv[2]));
    const auto classId = classIdFromHex (juce::String::fromUTF8 (argv[3]));

    if (!classId.has_value())
        return 2;

    // As start-up does it: the build first, the guard's call, then the one that installs the
    // handlers; the crash guard blames only crashes of this very build.
    crashmemory::noteBuild ("1.0.0");
    crashmemory::installCrashHandler (folder, false);
    crashmemory::installCrashHandler (folder, true);

    InstalledVst3Module module;
    module.path = bundle.getFullPathName();
    module.examined = true;
    module.classes = {{*classId, "Crasher", "Test", "1.0", "Fx", bundle.getFullPathName()}};
    InstalledVst3Index index;
    index.put (module);

    TrackChains::Setup setup;
    setup.dataFolder = folder;
    setup.installedIndex = &index;
    TrackChains chains (setup);

    TrackChain chain;
    ChainDevice device;
    device.kind = kindVst3;
    device.name = "Crasher";
    device.classId = *classId;
    device.hasStates = true;
    device.processorState.append ("state", 5);
    chain.devices.push_back (device);

    std::cout << "loading" << std::endl;
    const auto row = chains.loadRow (chain, 0);
    const auto reason = chains.crashGuard().find (pluginKeyOf (device));
    std::cout << "loaded " << (row.slot != nullptr ? 1 : 0) << "\n"
              << "left out " << (row.leftOut ? 1 : 0) << (row.leftOutEarlier ? " earlier" : "") << "\n"
              << "tried " << chains.loadCount() << "\n"
              << "reason " << reason.value_or ("none") << "\n"
              << "detail " << row.loadWords.detail << std::endl;
    crashmemory::markCleanExit();
    return 0;
}
