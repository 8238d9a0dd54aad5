#include "stockdevices/DawDeviceTable.h"

#include "effects/OwnHiddenSettings.h"
#include "effects/SettingsBlockImages.h"
#include "stockdevices/DawDeviceBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorlin::tolven
{

std::vector<DawDeviceMapping> allDawDeviceMappings()
{
    std::vector<DawDeviceMapping> rows;
    addReaper (rows);
    addReaperMore (rows);
    addReaperVocal (rows);
    addFl (rows);
    addFlMore (rows);
    addBitwig (rows);
    addBitwigMore (rows);
    addLogic (rows); // and the other Logic builders, in their order
    addCubase (rows);
    addCubaseMore (rows);
    addCubaseVocal (rows);
    addStudioPro (rows);
    addStudioProMore (rows);
    addStudioProVocal (rows);
    addMapGaps (rows); // copies rows appended above
    addProTools (rows);

    // Every report matches its names against these: keyed once here rather than at each match.
    for (auto& row : rows)
        row.keyParamPatterns();
    return rows;
}

const std::vector<DawDeviceMapping>& dawDeviceMappings()
{
    // Look-ups hand out pointers into this vector, so its rows must stay where they are once it is
    // built.
    static const std::vector<DawDeviceMapping> table = allDawDeviceMappings();
    return table;
}

namespace
{
    template <typename Value>
    Value wordAt (const std::uint8_t* image, std::size_t offset)
    {
        // Copied out rather than read through a cast pointer, which would need an aligned offset
        // and break the aliasing rules.
        Value value;
        std::memcpy (&value, image + offset, sizeof (value));
        return value;
    }

    bool fieldDiffers (const BlockField& field, const std::uint8_t* a, const std::uint8_t* b)
    {
        switch (field.type)
        {
        case BlockFieldType::float32:
        {
            const auto x = wordAt<float> (a, field.offset), y = wordAt<float> (b, field.offset);
            return std::isnan (x) || std::isnan (y) || x != y;
        }
        case BlockFieldType::int32:
        case BlockFieldType::raw:
            return wordAt<std::uint32_t> (a, field.offset) != wordAt<std::uint32_t> (b, field.offset);
        case BlockFieldType::flag:
            // Non-zero bytes all count as on, so 1 and 2 are equal here.
            return (a[field.offset] != 0) != (b[field.offset] != 0);
        case BlockFieldType::padding:
            return false;
        }
        return false;
    }
} // namespace

bool settingsDiffer (const LiveDeviceStandIn& a, const LiveDeviceStandIn& b)
{
    for (const auto& block : settingsBlockImages())
    {
        const auto* left = block.constBytesOf (a);
        const auto* right = block.constBytesOf (b);
        for (const auto& field : block.fields)
            if (fieldDiffers (field, left, right))
                return true;
    }
    return false;
}

} // namespace quorlin::tolven
