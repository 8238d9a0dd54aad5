#include "ui/controller/TolvenEditorWindows.h"

#include "app/base/CrashMemory.h"
#include "engine/MonitorSlot.h"
#include "session/TolvenSession.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

#include <utility>

namespace quorlin::tolven::ui
{

namespace
{
    // A new editor made the processor's active one; none when the processor has no editor, or
    // another of its editors is still active.
    juce::AudioProcessorEditor* newActiveEditor (juce::AudioProcessor& processor)
    {
        return processor.getActiveEditor() == nullptr ? processor.createEditorIfNeeded() : nullptr;
    }
} // namespace

TolvenEditorWindows::EditorWindow::EditorWindow (juce::AudioProcessor& processor, const juce::String& title,
                                                 const juce::String& classKey)
    : juce::DocumentWindow (title, themePalette().window, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);

    // Plug-in code runs while its editor is made: a crash here is blamed on the plug-in.
    const auto step =
        crashmemory::endStepOnExit (crashmemory::beginStep (classKey, processor.getName(), crashmemory::Step::editor));

    int width = messageWidth, height = messageHeight;

    if (auto* editor = newActiveEditor (processor))
    {
        const bool resizable = editor->isResizable();
        // A window that followed an editor smaller than the least size would shrink back to
        // it as soon as a plug-in's fixed view refused the larger bounds.
        const bool followsEditor = editor->getWidth() >= leastWidth && editor->getHeight() >= leastHeight;
        width = std::max (editor->getWidth(), leastWidth);
        height = std::max (editor->getHeight(), leastHeight);
        setContentOwned (editor, followsEditor);
        setResizable (resizable, false);
        editorKey = classKey;
        editorName = processor.getName();
    }
    else
    {
        auto label = std::make_unique<juce::Label> (juce::String(), noWindowText);
        label->setJustificationType (juce::Justification::centred);
        label->setFont (bodyFont());
        label->setColour (juce::Label::textColourId, themePalette().text);
        label->setSize (messageWidth, messageHeight);
        message = label.get();
        setContentOwned (label.release(), true);
    }

    // A look chosen while the window is open reaches it too, not only the next window.
    addAppearanceListener (this);
    centreWithSize (width, height);
    setVisible (true);
}

void TolvenEditorWindows::EditorWindow::appearanceChanged()
{
    setBackgroundColour (themePalette().window);
    if (message != nullptr)
        message->setColour (juce::Label::textColourId, themePalette().text);
}

TolvenEditorWindows::EditorWindow::~EditorWindow()
{
    removeAppearanceListener (this);
    // The content first: an editor closes its plug-in's own window before the window goes. That
    // is the plug-in's code too, so a crash there is blamed on it.
    const auto step =
        crashmemory::endStepOnExit (crashmemory::beginStep (editorKey, editorName, crashmemory::Step::editor));
    clearContentComponent();
}

void TolvenEditorWindows::EditorWindow::closeButtonPressed()
{
    setVisible (false);

    if (onClose)
        onClose();
}

TolvenEditorWindows::TolvenEditorWindows (TolvenSession& session) : owner (session)
{
    owner.onRowRemoving = [this] (int index) { rowRemoving (index); };
    owner.onSlotsRetired = [this] (const std::vector<std::shared_ptr<MonitorSlot>>& slots) { slotsRetired (slots); };
}

TolvenEditorWindows::~TolvenEditorWindows()
{
    owner.onRowRemoving = nullptr;
    owner.onSlotsRetired = nullptr;
    // A plug-in going with its window may run a close the user pressed before, in its own loop:
    // the windows are out of the map before the first one goes, so that close finds nothing.
    auto leaving = std::exchange (windows, {});
    leaving.clear();
    masterReference.clear();
}

void TolvenEditorWindows::open (const std::shared_ptr<MonitorSlot>& given, const juce::String& title)
{
    if (given == nullptr)
        return;

    // Held for the whole call: the plug-in's own loop may let the caller's copy go.
    const auto slot = given;
    const auto* key = slot.get();
    int opens = 1;

    if (const auto going = closing.find (key); going != closing.end())
    {
        going->second.slot = slot;
        going->second.title = title;
        ++going->second.opens;
        return;
    }

    if (auto& entry = windows[key]; entry.window == nullptr)
    {
        // Opened again from inside the plug-in's own loop while its editor is made.
        if (entry.making)
        {
            ++entry.opensWhileMaking;
            return;
        }

        // Its window went with its slot while the editor is still being made: that editor is not
        // the processor's active one yet, so a second would be made, for a slot that goes.
        if (editorsBeingMade.count (key) != 0)
        {
            windows.erase (key);
            return;
        }

        entry.slot = slot;
        entry.serial = ++windowsMade;
        entry.making = true;
        const auto serial = entry.serial;
        const juce::WeakReference<TolvenEditorWindows> self (this);

        // The entry is looked up again after: the plug-in's code may run posted calls that close
        // the slot, its row or every window meanwhile.
        editorsBeingMade.insert (key);
        auto made = [&]
        {
            const juce::ScopeGuard madeNow{[&self, key]
                                           {
                                               if (auto* windowsLeft = self.get())
                                                   windowsLeft->editorsBeingMade.erase (key);
                                           }};
            return std::make_unique<EditorWindow> (slot->getProcessor(), title, slot->key);
        }();

        if (self == nullptr)
            return; // the window goes here, while the slot still holds its processor

        const auto found = windows.find (key);

        if (found == windows.end() || found->second.serial != serial)
            return;

        auto& madeEntry = found->second;
        madeEntry.making = false;
        opens += std::exchange (madeEntry.opensWhileMaking, 0);
        madeEntry.window = std::move (made);

        // Posted, so the window goes only after its close button's handler has returned.
        madeEntry.window->onClose = [weak = self, key, serial]
        {
            juce::MessageManager::callAsync (
                [weak, key, serial]
                {
                    if (auto* owner = weak.get())
                        owner->closedByUser (key, serial);
                });
        };

        if (onMade)
            onMade (*madeEntry.window);
    }

    const juce::WeakReference<TolvenEditorWindows> self (this);
    const auto shown = [this, key]() -> EditorWindow*
    {
        const auto found = windows.find (key);
        return found != windows.end() ? found->second.window.get() : nullptr;
    };

    for (int i = 0; i < opens && self != nullptr; ++i)
    {
        auto* window = shown();

        if (window == nullptr)
            return;

        if (onOpened)
            onOpened (*window);

        if (self == nullptr || shown() != window)
            return;

        window->setVisible (true);
        window->toFront (true);
    }
}

std::vector<std::shared_ptr<MonitorSlot>> TolvenEditorWindows::openSlots() const
{
    std::vector<std::shared_ptr<MonitorSlot>> slots;

    for (const auto& [slot, entry] : windows)
        if (entry.window != nullptr)
            slots.push_back (entry.slot);

    return slots;
}

void TolvenEditorWindows::closedByUser (const MonitorSlot* slot, uint64_t serial)
{
    // A window that went meanwhile with its row was closed by that path, and its slot may be gone;
    // another window for the slot since is not the one closed.
    const auto holdsIt = [this, slot, serial]
    {
        const auto found = windows.find (slot);
        return found != windows.end() && found->second.window != nullptr && found->second.serial == serial;
    };

    if (!holdsIt())
        return;

    // Held: the closed hook asks copies for their states, whose own loop may let this slot go
    // and make another at its address, which the user never touched.
    const auto held = windows[slot].slot;
    const juce::WeakReference<TolvenEditorWindows> self (this);

    if (onClosed)
        onClosed();

    if (self == nullptr)
        return;

    if (onSlotClosed)
        onSlotClosed (held.get());

    // Opened again before this message came: the user wants it open.
    if (self != nullptr && holdsIt() && !windows[slot].window->isVisible())
        closeWindowOf (slot, true);
}

void TolvenEditorWindows::rowRemoving (int index)
{
    if (index < 0)
    {
        // A plug-in going with its window runs its own code, which may close windows meanwhile:
        // they are out of the map before the first one goes. Their slots go too: an open asked
        // for one meanwhile opens nothing.
        auto leaving = std::exchange (windows, {});
        std::vector<const MonitorSlot*> marked;

        for (const auto& [slot, entry] : leaving)
            if (closing.emplace (slot, Reopen{}).second)
                marked.push_back (slot);

        const juce::WeakReference<TolvenEditorWindows> self (this);
        leaving.clear();

        if (self == nullptr)
            return;

        for (auto& [slot, going] : closing)
            going.opens = 0;

        for (const auto* slot : marked)
            closing.erase (slot);

        return;
    }

    const auto& rows = owner.selectedTrackRows();

    if (index >= (int)rows.size())
        return;

    // Copied first: closing a window must not reach into rows that change meanwhile.
    const auto slot = rows[(size_t)index].slot;
    const auto ownEffect = rows[(size_t)index].ownEffect;

    for (const auto& s : {slot, ownEffect})
        if (s != nullptr)
            closeWindowOf (s.get());
}

void TolvenEditorWindows::slotsRetired (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
{
    for (const auto& slot : slots)
        if (slot != nullptr)
            closeWindowOf (slot.get());
}

void TolvenEditorWindows::closeWindowOf (const MonitorSlot* slot, bool openAskedMeanwhile)
{
    // Out of the map before it goes: a plug-in going with its window runs its own code, in which
    // posted calls may look the windows up or open another (erasing the last entry in place
    // empties the whole tree while it is walked).
    auto leaving = windows.extract (slot);

    // Already going: its slot going too opens nothing after.
    if (const auto going = closing.find (slot); going != closing.end())
    {
        if (!openAskedMeanwhile)
            going->second.opens = 0;

        return;
    }

    if (leaving.empty())
        return;

    closing[slot] = {};
    const juce::WeakReference<TolvenEditorWindows> self (this);
    leaving = {};

    if (self == nullptr)
        return;

    // Asked again while it closed: the user's open stands (a slot that goes opens nothing).
    const auto reopen = std::move (closing.extract (slot).mapped());

    for (int i = 0; openAskedMeanwhile && i < reopen.opens && self != nullptr; ++i)
        open (reopen.slot, reopen.title);
}

} // namespace quorlin::tolven::ui
