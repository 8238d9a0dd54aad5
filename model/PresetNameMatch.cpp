/*
 * Ranks presets against a track name by how well the phrases in their nameWords fit it. Names and
 * phrases are lower-cased and cut at the same separators, so a phrase word can be looked up
 * directly in the folded name. The plain matcher needs every word of a phrase in that text, while
 * the abbreviation matcher lets a token of the name stand in for a missing word. Both keep one
 * best candidate through betterThan, so the order of the presets settles full ties. The unique
 * matcher reruns the abbreviation matcher on each other preset alone to find an equal rival.
 */
#include "model/PresetNameMatch.h"

#include "app/base/Utf8Text.h"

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

    juce::StringArray partsOf (const juce::String& text, bool (*isSeparator) (juce::juce_wchar))
    {
        juce::StringArray parts;
        std::u32string current; // a String grown a character at a time copies itself each time

        for (const auto c : text)
        {
            if (isSeparator (c))
            {
                // Separators in a row, or at the start, leave nothing collected, so no empty part
                // is added.
                if (!current.empty())
                    parts.add (textOfCodePoints (current));

                current.clear();
            }
            else
            {
                current += (char32_t)c;
            }
        }

        // The last part has no separator after it and is added here.
        if (!current.empty())
            parts.add (textOfCodePoints (current));

        return parts;
    }

    // The line feed is left out because it ends a phrase instead of parting its words.
    bool isPhraseBlank (juce::juce_wchar c)
    {
        return c == ' ' || c == '\t' || c == '\r';
    }

    bool isPhraseEnd (juce::juce_wchar c)
    {
        return c == ',' || c == ';' || c == '\n';
    }

    // Counts code points, not bytes, and trims more kinds of white space than isNameSeparator cuts
    // at.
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

    // Measured on the name as given, so blanks inside it count: "Ld  Vx" with two blanks reaches
    // 6.
    bool isLongName (const juce::String& trackName)
    {
        return trimmedLength (trackName) >= 6;
    }

    // A candidate must be strictly better, so on a full tie the earlier one stays. More words beat
    // more letters: two words with 5 letters win over one word with 9.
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
        // A token can abbreviate only one word of the phrase. Words found in the folded text take
        // no token.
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

                // A score of 0 never matches, and of equal scores the earliest token wins. The
                // choice is final: a later word can't get the token back.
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

        // A match of score 1 is weak evidence: one is accepted only beside a stronger match, and
        // two fail the phrase. "lead" found whole plus a score of 1 for "vocal" passes with 4 + 1
        // = 5 letters.
        if ((singleLetterMatches > 0 && fullMatches == 0) || singleLetterMatches > 1)
            return {};

        // The 0 only marks success; the caller puts the preset's position in its place.
        match.index = 0;
        match.words = words.size();
        match.phrase = words.joinIntoString (" ");
        return match;
    }
} // namespace

juce::StringArray parseNameWords (const juce::String& text)
{
    juce::StringArray phrases, folded;

    for (const auto& piece : partsOf (text, isPhraseEnd))
    {
        // Blanks are made single before the comparison, so "Lead  Vox, lead vox; Bass" gives "Lead
        // Vox" and "Bass", the first spelling being kept.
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

bool foldedNameHas (const juce::String& foldedName, const juce::String& word)
{
    if (word.isEmpty())
        return true;

    // Both sizes are in UTF-8 bytes, as is the search below; a longer word can't occur in a
    // shorter name.
    if (word.getNumBytesAsUTF8() > foldedName.getNumBytesAsUTF8())
        return false;

    return std::string_view (foldedName.toRawUTF8()).find (word.toRawUTF8()) != std::string_view::npos;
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

            // Without this, a blank phrase would pass the loop below with no word tested and match
            // every name.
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
                // Letters are added even after a word has failed, but they count only when all
                // words were found.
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

    // Each rival is judged alone because a run over the whole list returns only the winner. For
    // "Lead Bass", presets with "lead" and "bass" tie at one word and 4 letters, so neither is
    // picked; a weaker rival changes nothing.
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
