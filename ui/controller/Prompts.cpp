// The controller's questions: a text or a choice in the program's own prompt, a file in the
// system's dialog. A Setup hook, when given, asks in their place.

#include "ui/TolvenController.h"

#include "ui/controller/WindowLayout.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// The hook goes first, then the program's own prompt. With no hook and no real program nothing is
// asked, and the callback is never called.
void TolvenController::askForText (const juce::String& title, const juce::String& text, const juce::String& initial,
                                   std::function<void (bool, const juce::String&)> callback)
{
    setPromptAnchor();

    if (theSetup.askForText)
    {
        theSetup.askForText (title, text, std::move (callback));
        return;
    }

    if (!theSetup.realProgram)
        return;

    auto& asked = newPrompt();
    asked.askText (title, text, initial);
    // The token tells whether the controller still lives when the answer comes. The prompt's
    // pointer is kept only to be compared later, not to be followed.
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
    setPromptAnchor();

    if (theSetup.askForChoice)
    {
        // The hook answers with the position of the choice plus one, or 0.
        juce::StringArray names;
        for (const auto& choice : choices)
            names.add (choice.name);
        // The choices are copied into the answer, since the hook may call it after this method has
        // returned.
        theSetup.askForChoice (
            title, names,
            [choices, callback] (int position)
            {
                // With three choices, position 2 gives the id of choices[1]; 0 or 4 gives 0.
                if (callback)
                    callback (position >= 1 && position <= (int)choices.size() ? choices[(size_t)position - 1].id : 0);
            });
        return;
    }

    if (!theSetup.realProgram)
        return;

    auto& asked = newPrompt();
    // The list is moved away here, so the answer below works from the id the prompt tells, not
    // from a position.
    asked.askChoice (title, std::move (choices), hint, cancelText);
    asked.onDone = [this, token = alive.watch(), callback, shown = &asked] (bool ok, const juce::String&, int id)
    {
        if (!token)
            return;
        dropPromptLater (shown);
        // 0 means cancelled, as on the hook's path, so a choice whose own id is 0 couldn't be told
        // from a cancel.
        if (callback)
            callback (ok ? id : 0);
    };
    placePrompt();
}

// No anchor is set, as the system's dialog isn't placed by placePrompt. The hook gets the title
// alone, without the start folder and the pattern.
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

// There is one prompt at a time: making a new one destroys the one before. The reference holds
// only until the next question or until the posted drop runs. The caller fills the prompt, sets
// onDone and then calls placePrompt.
TolvenPrompt& TolvenController::newPrompt()
{
    prompt = std::make_unique<TolvenPrompt>();
    if (face != nullptr)
        prompt->setAccent (face->currentAccent(), customAccentColour());
    return *prompt;
}

void TolvenController::dropPromptLater (TolvenPrompt* shown)
{
    // Never inside the prompt's own call; a later question's prompt stays.
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), shown]
        {
            // The token is tested first: without the controller there is no prompt member to read.
            if (token && prompt.get() == shown)
                prompt.reset();
        });
}

// Needs the prompt already filled, as its size is read here, and the anchor set by
// setPromptAnchor. The face measures in unscaled units, the screen in pixels; s turns one into the
// other.
void TolvenController::placePrompt()
{
    if (prompt == nullptr)
        return;

    const auto scale = window != nullptr ? window->scaleInForce() : 1.0;
    const auto s = (float)scale;
    const bool second = promptAnchor.has_value() && promptAnchor->inSecondFace;
    auto* asking = faceOf (second);
    auto* host = hostOfFace (second);
    auto* shownIn = asking != nullptr ? asking->getTopLevelComponent() : nullptr;

    if (asking == nullptr || host == nullptr || !host->isVisible() || shownIn == nullptr || !shownIn->isShowing())
    {
        // No window to stand against: centred on the main display.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
        // A prompt 400 wide at scale 1.5 takes 600 pixels; on an area from 0 to 1920 its left edge
        // is 960 - 300 = 660.
        const auto width = juce::roundToInt (prompt->getWidth() * s);
        const auto height = juce::roundToInt (prompt->getHeight() * s);
        prompt->openInWindow ({area.getX() + area.getWidth() / 2 - width / 2,
                               area.getY() + area.getHeight() / 2 - height / 2, width, height},
                              s);
        return;
    }

    juce::Point<double> origin;
    host->position (origin.x, origin.y);
    // The position is the one the native host tells; only the size is taken from the component.
    const auto bounds = shownIn->getScreenBounds().withPosition (origin.roundToInt());

    // The face's prompt area: its row column, under the header, down to the face's bottom.
    const auto metrics = asking->metrics();
    const auto left = metrics.columnX, right = metrics.columnX + metrics.columnWidth;
    const auto top = metrics.headerHeight, bottom = (float)asking->getHeight();

    // Set before the size is read below, so that the size is that of a prompt as wide as the
    // column.
    prompt->setWidth (juce::roundToInt (right - left));
    const auto displayScale = window->windowScreenScale();
    // Rounded up so nothing is cut off. The tiny subtraction keeps a rounding error from adding a
    // pixel: 300.0000000001 stays 300, while 300.2 becomes 301.
    const juce::Point<int> size ((int)std::ceil (wholePixelLength (prompt->getWidth(), scale, displayScale) - 1e-9),
                                 (int)std::ceil (wholePixelLength (prompt->getHeight(), scale, displayScale) - 1e-9));

    // The display's usable area less 8 pixels on each side. With no display found, the window's
    // bounds grown by 2000 stand in.
    juce::Rectangle<int> limit;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
        limit = display->userArea.reduced (8);
    else
        limit = bounds.expanded (2000);

    // Without an anchor the prompt is placed against a line of no height along the bottom of the
    // face.
    const auto anchorArea =
        promptAnchor.has_value() ? promptAnchor->area : juce::Rectangle<float> (left, bottom, right - left, 0.0f);
    // At scale 1.5 in a window at (300, 200), an area at (20, 100) sized 50 by 30 becomes (330,
    // 350) sized 75 by 45. Fractions round outwards, so the whole button stays covered.
    const auto anchor =
        (anchorArea * s).translated ((float)bounds.getX(), (float)bounds.getY()).getSmallestIntegerContainer();

    const auto placed =
        TolvenPrompt::placeNear (anchor, size, bounds.getX() + juce::roundToInt (left * s), bounds,
                                 bounds.getY() + (int)((top + 4.0f) * s), limit, juce::roundToInt (2.0f * s));
    prompt->openInWindow (placed, s);
}

// Runs before the hook is looked at, so the anchor is renewed for hooked questions too. A fire
// zone without width or height leaves the area currentPromptAnchor gave.
void TolvenController::setPromptAnchor()
{
    promptAnchor = currentPromptAnchor();
    if (!promptAnchor.has_value())
        return;

    // A question stands against the very button that asked it.
    if (auto* asking = faceOf (promptAnchor->inSecondFace);
        asking != nullptr && asking->fireZoneArea.getWidth() > 0.0f && asking->fireZoneArea.getHeight() > 0.0f)
        promptAnchor->area = asking->fireZoneArea;
}

} // namespace quorlin::tolven::ui
