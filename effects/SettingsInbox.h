#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quorlin::tolven
{
/** Hands an effect's settings block from the message thread to the audio thread without a lock.

    The block lies in atomic 32-bit words beside a generation counter that is odd while the writer
    copies. The reader copies the words and keeps the copy only when the counter was even and did not
    move meanwhile, so it never sees a torn block and neither side ever waits. Every kernel owns one,
    beside its active copy of the block. One writer (the message thread), one reader (the audio thread).
*/
template <typename Block>
class SettingsInbox
{
    static_assert (std::is_trivially_copyable_v<Block>, "a settings block is plain words and bytes");
    static_assert (sizeof (Block) % sizeof (std::uint32_t) == 0, "a settings block is whole 32-bit words");

public:
    static constexpr int numWords = int (sizeof (Block) / sizeof (std::uint32_t));

    /** Holds the given block from the start; the counter is 2 after this first write. */
    explicit SettingsInbox (const Block& initial = Block{}) noexcept { write (initial); }

    SettingsInbox (const SettingsInbox&) = delete;
    SettingsInbox& operator= (const SettingsInbox&) = delete;

    /** Message thread: stores a new block. */
    void write (const Block& block) noexcept
    {
        std::array<std::uint32_t, numWords> image;
        std::memcpy (image.data(), &block, sizeof (Block));

        // The words are stored with release order, so a reader that sees any of them also sees the
        // odd counter before it; the closing increment releases the whole copy.
        generation.fetch_add (1, std::memory_order_relaxed);
        for (int i = 0; i < numWords; ++i)
            words[size_t (i)].store (image[size_t (i)], std::memory_order_release);
        generation.fetch_add (1, std::memory_order_release);
    }

    /** Audio thread: copies a newer whole block into active and returns true; false leaves active as it
        was (nothing new, a write under way, or a copy that a write overlapped: the next block tries again). */
    // audio thread: no allocation, no locks
    bool take (Block& active) noexcept
    {
        return takeWith (active, [] {});
    }

    /** Makes the next take read the inbox again, even when nothing was written since (after a reset). */
    void forgetTaken() noexcept { taken = -1; }

    /** The generation of the block taken last; -1 when none. Audio thread. */
    int generationTaken() const noexcept { return taken; }

private:
    friend struct SettingsInboxTestAccess;

    template <typename BetweenCopyAndCheck>
    bool takeWith (Block& active, BetweenCopyAndCheck&& betweenCopyAndCheck) noexcept
    {
        const int before = generation.load (std::memory_order_acquire);
        if ((before & 1) != 0 || before == taken)
            return false;

        // Acquire on each word: a word from a later write brings that write's opening increment with
        // it, so the second look at the counter below cannot miss it.
        std::array<std::uint32_t, numWords> image;
        for (int i = 0; i < numWords; ++i)
            image[size_t (i)] = words[size_t (i)].load (std::memory_order_acquire);

        betweenCopyAndCheck();

        if (generation.load (std::memory_order_relaxed) != before)
            return false;

        std::memcpy (static_cast<void*> (&active), image.data(), sizeof (Block));
        taken = before;
        return true;
    }

    std::array<std::atomic<std::uint32_t>, numWords> words{};
    std::atomic<int> generation{0};
    int taken = -1;
};
} // namespace quorlin::tolven
