/*
 * Compares lowerNameWords with a second splitter built on ICU, over plug-in names in Latin, Greek
 * and Cyrillic letters. Both tests walk the same list, once under the plain C locale and once
 * under a German UTF-8 one, because the C library's character functions change with the process
 * locale. The locale has to be set before expectAgreement runs.
 */
#include "tests/support/ProcessLocale.h"
#include "ui/sharedwords/PluginCategoryGuess.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

using namespace quorlin::tolven;

namespace
{
// ICU's own letter-or-digit test and simple lower case: what the name words must agree with for
// the scripts plug-in names use, whatever the process locale.
juce::StringArray icuNameWords (const juce::String& name)
{
    juce::StringArray words;
    juce::String current;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = (UChar32)*p;
        if (u_isalnum (c))
        {
            // The simple mapping takes one code point at a time without looking at its neighbours,
            // so a capital sigma at the end of a word becomes the ordinary small sigma, not the
            // final form.
            current += juce::String::charToString ((juce::juce_wchar)u_tolower (c));
            continue;
        }
        if (current.isNotEmpty())
            words.add (current);
        current.clear();
    }
    // A name that ends in a letter or digit has no separator to close its last word, such as the
    // "3" of "Pro-Q 3".
    if (current.isNotEmpty())
        words.add (current);
    return words;
}

// A hex escape swallows every hex digit after it, so a literal is split where a letter such as "b"
// follows.
const char* const names[] = {
    "Pro-Q 3",
    "FabFilter Pro-C 2 (Mono)",
    "ValhallaVintageVerb",
    "L2_Ultramaximizer",
    "OTT v1.37",
    "\xc3\x9c"
    "berDrive 9000", // Überdrive
    "Fr\xc3\xa9"
    "quence \xc3\x89"
    "cho", // Fréquence Écho
    "\xc5\x81\xc3\xb3"
    "d\xc5\xba \xc5\xbb"
    "ar 2",                                                // Łódź Żar 2
    "\xce\x97\xcf\x87\xcf\x8e \xce\xa3\xce\x91\xce\xa3 7", // Ηχώ ΣΑΣ 7
    "\xce\x94\xce\xb9\xce\xb1\xcf\x83\xcf\x84\xcf\x81\xce\xb5\xce\xb2\xce\xbb\xcf\x89\xcf\x84\xce\xae\xcf\x82",
    "\xd0\xad\xd1\x85\xd0\xbe-\xd0\x9f\xd0\xbb\xd0\xb0\xd1\x81\xd1\x82\xd0\xb8\xd0\xbd\xd0\xb0 12",
    "\xd0\x81\xd0\x96\xd0\x98\xd0\x9a 3000\xd0\xb5", // ЁЖИК 3000е
    "Stra\xc3\x9f"
    "e \xc3\x98rsted", // Straße Ørsted
    "--//++",
    "",
    "a\xc2\xb7"
    "b\xe2\x80\x93"
    "c\xc2\xa0"
    "d", // middle dot, en dash, no-break space
};

void expectAgreement()
{
    for (const auto* utf8 : names)
    {
        const auto name = juce::String::fromUTF8 (utf8);
        EXPECT_EQ (lowerNameWords (name), icuNameWords (name)) << utf8;
    }
}
} // namespace

TEST (CategoryGuessPeers, NameWordsAgreeWithIcuUnderThePlainLocale)
{
    quorlin::tolven::test::ProcessLocale locale;
    ASSERT_TRUE (locale.usePlainC());
    expectAgreement();
}

TEST (CategoryGuessPeers, NameWordsAgreeWithIcuUnderAUtf8Locale)
{
    quorlin::tolven::test::ProcessLocale locale;
    if (!locale.useGermanUtf8())
        GTEST_SKIP() << "no German UTF-8 locale could be made";
    expectAgreement();
}
