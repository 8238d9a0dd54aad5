/*
 * Keeps at most one removal that can still be taken back and settles it. The two kinds work in
 * opposite ways: a plug-in removed from a preset leaves the library at once and undoLast puts it
 * back, while a deleted preset stays in the library, only hidden from the window, until dropUndo
 * removes it. An offer ends by undo, by its timer, by a change of page or ahead of another change
 * to the lists. undoCounter rises each time, so a timer can tell that its offer is over.
 */
#include "ui/TolvenController.h"

#include <algorithm>
#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int removedFromPreset = 1, presetDeleted = 2;
    constexpr int takeNoticeId = 53;
} // namespace

// Page 1 gives "1|", and page 2 with a preset named Voice gives "2|Voice", so going to another
// preset on page 2 counts as leaving the page.
juce::String TolvenController::undoPageKey() const
{
    // The page, and the preset of page 2.
    return juce::String (openPage) + "|" + (openPage == 2 ? pagePresetName : juce::String());
}

void TolvenController::offerUndo (Undoable action, const juce::String& text)
{
    undoOffer = std::move (action);
    undoOfferPageKey = undoPageKey();
    face->announce (text);

    // The face shows the text only where its mode has room for the undo button.
    auto* host = window->nativeHost();
    const bool windowShows = host == nullptr || (host->isVisible() && host->isShown());
    // The undo area is asked for after the announcement above, which it depends on. If the button
    // can't be seen, nobody could take the action back, so the code falls through and makes it
    // final at once.
    if (shown && undoOffer.kind != 0 && !face->undoArea().isEmpty() && windowShows)
    {
        refresh();
        // The timer keeps the value of its own offer. If that is 5 and an undo has since raised
        // the counter to 6, the timer leaves whatever is offered now alone.
        const int counter = ++undoCounter;
        callAfter (juce::jmax (1, theSetup.undoOfferMs),
                   [this, token = alive.watch(), counter]
                   {
                       if (token.isAlive() && counter == undoCounter)
                           dropUndo (true);
                   });
        return;
    }

    dropUndo (false);
    refresh();
}

// Makes the offer final. Only a deleted preset has work left to do here; a plug-in removed from a
// preset is already gone.
void TolvenController::dropUndo (bool refreshAfter)
{
    if (undoOffer.kind == 0)
        return;

    // The offer is emptied before the library and the window are touched, so a call that comes
    // back here meanwhile finds nothing to drop.
    const auto taken = std::exchange (undoOffer, Undoable{});
    ++undoCounter;
    if (face != nullptr)
        face->announce ({});

    if (taken.kind == presetDeleted)
        session.presets().remove (taken.presetName);

    if (refreshAfter)
        refresh();
}

// A deleted preset needs no branch of its own: emptying the offer is enough to stop hiding it.
void TolvenController::undoLast()
{
    const auto taken = std::exchange (undoOffer, Undoable{});
    ++undoCounter;
    face->announce ({});

    if (taken.kind == removedFromPreset && session.presets().find (taken.presetName) != nullptr)
    {
        // The edited copies' states go into the preset before its list is written again.
        session.closePresetEdits();
        // Looked up again, since closing the edits can write to the preset and the earlier lookup
        // can't be relied on.
        if (const auto* preset = session.presets().find (taken.presetName))
        {
            auto plugins = preset->plugins;
            // The list may have become shorter since: a plug-in taken from place 3 goes to place
            // 2, the end, when only two are left.
            const auto place = std::min (taken.place, plugins.size());
            plugins.insert (plugins.begin() + (std::ptrdiff_t)place, taken.plugin);
            session.presets().setPlugins (taken.presetName, std::move (plugins));
        }
    }

    refresh();
}

int TolvenController::hiddenPresetIndex() const
{
    if (undoOffer.kind != presetDeleted)
        return -1;
    return session.presets().indexOf (undoOffer.presetName);
}

void TolvenController::hideOfferedPreset (TolvenWindowFacts& windowFacts) const
{
    if (undoOffer.kind != presetDeleted)
        return;
    auto& list = windowFacts.presetList;
    list.erase (std::remove_if (list.begin(), list.end(),
                                [this] (const auto& entry) { return entry.first == undoOffer.presetName; }),
                list.end());
}

void TolvenController::commitUndoForOtherPage()
{
    if (undoOffer.kind != 0 && undoPageKey() != undoOfferPageKey)
        dropUndo (false);
}

void TolvenController::removePresetPluginOffered (const juce::String& presetName, int index)
{
    // An earlier offer is settled and open edits are closed before the preset is read, so the
    // index and the copied plug-in belong to the list as it then stands.
    dropUndo (false);
    session.closePresetEdits();

    const auto* preset = session.presets().find (presetName);
    if (preset == nullptr || index < 0 || index >= (int)preset->plugins.size())
        return;

    Undoable action;
    action.kind = removedFromPreset;
    action.presetName = presetName;
    // The plug-in, its place and the text are all taken before the removal below, which changes
    // the list they come from.
    action.plugin = preset->plugins[(size_t)index];
    action.place = (size_t)index;
    const auto text = action.plugin.name + " removed from " + preset->name + ".";

    session.removePresetPlugin (presetName, index);
    offerUndo (std::move (action), text);
}

void TolvenController::deletePresetOffered (const juce::String& presetName)
{
    dropUndo (false);

    const auto* preset = session.presets().find (presetName);
    if (preset == nullptr)
        return;

    // Nothing is deleted here: the preset goes when the offer is dropped, which offerUndo does at
    // once if it can't show the button.
    Undoable action;
    action.kind = presetDeleted;
    action.presetName = presetName;
    offerUndo (std::move (action), preset->name + " deleted.");
}

void TolvenController::moveListRow (int from, int to)
{
    if (from < 0 || to < 0 || openPage == 3 || openPage == 4)
        return;

    // Made final first, so rows counted past a hidden preset count as the library does.
    dropUndo (false);
    if (openPage == 1)
        session.presets().move (from, to);
    else if (openPage == 2)
        session.movePresetPlugin (pagePresetName, from, to);
    refresh();
}

// Wraps the row's command and key in a notice, so the button takes the same path as a notice's
// button. A command of 0 does nothing.
void TolvenController::takeRowButton (const FaceRow& row)
{
    Notice notice;
    notice.id = takeNoticeId;
    notice.action = row.takeCommand;
    notice.take = row.takeKey;
    if (notice.action != 0)
        noticeButton (notice);
}

} // namespace quorlin::tolven::ui
