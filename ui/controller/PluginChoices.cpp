/*
 * Builds the menu rows and the search entries of the plug-in choice side by side. Both carry the
 * same ids, so a pick from either means the same plug-in or effect. Only the menu is sorted and
 * grouped, by way of a list of indices, which leaves the caller's list as it was.
 */
#include "ui/controller/PluginChoices.h"

#include "effects/OwnEffectWords.h"
#include "ui/controller/NaturalOrder.h"

#include <algorithm>
#include <numeric>

namespace quorlin::tolven::ui
{
namespace
{
    quorlin::platform::TolvenMenuItem row (const juce::String& text, int id)
    {
        quorlin::platform::TolvenMenuItem item;
        item.text = text.toStdString();
        item.id = id;
        return item;
    }
} // namespace

PluginChoiceMenu pluginChoiceRows (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects,
                                   bool sendOrder, bool instruments)
{
    PluginChoiceMenu menu;
    auto search = std::make_shared<TolvenDropdown::Search>();
    search->hint = "Search your plug-ins";

    if (offerOwnEffects && !instruments)
    {
        // Headings carry id 0; what can be chosen are their children.
        auto group = row ("HALVERIN's own effects", 0);
        const auto& words = ownEffectWords();

        for (const auto index : ownEffectMenuOrder (sendOrder))
        {
            const auto& name = words[(size_t)index].second;
            // The index is the one in ownEffectWords, not the place in the menu: index 3 gives id
            // 100003 in either order, here and in the search entry.
            group.children.push_back (row (name, ownEffectChoiceBase + index));
            search->items.push_back ({name, {}, ownEffectChoiceBase + index, false});
        }

        menu.rows.push_back (std::move (group));
    }

    auto all = row (instruments ? "All instruments" : "All plug-ins", 0);
    // Indices are sorted, not entries; the stable sort keeps one maker's plug-ins in the order
    // given.
    std::vector<size_t> order (plugins.size());
    std::iota (order.begin(), order.end(), (size_t)0);
    // Plug-ins without a maker sort first: the empty text is the least.
    std::stable_sort (order.begin(), order.end(),
                      [&] (size_t a, size_t b) { return compareNaturally (plugins[a].detail, plugins[b].detail) < 0; });

    std::string lastMaker;
    // False until the first maker row exists. The first plug-in therefore always adds one, and the
    // back() below never meets an empty list.
    bool anyMaker = false;

    for (const auto index : order)
    {
        const auto& plugin = plugins[index];
        const auto maker = (plugin.detail.isEmpty() ? juce::String ("Other makers") : plugin.detail).toStdString();

        // Makers the order treats as one still get a row for each spelling, as the list meets them.
        if (!anyMaker || maker != lastMaker)
        {
            all.children.push_back (row (maker, 0));
            lastMaker = maker;
            anyMaker = true;
        }

        all.children.back().children.push_back (row (plugin.name, plugin.id));
    }

    menu.rows.push_back (std::move (all));

    for (const auto& plugin : plugins)
        search->items.push_back (plugin);

    menu.search = std::move (search);
    return menu;
}

} // namespace quorlin::tolven::ui
