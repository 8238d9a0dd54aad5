#pragma once

#include "app/base/LifetimeToken.h"
#include "model/Preset.h"
#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The one action that can still be taken back: a plug-in removed from a preset, or a preset
    deleted (it goes only once the offer ends). Owned by the controller; message thread. */
class UndoOffer
{
public:
    /** The action kept. */
    struct Undoable
    {
        int kind = 0;            // 0 none, 1 a plug-in removed from a preset, 2 a preset deleted
        juce::String presetName; // the preset's stem
        PresetPlugin plugin;     // kind 1: the removed plug-in, whole
        size_t place = 0;        // kind 1: where it stood in the preset
    };

    /** What the offer reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        // Tells the screen reader (and the face's undo line) the text; empty: nothing.
        std::function<void (const juce::String&)> announce;
        // The window shows the offer with its undo button now.
        std::function<bool()> windowShowsOffer;
        // The open page, as the offer is kept for it.
        std::function<juce::String()> pageKey;
        std::function<void (double delayMs, std::function<void()>)> callAfter;
        std::function<void()> refresh;
        int offerMs = 8000;
    };

    explicit UndoOffer (Context context);
    ~UndoOffer();

    /** Keeps the action and shows its text with the face's undo button; made final at once when
        the window doesn't show it. Callers commit an earlier offer first. */
    void offer (Undoable action, const juce::String& text);
    /** Makes the kept action final (a deleted preset goes now); refreshes when asked to. */
    void drop (bool refreshAfter);
    /** Takes the kept action back. */
    void undoLast();
    /** Makes the kept action final when another page opened since it was offered. */
    void commitForOtherPage();
    const Undoable& offered() const noexcept { return kept; }

    /** The library's place of a preset whose deletion can still be taken back, else -1. */
    int hiddenPresetIndex() const;
    /** Whether the window still offers the preset: the library has it and its deletion isn't
        waiting on the undo. */
    bool offersPreset (const juce::String& presetName) const;
    /** Takes the preset whose deletion can still be taken back out of the facts' list. */
    void hideOfferedPreset (TolvenWindowFacts& windowFacts) const;
    /** Removes the preset's plug-in at the index and offers to take it back. */
    void removePresetPlugin (const juce::String& presetName, int index);
    /** Hides the preset and deletes it once the offer to take it back ends. */
    void deletePreset (const juce::String& presetName);

private:
    Context context;
    Undoable kept;
    juce::String keptPageKey;
    // Raised at every offer, commit and undo, so an older offer's timer finds it changed.
    int counter = 0;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (UndoOffer)
};

} // namespace quorlin::tolven::ui
