/*
 * Turns the plug-in slots of a channel strip into devices. gatherLogicSlots comes first and
 * records where each slot's payload lies; the bytes are read later through the view, so the same
 * project data must still be there. addLogicStripDevices sorts a strip's slots and has
 * logicSlotDevice build one device from each, the maker word choosing between a stock effect,
 * whose parameter block is searched for, and an Audio Unit, whose property list must agree with
 * the slot's codes. Damage met while gathering ends the read with an error text, while trouble
 * with one Audio Unit's settings leaves a note on its device.
 */
#include "readers/LogicStripDevices.h"

#include "app/base/XmlParser.h"
#include "readers/ProjectWords.h"
#include "readers/PropertyList.h"
#include "readers/stockstates/StockDeviceNames.h"
#include "readers/stockstates/StockParamNames.h"
#include "readers/stockstates/StockStateReaders.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

namespace quorlin::tolven
{
namespace
{
    // Counted from the start of a slot's payload: the state begins here, and its length is the
    // 32-bit word at 152.
    constexpr std::uint64_t stateStart = 172;
    constexpr std::uint32_t stockMaker = 0x454D4147u;      // "EMAG"
    constexpr std::uint32_t otherStockMaker = 0x434C454Du; // "CLEM"

    const char* const slotCutOff = "a plug-in slot of the project is cut off";
    const char* const sameSlot = "two plug-ins of one channel strip are in the same slot";

    // The first place of `what` in [from, end), or end.
    std::uint64_t find (const ProjectDataView& view, std::uint64_t from, std::uint64_t end, const char* what)
    {
        // Without a match std::search returns stop, so the result is from + (end - from) = end,
        // which callers compare against.
        const auto* start = view.data() + from;
        const auto* stop = view.data() + end;
        const auto* found = std::search (start, stop, what, what + std::strlen (what));
        return from + (std::uint64_t) (found - start);
    }

    FloatParamChunk stockBlockAt (const ProjectDataView& view, std::uint64_t offset, std::uint64_t length)
    {
        // The variant isn't known beforehand, so both layouts are tried and the first that parses
        // wins; callers must test ok before using the result.
        for (const int variant : {1, 2})
        {
            auto chunk = readFloatParamChunk (view.data() + offset, (size_t)length, variant);

            if (chunk.ok)
                return chunk;
        }

        return {};
    }

    // The stock effect's parameter block: the state itself, else a copy of it further on.
    FloatParamChunk findStockBlock (const ProjectDataView& view, const LogicSlot& slot)
    {
        const auto payload = slot.payloadOffset;
        // The bytes from stateStart on hold at least this many, because gatherLogicSlots turns
        // away a slot whose stated length runs past its payload.
        const auto length = (std::uint64_t)view.u32At (payload + 152);
        auto block = stockBlockAt (view, payload + stateStart, length);

        // From 24 bytes up, the words read at +0 and +12 of a candidate below stay inside the
        // slot.
        if (block.ok || length < 24)
            return block;

        // The length is compared first because the subtraction is unsigned and would wrap. With a
        // payload of 600 bytes and a length of 100, the candidates are 176, 180 and so on up to
        // 500.
        for (std::uint64_t at = stateStart + 4; length <= slot.payloadLength && at <= slot.payloadLength - length;
             at += 4)
        {
            // A copy starts with its own length and has the maker word 12 bytes in; this cheap
            // test keeps the full parse to likely places.
            if (view.u32At (payload + at) != length || view.u32At (payload + at + 12) != stockMaker)
                continue;

            block = stockBlockAt (view, payload + at, length);

            if (block.ok)
                break;
        }

        return block;
    }

    void addAudioUnit (ChainDevice& device, const ProjectDataView& view, const LogicSlot& slot, bool readInFull)
    {
        // The kind is set before anything can fail, so each early return below still yields an
        // Audio Unit device, with a note in place of its state.
        const auto payload = slot.payloadOffset;
        device.kind = kindAudioUnit;
        device.kindTag = "AudioUnit";
        device.auManufacturer = fourCcText (view.u32At (payload + 132));
        device.auType = fourCcText (view.u32At (payload + 136));
        device.auSubType = fourCcText (view.u32At (payload + 140));

        if (!isPrintableFourCc (device.auType) || !isPrintableFourCc (device.auSubType) ||
            !isPrintableFourCc (device.auManufacturer))
        {
            // The three codes are cleared together, so a device never carries a partly readable
            // identity.
            device.auType = device.auSubType = device.auManufacturer = {};
            device.note = "The project gives no codes for this Audio Unit.";
            return;
        }

        // The list is looked up and compared even when the track isn't read in full, so a listing
        // shows the same notes; only copying the state depends on readInFull.
        const auto list = findAuStatePlist (view, slot);

        if (!list.has_value())
        {
            device.note = "The project holds no settings HALVERIN can read for this plug-in.";
            return;
        }

        const auto* bytes = view.data() + list->offset;
        const auto codes = auCodesOfStatePlist (bytes, (size_t)list->length);

        if (!codes.has_value())
        {
            device.note = "The project's settings for this plug-in can't be read.";
            return;
        }

        // Logic Pro saves some effects under the slot type "arax" and the list's own type.
        if (codes->subtype != device.auSubType || codes->manufacturer != device.auManufacturer ||
            (codes->type != device.auType && device.auType != "arax"))
        {
            device.note = "The project's settings for this plug-in belong to another one.";
            return;
        }

        // This changes the type only for an "arax" slot: if its list says "aufx", the device
        // becomes "aufx". In other cases the two are already equal.
        device.auType = codes->type;

        if (readInFull)
        {
            device.processorState.replaceAll (bytes, (size_t)list->length);
            device.hasStates = true;
        }
    }
} // namespace

// Checks each plug-in slot's bounds here, so that later readers can rely on the stated state
// length: a payload of 200 bytes has room for a state of at most 200 - 172 = 28. On an error, the
// slots gathered before it stay in the strips.
juce::String gatherLogicSlots (const ProjectDataView& view, const std::vector<ProjectDataChunk>& chunks,
                               LogicStrips& strips)
{
    // Each strip's taken slots in a set: a walk of the strip's slots for every slot costs the
    // square of a strip's many slots.
    std::set<std::tuple<int, int, int>> taken;

    // Slots already in the strips count as taken too, so a strip that comes in with slots can't
    // gain a second one at the same area and number.
    for (const auto& [number, strip] : strips)
        for (const auto& slot : strip.slots)
            taken.insert ({number, (int)slot.unitArea, (int)slot.slotNumber});

    for (const auto& chunk : chunks)
    {
        // Six bytes are the least that lets the area word at 4 be read.
        if (chunk.tag != "AuCU" || chunk.payloadLength < 6)
            continue;

        const auto payload = chunk.payloadOffset;
        const auto area = view.u16At (payload + 4);

        if (area != 1 && area != 2)
            continue;

        // Checked before the strip is looked up: a cut-off slot is damage wherever it belongs.
        if (chunk.payloadLength < stateStart || view.u32At (payload + 152) > chunk.payloadLength - stateStart)
            return slotCutOff;

        const auto strip = strips.find (chunk.objectNumber);

        // A slot whose strip number is unknown is passed over without an error.
        if (strip == strips.end())
            continue;

        LogicSlot slot;
        slot.slotNumber = view.u16At (payload + 6);
        slot.unitArea = area;
        slot.front = (view.u8At (payload + 151) & 0x08) != 0;
        slot.payloadOffset = payload;
        slot.payloadLength = chunk.payloadLength;

        // The area is part of the key, so slot 0 of area 1 and slot 0 of area 2 can stand side by
        // side in one strip.
        if (!taken.insert ({strip->first, (int)slot.unitArea, (int)slot.slotNumber}).second)
            return sameSlot;

        auto& slots = strip->second.slots;
        slots.push_back (slot);
    }

    return {};
}

bool readsTrackInFull (const ReadOptions& options, const TrackChain& track)
{
    return asksForTrackInFull (options, track.index, track.name);
}

void addLogicStripDevices (TrackChain& track, const LogicStrip& strip, const ReadOptions& options,
                           const ProjectDataView& view)
{
    // The answer depends on the track's index and name, so the caller must have set both by now.
    const auto full = readsTrackInFull (options, track);
    track.readInFull = full;

    // The strip is const, so a copy is sorted; its own slots stay in file order.
    auto slots = strip.slots;
    std::stable_sort (slots.begin(), slots.end(),
                      [] (const LogicSlot& a, const LogicSlot& b) { return a.comesBefore (b); });

    for (const auto& slot : slots)
        track.devices.push_back (logicSlotDevice (view, slot, full));
}

ChainDevice logicSlotDevice (const ProjectDataView& view, const LogicSlot& slot, bool readInFull)
{
    const auto payload = slot.payloadOffset;

    ChainDevice device;
    device.slot = slot.slotNumber;
    device.name = view.textAt (payload + 120, 12);

    // Only 0 and 1 are taken as an answer; any other byte leaves the device's bypass field as it
    // was created.
    if (const auto bypass = view.u8At (payload + 112); bypass <= 1)
        device.bypassedInDaw = bypass == 1;

    const auto maker = view.u32At (payload + 132);

    // The maker word alone decides: one of the two stock makers means a stock effect, anything
    // else is treated as an Audio Unit.
    if (maker != stockMaker && maker != otherStockMaker)
    {
        addAudioUnit (device, view, slot, readInFull);
        return device;
    }

    device.kind = kindDawDevice;
    device.kindTag = "LogicPlugin";

    // A listing needs no parameters, so the block search is skipped and the device keeps the name
    // text stored in the slot.
    if (!readInFull)
        return device;

    const auto block = findStockBlock (view, slot);

    if (block.ok)
    {
        device.stockParams = logicStockParamValues (block);

        // The name found for the block's type replaces the slot's text, which is at most 12 bytes
        // long; a type without a name keeps that text.
        if (const auto stockName = logicStockDeviceName (block.type, block.variant); stockName.isNotEmpty())
            device.name = stockName;
    }

    return device;
}

std::optional<ByteRange> findAuStatePlist (const ProjectDataView& view, const LogicSlot& slot)
{
    const auto payload = slot.payloadOffset;
    const auto length = slot.payloadLength;
    ByteRange range;

    const auto stateLength = (std::uint64_t)view.u32At (payload + 152);

    // The length test comes first so that the five compared bytes lie inside the payload. A list
    // at the usual place is taken with the slot's stated length, without looking for its closing
    // tag.
    if (length >= stateStart + 5 && std::memcmp (view.data() + payload + stateStart, "<?xml", 5) == 0 &&
        stateLength <= length - stateStart)
    {
        range = {payload + stateStart, stateLength};
    }
    else
    {
        // Otherwise the whole payload is searched, and the list must have both its opening and its
        // closing tag.
        const auto end = payload + length;
        const auto start = find (view, payload, end, "<?xml");

        if (start == end)
            return std::nullopt;

        const auto close = find (view, start, end, "</plist>");

        if (close == end)
            return std::nullopt;

        // The 8 is the length of "</plist>", which belongs to the range: a start of 1000 and a
        // close at 1500 give 508 bytes.
        range = {start, close + 8 - start};
    }

    // Zero bytes padding the end are no part of the XML. A stated length of 300 with three zeros
    // at the end becomes 297.
    while (range.length > 0 && view.u8At (range.offset + range.length - 1) == 0)
        --range.length;

    return range;
}

std::optional<AuCodes> auCodesOfStatePlist (const void* data, size_t size)
{
    const auto root = parsePlistXml (data, size);

    if (root == nullptr)
        return std::nullopt;

    AuCodes codes;
    int count = 0;

    const auto children = plistTopDictChildren (*root);

    // The index moves by one, not two, so an odd child doesn't put the later keys and values out
    // of step; the tag test picks the real pairs.
    for (size_t i = 0; i + 1 < children.size(); ++i)
    {
        const auto* child = children[i];
        const auto* value = children[i + 1];

        if (!hasExactTag (*child, "key") || !hasExactTag (*value, "integer"))
            continue;

        const auto key = child->getAllSubText();
        auto* field = key == "type"           ? &codes.type
                      : key == "subtype"      ? &codes.subtype
                      : key == "manufacturer" ? &codes.manufacturer
                                              : nullptr;

        // Other integer keys are passed over and don't count towards the three codes.
        if (field == nullptr)
            continue;

        *field = fourCcText ((std::uint32_t)plistIntegerOf (value->getAllSubText()).value_or (0));
        ++count;
    }

    if (count != 3)
        return std::nullopt;

    return codes;
}

bool isPrintableFourCc (const juce::String& code)
{
    if (code.length() != 4)
        return false;

    // A space is allowed, so a code padded to four characters still passes; zero bytes and control
    // characters don't.
    for (const auto c : code)
        if (c < 32 || c > 126)
            return false;

    return true;
}

} // namespace quorlin::tolven
