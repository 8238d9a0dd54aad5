// Stands in for a DAW: opens an ASIO driver from the driver list the way a host does (the
// list entry's class id, the class's registered module, its class factory), asks it what a
// DAW asks before it makes buffers, and prints the answers. It also registers a module as the
// system's registration tool does.

#include "driver/AsioShapes.h"
#include "driver/ComShapes.h"
#include "driver/InProcessServer.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;

namespace
{
const char* usage = "usage: tolven-test-host <ASIO driver name>\n"
                    "       tolven-test-host --register <module> | --unregister <module>\n";

int runRegistration (const char* entry, const char* modulePath)
{
    void* module = ::dlopen (modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf (stderr, "tolven-test-host: %s\n", ::dlerror());
        return 1;
    }
    auto function = reinterpret_cast<com::DllRegisterServerFunction> (::dlsym (module, entry));
    if (function == nullptr)
    {
        std::fprintf (stderr, "tolven-test-host: the module has no %s\n", entry);
        return 1;
    }
    const auto result = function();
    std::printf ("%s: %s\n", entry, com::resultText (result).c_str());
    return result == com::S_OK ? 0 : 1;
}

// A DAW's callbacks that take every buffer and play nothing.
void hostBufferSwitch (int32_t, ASIOBool) {}
ASIOTime* hostBufferSwitchTimeInfo (ASIOTime* time, int32_t, ASIOBool)
{
    return time;
}
void hostRateChanged (ASIOSampleRate) {}
int32_t hostMessage (int32_t selector, int32_t value, void*, double*)
{
    return selector == kAsioSelectorSupported && value == kAsioResetRequest ? 1 : 0;
}
ASIOCallbacks hostCallbacks{&hostBufferSwitch, &hostRateChanged, &hostMessage, &hostBufferSwitchTimeInfo};

/** Buffers for the first input and the first two outputs at the driver's preferred size, then
    start, stop and dispose, as a DAW does when it opens a project. */
void makeBuffersAndRun (IASIO& driver, int32_t size, int32_t inputs, int32_t outputs)
{
    ASIOBufferInfo infos[3]{};
    int32_t count = 0;
    if (inputs > 0)
        infos[count++] = ASIOBufferInfo{ASIOTrue, 0, {nullptr, nullptr}};
    for (int32_t channel = 0; channel < 2 && channel < outputs; ++channel)
        infos[count++] = ASIOBufferInfo{ASIOFalse, channel, {nullptr, nullptr}};

    const auto made = driver.createBuffers (infos, count, size, &hostCallbacks);
    std::printf ("createBuffers: %d channels at %d samples (%d)\n", static_cast<int> (count), static_cast<int> (size),
                 made);
    if (made != ASE_OK)
        return;
    std::printf ("start: %d\n", driver.start());
    std::printf ("stop: %d\n", driver.stop());
    std::printf ("disposeBuffers: %d\n", driver.disposeBuffers());
}

int openDriver (const std::string& name)
{
    const auto classIdText = com::inProcessServer::asioEntryClassId (name);
    com::CLSID classId{};
    if (classIdText.empty() || !com::guidFromText (classIdText, classId))
    {
        std::printf ("no ASIO driver named %s\n", name.c_str());
        return 1;
    }

    std::string error;
    void* made = nullptr;
    const auto created = com::inProcessServer::createInstance (classId, classId, &made, error);
    if (created != com::S_OK)
    {
        std::printf ("CoCreateInstance: %s (%s)\n", com::resultText (created).c_str(), error.c_str());
        return 1;
    }
    auto* driver = static_cast<IASIO*> (made);

    char text[128] = {};
    driver->getDriverName (text);
    std::printf ("driver: %s version %d\n", text, static_cast<int> (driver->getDriverVersion()));

    const bool opened = driver->init (nullptr) == ASIOTrue;
    std::printf ("init: %s\n", opened ? "true" : "false");
    if (!opened)
    {
        std::memset (text, 0, sizeof (text));
        driver->getErrorMessage (text);
        std::printf ("error: %s\n", text);
    }

    int32_t inputs = 0;
    int32_t outputs = 0;
    auto result = driver->getChannels (&inputs, &outputs);
    std::printf ("channels: %d in %d out (%d)\n", inputs, outputs, result);

    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    result = driver->getLatencies (&inputLatency, &outputLatency);
    std::printf ("latencies: %d in %d out (%d)\n", inputLatency, outputLatency, result);

    int32_t sizes[4] = {};
    result = driver->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
    std::printf ("buffer: min %d max %d preferred %d granularity %d (%d)\n", sizes[0], sizes[1], sizes[2], sizes[3],
                 result);

    ASIOSampleRate rate = 0.0;
    result = driver->getSampleRate (&rate);
    std::printf ("rate: %.0f (%d)\n", rate, result);

    for (int direction = 1; direction >= 0; --direction)
        for (int32_t channel = 0; channel < (direction == 1 ? inputs : outputs); ++channel)
        {
            ASIOChannelInfo info{};
            info.channel = channel;
            info.isInput = direction;
            result = driver->getChannelInfo (&info);
            std::printf ("%s %d: %s type %d (%d)\n", direction == 1 ? "input" : "output", channel, info.name, info.type,
                         result);
        }

    if (opened)
        makeBuffersAndRun (*driver, sizes[2], inputs, outputs);

    std::printf ("release: %u\n", static_cast<unsigned> (driver->Release()));

    // The module was loaded by createInstance; a second dlopen only finds it again.
    if (void* module = ::dlopen (com::inProcessServer::modulePathOf (classId).c_str(), RTLD_NOW | RTLD_LOCAL))
        if (auto canUnload = reinterpret_cast<com::DllCanUnloadNowFunction> (::dlsym (module, "DllCanUnloadNow")))
            std::printf ("DllCanUnloadNow: %s\n", com::resultText (canUnload()).c_str());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    if (argc == 3 && std::strcmp (argv[1], "--register") == 0)
        return runRegistration ("DllRegisterServer", argv[2]);
    if (argc == 3 && std::strcmp (argv[1], "--unregister") == 0)
        return runRegistration ("DllUnregisterServer", argv[2]);
    if (argc == 2 && argv[1][0] != '-')
        return openDriver (argv[1]);

    std::fputs (usage, stderr);
    return 2;
}
