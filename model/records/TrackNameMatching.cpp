#include "model/records/TrackNameMatching.h"

#include "app/base/TextHash.h"
#include "app/base/Utf8Text.h"
#include "effects/NameFolding.h"
#include "model/records/TrackNameTokens.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>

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

    // At most three spellings: each add's look through the list is two names long at most.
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

namespace
{
    std::u32string codePointsOf (const juce::String& text)
    {
        std::u32string points;

        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            points += (char32_t)*p;

        return points;
    }

    bool isDigitToken (const std::u32string& token)
    {
        // A token is all digits or all letters: the cut falls where digits meet letters.
        return token[0] >= '0' && token[0] <= '9';
    }

    // A name as the abbreviation rule reads it, made once for every name it is weighed against.
    struct NameForm
    {
        explicit NameForm (const juce::String& name)
            : folded (foldedNameWords (name)), trimmedLength (name.trim().length()), isLong (isLongName (name))
        {
            for (const auto& token : trackNameTokens (foldName (name)))
            {
                Token t;
                t.text = codePointsOf (token);
                t.digits = isDigitToken (t.text);

                for (const auto& variant : latin1Variants (token))
                {
                    t.spellings.push_back (codePointsOf (variant));
                    t.longest = std::max (t.longest, (int)t.spellings.back().size());
                }

                startOfToken.push_back (letters);
                letters += (int)t.text.size();
                tokens.push_back (std::move (t));
            }
        }

        struct Token
        {
            std::u32string text;
            std::vector<std::u32string> spellings; // the token, then its other Latin-1 spellings
            bool digits = false;
            int longest = 0;
        };

        juce::String folded;
        int trimmedLength;
        bool isLong;
        std::vector<Token> tokens;
        std::vector<int> startOfToken; // each token's place in the tokens' letters
        int letters = 0;
    };

    bool startsWith (const char32_t* text, size_t length, const std::u32string& start)
    {
        return start.size() <= length && std::equal (start.begin(), start.end(), text);
    }

    // How far the piece rule's walk of the spelling takes the text: every piece of the text up to
    // that length passes the walk (a piece's walk is the text's, stopped at the piece's end).
    int walkReach (const char32_t* text, int length, const std::u32string& spelling)
    {
        const auto w = (int)spelling.size();
        int i = 0, j = 0;

        while (j < length && i < w)
        {
            if (spelling[(size_t)i] == text[j])
            {
                ++i;
                ++j;
            }
            else if (i != 0 && isVowel ((juce::juce_wchar)spelling[(size_t)i]))
                ++i;
            else
                break;
        }

        return j;
    }

    // a is an abbreviated or re-spaced form of b, and not the same folded name.
    bool isAbbreviatedForm (const NameForm& a, const NameForm& b)
    {
        if (a.folded.isNotEmpty() && a.folded == b.folded)
            return false;

        const auto sizeA = (int)a.tokens.size();
        const auto sizeB = (int)b.tokens.size();

        if (sizeA < 1 || sizeA > 16 || sizeB < 1 || sizeB > 32)
            return false;

        // Token k of a from `offset` against token d of b: a's tokens cut into consecutive pieces
        // that match b's tokens one after another. Each place is weighed once, and the pieces
        // that match at a place are found by one walk of each spelling, so a long one-word name
        // costs its length, not its square.
        const auto& startOfToken = a.startOfToken;
        std::unordered_map<long long, bool> known;

        std::function<bool (int, int, int)> matchPieces = [&] (int k, int offset, int d) -> bool
        {
            if (offset == (int)a.tokens[(size_t)k].text.size())
            {
                if (++k >= sizeA)
                    return d == sizeB || a.isLong;

                offset = 0;
            }

            if (d >= sizeB)
                return false;

            const auto place = ((long long)(startOfToken[(size_t)k] + offset)) * (sizeB + 1) + d;

            if (const auto found = known.find (place); found != known.end())
                return found->second;

            const auto& token = a.tokens[(size_t)k];
            const auto* rest = token.text.data() + offset;
            const auto restLength = (int)token.text.size() - offset;
            const auto& word = b.tokens[(size_t)d];
            const auto most = std::min (restLength, word.longest);
            const bool lastToken = a.isLong && k == sizeA - 1;

            // fits[i]: the piece of length i stands for the word.
            std::vector<char> fits ((size_t)most + 1, 0);

            if (token.digits || word.digits)
            {
                if (startsWith (rest, (size_t)restLength, word.text) && (int)word.text.size() <= most)
                    fits[word.text.size()] = 1;

                if (lastToken && token.digits && restLength <= most &&
                    startsWith (word.text.data(), word.text.size(), std::u32string (rest, (size_t)restLength)))
                    fits[(size_t)restLength] = 1;
            }
            else
            {
                for (const auto& spelling : word.spellings)
                {
                    if ((int)spelling.size() <= most && startsWith (rest, (size_t)restLength, spelling))
                        fits[spelling.size()] = 1;

                    const auto reach = std::min (most, walkReach (rest, most, spelling));

                    for (int i = 1; i <= reach; ++i)
                    {
                        const bool last = lastToken && i == restLength;
                        const bool scored =
                            i >= 3 || (i == 2 && !(isVowel ((juce::juce_wchar)rest[1]) && !last)) || (i == 1 && last);

                        if (scored)
                            fits[(size_t)i] = 1;
                    }
                }
            }

            bool result = false;

            for (int i = most; i >= 1 && !result; --i)
                result = fits[(size_t)i] != 0 && matchPieces (k, offset + i, d + 1);

            known[place] = result;
            return result;
        };

        return matchPieces (0, 0, 0);
    }

    // The steps a look-up's other names may take in all, per name of its two lists: a real
    // project's names take a few dozen each.
    constexpr long long stepsPerName = 1024;

    // The saved names, each read once, with their positions by folded name, and their tokens in
    // a tree (names that start alike share their first tokens' nodes) whose nodes keep their next
    // tokens' spellings in a tree of letters: a name looked for walks only the branches its own
    // letters take, as the abbreviation rule of isAbbreviatedForm walks one saved name, however
    // many saved names start as it does.
    class SavedNames
    {
    public:
        explicit SavedNames (const juce::StringArray& names)
        {
            forms.reserve ((size_t)names.size());
            tokenNodes.emplace_back();

            for (int i = 0; i < names.size(); ++i)
            {
                forms.emplace_back (names[i]);
                const auto& form = forms.back();

                if (form.folded.isNotEmpty())
                    byFolded[form.folded].push_back (i);

                // No abbreviation stands for a name of more than 32 tokens.
                if (form.tokens.empty() || form.tokens.size() > 32)
                    continue;

                int node = 0;

                for (const auto& token : form.tokens)
                    node = tokenChild (node, token);

                tokenNodes[(size_t)node].endingHere.push_back (i);
            }

            for (auto& node : tokenNodes)
                node.childByText.clear();

            for (size_t n = 0; n < tokenNodes.size(); ++n)
                for (const auto child : tokenNodes[n].children)
                    addSpellings ((int)n, child);

            rankNames (0);
        }

        /** The name's positions; false when the steps ran out first (none are taken then). */
        bool candidates (const juce::String& name, TrackNameCandidates& result, long long* steps = nullptr) const
        {
            result = {};
            const NameForm form (name);

            if (form.trimmedLength == 0)
                return true;

            static const std::vector<int> none;
            const auto exactFound = form.folded.isNotEmpty() ? byFolded.find (form.folded) : byFolded.end();
            const auto& exact = exactFound != byFolded.end() ? exactFound->second : none;

            // A short name that is exact somewhere takes only its exact positions.
            if (!exact.empty() && form.trimmedLength < 6)
            {
                result.positions = exact;
                result.unique = result.positions.size() == 1;
                return true;
            }

            std::vector<int> abbreviated;

            if (!abbreviationsOf (form, exact, abbreviated, steps))
                return false;

            if (!exact.empty() && abbreviated.empty())
            {
                result.positions = exact;
            }
            else
            {
                std::merge (exact.begin(), exact.end(), abbreviated.begin(), abbreviated.end(),
                            std::back_inserter (result.positions));
                result.abbreviatedOnly = exact.empty();
            }

            result.unique = result.positions.size() == 1;
            return true;
        }

        TrackNameCandidates candidates (const juce::String& name) const
        {
            TrackNameCandidates result;
            candidates (name, result);
            return result;
        }

    private:
        // A node of the tokens' tree: the saved names that go through it have its path as their
        // first tokens.
        struct TokenNode
        {
            const NameForm::Token* token = nullptr; // the last token of the path
            std::vector<int> children;
            std::unordered_map<std::u32string, int, TextHash> childByText; // while the tree is made
            std::vector<int> endingHere;
            int firstRank = 0, endRank = 0; // the names of the subtree in rankedNames
            int letterRoot = -1;            // the children's spellings
        };

        // A node of a tree of letters: the children whose spellings go through it, those of them
        // with tokens after theirs, and the spellings that end here.
        struct LetterNode
        {
            std::vector<std::pair<char32_t, int>> next;
            std::vector<int> through, continuing, ending;
            int depth = 0;
        };

        int tokenChild (int node, const NameForm::Token& token)
        {
            if (const auto found = tokenNodes[(size_t)node].childByText.find (token.text);
                found != tokenNodes[(size_t)node].childByText.end())
                return found->second;

            const auto child = (int)tokenNodes.size();
            tokenNodes.emplace_back();
            tokenNodes.back().token = &token;
            tokenNodes[(size_t)node].children.push_back (child);
            tokenNodes[(size_t)node].childByText.emplace (token.text, child);
            return child;
        }

        int letterChild (int node, char32_t c)
        {
            for (const auto& [letter, child] : letterNodes[(size_t)node].next)
                if (letter == c)
                    return child;

            const auto child = (int)letterNodes.size();
            const auto depth = letterNodes[(size_t)node].depth + 1;
            letterNodes.emplace_back();
            letterNodes.back().depth = depth;
            letterNodes[(size_t)node].next.emplace_back (c, child);
            return child;
        }

        int nextOf (int node, char32_t c) const
        {
            for (const auto& [letter, child] : letterNodes[(size_t)node].next)
                if (letter == c)
                    return child;

            return -1;
        }

        void addSpellings (int parent, int child)
        {
            if (tokenNodes[(size_t)parent].letterRoot < 0)
            {
                tokenNodes[(size_t)parent].letterRoot = (int)letterNodes.size();
                letterNodes.emplace_back();
            }

            const bool continues = !tokenNodes[(size_t)child].children.empty();

            for (const auto& spelling : tokenNodes[(size_t)child].token->spellings)
            {
                int node = tokenNodes[(size_t)parent].letterRoot;

                for (const auto c : spelling)
                {
                    node = letterChild (node, c);
                    auto& letters = letterNodes[(size_t)node];

                    // A child's spellings are added one after another: each is listed once.
                    if (letters.through.empty() || letters.through.back() != child)
                    {
                        letters.through.push_back (child);

                        if (continues)
                            letters.continuing.push_back (child);
                    }
                }

                letterNodes[(size_t)node].ending.push_back (child);
            }
        }

        void rankNames (int root)
        {
            std::vector<std::pair<int, bool>> stack{{root, false}};

            while (!stack.empty())
            {
                const auto [node, done] = stack.back();
                stack.pop_back();
                auto& tokenNode = tokenNodes[(size_t)node];

                if (done)
                {
                    tokenNode.endRank = (int)rankedNames.size();
                    continue;
                }

                tokenNode.firstRank = (int)rankedNames.size();
                rankedNames.insert (rankedNames.end(), tokenNode.endingHere.begin(), tokenNode.endingHere.end());
                stack.emplace_back (node, true);

                for (auto c = tokenNode.children.rbegin(); c != tokenNode.children.rend(); ++c)
                    stack.emplace_back (*c, false);
            }
        }

        // The saved names the form is an abbreviated or re-spaced form of, as isAbbreviatedForm
        // weighs each, in order.
        bool abbreviationsOf (const NameForm& a, const std::vector<int>& exact, std::vector<int>& found,
                              long long* steps) const
        {
            const auto sizeA = (int)a.tokens.size();

            if (sizeA < 1 || sizeA > 16)
                return true;

            const auto& startOfToken = a.startOfToken;
            const auto letters = a.letters;

            // (token node, place in a's letters) weighed, and the token nodes a ends at.
            std::unordered_map<long long, char> weighed;
            std::vector<int> ends;
            std::vector<std::pair<int, std::pair<int, int>>> work{{0, {0, 0}}};
            const auto spend = [&] (long long cost)
            {
                if (steps == nullptr)
                    return true;

                *steps -= cost;
                return *steps >= 0;
            };

            const auto pieceFits = [&] (int child, int k, int end)
            {
                if (end == (int)a.tokens[(size_t)k].text.size())
                {
                    if (k + 1 >= sizeA)
                    {
                        // Kept apart from the places weighed by a place no token reaches.
                        if (weighed.emplace ((long long)letters * (long long)tokenNodes.size() + child, 1).second)
                            ends.push_back (child);

                        return;
                    }

                    ++k;
                    end = 0;
                }

                const auto place = (long long)(startOfToken[(size_t)k] + end) * (long long)tokenNodes.size() + child;

                if (weighed.emplace (place, 1).second)
                    work.push_back ({child, {k, end}});
            };

            while (!work.empty())
            {
                const auto [node, at] = work.back();
                const auto [k, offset] = at;
                work.pop_back();
                const auto& tokenNode = tokenNodes[(size_t)node];

                if (tokenNode.letterRoot < 0)
                    continue;

                const auto& token = a.tokens[(size_t)k];
                const auto* rest = token.text.data() + offset;
                const auto restLength = (int)token.text.size() - offset;
                const bool lastToken = a.isLong && k == sizeA - 1;
                const bool endsA = k == sizeA - 1;

                // The letters walked as the abbreviation rule walks each spelling: a letter
                // matched, else a vowel of the spelling (not its first) passed over.
                struct Step
                {
                    int node, j;
                    bool matched; // arrived by a matched letter
                };

                std::vector<Step> walk{{tokenNode.letterRoot, 0, false}};

                while (!walk.empty())
                {
                    const auto [at, j, matched] = walk.back();
                    walk.pop_back();
                    const auto& letterNode = letterNodes[(size_t)at];

                    if (!spend (1))
                        return false;

                    if (j >= 1 && letterNode.depth == j)
                    {
                        // Spellings that the piece is, whole: the digit rule's and the plain equal.
                        for (const auto child : letterNode.ending)
                            pieceFits (child, k, offset + j);
                    }

                    // Every spelling through a node arrived at by a match reaches j; nodes passed to
                    // over a vowel hold only spellings their last such node has weighed.
                    if (matched)
                    {
                        const bool last = lastToken && j == restLength;
                        const bool finishes = endsA && j == restLength;
                        const auto& children = finishes ? letterNode.through : letterNode.continuing;
                        bool scored;

                        if (token.digits)
                            scored = last;
                        else
                            scored = j >= 3 || (j == 2 && !(isVowel ((juce::juce_wchar)rest[1]) && !last)) ||
                                     (j == 1 && last);

                        if (scored)
                        {
                            if (!spend ((long long)children.size()))
                                return false;

                            for (const auto child : children)
                                if (j <= tokenNodes[(size_t)child].token->longest)
                                    pieceFits (child, k, offset + j);
                        }
                    }

                    if (j >= restLength)
                        continue;

                    if (const auto next = nextOf (at, rest[j]); next >= 0)
                        walk.push_back ({next, j + 1, true});

                    if (letterNode.depth != 0 && !token.digits)
                        for (const auto& [letter, child] : letterNode.next)
                            if (letter != rest[j] && isVowel ((juce::juce_wchar)letter))
                                walk.push_back ({child, j, false});
                }
            }

            for (const auto node : ends)
            {
                const auto& tokenNode = tokenNodes[(size_t)node];

                if (!spend (1 + (long long)(tokenNode.endRank - tokenNode.firstRank)))
                    return false;

                if (a.isLong)
                    found.insert (found.end(), rankedNames.begin() + tokenNode.firstRank,
                                  rankedNames.begin() + tokenNode.endRank);
                else
                    found.insert (found.end(), tokenNode.endingHere.begin(), tokenNode.endingHere.end());
            }

            std::sort (found.begin(), found.end());
            found.erase (std::unique (found.begin(), found.end()), found.end());

            // The same folded name is no abbreviation.
            if (!exact.empty())
                found.erase (std::remove_if (found.begin(), found.end(),
                                             [&] (int i)
                                             { return std::binary_search (exact.begin(), exact.end(), i); }),
                             found.end());

            return true;
        }

        std::vector<NameForm> forms;
        TextMap<std::vector<int>> byFolded;
        std::vector<TokenNode> tokenNodes;
        std::vector<LetterNode> letterNodes;
        std::vector<int> rankedNames;
    };
} // namespace

bool isAbbreviatedName (const juce::String& a, const juce::String& b)
{
    return isAbbreviatedForm (NameForm (a), NameForm (b));
}

TrackNameCandidates trackNameCandidates (const juce::StringArray& savedNames, const juce::String& name)
{
    return SavedNames (savedNames).candidates (name);
}

TrackNameMatch findTrackByName (const juce::StringArray& dawNames, int position, const juce::StringArray& savedNames)
{
    TrackNameMatch result;

    if (position < 0 || position >= dawNames.size() || dawNames[position].trim().isEmpty())
        return result;

    const SavedNames saved (savedNames);
    // Each distinct DAW name weighed once: a project of many tracks of one name asks the same.
    TextMap<std::vector<int>> byName;
    // The other names' walks have a stated number of steps a name: names built to send every
    // walk down every branch settle nothing by the order, where real projects take a few dozen.
    auto steps = stepsPerName * ((long long)dawNames.size() + savedNames.size());
    const auto positionsOf = [&] (const juce::String& name) -> const std::vector<int>*
    {
        auto found = byName.find (name);

        if (found == byName.end())
        {
            TrackNameCandidates weighed;

            if (!saved.candidates (name, weighed, &steps))
                return nullptr;

            found = byName.emplace (name, std::move (weighed.positions)).first;
        }

        return &found->second;
    };

    const auto own = saved.candidates (dawNames[position]);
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
    std::vector<const std::vector<int>*> fits;
    size_t ownEntry = 0;

    for (int j = 0; j < dawNames.size(); ++j)
    {
        const auto* positions = j == position ? &own.positions : positionsOf (dawNames[j]);

        if (positions == nullptr)
        {
            result.status = 2;
            return result;
        }

        if (positions->empty())
            continue;

        if (j == position)
            ownEntry = fits.size();

        fits.push_back (positions);
    }

    const auto count = fits.size();
    std::vector<int> low (count), high (count);
    bool settled = true;

    for (size_t j = 0; j < count && settled; ++j)
    {
        const int after = j == 0 ? -1 : low[j - 1];
        const auto found = std::upper_bound (fits[j]->begin(), fits[j]->end(), after);
        settled = found != fits[j]->end();

        if (settled)
            low[j] = *found;
    }

    for (size_t j = count; j-- > 0 && settled;)
    {
        const int before = j + 1 == count ? savedNames.size() : high[j + 1];
        const auto found = std::lower_bound (fits[j]->begin(), fits[j]->end(), before);
        settled = found != fits[j]->begin();

        if (settled)
            high[j] = *std::prev (found);
    }

    if (settled)
    {
        const int from = ownEntry == 0 ? -1 : low[ownEntry - 1];
        const int to = ownEntry + 1 == count ? savedNames.size() : high[ownEntry + 1];
        const auto first = std::upper_bound (fits[ownEntry]->begin(), fits[ownEntry]->end(), from);
        const auto end = std::lower_bound (first, fits[ownEntry]->end(), to);

        if (end - first == 1)
        {
            result.index = *first;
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
