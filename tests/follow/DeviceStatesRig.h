/*
 * Builds the pieces that the tests of device switches and stock devices share: told device states,
 * rows that already play an own effect, and devices with a fixed place in the chain. The derived
 * fixtures split the tests into suites, and the stock device one also passes chain changes on to
 * the follower.
 */
#pragma once

#include "tests/follow/FollowerRig.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawParamApply.h"

namespace quorlin::tolven::test
{
class DeviceSwitches : public FollowerRig
{
protected:
    static DawDeviceState told (const juce::String& name, bool on, std::optional<double> wet = {},
                                const juce::String& className = {})
    {
        DawDeviceState device;
        device.name = name;
        device.className = className;
        device.on = on;
        device.value = wet.value_or (0.0);
        // Keeps a told share of 0 apart from no share told.
        device.valuePresent = wet.has_value();
        return device;
    }

    // A row whose own effect plays the stock device through its table row.
    static ChainRow mappedRow (const juce::String& kindTag, const juce::String& name)
    {
        // The pair must have a table row, because the mapping is used right after.
        const auto* mapping = findDawDeviceMapping (kindTag, name);
        EXPECT_NE (mapping, nullptr) << name;
        ChainRow row;
        row.deviceName = name;
        row.text = name;
        row.ownEffect =
            std::make_shared<MonitorSlot> (std::make_unique<OwnEffectProcessor> (standInFromMapping (*mapping)), name);
        return row;
    }

    ChainDevice slotted (ChainDevice device, int slot)
    {
        device.slot = slot;
        return device;
    }
};

class ToldTempo : public DeviceSwitches
{
};
class CubaseStrip : public DeviceSwitches
{
};
class StockDevice : public DeviceSwitches
{
protected:
    void SetUp() override
    {
        DeviceSwitches::SetUp();
        // As the session wires it: every chain change reaches the follower first.
        chains->onChanged = [this] { follower->chainsChanged(); };
    }
};
} // namespace quorlin::tolven::test
