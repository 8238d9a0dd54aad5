/*
 * Checks how a track name is matched against the name phrases of presets, from lower-casing
 * letters up to choosing the winning preset. The lower tests pin down the helpers for letters,
 * words and tokens; above them one table, matchCases, gives the expected answers of three
 * matchers. Two tests read that table: one compares each row directly, the other runs it again
 * under different process locales through answersOfTheTable. Answers are compared as short texts
 * made by describe, so the expected columns must follow its format exactly.
 */
#include "model/PresetNameMatch.h"

#include "tests/support/ProcessLocale.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The escapes in the tables are raw UTF-8 bytes, so they are decoded explicitly; a juce::String
// made straight from a char pointer expects plain ASCII.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Keeps the phrases as given, blank ones included, so a test can see what the matchers make of
// them. Name and stem are the phrases joined by a plus sign: "vox" and "lead vox" give "vox+lead
// vox".
Preset presetWith (std::initializer_list<const char*> phrases)
{
    Preset preset;

    for (const auto* phrase : phrases)
        preset.nameWords.add (utf8 (phrase));

    preset.stem = preset.nameWords.joinIntoString ("+");
    preset.name = preset.stem;
    return preset;
}

// The bar shows where one part ends, so the two tokens "lead|vox" cannot be mistaken for the
// single phrase "lead vox".
juce::String joined (const juce::StringArray& parts)
{
    return parts.joinIntoString ("|");
}

// Puts all five fields of a match into one text, so a single comparison covers them and a failure
// shows them together. Preset 1 matched by two words with seven letters reads "1 2 7 [lead vox]";
// no match reads "-1 0 0 []".
juce::String describe (const PresetNameMatch& m)
{
    return juce::String (m.index) + " " + juce::String (m.words) + " " + juce::String (m.letters) + " [" + m.phrase +
           "]" + (m.abbreviated ? " abbreviated" : "");
}

// Track names with the phrases of each preset, and what each matcher answers.
struct MatchCase
{
    const char* trackName;
    // The outer list is the presets in order, the inner one the phrases of a preset. The first
    // number of an answer is a position in the outer list, so reordering it changes the expected
    // texts.
    std::vector<std::vector<const char*>> presets;
    // The three expected texts are in the form that describe gives, encoded as UTF-8.
    const char* byWords;
    const char* byAbbreviation;
    const char* uniquely;
};

// Letters are counted without blanks: "lead vox" scores 2 words and 4 + 3 = 7 letters, which beats
// "double" with 1 word and 6 letters. The unique matcher gives no answer only where the best score
// is shared: "lead" with 4 letters still wins over "vox" with 3, but two presets with "vox" cancel
// out.
const MatchCase matchCases[] = {
    // A word may match part of a word of the name.
    {"Bassoon 1", {{"bass"}}, "0 1 4 [bass]", "0 1 4 [bass]", "0 1 4 [bass]"},
    {"   ", {{"vox"}, {" "}}, "-1 0 0 []", "-1 0 0 []", "-1 0 0 []"},
    {"", {{"vox"}}, "-1 0 0 []", "-1 0 0 []", "-1 0 0 []"},
    // More words win, then more letters.
    {"Lead Vox Double",
     {{"vox"}, {"lead vox"}, {"double"}},
     "1 2 7 [lead vox]",
     "1 2 7 [lead vox]",
     "1 2 7 [lead vox]"},
    {"Lead Vox Double", {{"vox"}, {"double"}}, "1 1 6 [double]", "1 1 6 [double]", "1 1 6 [double]"},
    // Equal phrases: the earlier preset, and no unique winner.
    {"Lead Vox", {{"vox"}, {"vox"}}, "0 1 3 [vox]", "0 1 3 [vox]", "-1 0 0 []"},
    {"Lead Vox", {{"lead"}, {"vox"}, {"drums"}}, "0 1 4 [lead]", "0 1 4 [lead]", "0 1 4 [lead]"},
    // Abbreviations: a token stands for a word; vowels of the word may be left out.
    {"Vcl Lead", {{"vocal lead"}}, "-1 0 0 []", "0 2 7 [vocal lead] abbreviated", "0 2 7 [vocal lead] abbreviated"},
    // A whole word beats an abbreviation of as many letters, and is no tie for the unique matcher.
    {"Gtr", {{"guitar"}, {"gtr"}}, "1 1 3 [gtr]", "1 1 3 [gtr]", "1 1 3 [gtr]"},
    {"Gtr", {{"guitar"}, {"gitar"}}, "-1 0 0 []", "0 1 3 [guitar] abbreviated", "-1 0 0 []"},
    {"Gtr", {{"guitar"}}, "-1 0 0 []", "0 1 3 [guitar] abbreviated", "0 1 3 [guitar] abbreviated"},
    // One-letter tokens count only last in a long name, and never alone or twice.
    {"Drums K", {{"kick"}}, "-1 0 0 []", "-1 0 0 []", "-1 0 0 []"},
    {"Lead Vox K", {{"vox kick"}}, "-1 0 0 []", "0 2 4 [vox kick] abbreviated", "0 2 4 [vox kick] abbreviated"},
    {"Vox K", {{"vox kick"}}, "-1 0 0 []", "-1 0 0 []", "-1 0 0 []"},
    // Letters outside ASCII take the program's own lower case.
    {"GESANG \xc3\x84RGER", {{"\xc3\xa4rger"}}, "0 1 5 [\xc3\xa4rger]", "0 1 5 [\xc3\xa4rger]", "0 1 5 [\xc3\xa4rger]"},
    {"\xd0\x91\xd0\x90\xd0\xa1",
     {{"\xd0\xb1\xd0\xb0\xd1\x81"}},
     "0 1 3 [\xd0\xb1\xd0\xb0\xd1\x81]",
     "0 1 3 [\xd0\xb1\xd0\xb0\xd1\x81]",
     "0 1 3 [\xd0\xb1\xd0\xb0\xd1\x81]"},
    {"\xc3\x84rgerVox",
     {{"\xc3\xa4rger vox"}, {"vox"}},
     "0 2 8 [\xc3\xa4rger vox]",
     "0 2 8 [\xc3\xa4rger vox]",
     "0 2 8 [\xc3\xa4rger vox]"},
    {"Chor \xc3\x96LG",
     {{"chor \xc3\xb6l"}},
     "0 2 6 [chor \xc3\xb6l]",
     "0 2 6 [chor \xc3\xb6l]",
     "0 2 6 [chor \xc3\xb6l]"},
};

std::vector<Preset> presetsOf (const MatchCase& c)
{
    // Only the phrases are filled in; stem and name stay at their defaults, so the expected
    // answers rest on phrases and order alone.
    std::vector<Preset> presets;

    for (const auto& phrases : c.presets)
    {
        Preset preset;

        for (const auto* phrase : phrases)
            preset.nameWords.add (utf8 (phrase));

        presets.push_back (preset);
    }

    return presets;
}

// Every answer of the name functions for a fixed table, as one text per line.
juce::StringArray answersOfTheTable()
{
    // The table's answers come first, one line per row and in table order, because the locale test
    // finds them again by row number. Further lines have to go after them.
    juce::StringArray answers;

    for (const auto& c : matchCases)
    {
        const auto presets = presetsOf (c);
        const auto name = utf8 (c.trackName);
        answers.add (describe (matchPresetByWords (name, presets)) + " / " +
                     describe (matchPresetByAbbreviation (name, presets)) + " / " +
                     describe (matchPresetUniquely (name, presets)));
    }

    // These names mix case changes, digits and several scripts. Their lines have no expected text
    // in the locale test and are compared only between its runs.
    for (const char* name : {"LeadVox2", "VOXLead", "BVs_Harm", "\xc3\x84rgerVOX", "\xe4\xb8\xad\xe6\x96\x87Vox",
                             "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac 2",
                             "\xc5\x81\xc3\xb3"
                             "d\xc5\xba\xc5\xbb"})
        answers.add (joined (trackNameTokens (utf8 (name))) + " / " + foldTrackName (utf8 (name)));

    // The first two phrases differ only in the case of an umlaut, so dropping the repeat depends
    // on lower-casing beyond ASCII.
    answers.add (joined (parseNameWords (utf8 ("\xc3\x84rger, \xc3\xa4RGER; Vox\nlead   vocal"))));
    answers.add (juce::String (abbreviationScore (utf8 ("g\xc3\xa4s"), utf8 ("g\xc3\xa4st\xc3\xa9s"), false)));
    return answers;
}
} // namespace

TEST (PresetNameMatchTest, LowerCaseFollowsTheProgramsOwnTable)
{
    // The pairs sit on the edges of the ranges. Capitals from 192 to 222 move up by 32, except the
    // sign 215; 1024 to 1039 move by 80 and 1040 to 1071 by 32. From 256 on, neighbours form
    // pairs, with the capital even at 256 but odd at 313. Some capitals stay as they are although
    // Unicode has a lower case for them, such as 376 and 0x1e9e.
    const std::pair<juce::juce_wchar, juce::juce_wchar> cases[] = {
        {'A', 'a'}, {'Z', 'z'},   {'@', '@'},   {'[', '['},   {'a', 'a'},   {192, 224},   {214, 246},       {215, 215},
        {216, 248}, {222, 254},   {223, 223},   {913, 945},   {929, 961},   {930, 930},   {937, 969},       {938, 938},
        {256, 257}, {257, 257},   {310, 311},   {311, 311},   {312, 312},   {313, 314},   {314, 314},       {327, 328},
        {328, 328}, {329, 329},   {330, 331},   {374, 375},   {375, 375},   {376, 376},   {377, 378},       {381, 382},
        {382, 382}, {1024, 1104}, {1039, 1119}, {1040, 1072}, {1071, 1103}, {1072, 1072}, {0x1e9e, 0x1e9e},
    };

    for (const auto& [in, out] : cases)
        EXPECT_EQ (lowerLetter (in), out) << (int)in;

    // The capital sigma, 931, becomes 963 even at the end of a word, without the special final
    // form.
    EXPECT_EQ (lowerText (utf8 ("\xc3\x84RGER \xd0\x91\xd0\x90\xd0\xa1 \xce\xa3")),
               utf8 ("\xc3\xa4rger \xd0\xb1\xd0\xb0\xd1\x81 \xcf\x83"));
}

TEST (PresetNameMatchTest, VowelsAndLetterClasses)
{
    for (const juce::juce_wchar c : std::initializer_list<juce::juce_wchar>{
             97, 101, 105, 111, 117, 224, 225, 226, 228, 232, 233, 234, 236, 237, 242, 243, 244, 246, 249, 250, 252})
        EXPECT_TRUE (isVowel (c)) << (int)c;

    // Capitals do not count as vowels, so a text has to be lower-cased before it is asked about.
    // 227 and 229 are refused although 226 and 228 are accepted: the accented vowels are a chosen
    // set, not a range.
    for (const juce::juce_wchar c :
         std::initializer_list<juce::juce_wchar>{'y', 'A', 'E', 'b', 227, 229, 235, 238, 245, 251, 253, '1'})
        EXPECT_FALSE (isVowel (c)) << (int)c;

    // Class 3 is a digit, 1 a capital, 2 any other letter and 0 a separator. A letter without
    // case, such as 0x4e2d, falls in class 2, which is why a capital after it starts a new token.
    const std::pair<juce::juce_wchar, int> classes[] = {
        {'0', 3}, {'9', 3}, {'a', 2}, {'Z', 1}, {'_', 0},  {' ', 0},  {'#', 0},    {192, 1},    {223, 2},
        {215, 0}, {247, 0}, {913, 1}, {945, 2}, {1040, 1}, {1103, 2}, {0x4e2d, 2}, {0x2603, 0},
    };

    for (const auto& [c, expected] : classes)
        EXPECT_EQ (letterClass (c), expected) << (int)c;
}

TEST (PresetNameMatchTest, PhrasesFromTheUsersText)
{
    // Commas, semicolons and line breaks end a phrase, while a tab or a run of blanks inside one
    // becomes a single blank. Repeats are found regardless of case and the first spelling stays,
    // so "bass" followed by "BASS" leaves "bass".
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"Vox\nvox\nlead   vocal", {"Vox", "lead vocal"}},
        {" Lead\tVox ;; bass,\r\nBASS , Kick\r", {"Lead Vox", "bass", "Kick"}},
        {"\xc3\x84rger, \xc3\xa4RGER", {utf8 ("\xc3\x84rger")}},
        {" , ; \n ", {}},
    };

    for (const auto& [text, phrases] : cases)
        EXPECT_EQ (parseNameWords (utf8 (text)), phrases) << text;
}

TEST (PresetNameMatchTest, FoldingWordsAndTokens)
{
    EXPECT_EQ (foldTrackName ("  Lead\t VOX\r\n2 "), "lead vox 2");
    EXPECT_EQ (joined (wordsOf (" Lead\tVOX ")), "lead|vox");

    // A token ends at a separator or a change between letters and digits, and before a capital
    // that follows a small letter. In a run of capitals the last one goes with the small letters
    // after it: "VOXLead" gives "vox" and "lead", and "BVs" gives "b" and "vs".
    const std::pair<const char*, const char*> tokens[] = {
        {"LeadVox2", "lead|vox|2"},
        {"VOXLead", "vox|lead"},
        {"BVs_Harm", "b|vs|harm"},
        {"Gtr 2 DI", "gtr|2|di"},
        {"808Kick", "808|kick"},
        {"Kick808b", "kick|808|b"},
        {"  ", ""},
        {"ABC", "abc"},
        {"\xc3\x84rgerVOX", "\xc3\xa4rger|vox"},
        {"\xe4\xb8\xad\xe6\x96\x87Vox", "\xe4\xb8\xad\xe6\x96\x87|vox"},
    };

    for (const auto& [name, expected] : tokens)
        EXPECT_EQ (joined (trackNameTokens (utf8 (name))), utf8 (expected)) << name;

    // This is a plain search for a piece of text, across word borders too. An empty text is found
    // in the name, whereas the matchers count a blank phrase for nothing.
    EXPECT_TRUE (foldedNameHas ("lead vox", ""));
    EXPECT_TRUE (foldedNameHas ("lead vox", "d v"));
    EXPECT_FALSE (foldedNameHas ("vox", "voxes"));
    EXPECT_FALSE (foldedNameHas ("lead vox", "bass"));
}

TEST (PresetNameMatchTest, AbbreviationScores)
{
    // The score is the number of letters in the token, or 0 if it does not stand for the word. Its
    // letters must occur in the word in order, each using up one: "ggt" fails on "guitar", which
    // has a single g. One-letter tokens, and the two-letter ones ending in a vowel, "ba" and "aa",
    // score only with lastOfLong set.
    const struct
    {
        const char* token;
        const char* word;
        bool lastOfLong;
        int score;
    } cases[] = {
        {"vcl", "vocal", false, 3}, {"gt", "guitar", false, 2},   {"ko", "kick", false, 0},
        {"ba", "bass", false, 0},   {"ba", "bass", true, 2},      {"k", "kick", false, 0},
        {"k", "kick", true, 1},     {"gtr", "guitar", false, 3},  {"vox", "vox", false, 3},
        {"voxx", "vox", false, 0},  {"xv", "vox", false, 0},      {"", "vox", false, 0},
        {"v", "", true, 0},         {"vcal", "vocal", false, 4},  {"vcl", "vocals", false, 3},
        {"bs", "bass", false, 2},   {"gtar", "guitar", false, 4}, {"ggt", "guitar", false, 0},
        {"ab", "abb", false, 2},    {"aa", "aa", false, 0},       {"aa", "aa", true, 2},
    };

    for (const auto& c : cases)
        EXPECT_EQ (abbreviationScore (c.token, c.word, c.lastOfLong), c.score)
            << c.token << " / " << c.word << " / " << c.lastOfLong;

    // Accented vowels of the word may be skipped too.
    EXPECT_EQ (abbreviationScore ("gsng", utf8 ("g\xc3\xa4s\xc3\xa9ng"), false), 4);
}

TEST (PresetNameMatchTest, TheThreeMatchersOnATableOfNames)
{
    for (const auto& c : matchCases)
    {
        SCOPED_TRACE (c.trackName);
        const auto presets = presetsOf (c);
        const auto name = utf8 (c.trackName);
        EXPECT_EQ (describe (matchPresetByWords (name, presets)), utf8 (c.byWords));
        EXPECT_EQ (describe (matchPresetByAbbreviation (name, presets)), utf8 (c.byAbbreviation));
        EXPECT_EQ (describe (matchPresetUniquely (name, presets)), utf8 (c.uniquely));
    }
}

TEST (PresetNameMatchTest, PhrasesAreTriedInTheUsersOrderWithinAPreset)
{
    // The first best phrase of the list wins; a phrase of blanks counts for nothing.
    const std::vector<Preset> presets = {presetWith ({"  ", "lead", "vox"}), presetWith ({"vox", "lead vox"})};
    // The best phrase of the first preset is "lead" with 1 word and 4 letters; the second preset
    // offers 2 words and 7 letters and wins although it comes later.
    EXPECT_EQ (describe (matchPresetByWords ("Lead Vox", presets)), "1 2 7 [lead vox]");
    // Both presets hold "vox" with the same score, so the earlier one is chosen.
    EXPECT_EQ (describe (matchPresetByWords ("Vox", presets)), "0 1 3 [vox]");
    EXPECT_EQ (describe (matchPresetByWords ("Lead", {presetWith ({"  "})})), "-1 0 0 []");

    // A token is used once per phrase.
    EXPECT_EQ (describe (matchPresetByAbbreviation ("Gtr", {presetWith ({"guitar guitar"})})), "-1 0 0 []");
}

TEST (PresetNameMatchTest, AnswersDoNotDependOnTheProcessLocale)
{
    // Taken under the locale the test process already has, before either switch, as the common
    // measure for both runs below.
    const auto expected = answersOfTheTable();

    {
        // Each locale object has a block of its own, so it is gone before the next one is made. C
        // library functions such as towlower follow the process locale, and under plain C they may
        // leave letters outside ASCII unchanged.
        test::ProcessLocale locale;
        ASSERT_TRUE (locale.usePlainC());
        EXPECT_EQ (answersOfTheTable(), expected) << "LANG=C";
    }

    {
        test::ProcessLocale locale;
        // A machine that cannot provide this locale fails the test here; otherwise the comparison
        // would pass without having tried it.
        ASSERT_TRUE (locale.useGermanUtf8()) << "de_DE.UTF-8 could not be made with localedef";
        EXPECT_EQ (answersOfTheTable(), expected) << "de_DE.UTF-8";
    }

    // The table itself says what it should under every locale.
    for (size_t i = 0; i < std::size (matchCases); ++i)
        EXPECT_EQ (expected[(int)i], utf8 (matchCases[i].byWords) + " / " + utf8 (matchCases[i].byAbbreviation) +
                                         " / " + utf8 (matchCases[i].uniquely));
}
