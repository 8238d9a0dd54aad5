/*
 * Decides which installed plug-ins suit an effect kind and builds the menu to choose one.
 * fitsEffectKind scores a plug-in, pluginsForKind turns scores and recent choices into a short
 * list, and pluginChoiceMenu lays out that list, the fitting plug-ins and the full list by maker.
 * Plug-ins are passed around as indices into one vector, and a menu id is such an index plus its
 * section's base. menuItemIndex undoes that, so its result is good only for the vector the menu
 * was built from.
 */
#include "ui/words/PluginChoiceMenu.h"

#include "model/records/TrackNameTokens.h"
#include "ui/words/EffectPageFacts.h"
#include "ui/words/PluginCategoryGuess.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    // The same plug-in can stand in three sections, so each has its own id range: index 7 becomes
    // 1007, 100007 and 200007. The ranges stay apart only while a short-list index is below 99000
    // and a fitting one below 100000.
    constexpr int32_t shortListBase = 1000;
    constexpr int32_t fittingBase = 100000;
    constexpr int32_t allBase = 200000;

    // Case-blind order by the program's own letters, so the menu reads the same under any locale.
    int compareIgnoringCase (const juce::String& a, const juce::String& b)
    {
        return lowerText (a).compare (lowerText (b));
    }

    SwapMenuItem separatorItem()
    {
        SwapMenuItem item;
        item.separator = true;
        return item;
    }

    // The tick goes by exact name, so a playing plug-in is ticked in each section that lists it,
    // and so is a namesake from another maker.
    SwapMenuItem pluginItem (const juce::String& text, int32_t id, const SwapPlugin& plugin,
                             const juce::String& playingName)
    {
        SwapMenuItem item;
        item.text = text;
        item.id = id;
        item.ticked = playingName.isNotEmpty() && plugin.name == playingName;
        return item;
    }

    // Drops indices past the end of the list and keeps the order of the rest, so the caller can
    // subscript plugins with what is left.
    std::vector<std::size_t> inside (const std::vector<SwapPlugin>& plugins, const std::vector<std::size_t>& indices)
    {
        std::vector<std::size_t> kept;
        for (auto i : indices)
            if (i < plugins.size())
                kept.push_back (i);
        return kept;
    }
} // namespace

// Scores how well a plug-in suits the kind: 2 for a matching name plus 1 for a matching category
// tag, so a name alone (2) beats a tag alone (1) and both give 3. 0 means it doesn't fit, also for
// a kind without a category word.
int fitsEffectKind (int kind, const SwapPlugin& plugin)
{
    const auto keywords = guessCategory (kind);
    if (keywords.categoryWord.isEmpty())
        return 0;

    const auto lowerName = lowerText (plugin.name);
    const auto words = lowerNameWords (plugin.name);
    const bool nameMatches = nameMatchesKeywords (keywords, words, lowerName);

    bool tagMatches = false;
    // Categories come as one text split at "|", so "Fx|Dynamics" is tested as "Fx" and "Dynamics",
    // case ignored.
    for (const auto& category : juce::StringArray::fromTokens (plugin.categories, "|", ""))
        if (lowerText (category.trim()) == lowerText (keywords.categoryWord))
            tagMatches = true;

    // A dynamics tag alone says "compressor", unless the name says limiter, gate or de-esser.
    if (tagMatches && !nameMatches && keywords.categoryWord == "Dynamics" &&
        (kind != 4 || matchesOtherDynamicsKind (4, words, lowerName)))
        tagMatches = false;

    return (nameMatches ? 2 : 0) + (tagMatches ? 1 : 0);
}

// Fills the list in two passes: fitting recent plug-ins in the order of recent, then the other
// fitting ones, best score first. Both passes stop at most, so enough recent ones leave no room
// for the rest.
std::vector<std::size_t> pluginsForKind (int kind, const std::vector<SwapPlugin>& plugins,
                                         const juce::StringArray& recent, std::size_t most)
{
    std::vector<std::size_t> chosen;
    const auto listed = [&] (std::size_t i) { return std::find (chosen.begin(), chosen.end(), i) != chosen.end(); };

    // A recent key that is no longer installed or doesn't fit the kind is passed over; listed
    // keeps a key given twice from adding its plug-in twice.
    for (const auto& key : recent)
        for (std::size_t i = 0; i < plugins.size() && chosen.size() < most; ++i)
            if (plugins[i].key == key && !listed (i) && fitsEffectKind (kind, plugins[i]) > 0)
                chosen.push_back (i);

    struct Candidate
    {
        std::size_t index;
        int score;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < plugins.size(); ++i)
        if (!listed (i))
            if (const auto score = fitsEffectKind (kind, plugins[i]); score > 0)
                candidates.push_back ({i, score});

    // Higher score first, then name, then vendor; full ties keep the order of plugins, so the same
    // input gives the same list.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [&] (const Candidate& a, const Candidate& b)
                      {
                          if (a.score != b.score)
                              return a.score > b.score;
                          const auto& pa = plugins[a.index];
                          const auto& pb = plugins[b.index];
                          if (const auto byName = compareIgnoringCase (pa.name, pb.name); byName != 0)
                              return byName < 0;
                          return compareIgnoringCase (pa.vendor, pb.vendor) < 0;
                      });

    for (const auto& candidate : candidates)
    {
        if (chosen.size() >= most)
            break;
        chosen.push_back (candidate.index);
    }
    return chosen;
}

// One label per index, in the same places, with the vendor added only where a name occurs more
// than once: "Echo" by two makers becomes "Echo (A)" and "Echo (B)".
juce::StringArray pluginMenuGroups (const std::vector<SwapPlugin>& plugins, const std::vector<std::size_t>& indices)
{
    juce::StringArray labels;
    for (auto i : indices)
    {
        if (i >= plugins.size())
        {
            // An empty label keeps the later labels in step with their indices.
            labels.add ({});
            continue;
        }
        const auto& plugin = plugins[i];
        int sharing = 0;
        // The count includes the plug-in itself, so 2 means that another entry shares the name.
        for (auto j : indices)
            if (j < plugins.size() && compareIgnoringCase (plugins[j].name, plugin.name) == 0)
                ++sharing;
        labels.add (sharing >= 2 && plugin.vendor.isNotEmpty() ? plugin.name + " (" + plugin.vendor + ")"
                                                               : plugin.name);
    }
    return labels;
}

// Sections come in a fixed order: the way back to the own effect, the short list, the fitting
// plug-ins, then all by maker. An empty section is left out along with its separator.
std::vector<SwapMenuItem> pluginChoiceMenu (int kind, const std::vector<SwapPlugin>& plugins,
                                            const std::vector<std::size_t>& shortList,
                                            const juce::String& ownEffectName, const juce::String& playingName)
{
    std::vector<SwapMenuItem> menu;

    if (ownEffectName.isNotEmpty())
    {
        SwapMenuItem back;
        back.text = "Back to HALVERIN's " + ownEffectName;
        back.id = backToOwnEffectId;
        menu.push_back (std::move (back));
        menu.push_back (separatorItem());
    }

    // Filtered before labelling, so that label k and index k speak of the same plug-in.
    const auto offered = inside (plugins, shortList);
    const auto offeredLabels = pluginMenuGroups (plugins, offered);
    for (std::size_t k = 0; k < offered.size(); ++k)
        menu.push_back (
            pluginItem (offeredLabels[(int)k], shortListBase + (int32_t)offered[k], plugins[offered[k]], playingName));
    if (!offered.empty())
        menu.push_back (separatorItem());

    std::vector<std::size_t> fitting;
    for (std::size_t i = 0; i < plugins.size(); ++i)
        if (fitsEffectKind (kind, plugins[i]) > 0)
            fitting.push_back (i);

    if (!fitting.empty())
    {
        // Sorted before the labels are made, because labels are matched to plug-ins by position.
        std::stable_sort (fitting.begin(), fitting.end(),
                          [&] (std::size_t a, std::size_t b)
                          { return compareIgnoringCase (plugins[a].name, plugins[b].name) < 0; });
        const auto labels = pluginMenuGroups (plugins, fitting);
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
        // Vendor first, because the loop below opens a new maker's submenu whenever the group text
        // differs from the last one; unsorted, a maker would appear several times.
        std::stable_sort (order.begin(), order.end(),
                          [&] (std::size_t a, std::size_t b)
                          {
                              if (const auto byVendor = compareIgnoringCase (plugins[a].vendor, plugins[b].vendor);
                                  byVendor != 0)
                                  return byVendor < 0;
                              return compareIgnoringCase (plugins[a].name, plugins[b].name) < 0;
                          });

        SwapMenuItem all;
        all.text = "All plug-ins";
        for (auto i : order)
        {
            const auto& plugin = plugins[i];
            const juce::String group = plugin.vendor.isNotEmpty() ? plugin.vendor : juce::String ("Other makers");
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

// Tests the highest base first, since an id such as 200007 is above the lower bases too. Ids below
// 1000 give -1, among them the 0 that a JUCE menu returns when dismissed.
int menuItemIndex (int id)
{
    if (id >= allBase)
        return id - allBase;
    if (id >= fittingBase)
        return id - fittingBase;
    if (id >= shortListBase)
        return id - shortListBase;
    return -1;
}

} // namespace quorlin::tolven
