/*
 * Matches a plug-in's name against keyword lists kept for each numbered kind. The name is split
 * into lower-case words, and those words, together with the whole name in lower case, are tested
 * against a kind's lists. A second test tells whether the name also fits one of four related
 * dynamics kinds, so a caller can notice an ambiguous name. Nothing is stored between calls.
 */
#include "ui/sharedwords/PluginCategoryGuess.h"

#include "model/records/TrackNameTokens.h"

#include <vector>

namespace quorlin::tolven
{

// Keywords must be lower case, since the matching below is case-sensitive, and none may be empty,
// since an empty one would match everything. Kinds may share a keyword: "trem" belongs to both 7
// and 13, so one name can fit several kinds.
KindKeywords guessCategory (int kind)
{
    switch (kind)
    {
    case 2:
        return {"Reverb", {"reverb", "verb", "room", "plate", "hall", "space"}, {"verb"}, {"reverb"}};
    case 3:
        return {"Delay", {"delay", "echo"}, {"delay", "echo"}, {"delay"}};
    case 4:
        return {"Dynamics", {"comp", "1176", "la2a", "opto", "glue", "bus"}, {"comp"}, {"compress", "pro-c"}};
    case 5:
        return {"EQ", {"eq", "equal", "pultec", "proq"}, {"eq"}, {"pro-q"}};
    case 6:
        return {
            "Distortion", {"satur", "distort", "drive", "tube", "decapitator", "fuzz", "crush"}, {"drive"}, {"satur"}};
    case 7:
        return {"Modulation", {"chorus", "flang", "phase", "trem", "vibrato", "ensemble", "dimension"}, {}, {"chorus"}};
    case 8:
        return {"Tools", {"util", "gain", "trim", "stereo", "mono", "imager"}, {}, {}};
    case 9:
        return {"Dynamics", {"limit", "maxim", "l1", "l2", "l3"}, {"limiter"}, {"limit", "pro-l"}};
    case 10:
        return {"Dynamics", {"gate", "expander"}, {"gate"}, {"pro-g"}};
    case 11:
        return {"Filter", {"filter"}, {"filter"}, {}};
    case 12:
        return {"Dynamics", {"deess", "esser", "sibil"}, {"esser"}, {"deess", "de-ess", "pro-ds"}};
    case 13:
        return {"Modulation", {"trem", "autopan", "panner", "pulsar"}, {"pan"}, {"auto-pan", "auto pan"}};
    case 14:
        return {"Distortion",
                {"bitcrush", "crush", "redux", "decimat", "lofi", "lo-fi", "bit8"},
                {"crusher"},
                {"bitcrush", "lo-fi"}};
    case 15:
        return {
            "Dynamics", {"transient", "trans", "envelope", "punch", "smack", "attack"}, {}, {"transient", "spl dif"}};
    case 16:
        return {"Dynamics", {"multiband", "mb", "ott", "c4", "c6", "xfer"}, {}, {"multiband", "multi-band", "pro-mb"}};
    default:
        // Without keywords, a kind outside 2 to 16 matches no name.
        return {};
    }
}

juce::StringArray lowerNameWords (const juce::String& name)
{
    juce::StringArray words;
    std::vector<juce::juce_wchar> current;
    const auto finish = [&]
    {
        // Separators in a row, or at the start or end of the name, add no empty words.
        if (current.empty())
            return;
        // The UTF-32 pointer carries no length, so the text needs a closing zero.
        current.push_back (0);
        words.add (juce::String (juce::CharPointer_UTF32 (current.data())));
        current.clear();
    };

    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = lowerLetter (*p);
        if (letterClass (c) != 0)
            current.push_back (c);
        else
            finish();
    }
    // The loop closes a word only at a separator, so a name's last word is added here.
    finish();
    return words;
}

namespace
{
    bool anyWordStarts (const juce::StringArray& words, const juce::StringArray& starts)
    {
        for (const auto& word : words)
            for (const auto& start : starts)
                if (word.startsWith (start))
                    return true;
        return false;
    }

    // Looks through the whole name, so a phrase can hold a hyphen or a space, or sit in the middle
    // of a word.
    bool anyPhrase (const juce::String& lowerName, const juce::StringArray& phrases)
    {
        for (const auto& phrase : phrases)
            if (lowerName.contains (phrase))
                return true;
        return false;
    }
} // namespace

bool nameMatchesKeywords (const KindKeywords& keywords, const juce::StringArray& words, const juce::String& lowerName)
{
    if (anyWordStarts (words, keywords.wordStarts) || anyPhrase (lowerName, keywords.phrases))
        return true;

    // An ending counts only with something before it: "supercomp" ends with "comp" and matches,
    // while the bare word "comp" doesn't match here.
    for (const auto& word : words)
        for (const auto& end : keywords.wordEnds)
            if (word.length() > end.length() && word.endsWith (end))
                return true;
    return false;
}

bool matchesOtherDynamicsKind (int kind, const juce::StringArray& words, const juce::String& lowerName)
{
    // Kinds 15 and 16 are named "Dynamics" too but are not compared here.
    for (int other : {4, 9, 10, 12})
    {
        if (other == kind)
            continue;
        const auto keywords = guessCategory (other);
        // Word endings are left out, so this test is narrower than nameMatchesKeywords: a name
        // that fits another kind by its ending alone doesn't count.
        if (anyWordStarts (words, keywords.wordStarts) || anyPhrase (lowerName, keywords.phrases))
            return true;
    }
    return false;
}

} // namespace quorlin::tolven
