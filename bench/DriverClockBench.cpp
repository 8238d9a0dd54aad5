/*
 * Runs the driver over an interface marked as gone and measures how evenly it then calls its host.
 * ownClockPeriod first builds a private registry and home, a last good view and the shared gone
 * state, all before a driver object exists. It then takes the driver through init, createBuffers
 * and start. Each switch reaches dawSwitch, which stores a time in switchTimes and publishes the
 * count in switchCount. The benchmark thread polls that count, tears the driver down and turns the
 * times into counters.
 */
#include "driver/AsioShapes.h"
#include "driver/DriverModule.h"
#include "driver/DriverSettings.h"
#include "driver/LastGoodView.h"
#include "driver/ProcessShared.h"
#include "driver/platform/Registry.h"
#include "driver/simulated/SimulatedInterface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>

// How evenly HALVERIN's own clock runs the DAW while the interface is gone: the driver over the
// simulated interface's last view, the DAW at 1024 samples and 48 kHz, 1000 periods measured
// between the DAW's buffer switches. "mean_period_ms" beside "period_ms" (21.33), and the 99th
// percentile of how far one period strays from it.

namespace
{

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
namespace registry = quorlin::platform::registry;

constexpr int periodsMeasured = 1000;

// 1000 periods need 1001 switches, and the first switch is left out of the measurement, so 1002
// times are kept.
std::vector<double> switchTimes (periodsMeasured + 2);
std::atomic<int> switchCount{0};

double microsNow()
{
    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void dawSwitch (int32_t, ASIOBool)
{
    const int at = switchCount.load (std::memory_order_relaxed);
    if (at < static_cast<int> (switchTimes.size()))
        switchTimes[static_cast<size_t> (at)] = microsNow();
    // The release pairs with the acquire in the waiting loop: a thread that reads 1002 here also
    // sees the 1002 stored times. The count goes on rising while the waiter sleeps, but those late
    // switches store nothing.
    switchCount.store (at + 1, std::memory_order_release);
}

int32_t dawMessage (int32_t, int32_t, void*, double*)
{
    // Zero tells the driver that the host doesn't support what was asked, which fits the null
    // time-info callback below.
    return 0;
}

ASIOCallbacks callbacks{&dawSwitch, nullptr, &dawMessage, nullptr};

/** A registry and a home of the run's own, so the real ones are never touched. */
struct PrivatePlaces
{
    std::string folder;

    PrivatePlaces()
    {
        // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/halverin-clock-bench-XXXXXX";
        folder = ::mkdtemp (pattern);
        ::setenv ("QUORLIN_REGISTRY_ROOT", (folder + "/registry").c_str(), 1);
        ::setenv ("HOME", (folder + "/home").c_str(), 1);
        ::mkdir ((folder + "/registry").c_str(), 0700);
        ::mkdir ((folder + "/registry/HKEY_LOCAL_MACHINE").c_str(), 0755);
        ::mkdir ((folder + "/home").c_str(), 0700);
    }

    ~PrivatePlaces() { std::system (("rm -rf '" + folder + "'").c_str()); }
};

void ownClockPeriod (benchmark::State& state)
{
    PrivatePlaces places;
    registry::allowMachineWrites (true);
    if (auto* module = ::dlopen (SIMULATED_INTERFACE_MODULE, RTLD_NOW | RTLD_LOCAL))
        if (auto* enter = reinterpret_cast<com::DllRegisterServerFunction> (::dlsym (module, "DllRegisterServer")))
            enter();
    registry::allowMachineWrites (false);

    for (const auto& value : {registry::Value::makeString ("Target", SimulatedInterface::listName),
                              registry::Value::makeDword ("SmallBuffer", 64), registry::Value::makeDword ("DawBuffer", 1024),
                              registry::Value::makeDword ("HostLink", 0), registry::Value::makeDword ("OpenWithDaw", 0)})
        registry::writeValue (registry::Hive::currentUser, driverKey::path, value);

    // The interface went away in this process and is still unplugged: the own clock plays.
    DriverSettings settings;
    settings.target = SimulatedInterface::listName;
    writeLastGood (settings, {2, 2, 32, 48, 48000.0, ASIOSTInt32LSB});
    // The hash goes in before the flag, so that whoever sees the interface as gone finds the name
    // it belongs to.
    processShared().goneNameHash.store (targetHash (settings));
    processShared().interfaceGone.store (true);
    registry::writeValue (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                          registry::Value::makeDword ("Unplugged", 1));

    for (auto _ : state)
    {
        void* out = nullptr;
        if (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out) != com::S_OK)
        {
            state.SkipWithError ("no driver object");
            return;
        }
        auto* driver = static_cast<IASIO*> (out);
        ASIOBufferInfo infos[2]{{ASIOTrue, 0, {}}, {ASIOFalse, 0, {}}};
        // Reset before start, since the first switch can come at once.
        switchCount.store (0);
        if (driver->init (nullptr) != ASIOTrue || driver->createBuffers (infos, 2, 1024, &callbacks) != ASE_OK ||
            driver->start() != ASE_OK)
        {
            driver->Release();
            state.SkipWithError ("the driver didn't start on its own clock");
            return;
        }
        while (switchCount.load (std::memory_order_acquire) < periodsMeasured + 2)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        // Teardown mirrors the set-up: the clock stops before the buffers it plays are given back.
        driver->stop();
        driver->disposeBuffers();
        driver->Release();
    }

    // The first switch is due at once; the periods are measured from the second on.
    std::vector<double> periods;
    for (int i = 2; i < periodsMeasured + 2; ++i)
        periods.push_back (switchTimes[static_cast<size_t> (i)] - switchTimes[static_cast<size_t> (i - 1)]);
    const double nominal = 1024.0 * 1.0e6 / 48000.0;
    double sum = 0.0;
    std::vector<double> deviations;
    for (const double period : periods)
    {
        sum += period;
        deviations.push_back (std::fabs (period - nominal));
    }
    std::sort (deviations.begin(), deviations.end());
    state.counters["period_ms"] = nominal / 1000.0;
    state.counters["mean_period_ms"] = sum / static_cast<double> (periods.size()) / 1000.0;
    // With 1000 sorted deviations the index is 1000 * 99 / 100 = 990, so nine values lie above the
    // one reported. Dividing by 1000 turns microseconds into milliseconds.
    state.counters["p99_deviation_ms"] = deviations[deviations.size() * 99 / 100] / 1000.0;
}

} // namespace

BENCHMARK (ownClockPeriod)->Iterations (1)->Unit (benchmark::kMillisecond);
