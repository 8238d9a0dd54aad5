/*
 * Checks how a raw command line is cut into arguments, how argv is joined back into one string,
 * and which switches are found in such a string. Double quotes hold blanks together in both
 * directions, and the switch table puts the same text to both checks in each row.
 */
#include "app/CommandLineTokens.h"
#include "links/scripts/ScriptGuards.h"
#include "updates/UpdateCommandLine.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (CommandLineTokens, SplitsAtBlanksAndKeepsQuotedPartsWhole)
{
    EXPECT_EQ (commandLineTokens ("  --a\t--b\r\n--c  "), juce::StringArray ({"--a", "--b", "--c"}));
    EXPECT_EQ (commandLineTokens ("--file \"C:\\My Music\\x.als\" next"),
               juce::StringArray ({"--file", "C:\\My Music\\x.als", "next"}));
    EXPECT_EQ (commandLineTokens ("pre\"fix a\"post"), juce::StringArray ({"prefix apost"}));
    EXPECT_EQ (commandLineTokens ("\"\""), juce::StringArray ({""}));
    EXPECT_TRUE (commandLineTokens ("").isEmpty());
}

TEST (CommandLineTokens, JoinQuotesArgumentsWithBlanksAsJuceDoes)
{
    // argv[0] is the program's path and is left out, so a count of 1 joins to an empty string. The
    // last argument already carries quotes and gets no second pair.
    const char* argv[] = {"/bin/HALVERIN", "--settings", "my file", "\"quoted one\""};
    EXPECT_EQ (joinCommandLine (4, argv), "--settings \"my file\" \"quoted one\"");
    EXPECT_EQ (joinCommandLine (1, argv), "");
}

TEST (CommandLineTests, WhichSwitchesAreSeen)
{
    struct Case
    {
        const char* commandLine;
        bool quitForUpdate, audioSettings;
    };

    // A switch has to be a whole token, with single or double quotes around it taken off. The
    // audio value may follow "=" or be the very next token: "--settings --with-daw audio" has
    // another switch between the two, so it asks for nothing.
    const Case cases[] = {
        {"--quit-for-update", true, false},
        {"\"--quit-for-update\"", true, false},
        {"--quit-for-update-now", false, false},
        {"x--quit-for-update", false, false},
        {"--settings=audio", false, true},
        {"--settings audio", false, true},
        {"--settings \"audio\"", false, true},
        {"'--settings=audio'", false, true},
        {"--settings 'audio'", false, true},
        {"--settings", false, false},
        {"--settings --with-daw audio", false, false},
        {"--SETTINGS=AUDIO", false, false},
        {"--with-daw --settings=audio --quit-for-update", true, true},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hasQuitForUpdate (c.commandLine), c.quitForUpdate) << c.commandLine;
        EXPECT_EQ (quorlin::platform::asksForAudioSettings (c.commandLine), c.audioSettings) << c.commandLine;
    }
}
