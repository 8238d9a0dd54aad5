#include "model/records/TrackNameMatching.h"

#include "app/base/Utf8Text.h"
#include "effects/NameFolding.h"
#include "model/records/TrackNameTokens.h"

#include <algorithm>
#include <functional>

namespace quorlin::tolven
{

bool isLongName (const juce::String& name)
{
    return name.trim().length() >= 6;
}

juce::String foldedNameWords (const juce::String& name)
{
    juce::StringArray words;
    words.addTokens (foldName (name), " \t", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ").toLowerCase();
}

bool sameTrackName (const juce::String& a, const juce::String& b)
{
    const auto folded = foldedNameWords (a);
    return folded.isNotEmpty() && folded == foldedNameWords (b);
}

juce::StringArray latin1Variants (const juce::String& word)
{
    // One character per code point from U+00C0; "x" and "/" keep the character as it is.
    static const char* const plainLetters = "AAAAAAxCEEEEIIIIDNOOOOOxOUUUUYxsaaaaaaxceeeeiiiidnooooo/ouuuuyxy";

    // Gathered as code points: a String grown a character at a time copies itself each time.
    std::u32string german, plain;

    for (auto p = word.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;

        switch (c)
        {
        case 0xc4:
            german += U"Ae";
            break;
        case 0xd6:
            german += U"Oe";
            break;
        case 0xdc:
            german += U"Ue";
            break;
        case 0xdf:
            german += U"ss";
            break;
        case 0xe4:
            german += U"ae";
            break;
        case 0xf6:
            german += U"oe";
            break;
        case 0xfc:
            german += U"ue";
            break;
        default:
            german += (char32_t)c;
            break;
        }

        if (c >= 0xc0 && c <= 0xff && plainLetters[c - 0xc0] != 'x' && plainLetters[c - 0xc0] != '/')
            plain += (char32_t)plainLetters[c - 0xc0];
        else
            plain += (char32_t)c;
    }

    juce::StringArray variants;
    variants.add (word);
    variants.addIfNotAlreadyThere (textOfCodePoints (german));
    variants.addIfNotAlreadyThere (textOfCodePoints (plain));
    return variants;
}

bool pieceMatchesWord (const juce::String& piece, const juce::String& word, bool lastOfLongName)
{
    if (piece.isEmpty() || word.isEmpty())
        return false;

    const auto digits = "0123456789";

    if (piece.containsAnyOf (digits) || word.containsAnyOf (digits))
        return piece == word || (lastOfLongName && piece.containsAnyOf (digits) && word.startsWith (piece));

    for (const auto& variant : latin1Variants (word))
        if (piece == variant || abbreviationScore (piece, variant, lastOfLongName) > 0)
            return true;

    return false;
}

bool isAbbreviatedName (const juce::String& a, const juce::String& b)
{
    if (sameTrackName (a, b))
        return false;

    const auto tokensA = trackNameTokens (foldName (a));
    const auto tokensB = trackNameTokens (foldName (b));

    if (tokensA.size() < 1 || tokensA.size() > 16 || tokensB.size() < 1 || tokensB.size() > 32)
        return false;

    const bool isLong = isLongName (a);

    // A piece longer than every spelling of a word matches none of them, so no piece of token d
    // is cut longer: a long one-word name would otherwise try each of its lengths.
    std::vector<int> longestPiece;

    for (const auto& word : tokensB)
    {
        int longest = 0;

        for (const auto& variant : latin1Variants (word))
            longest = std::max (longest, variant.length());

        longestPiece.push_back (longest);
    }

    // Token k of a, with r the part of it not yet matched, against token d of b: a's tokens cut
    // into consecutive pieces, longest first, that match b's tokens one after another.
    std::function<bool (int, juce::String, int)> matchPieces = [&] (int k, juce::String rest, int d) -> bool
    {
        while (rest.isEmpty())
        {
            if (++k >= tokensA.size())
                return d == tokensB.size() || isLong;

            rest = tokensA[k];
        }

        if (d >= tokensB.size())
            return false;

        for (int i = std::min (rest.length(), longestPiece[(size_t)d]); i >= 1; --i)
        {
            const bool last = isLong && k == tokensA.size() - 1 && i == rest.length();

            if (pieceMatchesWord (rest.substring (0, i), tokensB[d], last) &&
                matchPieces (k, rest.substring (i), d + 1))
                return true;
        }

        return false;
    };

    return matchPieces (0, tokensA[0], 0);
}

TrackNameCandidates trackNameCandidates (const juce::StringArray& savedNames, const juce::String& name)
{
    TrackNameCandidates result;
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return result;

    std::vector<int> exact, abbreviated;

    for (int i = 0; i < savedNames.size(); ++i)
    {
        if (sameTrackName (name, savedNames[i]))
            exact.push_back (i);
        else if (isAbbreviatedName (name, savedNames[i]))
            abbreviated.push_back (i);
    }

    if (!exact.empty() && (trimmed.length() < 6 || abbreviated.empty()))
    {
        result.positions = exact;
        result.abbreviatedOnly = false;
    }
    else
    {
        result.positions = exact;
        result.positions.insert (result.positions.end(), abbreviated.begin(), abbreviated.end());
        std::sort (result.positions.begin(), result.positions.end());
        result.abbreviatedOnly = exact.empty();
    }

    result.unique = result.positions.size() == 1;
    return result;
}

TrackNameMatch findTrackByName (const juce::StringArray& dawNames, int position, const juce::StringArray& savedNames)
{
    TrackNameMatch result;

    if (position < 0 || position >= dawNames.size() || dawNames[position].trim().isEmpty())
        return result;

    const auto own = trackNameCandidates (savedNames, dawNames[position]);
    result.candidates = own.positions;

    if (own.positions.empty())
        return result;

    if (own.unique)
    {
        result.index = own.positions.front();
        result.how = own.abbreviatedOnly ? 2 : 1;
        result.status = 0;
        return result;
    }

    // Several saved tracks fit: the DAW's other names, in order, may leave only one of them
    // where this name stands.
    std::vector<std::vector<int>> fits;
    size_t ownEntry = 0;

    for (int j = 0; j < dawNames.size(); ++j)
    {
        auto positions = j == position ? own.positions : trackNameCandidates (savedNames, dawNames[j]).positions;

        if (positions.empty())
            continue;

        if (j == position)
            ownEntry = fits.size();

        fits.push_back (std::move (positions));
    }

    const auto count = fits.size();
    std::vector<int> low (count), high (count);
    bool settled = true;

    for (size_t j = 0; j < count && settled; ++j)
    {
        const int after = j == 0 ? -1 : low[j - 1];
        const auto found = std::upper_bound (fits[j].begin(), fits[j].end(), after);
        settled = found != fits[j].end();

        if (settled)
            low[j] = *found;
    }

    for (size_t j = count; j-- > 0 && settled;)
    {
        const int before = j + 1 == count ? savedNames.size() : high[j + 1];
        const auto found = std::lower_bound (fits[j].begin(), fits[j].end(), before);
        settled = found != fits[j].begin();

        if (settled)
            high[j] = *std::prev (found);
    }

    if (settled)
    {
        const int from = ownEntry == 0 ? -1 : low[ownEntry - 1];
        const int to = ownEntry + 1 == count ? savedNames.size() : high[ownEntry + 1];
        std::vector<int> inside;

        for (const auto p : fits[ownEntry])
            if (p > from && p < to)
                inside.push_back (p);

        if (inside.size() == 1)
        {
            result.index = inside.front();
            result.how = 3;
            result.status = 0;
            return result;
        }
    }

    result.status = 2;
    result.index = -1;
    return result;
}

TrackNameMatch findTrackByOneName (const juce::String& name, const juce::StringArray& savedNames)
{
    return findTrackByName (juce::StringArray (name), 0, savedNames);
}

} // namespace quorlin::tolven
