/*
 * Checks how the driver's settings, its remembered interface views and its log behave against a
 * real registry and log file. A typical case writes values through the fixture, calls a read
 * function and compares the fields it filled. The fixture gives each test its own temporary
 * registry, so a value written in one case can't reach the next. The log file is shared by the
 * whole process, so the log test looks only at the text added since its SetUp.
 */
#include "driver/DriverSettings.h"
#include "driver/DriverLog.h"
#include "driver/LastGoodView.h"
#include "tests/driver/DriverTestFixture.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <thread>
#include <vector>

using namespace quorlin::tolven;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
struct DriverSettingsTest : test::DriverFixture
{
    /** Whether the line is "YYYY-MM-DD hh:mm:ss.mmm [pid N] message"; gives the message. */
    static bool isLogLine (const std::string& line, std::string& message)
    {
        // A '#' stands for one digit; any other character must match exactly.
        const std::string shape = "####-##-## ##:##:##.### [pid ";
        // Checked first, so that the loop below can't index past the end of a short line.
        if (line.size() < shape.size())
            return false;
        // The cast matters: isdigit is undefined for a negative char, which a damaged line may
        // hold.
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '#' ? !std::isdigit (static_cast<unsigned char> (line[i])) : line[i] != shape[i])
                return false;
        size_t at = shape.size();
        const size_t digits = at;
        while (at < line.size() && std::isdigit (static_cast<unsigned char> (line[at])))
            ++at;
        // At least one pid digit is needed. When the digits run to the end of the line, compare
        // sees an empty rest and reports a difference instead of throwing.
        if (at == digits || line.compare (at, 2, "] ") != 0)
            return false;
        message = line.substr (at + 2);
        return true;
    }
};
} // namespace

TEST_F (DriverSettingsTest, MissingKeyGivesTheDefaults)
{
    DriverSettings settings;
    readDriverSettings (settings);

    EXPECT_EQ (settings.target, "");
    EXPECT_EQ (settings.monitorBlock, 64);
    EXPECT_EQ (settings.dawBuffer, 1024);
    EXPECT_EQ (settings.offeredDawBuffer, 1024);
    EXPECT_TRUE (settings.threaded);
    EXPECT_FALSE (settings.tap);
    EXPECT_FALSE (settings.selfTest);
    EXPECT_TRUE (settings.hostLink);
    EXPECT_TRUE (settings.dryOnMiss);
    EXPECT_DOUBLE_EQ (settings.tapGain, 0.5);
    EXPECT_DOUBLE_EQ (settings.monitorGain, 1.0);
    EXPECT_EQ (settings.askedBlock, 64);
    EXPECT_EQ (settings.askedDawBuffer, 1024);
    // This is read by a function of its own, not through DriverSettings.
    EXPECT_TRUE (openWithDawAllowed());
}

TEST_F (DriverSettingsTest, BufferSizesAreNormalised)
{
    struct Case
    {
        uint32_t smallBuffer, dawBuffer;
        int32_t block, buffer;
    };
    const Case cases[] = {
        {8, 100, 64, 128},                    // block out of range, then at least two blocks
        {48, 1000, 48, 1008},                 // rounded up to a multiple
        {96, 8192, 96, 4032},                 // the largest multiple not above 4096
        {256, 300, 256, 512},                 //
        {257, 1024, 64, 1024},                // just above the range
        {16, 4096, 16, 4096},                 //
        {0xFFFFFFFFu, 0x7FFFFFF1u, 64, 4096}, // huge DWORDs neither wrap nor overflow
        {64, 0x80000000u, 64, 128},           // a negative DAW buffer is too small
    };

    for (const auto& c : cases)
    {
        // Both values are overwritten for each case, so none inherits a size from the case before.
        // In the second case, 1000 / 48 is 20.8, so 21 blocks give 1008; in the third, 4096 / 96
        // is 42.7, so 42 blocks give 4032.
        setDriverValue (Value::makeDword ("SmallBuffer", c.smallBuffer));
        setDriverValue (Value::makeDword ("DawBuffer", c.dawBuffer));
        // Made anew each time: a field the read failed to set would otherwise still hold the last
        // case's result.
        DriverSettings settings;
        readDriverSettings (settings);
        EXPECT_EQ (settings.monitorBlock, c.block) << c.smallBuffer << "/" << c.dawBuffer;
        EXPECT_EQ (settings.dawBuffer, c.buffer) << c.smallBuffer << "/" << c.dawBuffer;
        EXPECT_EQ (settings.offeredDawBuffer, c.buffer);
        EXPECT_EQ (settings.askedBlock, c.block);
        EXPECT_EQ (settings.askedDawBuffer, c.buffer);
    }
}

TEST_F (DriverSettingsTest, ValuesAreReadByTheirRules)
{
    setTarget ("Focusrite USB ASIO");
    // Inline is the inverse of the field it sets: 1 clears threaded, 0 sets it.
    setDriverValue (Value::makeDword ("Inline", 1));
    setDriverValue (Value::makeDword ("HostLink", 0));
    setDriverValue (Value::makeDword ("MonitorGainPct", 150));
    setDriverValue (Value::makeDword ("DryOnMiss", 0));
    // Any value but 0 or 1 shows that the flag tests for nonzero, not for equality with 1.
    setDriverValue (Value::makeDword ("SelfTest", 7));
    setDriverValue (Value::makeDword ("OpenWithDaw", 0));

    DriverSettings settings;
    readDriverSettings (settings);
    EXPECT_EQ (settings.target, "Focusrite USB ASIO");
    EXPECT_FALSE (settings.threaded);
    EXPECT_FALSE (settings.hostLink);
    EXPECT_DOUBLE_EQ (settings.monitorGain, 1.5);
    EXPECT_FALSE (settings.dryOnMiss);
    EXPECT_TRUE (settings.selfTest);
    EXPECT_FALSE (openWithDawAllowed());

    // A stored 0 is a real gain of 0.0, not a sign to fall back to the default of 1.0.
    setDriverValue (Value::makeDword ("MonitorGainPct", 0));
    setDriverValue (Value::makeDword ("Inline", 0));
    readDriverSettings (settings);
    EXPECT_DOUBLE_EQ (settings.monitorGain, 0.0);
    EXPECT_TRUE (settings.threaded);
}

TEST_F (DriverSettingsTest, ValuesOfAnotherTypeLeaveTheFieldAsItWas)
{
    setTarget ("First");
    DriverSettings settings;
    readDriverSettings (settings);

    setDriverValue (Value::makeDword ("Target", 5));
    setDriverValue (Value::makeString ("SmallBuffer", "32"));
    setDriverValue (Value::makeString ("Inline", "1"));
    setDriverValue (Value::makeQword ("MonitorGainPct", 50));
    // 0.25 is neither the default 1.0 nor the 0.5 that 50 percent would give, so finding it
    // afterwards proves that the read left the field alone.
    settings.monitorGain = 0.25;
    readDriverSettings (settings);

    EXPECT_EQ (settings.target, "First");
    EXPECT_EQ (settings.monitorBlock, 64);
    EXPECT_TRUE (settings.threaded);
    EXPECT_DOUBLE_EQ (settings.monitorGain, 0.25);
}

TEST_F (DriverSettingsTest, TargetsLongerThanTheirBufferAreNotRead)
{
    DriverSettings settings;
    // 511 characters is the longest target that is read; one more makes the read fail as a whole
    // rather than cut the name.
    setTarget (std::string (511, 'a'));
    EXPECT_TRUE (readTargetValue ("Target", settings.target));
    EXPECT_EQ (settings.target, std::string (511, 'a'));

    // Another letter than before, so that even a partial copy into the target would show.
    setTarget (std::string (512, 'b'));
    EXPECT_FALSE (readTargetValue ("Target", settings.target));
    EXPECT_FALSE (readTargetValue ("Missing", settings.target));
    EXPECT_EQ (settings.target, std::string (511, 'a'));
}

TEST_F (DriverSettingsTest, TargetHashIsFnv1aWithTheLowBitSet)
{
    DriverSettings settings;
    // FNV-1a 64 of "" is the offset basis, whose lowest bit is already set.
    EXPECT_EQ (targetHash (settings), 0xcbf29ce484222325ull);
    settings.target = "a";
    // The plain hash ends in 8c and becomes 8d. With the low bit set a hash is never 0, the value
    // the fixture's TearDown resets goneNameHash to.
    EXPECT_EQ (targetHash (settings), 0xaf63dc4c8601ec8cull | 1u);
    // Case counts: names that differ only in it hash differently.
    settings.target = "A";
    EXPECT_NE (targetHash (settings), 0xaf63dc4c8601ec8dull);
}

TEST_F (DriverSettingsTest, LastGoodViewIsKeptAndReadBack)
{
    DriverSettings settings;
    settings.target = "Focusrite USB ASIO";
    // The rate is stored as a whole DWORD with its fraction dropped: 44100.7 reads back as 44100,
    // where rounding would give 44101.
    writeLastGood (settings, {8, 10, 45, 61, 44100.7, 18});

    LastGoodView view;
    ASSERT_TRUE (readLastGoodValues (settings.target, view));
    EXPECT_EQ (view.inputs, 8);
    EXPECT_EQ (view.outputs, 10);
    EXPECT_EQ (view.realInLatency, 45);
    EXPECT_EQ (view.realOutLatency, 61);
    EXPECT_EQ (view.rate, 44100.0);
    EXPECT_EQ (view.sampleType, 18);

    uint32_t stored = 0;
    ASSERT_EQ (registry::readDword (registry::Hive::currentUser,
                                    "Software\\Quorlin\\TOLVEN\\Driver\\LastGood\\Focusrite USB ASIO", "Rate", stored),
               registry::Status::ok);
    EXPECT_EQ (stored, 44100u);

    // Each interface keeps its own view; another's name finds nothing.
    EXPECT_FALSE (readLastGoodValues ("RME Fireface", view));
}

TEST_F (DriverSettingsTest, LastGoodViewIsNotKeptOrUsedWhenItSaysNothing)
{
    struct Case
    {
        const char* what;
        const char* target;
        LastGoodView view;
    };
    // Each case spoils one thing in an otherwise usable view.
    const Case cases[] = {
        {"empty target", "", {2, 2, 1, 1, 48000.0, 18}},
        {"no rate", "A", {2, 2, 1, 1, 0.0, 18}},
        {"no channels", "B", {0, -1, 1, 1, 48000.0, 18}},
    };
    for (const auto& c : cases)
    {
        DriverSettings settings;
        settings.target = c.target;
        writeLastGood (settings, c.view);
        LastGoodView read;
        EXPECT_FALSE (readLastGoodValues (c.target, read)) << c.what;
    }
    // The writer itself must have refused all three, as not even the parent key exists. This has
    // to be checked before the write below, which creates that key.
    EXPECT_FALSE (registry::keyExists (registry::Hive::currentUser, driverKey::lastGood));

    // An incomplete view, or one written by hand that says nothing, isn't used.
    const std::string key = std::string (driverKey::lastGood) + "\\C";
    // Five of the six values, without SampleType. Adding it below makes the view usable, and a
    // Rate of 0 then spoils it again.
    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, key,
                                      {Value::makeDword ("Inputs", 2), Value::makeDword ("Outputs", 2),
                                       Value::makeDword ("RealInLatency", 1), Value::makeDword ("RealOutLatency", 1),
                                       Value::makeDword ("Rate", 48000)}),
               registry::Status::ok);
    LastGoodView read;
    EXPECT_FALSE (readLastGoodValues ("C", read));
    ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, key, Value::makeDword ("SampleType", 18)),
               registry::Status::ok);
    EXPECT_TRUE (readLastGoodValues ("C", read));
    ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, key, Value::makeDword ("Rate", 0)),
               registry::Status::ok);
    EXPECT_FALSE (readLastGoodValues ("C", read));
}

TEST_F (DriverSettingsTest, LogLinesCarryTimeAndProcessAndStayWhole)
{
    EXPECT_EQ (driverLogPath(),
               test::processHome().getFullPathName().toStdString() + "/.local/share/Quorlin/TOLVEN/driver.log");

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [t]
            {
                for (int i = 0; i < 50; ++i)
                    driverLog ("thread %d line %d: %s", t, i, std::string (300, 'x').c_str());
            });
    // All threads end before the log is read. Nothing waits for the file afterwards, so the test
    // relies on driverLog having written its line when it returns.
    for (auto& thread : threads)
        thread.join();
    driverLog ("%s", std::string (3000, 'y').c_str());

    const auto text = driverLogText();
    std::istringstream lines (text);
    std::string line;
    int threadLines = 0;
    size_t longest = 0;
    while (std::getline (lines, line))
    {
        std::string message;
        ASSERT_TRUE (isLogLine (line, message)) << line;
        // Searching back from position 0 matches only at the start, which leaves out the long line
        // of 'y'.
        if (message.rfind ("thread ", 0) == 0)
        {
            ++threadLines;
            EXPECT_EQ (message.size() - message.find (": ") - 2, 300u) << line;
        }
        longest = std::max (longest, message.size());
    }
    // 4 threads of 50 lines each: none lost, none split.
    EXPECT_EQ (threadLines, 200);
    EXPECT_EQ (longest, 2047u); // a message is cut to its 2048-byte buffer
    EXPECT_NE (text.find ("[pid " + std::to_string (::getpid()) + "] "), std::string::npos);
}
