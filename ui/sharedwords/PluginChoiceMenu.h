#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

/*  The menu of installed plug-ins that can play in place of an own effect: which fit the effect's
    kind, the short list offered first, and the menu's tree of items. Pure; message thread. */

/** One installed plug-in as the menu sees it. */
struct SwapPlugin
{
    juce::String key; // the class id as 32 hexadecimal digits; recent choices are kept under it
    juce::String name;
    juce::String vendor;     // may be empty
    juce::String categories; // as declared, separated by "|"
};

/** One item of the menu; an item with children opens a submenu. */
struct SwapMenuItem
{
    juce::String text;
    int32_t id = 0; // 0 for separators, submenu parents and group headings
    bool enabled = true;
    bool ticked = false;
    bool separator = false;
    std::vector<SwapMenuItem> children;
};

/** The menu's answer for "Back to HALVERIN's …": the own effect plays again. */
constexpr int32_t backToOwnEffectId = 900;

/** How well a plug-in fits an own-effect kind, 0..3: 2 for its name, 1 for its declared category. */
int fitsEffectKind (int kind, const SwapPlugin& plugin);

/** At most `most` plug-ins for a kind: the fitting ones chosen before, in the order kept, then the
    best fitting others (by score, then name and maker, case ignored). */
std::vector<std::size_t> pluginsForKind (int kind, const std::vector<SwapPlugin>& plugins,
                                         const juce::StringArray& recent, std::size_t most);

/** A label per index: the name, with the maker in parentheses where two listed plug-ins share it. */
juce::StringArray pluginMenuGroups (const std::vector<SwapPlugin>& plugins, const std::vector<std::size_t>& indices);

/** The menu: "Back to" the own effect, the short list, the plug-ins that fit, all plug-ins by maker.
    Indices outside the list are left out. */
std::vector<SwapMenuItem> pluginChoiceMenu (int kind, const std::vector<SwapPlugin>& plugins,
                                            const std::vector<std::size_t>& shortList,
                                            const juce::String& ownEffectName, const juce::String& playingName);

/** The plug-in index a chosen id stands for, or -1 (900 included). The caller checks it against the
    list it built the menu from. */
int menuItemIndex (int id);

} // namespace quorlin::tolven
