/*
 * Runs the notice list on facts read from JSON files instead of facts built in code.
 * HALVERIN_TEST_DATA names the data folder, keptFacts loads a file from it, and the test sets an
 * armed Live track against a Live that has gone silent.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"
#include "ui/windowtexts/FactsJson.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{
/** Facts a real run kept (tests/data/ui/notices), made by the fake Live script's peer test. */
TolvenWindowFacts keptFacts (const juce::String& name)
{
    TolvenWindowFacts facts;
    const auto* data = std::getenv ("HALVERIN_TEST_DATA");
    EXPECT_NE (data, nullptr);

    // EXPECT lets the function run on, and ASSERT can't be used in a function that returns a
    // value, so a null pointer is caught by hand before a juce::String is made from it.
    if (data == nullptr)
        return facts;

    const auto file = juce::File (juce::String (data)).getChildFile ("ui/notices").getChildFile (name);
    juce::String error;
    EXPECT_TRUE (factsFromJson (file.loadFileAsString(), facts, error)) << name << ": " << error;
    return facts;
}
} // namespace

TEST (PeersKeptFacts, LiveVocalArmedThenSilent)
{
    const auto armed = keptFacts ("live-vocal-armed.json");
    ASSERT_EQ (armed.lanes.size(), 1u);
    EXPECT_EQ (armed.lanes[0].label, "Vocal");

    // With a working link there must be no 9, which says that Live stopped answering, and no 10 or
    // 11 either.
    for (const auto& notice : windowNotice (armed))
        EXPECT_TRUE (notice.id != 9 && notice.id != 10 && notice.id != 11) << notice.text;

    const auto silent = keptFacts ("live-vocal-silent.json");
    EXPECT_EQ (silent.linkState, 4);
    const auto n = onlyNotice (silent, 9);
    EXPECT_EQ (n.text, "Live has stopped answering, so nothing plays here. Check that Live is still open. HALVERIN "
                       "carries on by itself when it answers.");
    EXPECT_EQ (n.title, "Live stopped answering");
    EXPECT_EQ (n.shortText, "Nothing plays here. Check that Live is still open. HALVERIN carries on by itself when it "
                            "answers.");
}
