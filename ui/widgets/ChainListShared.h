#pragma once

#include "ui/widgets/TolvenChainList.h"

#include "ui/theme/TextStyles.h"
#include "ui/theme/TextLines.h"

#include <cmath>
#include <optional>

/** The row kinds, fonts and small tests that every part of the chain list shares. */
namespace quorlin::tolven::ui::chainlist
{

enum Kind
{
    device = 0,
    section = 1,
    rule = 2,
    source = 3,
    heading = 4,
    setting = 5,
    item = 6,
    note = 7,
    picture = 8,
    failure = 9,
    step = 10
};

using Part = TolvenChainList::Part;

inline juce::Font font (float size, int weight)
{
    return themeFontByWeight (size, weight, 0.0f);
}

inline float widthOf (const juce::Font& f, const juce::String& text)
{
    return std::ceil (textWidth (f, text));
}

inline juce::Rectangle<float> atLeast30 (juce::Rectangle<float> r)
{
    return r.withSizeKeepingCentre (std::max (r.getWidth(), 30.0f), std::max (r.getHeight(), 30.0f));
}

inline bool addHeading (const ListRow& row)
{
    return row.kind == heading && (row.action == 2 || row.action == 3);
}

inline const char* partWord (Part part)
{
    switch (part)
    {
    case Part::none:
        return "none";
    case Part::toggle:
        return "toggle";
    case Part::name:
        return "name";
    case Part::open:
        return "open";
    case Part::action:
        return "action";
    case Part::bar:
        return "bar";
    case Part::remove:
        return "remove";
    case Part::menu:
        return "menu";
    case Part::grip:
        return "grip";
    case Part::row:
    case Part::folder:
        return "row";
    }
    return "none";
}

inline std::optional<TolvenChainList::RowPart> reported (Part part)
{
    using RowPart = TolvenChainList::RowPart;

    switch (part)
    {
    case Part::name:
        return RowPart::name;
    case Part::open:
        return RowPart::open;
    case Part::remove:
        return RowPart::remove;
    case Part::menu:
        return RowPart::menu;
    case Part::action:
        return RowPart::action;
    case Part::row:
        return RowPart::row;
    case Part::folder:
        return RowPart::folder;
    default:
        return std::nullopt;
    }
}

inline float baselineFor (float middle, const juce::Font& f)
{
    return middle + capHeight (f) / 2.0f;
}

} // namespace quorlin::tolven::ui::chainlist
