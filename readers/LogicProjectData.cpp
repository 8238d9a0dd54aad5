/*
 * Splits project data into chunks and turns its raw bytes into numbers and text. walkProjectData
 * checks the header, then steps from chunk to chunk, testing each range with fits before the
 * unchecked readers touch it. The chunks hold only offsets, so the view's bytes must still be
 * there when a payload is read later.
 */
#include "readers/LogicProjectData.h"

#include "readers/ByteText.h"

namespace quorlin::tolven
{
namespace
{
    constexpr std::uint32_t magic = 0xABC04723u;
    constexpr std::uint64_t fileHeaderBytes = 24;
    constexpr std::uint64_t chunkHeaderBytes = 36;

    const char* const notLogic = "it is not a project Logic Pro saved";
    const char* const damaged = "the file is cut off or damaged";

    int groupOf (const LogicSlot& slot)
    {
        if (slot.unitArea == 2)
            return 0;
        return slot.front ? 1 : 2;
    }
} // namespace

// Null data gets length 0 whatever size says, so fits refuses any range that isn't empty.
ProjectDataView::ProjectDataView (const void* data, size_t size)
    : bytes (static_cast<const std::uint8_t*> (data)), length (data != nullptr ? size : 0)
{
}

std::uint16_t ProjectDataView::u16At (std::uint64_t offset) const
{
    return (std::uint16_t) (bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t ProjectDataView::u32At (std::uint64_t offset) const
{
    // Each byte is widened before the shift, since a plain int could overflow at 24 bits.
    return (std::uint32_t)bytes[offset] | ((std::uint32_t)bytes[offset + 1] << 8) |
           ((std::uint32_t)bytes[offset + 2] << 16) | ((std::uint32_t)bytes[offset + 3] << 24);
}

juce::String ProjectDataView::tagAt (std::uint64_t offset) const
{
    const char tag[] = {(char)bytes[offset + 3], (char)bytes[offset + 2], (char)bytes[offset + 1], (char)bytes[offset]};
    return latin1Text (reinterpret_cast<const std::uint8_t*> (tag), 4);
}

juce::String ProjectDataView::textAt (std::uint64_t offset, std::uint64_t count) const
{
    const auto* start = bytes + offset;
    size_t used = 0;

    while (used < count && start[used] != 0)
        ++used;

    if (auto text = utf8Text (start, used))
        return *text;

    return latin1Text (start, used);
}

ProjectDataWalk walkProjectData (const ProjectDataView& view)
{
    ProjectDataWalk walk;

    if (!view.fits (0, fileHeaderBytes) || view.u32At (0) != magic)
    {
        walk.error = notLogic;
        return walk;
    }

    // The stored length leaves out the header: a 100-byte file must say 76. A cut or lengthened
    // file fails here.
    if (view.u32At (16) != view.size() - fileHeaderBytes)
    {
        walk.error = damaged;
        return walk;
    }

    walk.formatNumber = view.u16At (4);

    // Each step moves at least 36 bytes, so the loop ends even when payloads are empty.
    for (std::uint64_t position = fileHeaderBytes; position < view.size();)
    {
        if (!view.fits (position, chunkHeaderBytes))
        {
            walk.error = damaged;
            break;
        }

        const auto payloadOffset = position + chunkHeaderBytes;
        // Held in 64 bits so the sums can't wrap. A chunk at 24 with 40 payload bytes has them at
        // 60, and the next position is 100.
        const auto payloadLength = (std::uint64_t)view.u32At (position + 28);

        if (!view.fits (payloadOffset, payloadLength))
        {
            walk.error = damaged;
            break;
        }

        // The values follow the order of ProjectDataChunk's fields; reordering those would
        // silently mix them up.
        walk.chunks.push_back ({view.tagAt (position), view.u16At (position + 4),
                                (std::int32_t)view.u32At (position + 8), view.u16At (position + 14),
                                view.u16At (position + 18), payloadOffset, payloadLength});
        position = payloadOffset + payloadLength;
    }

    // A damaged file gives no chunks at all, not the ones before the damage.
    if (walk.error.isNotEmpty())
        walk.chunks.clear();

    return walk;
}

juce::String fourCcText (std::uint32_t code)
{
    const std::uint8_t bytes[] = {(std::uint8_t) (code >> 24), (std::uint8_t) (code >> 16), (std::uint8_t) (code >> 8),
                                  (std::uint8_t)code};
    return latin1Text (bytes, 4);
}

bool LogicSlot::comesBefore (const LogicSlot& other) const
{
    // Equal slots come before neither, as a sort's comparison requires.
    const auto group = groupOf (*this), otherGroup = groupOf (other);
    return group != otherGroup ? group < otherGroup : slotNumber < other.slotNumber;
}

} // namespace quorlin::tolven
