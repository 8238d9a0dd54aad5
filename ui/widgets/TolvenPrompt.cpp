/*
 * Asks the user for a line of text or for one entry of a searchable list, and hands the answer to
 * `onDone` once. askText or askChoice loads the question, layOut places it and openInWindow hosts
 * it in a pop-up window. In a list, narrowChoices turns the field's text into `visible`, whose
 * values are entry numbers or, below zero, group headings; `marked`, hover, painting and the
 * screen-reader elements all count rows of it. Keys, mouse and screen reader move `marked`, and
 * each way out ends in finish. A change of rows, mark or scroll has to be followed by
 * updateElements and a repaint.
 */
#include "ui/widgets/TolvenPrompt.h"

#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/Glyph.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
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
    // The list area is 240 px tall, so 8 whole rows fit; the page keys' step of 8 matches that.
    constexpr float rowHeight = 30.0f;
    const juce::String ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    juce::Font font (float size, int weight)
    {
        return themeFontByWeight (size, weight, 0.0f);
    }

    // One line of text, its baseline centring its ascent and descent in the band.
    void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& f, float x, float y, float h)
    {
        g.setFont (f);
        // With a band at y 12 of height 20, an ascent of 13 and a descent of 4, the baseline is 12
        // + 1.5 + 13 = 26.5, rounded to 27.
        const auto baseline = std::round (y + (h - (f.getAscent() + f.getDescent())) / 2.0f + f.getAscent());
        g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline));
    }

} // namespace

//==============================================================================
class TolvenPrompt::Element : public juce::Component
{
public:
    // An id of 0 or more is a row number in `visible`, not an entry number; -1 is Cancel and -2
    // the button that takes the answer.
    Element (TolvenPrompt& owner, int elementId) : prompt (owner), id (elementId)
    {
        // Clicks pass through to the prompt, which finds the row or button itself with rowAt and
        // buttonAt; the elements exist for the screen reader alone.
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
    }

    int elementId() const noexcept { return id; }

    juce::String shownTitle; // a row's title as the screen reader was last given it

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        struct Handler : juce::AccessibilityHandler
        {
            explicit Handler (Element& e)
                : juce::AccessibilityHandler (
                      e, e.id < 0 ? juce::AccessibilityRole::button : juce::AccessibilityRole::listItem,
                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                              [&e] { e.press(); })),
                  element (e)
            {
            }

            // Looked up at each call, since a row's element can outlive a narrowing and then stand
            // for another entry.
            juce::String getTitle() const override
            {
                auto& p = element.prompt;
                if (element.id == -1)
                    return "Cancel";
                if (element.id == -2)
                    return p.buttonText;
                return p.rowTitle (element.id);
            }

            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState();
                if (element.id >= 0)
                {
                    // Only rows can be selected, and the selected one is the prompt's mark, so the
                    // reader's view follows keys and mouse without a second copy of the state.
                    state = state.withSelectable();
                    if (element.id == element.prompt.marked)
                        state = state.withSelected();
                }
                return state;
            }

            Element& element;
        };
        return std::make_unique<Handler> (*this);
    }

private:
    void press()
    {
        if (id >= 0)
        {
            // A press on a row marks it and does not take it. Marking changes neither rows nor
            // scroll, so updateElements finds the same ids and keeps this element alive while its
            // own press is running.
            prompt.markRow (id);
            return;
        }
        // The take button is disabled while nothing can be taken, and a press from the screen
        // reader has to respect that too.
        if (isEnabled())
            prompt.finish (id == -2);
    }

    TolvenPrompt& prompt;
    int id;
};

//==============================================================================
TolvenPrompt::TolvenPrompt()
    : colours (accentColour (currentBackground(), accentChoice, customColour)),
      fieldLook (std::make_unique<popup::FieldLook>()), field (std::make_unique<popup::Field> (*fieldLook))
{
    // Holds because paint starts by filling the whole component with the background colour.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    addAppearanceListener (this);

    // Keys typed in the field reach the same handler as keys sent to the prompt or its window, so
    // the list can be driven without leaving the field.
    field->ownerKey = [this] (const juce::KeyPress& key) { return handleKey (key); };
    // The field's border is drawn by the prompt's paint and changes with focus, so the prompt has
    // to repaint, not just the field.
    field->focusChanged = [this] (bool) { repaint(); };
    field->addListener (this);
    addAndMakeVisible (*field);
    applyFieldColours();
}

TolvenPrompt::~TolvenPrompt()
{
    removeAppearanceListener (this);
    field->removeListener (this);
    // A window still open is taken out of its modal state and off the desktop before it is
    // deleted, since it hosts this very component.
    if (holder != nullptr)
    {
        if (juce::Component::getCurrentlyModalComponent() == holder.get())
            holder->exitModalState (0);
        holder->removeFromDesktop();
        holder.reset();
    }
    // The elements hold a reference to the prompt and read its members, so they go while those
    // members still exist.
    elements.clear();
}

void TolvenPrompt::setAccent (FaceAccent accent, juce::Colour custom)
{
    accentChoice = accent;
    customColour = custom;
    appearanceChanged();
}

void TolvenPrompt::appearanceChanged()
{
    // The palette is worked out again from the current background, so this serves both a new
    // accent and a change of appearance.
    colours = accentColour (currentBackground(), accentChoice, customColour);
    applyFieldColours();
    repaint();
    if (holder != nullptr)
        holder->repaint();
}

void TolvenPrompt::applyFieldColours()
{
    field->setColour (juce::TextEditor::textColourId, colours.ink);
    field->setColour (juce::TextEditor::highlightColourId, colours.ink);
    field->setColour (juce::CaretComponent::caretColourId, colours.ink);
    // Selected text is the background colour on ink, the same reversal that paint gives the marked
    // row.
    field->setColour (juce::TextEditor::highlightedTextColourId, colours.background);
    field->setTextToShowWhenEmpty (choiceMode ? "Search" : "", colours.textTertiary);
    // Setting textColourId affects only text entered later; what the field already holds has to be
    // recoloured separately.
    field->applyColourToAllText (colours.ink);
}

void TolvenPrompt::setWidth (int w)
{
    // Narrower requests are raised to 320 first, so asking for 200 and then 300 lays out once at
    // most.
    w = std::max (w, 320);
    if (w == width)
        return;
    width = w;
    layOut();
    repaint();
}

void TolvenPrompt::askText (const juce::String& newTitle, const juce::String& newMessage,
                            const juce::String& initialText)
{
    // Set before applyFieldColours and layOut, which both choose by it: the \"Search\" hint and
    // the list belong to the other mode.
    choiceMode = false;
    title = newTitle;
    message = newMessage;
    buttonText = "OK";
    // Read out as a screen reader reads best: a value's example may hold a minus sign or "ms".
    field->setTitle (spokenText (title));
    field->setDescription (spokenText (message));
    setTitle (spokenText (title));
    applyFieldColours();
    field->setText (initialText, juce::dontSendNotification);
    // With the offered text selected, the first key typed replaces it.
    field->selectAll();
    layOut();
}

void TolvenPrompt::askChoice (const juce::String& newTitle, std::vector<Choice> newChoices,
                              const juce::String& newButtonText, const juce::String& newNoChoicesText)
{
    choiceMode = true;
    title = newTitle;
    buttonText = newButtonText;
    noChoicesText = newNoChoicesText;
    choices = std::move (newChoices);
    // Groups are numbered by first appearance: entries grouped B, A, B give B number 0 and A
    // number 1. narrowChoices stores these numbers in its heading rows.
    groups.clear();
    for (const auto& choice : choices)
        if (choice.group.isNotEmpty())
            groups.addIfNotAlreadyThere (choice.group);
    applyFieldColours();
    field->setTitle (spokenText (title + ", search"));
    field->setDescription ("Type to narrow the list. Up and Down move through it, Return takes the one marked.");
    setTitle (spokenText (title));
    // Cleared without a notification, because narrowChoices is called directly below and needs no
    // second run.
    field->setText ({}, juce::dontSendNotification);
    layOut();
    narrowChoices();
}

// Works out every area from the width and the mode, then sizes the component to fit. In a list the
// field spans 44 to 74, the list 87 to 327 and the buttons start at 340, for a height of 382.
void TolvenPrompt::layOut()
{
    const auto w = static_cast<float> (width);
    titleArea = {12.0f, 12.0f, w - 24.0f, 20.0f};
    float fieldY, b;
    if (choiceMode)
    {
        fieldY = 44.0f;
        listArea = {1.0f, 87.0f, w - 2.0f, 240.0f};
        b = 340.0f;
        messageLines.clear();
    }
    else
    {
        messageLines = wrapKeepingSpaces (message, font (14.0f, 400), w - 24.0f);
        firstLineY = messageLines.isEmpty() ? 32.0f : 40.0f;
        // Two message lines start at 40 and end at 80, which puts the field at 12 + 40 + 40 = 92.
        // With no lines it is 12 + 0 + 32 = 44, as in a list. Either way 12 px separate it from
        // the text above.
        fieldY = 12.0f + 20.0f * static_cast<float> (messageLines.size()) + firstLineY;
        listArea = {};
        b = fieldY + 42.0f;
    }
    fieldBox = {12.0f, fieldY, w - 24.0f, 30.0f};

    const auto semibold = font (14.0f, 600);
    // Each button is its label plus 32 px, but at least 72. They are placed from the right edge:
    // at width 320 with both at 72, the take button starts at 236 and Cancel at 156.
    const auto t = std::max (72.0f, std::ceil (textWidth (semibold, buttonText)) + 32.0f);
    const auto c = std::max (72.0f, std::ceil (textWidth (semibold, "Cancel")) + 32.0f);
    takeArea = {w - 12.0f - t, b, t, 30.0f};
    cancelArea = {w - 12.0f - t - 8.0f - c, b, c, 30.0f};

    setSize (width, juce::roundToInt (b + 42.0f));
    // setSize calls resized only when the size really changes, so a new question of the same size
    // needs these two calls of its own.
    placeField();
    updateElements();
}

void TolvenPrompt::placeField()
{
    // 2 px to the left with a 2 px indent: the text stands where it did, with room for the
    // highlight's margin before its first letter.
    field->setIndents (2, 0);
    // The text starts at 22 + 2 = 24 and the field ends at width - 24, so it keeps 12 px from both
    // sides of its box, and 2 px above and below.
    field->setBounds (22, juce::roundToInt (fieldBox.getY() + 2.0f), std::max (0, width - 46), 26);
}

void TolvenPrompt::resized()
{
    placeField();
    updateElements();
}

// How far the rows overrun the list, or 0 when they fit: 10 rows make 300 px, so 60 px can be
// scrolled.
float TolvenPrompt::maxScroll() const
{
    return std::max (0.0f, rowHeight * static_cast<float> (rowCount()) - listArea.getHeight());
}

// The thumb's share of the list equals the list's share of the content: 10 rows give 240 * 240 /
// 300 = 192. Long lists stop at 16 px, as 200 rows would give 9.6. It is 0 when nothing scrolls.
float TolvenPrompt::thumbLength() const
{
    const auto h = listArea.getHeight();
    const auto content = rowHeight * static_cast<float> (rowCount());
    return maxScroll() > 0.0f ? std::round (std::max (16.0f, h * h / content)) : 0.0f;
}

// Gives \"12 plug-ins\" while all entries show and \"3 of 12\" once narrowed. Headings are left
// out of the count, or a grouped list would not match the number of entries.
juce::String TolvenPrompt::countText() const
{
    if (!choiceMode || choices.empty())
        return {};
    const auto n = static_cast<int> (choices.size());
    const auto m = selectableCount();
    if (m == n)
        return juce::String (n) + (n == 1 ? " plug-in" : " plug-ins");
    return juce::String (m) + " of " + juce::String (n);
}

int TolvenPrompt::selectableCount() const
{
    return (int)std::count_if (visible.begin(), visible.end(), [] (int entry) { return entry >= 0; });
}

// Heading values run down from -1: -1 is groups[0], -3 is groups[2]. Entry rows and rows out of
// range give an empty string, which paint takes to mean an ordinary row.
juce::String TolvenPrompt::headingAt (int row) const
{
    if (row < 0 || row >= rowCount() || visible[(size_t)row] >= 0)
        return {};
    return groups[-1 - visible[(size_t)row]];
}

// Text can be taken even when empty. A choice needs a marked row whose entry has a name; the mark
// is tested first because it may be -1.
bool TolvenPrompt::takeEnabled() const
{
    if (!choiceMode)
        return true;
    return isSelectable (marked) && choices[(size_t)visible[(size_t)marked]].name.isNotEmpty();
}

// Clamps the target into the list, looks onward in the step's direction for a row that is no
// heading, then back the other way. With a heading at row 0 and the mark at row 1, Up aims at 0,
// finds nothing beyond it, turns round and stays at 1. With no mark, both Up and Down reach the
// first entry. Gives -1 for an empty list.
int TolvenPrompt::nextSelectable (int from, int step) const
{
    if (visible.empty())
        return -1;
    const auto t = std::clamp (from + step, 0, rowCount() - 1);
    const int dir = step >= 0 ? 1 : -1;
    for (int i = t; i >= 0 && i < rowCount(); i += dir)
        if (isSelectable (i))
            return i;
    for (int i = t; i >= 0 && i < rowCount(); i -= dir)
        if (isSelectable (i))
            return i;
    return -1;
}

// Rebuilds `visible` from the field's text, then resets mark, scroll and hover, which all refer to
// the old rows. It says nothing aloud; narrowToField does that after typing.
void TolvenPrompt::narrowChoices()
{
    // Kept exactly as typed, before trimming, because narrowToField compares it with the field to
    // tell whether the list is up to date.
    narrowedText = field->getText();
    const auto q = narrowedText.trim().toLowerCase();
    const auto words = juce::StringArray::fromTokens (q, " ", "");
    const auto first = words.isEmpty() ? juce::String() : words[0];

    std::vector<std::pair<int, int>> passing; // rank, entry
    for (size_t i = 0; i < choices.size(); ++i)
    {
        const auto name = choices[i].name.toLowerCase();
        const auto haystack = name + " " + choices[i].detail.toLowerCase();
        // Each word must occur somewhere in the name or detail, in any order, so words from both
        // can be mixed in one search.
        if (!std::all_of (words.begin(), words.end(), [&] (const juce::String& w) { return haystack.contains (w); }))
            continue;
        // 0 when the name begins with the whole query, 1 when one of its words begins with the
        // first query word, 2 for the rest. \"delay st\" gives \"Delay Studio\" 0, \"Stereo
        // Delay\" 1 and an entry with both only in its detail 2.
        int rank = 2;
        if (q.isEmpty() || name.startsWith (q))
            rank = 0;
        else
            for (const auto& word : juce::StringArray::fromTokens (name, " -_", ""))
                if (word.isNotEmpty() && word.startsWith (first))
                {
                    rank = 1;
                    break;
                }
        passing.emplace_back (rank, static_cast<int> (i));
    }
    // The stable sort keeps the caller's order among entries of equal rank; with an empty query
    // all have rank 0 and the order is unchanged.
    std::stable_sort (passing.begin(), passing.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    // Entries without a group come first, best rank on top. The loop below then adds the groups,
    // so rank orders entries within a group but does not move one group above another.
    visible.clear();
    for (const auto& p : passing)
        if (choices[(size_t)p.second].group.isEmpty())
            visible.push_back (p.second);
    // Each group under its heading, in the order the entries came; a group the search empties
    // shows no heading.
    for (int g = 0; g < groups.size(); ++g)
    {
        bool headed = false;
        for (const auto& p : passing)
            if (choices[(size_t)p.second].group == groups[g])
            {
                if (!headed)
                    visible.push_back (-1 - g);
                headed = true;
                visible.push_back (p.second);
            }
    }
    // After typing, the best row is marked so that Return takes it; a heading at row 0 is stepped
    // over. With a blank search nothing is marked, and Return does nothing until a row is chosen.
    marked = q.isNotEmpty() ? nextSelectable (-1, 1) : -1;
    scroll = 0.0f;
    hoverRow = -1;
    // Having no entries at all and having none that match are told apart; the message is also what
    // announce says when a search leaves nothing.
    if (choices.empty())
        listMessage = noChoicesText;
    else if (visible.empty())
        listMessage = "No plug-in with that name.";
    else
        listMessage = {};
    updateElements();
    repaint();
}

void TolvenPrompt::markRow (int row)
{
    marked = row;
    announce (false);
    updateElements();
    repaint();
}

void TolvenPrompt::narrowToField()
{
    // The field tells of a change in a posted message; keys that came in with the typing are
    // handled before it, and must act on the list of what was typed.
    if (!choiceMode || field->getText() == narrowedText)
        return;
    // The list is rebuilt before it is announced, since the count and the message come from the
    // new rows.
    narrowChoices();
    announce (true);
}

// Returns true when the key is used up. Letters, Left and Right give false and are left to the
// field, as is everything once the prompt is finished.
bool TolvenPrompt::handleKey (const juce::KeyPress& key)
{
    if (finished)
        return false;
    narrowToField();
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        finish (false);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // Return is used up even when finish declines because no row is marked; the prompt then
        // just stays open.
        finish (true);
        return true;
    }
    if (!choiceMode || visible.empty())
        return false;

    int step = 0;
    if (code == juce::KeyPress::downKey)
        step = 1;
    else if (code == juce::KeyPress::upKey)
        step = -1;
    else if (code == juce::KeyPress::pageDownKey)
        step = 8;
    else if (code == juce::KeyPress::pageUpKey)
        step = -8;
    else
        return false;

    // Steps past an end are clamped: Page Down from row 5 of 10 aims at 13 and lands on 9.
    if (const auto next = nextSelectable (marked, step); next >= 0)
        marked = next;
    hoverRow = -1;
    if (marked >= 0)
    {
        // Scrolls only as far as needed to show the marked row whole. `need` is the least scroll
        // that brings its bottom into view: row 9 needs 270 + 30 - 240 = 60, so a scroll of 0
        // becomes 60. Going back up to row 1, need is 0 and the scroll drops to the row's top, 30.
        const auto top = rowHeight * static_cast<float> (marked);
        const auto need = std::max (0.0f, top + rowHeight - listArea.getHeight());
        scroll = need > scroll ? need : std::min ({scroll, maxScroll(), top});
    }
    updateElements();
    announce (false);
    repaint();
    return true;
}

bool TolvenPrompt::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key);
}

void TolvenPrompt::focusGained (FocusChangeType)
{
    // The window's focus comes after it shows and lands here, the first that takes keys: the
    // field gets it at once, so a name typed straight away replaces the offered one.
    if (field->isShowing())
        field->grabKeyboardFocus();
}

// The common end for keys, mouse, screen reader and a dismissed window. The first call that gets
// through sets `finished`, so a later one, such as the window reporting its dismissal, cannot
// report a second answer.
void TolvenPrompt::finish (bool take)
{
    if (finished)
        return;
    // Taking without a marked entry is turned down before `finished` is set, so the user can go on
    // choosing.
    if (choiceMode && take && !isSelectable (marked))
        return;

    finished = true;
    const auto text = field->getText().trim();
    // The id is 0 for a text question and for a cancel. The row is looked up only when a choice is
    // taken, where the test above has made the mark usable.
    const auto id = take && choiceMode ? choices[(size_t)visible[(size_t)marked]].id : 0;
    if (holder != nullptr)
    {
        if (juce::Component::getCurrentlyModalComponent() == holder.get())
            holder->exitModalState (take ? 1 : 0);
        holder->setVisible (false);
    }
    // The callback runs last and from a local copy, with text and id already worked out, so it may
    // replace `onDone` and no member is read after it.
    if (auto done = onDone)
        done (take, text, id);
}

// Speaks the marked entry, and after typing puts the count before it, as in \"3 of 12. Name,
// detail\". Text questions say nothing here.
void TolvenPrompt::announce (bool afterTyping)
{
    if (!choiceMode)
        return;
    juce::String s;
    // A search that leaves nothing is said as the list shows it: the caller's sentence is empty
    // while it offers entries.
    if (afterTyping)
        s = selectableCount() > 0 ? countText() : listMessage;
    if (isSelectable (marked))
    {
        const auto& c = choices[(size_t)visible[(size_t)marked]];
        if (c.name.isNotEmpty())
            s = (s.isNotEmpty() ? s + ". " : juce::String()) + c.name + (c.detail.isNotEmpty() ? ", " + c.detail : "");
    }
    // The same sentence is not said twice running, for instance when Down is pressed on the last
    // row and the mark stays.
    if (s.isEmpty() || s == lastAnnouncement)
        return;
    lastAnnouncement = s;
    announceText (spokenText (s), juce::AccessibilityHandler::AnnouncementPriority::medium);
}

void TolvenPrompt::textEditorTextChanged (juce::TextEditor&)
{
    // Late after a key that narrowed already: the mark that key moved stays.
    narrowToField();
}

void TolvenPrompt::textEditorReturnKeyPressed (juce::TextEditor&)
{
    finish (true);
}

void TolvenPrompt::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    finish (false);
}

// Gives the screen reader one element for each entry wholly in view, plus the two buttons. It also
// sets the take button's enabled state, so a change of mark has to come through here.
void TolvenPrompt::updateElements()
{
    std::vector<int> ids;
    if (choiceMode)
        for (int i = 0; i < rowCount(); ++i)
        {
            if (!isSelectable (i))
                continue;
            const auto top = listArea.getY() + rowHeight * static_cast<float> (i) - scroll;
            // With a scroll of 45, row 1 starts at 72, above the list's top of 87, and row 9 ends
            // at 342, below its end of 327, so rows 2 to 8 get elements. The half pixel allows for
            // rounding.
            if (top >= listArea.getY() - 0.5f && top + rowHeight <= listArea.getBottom() + 0.5f)
                ids.push_back (i);
        }
    ids.push_back (-1);
    ids.push_back (-2);

    // When the same ids are still in view the elements are kept, with their accessibility
    // handlers, and only retitled; otherwise all are built afresh.
    bool same = ids.size() == elements.size();
    for (size_t i = 0; same && i < ids.size(); ++i)
        same = elements[i]->elementId() == ids[i];
    if (same)
    {
        // A row kept through a narrowing may show another entry: the reader hears it retitled.
        for (auto& e : elements)
            if (e->elementId() >= 0)
                if (const auto now = rowTitle (e->elementId()); now != e->shownTitle)
                {
                    e->shownTitle = now;
                    if (auto* handler = e->getAccessibilityHandler())
                        postAccessibilityEvent (*handler, juce::AccessibilityEvent::titleChanged);
                }
    }
    else
    {
        elements.clear();
        for (const auto id : ids)
        {
            auto e = std::make_unique<Element> (*this, id);
            if (id >= 0)
                e->shownTitle = rowTitle (id);
            addAndMakeVisible (*e);
            elements.push_back (std::move (e));
        }
    }
    // As the rows are drawn: the scroll bar's strip is no row's.
    const auto rowWidth = listArea.getWidth() - (maxScroll() > 0.0f ? 8.0f : 0.0f);
    // Bounds are set even for kept elements, as a small scroll can shift rows without changing
    // which of them are whole.
    for (auto& e : elements)
    {
        const auto id = e->elementId();
        if (id >= 0)
            e->setBounds (juce::Rectangle<float> (listArea.getX(),
                                                  listArea.getY() + rowHeight * static_cast<float> (id) - scroll,
                                                  rowWidth, rowHeight)
                              .getSmallestIntegerContainer());
        else
            e->setBounds ((id == -1 ? cancelArea : takeArea).getSmallestIntegerContainer());
        if (id == -2)
            e->setEnabled (takeEnabled());
    }
}

// The row must be an entry: a heading's negative value cannot index `choices`.
juce::String TolvenPrompt::rowTitle (int row) const
{
    const auto& c = choices[(size_t)visible[(size_t)row]];
    return spokenText (c.detail.isNotEmpty() ? c.name + ", " + c.detail : c.name);
}

// Adds the scroll before dividing by the row height: y 130 with a scroll of 45 is (130 - 87 + 45)
// / 30 = 2.9, so row 2. Headings give -1, and so do points outside the list.
int TolvenPrompt::rowAt (juce::Point<float> p) const
{
    if (!choiceMode || !listArea.contains (p))
        return -1;
    const auto i = static_cast<int> (std::floor ((p.y - listArea.getY() + scroll) / rowHeight));
    return isSelectable (i) ? i : -1;
}

// 0 is Cancel and 1 the take button, the numbering that hover, press and paint share; it differs
// from the elements' -1 and -2.
int TolvenPrompt::buttonAt (juce::Point<float> p) const
{
    if (cancelArea.contains (p))
        return 0;
    if (takeArea.contains (p))
        return 1;
    return -1;
}

void TolvenPrompt::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position);
    const auto button = buttonAt (e.position);
    // Mouse moves come in large numbers, so the prompt repaints only when the row or button under
    // the pointer changes.
    if (row != hoverRow || button != hoverButton)
    {
        hoverRow = row;
        hoverButton = button;
        repaint();
    }
}

void TolvenPrompt::mouseExit (const juce::MouseEvent&)
{
    hoverRow = hoverButton = -1;
    repaint();
}

void TolvenPrompt::mouseDown (const juce::MouseEvent& e)
{
    // A button is only noted here and acts on release, while a row is marked at once.
    pressedButton = buttonAt (e.position);
    if (const auto row = rowAt (e.position); row >= 0)
    {
        marked = row;
        announce (false);
        updateElements();
    }
    repaint();
}

void TolvenPrompt::mouseUp (const juce::MouseEvent& e)
{
    const auto b = buttonAt (e.position);
    const auto started = pressedButton;
    // Cleared before finish, which may run the caller's callback. The button acts only if the
    // release is on the one that was pressed, so sliding off it calls the click off.
    pressedButton = -1;
    repaint();
    if (b >= 0 && b == started)
        finish (b == 1);
}

void TolvenPrompt::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (const auto row = rowAt (e.position); row >= 0)
    {
        marked = row;
        announce (false);
        updateElements();
        finish (true);
    }
}

void TolvenPrompt::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!choiceMode || !listArea.contains (e.position))
        return;
    // A deltaY of 0.25 moves the list 40 px, and a positive one moves it towards the top. The mark
    // stays on its row even if that row leaves the view.
    scroll = std::clamp (scroll - wheel.deltaY * 160.0f, 0.0f, maxScroll());
    // The rows have moved under a still pointer, so the old hover row is no longer the one beneath
    // it; the next mouse move finds it again.
    hoverRow = -1;
    updateElements();
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> TolvenPrompt::createAccessibilityHandler()
{
    struct Handler : juce::AccessibilityHandler
    {
        explicit Handler (TolvenPrompt& p) : juce::AccessibilityHandler (p, juce::AccessibilityRole::group), prompt (p)
        {
        }
        juce::String getTitle() const override { return spokenText (prompt.title); }
        TolvenPrompt& prompt;
    };
    return std::make_unique<Handler> (*this);
}

void TolvenPrompt::openInWindow (juce::Rectangle<int> area, float scale)
{
    // A window left from an earlier opening is ended and deleted first, so the prompt is not
    // hosted by two at once.
    if (holder != nullptr)
    {
        if (juce::Component::getCurrentlyModalComponent() == holder.get())
            holder->exitModalState (0);
        holder.reset();
    }
    holder = popup::openPopupWindow (
        *this, area, scale, [this] (const juce::KeyPress& key) { return handleKey (key); }, [this] { finish (false); });
    // Takes only when the window has the focus already; else focusGained hands it on.
    field->grabKeyboardFocus();
}

// Picks a place for a prompt of the given size: below the anchor if it stays within both `limit`
// and `area`, else at the fallback top if that does, else below the anchor within `area` alone.
// Failing all three, it takes the lower of the fallback top and the place where its bottom meets
// the area's.
juce::Rectangle<int> TolvenPrompt::placeNear (juce::Rectangle<int> anchor, juce::Point<int> size, int left,
                                              juce::Rectangle<int> limit, int fallbackTop, juce::Rectangle<int> area,
                                              int gap)
{
    const auto w = size.x, h = size.y;
    // Keeps the prompt inside the area sideways: in an area from 0 to 1000, a 320 wide prompt
    // asked for at 800 goes to 680. The inner max keeps the clamp's upper bound from falling below
    // its lower one when the prompt is wider than the area.
    const auto x = std::clamp (left, area.getX(), std::max (area.getX(), area.getRight() - w));
    const auto below = anchor.getBottom() + gap;
    const auto fallback = std::max (fallbackTop, area.getY());
    const auto fits = [&] (int top) { return top + h <= limit.getBottom() && top + h <= area.getBottom(); };
    int y;
    if (fits (below))
        y = below;
    else if (fits (fallback))
        y = fallback;
    else if (below + h <= area.getBottom())
        y = below;
    else
        y = std::max (fallback, area.getBottom() - h);
    return {x, y, w, h};
}

//==============================================================================
void TolvenPrompt::paint (juce::Graphics& g)
{
    // Paired with restorePixelGrid at the end, so an early return added in between would leave the
    // grid unrestored.
    const auto saved = beginPixelGrid (g, *this);
    setPixelGridFor (*this);
    const auto w = static_cast<float> (width);

    g.fillAll (colours.background);
    g.setColour (colours.control);
    strokeCrispRect (g, getLocalBounds().toFloat(), 1.0f, false);

    g.setColour (colours.ink);
    drawLine (g, title, font (14.0f, 600), 12.0f, 12.0f, 20.0f);

    if (!choiceMode)
    {
        g.setColour (colours.textSecondary);
        for (int i = 0; i < messageLines.size(); ++i)
            drawLine (g, messageLines[i], font (14.0f, 400), 12.0f, firstLineY + 20.0f * static_cast<float> (i), 20.0f);
    }

    // Asks about child components too, since the focus may rest on a part inside the field.
    g.setColour (field->hasKeyboardFocus (true) ? colours.ink : colours.lineStrong);
    strokeCrispRect (g, fieldBox, 1.0f, false);

    if (choiceMode)
    {
        g.setColour (colours.separator);
        fillCrispHorizontal (g, 1.0f, listArea.getY() - 1.0f, w - 2.0f, 1.0f);
        fillCrispHorizontal (g, 1.0f, listArea.getBottom(), w - 2.0f, 1.0f);

        if (listMessage.isNotEmpty())
        {
            g.setColour (colours.textSecondary);
            const auto lines = wrapKeepingSpaces (listMessage, font (14.0f, 400), w - 24.0f);
            for (int i = 0; i < lines.size(); ++i)
                drawLine (g, lines[i], font (14.0f, 400), 12.0f,
                          listArea.getY() + 8.0f + 20.0f * static_cast<float> (i), 20.0f);
        }

        {
            // The clip lasts for this block only: rows cut by the list's edges are drawn in part,
            // and the scroll bar after it is drawn unclipped.
            juce::Graphics::ScopedSaveState state (g);
            clipToCrispRect (g, listArea);
            const bool scrolls = maxScroll() > 0.0f;
            const auto rowWidth = listArea.getWidth() - (scrolls ? 8.0f : 0.0f);
            const auto nameFont = font (14.0f, 500), detailFont = font (14.0f, 400);
            for (int i = 0; i < rowCount(); ++i)
            {
                const auto r = listArea.getY() + rowHeight * static_cast<float> (i) - scroll;
                if (r + rowHeight <= listArea.getY() || r >= listArea.getBottom())
                    continue;
                if (const auto heading = headingAt (i); heading.isNotEmpty())
                {
                    g.setColour (colours.textSecondary);
                    drawLine (g, heading, font (12.0f, 600), 12.0f, r, rowHeight);
                    continue;
                }
                const auto& c = choices[(size_t)visible[(size_t)i]];
                const bool isMarked = i == marked;
                if (isMarked || i == hoverRow)
                {
                    g.setColour (isMarked ? colours.ink : colours.surface);
                    fillCrispRect (g, {listArea.getX(), r, rowWidth, rowHeight});
                }
                // At width 320 with a scroll bar the row is 310 wide, so `right` is 1 + 310 - 11 =
                // 300 and `room` is 288.
                const auto right = listArea.getX() + rowWidth - 11.0f;
                const auto room = right - 12.0f;
                const auto n = textWidth (nameFont, c.name);
                const auto d = textWidth (detailFont, c.detail);
                // The detail shows only if it fits whole with 12 px between: a name of 200 and a
                // detail of 80 need 292, more than 288, so the detail is dropped and the name
                // stays complete.
                const bool showDetail = c.detail.isNotEmpty() && room >= n + 12.0f + d;
                auto name = c.name;
                if (!showDetail && n > room)
                {
                    // Shortens a character at a time until name and ellipsis fit, trimming spaces
                    // so none stands before the ellipsis. It stops at one character, however
                    // little room there is.
                    while (name.length() >= 2 && textWidth (nameFont, name + ellipsis) > room)
                        name = name.dropLastCharacters (1).trimEnd();
                    name += ellipsis;
                }
                g.setColour (isMarked ? colours.background : colours.ink);
                drawLine (g, name, nameFont, 12.0f, r, rowHeight);
                if (showDetail)
                {
                    g.setColour (isMarked ? colours.background.withAlpha (0.72f) : colours.textSecondary);
                    drawLine (g, c.detail, detailFont, right - d, r, rowHeight);
                }
            }
        }

        if (maxScroll() > 0.0f)
        {
            const auto length = thumbLength();
            // Maps the scroll onto the free travel: 30 of 60 with a 192 px thumb gives 0.5 * 48 +
            // 87 = 111. The test above keeps the division from dividing by zero.
            const auto top = std::round (scroll / maxScroll() * (listArea.getHeight() - length) + listArea.getY());
            g.setColour (colours.lineStrong);
            fillCrispRect (g, {listArea.getRight() - 5.0f, top, 2.0f, length});
        }
    }

    if (const auto count = countText(); count.isNotEmpty())
    {
        g.setColour (colours.textSecondary);
        drawLine (g, count, font (12.0f, 400), 12.0f, cancelArea.getY(), 30.0f);
    }

    const auto buttons = popup::buttonColoursOf (colours);
    const auto semibold = font (14.0f, 600);
    for (const int b : {0, 1})
    {
        const auto area = b == 0 ? cancelArea : takeArea;
        ButtonLook look;
        look.hover = hoverButton == b ? 1.0f : 0.0f;
        // Looks pressed only while the pointer is still on the button it went down on, which is
        // when a release would act.
        look.press = hoverButton == b && pressedButton == b ? 1.0f : 0.0f;
        if (b == 1)
        {
            look.on = takeEnabled();
            look.dimmed = !look.on;
        }
        g.setColour (paintButtonState (g, area, buttons, look));
        // The conditional makes a temporary String, and binding it to a const reference keeps it
        // alive for the drawing below.
        const auto& label = b == 0 ? juce::String ("Cancel") : buttonText;
        drawLine (g, label, semibold, area.getX() + area.getWidth() / 2.0f - textWidth (semibold, label) / 2.0f,
                  area.getY(), 30.0f);
    }
    restorePixelGrid (saved);
}

} // namespace quorlin::tolven::ui
