/*
 * Backs a VST3 stream with a growable byte vector and one position that reading, writing and
 * seeking share. Reading stops at the end of the bytes, while a seek may go beyond it and the next
 * write fills the gap with zeros. Whoever wrote through the stream must seek back before reading
 * the same bytes through it. The object deletes itself with its last reference, so it must be made
 * with new and not touched after that.
 */
#include "hosting/ByteStream.h"

#include <cstring>
#include <limits>
#include <new>

namespace quorlin::tolven
{

using namespace Steinberg;

namespace
{
    constexpr int64 maximumSize = int64 (1) << 30;
} // namespace

ByteStream::ByteStream (const juce::MemoryBlock& initialBytes)
    : bytes (static_cast<const std::uint8_t*> (initialBytes.getData()),
             static_cast<const std::uint8_t*> (initialBytes.getData()) + initialBytes.getSize())
{
}

tresult PLUGIN_API ByteStream::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;

    if (std::memcmp (iid, IBStream_iid, sizeof (TUID)) == 0 || std::memcmp (iid, FUnknown_iid, sizeof (TUID)) == 0)
    {
        // The pointer handed out carries its own reference, which the caller must release.
        addRef();
        *object = this;
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API ByteStream::addRef()
{
    return references.fetch_add (1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API ByteStream::release()
{
    // acq_rel: whatever another holder wrote is seen before the stream is deleted.
    const auto left = references.fetch_sub (1, std::memory_order_acq_rel) - 1;

    if (left == 0)
        delete this;

    // Returns the local copy, since the members are gone once the object has deleted itself.
    return left;
}

tresult PLUGIN_API ByteStream::read (void* buffer, int32 count, int32* countRead)
{
    if (buffer == nullptr || count < 0)
        return kInvalidArgument;

    const auto size = (int64)bytes.size();
    // A position past the end gives 0, not a negative count. With 10 bytes and the position at 8,
    // asking for 4 takes 2 and still answers kResultOk.
    const auto available = position < size ? size - position : 0;
    const auto taken = (int32)std::min ((int64)count, available);

    if (taken > 0)
        std::memcpy (buffer, bytes.data() + position, (size_t)taken);

    position += taken;

    if (countRead != nullptr)
        *countRead = taken;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::write (void* buffer, int32 count, int32* countWritten)
{
    if (buffer == nullptr || count < 0)
        return kInvalidArgument;

    // A state is held in memory whole; one past a gigabyte is no plug-in state but a fault.
    if (position > maximumSize - (int64)count)
        return kOutOfMemory;

    const auto end = position + (int64)count;

    if (end > (int64)bytes.size())
    {
        try
        {
            // On an empty stream, a seek to 10 and a write of 4 grow it to 14 bytes, the first ten
            // zero.
            bytes.resize ((size_t)end, 0);
        }
        catch (const std::bad_alloc&)
        {
            return kOutOfMemory;
        }
    }

    if (count > 0)
        std::memcpy (bytes.data() + position, buffer, (size_t)count);

    position = end;

    if (countWritten != nullptr)
        *countWritten = count;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::seek (int64 offset, int32 mode, int64* newPosition)
{
    int64 base = 0;

    switch (mode)
    {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = position;
        break;
    case kIBSeekEnd:
        base = (int64)bytes.size();
        break;
    default:
        return kInvalidArgument;
    }

    // The base is never negative, so only a positive offset can overflow; a negative one is caught
    // by the sign test below.
    if ((offset > 0 && base > std::numeric_limits<int64>::max() - offset))
        return kInvalidArgument;

    const auto target = base + offset;

    if (target < 0)
        return kInvalidArgument;

    position = target;

    if (newPosition != nullptr)
        *newPosition = position;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::tell (int64* where)
{
    if (where == nullptr)
        return kInvalidArgument;

    *where = position;
    return kResultOk;
}

juce::MemoryBlock ByteStream::contents() const
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

} // namespace quorlin::tolven
