/*
 * Exercises a mailbox that hands whole settings blocks from a writer to a reader through a
 * generation counter. The counter is even while a block is complete and odd while a write is under
 * way, so a reader compares it before and after its copy and drops the copy if it moved. Three
 * tests step through this on one thread by forcing the counter or slipping a write in between; the
 * last runs a real writer thread against a polling reader.
 */
#include "effects/SettingsInbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace quorlin::tolven
{
// Stands between the reader's copy and its second look at the counter, as a racing writer would.
struct SettingsInboxTestAccess
{
    template <typename Block, typename Between>
    static bool takeWith (SettingsInbox<Block>& inbox, Block& active, Between&& between)
    {
        return inbox.takeWith (active, between);
    }

    template <typename Block>
    static void setGeneration (SettingsInbox<Block>& inbox, int value)
    {
        inbox.generation.store (value, std::memory_order_relaxed);
    }
};
} // namespace quorlin::tolven

using namespace quorlin::tolven;

namespace
{
// As large as the largest settings block (the EQ's 97 words), so a torn copy has room to show.
struct WideBlock
{
    std::uint32_t words[97]{};

    static WideBlock numbered (std::uint32_t n)
    {
        WideBlock b;
        for (std::uint32_t i = 0; i < 97; ++i)
            b.words[i] = n * 2654435761u + i; // every word tells which write it came from
        return b;
    }

    // The write number when all words belong to one write; -1 for a torn block.
    std::int64_t writeNumber() const
    {
        // With i = 0, words[0] is n * 2654435761 modulo 2^32, so the inverse gives n back. A torn
        // block still yields some n, but rebuilding all 97 words from it then fails to match.
        const std::uint32_t n = (words[0]) * 244002641u; // inverse of 2654435761 modulo 2^32
        return *this == numbered (n) ? std::int64_t (n) : -1;
    }

    bool operator== (const WideBlock&) const = default;
};
} // namespace

TEST (SettingsInbox, FreshInboxGivesItsFirstBlockOnceThenNothingNew)
{
    SettingsInbox<WideBlock> inbox (WideBlock::numbered (7));
    WideBlock active;

    ASSERT_TRUE (inbox.take (active));
    EXPECT_EQ (active, WideBlock::numbered (7));
    EXPECT_EQ (inbox.generationTaken(), 2);

    // A different block goes in first, so a take that copies while returning false would show.
    active = WideBlock::numbered (1);
    EXPECT_FALSE (inbox.take (active));
    EXPECT_EQ (active, WideBlock::numbered (1)) << "nothing new leaves the active copy alone";

    inbox.forgetTaken();
    ASSERT_TRUE (inbox.take (active)) << "after a reset the same block is taken again";
    EXPECT_EQ (active, WideBlock::numbered (7));
}

TEST (SettingsInbox, WriteUnderWayIsNotTakenAndTheNextBlockTriesAgain)
{
    SettingsInbox<WideBlock> inbox (WideBlock::numbered (1));
    WideBlock active;
    ASSERT_TRUE (inbox.take (active));

    inbox.write (WideBlock::numbered (2));
    // Construction leaves the counter at 2 and the write moves it to 4, so 5 is the odd value of a
    // third write just begun.
    SettingsInboxTestAccess::setGeneration (inbox, 5); // a writer between its two increments
    EXPECT_FALSE (inbox.take (active));
    EXPECT_EQ (active, WideBlock::numbered (1));

    SettingsInboxTestAccess::setGeneration (inbox, 6);
    ASSERT_TRUE (inbox.take (active));
    EXPECT_EQ (active, WideBlock::numbered (2));
    EXPECT_EQ (inbox.generationTaken(), 6);
}

TEST (SettingsInbox, CopyOverlappedByAWriteIsDropped)
{
    SettingsInbox<WideBlock> inbox (WideBlock::numbered (1));
    WideBlock active = WideBlock::numbered (0);

    // The write runs after the copy and before the second look, moving the counter from 2 to 4.
    EXPECT_FALSE (SettingsInboxTestAccess::takeWith (inbox, active, [&] { inbox.write (WideBlock::numbered (2)); }));
    EXPECT_EQ (active, WideBlock::numbered (0)) << "the dropped copy must not reach the active block";
    // A dropped copy must not count as taken, or the next take would find nothing new.
    EXPECT_EQ (inbox.generationTaken(), -1);

    ASSERT_TRUE (inbox.take (active));
    EXPECT_EQ (active, WideBlock::numbered (2));
}

TEST (SettingsInbox, BlockWrittenContinuouslyIsNeverSeenTorn)
{
    SettingsInbox<WideBlock> inbox (WideBlock::numbered (0));
    constexpr std::uint32_t writes = 200000;
    std::atomic<bool> writerDone{false};

    std::thread writer (
        [&]
        {
            for (std::uint32_t n = 1; n <= writes; ++n)
                inbox.write (WideBlock::numbered (n));
            writerDone.store (true, std::memory_order_release);
        });

    WideBlock active;
    std::int64_t last = -1;
    int taken = 0, torn = 0, backwards = 0;
    auto takeOnce = [&]
    {
        if (!inbox.take (active))
            return;
        ++taken;
        const auto n = active.writeNumber();
        if (n < 0)
            ++torn;
        else if (n <= last)
            ++backwards;
        // A torn block gives -1, which max ignores, so the order check goes on from the last good
        // number.
        last = std::max (last, n);
    };

    while (!writerDone.load (std::memory_order_acquire))
        takeOnce();
    writer.join();
    // The writer may finish after the loop's last take, so one more fetches the final block.
    takeOnce();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0) << "each take is newer than the one before";
    EXPECT_GE (taken, 1);
    EXPECT_EQ (last, std::int64_t (writes)) << "once the writer stops, its last block arrives";
}
