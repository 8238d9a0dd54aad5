/*
 * Checks compareNaturally in three ways: against a table of hand-picked pairs, against the rules a
 * sort needs, and against the collator of an installed node. The last two tests draw their names
 * from randomNames, whose fixed seed makes a failure repeat on the next run. The node test passes
 * names and results through files and a child process, and is skipped where node is absent.
 */
#include "ui/controller/NaturalOrder.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using quorlin::tolven::ui::compareNaturally;

TEST (NaturalOrder, NumbersBlanksAndCase)
{
    // Leading zeros don't count, so "a001b" and "a1c" tie on the number and b against c decides.
    // The twenty nines exceed 64 bits, so a comparison that parsed digits into an integer would
    // fail that row.
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Comp 2", "Comp 10", -1},
        {"comp10", "Comp 9", 1},
        {"EQ", "eq", 0},
        {"Pro-Q 3", "Pro-Q3", 0},
        {" Valhalla", "Valhalla ", 0},
        {"a01", "a1", 0},
        {"a001b", "a1c", -1},
        {"a0", "a", 1},
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"2 Band", "Band", -1},
        {"", " ", 0},
        {"", "a", -1},
        {"Ä", "ä", 0},
    };

    for (const auto& c : cases)
    {
        const auto a = juce::String::fromUTF8 (c.a), b = juce::String::fromUTF8 (c.b);
        EXPECT_EQ (compareNaturally (a, b), c.order) << c.a << " | " << c.b;
        // Swapping the arguments must negate the result, which spares the table mirrored rows.
        EXPECT_EQ (compareNaturally (b, a), -c.order) << c.b << " | " << c.a;
    }
}

namespace
{
juce::StringArray randomNames (int count)
{
    juce::Random random (20261228);
    // Neighbouring pieces can fuse: "1" then "007" gives the single digit run 1007.
    const juce::String pieces[] = {"a", "B", "c", "Z", "m", " ", "0", "1", "2", "9", "10", "007", "Comp", "eq", "  "};
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
    {
        juce::String name;
        // Joins one to five pieces, since the countdown runs as often as its starting value.
        for (int n = 1 + random.nextInt (5); --n >= 0;)
            name += pieces[random.nextInt ((int)std::size (pieces))];
        names.add (name);
    }
    return names;
}

int sign (int x)
{
    return (x > 0) - (x < 0);
}
} // namespace

TEST (NaturalOrder, IsAStrictWeakOrdering)
{
    const auto names = randomNames (120);

    for (auto& a : names)
    {
        EXPECT_EQ (compareNaturally (a, a), 0);
        for (auto& b : names)
        {
            ASSERT_EQ (compareNaturally (a, b), -compareNaturally (b, a)) << a << " | " << b;
            // Every seventh name serves as the third one, which keeps the run to 120 * 120 * 18
            // triples.
            for (int k = 0; k < names.size(); k += 7)
            {
                const auto& c = names[k];
                // Ties count here too, so names that compare equal must also chain consistently.
                if (compareNaturally (a, b) <= 0 && compareNaturally (b, c) <= 0)
                {
                    ASSERT_LE (compareNaturally (a, c), 0) << a << " | " << b << " | " << c;
                }
            }
        }
    }
}

// node's collator with numeric collation at base strength, blanks ignored, is the order people
// meet in other programs; on names of letters, digits and blanks the two must agree.
TEST (NaturalOrder, AgreesWithNodesCollator)
{
    const auto node = juce::File ("/usr/bin/node");
    if (!node.existsAsFile())
        GTEST_SKIP() << "node isn't installed";

    quorlin::tolven::test::TemporaryHome home;
    const auto names = randomNames (400);
    ASSERT_TRUE (home.dataFolder().createDirectory());
    const auto input = home.dataFolder().getChildFile ("names.json");
    juce::Array<juce::var> list;
    for (auto& name : names)
        list.add (name);
    ASSERT_TRUE (input.replaceWithText (juce::JSON::toString (juce::var (list), true)));

    const auto script = home.dataFolder().getChildFile ("order.js");
    // The script compares separate pairs, 0 with 1, then 2 with 3, so 400 names give 200 signs.
    ASSERT_TRUE (script.replaceWithText (
        "const names = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));\n"
        "const c = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base', ignorePunctuation: true});\n"
        "const out = [];\n"
        "for (let i = 0; i + 1 < names.length; i += 2) out.push(Math.sign(c.compare(names[i], names[i + 1])));\n"
        "console.log(out.join(' '));\n"));

    juce::ChildProcess child;
    ASSERT_TRUE (
        child.start (juce::StringArray (node.getFullPathName(), script.getFullPathName(), input.getFullPathName())));
    const auto output = child.readAllProcessOutput();
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    const auto signs = juce::StringArray::fromTokens (output.trim(), " ", "");
    // The loop below indexes names by twice the sign's position, so the count must match first.
    ASSERT_EQ (signs.size(), names.size() / 2) << output;
    int strict = 0;

    for (int i = 0; i < signs.size(); ++i)
    {
        const auto& a = names[2 * i];
        const auto& b = names[2 * i + 1];
        EXPECT_EQ (sign (compareNaturally (a, b)), signs[i].getIntValue()) << "'" << a << "' | '" << b << "'";
        strict += signs[i] != "0";
    }

    // Without this, a run of mostly equal pairs could pass while proving little: over 100 of the
    // 200 must differ.
    EXPECT_GT (strict, names.size() / 4) << "the names tell apart enough pairs";
}
