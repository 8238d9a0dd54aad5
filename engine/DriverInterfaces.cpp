/*
 * Joins three sources into one picture of the ASIO interfaces: the installed drivers and the
 * chosen target from the registry, and the live values from the driver's shared block. The block
 * doesn't say which interface its values came from, so a record kept under a lock notes whose they
 * are after a change of target, and the list and the sample rate both consult it. That record is
 * right only if targetChosen runs before the new target is written to the registry, because it
 * reads the old target from there. Live values are also written back to the registry, so the list
 * can still show them when the driver runs another interface.
 */
#include "engine/DriverInterfaces.h"

#include "app/base/Utf8Text.h"
#include "driver/platform/Registry.h"

#include <mutex>
#include <optional>

namespace quorlin::tolven::driverInterfaceList
{

namespace registry = quorlin::platform::registry;

namespace
{
    constexpr size_t targetLimitBytes = 1024;
    constexpr int nameLimitCharacters = 256;
    constexpr int channelLimit = 256;

    // A backslash in the name would open a further subkey, so it becomes a slash: "A\B" is kept
    // under the single key "A/B".
    std::string interfaceKey (const juce::String& name)
    {
        return std::string (interfacesKey) + "\\" + name.replaceCharacter ('\\', '/').toStdString();
    }

    // A value that can't be read gives `missing`. The cast through int32 brings negatives back: a
    // stored 0xFFFFFFFF is read as -1.
    int readNumber (const std::string& key, const char* name, int missing)
    {
        std::uint32_t number = 0;
        if (registry::readDword (registry::Hive::currentUser, key, name, number) != registry::Status::ok)
            return missing;
        return static_cast<int> (static_cast<std::int32_t> (number));
    }

    // The names count from 1, so 2 gives "Input 1" and "Input 2". A negative count gives an empty
    // list, and a count above the limit is cut to it, which bounds the list whatever the block or
    // registry holds.
    juce::StringArray channelNames (const char* word, int count)
    {
        juce::StringArray names;
        for (int i = 1; i <= juce::jlimit (0, channelLimit, count); ++i)
            names.add (juce::String (word) + " " + juce::String (i));
        return names;
    }

    // Takes one block off the reported latency and keeps -1 as the mark for unknown. With a block
    // of 256, a latency of 300 gives 44 and one of 200 gives 0, so a known latency never turns
    // into the unknown mark.
    int latencyBeyondBlock (int latency, int blockSize)
    {
        return latency < 0 ? -1 : std::max (0, latency - blockSize);
    }

    /** Whose values a block held when HALVERIN named another target. */
    struct ValuesOwner
    {
        std::string block;
        // May be empty, when no target was set before the change; the values then match no target
        // until a new format is published.
        juce::String interface;
        // The generation and the block count as they stood at the change; publishedSince compares
        // later readings with them.
        int32_t generation = -1;
        int64_t nextBlock = -1;
    };

    // Guards valuesOwner, which both a status reading and a change of target may replace.
    std::mutex ownerLock;
    std::optional<ValuesOwner> valuesOwner;

    // The driver reads the target when it opens an interface, so a format published since the
    // change is the target's. A block made afresh starts its count of blocks again.
    bool publishedSince (const DriverStatus& status, const ValuesOwner& owner)
    {
        // With a record of generation 3 and next block 500, a reading of generation 4 counts as
        // new, and so does generation 3 with next block 40, since the count only falls when the
        // block was made again.
        return status.valid && status.formatReady &&
               (status.generation != owner.generation || status.nextBlock < owner.nextBlock);
    }

    /** Whether the block's values are those of this target. */
    bool describesTarget (const juce::String& target, const DriverStatus& status, const std::string& blockName)
    {
        if (!status.valid || target.isEmpty())
            return false;

        const std::lock_guard<std::mutex> guard (ownerLock);
        // Without a record for this block no change of target is pending, so the values are taken
        // as the target's.
        if (!valuesOwner.has_value() || valuesOwner->block != blockName)
            return true;
        if (publishedSince (status, *valuesOwner))
        {
            // The driver has followed the change, so the record is dropped; kept, it would go on
            // being compared with later readings for nothing.
            valuesOwner.reset();
            return true;
        }
        // Still the old values: they fit only if the user has gone back to the interface they came
        // from.
        return target == valuesOwner->interface;
    }
} // namespace

juce::String readDriverTarget()
{
    std::string text;
    // An overlong text counts as no target at all rather than being cut, as a cut name would match
    // no driver.
    if (registry::readString (registry::Hive::currentUser, driverKey, "Target", text) != registry::Status::ok ||
        text.size() > targetLimitBytes)
        return {};
    return textOfUtf8Bytes (text);
}

juce::StringArray listAsioDrivers()
{
    std::vector<std::string> names;
    if (registry::readSubkeys (registry::Hive::localMachine, asioKey, names) != registry::Status::ok)
        return {};

    juce::StringArray found;
    for (const auto& name : names)
    {
        const auto text = textOfUtf8Bytes (name);
        if (text.isNotEmpty() && text.length() <= nameLimitCharacters)
            found.add (text);
    }
    return withoutOwnDevices (found);
}

DriverStatus readDriverStatus (const std::string& blockName)
{
    return driverStatusReader::readDriverStatus (blockName);
}

double driverStatusFor (const juce::String& name, const std::string& blockName)
{
    // The rate of another interface must never be given for this one, so the name is held against
    // the registry's target before the block is read.
    if (name.isEmpty() || name != readDriverTarget())
        return 0.0;
    const auto status = readDriverStatus (blockName);
    return describesTarget (name, status, blockName) ? status.sampleRate : 0.0;
}

void targetChosen (const juce::String& target, const std::string& blockName)
{
    const auto before = readDriverTarget();
    // Choosing the same target again leaves the record alone; writing a new one here would name
    // the target itself as the earlier interface.
    if (target.isEmpty() || target == before)
        return;

    const auto status = readDriverStatus (blockName);
    const std::lock_guard<std::mutex> guard (ownerLock);
    if (!status.valid)
    {
        valuesOwner.reset(); // nothing in the block to mistake: what comes is the new target's
        return;
    }

    // A change that the driver hasn't followed yet leaves the values with the interface before it.
    const bool stillEarlier =
        valuesOwner.has_value() && valuesOwner->block == blockName && !publishedSince (status, *valuesOwner);
    // Going from A to B and on to C before the driver publishes anything keeps A as the owner,
    // since the block still holds A's values; `before` would wrongly name B. The generation and
    // block count are taken afresh either way.
    valuesOwner =
        ValuesOwner{blockName, stillEarlier ? valuesOwner->interface : before, status.generation, status.nextBlock};
}

RememberedInterface rememberedInterface (const juce::String& name)
{
    // The values given for missing entries equal the defaults of the struct, so an interface that
    // was never remembered compares equal to a default one.
    const auto key = interfaceKey (name);
    return {readNumber (key, "Inputs", 0), readNumber (key, "Outputs", 0), readNumber (key, "InputLatency", -1),
            readNumber (key, "OutputLatency", -1)};
}

void rememberInterface (const juce::String& name, const RememberedInterface& values)
{
    // The list calls this each time it is built while the driver's values fit the target, so
    // comparing first spares the registry a write when nothing changed.
    if (rememberedInterface (name) == values)
        return;

    // A latency of -1 is stored as 0xFFFFFFFF, which readNumber turns back into -1.
    const auto dword = [] (const char* valueName, int number)
    { return registry::Value::makeDword (valueName, static_cast<std::uint32_t> (number)); };
    registry::writeValues (registry::Hive::currentUser, interfaceKey (name),
                           {dword ("Inputs", values.inputs), dword ("Outputs", values.outputs),
                            dword ("InputLatency", values.inputLatency),
                            dword ("OutputLatency", values.outputLatency)});
}

juce::Array<DeviceInfo> driverInterfaces (const std::string& blockName)
{
    const auto target = readDriverTarget();
    const auto status = target.isNotEmpty() ? readDriverStatus (blockName) : DriverStatus{};
    // Settled once before the loop, so the whole list rests on one reading of the block.
    const bool targetsStatus = describesTarget (target, status, blockName);

    juce::Array<DeviceInfo> list;
    for (const auto& name : listAsioDrivers())
    {
        auto info = driverDeviceInfo (name);
        info.typeName = "ASIO";
        info.smallestBuffer = 16;
        info.largestBuffer = 256;

        if (name == target && targetsStatus)
        {
            info.inputNames = channelNames ("Input", status.realInputs);
            info.outputNames = channelNames ("Output", status.realOutputs);
            info.anyInputNumber = false;
            info.sampleRate = status.sampleRate;
            info.active = status.running;
            info.heldBy = textOfUtf8Bytes (status.driverExe.data(), status.driverExe.size());
            info.inputLatency = latencyBeyondBlock (status.inputLatency, status.blockSize);
            info.outputLatency = latencyBeyondBlock (status.outputLatency, status.blockSize);
            // The counts come from the name lists, so what is remembered is already within the
            // channel limit.
            rememberInterface (
                name, {info.inputNames.size(), info.outputNames.size(), info.inputLatency, info.outputLatency});
        }
        else
        {
            const auto remembered = rememberedInterface (name);
            // Two zero counts mean nothing useful is remembered; the entry then keeps the channels
            // and latencies that driverDeviceInfo gave it.
            if (remembered.inputs > 0 || remembered.outputs > 0)
            {
                info.inputNames = channelNames ("Input", remembered.inputs);
                info.outputNames = channelNames ("Output", remembered.outputs);
                info.anyInputNumber = false;
                info.inputLatency = remembered.inputLatency;
                info.outputLatency = remembered.outputLatency;
            }
        }
        list.add (info);
    }
    return list;
}

DriverRefusal readDriverRefusal (const std::string& blockName)
{
    return driverStatusReader::readDriverRefusal (blockName);
}

DriverRefusal cachedDriverRefusal (const std::string& blockName)
{
    static std::mutex lock;
    // Negative until the first read, so the first call reads the block whatever the clock says.
    static double lastReadMs = -1.0;
    static DriverRefusal kept;

    // Held during the read as well, so threads that arrive together wait for one reading and share
    // it.
    const std::lock_guard<std::mutex> guard (lock);
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (lastReadMs < 0.0 || now - lastReadMs >= 1000.0)
    {
        kept = readDriverRefusal (blockName);
        lastReadMs = now;
    }
    return kept;
}

juce::String driverRefusalText (int code)
{
    return driverStatusReader::driverRefusalText (code);
}

} // namespace quorlin::tolven::driverInterfaceList
