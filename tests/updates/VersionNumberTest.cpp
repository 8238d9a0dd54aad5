/*
 * Checks how version text is parsed, ordered and compared for an update. The first two tests walk
 * tables of cases, and the ordering test parses both texts before it compares them. The last test
 * goes through isNewerVersion, which takes the raw texts and answers false when either doesn't
 * parse.
 */
#include "updates/VersionNumber.h"

#include <gtest/gtest.h>

using namespace quorlin::updates;

TEST (VersionNumber, ParsesReleasesAndPreReleasesOnly)
{
    struct Case
    {
        const char* text;
        bool parses;
        int major, minor, patch;
        // Expected in lower case: "10.20.999999-RC.42" must give "rc". A plain release has an
        // empty label and number 0.
        const char* label;
        int number;
    };
    const Case cases[] = {
        {"1.2.0", true, 1, 2, 0, "", 0},
        {"1.2.0-beta.3", true, 1, 2, 0, "beta", 3},
        {"10.20.999999-RC.42", true, 10, 20, 999999, "rc", 42},
        {"0.0.0", true, 0, 0, 0, "", 0},
        {"1.2", false},
        {"1.2.0.4", false},
        {"1.2.0-beta", false},
        {"1.2.0-rc.1.2", false},
        {"1.2.1234567", false},
        {"v1.2.0", false},
        {"1..0", false},
        {"1.2.0-", false},
        {"1.2.0-.1", false},
        {"1.2.0-b3ta.1", false},
        {"1.2.0-beta.1234567", false},
        {" 1.2.0", false},
        {"", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        VersionNumber version;
        ASSERT_EQ (parseVersion (c.text, version), c.parses);
        // Rejected rows set only text and parses, so their label is a null pointer and must not be
        // compared.
        if (!c.parses)
            continue;
        EXPECT_EQ (version.major, c.major);
        EXPECT_EQ (version.minor, c.minor);
        EXPECT_EQ (version.patch, c.patch);
        EXPECT_EQ (version.label, juce::String (c.label));
        EXPECT_EQ (version.number, c.number);
    }
}

TEST (VersionNumber, OrdersNumbersThenPreReleases)
{
    struct Case
    {
        const char* a;
        const char* b;
        // The exact result expected, -1, 0 or 1, not just its sign.
        int order;
    };
    // Pre-release numbers compare as numbers: beta.10 comes after beta.9, though as text "10"
    // sorts before "9".
    const Case cases[] = {
        {"1.2.0-beta.2", "1.2.0-rc.1", -1},
        {"1.2.0-rc.1", "1.2.0", -1},
        {"1.2.0", "1.2.1", -1},
        {"1.2.0-beta.10", "1.2.0-beta.9", 1},
        {"1.2.0-Beta.1", "1.2.0-beta.1", 0},
        {"1.10.0", "1.9.0", 1},
        {"2.0.0", "1.99.99", 1},
        {"1.1.10", "1.1.9", 1},
        {"1.2.0-alpha.5", "1.1.9", 1},
        {"1.2.0", "1.2.0", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " vs " + c.b);
        VersionNumber a, b;
        ASSERT_TRUE (parseVersion (c.a, a));
        ASSERT_TRUE (parseVersion (c.b, b));
        EXPECT_EQ (compareVersions (a, b), c.order);
        // Swapping the sides must flip the sign, and equal versions stay at 0.
        EXPECT_EQ (compareVersions (b, a), -c.order);
    }
}

TEST (VersionNumber, NewerOnlyWhenBothParse)
{
    EXPECT_TRUE (isNewerVersion ("1.2.0", "1.1.9"));
    EXPECT_FALSE (isNewerVersion ("1.2.0-beta.1", "1.2.0"));
    // Read as 1.2.0 it would be newer, but two-part text doesn't parse.
    EXPECT_FALSE (isNewerVersion ("1.2", "1.1.0"));
    EXPECT_FALSE (isNewerVersion ("9.9.9", "unknown"));
    EXPECT_FALSE (isNewerVersion ("1.1.0", "1.1.0"));
}
