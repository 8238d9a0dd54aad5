/*
 * Checks the words chosen for a DAW: its name, its word for the saved file and its word for a
 * return. One test runs a table of window facts through dawWordsOf and compares four fields for
 * each row; the other expects the same Live words from liveDawWords, which takes no facts.
 */
#include "ui/sharedwords/DawWordsOf.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (DawWords, OfTheFacts)
{
    struct Case
    {
        bool isLive;
        const char* dawName;
        const char* projectWord;
        const char* name;
        const char* project;
        const char* returnWord;
    };
    // The isLive flag decides before the texts do: the first row carries Cubase and project, yet
    // Live, Set and Return are expected. Otherwise the return word follows the DAW's name, so
    // Cubase gives FX channel, while Some DAW falls back to Return.
    const Case cases[] = {
        {true, "Cubase", "project", "Live", "Set", "Return"},
        {true, "", "", "Live", "Set", "Return"},
        {false, "Cubase", "project", "Cubase", "project", "FX channel"},
        {false, "Bitwig Studio", "project", "Bitwig Studio", "project", "FX track"},
        {false, "REAPER", "project", "REAPER", "project", "track"},
        {false, "Logic Pro", "project", "Logic Pro", "project", "Aux"},
        {false, "Pro Tools", "session", "Pro Tools", "session", "Aux track"},
        {false, "Some DAW", "song", "Some DAW", "song", "Return"},
        {false, "", "project", "your DAW", "project", "Return"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dawName);
        TolvenWindowFacts facts;
        facts.isLive = c.isLive;
        facts.dawName = c.dawName;
        facts.projectWord = c.projectWord;
        const auto words = dawWordsOf (facts);
        EXPECT_EQ (words.dawName, c.name);
        EXPECT_EQ (words.projectWord, c.project);
        EXPECT_EQ (words.isLive, c.isLive);
        EXPECT_EQ (words.returnWord, c.returnWord);
    }
}

TEST (DawWords, LiveForm)
{
    const auto words = liveDawWords();
    EXPECT_EQ (words.dawName, "Live");
    EXPECT_EQ (words.projectWord, "Set");
    EXPECT_TRUE (words.isLive);
    EXPECT_EQ (words.returnWord, "Return");
}
