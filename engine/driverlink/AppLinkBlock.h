#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorlin::tolven
{

/** The layout of the shared-memory block between HALVERIN and TolvenAsio: a 240-byte header
    and eight slots, little-endian, shared by both deliverables. Nothing here owns memory;
    `DriverLink` maps the block and both sides read and write it in place without locks, with
    the atomic helpers below and full fences where the exchange needs an order. */
struct AppLinkHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t size;
    uint32_t reserved;
    char driverVersion[24];
    char appVersion[24];
    int32_t generation;
    int32_t blockSize;
    double sampleRate;
    int32_t appInputs;
    int32_t realInputs;
    int32_t realOutputs;
    int32_t inputLatency;
    int32_t outputLatency;
    int32_t formatReady;
    int32_t running;
    int32_t driverPid;
    char driverExe[64];
    int64_t nextBlock;
    int64_t missedAnswers;
    int32_t appAttached;
    int32_t appGeneration;
    int32_t answerDelay;
    int32_t outputLeft;
    int32_t outputRight;
    int32_t dryLeft;
    int32_t dryRight;
    int32_t appPid;
    int32_t refusalCode;
    int32_t refusalPid;
    float dryGain;
    uint32_t refusalDaws;
};

struct AppLinkSlot
{
    static constexpr int channels = 34;
    static constexpr int inputChannels = 32;
    static constexpr int answerLeft = 32;
    static constexpr int answerRight = 33;
    static constexpr int samplesPerChannel = 256;

    int64_t blockIndex;
    int64_t answerIndex;
    float samples[channels][samplesPerChannel];
};

struct AppLinkBlock
{
    static constexpr int slotCount = 8;

    AppLinkHeader header;
    AppLinkSlot slots[slotCount];
};

/** Why a driver object refused to open its interface, as it shares it in the header's
    `refusalCode`. The driver writes it and the app reads it. */
enum class DriverRefusalCode : int32_t
{
    none = 0,            // no refusal, or a stale one cleared
    notSetUp = 1,        // no interface chosen yet
    choseItself = 2,     // the interface chosen is HALVERIN's driver itself
    notRegistered = 3,   // the interface's driver isn't installed
    didNotLoad = 4,      // the interface's driver didn't start (unplugged, stopped or in use)
    anotherDawHolds = 5, // another DAW holds the interface
    noBufferSize = 6,    // no buffer size the driver can use
    goneWaiting = 7,     // unplugged while the DAW has it open; silence until it is back
};

namespace appLink
{
    /** "TVSM" as it lies in memory on a little-endian machine. */
    constexpr uint32_t magic = uint32_t ('T') | uint32_t ('V') << 8 | uint32_t ('S') << 16 | uint32_t ('M') << 24;
    constexpr uint32_t version = 1;
    constexpr uint32_t blockBytes = 278896;
    constexpr int headerBytes = 240;
    constexpr int slotBytes = 34832;
    /** What a reader of the header alone maps. */
    constexpr int headerViewBytes = 256;
    constexpr int maxBlockSize = AppLinkSlot::samplesPerChannel;
    constexpr int maxInputs = AppLinkSlot::inputChannels;
    constexpr int minAnswerDelay = 1;
    constexpr int maxAnswerDelay = 4;
    constexpr int refusalCodeCount = static_cast<int> (DriverRefusalCode::goneWaiting);

    /** The number a refusal travels as in the header. */
    constexpr int32_t codeOf (DriverRefusalCode code) noexcept
    {
        return static_cast<int32_t> (code);
    }

    /** The slot that block n lives in; a negative index (never written by a sound driver) maps
        into the ring too, so a hostile value can't point outside it. */
    constexpr int slotOf (int64_t block) noexcept
    {
        const auto k = static_cast<int> (block % AppLinkBlock::slotCount);
        return k < 0 ? k + AppLinkBlock::slotCount : k;
    }

    /** Far from any count a driver reaches (at 8 samples a block and 192 kHz, some 12,000 years):
        a block counter or a count of missed answers beyond it (or below zero) is refused, so
        arithmetic on one, a block's position in samples included, can't overflow. */
    constexpr int64_t farthestCount = INT64_MAX / (4 * AppLinkSlot::samplesPerChannel);

    constexpr bool countInRange (int64_t count) noexcept
    {
        return count >= 0 && count <= farthestCount;
    }

    /** How far a counter the other side writes has moved since `start`; nothing for a value out
        of range or one that went back. */
    constexpr int64_t countSince (int64_t now, int64_t start) noexcept
    {
        return countInRange (now) && countInRange (start) && now >= start ? now - start : 0;
    }

    constexpr int clampAnswerDelay (int delay) noexcept
    {
        return delay < minAnswerDelay ? minAnswerDelay : (delay > maxAnswerDelay ? maxAnswerDelay : delay);
    }

    constexpr int clampInt (int value, int low, int high) noexcept
    {
        return value < low ? low : (value > high ? high : value);
    }

    /** Atomic access to a field of the mapped block; the block is shared by two processes, so
        every field that the other side may write at the same time goes through here. */
    template <typename T>
    std::atomic_ref<T> field (T& value) noexcept
    {
        return std::atomic_ref<T> (value);
    }

    template <typename T>
    T load (T& value, std::memory_order order = std::memory_order_acquire) noexcept
    {
        return std::atomic_ref<T> (value).load (order);
    }

    template <typename T>
    void store (T& value, T newValue, std::memory_order order = std::memory_order_release) noexcept
    {
        std::atomic_ref<T> (value).store (newValue, order);
    }

    inline void fullFence() noexcept
    {
        std::atomic_thread_fence (std::memory_order_seq_cst);
    }

    /** Copies a text field of the block into out (of outSize bytes, NUL-terminated), reading
        no further than the field even when the other side left it unterminated. */
    void copyText (const char* field, size_t fieldSize, char* out, size_t outSize) noexcept;

    /** Writes text into a field, cut to fieldSize - 1 bytes and NUL-terminated. */
    void writeText (char* field, size_t fieldSize, const char* text) noexcept;
} // namespace appLink

static_assert (sizeof (AppLinkHeader) == appLink::headerBytes);
static_assert (sizeof (AppLinkSlot) == appLink::slotBytes);
static_assert (sizeof (AppLinkBlock) == appLink::blockBytes);
static_assert (offsetof (AppLinkHeader, magic) == 0);
static_assert (offsetof (AppLinkHeader, version) == 4);
static_assert (offsetof (AppLinkHeader, size) == 8);
static_assert (offsetof (AppLinkHeader, driverVersion) == 16);
static_assert (offsetof (AppLinkHeader, appVersion) == 40);
static_assert (offsetof (AppLinkHeader, generation) == 64);
static_assert (offsetof (AppLinkHeader, blockSize) == 68);
static_assert (offsetof (AppLinkHeader, sampleRate) == 72);
static_assert (offsetof (AppLinkHeader, appInputs) == 80);
static_assert (offsetof (AppLinkHeader, realInputs) == 84);
static_assert (offsetof (AppLinkHeader, realOutputs) == 88);
static_assert (offsetof (AppLinkHeader, inputLatency) == 92);
static_assert (offsetof (AppLinkHeader, outputLatency) == 96);
static_assert (offsetof (AppLinkHeader, formatReady) == 100);
static_assert (offsetof (AppLinkHeader, running) == 104);
static_assert (offsetof (AppLinkHeader, driverPid) == 108);
static_assert (offsetof (AppLinkHeader, driverExe) == 112);
static_assert (offsetof (AppLinkHeader, nextBlock) == 176);
static_assert (offsetof (AppLinkHeader, missedAnswers) == 184);
static_assert (offsetof (AppLinkHeader, appAttached) == 192);
static_assert (offsetof (AppLinkHeader, appGeneration) == 196);
static_assert (offsetof (AppLinkHeader, answerDelay) == 200);
static_assert (offsetof (AppLinkHeader, outputLeft) == 204);
static_assert (offsetof (AppLinkHeader, outputRight) == 208);
static_assert (offsetof (AppLinkHeader, dryLeft) == 212);
static_assert (offsetof (AppLinkHeader, dryRight) == 216);
static_assert (offsetof (AppLinkHeader, appPid) == 220);
static_assert (offsetof (AppLinkHeader, refusalCode) == 224);
static_assert (offsetof (AppLinkHeader, refusalPid) == 228);
static_assert (offsetof (AppLinkHeader, dryGain) == 232);
static_assert (offsetof (AppLinkHeader, refusalDaws) == 236);
static_assert (offsetof (AppLinkSlot, blockIndex) == 0);
static_assert (offsetof (AppLinkSlot, answerIndex) == 8);
static_assert (offsetof (AppLinkSlot, samples) == 16);
static_assert (offsetof (AppLinkBlock, slots) == appLink::headerBytes);
static_assert (std::atomic_ref<int32_t>::is_always_lock_free && std::atomic_ref<int64_t>::is_always_lock_free,
               "the block is shared between processes, so its atomics must not take a lock");
static_assert (alignof (AppLinkBlock) == 8 && appLink::slotBytes % 8 == 0);

} // namespace quorlin::tolven
