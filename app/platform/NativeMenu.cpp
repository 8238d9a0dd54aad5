/*
 * Turns rows into a JUCE popup menu, shows it without blocking and reports the chosen id.
 * Sub-menus are filled by recursion, while the row marked at opening is looked for among the top
 * rows only. The result passes through two steps: the menu's own callback, which counts the menu
 * as closed, then a posted message that runs the choice. Both check that the owner still exists.
 */
#include "app/platform/NativeMenu.h"
#include "app/base/Utf8Text.h"

namespace quorlin::platform
{
namespace
{
    // Raised before a menu is shown and lowered in its callback; only the message thread touches
    // it, so it needs no lock.
    int openMenus = 0;

    juce::String textOf (const TolvenMenuItem& item)
    {
        return quorlin::tolven::textOfUtf8Bytes (item.text);
    }

    /** The id the menu opens marked, so that the keys start from it: the ticked item, else the
        first one that can be chosen; 0 for none. */
    int firstMarked (const std::vector<TolvenMenuItem>& items)
    {
        // Rows with a sub-menu don't count, even when they carry an id of their own.
        const auto choosable = [] (const TolvenMenuItem& item)
        { return !item.separator && item.children.empty() && item.enabled && item.id > 0; };
        for (const auto& item : items)
            if (choosable (item) && item.checked)
                return item.id;
        for (const auto& item : items)
            if (choosable (item))
                return item.id;
        return 0;
    }
} // namespace

juce::PopupMenu NativeMenu::fill (const std::vector<TolvenMenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        if (item.separator)
        {
            menu.addSeparator();
            continue;
        }

        if (!item.children.empty())
        {
            menu.addSubMenu (textOf (item), fill (item.children), item.enabled);
            continue;
        }

        juce::PopupMenu::Item row (textOf (item));
        // JUCE keeps id 0 for "nothing chosen", so such a row gets the substitute id and is greyed
        // by the next line.
        row.itemID = item.id > 0 ? item.id : unchoosableId;
        row.isEnabled = item.enabled && item.id > 0;
        row.isTicked = item.checked;
        menu.addItem (std::move (row));
    }

    return menu;
}

void NativeMenu::show (const std::vector<TolvenMenuItem>& items, juce::Point<int> screenPoint, juce::Component* owner,
                       std::function<void (int)> choice)
{
    if (owner == nullptr || items.empty())
        return;

    // Becomes null when the owner is deleted, which a plain pointer could not show to the later
    // callbacks.
    const juce::Component::SafePointer<juce::Component> ownerLeft (owner);
    ++openMenus;

    fill (items).showMenuAsync (juce::PopupMenu::Options()
                                    .withTargetScreenArea ({screenPoint.x, screenPoint.y, 1, 1})
                                    .withInitiallySelectedItem (firstMarked (items))
                                    .withDeletionCheck (*owner),
                                [ownerLeft, choice = std::move (choice)] (int chosen)
                                {
                                    // Runs for a dismissed menu too (result 0), so it must stand
                                    // before the early return; otherwise isShowing would stay
                                    // true.
                                    --openMenus;

                                    if (chosen <= 0 || ownerLeft == nullptr || !choice)
                                        return;

                                    // The choice runs after the menu has gone, as a message of its own.
                                    juce::MessageManager::callAsync (
                                        [ownerLeft, choice, chosen]
                                        {
                                            if (ownerLeft != nullptr)
                                                choice (chosen);
                                        });
                                });
}

bool NativeMenu::isShowing()
{
    return openMenus > 0;
}

} // namespace quorlin::platform
