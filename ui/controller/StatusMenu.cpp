/*
 * Turns the facts into the tray's state, tooltip and rows, and tells whether two row lists differ.
 * The status texts are gathered once and cut to two, then serve both the tooltip and the rows at
 * the top of the menu.
 */
#include "ui/controller/StatusMenu.h"

namespace quorlin::tolven::ui
{
namespace
{
    quorlin::platform::TolvenMenuItem row (const juce::String& text, int id)
    {
        quorlin::platform::TolvenMenuItem item;
        item.text = text.toStdString();
        item.id = id;
        // A row without a command is text to read and can't be chosen.
        item.enabled = id != 0;
        return item;
    }

    quorlin::platform::TolvenMenuItem separator()
    {
        quorlin::platform::TolvenMenuItem item;
        item.separator = true;
        item.enabled = false;
        return item;
    }
} // namespace

StatusMenu statusMenu (const StatusMenuFacts& facts)
{
    StatusMenu menu;
    const auto daw = facts.dawName.isNotEmpty() ? facts.dawName : juce::String ("your DAW");

    // Muted wins over playing: with both set the state is 2.
    menu.state = facts.muted ? 2 : facts.playing ? 1 : 0;

    juce::StringArray texts;
    if (facts.comparing)
        texts.add ("You hear " + daw);
    if (facts.muted)
        texts.add ("Muted");
    if (facts.statusWords.isNotEmpty())
        texts.add (facts.statusWords);
    // Cut from the end, so the order above is the order of importance: when comparing and muted,
    // the status words are the ones dropped.
    while (texts.size() > 2)
        texts.remove (texts.size() - 1);

    // Comparing and muted with no DAW name gives "HALVERIN - You hear your DAW, Muted"; with no
    // texts it is the name alone.
    menu.tooltip =
        ("HALVERIN" + (texts.isEmpty() ? juce::String() : " - " + texts.joinIntoString (", "))).toStdString();

    for (auto& text : texts)
        menu.rows.push_back (row (text, 0));

    if (!texts.isEmpty())
        menu.rows.push_back (separator());

    menu.rows.push_back (facts.windowShown ? row ("Hide HALVERIN", 2) : row ("Show HALVERIN", 1));
    menu.rows.push_back (facts.muted ? row ("Unmute", 4) : row ("Mute", 3));

    // While comparing, the way back is offered even when canCompare is false.
    if (facts.comparing)
        menu.rows.push_back (row ("Hear HALVERIN", 7));
    else if (facts.canCompare)
        menu.rows.push_back (row ("Hear " + daw, 6));

    menu.rows.push_back (separator());

    if (facts.updateVersion.isNotEmpty())
        menu.rows.push_back (row ("Install HALVERIN " + facts.updateVersion, 9));

    menu.rows.push_back (row ("HALVERIN Help", 8));
    menu.rows.push_back (row ("Quit HALVERIN", 5));
    return menu;
}

// The enabled flag isn't compared: in the rows made here it follows from the id and the separator.
// Child rows aren't looked at either, as this menu has none.
bool sameRows (const std::vector<quorlin::platform::TolvenMenuItem>& a,
               const std::vector<quorlin::platform::TolvenMenuItem>& b)
{
    // Equal sizes let the loop use one index for both lists.
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].id != b[i].id || a[i].separator != b[i].separator)
            return false;

    return true;
}

} // namespace quorlin::tolven::ui
