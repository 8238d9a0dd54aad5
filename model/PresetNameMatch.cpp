#include "model/PresetNameMatch.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace quorlin::tolven
{
namespace
{
    using CodePoints = std::vector<juce::juce_wchar>;

    CodePoints codePointsOf (const juce::String& text)
    {
        CodePoints points;

        for (const auto c : text)
            points.push_back (c);

        return points;
    }

    bool isNameSeparator (juce::juce_wchar c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    bool isWhiteSpace (juce::juce_wchar c)
    {
        return c == ' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
    }

    // Letters beyond the ranges the program lists are told by the wide-character tables of
    // one fixed UTF-8 locale, never the process's.
    bool isLetterInFixedTables (juce::juce_wchar c)
    {
        static const locale_t tables = []
        {
            locale_t made = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
            return made != (locale_t)0 ? made : newlocale (LC_CTYPE_MASK, "C.utf8", (locale_t)0);
        }();

        return tables != (locale_t)0 && iswalpha_l ((wint_t)c, tables) != 0;
    }

    bool isLetter (juce::juce_wchar c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;

        if ((c >= 192 && c <= 214) || (c >= 216 && c <= 246) || (c >= 248 && c <= 591) || (c >= 880 && c <= 1279))
            return true;

        return c > 127 && isLetterInFixedTables (c);
    }

    juce::StringArray partsOf (const juce::String& text, bool (*isSeparator) (juce::juce_wchar))
    {
        juce::StringArray parts;
        juce::String current;

        for (const auto c : text)
        {
            if (isSeparator (c))
            {
                if (current.isNotEmpty())
                    parts.add (current);

                current.clear();
            }
            else
            {
                current += juce::String::charToString (c);
            }
        }

        if (current.isNotEmpty())
            parts.add (current);

        return parts;
    }

    bool isPhraseBlank (juce::juce_wchar c)
    {
        return c == ' ' || c == '\t' || c == '\r';
    }

    bool isPhraseEnd (juce::juce_wchar c)
    {
        return c == ',' || c == ';' || c == '\n';
    }

    int trimmedLength (const juce::String& text)
    {
        const auto points = codePointsOf (text);
        size_t start = 0, end = points.size();

        while (start < end && isWhiteSpace (points[start]))
            ++start;

        while (end > start && isWhiteSpace (points[end - 1]))
            --end;

        return (int)(end - start);
    }

    bool isLongName (const juce::String& trackName)
    {
        return trimmedLength (trackName) >= 6;
    }

    bool betterThan (const PresetNameMatch& candidate, const PresetNameMatch& best, bool wholeWordsWinTies)
    {
        if (best.index < 0)
            return true;

        if (candidate.words != best.words)
            return candidate.words > best.words;

        if (candidate.letters != best.letters)
            return candidate.letters > best.letters;

        return wholeWordsWinTies && best.abbreviated && !candidate.abbreviated;
    }

    // One phrase against the name's folded text and tokens; index -1 when it fails.
    PresetNameMatch matchPhrase (const juce::StringArray& words, const juce::String& folded,
                                 const juce::StringArray& tokens, bool longName)
    {
        PresetNameMatch match;
        std::vector<bool> taken ((size_t)tokens.size(), false);
        int fullMatches = 0, singleLetterMatches = 0;

        for (const auto& word : words)
        {
            if (foldedNameHas (folded, word))
            {
                match.letters += word.length();
                ++fullMatches;
                continue;
            }

            int bestToken = -1, bestScore = 0;

            for (int t = 0; t < tokens.size(); ++t)
            {
                if (taken[(size_t)t])
                    continue;

                const bool lastOfLong = longName && t == tokens.size() - 1;
                const int score = abbreviationScore (tokens[t], word, lastOfLong);

                if (score > bestScore)
                {
                    bestScore = score;
                    bestToken = t;
                }
            }

            if (bestToken < 0)
                return {};

            taken[(size_t)bestToken] = true;
            match.letters += bestScore;
            match.abbreviated = true;

            if (bestScore == 1)
                ++singleLetterMatches;
            else
                ++fullMatches;
        }

        if ((singleLetterMatches > 0 && fullMatches == 0) || singleLetterMatches > 1)
            return {};

        match.index = 0;
        match.words = words.size();
        match.phrase = words.joinIntoString (" ");
        return match;
    }
} // namespace

juce::juce_wchar lowerLetter (juce::juce_wchar c)
{
    if (c >= 65 && c <= 90)
        return c + 32;
    if (c >= 192 && c <= 222 && c != 215)
        return c + 32;
    if (c >= 913 && c <= 937 && c != 930)
        return c + 32;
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

juce::String lowerText (const juce::String& text)
{
    juce::String lower;
    lower.preallocateBytes (text.getNumBytesAsUTF8());

    for (const auto c : text)
        lower += juce::String::charToString (lowerLetter (c));

    return lower;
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

    if (isLetter (c))
        return lowerLetter (c) == c ? 2 : 1;

    return 0;
}

juce::StringArray parseNameWords (const juce::String& text)
{
    juce::StringArray phrases, folded;

    for (const auto& piece : partsOf (text, isPhraseEnd))
    {
        const auto phrase = partsOf (piece, isPhraseBlank).joinIntoString (" ");
        const auto key = lowerText (phrase);

        if (phrase.isNotEmpty() && !folded.contains (key))
        {
            phrases.add (phrase);
            folded.add (key);
        }
    }

    return phrases;
}

juce::String foldTrackName (const juce::String& trackName)
{
    return partsOf (lowerText (trackName), isNameSeparator).joinIntoString (" ");
}

juce::StringArray wordsOf (const juce::String& phrase)
{
    return partsOf (lowerText (phrase), isNameSeparator);
}

juce::StringArray trackNameTokens (const juce::String& trackName)
{
    const auto points = codePointsOf (trackName);
    juce::StringArray tokens;
    juce::String current;
    int previous = 0;

    auto endToken = [&]
    {
        if (current.isNotEmpty())
            tokens.add (current);

        current.clear();
    };

    for (size_t i = 0; i < points.size(); ++i)
    {
        const int c = letterClass (points[i]);
        const int next = i + 1 < points.size() ? letterClass (points[i + 1]) : 0;

        if (c == 0)
        {
            endToken();
            previous = 0;
            continue;
        }

        const bool digitMeetsLetter = previous != 0 && ((previous == 3) != (c == 3));
        const bool lowerThenUpper = c == 1 && previous == 2;
        const bool upperRunEnds = c == 1 && previous == 1 && next == 2;

        if (digitMeetsLetter || lowerThenUpper || upperRunEnds)
            endToken();

        current += juce::String::charToString (lowerLetter (points[i]));
        previous = c;
    }

    endToken();
    return tokens;
}

bool foldedNameHas (const juce::String& foldedName, const juce::String& word)
{
    if (word.isEmpty())
        return true;

    if (word.getNumBytesAsUTF8() > foldedName.getNumBytesAsUTF8())
        return false;

    return std::string_view (foldedName.toRawUTF8()).find (word.toRawUTF8()) != std::string_view::npos;
}

int abbreviationScore (const juce::String& token, const juce::String& word, bool lastOfLongName)
{
    const auto t = codePointsOf (token);
    const auto w = codePointsOf (word);

    if (t.empty() || w.empty() || t[0] != w[0] || w.size() < t.size())
        return 0;

    for (size_t i = 0, j = 0;;)
    {
        if (i == w.size())
        {
            if (j != t.size())
                return 0;

            break;
        }

        if (j == t.size())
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

    if (t.size() >= 3)
        return (int)t.size();

    if (t.size() == 2)
        return isVowel (t[1]) && !lastOfLongName ? 0 : 2;

    return lastOfLongName ? 1 : 0;
}

PresetNameMatch matchPresetByWords (const juce::String& trackName, const std::vector<Preset>& presets)
{
    const auto folded = foldTrackName (trackName);
    PresetNameMatch best;

    if (folded.isEmpty())
        return best;

    for (size_t p = 0; p < presets.size(); ++p)
    {
        for (const auto& phrase : presets[p].nameWords)
        {
            const auto words = wordsOf (phrase);

            if (words.isEmpty())
                continue;

            PresetNameMatch candidate;
            candidate.index = (int)p;
            candidate.words = words.size();
            candidate.phrase = words.joinIntoString (" ");

            bool all = true;

            for (const auto& word : words)
            {
                all = all && foldedNameHas (folded, word);
                candidate.letters += word.length();
            }

            if (all && betterThan (candidate, best, false))
                best = candidate;
        }
    }

    return best;
}

PresetNameMatch matchPresetByAbbreviation (const juce::String& trackName, const std::vector<Preset>& presets)
{
    const auto folded = foldTrackName (trackName);
    PresetNameMatch best;

    if (folded.isEmpty())
        return best;

    const auto tokens = trackNameTokens (trackName);
    const bool longName = isLongName (trackName);

    for (size_t p = 0; p < presets.size(); ++p)
    {
        for (const auto& phrase : presets[p].nameWords)
        {
            const auto words = wordsOf (phrase);

            if (words.isEmpty())
                continue;

            auto candidate = matchPhrase (words, folded, tokens, longName);

            if (candidate.index < 0)
                continue;

            candidate.index = (int)p;

            if (betterThan (candidate, best, true))
                best = candidate;
        }
    }

    return best;
}

PresetNameMatch matchPresetUniquely (const juce::String& trackName, const std::vector<Preset>& presets)
{
    const auto best = matchPresetByAbbreviation (trackName, presets);

    if (best.index < 0)
        return best;

    for (size_t p = 0; p < presets.size(); ++p)
    {
        if ((int)p == best.index)
            continue;

        const auto alone = matchPresetByAbbreviation (trackName, {presets[p]});

        if (alone.index >= 0 && alone.words == best.words && alone.letters == best.letters &&
            alone.abbreviated == best.abbreviated)
            return {};
    }

    return best;
}

} // namespace quorlin::tolven
