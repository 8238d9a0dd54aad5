/*
 * Checks the file that keeps the user's own sends: what is written, what is read back, and how
 * damaged or odd content is treated. The fixture gives a test its own data folder and the path of
 * the file in it. The tests either write through writeOwnSends or plant raw JSON, then read with
 * readOwnSends and compare records. Bad content costs as little as possible: a field falls back to
 * a default or limit, an unusable entry is skipped, and a file that can't be parsed is moved out
 * of the way.
 */
#include "model/OwnSendsFile.h"

#include "app/base/SettingsFileStore.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The module path follows from the class: one that starts with o, as own:reverb does, gets none,
// and the hex id used here gets a path. The three state bytes hi! become aGkh in base64.
OwnSendRecord send (const char* plugin, const char* pluginClass, int amount, bool on)
{
    OwnSendRecord s;
    s.plugin = plugin;
    s.pluginClass = pluginClass;
    s.module = pluginClass[0] == 'o' ? "" : "/usr/lib/vst3/Verb.vst3";
    s.state = juce::MemoryBlock ("hi!", 3);
    s.amount = amount;
    s.on = on;
    return s;
}

struct OwnSendsFileTest : ::testing::Test
{
    // Members are initialised in the order they are declared, and each of the next two is built
    // from the one before it, so this order must stay.
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    juce::File file = ownSendsFile (data);

    // The tests that plant a file need its folder to exist. A fatal failure here keeps the test
    // body from running.
    void SetUp() override { ASSERT_TRUE (data.createDirectory()); }
};
} // namespace

TEST_F (OwnSendsFileTest, SendsSurviveWritingAndReading)
{
    EXPECT_EQ (file, data.getChildFile ("tolven-own-sends.json"));
    // Without a data folder there is no file, rather than the bare file name as a path.
    EXPECT_EQ (ownSendsFile (juce::File()), juce::File());

    const std::vector<OwnSendRecord> written = {send ("HALVERIN's Reverb", "own:reverb", 40, true),
                                                send ("Valhalla Room", "0123456789abcdef0123456789abcdef", 0, false)};
    writeOwnSends (file, written);

    EXPECT_EQ (test::pythonJson (file),
               "{\"sends\":[{\"plugin\":\"HALVERIN's Reverb\",\"class\":\"own:reverb\",\"module\":\"\",\"state\":"
               "\"aGkh\",\"amount\":40,\"on\":true},{\"plugin\":\"Valhalla Room\",\"class\":"
               "\"0123456789abcdef0123456789abcdef\",\"module\":\"/usr/lib/vst3/Verb.vst3\",\"state\":\"aGkh\","
               "\"amount\":0,\"on\":false}]}");

    const auto read = readOwnSends (file);
    ASSERT_EQ (read.size(), 2u);

    for (size_t i = 0; i < read.size(); ++i)
    {
        // The label is not in the JSON, so reading supplies it, the same for both sends.
        EXPECT_EQ (read[i].label, "Own send");
        EXPECT_EQ (read[i].plugin, written[i].plugin);
        EXPECT_EQ (read[i].pluginClass, written[i].pluginClass);
        EXPECT_EQ (read[i].module, written[i].module);
        EXPECT_EQ (read[i].state, written[i].state);
        EXPECT_EQ (read[i].amount, written[i].amount);
        EXPECT_EQ (read[i].on, written[i].on);
    }

    // Removing the last own send deletes the file.
    writeOwnSends (file, {});
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (readOwnSends (file).empty());
    // An empty file path is accepted by both functions: the write has nowhere to go and the read
    // gives no sends.
    writeOwnSends (juce::File(), written);
    EXPECT_TRUE (readOwnSends (juce::File()).empty());
}

TEST_F (OwnSendsFileTest, ReadingTakesTheFirstFourUsableSendsWithinTheirLimits)
{
    // The first three entries are unusable and do not use up the limit of four, so the result
    // starts with the delay and ends with D; E and F are past it. Amounts are held to 0 through
    // 100, so 150 becomes 100 and -5 becomes 0, and 45.7 is cut to 45. C keeps its place despite
    // its undecodable state and takes the defaults, 30 and on.
    ASSERT_TRUE (file.replaceWithText ("{\"sends\": ["
                                       "{\"plugin\": \"Skipped\", \"class\": \"\"}, \"no object\", 5,"
                                       "{\"plugin\": \"FENWIX's Delay\", \"class\": \"own:delay\", \"amount\": 150},"
                                       "{\"plugin\": \"B\", \"class\": \"own:eq\", \"amount\": -5, \"on\": false},"
                                       "{\"plugin\": \"C\", \"class\": \"own:eq\", \"state\": \"%%bad\"},"
                                       "{\"plugin\": \"D\", \"class\": \"own:eq\", \"amount\": 45.7},"
                                       "{\"plugin\": \"E\", \"class\": \"own:eq\"},"
                                       "{\"plugin\": \"F\", \"class\": \"own:eq\"}]}"));

    const auto read = readOwnSends (file);
    ASSERT_EQ (read.size(), 4u);
    EXPECT_EQ (read[0].plugin, "HALVERIN's Delay");
    EXPECT_EQ (read[0].amount, 100);
    EXPECT_EQ (read[1].amount, 0);
    EXPECT_FALSE (read[1].on);
    EXPECT_EQ (read[2].amount, 30);
    EXPECT_TRUE (read[2].on);
    EXPECT_TRUE (read[2].state.isEmpty());
    EXPECT_EQ (read[3].plugin, "D");
    EXPECT_EQ (read[3].amount, 45);
}

TEST_F (OwnSendsFileTest, AnUnreadableFileIsSetAside)
{
    // The list of files set aside belongs to the program, not to the fixture, so entries from
    // earlier tests are cleared first.
    clearSetAsideFiles();
    ASSERT_TRUE (file.replaceWithText ("{\"sends\": [ broken"));
    EXPECT_TRUE (readOwnSends (file).empty());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (setAsideFiles().contains ("tolven-own-sends.json"));

    // This parses as JSON but holds no list. It reads as no sends, yet the file stays where it is:
    // only text that can't be parsed is set aside.
    ASSERT_TRUE (file.replaceWithText ("{\"sends\": \"none\"}"));
    EXPECT_TRUE (readOwnSends (file).empty());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (OwnSendsFileTest, AnAmountWrittenAsTextIsReadByItsNumberAndANumberPastAnyRangeIsTheDefault)
{
    // Text is read up to where its number ends, so 12.9 dB gives 12, and text without a number
    // gives 0, not the default 30. The exponent 4294967297 is 2^32 + 1: cut to 32 bits it would be
    // 1, and the value would wrongly come out as 10. Too large in either direction gives 30, too
    // small gives 0.
    const struct
    {
        const char* amount;
        int expected;
    } cases[] = {
        {"\"45\"", 45},
        {"\" 12.9 dB\"", 12},
        {"\"1e1\"", 10},
        {"\"1e4294967297\"", 30},
        {"\"-1e4294967297\"", 30},
        {"\"1e-4294967297\"", 0},
        {"1e999", 30},
        {"\"loud\"", 0},
    };

    for (const auto& c : cases)
    {
        // The amount goes in exactly as the case spells it, so the quoted ones arrive as JSON
        // strings and 1e999 as a number.
        ASSERT_TRUE (file.replaceWithText (juce::String ("{\"sends\": [{\"plugin\": \"A\", \"class\": \"own:eq\", "
                                                         "\"amount\": ") +
                                           c.amount + "}]}"));
        const auto read = readOwnSends (file);
        ASSERT_EQ (read.size(), 1u) << c.amount;
        EXPECT_EQ (read[0].amount, c.expected) << c.amount;
    }
}
