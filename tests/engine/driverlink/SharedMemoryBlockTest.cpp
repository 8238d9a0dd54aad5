/*
 * Opens real POSIX shared-memory blocks through DriverLink and checks which ones it creates,
 * joins, refuses or wipes. Some tests let one link make the block and have others join it; the
 * rest plant a block by hand and then open a link on it. The outcome turns on the file's mode and
 * owner, the header's version, size, magic and counters, and whether somebody still holds a lock:
 * a foreign layout is refused while held and started afresh when nobody holds it. The names
 * outlive a process, so planted blocks unlink theirs when they go out of scope.
 */
#include "engine/driverlink/DriverLink.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    // Reads by byte offset and not through a member, so the tests pin the layout itself even if
    // the struct's fields are moved. The memcpy avoids an unaligned or wrongly typed access.
    int32_t readInt32 (const AppLinkBlock& block, size_t offset)
    {
        int32_t value;
        std::memcpy (&value, reinterpret_cast<const char*> (&block) + offset, sizeof (value));
        return value;
    }

    int64_t readInt64 (const AppLinkBlock& block, size_t offset)
    {
        int64_t value;
        std::memcpy (&value, reinterpret_cast<const char*> (&block) + offset, sizeof (value));
        return value;
    }

    bool nameExists (const std::string& name)
    {
        const int fd = ::shm_open (name.c_str(), O_RDONLY, 0);
        if (fd >= 0)
            ::close (fd);
        return fd >= 0;
    }

    /** A block put in place by hand, as another program (or a crashed one) would leave it;
        `holding` keeps it open the way a living side does. */
    class PlantedBlock
    {
    public:
        // `fill` gets a header of zero bytes, because ftruncate extends the new file with zeros,
        // so a field it leaves alone reads 0. No event is created here; its name is kept for the
        // destructor.
        PlantedBlock (const LinkNames& names, mode_t mode, off_t fileSize, bool holding,
                      const std::function<void (AppLinkHeader&)>& fill)
            : name (names.block), eventName (names.event)
        {
            // O_EXCL turns a name that is already taken into a failure here. The mode given to
            // shm_open passes through the umask, so the fchmod after it sets the wanted one
            // exactly, such as 0644.
            fd = ::shm_open (name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            EXPECT_GE (fd, 0);
            ::fchmod (fd, mode);
            EXPECT_EQ (::ftruncate (fd, fileSize), 0);
            // A file shorter than the header view gets no header. For the 100-byte row `fill` is
            // not called, so the row's version 1 is never written and the refusal speaks of
            // version 0.
            if (fileSize >= appLink::headerViewBytes)
            {
                void* mapped = ::mmap (nullptr, appLink::headerViewBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                fill (*static_cast<AppLinkHeader*> (mapped));
                ::munmap (mapped, appLink::headerViewBytes);
            }
            if (holding)
            {
                // The empty braces zero the request: l_pid has to be 0 for this kind of lock, and
                // l_start and l_len of 0 cover the whole file, however long.
                struct flock request
                {
                };
                request.l_type = F_RDLCK;
                request.l_whence = SEEK_SET;
                // An F_OFD lock belongs to the open file and not to the process, so a link in this
                // same test process meets it as it would meet another program's. It is a shared
                // lock and ends when the descriptor is closed.
                EXPECT_EQ (::fcntl (fd, F_OFD_SETLK, &request), 0);
            }
        }

        // Closing drops the lock, if one was taken. Where a link has already removed the names,
        // the unlinks fail and nothing depends on their result.
        ~PlantedBlock()
        {
            ::close (fd);
            ::shm_unlink (name.c_str());
            ::shm_unlink (eventName.c_str());
        }

        int descriptor() const { return fd; }

    private:
        std::string name;
        std::string eventName;
        int fd = -1;
    };

    void ourLayout (AppLinkHeader& header)
    {
        header.version = appLink::version;
        header.size = appLink::blockBytes;
        header.magic = appLink::magic;
    }
} // namespace

TEST (SharedMemoryBlock, firstSideCreatesThePrivateBlockWithItsStartValues)
{
    DriverLink link (test::uniqueLinkNames());
    std::string error;
    ASSERT_TRUE (link.open (error)) << error;
    EXPECT_TRUE (link.initialisedBlock());
    EXPECT_FALSE (link.foundStale());

    const auto& block = *link.block();
    EXPECT_EQ (std::memcmp (&block, "TVSM", 4), 0);

    struct Field
    {
        size_t offset;
        int32_t value;
    };
    // Zeroed memory alone would not pass: offset 200 has to hold 1 and offsets 204 to 216 have to
    // hold -1, so this fails if the start values are not written.
    const Field fields[] = {{4, 1},    {8, 278896}, {64, 0},   {100, 0},  {108, 0}, {192, 0}, {200, 1},
                            {204, -1}, {208, -1},   {212, -1}, {216, -1}, {220, 0}, {224, 0}};
    for (const auto& field : fields)
        EXPECT_EQ (readInt32 (block, field.offset), field.value) << "at offset " << field.offset;

    for (int k = 0; k < AppLinkBlock::slotCount; ++k)
    {
        // Slots follow a 240-byte header and lie 34832 bytes apart, so slot 2 starts at 240 + 2 *
        // 34832 = 69904. Eight of them end at 240 + 278656 = 278896, the block's full size.
        const size_t slot = 240 + 34832 * size_t (k);
        EXPECT_EQ (readInt64 (block, slot), -1) << "slot " << k;
        EXPECT_EQ (readInt64 (block, slot + 8), -1) << "slot " << k;
    }
    EXPECT_EQ (readInt64 (block, 176), 0);

    const int fd = ::shm_open (link.names().block.c_str(), O_RDONLY, 0);
    ASSERT_GE (fd, 0);
    struct stat info
    {
    };
    ::fstat (fd, &info);
    ::close (fd);
    EXPECT_EQ (info.st_size, 278896);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (info.st_uid, ::geteuid());
}

TEST (SharedMemoryBlock, secondSideOpensTheSameBlockWithoutChangingIt)
{
    const auto names = test::uniqueLinkNames();
    DriverLink app (names);
    std::string error;
    ASSERT_TRUE (app.open (error)) << error;
    // A new block has an answerDelay of 1, so a second open that wrote the start values again
    // would show up in the checks below.
    app.block()->header.answerDelay = 3;
    app.block()->header.outputLeft = 5;
    app.block()->slots[2].samples[32][7] = 0.25f;

    DriverLink driver (names);
    ASSERT_TRUE (driver.open (error)) << error;
    EXPECT_FALSE (driver.initialisedBlock());
    EXPECT_EQ (driver.block()->header.answerDelay, 3);
    EXPECT_EQ (driver.block()->header.outputLeft, 5);
    EXPECT_EQ (driver.block()->slots[2].samples[32][7], 0.25f);

    // The two views are one block, and one event.
    driver.block()->header.nextBlock = 42;
    EXPECT_EQ (appLink::load (app.block()->header.nextBlock), 42);
    driver.event().set();
    EXPECT_TRUE (app.event().wait (0));
}

TEST (SharedMemoryBlock, theLastSideToCloseRemovesBothNames)
{
    const auto names = test::uniqueLinkNames();
    DriverLink first (names), second (names);
    std::string error;
    ASSERT_TRUE (first.open (error) && second.open (error)) << error;

    // One side leaving must not take the name away from the side that is still open.
    first.close();
    EXPECT_TRUE (nameExists (names.block));
    second.close();
    EXPECT_FALSE (nameExists (names.block));
    EXPECT_FALSE (nameExists (names.event));

    // The next side starts from a fresh block.
    DriverLink third (names);
    ASSERT_TRUE (third.open (error)) << error;
    EXPECT_TRUE (third.initialisedBlock());
}

// sizeField is what the header claims, fileSize how long the file really is. The size in the
// refusal follows the file: sizeFieldLies claims 278896, has 4096 bytes, and is reported as 4096.
struct ForeignLayout
{
    const char* what;
    uint32_t version;
    uint32_t sizeField;
    off_t fileSize;
    bool magicWritten;
    const char* expected;
};

class SharedMemoryForeignLayout : public testing::TestWithParam<ForeignLayout>
{
};

// The lock held by the planted block is what makes this a refusal. With no holder a foreign
// version is wiped instead, as aBlockLeftByEndedSidesIsInitialisedAfresh checks with version 9.
TEST_P (SharedMemoryForeignLayout, isRefusedWithBothLayoutsWhileItsOwnerHoldsIt)
{
    const auto& layout = GetParam();
    const auto names = test::uniqueLinkNames();
    PlantedBlock planted (names, 0600, layout.fileSize, true,
                          [&] (AppLinkHeader& header)
                          {
                              header.version = layout.version;
                              header.size = layout.sizeField;
                              std::strcpy (header.driverVersion, "0.4.1");
                              // Code that read this field as a plain C string would run past its
                              // end, so building the refusal text has to stop at the field's size.
                              std::memset (header.appVersion, 'x', sizeof (header.appVersion)); // unterminated
                              if (layout.magicWritten)
                                  header.magic = appLink::magic;
                          });

    DriverLink link (names);
    std::string error;
    EXPECT_FALSE (link.open (error));
    EXPECT_FALSE (link.isOpen());
    EXPECT_FALSE (link.accessDenied());
    EXPECT_NE (error.find (layout.expected), std::string::npos) << error;
    EXPECT_NE (error.find ("ours: version 1, size 278896"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, SharedMemoryForeignLayout,
    testing::Values (ForeignLayout{"version2", 2, 278896, 278896, true, "theirs: version 2, size 278896; ours"},
                     ForeignLayout{"smallerSize", 1, 200000, 200000, true, "theirs: version 1, size 200000; ours"},
                     ForeignLayout{"sizeFieldLies", 1, 278896, 4096, true, "theirs: version 1, size 4096; ours"},
                     ForeignLayout{"tooSmallForAHeader", 1, 278896, 100, true, "theirs: version 0, size 100; ours"},
                     ForeignLayout{"magicNeverWritten", 1, 278896, 278896, false,
                                   "theirs: version 1, size 278896; ours"}),
    [] (const auto& info) { return std::string (info.param.what); });

TEST (SharedMemoryBlock, layoutRefusalNamesTheOtherSidesVersions)
{
    const auto names = test::uniqueLinkNames();
    PlantedBlock planted (names, 0600, 278896, true,
                          [] (AppLinkHeader& header)
                          {
                              header.version = 7;
                              header.size = 278896;
                              std::strcpy (header.driverVersion, "0.4.1");
                              std::strcpy (header.appVersion, "1.0.0");
                              header.magic = appLink::magic;
                          });
    DriverLink link (names);
    std::string error;
    EXPECT_FALSE (link.open (error));
    EXPECT_EQ (error, "the other side uses another shared-memory layout (theirs: version 7, size 278896; ours: "
                      "version 1, size 278896; driver 0.4.1, app 1.0.0)");
}

TEST (SharedMemoryBlock, aBlockWhoseCountersNoDriverReachesIsRefused)
{
    // nextBlock passes at 0 and at farthestCount and fails at -1 and at the largest int64. The
    // last row has a good nextBlock, which shows that missedAnswers is checked by itself.
    const struct
    {
        int64_t nextBlock;
        int64_t missedAnswers;
        bool refused;
    } cases[] = {
        {0, 0, false},
        {appLink::farthestCount, 5, false},
        {std::numeric_limits<int64_t>::min(), 0, true},
        {-1, 0, true},
        {std::numeric_limits<int64_t>::max(), 0, true},
        {10, std::numeric_limits<int64_t>::min(), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.nextBlock);
        const auto names = test::uniqueLinkNames();
        PlantedBlock planted (names, 0600, 278896, true,
                              [&] (AppLinkHeader& header)
                              {
                                  header.version = 1;
                                  header.size = 278896;
                                  header.nextBlock = c.nextBlock;
                                  header.missedAnswers = c.missedAnswers;
                                  header.magic = appLink::magic;
                              });
        DriverLink link (names);
        std::string error;
        // The planted block has no event: a block that passes its counters fails later, on that.
        EXPECT_FALSE (link.open (error));
        // The open fails in each row, so the text tells them apart: a row with refused = false
        // needs an error other than the counter message.
        EXPECT_EQ (error == "the shared memory's block counters are out of range (the block is damaged)", c.refused)
            << error;
    }
}

TEST (SharedMemoryBlock, aBlockOthersMayReadOrWriteIsNeverUsed)
{
    const auto names = test::uniqueLinkNames();
    PlantedBlock planted (names, 0644, appLink::blockBytes, false, ourLayout);
    DriverLink link (names);
    std::string error;
    EXPECT_FALSE (link.open (error));
    EXPECT_NE (error.find ("open to other users (mode 0644)"), std::string::npos) << error;

    // Refused, not re-initialised: the planted header is untouched.
    void* mapped = ::mmap (nullptr, appLink::headerViewBytes, PROT_READ, MAP_SHARED, planted.descriptor(), 0);
    // A wiped header would hold 1 here, the start value of answerDelay; the planted one still has
    // its 0. The view goes through the planted descriptor, so it shows the planted file whatever
    // became of the name.
    EXPECT_EQ (static_cast<AppLinkHeader*> (mapped)->answerDelay, 0);
    ::munmap (mapped, appLink::headerViewBytes);
}

// Root can open a 0600 file whoever owns it, so the kernel doesn't stop this open; the refusal has
// to come from the link's own look at the owner.
TEST (SharedMemoryBlock, aBlockOfAnotherUserIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a block to another user";

    const auto names = test::uniqueLinkNames();
    PlantedBlock planted (names, 0600, appLink::blockBytes, false, ourLayout);
    ASSERT_EQ (::fchown (planted.descriptor(), 12345, 12345), 0);

    DriverLink link (names);
    std::string error;
    EXPECT_FALSE (link.open (error));
    EXPECT_NE (error.find ("belongs to another user (uid 12345)"), std::string::npos) << error;
}

TEST (SharedMemoryBlock, aBlockThatAnotherUserKeepsClosedToUsIsRefusedAsTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a side as another user";

    const auto names = test::uniqueLinkNames();
    DriverLink rootSide (names);
    std::string error;
    ASSERT_TRUE (rootSide.open (error)) << error;

    // The other side runs as another user, for whom the block can't even be opened.
    int answer[2];
    ASSERT_EQ (::pipe (answer), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (answer[0]);
        std::string text = "could not become another user";
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (::setgid (12345) == 0 && ::setuid (12345) == 0)
        {
            DriverLink other (names);
            // The condition runs before either branch, so `text` already holds the error from open
            // when it is read. The text expected below has no [denied] mark, so accessDenied has
            // to be false as well.
            text = other.open (text) ? "opened" : text + (other.accessDenied() ? " [denied]" : "");
        }
        // The child then leaves by _exit, which runs no destructors, so its copy of rootSide does
        // not close the link and remove names the parent still uses.
        [[maybe_unused]] const auto written = ::write (answer[1], text.data(), text.size());
        ::_exit (0);
    }
    ::close (answer[1]);
    // Zeroed and read one byte short, so the text stays terminated. If the child writes nothing,
    // the buffer is empty and the comparison fails.
    char buffer[512] = {};
    [[maybe_unused]] const auto length = ::read (answer[0], buffer, sizeof (buffer) - 1);
    ::close (answer[0]);
    int status = 0;
    ::waitpid (child, &status, 0);

    EXPECT_STREQ (buffer, "can't open the shared memory: it belongs to another user (uid 0), so it is not used");
}

TEST (SharedMemoryBlock, anEventOfAnotherUserIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give an event to another user";

    const auto names = test::uniqueLinkNames();
    DriverLink first (names);
    std::string error;
    ASSERT_TRUE (first.open (error)) << error;
    // The event is a shared-memory name too, so its owner can be changed alone. The block stays
    // ours, and second gets past it and fails on the event.
    const int eventFd = ::shm_open (names.event.c_str(), O_RDWR, 0);
    ASSERT_EQ (::fchown (eventFd, 12345, 12345), 0);
    ::close (eventFd);

    DriverLink second (names);
    EXPECT_FALSE (second.open (error));
    EXPECT_NE (error.find ("can't create the block event: it belongs to another user"), std::string::npos) << error;
}

TEST (SharedMemoryBlock, aBlockLeftByEndedSidesIsInitialisedAfresh)
{
    const auto names = test::uniqueLinkNames();
    const bool foreignTooValues[] = {false, true};
    for (const bool foreign : foreignTooValues)
    {
        // Nobody holds this block, so both rounds wipe it, the foreign version included. The
        // planted values differ from the start values, such as 5000 against 0 and an answerDelay
        // of 4 against 1, so a leftover would be seen.
        PlantedBlock planted (names, 0600, appLink::blockBytes, false,
                              [&] (AppLinkHeader& header)
                              {
                                  ourLayout (header);
                                  header.version = foreign ? 9 : 1;
                                  header.driverPid = 999999;
                                  header.appPid = 999998;
                                  header.nextBlock = 5000;
                                  header.answerDelay = 4;
                                  header.formatReady = 1;
                              });

        DriverLink link (names);
        std::string error;
        ASSERT_TRUE (link.open (error)) << error;
        EXPECT_TRUE (link.initialisedBlock());
        EXPECT_TRUE (link.foundStale());
        const auto& header = link.block()->header;
        EXPECT_EQ (header.version, 1u);
        EXPECT_EQ (header.driverPid, 0);
        EXPECT_EQ (header.appPid, 0);
        EXPECT_EQ (header.nextBlock, 0);
        EXPECT_EQ (header.answerDelay, 1);
        EXPECT_EQ (header.formatReady, 0);
        // The planted slots were zero bytes, so -1 shows that the slots were written afresh and
        // not just the header.
        EXPECT_EQ (link.block()->slots[5].blockIndex, -1);
        link.close();
    }
}

TEST (SharedMemoryBlock, manySidesOpeningAtOnceShareOneBlock)
{
    const auto names = test::uniqueLinkNames();
    constexpr int sides = 6;
    std::vector<std::unique_ptr<DriverLink>> links;
    std::vector<std::thread> threads;
    std::atomic<int> opened{0}, initialisers{0};
    for (int i = 0; i < sides; ++i)
        links.push_back (std::make_unique<DriverLink> (names));
    // The vector is complete before the first thread starts, so it doesn't grow while they use it.
    // `i` is captured by value because the loop goes on changing it.
    for (int i = 0; i < sides; ++i)
        threads.emplace_back (
            [&, i]
            {
                std::string error;
                if (links[size_t (i)]->open (error))
                    ++opened;
                if (links[size_t (i)]->initialisedBlock())
                    ++initialisers;
            });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (opened.load(), sides);
    // A second initialiser would wipe a block that another side already uses, so exactly one of
    // the six may write the start values.
    EXPECT_EQ (initialisers.load(), 1);
    appLink::store (links[0]->block()->header.outputRight, 17);
    for (auto& link : links)
        EXPECT_EQ (appLink::load (link->block()->header.outputRight), 17);
}

// A test program killed before it closed its link leaves both names behind; the next test
// program removes them once the process they name is gone, and nothing else.
TEST (SharedMemoryBlock, testLinksLeftByAGoneProcessAreSweptAndNoOthers)
{
    // A child that ends at once supplies the number of a process that is gone. It has to be waited
    // for, since until then it stays as a zombie and its number still counts as in use.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        ::_exit (0);
    ASSERT_EQ (::waitpid (child, nullptr, 0), child);

    // The second and third names each differ from this one in one thing: the number of a running
    // process, or a prefix other than "test.".
    const auto gone = appLinkNames ("test." + std::to_string (child) + ".17.0");
    const auto living = appLinkNames ("test." + std::to_string (::getpid()) + ".17.0");
    const auto notATest = appLinkNames ("quest." + std::to_string (child) + ".17.0");
    std::vector<std::unique_ptr<PlantedBlock>> planted;
    for (const auto* names : {&gone, &living, &notATest})
    {
        // Kept by pointer, because a vector of values would copy blocks as it grows, and
        // destroying the old copies would close the descriptors and unlink the names.
        planted.push_back (std::make_unique<PlantedBlock> (*names, 0600, appLink::blockBytes, false, ourLayout));
        const int event = ::shm_open (names->event.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE (event, 0);
        ::close (event);
    }

    // What is left counts, not what this sweep removed: a test program starting beside this one
    // sweeps the same folder and may take the gone process's names first.
    test::sweepLeftTestLinks();
    EXPECT_FALSE (nameExists (gone.block));
    EXPECT_FALSE (nameExists (gone.event));
    for (const auto* names : {&living, &notATest})
    {
        EXPECT_TRUE (nameExists (names->block)) << names->block;
        EXPECT_TRUE (nameExists (names->event)) << names->event;
    }
}

} // namespace quorlin::tolven
