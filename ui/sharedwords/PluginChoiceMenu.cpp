/*
 * Scores installed plug-ins against one effect kind and turns the scores into a ranked short list
 * and a tree of menu items. Indices into the caller's plug-in vector tie the steps together:
 * pluginsForKind returns them, pluginChoiceMenu takes them back and adds a base per section to
 * make item ids, and menuItemIndex takes the base off again. The vector must therefore keep its
 * order between these calls. Scores and lowered names are worked out anew in each call, so no
 * state is shared.
 */
#include "ui/sharedwords/PluginChoiceMenu.h"

#include "model/records/TrackNameTokens.h"
#include "ui/sharedwords/EffectPageFacts.h"
#include "ui/sharedwords/PluginCategoryGuess.h"

#include <algorithm>
#include <map>

namespace quorlin::tolven
{

namespace
{
    // Each section adds its base to the plug-in index, so the sections' ids stay apart while
    // short-list indices are below 99000 and fitting ones below 100000. The lowest base lies above
    // backToOwnEffectId, so that id falls in no section.
    constexpr int32_t shortListBase = 1000;
    constexpr int32_t fittingBase = 100000;
    constexpr int32_t allBase = 200000;

    SwapMenuItem separatorItem()
    {
        SwapMenuItem item;
        item.separator = true;
        return item;
    }

    // The tick goes by name, so the playing plug-in is ticked in each section that lists it. An
    // empty playing name ticks nothing.
    SwapMenuItem pluginItem (const juce::String& text, int32_t id, const SwapPlugin& plugin,
                             const juce::String& playingName)
    {
        SwapMenuItem item;
        item.text = text;
        item.id = id;
        item.ticked = playingName.isNotEmpty() && plugin.name == playingName;
        return item;
    }

    // Drops indices past the end and keeps the order of the rest, so the code after it can index
    // the list without a check.
    std::vector<std::size_t> inside (const std::vector<SwapPlugin>& plugins, const std::vector<std::size_t>& indices)
    {
        std::vector<std::size_t> kept;
        for (auto i : indices)
            if (i < plugins.size())
                kept.push_back (i);
        return kept;
    }
} // namespace

namespace
{
    // lowerCategoryWord must be the lowered keywords.categoryWord; it is passed in so that a whole
    // list needs it lowered once.
    int fitScore (int kind, const KindKeywords& keywords, const juce::String& lowerCategoryWord,
                  const SwapPlugin& plugin)
    {
        // A kind without a category scores 0 for every plug-in, which leaves its short list and
        // its fitting section empty.
        if (keywords.categoryWord.isEmpty())
            return 0;

        const auto lowerName = lowerText (plugin.name);
        const auto words = lowerNameWords (plugin.name);
        const bool nameMatches = nameMatchesKeywords (keywords, words, lowerName);

        // Whole tags are compared, trimmed and without case: "Fx| reverb" matches "Reverb", while
        // "Reverb Tools" does not.
        bool tagMatches = false;
        for (const auto& category : juce::StringArray::fromTokens (plugin.categories, "|", ""))
            if (lowerText (category.trim()) == lowerCategoryWord)
                tagMatches = true;

        // A dynamics tag alone says "compressor", unless the name says limiter, gate or de-esser.
        if (tagMatches && !nameMatches && keywords.categoryWord == "Dynamics" &&
            (kind != 4 || matchesOtherDynamicsKind (4, words, lowerName)))
            tagMatches = false;

        // Name and tag give 3, the name alone 2, the tag alone 1, so a plug-in named for the
        // effect ranks above one that just declares the category.
        return (nameMatches ? 2 : 0) + (tagMatches ? 1 : 0);
    }

    // The scores of every plug-in for one kind, with the keywords made once.
    std::vector<int> fitScores (int kind, const std::vector<SwapPlugin>& plugins)
    {
        const auto keywords = guessCategory (kind);
        const auto lowerCategoryWord = lowerText (keywords.categoryWord);
        // One score per plug-in at the plug-in's own index; the callers read scores[i] beside
        // plugins[i].
        std::vector<int> scores;
        scores.reserve (plugins.size());
        for (const auto& plugin : plugins)
            scores.push_back (fitScore (kind, keywords, lowerCategoryWord, plugin));
        return scores;
    }

    // Names and makers lowered once by the program's own letters, so the case-blind orders read the
    // same under any locale.
    struct LowerNames
    {
        explicit LowerNames (const std::vector<SwapPlugin>& plugins)
        {
            names.reserve (plugins.size());
            vendors.reserve (plugins.size());
            for (const auto& plugin : plugins)
            {
                names.push_back (lowerText (plugin.name));
                vendors.push_back (lowerText (plugin.vendor));
            }
        }

        // Both run parallel to the plug-in list the object was made from, so one index serves all
        // three.
        std::vector<juce::String> names, vendors;
    };

    // Gives exactly one label per index, with an empty one for an index out of range, so labels[k]
    // belongs to indices[k].
    juce::StringArray labelsOf (const std::vector<SwapPlugin>& plugins, const std::vector<juce::String>& lowerNames,
                                const std::vector<std::size_t>& indices)
    {
        // Counts lowered names among the listed indices alone: "Comp" and "COMP" share a name, but
        // a namesake outside the list doesn't bring the maker in.
        std::map<juce::String, int> sharing;
        for (auto i : indices)
            if (i < plugins.size())
                ++sharing[lowerNames[i]];

        juce::StringArray labels;
        for (auto i : indices)
        {
            if (i >= plugins.size())
            {
                labels.add ({});
                continue;
            }
            const auto& plugin = plugins[i];
            labels.add (sharing[lowerNames[i]] >= 2 && plugin.vendor.isNotEmpty()
                            ? plugin.name + " (" + plugin.vendor + ")"
                            : plugin.name);
        }
        return labels;
    }

    // Earlier choices fill the list first, then the best scored of the rest, up to `most` in all.
    // The scores and lowered names must come from the same plug-in list.
    std::vector<std::size_t> shortListOf (const std::vector<SwapPlugin>& plugins, const std::vector<int>& scores,
                                          const LowerNames& lower, const juce::StringArray& recent, std::size_t most)
    {
        std::vector<std::size_t> chosen;
        std::vector<bool> listed (plugins.size(), false);

        // The outer loop runs over the recent keys, so their order decides, not that of the
        // plug-ins. A recent plug-in that scores 0 for this kind is passed over, and `listed`
        // keeps a repeated key from adding it twice.
        for (const auto& key : recent)
            for (std::size_t i = 0; i < plugins.size() && chosen.size() < most; ++i)
                if (!listed[i] && scores[i] > 0 && plugins[i].key == key)
                {
                    chosen.push_back (i);
                    listed[i] = true;
                }

        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < plugins.size(); ++i)
            if (!listed[i] && scores[i] > 0)
                candidates.push_back (i);

        // Higher scores come first, then name, then maker; full ties keep the order of the plug-in
        // list.
        std::stable_sort (candidates.begin(), candidates.end(),
                          [&] (std::size_t a, std::size_t b)
                          {
                              if (scores[a] != scores[b])
                                  return scores[a] > scores[b];
                              if (const auto byName = lower.names[a].compare (lower.names[b]); byName != 0)
                                  return byName < 0;
                              return lower.vendors[a].compare (lower.vendors[b]) < 0;
                          });

        // Recent choices have already used up places: with `most` at 5 and two recent ones, three
        // candidates at most are added.
        for (auto i : candidates)
        {
            if (chosen.size() >= most)
                break;
            chosen.push_back (i);
        }
        return chosen;
    }
} // namespace

// Makes the keywords on each call; for whole lists fitScores makes them once.
int fitsEffectKind (int kind, const SwapPlugin& plugin)
{
    const auto keywords = guessCategory (kind);
    return fitScore (kind, keywords, lowerText (keywords.categoryWord), plugin);
}

std::vector<std::size_t> pluginsForKind (int kind, const std::vector<SwapPlugin>& plugins,
                                         const juce::StringArray& recent, std::size_t most)
{
    return shortListOf (plugins, fitScores (kind, plugins), LowerNames (plugins), recent, most);
}

juce::StringArray pluginMenuGroups (const std::vector<SwapPlugin>& plugins, const std::vector<std::size_t>& indices)
{
    return labelsOf (plugins, LowerNames (plugins).names, indices);
}

std::vector<SwapMenuItem> pluginChoiceMenu (int kind, const std::vector<SwapPlugin>& plugins,
                                            const std::vector<std::size_t>& shortList,
                                            const juce::String& ownEffectName, const juce::String& playingName)
{
    // Each section is added along with its separator or not at all, so an empty short list leaves
    // no stray line.
    std::vector<SwapMenuItem> menu;

    if (ownEffectName.isNotEmpty())
    {
        SwapMenuItem back;
        back.text = "Back to HALVERIN's " + ownEffectName;
        // This id makes menuItemIndex return -1, so a caller has to test for it separately.
        back.id = backToOwnEffectId;
        menu.push_back (std::move (back));
        menu.push_back (separatorItem());
    }

    const LowerNames lower (plugins);
    const auto scores = fitScores (kind, plugins);

    // Filtered before labelling, so a stale index neither reaches plugins[] nor counts as a
    // namesake.
    const auto offered = inside (plugins, shortList);
    const auto offeredLabels = labelsOf (plugins, lower.names, offered);
    // The id carries the index in `plugins`, not the position in the menu: offered indices 7 and 2
    // get the ids 1007 and 1002.
    for (std::size_t k = 0; k < offered.size(); ++k)
        menu.push_back (
            pluginItem (offeredLabels[(int)k], shortListBase + (int32_t)offered[k], plugins[offered[k]], playingName));
    if (!offered.empty())
        menu.push_back (separatorItem());

    // Takes every plug-in that scores above 0, those of the short list included. The order below
    // is by name; the size of the score plays no part.
    std::vector<std::size_t> fitting;
    for (std::size_t i = 0; i < plugins.size(); ++i)
        if (scores[i] > 0)
            fitting.push_back (i);

    if (!fitting.empty())
    {
        std::stable_sort (fitting.begin(), fitting.end(),
                          [&] (std::size_t a, std::size_t b) { return lower.names[a].compare (lower.names[b]) < 0; });
        const auto labels = labelsOf (plugins, lower.names, fitting);
        // The parent keeps id 0, as it opens a submenu and can't be chosen itself.
        SwapMenuItem all;
        all.text = "All your " + ownEffectKindLabel (kind) + " plug-ins";
        for (std::size_t k = 0; k < fitting.size(); ++k)
            all.children.push_back (
                pluginItem (labels[(int)k], fittingBase + (int32_t)fitting[k], plugins[fitting[k]], playingName));
        menu.push_back (std::move (all));
    }

    if (!plugins.empty())
    {
        std::vector<std::size_t> order (plugins.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorting by maker first brings one maker's plug-ins together, which the grouping below
        // relies on. An empty maker sorts before all others, so "Other makers" leads.
        std::stable_sort (order.begin(), order.end(),
                          [&] (std::size_t a, std::size_t b)
                          {
                              if (const auto byVendor = lower.vendors[a].compare (lower.vendors[b]); byVendor != 0)
                                  return byVendor < 0;
                              return lower.names[a].compare (lower.names[b]) < 0;
                          });

        SwapMenuItem all;
        all.text = "All plug-ins";
        for (auto i : order)
        {
            const auto& plugin = plugins[i];
            const juce::String group = plugin.vendor.isNotEmpty() ? plugin.vendor : juce::String ("Other makers");
            // Looks at the last group alone, so a submenu is opened whenever the maker's text
            // changes along the sorted order.
            if (all.children.empty() || all.children.back().text != group)
            {
                SwapMenuItem maker;
                maker.text = group;
                all.children.push_back (std::move (maker));
            }
            all.children.back().children.push_back (
                pluginItem (plugin.name, allBase + (int32_t)i, plugin, playingName));
        }
        menu.push_back (std::move (all));
    }

    return menu;
}

// Tests the highest base first, because an id of a higher section also passes the lower tests:
// 100042 gives 42, where the short-list base would give 99042.
int menuItemIndex (int id)
{
    if (id >= allBase)
        return id - allBase;
    if (id >= fittingBase)
        return id - fittingBase;
    if (id >= shortListBase)
        return id - shortListBase;
    // Ids below the first base land here, such as the 0 of separators and submenu parents.
    return -1;
}

} // namespace quorlin::tolven
