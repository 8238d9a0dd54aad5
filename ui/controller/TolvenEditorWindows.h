#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/theme/Theme.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace quorlin::tolven
{
class MonitorSlot;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** The plug-in windows: one top-level window per loaded device, holding the processor's own
    editor or a sentence that it has none. The controller makes it at the first window asked for;
    the session tells it when rows and slots go, so that their windows close with them. A window
    keeps its slot (and so the processor) alive while it is open. Message thread only. */
class TolvenEditorWindows
{
public:
    /** One plug-in's window, with the native title bar and a close button; owns its content.
        Its background and its sentence follow the palette while it is open. */
    class EditorWindow final : public juce::DocumentWindow, private AppearanceListener
    {
    public:
        /** Makes the editor (noted in the crash memory as the plug-in's "editor" step while it is
            made) and shows the window centred. */
        EditorWindow (juce::AudioProcessor& processor, const juce::String& title, const juce::String& classKey);
        ~EditorWindow() override;

        /** Hides the window and calls onClose. */
        void closeButtonPressed() override;

        std::function<void()> onClose;

        static constexpr int leastWidth = 320, leastHeight = 120;
        static constexpr int messageWidth = 400, messageHeight = 120;
        static constexpr const char* noWindowText = "This plug-in has no window of its own.";

    private:
        void appearanceChanged() override;

        juce::Label* message = nullptr; // the sentence, when the processor has no editor
        // Whose editor this window holds, for the crash memory's step while it closes.
        juce::String editorKey, editorName;
    };

    /** Installs the session's onRowRemoving and onSlotsRetired. */
    explicit TolvenEditorWindows (TolvenSession& session);

    /** Empties the session's two callbacks and closes every window without calling onClosed or
        onSlotClosed; a close still on its way finds nothing. */
    ~TolvenEditorWindows();

    /** The user closed a window; called once its close button's handler returned. */
    std::function<void()> onClosed;
    /** Called next, with the slot of that window. */
    std::function<void (const MonitorSlot*)> onSlotClosed;
    /** Called once with a window just made, before it is brought to the front: it may place it. */
    std::function<void (juce::Component&)> onMade;
    /** Called with a window each time it is opened or brought to the front. */
    std::function<void (juce::Component&)> onOpened;

    /** Opens the slot's window, or brings the open one to the front (its title stays); a null
        slot does nothing. Asked while the slot's window goes, it opens once that window has
        gone, unless the slot goes too. */
    void open (const std::shared_ptr<MonitorSlot>& slot, const juce::String& title);

    /** The slots whose window is open, in the map's order, held: a caller that asks each for its
        state runs plug-in code, whose own loop may close a window and let its slot go, and a new
        copy made there must not be taken for it at the same address. */
    std::vector<std::shared_ptr<MonitorSlot>> openSlots() const;

private:
    // The slot is kept beside its window and let go after it, so the editor never outlives the
    // processor it shows.
    struct Entry
    {
        std::shared_ptr<MonitorSlot> slot;
        std::unique_ptr<EditorWindow> window;
        uint64_t serial = 0; // which window this is, so a late close finds only its own
        bool making = false; // the window's editor is being made (plug-in code runs)
        int opensWhileMaking = 0;
    };

    // Opens asked for a slot while its window goes: its editor is still the processor's active
    // one until then, so they wait for it.
    struct Reopen
    {
        std::shared_ptr<MonitorSlot> slot;
        juce::String title;
        int opens = 0;
    };

    void closedByUser (const MonitorSlot* slot, uint64_t serial);
    void rowRemoving (int index);
    void slotsRetired (const std::vector<std::shared_ptr<MonitorSlot>>& slots);
    void closeWindowOf (const MonitorSlot* slot, bool openAskedMeanwhile = false);

    TolvenSession& owner;
    std::map<const MonitorSlot*, Entry> windows;
    std::map<const MonitorSlot*, Reopen> closing;
    std::set<const MonitorSlot*> editorsBeingMade; // also once their entry went
    uint64_t windowsMade = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TolvenEditorWindows)
    JUCE_DECLARE_NON_COPYABLE (TolvenEditorWindows)
};

} // namespace quorlin::tolven::ui
