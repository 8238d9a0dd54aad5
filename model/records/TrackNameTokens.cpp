/*
 * Cuts a track name into lower-case tokens and scores how well a token abbreviates a word. The
 * case tables in lowerLetter carry the rest: letterClass calls a letter upper case when
 * lowerLetter changes it, and trackNameTokens cuts by those classes before lowering each letter.
 * abbreviationScore compares code points exactly, so its callers pass text that is already lower
 * case. The only state is a locale handle, made once and then only read.
 */
#include "model/records/TrackNameTokens.h"

#include "app/base/Utf8Text.h"

#include <cwctype>
#include <locale.h>

namespace quorlin::tolven
{
namespace
{
    // Letters beyond the ranges listed below are told by the wide-character tables of one
    // fixed UTF-8 locale, never the process's: under LANG=C no letter outside ASCII would
    // count, and a track would play another preset than under a German locale.
    bool isLetterInFixedTables (juce::juce_wchar c)
    {
        static const locale_t tables = []
        {
            // The same locale is tried under two spellings. If neither exists the handle stays
            // null, and only ASCII and the ranges in letterClass count as letters.
            locale_t made = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
            return made != (locale_t)0 ? made : newlocale (LC_CTYPE_MASK, "C.utf8", (locale_t)0);
        }();

        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;

        return c > 127 && tables != (locale_t)0 && iswalpha_l ((wint_t)c, tables) != 0;
    }
} // namespace

juce::juce_wchar lowerLetter (juce::juce_wchar c)
{
    // 215 is the multiplication sign and 930 is unassigned, so neither has a lower case. Example:
    // 196 (Ä) becomes 228 (ä).
    if ((c >= 65 && c <= 90) || (c >= 192 && c <= 222 && c != 215) || (c >= 913 && c <= 937 && c != 930))
        return c + 32;

    // Here capital and small letters alternate with the capital on the even code, as in 256 and
    // 257; in the next block the capital is odd, as in 313 and 314.
    if ((c >= 256 && c <= 311) || (c >= 330 && c <= 375))
        return c % 2 == 0 ? c + 1 : c;

    if ((c >= 313 && c <= 328) || (c >= 377 && c <= 382))
        return c % 2 == 1 ? c + 1 : c;

    if (c >= 1024 && c <= 1039)
        return c + 80;

    if (c >= 1040 && c <= 1071)
        return c + 32;

    return c;
}

juce::juce_wchar upperLetter (juce::juce_wchar c)
{
    // 962, the final sigma, stays as it is: 32 less would give the unassigned 930.
    if ((c >= 97 && c <= 122) || (c >= 224 && c <= 254 && c != 247) || (c >= 945 && c <= 969 && c != 962))
        return c - 32;

    if ((c >= 256 && c <= 311) || (c >= 330 && c <= 375))
        return c % 2 == 1 ? c - 1 : c;

    if ((c >= 313 && c <= 328) || (c >= 377 && c <= 382))
        return c % 2 == 0 ? c - 1 : c;

    if (c >= 1104 && c <= 1119)
        return c - 80;

    if (c >= 1072 && c <= 1103)
        return c - 32;

    return c;
}

juce::String lowerText (const juce::String& text)
{
    // Gathered as code points and made a String once: a String grown a character at a time
    // copies itself at every character.
    std::u32string lower;
    lower.reserve ((size_t)text.length());

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        lower += (char32_t)lowerLetter (*p);

    return textOfCodePoints (lower);
}

bool isVowel (juce::juce_wchar c)
{
    switch (c)
    {
    case 97:
    case 101:
    case 105:
    case 111:
    case 117:
    case 224:
    case 225:
    case 226:
    case 228:
    case 232:
    case 233:
    case 234:
    case 236:
    case 237:
    case 242:
    case 243:
    case 244:
    case 246:
    case 249:
    case 250:
    case 252:
        return true;
    default:
        return false;
    }
}

int letterClass (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return 3;

    // The explicit ranges keep accented Latin, Greek and Cyrillic letters counted even without the
    // locale; 215 and 247, the multiplication and division signs, fall between them.
    const bool letter = isLetterInFixedTables (c) || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) ||
                        (c >= 248 && c <= 591) || (c >= 880 && c <= 1279);

    if (!letter)
        return 0;

    // A letter without case, or one whose capital lowerLetter doesn't know, counts as lower case.
    return lowerLetter (c) == c ? 2 : 1;
}

juce::StringArray trackNameTokens (const juce::String& name)
{
    juce::StringArray tokens;
    juce::Array<juce::juce_wchar> chars;

    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        chars.add (*p);

    std::u32string current;
    const auto finish = [&]
    {
        if (!current.empty())
            tokens.add (textOfCodePoints (current));

        current.clear();
    };

    int previous = 0;

    for (int i = 0; i < chars.size(); ++i)
    {
        const auto c = letterClass (chars[i]);
        // Past the end the next class is 0, so a capital that ends a run of capitals stays in its
        // token.
        const auto next = i + 1 < chars.size() ? letterClass (chars[i + 1]) : 0;

        if (c == 0)
        {
            finish();
            previous = 0;
            continue;
        }

        const auto isLetter = [] (int k) { return k == 1 || k == 2; };
        const bool digitMeetsLetter = (previous == 3 && isLetter (c)) || (c == 3 && isLetter (previous));

        // In VOXLead the L follows a capital and precedes a small letter, so the cut falls before
        // it: vox, lead. In LeadVox2 the V follows a small letter and the 2 follows a letter,
        // giving three tokens.
        if (previous != 0 && (digitMeetsLetter || (c == 1 && previous == 2) || (c == 1 && previous == 1 && next == 2)))
            finish();

        current += (char32_t)lowerLetter (chars[i]);
        previous = c;
    }

    finish();
    return tokens;
}

int abbreviationScore (const juce::String& token, const juce::String& word, bool lastOfLongName)
{
    const auto t = token.toUTF32();
    const auto w = word.toUTF32();
    const auto tLength = (int)t.length();
    const auto wLength = (int)w.length();

    if (tLength == 0 || wLength == 0 || t[0] != w[0] || wLength < tLength)
        return 0;

    // Walks the word once: equal letters advance both sides, and a vowel after the first letter
    // may be skipped, but a differing consonant ends the match. For vcl and vocal, o and a are
    // skipped and all three letters are used; vl fails at the c. Once the token is used up, the
    // rest of the word may be anything.
    for (int i = 0, j = 0;;)
    {
        if (i == wLength)
        {
            if (j != tLength)
                return 0;

            break;
        }

        if (j == tLength)
            break;

        if (w[i] == t[j])
        {
            ++i;
            ++j;
        }
        else if (i != 0 && isVowel (w[i]))
        {
            ++i;
        }
        else
        {
            return 0;
        }
    }

    if (tLength >= 3)
        return tLength;

    // Two letters ending in a vowel, such as vo for vocal, count only as the last token of a long
    // name; gt for guitar scores 2 anywhere.
    if (tLength == 2)
        return isVowel (t[1]) && !lastOfLongName ? 0 : 2;

    return lastOfLongName ? 1 : 0;
}

} // namespace quorlin::tolven
