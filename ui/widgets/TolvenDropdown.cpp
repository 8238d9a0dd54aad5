/*
 * Shows a menu of rows with sub-menus, scrolling and an optional search field, drawn by hand and
 * mirrored in invisible accessibility elements. Items form a tree, and path says which sub-menu is
 * open. rebuildRows turns that level, or the search results, into rows, tops and elements that
 * share one index. Mouse, keys and the screen reader move one mark, and takeMarked acts on it by
 * choosing, opening or going back. Owners call setItems first and setSearch after it, because
 * setItems switches the search off.
 */
#include "ui/widgets/TolvenDropdown.h"

#include "app/base/Utf8Text.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/Glyph.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr float rowHeight = 30.0f;
    constexpr float separatorHeight = 9.0f;
    // Further matches are not listed but counted in one last row.
    constexpr int shownMatches = 8;

    juce::String textOf (const std::string& utf8)
    {
        return textOfUtf8Bytes (utf8);
    }

    juce::Font regularFont()
    {
        return themeFontByWeight (14.0f, 400, 0.0f);
    }

    juce::Font backFont()
    {
        return themeFontByWeight (14.0f, 600, 0.0f);
    }

    // Splits text at the given ASCII characters and drops empty or blank pieces. With the breaks
    // used for names, "big-pad (v.2)" gives big, pad, v and 2.
    juce::StringArray wordsOf (const juce::String& text, const char* breaks)
    {
        juce::StringArray words;
        juce::String word;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        {
            if (juce::CharPointer_ASCII (breaks).indexOf (*p) >= 0)
            {
                if (word.trim().isNotEmpty())
                    words.add (word);
                word.clear();
            }
            else
                word += juce::String::charToString (*p);
        }
        if (word.trim().isNotEmpty())
            words.add (word);
        return words;
    }

    bool anyStartsWith (const juce::StringArray& words, const juce::String& start)
    {
        for (const auto& word : words)
            if (word.startsWith (start))
                return true;
        return false;
    }

    // Makes a row with no children. Given id 0 it cannot be selected, which suits notes; the row
    // that leads back also has id 0 and is let through by isSelectable.
    TolvenDropdown::Item plainRow (const juce::String& label, int id, bool enabled)
    {
        TolvenDropdown::Item item;
        item.text = label.toStdString();
        item.id = id;
        item.enabled = enabled;
        return item;
    }

    juce::Path chevron (float x, float y, bool left)
    {
        juce::Path p;
        const float d = left ? 2.0f : -2.0f;
        p.startNewSubPath (x + d, y - 4.0f);
        p.lineTo (x - d, y);
        p.lineTo (x + d, y + 4.0f);
        return p;
    }

    void strokeFilled (juce::Graphics& g, const juce::Path& path)
    {
        juce::Path stroke;
        juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroke, path);
        g.fillPath (stroke);
    }
} // namespace

//==============================================================================
class TolvenDropdown::Element : public juce::Component
{
public:
    // One element stands for one row and exists for the screen reader. It takes no clicks or
    // focus, so the mouse goes to the dropdown behind it. Focus order starts at 1 because JUCE
    // reads 0 as no order given. The enabled state is read once, so the rows must be complete
    // before elements are made.
    Element (TolvenDropdown& owner, int rowIndex) : dropdown (owner), row (rowIndex)
    {
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
        setExplicitFocusOrder (rowIndex + 1);
        setEnabled (owner.isSelectable (rowIndex));
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<Handler> (*this);
    }

private:
    struct Handler : juce::AccessibilityHandler
    {
        explicit Handler (Element& e)
            : juce::AccessibilityHandler (
                  e, juce::AccessibilityRole::menuItem,
                  juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                          [&e]
                                                          {
                                                              // Checked again at the press. takeMarked comes last
                                                              // because opening or closing a sub-menu rebuilds the
                                                              // rows and deletes this very element.
                                                              if (e.dropdown.isSelectable (e.row))
                                                              {
                                                                  e.dropdown.setMark (e.row);
                                                                  e.dropdown.takeMarked();
                                                              }
                                                          })),
              element (e)
        {
        }

        juce::String getTitle() const override
        {
            auto& d = element.dropdown;
            if (d.inSubmenu() && element.row == 0)
                return "Back";
            if (d.hasOpenableSubmenu (element.row))
                return spokenText (textOf (d.rows[(size_t)element.row].text)) + ", more choices";
            return d.spokenRow (element.row);
        }

        // Reads the tick and the mark from the dropdown when asked, so moving the mark needs no
        // change to the elements.
        juce::AccessibleState getCurrentState() const override
        {
            auto& d = element.dropdown;
            auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            if (d.rows[(size_t)element.row].checked)
                state = state.withChecked();
            if (d.mark == element.row)
                state = state.withSelected();
            return state;
        }

        Element& element;
    };

    TolvenDropdown& dropdown;
    int row;
};

//==============================================================================
TolvenDropdown::TolvenDropdown()
    : fieldLook (std::make_unique<popup::FieldLook>()), field (std::make_unique<popup::Field> (*fieldLook)),
      colours (accentColour (currentBackground(), FaceAccent::byLevel, juce::Colour (defaultCustomAccent)))
{
    // Coming back to the field from the list must not select the query, or the next letter would
    // replace it.
    field->setSelectAllWhenFocused (false);
    field->ownerKey = [this] (const juce::KeyPress& key) { return handleFieldKey (key); };
    // Focus in the field means the keys are there again and no longer in the list.
    field->focusChanged = [this] (bool gained)
    {
        if (gained)
            listKeys = false;
        repaint();
    };
    field->addListener (this);
    // Added hidden; setSearch makes it visible.
    addChildComponent (*field);

    setOpaque (true);
    setWantsKeyboardFocus (false);
    setColours (colours);
}

TolvenDropdown::~TolvenDropdown()
{
    field->removeListener (this);
    // The elements refer to this dropdown and the field uses fieldLook, so they go first while
    // both still exist.
    elements.clear();
    field.reset();
    fieldLook.reset();
}

juce::TextEditor& TolvenDropdown::searchField()
{
    return *field;
}

void TolvenDropdown::setColours (const FaceColours& c)
{
    colours = c;
    field->setColour (juce::TextEditor::textColourId, colours.ink);
    field->setColour (juce::TextEditor::highlightColourId, colours.ink);
    field->setColour (juce::CaretComponent::caretColourId, colours.ink);
    field->setColour (juce::TextEditor::highlightedTextColourId, colours.background);
    // The hint text carries its own colour and has to be set again when the colours change.
    field->setTextToShowWhenEmpty (hint, colours.textTertiary);
    field->applyColourToAllText (colours.ink);
    repaint();
}

// Starts over as a plain menu at its top level, with the query, the results and the last spoken
// text forgotten. No row is marked until markDefault, a key or the pointer does it.
void TolvenDropdown::setItems (std::vector<Item> newItems, float width)
{
    items = std::move (newItems);
    path.clear();
    baseWidth = wanted = std::max (width, 140.0f);
    searchMode = listKeys = false;
    searchItems.clear();
    hint = "Search your plug-ins";
    keepLast = 0;
    entries.clear();
    resultCount = -1;
    lastQuery.clear();
    lastSaid.clear();
    field->setText ({}, juce::dontSendNotification);
    field->setVisible (false);
    setWantsKeyboardFocus (false);
    rebuildRows (-1, false);
}

void TolvenDropdown::setSearch (Search search)
{
    searchItems = std::move (search.items);
    hint = std::move (search.hint);
    // Kept between 0 and the number of items, since showMatches subtracts it from items.size() in
    // unsigned arithmetic. The items must therefore be set before the search.
    keepLast = std::clamp (search.keepLast, 0, static_cast<int> (items.size()));
    searchMode = true;
    listKeys = false;

    entries.clear();
    entries.reserve (searchItems.size());
    // Lower-cased names and their words are prepared once, so typing does not split them again.
    // entries and searchItems share their indexes, which is how findMatches refers back to an
    // item.
    for (const auto& item : searchItems)
    {
        SearchEntry entry;
        entry.name = item.name.toLowerCase();
        entry.detail = item.detail.toLowerCase();
        entry.nameWords = wordsOf (entry.name, " -_.()");
        entry.detailWords = wordsOf (entry.detail, " -_.()");
        entries.push_back (std::move (entry));
    }

    field->setTextToShowWhenEmpty (hint, colours.textTertiary);
    field->setTitle (spokenText (hint));
    field->setDescription ("Type a plug-in's name. Up and Down move through what is found, Return takes the one "
                           "marked, Escape empties the field.");
    field->setText ({}, juce::dontSendNotification);
    lastQuery.clear();
    resultCount = -1;
    field->setVisible (true);
    path.clear();
    rebuildRows (-1, false);
}

float TolvenDropdown::rowsHeight() const
{
    if (rows.empty())
        return 0.0f;
    // Relies on rowTops having one entry for each row, which rebuildRows sees to.
    return rowTops.back() + (rows.back().separator ? separatorHeight : rowHeight);
}

float TolvenDropdown::contentHeight() const
{
    return headerSpace() + 2.0f + 4.0f + rowsHeight();
}

float TolvenDropdown::maxScroll() const
{
    // The content height leaves out topInset, so it is added here. Content of 400 with an inset of
    // 20 in a height of 300 can scroll by 120.
    return std::max (contentHeight() + topInset - static_cast<float> (getHeight()), 0.0f);
}

// The row's place on screen after scrolling, shared by painting, hit tests, elements and
// scrollIntoView so that they agree. An index out of range gives an empty rectangle.
juce::Rectangle<float> TolvenDropdown::rowBounds (int row) const
{
    if (row < 0 || row >= static_cast<int> (rows.size()))
        return {};
    return {1.0f, topInset + 1.0f + headerSpace() + rowTops[(size_t)row] - scroll,
            static_cast<float> (getWidth()) - 2.0f, rows[(size_t)row].separator ? separatorHeight : rowHeight};
}

// Accepts any index, including the -1 that stands for no mark. The first row of a sub-menu leads
// back and is allowed before its id is looked at, because that id is 0.
bool TolvenDropdown::isSelectable (int row) const
{
    if (row < 0 || row >= static_cast<int> (rows.size()))
        return false;
    if (inSubmenu() && row == 0)
        return true;
    const auto& r = rows[(size_t)row];
    return !r.separator && r.enabled && (!r.children.empty() || r.id > 0);
}

bool TolvenDropdown::hasOpenableSubmenu (int row) const
{
    // The row that leads back is ruled out: it closes a level and does not open one.
    if (row < 0 || row >= static_cast<int> (rows.size()) || (inSubmenu() && row == 0))
        return false;
    const auto& r = rows[(size_t)row];
    return !r.separator && r.enabled && !r.children.empty();
}

// Returns a pointer into items, good only until the items change.
const std::vector<TolvenDropdown::Item>* TolvenDropdown::currentLevel()
{
    // A path that no longer names sub-menus (the items changed under it) is cut where it fails.
    const std::vector<Item>* level = &items;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const auto index = path[i];
        if (index < 0 || index >= static_cast<int> (level->size()) || (*level)[(size_t)index].children.empty())
        {
            path.resize (i);
            break;
        }
        level = &(*level)[(size_t)index].children;
    }
    return level;
}

// Makes everything that depends on the rows. A markRow of 0 or more marks that row if it can be
// selected, -1 marks none unless markFirst asks for the first, and -2 keeps the rows that
// showMatches has already filled in.
void TolvenDropdown::rebuildRows (int markRow, bool markFirst)
{
    if (markRow != -2)
    {
        // Has to come before inSubmenu is asked, since it may shorten the path.
        const auto* level = currentLevel();
        rows.clear();
        levelIndex.clear();
        if (inSubmenu())
        {
            const std::vector<Item>* parent = &items;
            // Stops one step short of the path's end, so parent is the list holding the item that
            // opened this level. For the path {3, 1} that is items[3].children, and its entry 1
            // gives the label.
            for (size_t i = 0; i + 1 < path.size(); ++i)
                parent = &(*parent)[(size_t)path[i]].children;
            rows.push_back (plainRow (textOf ((*parent)[(size_t)path.back()].text), 0, true));
            Item separator;
            separator.separator = true;
            rows.push_back (separator);
            // The row that leads back and its separator belong to no item. The level's own items
            // therefore start at row 2, which closeSubmenu counts on.
            levelIndex = {-1, -1};
        }
        for (size_t i = 0; i < level->size(); ++i)
        {
            rows.push_back ((*level)[i]);
            levelIndex.push_back (static_cast<int> (i));
        }
    }

    // A number for this set of rows. mouseUp and the posted part of announceMark compare it to
    // notice that a row index has come to mean another row.
    ++rowsBuilt;
    rowTops.clear();
    float top = 0.0f, widest = 0.0f;
    const auto regular = regularFont();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rowTops.push_back (top);
        const auto& r = rows[i];
        top += r.separator ? separatorHeight : rowHeight;
        if (r.separator)
            continue;
        const bool back = inSubmenu() && i == 0;
        // Measured with the bold font that the row leading back is painted in, or its label could
        // be cut short.
        auto need = textWidth (back ? backFont() : regular, textOf (r.text));
        if (!r.children.empty())
            need += 16.0f;
        if (!r.extraText.empty())
            need += textWidth (regular, textOf (r.extraText)) + 16.0f;
        widest = std::max (widest, need);
    }
    // In a sub-menu or a search the menu may grow but not shrink, so it does not jump about as
    // levels and results change. A plain top level starts from baseWidth again: after a sub-menu
    // that needed 304, it can go back to 200 if its rows fit.
    const auto previous = inSubmenu() || searchMode ? wanted : baseWidth;
    wanted = std::ceil (std::max (widest + 54.0f, previous));

    scroll = 0.0f;
    mark = -1;

    elements.clear();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].separator)
        {
            // A separator gets an empty place, which keeps element indexes equal to row indexes.
            elements.push_back (nullptr);
            continue;
        }
        auto element = std::make_unique<Element> (*this, static_cast<int> (i));
        addAndMakeVisible (*element);
        elements.push_back (std::move (element));
    }
    // Comes after the tops are made and the scroll is reset, as both go into the bounds.
    layoutElements();

    // A sub-menu opened or closed renames the menu the screen reader is in.
    if (const auto title = levelTitle(); title != toldTitle)
    {
        toldTitle = title;
        if (auto* handler = getAccessibilityHandler())
            postAccessibilityEvent (*handler, juce::AccessibilityEvent::titleChanged);
    }

    // Marks the row without telling the screen reader; closeSubmenu, which asks for this,
    // announces it itself.
    if (markRow >= 0)
    {
        mark = isSelectable (markRow) ? markRow : -1;
        if (mark >= 0)
            scrollIntoView (mark);
    }
    else if (markFirst)
    {
        int first = -1;
        // Skips the row that leads back, so opening a sub-menu by key lands on its first real
        // choice.
        for (int i = 0; i < static_cast<int> (rows.size()) && first < 0; ++i)
            if (isSelectable (i) && !(inSubmenu() && i == 0))
                first = i;
        if (first >= 0)
        {
            mark = first;
            scrollIntoView (mark);
            tellMark();
        }
    }
    repaint();
}

// Has to run after a change of scroll, size or inset, or the screen reader would find the rows in
// their old places. The search field follows the inset but not the scroll.
void TolvenDropdown::layoutElements()
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] != nullptr)
            elements[i]->setBounds (rowBounds (static_cast<int> (i)).getSmallestIntegerContainer());
    if (searchMode)
        field->setBounds (34, juce::roundToInt (topInset + 6.0f),
                          juce::roundToInt (static_cast<float> (getWidth()) - 48.0f), 28);
}

void TolvenDropdown::scrollIntoView (int row)
{
    const auto bounds = rowBounds (row);
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;
    // The top edge lies below the search header, because a row behind it is not visible. In a
    // height of 300 the lower limit is 295, so a row ending at 320 scrolls the list by 25.
    const auto visibleTop = topInset + 1.0f + headerSpace();
    if (bounds.getY() < visibleTop)
        scrollBy (bounds.getY() - visibleTop);
    else if (bounds.getBottom() > static_cast<float> (getHeight()) - 5.0f)
        scrollBy (bounds.getBottom() - (static_cast<float> (getHeight()) - 5.0f));
}

void TolvenDropdown::setTopInset (float inset)
{
    inset = std::max (inset, 0.0f);
    if (inset == topInset)
        return;
    topInset = inset;
    // The inset changes how far the list can scroll, so the old position may be out of range.
    scroll = std::clamp (scroll, 0.0f, maxScroll());
    layoutElements();
    repaint();
}

void TolvenDropdown::scrollBy (float delta)
{
    const auto next = std::clamp (scroll + delta, 0.0f, maxScroll());
    // Nothing moves at either end, so neither layout nor painting is done.
    if (next == scroll)
        return;
    scroll = next;
    layoutElements();
    repaint();
}

// Sets the index alone, without check, repaint or speech; the caller sees to those.
void TolvenDropdown::setMark (int row)
{
    mark = row;
}

// The row must exist, as the index is not checked here.
juce::String TolvenDropdown::spokenRow (int row) const
{
    const auto& r = rows[(size_t)row];
    auto text = spokenText (textOf (r.text));
    if (!r.extraText.empty())
        text << ", " << spokenText (textOf (r.extraText));
    return text;
}

// There are two ways to tell of a mark. While the user types in the search field, the reader's
// focus has to stay there, so the row is spoken as text. Otherwise the reader's focus moves to the
// row's element.
void TolvenDropdown::tellMark()
{
    if (mark < 0)
        return;
    if (!searchMode || listKeys)
        announceMark();
    else
        say (spokenRow (mark));
}

void TolvenDropdown::say (const juce::String& text)
{
    // The same text twice running is dropped, so a refresh that leads to the same result is not
    // read out again.
    if (text.isEmpty() || text == lastSaid)
        return;
    lastSaid = text;
    announceText (text, juce::AccessibilityHandler::AnnouncementPriority::medium);
}

void TolvenDropdown::markDefault()
{
    // Search results are showing, and the mark chosen for them stands.
    if (searchMode && resultCount >= 0)
        return;

    mark = -1;
    // A checked row comes first, so the menu opens at the present choice. Without one, the first
    // row that can be selected is taken.
    for (int i = 0; i < static_cast<int> (rows.size()) && mark < 0; ++i)
        if (isSelectable (i) && rows[(size_t)i].checked)
            mark = i;
    if (mark < 0)
    {
        for (int i = 0; i < static_cast<int> (rows.size()) && mark < 0; ++i)
            if (isSelectable (i))
                mark = i;
        tellMark();
    }
    if (mark >= 0 && maxScroll() > 0.0f)
    {
        // Puts the middle of the row, 15 below its top, at half the height. With no inset or
        // header, a row top of 600 and a height of 300 give 1 + 600 + 15 - 150 = 466, which is
        // then kept within the scroll range.
        const auto middle =
            topInset + 1.0f + headerSpace() + rowTops[(size_t)mark] + 15.0f - static_cast<float> (getHeight()) * 0.5f;
        scroll = std::clamp (std::round (middle), 0.0f, maxScroll());
        layoutElements();
    }
    repaint();
}

// Steps past separators and disabled rows and stops at the ends without going round. If nothing
// further can be selected, the mark stays where it was.
void TolvenDropdown::moveMark (int direction)
{
    const auto count = static_cast<int> (rows.size());
    if (count == 0)
        return;
    const int step = direction < 1 ? -1 : 1;
    // Without a mark the walk starts just outside the list, so Down finds the first row and Up the
    // last.
    int at = mark >= 0 ? mark : (step < 0 ? count : -1);
    for (int i = 0; i < count; ++i)
    {
        at += step;
        if (at < 0 || at >= count)
            return;
        if (isSelectable (at))
        {
            mark = at;
            scrollIntoView (mark);
            tellMark();
            repaint();
            return;
        }
    }
}

void TolvenDropdown::markEdge (bool toEnd)
{
    // With the mark cleared, moveMark starts from beyond the chosen end.
    mark = -1;
    moveMark (toEnd ? -1 : 1);
}

// Does what the marked row stands for and returns false if there was nothing to do. The row that
// leads back is tested first, then sub-menus, so onChoose gets the id of a plain choice.
bool TolvenDropdown::takeMarked()
{
    if (!isSelectable (mark))
        return false;
    if (inSubmenu() && mark == 0)
        return closeSubmenu();
    if (hasOpenableSubmenu (mark))
        return openSubmenu (mark, true);
    if (onChoose)
        onChoose (rows[(size_t)mark].id);
    return true;
}

bool TolvenDropdown::openSubmenu (int row, bool markFirst)
{
    if (!hasOpenableSubmenu (row))
        return false;
    // The row's place in its own level: search results and kept items sit at other row indexes.
    const auto index = row < static_cast<int> (levelIndex.size()) ? levelIndex[(size_t)row] : -1;
    if (index < 0)
        return false;
    path.push_back (index);
    rebuildRows (-1, markFirst);
    // Called once the new rows are in place, so a listener that asks for the height gets the new
    // one. closeSubmenu and runSearch keep the same order.
    if (onContentChanged)
        onContentChanged();
    announceMark();
    return true;
}

bool TolvenDropdown::closeSubmenu()
{
    if (!inSubmenu())
        return false;
    const auto j = path.back();
    path.pop_back();
    // Marks the row whose sub-menu was just left. If the level above is a sub-menu too, its items
    // start two rows down: leaving {3, 1} marks row 3, while leaving {3} marks row 3 of the top
    // level, which has no such offset.
    rebuildRows (inSubmenu() ? j + 2 : j, false);
    if (onContentChanged)
        onContentChanged();
    announceMark();
    return true;
}

void TolvenDropdown::announceMark()
{
    // Kept up to date even when a message is already waiting, so that message acts on the latest
    // mark.
    announcedMark = mark;
    announcedRows = rowsBuilt;
    // In a later message, once: the elements a rebuild just made are known to the reader by
    // then, and a burst of keys moves the reader's focus once, to where the mark ended.
    if (focusPending)
        return;
    focusPending = true;
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<TolvenDropdown> (this)]
        {
            // The dropdown may have been deleted before the message ran.
            auto* self = safe.getComponent();
            if (self == nullptr)
                return;
            self->focusPending = false;
            // A mark the mouse or a rebuild moved since was not asked for.
            const auto row = self->announcedMark;
            if (row < 0 || row != self->mark || self->announcedRows != self->rowsBuilt ||
                row >= static_cast<int> (self->elements.size()) || self->elements[(size_t)row] == nullptr)
                return;
            if (auto* handler = self->elements[(size_t)row]->getAccessibilityHandler())
                postAccessibilityFocus (*handler);
        });
}

// Gives the keys back to the search field. The dropdown stops wanting focus itself, so that it
// does not compete with the field for it.
void TolvenDropdown::focusField()
{
    listKeys = false;
    setWantsKeyboardFocus (false);
    if (searchMode && field->isShowing())
        field->grabKeyboardFocus();
    repaint();
}

//==============================================================================
std::vector<TolvenDropdown::Match> TolvenDropdown::findMatches (const juce::String& query) const
{
    // An item matches when each word typed occurs somewhere in its name or detail, in any order. A
    // query of blanks has no words and finds nothing.
    const auto q = query.trim().toLowerCase();
    const auto words = wordsOf (q, " ");
    std::vector<Match> matches;
    if (words.isEmpty())
        return matches;
    const auto& first = words[0];

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const bool all =
            std::all_of (words.begin(), words.end(),
                         [&e] (const juce::String& w) { return e.name.contains (w) || e.detail.contains (w); });
        if (!all)
            continue;
        // Lower is better: 0 if the name starts with the whole query, 1 if a word of the name
        // starts with the first word typed, 2 if a word of the detail does, 3 if the words are
        // merely contained. "pad wa" finds "Warm Pad" with rank 1, through its second word.
        int rank = 3;
        if (e.name.startsWith (q))
            rank = 0;
        else if (anyStartsWith (e.nameWords, first))
            rank = 1;
        else if (anyStartsWith (e.detailWords, first))
            rank = 2;
        matches.push_back ({static_cast<int> (i), rank});
    }

    // Rank, then the name without case: a strict weak order, so the library's stable sort holds.
    std::stable_sort (matches.begin(), matches.end(),
                      [this] (const Match& a, const Match& b)
                      {
                          if (a.rank != b.rank)
                              return a.rank < b.rank;
                          return searchItems[(size_t)a.item].name.compareIgnoreCase (searchItems[(size_t)b.item].name) <
                                 0;
                      });
    return matches;
}

void TolvenDropdown::textEditorTextChanged (juce::TextEditor&)
{
    runSearch();
}

void TolvenDropdown::runSearch()
{
    // handleFieldKey may have searched for this text already. The field's posted change then finds
    // it unchanged and does not rebuild the rows or move the mark again.
    if (!searchMode || field->getText() == lastQuery)
        return;
    lastQuery = field->getText();

    if (lastQuery.trim().isNotEmpty())
        showMatches();
    else
    {
        // Blank text brings back the ordinary top level. -1 means that no search is showing, which
        // differs from 0, a search that found nothing.
        resultCount = -1;
        path.clear();
        rebuildRows (-1, false);
        for (int i = 0; i < static_cast<int> (rows.size()); ++i)
            if (isSelectable (i))
            {
                mark = i;
                scrollIntoView (i);
                break;
            }
    }

    if (onContentChanged)
        onContentChanged();

    // Spoken after the rows are ready. With no match, the first row is the message that says so,
    // and its text is read out.
    if (resultCount == 0 && !rows.empty())
        say (textOf (rows.front().text));
    else if (resultCount > 0 && mark >= 0)
        say (juce::String (resultCount) + (resultCount == 1 ? " plug-in. " : " plug-ins. ") + spokenRow (mark));
}

// Fills rows and levelIndex itself, then calls rebuildRows with -2 so that they are measured but
// not replaced by the menu level.
void TolvenDropdown::showMatches()
{
    const auto matches = findMatches (lastQuery);
    resultCount = static_cast<int> (matches.size());
    path.clear();
    rows.clear();
    levelIndex.clear();

    for (size_t i = 0; i < matches.size() && i < (size_t)shownMatches; ++i)
    {
        const auto& item = searchItems[(size_t)matches[i].item];
        auto row = plainRow (item.name, item.id, true);
        row.extraText = item.detail.toStdString();
        row.checked = item.checked;
        rows.push_back (row);
        // Results are not items of the menu, so they have no index there.
        levelIndex.push_back (-1);
    }
    if (matches.empty())
    {
        rows.push_back (plainRow (juce::String (juce::CharPointer_UTF8 ("No plug-in called \xe2\x80\x9c")) +
                                      lastQuery.trim() + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x9d")),
                                  0, false));
        levelIndex.push_back (-1);
    }
    else if (matches.size() > (size_t)shownMatches)
    {
        // Eleven matches show eight rows and "And 3 more". The row has id 0 and is disabled, so
        // the mark passes over it.
        rows.push_back (plainRow ("And " + juce::String ((int)matches.size() - shownMatches) + " more", 0, false));
        levelIndex.push_back (-1);
    }

    if (keepLast > 0)
    {
        Item separator;
        separator.separator = true;
        rows.push_back (separator);
        levelIndex.push_back (-1);
        // The last items of the menu stay in reach below the results. They keep their real index
        // in items, so a sub-menu among them opens the right branch, and separators among them are
        // left out.
        for (auto i = items.size() - (size_t)keepLast; i < items.size(); ++i)
            if (!items[i].separator)
            {
                rows.push_back (items[i]);
                levelIndex.push_back (static_cast<int> (i));
            }
    }

    rebuildRows (-2, false);
    if (matches.empty())
    {
        // Kept items may be selectable, but with nothing found none is marked, so Return does not
        // take one the user didn't look for.
        mark = -1;
        repaint();
        return;
    }
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
        if (isSelectable (i))
        {
            mark = i;
            scrollIntoView (i);
            break;
        }
    repaint();
}

//==============================================================================
int TolvenDropdown::rowAt (juce::Point<float> p) const
{
    // Rows scrolled up behind the search field still have bounds there, so points above the list's
    // top are turned away first.
    const auto top = searchMode ? topInset + 35.0f : 1.0f;
    if (p.x < 1.0f || p.x >= static_cast<float> (getWidth()) - 1.0f || p.y < top ||
        p.y >= static_cast<float> (getHeight()) - 1.0f)
        return -1;
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
        if (!rows[(size_t)i].separator && rowBounds (i).contains (p))
            return i;
    return -1;
}

// The mark follows the pointer and is cleared over a separator, a disabled row or no row. This is
// not told to the screen reader.
void TolvenDropdown::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position);
    const auto next = isSelectable (row) ? row : -1;
    if (next != mark)
    {
        mark = next;
        repaint();
    }
}

void TolvenDropdown::mouseDown (const juce::MouseEvent& e)
{
    // Remembers which set of rows was pressed, for mouseUp to compare.
    pressedRows = rowsBuilt;
    mouseMove (e);
}

void TolvenDropdown::mouseDrag (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void TolvenDropdown::mouseExit (const juce::MouseEvent&)
{
    if (mark != -1)
    {
        mark = -1;
        repaint();
    }
}

void TolvenDropdown::mouseUp (const juce::MouseEvent& e)
{
    // Rows rebuilt under a held press (the search narrowed, a key opened or closed a sub-menu)
    // put another row under the pointer: the release takes nothing the user didn't press.
    const bool rebuiltSincePress = pressedRows >= 0 && pressedRows != rowsBuilt;
    // Back to -1, so a release without a press seen here is not held against an older one.
    pressedRows = -1;
    if (rebuiltSincePress)
    {
        mouseMove (e);
        return;
    }

    const auto row = rowAt (e.position);
    if (!isSelectable (row))
        return;
    if (hasOpenableSubmenu (row))
    {
        openSubmenu (row, false);
        // The rows have just been replaced, so the mark goes to whatever lies under the pointer
        // now. That row is marked but not taken.
        const auto now = rowAt (e.position);
        mark = isSelectable (now) ? now : -1;
        repaint();
        return;
    }
    mark = row;
    takeMarked();
}

void TolvenDropdown::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY moves the list towards its top. A delta of 0.25 is 30 units, the height of
    // one row.
    scrollBy (-120.0f * wheel.deltaY);
}

bool TolvenDropdown::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // In a search the list has the keys only after Tab. Tab or Escape gives them back, and Escape
    // then also does its work in the field.
    if (searchMode && listKeys)
    {
        if (code == juce::KeyPress::tabKey)
        {
            focusField();
            return true;
        }
        if (code == juce::KeyPress::escapeKey)
        {
            focusField();
            return handleFieldKey (key);
        }
        const auto c = key.getTextCharacter();
        // A printable character goes on with the query. Space is left out, since in the list it
        // takes the marked row.
        if (c > 0x20 && !key.getModifiers().isCtrlDown() && !key.getModifiers().isAltDown())
        {
            focusField();
            // The character joins the end of what was typed. The search runs right here, so the
            // rows fit the text before another key is handled.
            field->moveCaretToEnd();
            field->insertTextAtCaret (juce::String::charToString (c));
            runSearch();
            return true;
        }
    }

    // The list's own keys, used in a plain menu and in a search after Tab. Left and Right return
    // what the sub-menu calls say, so a key with nothing to open or close counts as not handled.
    if (code == juce::KeyPress::upKey)
        moveMark (-1);
    else if (code == juce::KeyPress::downKey)
        moveMark (1);
    else if (code == juce::KeyPress::homeKey)
        markEdge (false);
    else if (code == juce::KeyPress::endKey)
        markEdge (true);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        takeMarked();
    else if (code == juce::KeyPress::rightKey)
        return openSubmenu (mark, true);
    else if (code == juce::KeyPress::leftKey)
        return closeSubmenu();
    else if (code == juce::KeyPress::escapeKey)
    {
        if (onEscape)
            onEscape();
    }
    else
        return false;
    return true;
}

bool TolvenDropdown::handleFieldKey (const juce::KeyPress& key)
{
    if (!searchMode)
        return false;
    // The field tells of a change in a posted message; keys that came in with the typing are
    // handled before it, and must act on the results of what was typed.
    runSearch();
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();

    if (code == juce::KeyPress::upKey)
        moveMark (-1);
    else if (code == juce::KeyPress::downKey)
        moveMark (1);
    else if (code == juce::KeyPress::returnKey)
        takeMarked();
    else if (code == juce::KeyPress::tabKey && !mods.isCtrlDown() && !mods.isAltDown())
    {
        listKeys = true;
        // Focus must be wanted before it is taken, as JUCE does not give it to a component that
        // refuses it.
        setWantsKeyboardFocus (true);
        if (isShowing())
            grabKeyboardFocus();
        // A search that found nothing left no mark. Tab marks the first row that can be selected,
        // which makes the kept items reachable by key.
        if (mark < 0)
        {
            for (int i = 0; i < static_cast<int> (rows.size()); ++i)
                if (isSelectable (i))
                {
                    mark = i;
                    scrollIntoView (i);
                    break;
                }
        }
        announceMark();
        repaint();
    }
    else if (code == juce::KeyPress::escapeKey)
    {
        // Escape works in two steps: with text it empties the field, and with none it goes to
        // onEscape.
        if (field->getText().isEmpty())
        {
            if (onEscape)
                onEscape();
            return true;
        }
        // No notification is sent for this, so runSearch is called directly to bring the menu
        // level back.
        field->setText ({}, juce::dontSendNotification);
        runSearch();
        listKeys = false;
        setWantsKeyboardFocus (false);
        if (field->isShowing())
            field->grabKeyboardFocus();
        repaint();
    }
    else if (code == juce::KeyPress::rightKey && field->getText().isEmpty())
        return openSubmenu (mark, true);
    else if (code == juce::KeyPress::leftKey && field->getText().isEmpty())
        return closeSubmenu();
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> TolvenDropdown::createAccessibilityHandler()
{
    struct Handler : juce::AccessibilityHandler
    {
        explicit Handler (TolvenDropdown& d)
            : juce::AccessibilityHandler (d, juce::AccessibilityRole::popupMenu), dropdown (d)
        {
        }
        // Read when asked, so the name follows the open level without a new handler.
        juce::String getTitle() const override { return dropdown.levelTitle(); }
        TolvenDropdown& dropdown;
    };
    return std::make_unique<Handler> (*this);
}

// In a sub-menu the first row holds the label of the item that opened it, and that names the
// level.
juce::String TolvenDropdown::levelTitle() const
{
    if (!inSubmenu() || rows.empty())
        return "Choices";
    return spokenText (textOf (rows.front().text));
}

void TolvenDropdown::resized()
{
    // A taller dropdown can scroll less, so the old position may be too far down.
    scroll = std::clamp (scroll, 0.0f, maxScroll());
    layoutElements();
}

//==============================================================================
void TolvenDropdown::paint (juce::Graphics& g)
{
    const auto saved = beginPixelGrid (g, *this);
    setPixelGridFor (*this);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto regular = regularFont();

    g.fillAll (colours.background);

    if (searchMode)
    {
        g.setColour (field->hasKeyboardFocus (true) ? colours.ink : colours.lineStrong);
        strokeCrispRect (g, {6.0f, topInset + 5.0f, width - 12.0f, 30.0f}, 1.0f, false);
        const auto c = std::round (topInset + 20.0f) - 0.5f;
        juce::Path magnifier;
        magnifier.addEllipse (12.0f, c - 5.0f, 9.0f, 9.0f);
        magnifier.startNewSubPath (19.6f, c + 2.6f);
        magnifier.lineTo (23.0f, c + 6.0f);
        g.setColour (field->getText().isNotEmpty() ? colours.ink : colours.textTertiary);
        strokeFilled (g, magnifier);
    }

    {
        // Clips the rows to the list area, so half-scrolled ones do not run over the search field
        // or the border. The scroll bar and border are drawn after the clip ends.
        juce::Graphics::ScopedSaveState state (g);
        const auto listTop = searchMode ? topInset + 35.0f : 1.0f;
        g.reduceClipRegion (
            fitToFrameInner ({1.0f, listTop, width - 2.0f, height - 1.0f - listTop}, getLocalBounds().toFloat(), 1.0f)
                .getSmallestIntegerContainer());

        for (int i = 0; i < static_cast<int> (rows.size()); ++i)
        {
            const auto b = rowBounds (i);
            // Rows wholly outside the height are skipped; those partly visible are left to the
            // clip.
            if (b.getY() >= height || b.getBottom() <= 0.0f)
                continue;
            const auto& r = rows[(size_t)i];
            const auto middle = std::round (b.getCentreY());
            if (r.separator)
            {
                g.setColour (colours.separator);
                fillCrispRect (g, {b.getX() + 10.0f, middle, b.getWidth() - 20.0f, 1.0f});
                continue;
            }

            const bool selectable = isSelectable (i);
            const auto ink = selectable ? colours.ink : colours.textTertiary;
            if (i == mark && selectable)
            {
                g.setColour (colours.surface);
                g.fillRect (b);
                // The fill alone is too close to the background for a keyboard user to see which
                // row Return takes; the outline reads at 3:1 at least.
                g.setColour (colours.textTertiary);
                strokeCrispRect (g, b.reduced (1.0f, 0.0f), 1.0f, false);
            }
            g.setColour (ink);
            if (r.checked)
            {
                const auto x0 = b.getX() + 11.0f;
                const auto y0 = std::round (middle - 6.0f);
                juce::Path tick;
                tick.startNewSubPath (x0 + 1.5f, y0 + 6.5f);
                tick.lineTo (x0 + 4.5f, y0 + 9.5f);
                tick.lineTo (x0 + 10.5f, y0 + 2.5f);
                strokeFilled (g, tick);
            }
            const bool back = inSubmenu() && i == 0;
            if (back)
                strokeFilled (g, chevron (b.getX() + 17.0f, middle, true));

            auto labelRight = b.getRight() - 10.0f;
            // The arrow takes room at the right, so the label has to end further left.
            if (hasOpenableSubmenu (i))
            {
                g.setColour (i == mark ? colours.ink : colours.textTertiary);
                strokeFilled (g, chevron (b.getRight() - 16.0f, middle, false));
                labelRight = b.getRight() - 26.0f;
            }

            const auto label = textOf (r.text);
            if (!r.extraText.empty())
            {
                const auto detail = textOf (r.extraText);
                const auto d = textWidth (regular, detail);
                const auto l = textWidth (regular, label);
                // The detail is drawn only if it fits beside the whole label. At width 300 the row
                // ends at 299, so 283 is available: a label of 120 and a detail of 100 need 270
                // and fit, while a detail of 120 needs 290 and is left out.
                if (b.getRight() - 16.0f >= l + 34.0f + 16.0f + d)
                {
                    g.setColour (colours.textTertiary);
                    g.setFont (regular);
                    g.drawText (
                        detail,
                        juce::Rectangle<float> (b.getRight() - 16.0f - d - 1.0f, b.getY(), d + 2.0f, b.getHeight()),
                        juce::Justification::centredRight, false);
                    labelRight = b.getRight() - 16.0f - d - 16.0f;
                }
            }
            g.setColour (ink);
            g.setFont (back ? backFont() : regular);
            g.drawText (label, juce::Rectangle<float> (34.0f, b.getY(), labelRight - 34.0f, b.getHeight()),
                        juce::Justification::centredLeft, true);
        }
    }

    if (maxScroll() > 0.0f)
    {
        const auto trackTop = topInset + 1.0f + headerSpace();
        const auto j = height - trackTop - 5.0f;
        // The thumb takes the same share of the track as the track does of the rows. A track of
        // 200 for rows of 500 gives 80, and at full scroll it starts 120 down and ends with the
        // track. Long lists keep a thumb of at least 16.
        const auto thumb = std::round (std::max (j * j / rowsHeight(), 16.0f));
        const auto start = std::round (trackTop + (j - thumb) * scroll / maxScroll());
        g.setColour (colours.lineStrong);
        fillCrispRect (g, {width - 5.0f, start, 2.0f, thumb});
    }

    // Drawn last, so that no row covers the border.
    g.setColour (colours.control);
    strokeCrispRect (g, getLocalBounds().toFloat(), 1.0f, false);
    restorePixelGrid (saved);
}

//==============================================================================
juce::Rectangle<double> TolvenDropdown::placeOnScreen (juce::Rectangle<double> anchor, double width, double height,
                                                       juce::Rectangle<double> area, bool aboveFirst)
{
    // Without a usable area the menu goes straight under the anchor at the size asked for.
    if (area.getWidth() <= 0.0 || area.getHeight() <= 0.0)
        return {anchor.getX(), anchor.getBottom(), width, height};

    auto y = anchor.getBottom();
    const auto below = area.getBottom() - anchor.getBottom();
    const auto above = anchor.getY() - area.getY();
    // Takes a side where the whole height fits, below unless aboveFirst is set, and otherwise the
    // roomier side with the height cut to it. In an area from 0 to 1000 with an anchor from 700 to
    // 730, a height of 400 goes above at y 300, while 800 is cut to 700 and starts at 0.
    if (aboveFirst && above >= height)
        y = anchor.getY() - height;
    else if (height > below)
    {
        if (above >= height)
            y = anchor.getY() - height;
        else if (above > below)
        {
            y = area.getY();
            height = std::max (above, 0.0);
        }
        else
            height = std::max (below, 0.0);
    }
    width = std::min (width, area.getWidth());
    // Lines up with the anchor's left edge, moves left if it would pass the right side, and does
    // not go beyond the area's left.
    const auto x = std::max (std::min (area.getRight() - width, anchor.getX()), area.getX());
    return {x, y, width, height};
}

// Stretches a menu that lies within the face so that its far edge falls where the face allows, and
// returns with it the inset for the rows. A rectangle that is empty or sticks out of the face
// comes back as it was.
TolvenDropdown::Placed TolvenDropdown::placeBesideFace (juce::Rectangle<float> rect, juce::Rectangle<float> anchor,
                                                        const FaceGeometry& face)
{
    const auto faceHeight = face.faceHeight();
    if (rect.isEmpty() || rect.getY() < -0.5f || rect.getBottom() > faceHeight + 0.5f)
        return {rect, 0.0f};

    if (rect.getY() >= anchor.getBottom() - 0.5f)
    {
        const auto g = std::max (rect.getBottom(), face.clearEdge (rect.getBottom(), true));
        float bottom;
        // Below the anchor the bottom edge moves down. It goes right to the end of the face if
        // less than 64 would be left there, if the edge lies past the content, or if cutsZone says
        // it would cut something.
        if (faceHeight - g < 64.0f || g > face.contentHeight() + 0.5f || face.cutsZone (g))
            bottom = faceHeight;
        else
            bottom = face.clearEdge (g + 1.0f, true) == g + 1.0f ? std::min (g + 1.0f, faceHeight) : g;
        const auto top = std::min (rect.getY(), bottom);
        return {{rect.getX(), top, rect.getWidth(), std::max (bottom - top, 0.0f)}, 0.0f};
    }

    // Above the anchor the top edge moves up and the bottom stays. The height gained comes back as
    // the inset, which keeps the rows in place: a top of 100 moved to 80 gives an inset of 20. A
    // top that would land under 64 goes to 0, and the inset is then 100.
    auto t = std::min (rect.getY(), face.clearEdge (rect.getY(), false));
    if (t < 64.0f)
        t = 0.0f;
    return {{rect.getX(), t, rect.getWidth(), std::max (rect.getBottom() - t, 0.0f)}, rect.getY() - t};
}

} // namespace quorlin::tolven::ui
