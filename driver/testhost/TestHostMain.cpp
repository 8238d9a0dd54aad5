// Stands in for a DAW: opens an ASIO driver from the driver list the way a host does (the
// list entry's class id, the class's registered module, its class factory), asks it what a
// DAW asks before it makes buffers, and prints the answers. It also registers a module as the
// system's registration tool does.

#include "driver/AsioShapes.h"
#include "driver/ComShapes.h"
#include "driver/InProcessServer.h"
#include "driver/simulated/SimulatedSignal.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;

namespace
{
const char* usage = "usage: tolven-test-host <ASIO driver name>\n"
                    "       tolven-test-host --run <seconds> [--outputs <n>] <ASIO driver name>\n"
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

/** A DAW that plays: what its buffer switches saw, for the run mode. */
struct RunRecord
{
    std::mutex lock;
    std::chrono::steady_clock::time_point lastSwitch{};
    double longestPauseMs = 0.0;
    double longestPauseAt = 0.0; // seconds since the run began
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    int64_t switches = 0;
    int64_t firstPosition = -1;
    int64_t lastPosition = -1;
    int64_t positionsBack = 0;
    std::atomic<bool> resetAsked{false};

    // The buffers the driver made, so that each switch plays the DAW's output and looks at its input.
    ASIOBufferInfo* infos = nullptr;
    int32_t count = 0;
    int32_t size = 0;
    int64_t inputFrame = -1; // the simulated interface's frame of the next input sample, once found
    int64_t inputsAsPlayed = 0;
    int64_t inputsOther = 0;
    int64_t inputsSkippedAsTold = 0;
    // A DAW busy for a while in one switch ("TOLVEN_TEST_HOST_BUSY" = "<switch>:<ms>").
    int64_t busyAtSwitch = -1;
    int busyMs = 0;

    /** The DAW's own output on outputs 1 and 2 (silence on any other it opened), and its first
        input held against the simulated interface's known signal: found once, then every buffer
        must go on from where it was. */
    void play (int32_t index, int64_t position)
    {
        // A buffer the driver skipped while the DAW was busy shows in the position it hands
        // over, as ASIO has it tell: the input goes on from there. A skip it doesn't tell
        // still counts as other.
        const bool skippedAsTold = inputFrame >= 0 && position >= 0 && lastPosition >= 0 && position > lastPosition + size;
        if (skippedAsTold)
        {
            inputFrame += position - lastPosition - size;
            ++inputsSkippedAsTold;
        }

        for (int32_t i = 0; i < count; ++i)
        {
            auto* samples = static_cast<int32_t*> (infos[i].buffers[index & 1]);
            if (samples == nullptr)
                continue;
            if (infos[i].isInput == ASIOFalse)
            {
                const int32_t value = infos[i].channelNum == 0 ? testHostOutputLeft : testHostOutputRight;
                std::fill (samples, samples + size, infos[i].channelNum < 2 ? value : 0);
                continue;
            }
            if (infos[i].channelNum != 0)
                continue;
            if (inputFrame >= 0 && matches (samples, inputFrame))
            {
                ++inputsAsPlayed;
                inputFrame += size;
                continue;
            }
            if (inputFrame >= 0)
                ++inputsOther;
            inputFrame = find (samples);
            if (inputFrame >= 0)
                inputFrame += size;
        }
    }

    bool matches (const int32_t* samples, int64_t frame) const
    {
        for (int32_t n = 0; n < size; ++n)
            if (samples[n] != simulatedInputSample (frame + n, 0))
                return false;
        return true;
    }

    // The signal's frame that this buffer starts at, among the first ten seconds at most.
    int64_t find (const int32_t* samples) const
    {
        if (size <= 0 || samples[0] == 0)
            return -1;
        for (int64_t frame = 0; frame < 480000; ++frame)
            if (simulatedInputSample (frame, 0) == samples[0] && matches (samples, frame))
                return frame;
        return -1;
    }

    void noteSwitch (int64_t position)
    {
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard<std::mutex> guard (lock);
        if (switches > 0 && lastSwitch != std::chrono::steady_clock::time_point{})
        {
            const double pause = std::chrono::duration<double, std::milli> (now - lastSwitch).count();
            if (pause > longestPauseMs)
            {
                longestPauseMs = pause;
                longestPauseAt = std::chrono::duration<double> (now - began).count();
            }
        }
        lastSwitch = now;
        ++switches;
        if (firstPosition < 0)
            firstPosition = position;
        if (lastPosition >= 0 && position <= lastPosition)
            ++positionsBack;
        lastPosition = position;
    }

    void beBusyOnce() const
    {
        if (switches == busyAtSwitch && busyMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (busyMs));
    }

    /** A new start: its positions begin again, and the pause of the reopen doesn't count. */
    void restart()
    {
        const std::lock_guard<std::mutex> guard (lock);
        lastSwitch = {};
        lastPosition = -1;
    }
};

RunRecord* runRecord = nullptr;
// The outputs the run mode opens from output 1: a DAW with a wider routing opens more than two.
int32_t runOutputs = 2;
constexpr int32_t mostRunOutputs = 64;

void runBufferSwitch (int32_t index, ASIOBool)
{
    runRecord->play (index, -1);
    runRecord->noteSwitch (runRecord->lastPosition + 1);
    runRecord->beBusyOnce();
}

ASIOTime* runBufferSwitchTimeInfo (ASIOTime* time, int32_t index, ASIOBool)
{
    const auto& told = time->timeInfo.samplePosition;
    const auto position = static_cast<int64_t> (static_cast<uint64_t> (told.hi) << 32 | told.lo);
    runRecord->play (index, position);
    runRecord->noteSwitch (position);
    runRecord->beBusyOnce();
    return time;
}

int32_t runMessage (int32_t selector, int32_t value, void*, double*)
{
    if (selector == kAsioSelectorSupported)
        return value == kAsioResetRequest || value == kAsioSupportsTimeInfo ? 1 : 0;
    if (selector == kAsioSupportsTimeInfo)
        return 1;
    if (selector == kAsioResetRequest)
    {
        // As a DAW does: noted here, answered on its own thread by opening the driver again.
        runRecord->resetAsked = true;
        return 1;
    }
    return 0;
}

ASIOCallbacks runCallbacks{&runBufferSwitch, &hostRateChanged, &runMessage, &runBufferSwitchTimeInfo};

IASIO* createDriver (const std::string& name)
{
    const auto classIdText = com::inProcessServer::asioEntryClassId (name);
    com::CLSID classId{};
    if (classIdText.empty() || !com::guidFromText (classIdText, classId))
    {
        std::printf ("no ASIO driver named %s\n", name.c_str());
        return nullptr;
    }
    std::string error;
    void* made = nullptr;
    const auto created = com::inProcessServer::createInstance (classId, classId, &made, error);
    if (created != com::S_OK)
    {
        std::printf ("CoCreateInstance: %s (%s)\n", com::resultText (created).c_str(), error.c_str());
        return nullptr;
    }
    return static_cast<IASIO*> (made);
}

/** Opens the driver, makes buffers at its preferred size and starts; prints each step. */
bool openAndStart (IASIO& driver, ASIOBufferInfo* infos, int32_t& count)
{
    const bool opened = driver.init (nullptr) == ASIOTrue;
    int32_t inputs = 0;
    int32_t outputs = 0;
    driver.getChannels (&inputs, &outputs);
    int32_t sizes[4] = {};
    driver.getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
    count = 0;
    if (inputs > 0)
        infos[count++] = ASIOBufferInfo{ASIOTrue, 0, {nullptr, nullptr}};
    for (int32_t channel = 0; channel < runOutputs && channel < outputs; ++channel)
        infos[count++] = ASIOBufferInfo{ASIOFalse, channel, {nullptr, nullptr}};
    if (runRecord != nullptr)
    {
        runRecord->infos = infos;
        runRecord->count = count;
        runRecord->size = sizes[2];
        runRecord->inputFrame = -1;
    }
    const auto made = opened ? driver.createBuffers (infos, count, sizes[2], &runCallbacks) : ASE_NotPresent;
    const auto started = made == ASE_OK ? driver.start() : ASE_NotPresent;
    std::printf ("open: init %s, buffers of %d (%d), start (%d)\n", opened ? "true" : "false",
                 static_cast<int> (sizes[2]), made, started);
    std::printf ("outputs opened: %d\n", static_cast<int> (count - (inputs > 0 ? 1 : 0)));
    std::fflush (stdout);
    return started == ASE_OK;
}

int runDriver (const std::string& name, double seconds)
{
    auto* driver = createDriver (name);
    if (driver == nullptr)
        return 1;
    RunRecord record;
    long long busyAt = -1;
    int busyMs = 0;
    if (const char* busy = std::getenv ("TOLVEN_TEST_HOST_BUSY"); busy != nullptr && std::sscanf (busy, "%lld:%d", &busyAt, &busyMs) == 2)
    {
        record.busyAtSwitch = busyAt;
        record.busyMs = busyMs;
    }
    runRecord = &record;
    ASIOBufferInfo infos[1 + mostRunOutputs]{};
    int32_t count = 0;
    openAndStart (*driver, infos, count);

    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double> (seconds);
    int reopens = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        if (!record.resetAsked.exchange (false))
            continue;
        const double at = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        std::printf ("reset request at %.1f s: opening the driver again\n", at);
        driver->stop();
        driver->disposeBuffers();
        record.restart();
        openAndStart (*driver, infos, count);
        ++reopens;
    }
    std::printf ("stop: %d\n", driver->stop());
    std::printf ("disposeBuffers: %d\n", driver->disposeBuffers());
    {
        const std::lock_guard<std::mutex> guard (record.lock);
        std::printf ("buffers: %lld\n", static_cast<long long> (record.switches));
        std::printf ("positions: first %lld, last %lld, back %lld\n", static_cast<long long> (record.firstPosition),
                     static_cast<long long> (record.lastPosition), static_cast<long long> (record.positionsBack));
        std::printf ("longest pause: %.1f ms at %.1f s\n", record.longestPauseMs, record.longestPauseAt);
        std::printf ("reopens: %d\n", reopens);
        std::printf ("input: %lld buffers as the interface played them, %lld other\n",
                     static_cast<long long> (record.inputsAsPlayed), static_cast<long long> (record.inputsOther));
        std::printf ("input skipped as the position told: %lld buffers\n",
                     static_cast<long long> (record.inputsSkippedAsTold));
    }
    std::printf ("release: %u\n", static_cast<unsigned> (driver->Release()));
    std::fflush (stdout);
    return 0;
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
    if ((argc == 4 || argc == 6) && std::strcmp (argv[1], "--run") == 0)
    {
        char* end = nullptr;
        const double seconds = std::strtod (argv[2], &end);
        bool fine = end != argv[2] && *end == 0 && seconds > 0.0 && seconds <= 3600.0;
        if (argc == 6)
        {
            char* last = nullptr;
            const long outputs = std::strtol (argv[4], &last, 10);
            fine = fine && std::strcmp (argv[3], "--outputs") == 0 && last != argv[4] && *last == 0 && outputs >= 1 &&
                   outputs <= mostRunOutputs;
            if (fine)
                runOutputs = static_cast<int32_t> (outputs);
        }
        if (fine)
            return runDriver (argv[argc - 1], seconds);
    }

    std::fputs (usage, stderr);
    return 2;
}
