/*
 * These tests cover how names typed with separate accent marks are folded into composed letters
 * and then compared. The composition table is checked against a list printed by a Python script,
 * so that test needs /usr/bin/python3 and the data folder. The others build names from code
 * points, because a literal would hide whether an accent is separate, and look at foldName and
 * sameName.
 */
#include "effects/NameFolding.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::String ofCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;
    for (const auto c : codePoints)
        text += juce::String::charToString (c);
    return text;
}

std::vector<juce::juce_wchar> codePointsOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> codePoints;
    // getAndAdvance moves the pointer itself, so the loop has no step of its own. Whole code
    // points are read, which keeps 0x1f3b8 a single entry.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        codePoints.push_back (p.getAndAdvance());
    return codePoints;
}

juce::File testData (const char* name)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    // Without the environment variable the folder is found from this source file's place: from
    // tests/effects to tests/data.
    const auto data = root != nullptr ? juce::File (juce::String (root))
                                      : juce::File (__FILE__).getParentDirectory().getSiblingFile ("data");
    return data.getChildFile ("effects").getChildFile (name);
}
} // namespace

TEST (NameFolding, TheTableIsUnicodesCanonicalCompositionForItsBlocks)
{
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"), {testData ("latin_compositions.py").getFullPathName()}, {});
    // Nothing can be compared if the script failed, so its output is shown as the message.
    ASSERT_EQ (code, 0) << output;

    juce::StringArray expected;
    expected.addLines (output.trim());
    juce::StringArray ours;
    // Rows are written like the script's lines, base, mark and result in four hex digits: 0065
    // 0301 00E9. The lists are compared in order, so the table's sorting is checked as well.
    for (const auto& row : latinCompositions())
        ours.add (juce::String::toHexString ((int)row.base).paddedLeft ('0', 4).toUpperCase() + " " +
                  juce::String::toHexString ((int)row.mark).paddedLeft ('0', 4).toUpperCase() + " " +
                  juce::String::toHexString ((int)row.composed).paddedLeft ('0', 4).toUpperCase());

    EXPECT_EQ (ours.size(), 252);
    EXPECT_EQ (ours, expected);
    EXPECT_EQ (latinCompositions().back().composed, 0x233u);
}

TEST (NameFolding, MarksComposeOntoTheLetterBeforeThem)
{
    struct Case
    {
        const char* what;
        std::initializer_list<juce::juce_wchar> name;
        std::vector<juce::juce_wchar> folded;
    };
    // Marks are applied one after another to the letter built so far: U with 0x308 becomes 0xdc,
    // and that with 0x301 becomes 0x1d7. A pair missing from the table leaves the mark standing,
    // as after 0xea.
    const Case cases[] = {
        {"one mark", {'R', 'e', 'n', 'e', 0x301}, {'R', 'e', 'n', 0xe9}},
        {"two marks, both known", {'U', 0x308, 0x301}, {0x1d7}},
        {"a mark onto a marked letter", {0xdc, 0x301}, {0x1d7}},
        {"the second mark unknown", {'e', 0x302, 0x301}, {0xea, 0x301}},
        {"a mark first", {0x301, 'a'}, {0x301, 'a'}},
        {"a mark after a blank", {'a', ' ', 0x308}, {'a', ' ', 0x308}},
        {"an unknown pair", {'q', 0x301}, {'q', 0x301}},
        {"a letter beyond the table", {'e', 0x323}, {'e', 0x323}},
        {"a ligature base", {0xc6, 0x301}, {0x1fc}},
        {"cedilla and ogonek", {'c', 0x327, 'a', 0x328}, {0xe7, 0x105}},
        {"beyond the plane", {0x1f3b8, 'o', 0x308}, {0x1f3b8, 0xf6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (codePointsOf (foldName (ofCodePoints (c.name))), c.folded) << c.what;
}

TEST (NameFolding, NamesWithoutMarksComeBackAsTheSameString)
{
    for (const auto& name : {juce::String(), juce::String ("Lead Vox"), ofCodePoints ({'S', 't', 'r', 0xdf, 'e'}),
                             ofCodePoints ({0x6f22, 0x5b57, ' ', 0xe9})})
    {
        const auto folded = foldName (name);
        EXPECT_EQ (folded, name);
        // JUCE strings share their text when copied, so an equal address shows that no new string
        // was built.
        EXPECT_EQ (folded.getCharPointer().getAddress(), name.getCharPointer().getAddress());
    }
}

TEST (NameFolding, SameNameFoldsTrimsAndIgnoresCase)
{
    const auto decomposed = ofCodePoints ({'R', 'e', 'n', 'e', 0x301});
    const auto composed = ofCodePoints ({'R', 'e', 'n', 0xe9});
    EXPECT_TRUE (sameName (decomposed, composed));
    // Capital and small accented letters must match too, which takes case folding beyond ASCII.
    EXPECT_TRUE (sameName (ofCodePoints ({'R', 'E', 'N', 0xc9, ' '}), ofCodePoints ({'r', 'e', 'n', 0xe9})));
    EXPECT_TRUE (sameName (ofCodePoints ({' ', 'R', 'E', 'N', 'E', 0x301, '\t'}), composed));
    // An accent still makes a different name; folding changes how it is written and does not
    // remove it.
    EXPECT_FALSE (sameName ("Rene", composed));
    EXPECT_FALSE (sameName ("Bass", "Bass 2"));
    EXPECT_TRUE (sameName ("", "  "));
}
