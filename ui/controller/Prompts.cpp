// The controller's questions: a text or a choice in the program's own prompt, a file in the
// system's dialog. A Setup hook, when given, asks in their place.

#include "ui/TolvenController.h"

namespace quorlin::tolven::ui
{

void TolvenController::askForText (const juce::String& title, const juce::String& text, const juce::String& initial,
                                   std::function<void (bool, const juce::String&)> callback)
{
    if (theSetup.askForText)
    {
        theSetup.askForText (title, text, std::move (callback));
        return;
    }

    if (!theSetup.realProgram)
        return;

    auto& asked = newPrompt();
    asked.askText (title, text, initial);
    asked.onDone = [this, token = alive.watch(), callback, shown = &asked] (bool ok, const juce::String& answer, int)
    {
        if (!token)
            return;
        dropPromptLater (shown);
        // The prompt is still there while the caller reads the answer.
        if (callback)
            callback (ok, answer);
    };
    placePrompt();
}

void TolvenController::askForChoice (const juce::String& title, std::vector<TolvenPrompt::Choice> choices,
                                     const juce::String& hint, const juce::String& cancelText,
                                     std::function<void (int)> callback)
{
    if (theSetup.askForChoice)
    {
        // The hook answers with the position of the choice plus one, or 0.
        juce::StringArray names;
        for (const auto& choice : choices)
            names.add (choice.name);
        theSetup.askForChoice (
            title, names,
            [choices, callback] (int position)
            {
                if (callback)
                    callback (position >= 1 && position <= (int)choices.size() ? choices[(size_t)position - 1].id : 0);
            });
        return;
    }

    if (!theSetup.realProgram)
        return;

    auto& asked = newPrompt();
    asked.askChoice (title, std::move (choices), hint, cancelText);
    asked.onDone = [this, token = alive.watch(), callback, shown = &asked] (bool ok, const juce::String&, int id)
    {
        if (!token)
            return;
        dropPromptLater (shown);
        if (callback)
            callback (ok ? id : 0);
    };
    placePrompt();
}

void TolvenController::askForFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                   std::function<void (const juce::File&)> callback)
{
    if (theSetup.askForFile)
    {
        theSetup.askForFile (title, std::move (callback));
        return;
    }

    if (!theSetup.realProgram)
        return;

    // Kept until the next question for a file: the dialog outlives this call.
    fileChooser = std::make_shared<juce::FileChooser> (title, start, pattern, true, false, nullptr);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [token = alive.watch(), callback] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives the empty file.
                                  if (token && callback)
                                      callback (chooser.getResult());
                              });
}

TolvenPrompt& TolvenController::newPrompt()
{
    prompt = std::make_unique<TolvenPrompt>();
    return *prompt;
}

void TolvenController::dropPromptLater (TolvenPrompt* shown)
{
    // Never inside the prompt's own call; a later question's prompt stays.
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), shown]
        {
            if (token && prompt.get() == shown)
                prompt.reset();
        });
}

void TolvenController::placePrompt()
{
    if (prompt == nullptr)
        return;

    const auto scale = (float)(window != nullptr ? window->scaleInForce() : 1.0);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
    const auto width = juce::roundToInt (prompt->getWidth() * scale);
    const auto height = juce::roundToInt (prompt->getHeight() * scale);

    // Centred on the main display until the face lends the prompt its rows.
    prompt->openInWindow (
        {area.getX() + area.getWidth() / 2 - width / 2, area.getY() + area.getHeight() / 2 - height / 2, width, height},
        scale);
}

} // namespace quorlin::tolven::ui
