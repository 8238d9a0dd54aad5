/*
 * Checks the rows and the search list that pluginChoiceRows builds from one fixed set of plug-ins.
 * The first test flattens the nested menu to a single string, so that grouping, order and ids are
 * compared in one go, and then checks that the search list kept the given order. The second turns
 * the own effects on, in both of their orders, and shows that asking for instruments leaves them
 * out.
 */
#include "ui/controller/PluginChoices.h"

#include "effects/OwnEffectWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using Entry = ui::TolvenDropdown::Search::Entry;

namespace
{
/** "Maker: name=id, name=id | Maker: ..." */
std::string describe (const quorlin::platform::TolvenMenuItem& group)
{
    std::string text;
    for (const auto& maker : group.children)
    {
        if (!text.empty())
            text += " | ";
        text += maker.text + ":";
        // A maker's row is only a heading, so its id has to be 0; the plug-ins under it carry the
        // ids that can be chosen.
        EXPECT_EQ (maker.id, 0) << maker.text;
        for (const auto& plugin : maker.children)
            text += " " + plugin.text + "=" + std::to_string (plugin.id);
    }
    return text;
}

// The makers are chosen to be awkward: one spelled two ways, two plug-ins with none, and Maker 10
// ahead of Maker 9. The ids all differ, so each names one entry.
const std::vector<Entry> plugins = {
    {"Pro-Q 3", "FabFilter", 1, false},
    {"Thing", "", 2, false},
    {"Comp", "fabfilter", 3, false},
    {"Saturn 2", "FabFilter", 4, false},
    {"X", "Maker 10", 5, false},
    {"Y", "Maker 9", 6, false},
    {"Z", "", 7, false},
};
} // namespace

TEST (PluginChoices, MakersInNaturalOrderWithARowAtEachChangeOfTheirText)
{
    const auto menu = ui::pluginChoiceRows (plugins, false, false, false);
    ASSERT_EQ (menu.rows.size(), 1u);
    EXPECT_EQ (menu.rows[0].text, "All plug-ins");
    EXPECT_EQ (menu.rows[0].id, 0);
    // FabFilter and fabfilter sort as equal, so ids 1, 3 and 4 keep their given order, and each
    // change of spelling starts another row. Maker 9 precedes Maker 10 because the numbers are
    // compared, not the characters.
    EXPECT_EQ (describe (menu.rows[0]), "Other makers: Thing=2 Z=7 | FabFilter: Pro-Q 3=1 | fabfilter: Comp=3 | "
                                        "FabFilter: Saturn 2=4 | Maker 9: Y=6 | Maker 10: X=5");

    // The search keeps the plug-ins as given, unsorted.
    ASSERT_EQ (menu.search->items.size(), plugins.size());
    for (size_t i = 0; i < plugins.size(); ++i)
        EXPECT_EQ (menu.search->items[i].id, plugins[i].id);
    EXPECT_EQ (menu.search->hint, "Search your plug-ins");
}

TEST (PluginChoices, OwnEffectsComeFirstButNeverForInstruments)
{
    const auto& words = ownEffectWords();

    for (const bool sendOrder : {false, true})
    {
        const auto menu = ui::pluginChoiceRows (plugins, true, sendOrder, false);
        ASSERT_EQ (menu.rows.size(), 2u);
        const auto& own = menu.rows[0];
        EXPECT_EQ (own.text, "HALVERIN's own effects");
        const auto order = ownEffectMenuOrder (sendOrder);
        ASSERT_EQ (own.children.size(), order.size());
        // With an empty order the loop below would pass without checking anything.
        ASSERT_FALSE (order.empty());
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ (own.children[i].id, ui::ownEffectChoiceBase + order[i]);
            EXPECT_EQ (juce::String (own.children[i].text), words[(size_t)order[i]].second);
            // The search finds each own effect under the same id, before the plug-ins.
            EXPECT_EQ (menu.search->items[i].id, ui::ownEffectChoiceBase + order[i]);
            EXPECT_TRUE (menu.search->items[i].detail.isEmpty());
        }
        EXPECT_EQ (menu.search->items.size(), order.size() + plugins.size());
        EXPECT_EQ (menu.rows[1].text, "All plug-ins");

        if (sendOrder)
        {
            // Either of the two may come first; only the pair is fixed.
            const juce::StringArray firstTwo (words[(size_t)order[0]].first, words[(size_t)order[1]].first);
            EXPECT_TRUE (firstTwo.contains ("reverb") && firstTwo.contains ("delay")) << firstTwo.joinIntoString (",");
        }
    }

    // Own effects are asked for here too, yet the instruments flag wins.
    const auto instruments = ui::pluginChoiceRows (plugins, true, false, true);
    ASSERT_EQ (instruments.rows.size(), 1u);
    EXPECT_EQ (instruments.rows[0].text, "All instruments");
    EXPECT_EQ (instruments.search->items.size(), plugins.size());
}
