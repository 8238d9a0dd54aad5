#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace quorlin::tolven
{

/** A VST3 byte stream over memory: the plug-in writes its state into it or reads a state out of
    it. Made with a reference count of 1 for the one call it lives for; the plug-in may hold more
    references, and the last release deletes it. Message thread; the count is atomic because a
    plug-in may hand the stream to a thread of its own. */
class ByteStream final : public Steinberg::IBStream
{
public:
    ByteStream() = default;
    explicit ByteStream (const juce::MemoryBlock& initialBytes);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 count, Steinberg::int32* countRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 count, Steinberg::int32* countWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode,
                                        Steinberg::int64* newPosition) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override;

    /** Every byte written so far, wherever the position stands. */
    juce::MemoryBlock contents() const;

private:
    ~ByteStream() = default;

    std::vector<std::uint8_t> bytes;
    Steinberg::int64 position = 0;
    std::atomic<Steinberg::uint32> references{1};
};

/** Holds one reference to a ByteStream and drops it when it goes out of scope. */
class ByteStreamReference
{
public:
    explicit ByteStreamReference (ByteStream* s) : stream (s) {}
    ~ByteStreamReference() { stream->release(); }
    ByteStreamReference (const ByteStreamReference&) = delete;
    ByteStreamReference& operator= (const ByteStreamReference&) = delete;

    ByteStream* operator->() const { return stream; }
    ByteStream* get() const { return stream; }

private:
    ByteStream* stream;
};

} // namespace quorlin::tolven
