/*
 * Pins down the rules for matching a track name against a list of saved names, from the smallest
 * piece to the whole lookup. The tests start with cutting a name into tokens and scoring one token
 * against one word, go on to folding, spellings and whole-name abbreviations, and end with a
 * search that may use the order of neighbouring tracks to choose between equal matches. Most rules
 * sit in tables of cases walked by a loop, and SCOPED_TRACE names the failing row. The tests share
 * no state, so they can run in any order.
 */
#include "model/records/TrackNameMatching.h"
#include "model/records/TrackNameTokens.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// JUCE's plain const char* constructor expects ASCII, so text with accented letters has to be
// decoded here first.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::StringArray names (std::initializer_list<const char*> list)
{
    juce::StringArray a;
    for (const auto* n : list)
        a.add (utf8 (n));
    return a;
}
} // namespace

// In a run of capitals the last one belongs to the word that follows: "VOXLead" gives vox and
// lead, and by the same rule "BVs" gives b and vs. Digits form their own token, lower-casing
// covers accented letters, and a name made only of separators yields no tokens.
TEST (TrackNameTokens, NamesAreCutAtCaseDigitsAndSeparators)
{
    EXPECT_EQ (trackNameTokens ("LeadVox2").joinIntoString ("|"), "lead|vox|2");
    EXPECT_EQ (trackNameTokens ("VOXLead").joinIntoString ("|"), "vox|lead");
    EXPECT_EQ (trackNameTokens ("BVs_Harm").joinIntoString ("|"), "b|vs|harm");
    EXPECT_EQ (trackNameTokens (utf8 ("  \xc3\x84rger-2x ")).joinIntoString ("|"), utf8 ("\xc3\xa4rger|2|x"));
    EXPECT_TRUE (trackNameTokens (" -_ ").isEmpty());
}

// A match scores the token's length, and 0 means no match. The token's letters must occur in the
// word in order, so "vcl" scores 3 against "vocal" while "vox" fails on its x. A plain beginning
// such as "ba" for "bass" counts only when the token is the last one, whereas "bs", which skips a
// letter, counts anywhere.
TEST (TrackNameTokens, AbbreviationScores)
{
    struct Case
    {
        const char* token;
        const char* word;
        bool last;
        int score;
    };

    const Case cases[] = {
        {"vcl", "vocal", false, 3},      {"gt", "guitar", false, 2}, {"ko", "kick", false, 0},
        {"ba", "bass", false, 0},        {"ba", "bass", true, 2},    {"k", "kick", false, 0},
        {"k", "kick", true, 1},          {"vox", "vocal", false, 0}, {"gtr", "guitar", false, 3},
        {"guitars", "guitar", false, 0}, {"", "bass", false, 0},     {"bs", "bass", false, 2},
        {"bx", "bass", false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.token) + " " + c.word);
        EXPECT_EQ (abbreviationScore (c.token, c.word, c.last), c.score);
    }
}

TEST (TrackNameMatching, FoldedNamesAndSpellings)
{
    EXPECT_EQ (foldedNameWords (" Lead \t  Vox "), "lead vox");
    // A base letter with a combining mark folds like the precomposed letter.
    EXPECT_TRUE (sameTrackName (utf8 ("Ge\x73\x61\xcc\x88ng"), utf8 ("Ges\xc3\xa4ng")));
    // A blank name equals nothing, not even another blank name.
    EXPECT_FALSE (sameTrackName ("  ", "  "));

    // The name itself comes first, then the spelling with ü as ue and ß as ss, then the one with
    // bare base letters. Repeated spellings are left out, so "bass" yields a single entry.
    EXPECT_EQ (latin1Variants (utf8 ("Gr\xc3\xbc\xc3\x9f")).joinIntoString ("|"),
               utf8 ("Gr\xc3\xbc\xc3\x9f|Gruess|Grus"));
    EXPECT_EQ (latin1Variants ("bass").joinIntoString ("|"), "bass");
    // Æ, × and þ stay as they are in the plain spelling.
    EXPECT_EQ (latin1Variants (utf8 ("\xc3\x86\xc3\x97\xc3\xbe\xc3\xbf")).joinIntoString ("|"),
               utf8 ("\xc3\x86\xc3\x97\xc3\xbe\xc3\xbf|\xc3\x86\xc3\x97\xc3\xbey"));
}

TEST (TrackNameMatching, AbbreviatedNames)
{
    struct Case
    {
        const char* a;
        const char* b;
        // The relation has a direction: a is the short form and b the full name.
        bool abbreviated;
    };

    // Token count alone does not make a name long: "Gtr 1" and "Gtr Lead" both cut into two
    // tokens, yet only the second may leave a word of b over. The last two rows fix the limit for
    // a at 16 tokens; b has 17 and 18 there, still within its own larger limit.
    const Case cases[] = {
        {"Ld Vox", "Lead Vox", true},
        {"Lead Vox", "Lead Vox", false},   // the same name is never an abbreviation
        {"LdVox", "Lead Vox", true},       // re-spaced
        {"Gesang", "Ges\xc3\xa4ng", true}, // the plain spelling
        {"Gsng", "Ges\xc3\xa4ng", true},   // vowels skipped
        {"Gtr 2", "Guitar 2", true},
        {"Gtr 2", "Guitar 3", false},             // digits must be equal
        {"Gtr Lead 1", "Guitar Lead 12", true},   // unless they end a long name
        {"Gtr 1", "Guitar 12", false},            // a short name
        {"Gtr Lead", "Guitar Lead Double", true}, // a long name may leave words of b over
        {"Gtr", "Guitar Lead", false},
        {"Bass", "Lead Vox", false},
        {"a b c d e f g h i j k l m n o p", "a b c d e f g h i j k l m n o p x", true},      // 16 tokens
        {"a b c d e f g h i j k l m n o p q", "a b c d e f g h i j k l m n o p q x", false}, // 17 tokens
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " / " + utf8 (c.b));
        EXPECT_EQ (isAbbreviatedName (utf8 (c.a), utf8 (c.b)), c.abbreviated);
    }

    // Builds 33 two-letter words, with the letters wrapping round to "wa" after "wz". The two
    // checks below differ only in the last word, so the result can change only through the token
    // limit for b.
    juce::String long33;
    for (int i = 0; i < 33; ++i)
        long33 << "w" << juce::String::charToString ((juce::juce_wchar) ('a' + i % 26)) << " ";
    juce::StringArray words33;
    words33.addTokens (long33.trim(), " ", "");
    words33.removeRange (32, 1);
    EXPECT_TRUE (isAbbreviatedName ("wa wb wc", words33.joinIntoString (" "))); // 32 tokens
    EXPECT_FALSE (isAbbreviatedName ("wa wb wc", long33));                      // 33 tokens
}

TEST (TrackNameMatching, FindingASavedTrackByName)
{
    struct Case
    {
        const char* what;
        juce::StringArray daw;
        int position;
        juce::StringArray saved;
        // In these rows how is 0 for no match, 1 for the same name, 2 for an abbreviation and 3
        // for a choice made by the order. status is 0 when a track was found, 1 when nothing fits
        // and 2 when several fit and none could be chosen.
        int index, how, status;
        // Positions in saved, in ascending order; they are reported even when index is -1 because
        // the choice stayed open.
        std::vector<int> candidates;
    };

    // In "order settles", taking Vox at 2 lets the following Bass pair with 3, while Vox at 5
    // would leave Bass without a partner, so 2 wins. In "order that does not fit at all" the only
    // Bass comes after both Vox entries, so neither choice pairs more names and the result stays
    // open.
    const Case cases[] = {
        {"same name", names ({"Bass"}), 0, names ({"Vox", "Bass"}), 1, 1, 0, {1}},
        {"abbreviation", names ({"Ld Vox"}), 0, names ({"Lead Vox", "Bass"}), 0, 2, 0, {0}},
        {"nothing", names ({"Drums"}), 0, names ({"Lead Vox", "Bass"}), -1, 0, 1, {}},
        {"blank name", names ({"  "}), 0, names ({"  "}), -1, 0, 1, {}},
        {"position outside", names ({"Bass"}), 1, names ({"Bass"}), -1, 0, 1, {}},
        {"order settles", names ({"Vox", "Bass"}), 0, names ({"a", "b", "Vox", "Bass", "c", "Vox"}), 2, 3, 0, {2, 5}},
        {"order can't settle", names ({"Vox"}), 0, names ({"a", "b", "Vox", "Bass", "c", "Vox"}), -1, 0, 2, {2, 5}},
        {"short name keeps exact only", names ({"Gtr"}), 0, names ({"Gtr", "Guitar"}), 0, 1, 0, {0}},
        {"long name takes both", names ({"Gtr Lead"}), 0, names ({"Gtr Lead", "Guitar Lead"}), -1, 0, 2, {0, 1}},
        {"long name settled by the order",
         names ({"Gtr Lead", "Guitar Lead"}),
         0,
         names ({"Gtr Lead", "Guitar Lead"}),
         0,
         3,
         0,
         {0, 1}},
        {"second of two by the order", names ({"Vox", "Vox"}), 1, names ({"Vox", "Vox"}), 1, 3, 0, {0, 1}},
        // An abbreviation may start with the first letter of a spelling without accents.
        {"plain spelling's first letter", names ({"Etd"}), 0, names ({"Bass", "\xc3\x89tude"}), 1, 2, 0, {1}},
        {"third of many of one name",
         names ({"Vox", "Bass", "Vox", "Vox"}),
         2,
         names ({"Vox", "Bass", "Vox", "Vox"}),
         2,
         3,
         0,
         {0, 2, 3}},
        {"order that does not fit at all",
         names ({"Bass", "Vox"}),
         1,
         names ({"Vox", "Vox", "Bass"}),
         -1,
         0,
         2,
         {0, 1}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto m = findTrackByName (c.daw, c.position, c.saved);
        EXPECT_EQ (m.index, c.index);
        EXPECT_EQ (m.how, c.how);
        EXPECT_EQ (m.status, c.status);
        EXPECT_EQ (m.candidates, c.candidates);
    }

    // With a single name there is no neighbour to compare, so the match has to come from the name
    // itself.
    const auto one = findTrackByOneName ("Ld Vox", names ({"Bass", "Lead Vox"}));
    EXPECT_EQ (one.index, 1);
    EXPECT_EQ (one.how, 2);

    // The saved list is the first argument here. Positions follow the list and not the strength of
    // the match: the abbreviation at 0 precedes the exact name at 1. One exact match is enough to
    // make abbreviatedOnly false.
    const auto c = trackNameCandidates (names ({"Guitar Lead", "Gtr Lead"}), "Gtr Lead");
    EXPECT_EQ (c.positions, (std::vector<int>{0, 1}));
    EXPECT_FALSE (c.unique);
    EXPECT_FALSE (c.abbreviatedOnly);
    EXPECT_TRUE (trackNameCandidates (names ({"Guitar Lead"}), "Gtr Lead").abbreviatedOnly);
}

// Names built so that every piece of each one's start fits every saved name's first word: the
// other names' walks stop at their stated steps, so the order settles nothing, and the asked
// name still has its own positions.
TEST (TrackNameMatching, NamesBuiltToBranchSettleNothingByTheOrder)
{
    // Returns others + 2 names, with "Vocal" first and last and the built names between them. The
    // two trailing consonants, picked by i % 20 and i / 20, keep the built names distinct; others
    // must not exceed 400, or i / 20 runs past the 20 letters.
    const auto projectOf = [] (int others)
    {
        const char* const consonants = "bcdfghjklmnpqrstvwxz";
        juce::StringArray project ("Vocal");

        for (int i = 0; i < others; ++i)
            project.add (juce::String::repeatedString ("b", 20) + consonants[i % 20] + consonants[i / 20] +
                         " Legato");

        project.add ("Vocal");
        return project;
    };

    const auto many = projectOf (400);
    // The project is searched against itself, so pairing each name with its own position would be
    // a perfect fit, yet the two "Vocal" entries at 0 and 401 stay undecided.
    const auto m = findTrackByName (many, 0, many);
    EXPECT_EQ (m.status, 2);
    EXPECT_EQ (m.index, -1);
    EXPECT_EQ (m.candidates, (std::vector<int>{0, 401}));

    // The same names, fewer of them, are weighed in full and settle it.
    const auto few = projectOf (20);
    // With 22 names the first "Vocal" goes to 0, since choosing the last one at 21 would leave no
    // room for the names after it.
    EXPECT_EQ (findTrackByName (few, 0, few).index, 0);
}
