/*
 * Checks what can be learnt about the driver from a block's name alone: its status, its last
 * refusal and whether the block exists. The fixture opens a real block and writes the header's
 * fields as a driver would, then calls the readers, which find the block by name. Where an answer
 * depends on a process being alive, the tests store either their own id or that of a child that
 * has already ended.
 */
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/AppLinkHeaderView.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "engine/driverlink/ProcessClaim.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    using namespace driverStatusReader;

    // Gives the id of a process that has surely run and gone. The system may hand the number out
    // again later, so tests ask for it just before they use it.
    int32_t endedProcessId()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit (0);
        // Without this wait the ended child would stay as a zombie and its id would still exist.
        int status = 0;
        ::waitpid (child, &status, 0);
        return int32_t (child);
    }

    class DriverStatusTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string error;
            ASSERT_TRUE (link.open (error)) << error;
        }

        AppLinkHeader& header() { return link.block()->header; }

        void publish (int32_t driverPid, const char* exe)
        {
            LinkFormat format;
            format.sampleRate = 44100.0;
            format.blockSize = 64;
            format.appInputs = 8;
            format.realInputs = 8;
            // Inputs and outputs differ, as do the two latencies below, so a reader that mixed
            // them up would fail.
            format.realOutputs = 10;
            format.inputLatency = 160;
            format.outputLatency = 200;
            appLinkExchange::publishFormat (header(), format);
            appLink::store (header().running, 1);
            appLink::store (header().driverPid, driverPid);
            appLink::writeText (header().driverExe, sizeof (header().driverExe), exe);
        }

        const LinkNames names = test::uniqueLinkNames();
        DriverLink link{names};
    };
} // namespace

TEST (DriverStatusReader, noBlockGivesTheEmptyAnswers)
{
    const auto status = readDriverStatus (test::uniqueLinkNames().block);
    EXPECT_FALSE (status.valid);
    EXPECT_EQ (status.realInputs, 0);
    // An unknown latency is -1, since 0 could be a real one.
    EXPECT_EQ (status.inputLatency, -1);
    EXPECT_EQ (status.outputLatency, -1);
    EXPECT_EQ (status.sampleRate, 0.0);
    EXPECT_EQ (readDriverRefusal (test::uniqueLinkNames().block).code, 0);
    EXPECT_FALSE (appLinkBlockExists (test::uniqueLinkNames().block));
}

TEST_F (DriverStatusTest, aPublishedFormatIsReadWithTheLivingHostsName)
{
    EXPECT_TRUE (appLinkBlockExists (names.block));
    // A block that exists is not yet a valid status: that takes a published format.
    EXPECT_FALSE (readDriverStatus (names.block).valid) << "no format published yet";

    // The blanks at both ends must go, those within the name must stay.
    publish (currentProcessId(), " Ableton Live 12 Suite.exe ");
    const auto status = readDriverStatus (names.block);
    EXPECT_TRUE (status.valid);
    EXPECT_EQ (status.realInputs, 8);
    EXPECT_EQ (status.realOutputs, 10);
    EXPECT_EQ (status.inputLatency, 160);
    EXPECT_EQ (status.outputLatency, 200);
    EXPECT_EQ (status.blockSize, 64);
    EXPECT_EQ (status.sampleRate, 44100.0);
    EXPECT_TRUE (status.running);
    EXPECT_EQ (status.driverExe, "Ableton Live 12 Suite.exe");

    // The host has gone: the status stays, its name does not.
    appLink::store (header().driverPid, endedProcessId());
    EXPECT_TRUE (readDriverStatus (names.block).valid);
    EXPECT_EQ (readDriverStatus (names.block).driverExe, "");
}

TEST_F (DriverStatusTest, aRateThatIsNoRateIsNotValid)
{
    publish (currentProcessId(), "reaper.exe");
    // Each rate is put into an otherwise valid block, so it alone decides. NaN needs its own
    // check: every ordering comparison with it is false, so a test for rate <= 0 would let it
    // through, as it would infinity.
    const double rates[] = {0.0, -48000.0, std::nan (""), HUGE_VAL};
    for (const double rate : rates)
    {
        appLink::store (header().sampleRate, rate);
        EXPECT_FALSE (readDriverStatus (names.block).valid) << rate;
    }
}

TEST_F (DriverStatusTest, aBlockOfAnotherVersionIsNotRead)
{
    publish (currentProcessId(), "reaper.exe");
    // All other fields stay valid; the version alone must turn the reader away.
    appLink::store (header().version, 2u);
    EXPECT_FALSE (readDriverStatus (names.block).valid);
    AppLinkHeaderView view (names.block);
    // A view of an unfit block can still be built, but its header is null, so users must test for
    // that before they read.
    EXPECT_EQ (view.header(), nullptr);
}

// One refusal as stored in the header, and what the reader must give. daws packs two numbers: the
// refusing DAW in the low 16 bits, the one holding the interface in the high ones.
struct RefusalCase
{
    const char* what;
    int32_t code;
    bool processAlive;
    uint32_t daws;
    DriverRefusal expected;
};

class DriverRefusalTable : public DriverStatusTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P (DriverRefusalTable, isShownOnlyWhileItsProcessRunsOrItNamesTheRefusingDaw)
{
    const auto& c = GetParam();
    appLink::store (header().refusalDaws, c.daws);
    // The ended child's id is made here, right before the read, so that it is unlikely to belong
    // to a new process.
    appLink::store (header().refusalPid, c.processAlive ? currentProcessId() : endedProcessId());
    appLink::store (header().refusalCode, c.code);

    const auto refusal = readDriverRefusal (names.block);
    EXPECT_EQ (refusal.code, c.expected.code);
    EXPECT_EQ (refusal.refusingDaw, c.expected.refusingDaw);
    EXPECT_EQ (refusal.holderDaw, c.expected.holderDaw);
    EXPECT_EQ (refusal.refusingProcessAlive, c.expected.refusingProcessAlive);
}

// Code 4 of an ended process is dropped when daws is 0 but kept when it names DAW 3. (1u << 16) |
// 3u reads as refusing DAW 3 and holder 1. Codes 9 and -1 give the empty refusal although the
// process lives and a DAW is named.
INSTANTIATE_TEST_SUITE_P (
    Cases, DriverRefusalTable,
    testing::Values (RefusalCase{"none", 0, true, 0, {}}, RefusalCase{"endedWithoutDaw", 4, false, 0, {}},
                     RefusalCase{"endedButNamesItsDaw", 4, false, 3, {4, 3, 0, false}},
                     RefusalCase{"livingHeldByAnotherDaw", 5, true, (1u << 16) | 3u, {5, 3, 1, true}},
                     RefusalCase{"unknownCode", 9, true, 3, {}}, RefusalCase{"negativeCode", -1, true, 3, {}}),
    [] (const auto& info) { return std::string (info.param.what); });

TEST (DriverStatusReader, refusalCodesHaveTheirWords)
{
    struct Words
    {
        int code;
        const char* text;
    };
    // Codes 1 to 7 have words; 0 and 8, just outside on either side, must give the fallback rather
    // than reach past the known ones.
    const Words table[] = {
        {1, "no interface chosen yet"},
        {2, "the interface chosen is HALVERIN's driver itself"},
        {3, "the interface's driver isn't installed"},
        {4, "the interface's driver didn't start (unplugged, stopped or in use)"},
        {5, "another DAW holds the interface"},
        {6, "no buffer size the driver can use"},
        {7, "the interface was unplugged while the DAW has it open; silence until it is back"},
        {0, "unknown"},
        {8, "unknown"},
    };
    for (const auto& row : table)
        EXPECT_STREQ (driverRefusalText (row.code), row.text) << row.code;
}

} // namespace quorlin::tolven
