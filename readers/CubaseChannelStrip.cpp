/*
 * Builds the devices for the channel strip of one Cubase channel, in slot order. The slots are
 * first reduced to what the later choices need, then the strip as a whole is judged to be in use
 * or not, and a last pass turns slots into devices. That order matters, because whether an empty
 * or switched-off slot is shown depends on the other slots. The insert reader shares the bypass
 * test on stock rows.
 */
#include "readers/CubaseProjectReader.h"

#include "readers/stockstates/StockDeviceNames.h"
#include "readers/stockstates/StockStateReaders.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    // The names of a strip's empty module slots, by their slot type.
    juce::String emptySlotName (juce::int64 slotType)
    {
        // An empty slot has no plug-in to take a name from. An unlisted type gives an empty name,
        // and the slot is then left out.
        switch (slotType)
        {
        case 5:
            return "Gate";
        case 6:
            return "Compressor";
        case 7:
            return "Limit";
        case 8:
            return "Saturation";
        case 9:
            return "Tools";
        default:
            return {};
        }
    }

    struct StripSlot
    {
        const CubaseValue* plugin = nullptr; // null: no module in the slot
        juce::String classText;
        bool off = false;
    };

    StripSlot stripSlotOf (const CubaseValue& slot)
    {
        StripSlot result;
        // A slot without a State value counts as on, since an absent value doesn't compare equal
        // to 0.
        result.off = slot.integerChild ("State") == 0;

        if (const auto* plugin = slot.child ("Plugin"); plugin != nullptr && plugin->holdsChildren())
        {
            result.plugin = plugin;

            if (const auto* uid = plugin->child ("Plugin UID"))
                result.classText = uid->textChild ("GUID").trim().toUpperCase();
        }

        return result;
    }

    bool isChannelEq (const juce::String& classText)
    {
        return classText.isNotEmpty() && cubaseStockDeviceName (classText) == "Channel EQ";
    }

    ChainDevice stripModule (const juce::String& name)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "CubaseDevice";
        device.name = name;
        return device;
    }
} // namespace

bool stockRowsSayBypassed (const std::vector<StockParamValue>& rows)
{
    // Bypass counts from 0.5 up, so 0.5 is bypassed and 0.49 isn't. Empty rows say not bypassed.
    return std::any_of (rows.begin(), rows.end(),
                        [] (const StockParamValue& row) { return row.name == "bypass" && row.value >= 0.5; });
}

std::vector<ChainDevice> cubaseStripDevices (const std::uint8_t* data, size_t size, const CubaseValue& channel,
                                             bool readInFull)
{
    std::vector<ChainDevice> modules;
    const auto* folder = channel.child ("StripFolder");
    const auto* slots = folder != nullptr ? folder->childOfKind ("Slot", CubaseValueKind::listOfNamedLists) : nullptr;

    // The null test has to come first: without a folder slots is null too, so the folder is never
    // reached through a null pointer.
    if (slots == nullptr || folder->integerChild ("Bypass") == 1)
        return modules;

    std::vector<StripSlot> strip;
    for (const auto& slot : slots->elements)
        strip.push_back (stripSlotOf (slot));

    // The Channel EQ doesn't count here, so a strip whose one running module is the EQ is not in
    // use, and its empty slots stay out of the list.
    const bool inUse = std::any_of (strip.begin(), strip.end(),
                                    [] (const StripSlot& slot)
                                    { return slot.plugin != nullptr && !slot.off && !isChannelEq (slot.classText); });

    for (size_t i = 0; i < strip.size(); ++i)
    {
        const auto& slot = strip[i];

        if (slot.plugin == nullptr)
        {
            const auto name = emptySlotName (slots->elements[i].integerChild ("SlotType").value_or (0));

            // With a compressor running, an empty slot of type 5 with State 0 is listed as a
            // bypassed Gate; in a strip that isn't in use the same slot is skipped.
            if (inUse && slots->elements[i].integerChild ("State") == 0 && name.isNotEmpty())
            {
                auto device = stripModule (stripDeviceName (name));
                device.bypassedInDaw = true;
                modules.push_back (std::move (device));
            }

            continue;
        }

        if (slot.off && !inUse)
            continue;

        const auto* state = slot.plugin->blobChild ("audioComponent");
        // A state that reaches past the end of the data is treated as absent, before a pointer to
        // it is formed.
        if (state != nullptr && !state->blobInside (size))
            state = nullptr;

        const auto rowsOfState = [&]
        {
            return state != nullptr ? readVstwFloatState (data + state->blobOffset, (size_t)state->blobLength)
                                    : std::vector<StockParamValue>();
        };

        if (isChannelEq (slot.classText))
        {
            if (state == nullptr)
                continue;

            auto rows = rowsOfState();

            if (!inUse && (slot.off || !bypassParamOn (rows)))
                continue;

            auto device = stripModule ("Channel EQ");
            if (slot.off || stockRowsSayBypassed (rows))
                device.bypassedInDaw = true;
            if (readInFull)
                device.stockParams = std::move (rows);
            modules.push_back (std::move (device));
            continue;
        }

        // The name comes from the class, then from the project's text, then from a fixed word, so
        // the device has something to show. A known class also decides below whether the state is
        // decoded.
        const auto stripName = cubaseStripDeviceName (slot.classText);
        const auto shownName = slot.plugin->textChild ("Plugin Name").trim();
        auto device = stripModule (stripDeviceName (stripName.isNotEmpty()   ? stripName
                                                    : shownName.isNotEmpty() ? shownName
                                                                             : juce::String ("A module")));

        if (stripName.isNotEmpty())
        {
            // The rows are decoded even for a listing, because a module can be bypassed inside its
            // own state. They are kept just for a track read in full.
            auto rows = rowsOfState();
            if (stockRowsSayBypassed (rows))
                device.bypassedInDaw = true;
            if (readInFull)
                device.stockParams = std::move (rows);
        }

        if (slot.off)
            device.bypassedInDaw = true;

        modules.push_back (std::move (device));
    }

    return modules;
}

} // namespace quorlin::tolven
