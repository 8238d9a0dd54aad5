// The one action that can still be taken back, and its end.

#include "ui/controller/UndoOffer.h"

#include "session/TolvenSession.h"

#include <algorithm>
#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int removedFromPreset = 1, presetDeleted = 2;
} // namespace

UndoOffer::UndoOffer (Context c) : context (std::move (c)) {}

UndoOffer::~UndoOffer()
{
    alive.end();
}

void UndoOffer::offer (Undoable action, const juce::String& text)
{
    // Its maker made the last offer final, but the copies it asked may have run the window's
    // clicks in a loop of their own since: an offer made there is final now, not forgotten.
    drop (false);
    kept = std::move (action);
    keptPageKey = context.pageKey();
    context.announce (text);

    if (kept.kind != 0 && context.windowShowsOffer())
    {
        context.refresh();
        ++counter;
        context.callAfter (juce::jmax (1, context.offerMs),
                           [this, token = alive.watch(), offered = counter]
                           {
                               if (token.isAlive() && offered == counter)
                                   drop (true);
                           });
        return;
    }

    drop (false);
    context.refresh();
}

void UndoOffer::drop (bool refreshAfter)
{
    if (kept.kind == 0)
        return;

    const auto taken = std::exchange (kept, Undoable{});
    ++counter;
    context.announce ({});

    if (taken.kind == presetDeleted)
        context.session.presets().remove (taken.presetName);

    if (refreshAfter)
        context.refresh();
}

void UndoOffer::undoLast()
{
    const auto taken = std::exchange (kept, Undoable{});
    ++counter;
    context.announce ({});

    if (taken.kind == removedFromPreset && context.session.presets().find (taken.presetName) != nullptr)
    {
        // The edited copies' states go into the preset before its list is written again.
        context.session.closePresetEdits();
        if (const auto* preset = context.session.presets().find (taken.presetName))
        {
            auto plugins = preset->plugins;
            const auto place = std::min (taken.place, plugins.size());
            plugins.insert (plugins.begin() + (std::ptrdiff_t)place, taken.plugin);
            context.session.presets().setPlugins (taken.presetName, std::move (plugins));
        }
    }

    context.refresh();
}

int UndoOffer::hiddenPresetIndex() const
{
    if (kept.kind != presetDeleted)
        return -1;
    return context.session.presets().indexOf (kept.presetName);
}

bool UndoOffer::offersPreset (const juce::String& presetName) const
{
    return context.session.presets().find (presetName) != nullptr &&
           !(kept.kind == presetDeleted && kept.presetName == presetName);
}

void UndoOffer::hideOfferedPreset (TolvenWindowFacts& windowFacts) const
{
    if (kept.kind != presetDeleted)
        return;
    auto& list = windowFacts.presetList;
    list.erase (std::remove_if (list.begin(), list.end(),
                                [this] (const auto& entry) { return entry.first == kept.presetName; }),
                list.end());
}

void UndoOffer::commitForOtherPage()
{
    if (kept.kind != 0 && context.pageKey() != keptPageKey)
        drop (false);
}

void UndoOffer::removePresetPlugin (const juce::String& presetName, int index)
{
    drop (false);
    // A copy asked for its state may run a loop of its own in which the list is edited (a second
    // click's removal comes through there): the place clicked may hold another plug-in by then.
    const auto edits = context.session.presetListEditCount();
    context.session.closePresetEdits();
    if (context.session.presetListEditCount() != edits)
        return;

    const auto* preset = context.session.presets().find (presetName);
    if (preset == nullptr || index < 0 || index >= (int)preset->plugins.size())
        return;

    Undoable action;
    action.kind = removedFromPreset;
    action.presetName = presetName;
    action.plugin = preset->plugins[(size_t)index];
    action.place = (size_t)index;
    const auto text = action.plugin.name + " removed from " + preset->name + ".";

    // Nothing removed (the list was edited again while the states were stored) offers nothing.
    if (!context.session.removePresetPlugin (presetName, index))
        return;
    offer (std::move (action), text);
}

void UndoOffer::deletePreset (const juce::String& presetName)
{
    drop (false);

    const auto* preset = context.session.presets().find (presetName);
    if (preset == nullptr)
        return;

    Undoable action;
    action.kind = presetDeleted;
    action.presetName = presetName;
    offer (std::move (action), preset->name + " deleted.");
}

} // namespace quorlin::tolven::ui
