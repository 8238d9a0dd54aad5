/*
 * Keeps one small record per interface name in the current user's registry and reads it back after
 * checking it. Writing and reading build the same key from the target and use the same six value
 * names, so a name changed on one side has to change on the other. Neither side keeps any state
 * between calls.
 */
#include "driver/LastGoodView.h"

#include "driver/platform/Registry.h"

#include <cmath>
#include <limits>

namespace quorlin::tolven
{

namespace registry = quorlin::platform::registry;

namespace
{
    std::string keyOf (const std::string& target)
    {
        return std::string (driverKey::lastGood) + "\\" + target;
    }

    // A negative number survives the round trip: -1 is stored as 0xFFFFFFFF, and the reader's cast
    // to int32_t gives -1 again.
    uint32_t dwordOf (int32_t value) noexcept
    {
        return static_cast<uint32_t> (value);
    }
} // namespace

void writeLastGood (const DriverSettings& settings, const LastGoodView& view)
{
    // The rate test is written as a negated comparison so that NaN is refused as well; `view.rate
    // <= 0.0` would let it through.
    if (settings.target.empty() || !(view.rate > 0.0) || (view.inputs <= 0 && view.outputs <= 0))
        return;

    // The limit is tested before the cast, because converting a double that doesn't fit uint32_t
    // is undefined. 44100.7 is stored as 44100.
    const double wholeRate = std::floor (view.rate);
    const auto rate = wholeRate >= static_cast<double> (std::numeric_limits<uint32_t>::max())
                          ? std::numeric_limits<uint32_t>::max()
                          : static_cast<uint32_t> (wholeRate);

    // Results are not checked: a view that can't be kept only means no last view later.
    registry::writeValues (registry::Hive::currentUser, keyOf (settings.target),
                           {registry::Value::makeDword ("Inputs", dwordOf (view.inputs)),
                            registry::Value::makeDword ("Outputs", dwordOf (view.outputs)),
                            registry::Value::makeDword ("RealInLatency", dwordOf (view.realInLatency)),
                            registry::Value::makeDword ("RealOutLatency", dwordOf (view.realOutLatency)),
                            registry::Value::makeDword ("Rate", rate),
                            registry::Value::makeDword ("SampleType", dwordOf (view.sampleType))});
}

bool readLastGoodValues (const std::string& target, LastGoodView& view)
{
    if (target.empty())
        return false;

    const auto key = keyOf (target);
    uint32_t values[6] = {};
    const char* names[6] = {"Inputs", "Outputs", "RealInLatency", "RealOutLatency", "Rate", "SampleType"};
    for (int i = 0; i < 6; ++i)
        if (registry::readDword (registry::Hive::currentUser, key, names[i], values[i]) != registry::Status::ok)
            return false;

    LastGoodView read;
    read.inputs = static_cast<int32_t> (values[0]);
    read.outputs = static_cast<int32_t> (values[1]);
    read.realInLatency = static_cast<int32_t> (values[2]);
    read.realOutLatency = static_cast<int32_t> (values[3]);
    read.rate = static_cast<double> (values[4]);
    read.sampleType = static_cast<int32_t> (values[5]);

    if (!(read.rate > 0.0) || (read.inputs < 1 && read.outputs < 1))
        return false;

    // Assigned after every test has passed, so the caller's view is unchanged whenever the result
    // is false.
    view = read;
    return true;
}

} // namespace quorlin::tolven
