#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenMenuItem.h"
#include "app/platform/TolvenWindowHost.h"
#include "ui/controller/ControllerMenus.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/widgets/TolvenDropdown.h"
#include "ui/widgets/TolvenPrompt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven::ui
{

class ControllerWindow;
class TolvenFace;

/** The controller's pop-ups: menus (the window's own pop-up against a face row, its searchable
    variant in a modal window of its own, the system's menu where no row is named) and questions
    (a text or a choice in the program's prompt, a file in the system's dialog); a Setup hook,
    when given, asks in their place. One pop-up at a time; a choice reaches its caller in a later
    message, after the pop-up went. Owned by the controller; message thread. */
class ControllerPopups
{
public:
    /** Where a menu, choice pop-up or prompt stands: an area of the main face, or of the second
        face, before the window's scale. */
    struct Anchor
    {
        juce::Rectangle<float> area;
        bool inSecondFace = false;
        // A menu that chooses what the rows under its anchor show stands above the anchor where
        // the face has room, so those rows stay in view.
        bool above = false;
    };

    /** What the pop-ups reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        // The main (false) or the chain drop-down's (true) face and its window; none while absent.
        std::function<TolvenFace*(bool second)> faceOf;
        std::function<quorlin::platform::TolvenWindowHost*(bool second)> hostOfFace;
        std::function<ControllerWindow*()> window;
        // Closes the colour picker's pop-up when it is open.
        std::function<void()> closeColourPicker;
        std::function<juce::Colour()> customAccent;
        // A press in the main window at the screen point.
        std::function<void (juce::Point<int>)> onWindowPress;
    };

    explicit ControllerPopups (Context context);
    ~ControllerPopups();

    /** Where a menu or prompt opened now stands: the row of the zone a face fires now, else the
        row of the chain-list click a face hands on now, else the anchor of the menu whose choice
        runs now; none otherwise. */
    std::optional<Anchor> currentAnchor() const;
    /** A menu: with an anchor in the window's own pop-up (searchable with a search), else the
        system's menu at the face point. The chosen id arrives later, after the pop-up went; a
        dismissed menu calls nothing. */
    void showMenu (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                   std::function<void (int)> callback, std::optional<Anchor> anchor = {},
                   std::shared_ptr<const TolvenDropdown::Search> search = {});
    /** A menu at the current anchor (`above` it, see `Anchor`), else the system's at the point. */
    void showMenuAtAnchor (std::vector<quorlin::platform::TolvenMenuItem> items, juce::Point<int> point,
                           std::function<void (int)> callback, bool above = false);
    /** The searchable choice of a plug-in (own effects by 100000 + their word index); false when
        it declined (no anchor, no plug-in, or a choice hook), the callback then dropped. */
    bool pluginChoices (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects, bool sendOrder,
                        bool instruments, std::function<void (int)> callback);
    /** Runs the work with the current anchor set to anchor, and puts the old one back after. */
    void withMenuAnchor (std::optional<Anchor> anchor, const std::function<void()>& work);
    /** The anchor of the menu whose choice runs now. */
    std::optional<Anchor> menuAnchorNow() const noexcept { return menuAnchor; }
    /** Marks whether the action that runs now came from the second face; returns the mark before. */
    bool markActionInSecondFace (bool second) noexcept { return std::exchange (actionInSecondFace, second); }

    /** Closes the colour picker's and the menus' pop-ups; prompts stay. */
    void closePopups();
    /** A key while a pop-up is open; true when the pop-up took it. */
    bool popupKey (quorlin::platform::TolvenKey key, bool shift);
    /** A press in the main window: the last pop-up's close is forgotten unless one is open, or it
        is the press that closed it. */
    void notePress (juce::Point<int> screenPoint);
    /** Tells the controller of each press in the main window from now on. */
    void watchWindowPresses();
    /** A keep-on-top window host of the platform (or the Setup's) for a pop-up. */
    std::unique_ptr<quorlin::platform::TolvenWindowHost>
    makePopupHost (int width, int height, quorlin::platform::TolvenWindowHost::Callbacks callbacks) const;

    bool choicesOpen() const noexcept { return choicesHost != nullptr || searchWindow != nullptr; }
    /** The open pop-up's pieces, for tests. */
    TolvenDropdown& choicesDropdown() noexcept { return dropdown; }
    quorlin::platform::TolvenWindowHost* choicesWindowHost() const noexcept { return choicesHost.get(); }
    SearchChoicesWindow* searchChoicesWindow() const noexcept { return searchWindow.get(); }
    std::optional<Anchor> openChoicesAnchor() const noexcept { return choicesAnchor; }

    /** A text question in the program's prompt (or the Setup's hook); the callback gets whether the
        user confirmed and the trimmed text, before the prompt goes. */
    void askForText (const juce::String& title, const juce::String& text, const juce::String& initial,
                     std::function<void (bool, const juce::String&)> callback);
    /** One of a searchable list; the callback gets the choice's id, 0 when cancelled. */
    void askForChoice (const juce::String& title, std::vector<TolvenPrompt::Choice> choices, const juce::String& hint,
                       const juce::String& cancelText, std::function<void (int)> callback);
    /** One existing file in the system's dialog; the callback gets the empty file when cancelled. */
    void askForFile (const juce::String& title, const juce::File& start, const juce::String& pattern,
                     std::function<void (const juce::File&)> callback);
    /** The prompt that is open, for tests; none when no question waits. */
    TolvenPrompt* openPrompt() const noexcept { return prompt.get(); }

private:
    void openChoices (std::vector<quorlin::platform::TolvenMenuItem> items, Anchor anchor,
                      std::function<void (int)> callback, std::shared_ptr<const TolvenDropdown::Search> search);
    void openSearchChoices (Anchor anchor);
    juce::Rectangle<double> placeChoices (Anchor anchor, int& contentWidth, int& contentHeight);
    void refitChoices();
    void noteChoicesClosed();
    /** Closes the menu in a later message, and at once takes no more choices from it. */
    void closeChoicesLater();
    std::function<void (int)> deliverChoice (std::function<void (int)> callback);
    TolvenPrompt& newPrompt();
    void dropPromptLater (TolvenPrompt* shown);
    void placePrompt();
    void setPromptAnchor();

    Context context;
    std::optional<Anchor> menuAnchor, choicesAnchor, lastClosedAnchor, promptAnchor;
    juce::uint32 lastClosedAt = 0;
    juce::Point<int> lastClosedPoint;
    // Whether the action that runs now came from the second face.
    bool actionInSecondFace = false;
    TolvenDropdown dropdown;
    std::unique_ptr<juce::Component> choicesHolder;
    std::unique_ptr<quorlin::platform::TolvenWindowHost> choicesHost;
    std::unique_ptr<SearchChoicesWindow> searchWindow;
    std::unique_ptr<juce::MouseListener> windowPresses;
    // The one prompt, and the last file chooser, kept while its dialog is open.
    std::unique_ptr<TolvenPrompt> prompt;
    std::shared_ptr<juce::FileChooser> fileChooser;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerPopups)
};

} // namespace quorlin::tolven::ui
