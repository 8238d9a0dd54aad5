// build/bin/menus_demo: the controller's window with a face state from a file, for the menus'
// on-screen test. `menus_demo --state <file.json>` shows the window; the face's "Add a plug-in"
// row asks for a plug-in through the controller's searchable choice, a row's name opens a row
// menu through the controller. It prints, one per line: "zone <key> x y w h" (screen units) for
// the add row and the first row's name once the window shows, "popup <xid>" / "search <xid>" when
// a pop-up opens, "popup gone" / "search gone" when it closes, "row menu shown" or "row menu held
// back" after a row's name asked, "chosen <id>" for a choice; folded to the strip, "zone chain ...",
// "dropdown <xid>" / "dropdown gone" and "chain toggled open|closed" after the chain zone's toggle;
// "state restored" when the face's state from the file is shown again after the controller's
// refresh showed its own.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/FaceRecorder.h"
#include "ui/controller/TolvenController.h"
#include "ui/theme/TolvenLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <iostream>

using namespace quorlin::tolven;

namespace
{
void say (const juce::String& line)
{
    std::cout << line << std::endl;
}

juce::String xidOf (void* handle)
{
    return juce::String ((juce::uint64) (juce::pointer_sized_uint)handle);
}

class MenusDemoApp : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "menus_demo"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        std::setlocale (LC_ALL, "C.UTF-8");
        juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto at = args.indexOf ("--state");
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (
            at >= 0 && at + 1 < args.size() ? args[at + 1].unquoted() : juce::String());
        if (!file.existsAsFile())
        {
            std::cerr << "menus_demo: no state file" << std::endl;
            setApplicationReturnValue (2);
            quit();
            return;
        }
        state = test::faceStateFromJson (file.loadFileAsString());

        const auto data = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("menus-demo");
        data.createDirectory();
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = data;
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = data.getChildFile ("tolven-window.json");
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));

        // What the chain's add row and a row's menu ask for, through the controller.
        auto& face = controller->windowFace();
        face.onAddPlugin = [this] (const juce::String&)
        {
            const std::vector<ui::TolvenDropdown::Search::Entry> plugins = {{"Bright-Q 2", "Fabrik", 1, false},
                                                                            {"EQ Six", "Quiet Art", 2, false},
                                                                            {"Tape Echo 10", "Quiet Art", 3, false},
                                                                            {"Tape Echo 9", "Quiet Art", 4, false}};
            if (!controller->popUps().pluginChoices (plugins, true, false, false,
                                                     [] (int id) { say ("chosen " + juce::String (id)); }))
                say ("declined");
        };
        face.onRowName = [this] (const FaceRow&)
        {
            quorlin::platform::TolvenMenuItem replace, remove;
            replace.text = "Replace…";
            replace.id = 1;
            remove.text = "Remove";
            remove.id = 2;
            controller->popUps().showMenuAtAnchor ({replace, remove}, {},
                                                   [] (int id) { say ("chosen " + juce::String (id)); });
            // Posted after the menu's own opening, so it runs after it.
            juce::MessageManager::callAsync (
                [this] { say (controller->popUps().choicesOpen() ? "row menu shown" : "row menu held back"); });
        };

        // The controller's own toggle of the chain drop-down, told once it has run.
        face.onOpenDropdown = [this, toggle = face.onOpenDropdown] (juce::Rectangle<float> area)
        {
            toggle (area);
            juce::MessageManager::callAsync (
                [this] { say (controller->chainPanel().isOpen() ? "chain toggled open" : "chain toggled closed"); });
        };

        controller->showWindow (true);
        face.showState (state);
        startTimer (50);
    }

    void shutdown() override
    {
        stopTimer();
        controller.reset();
        follow.reset();
        session.reset();
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    void timerCallback() override
    {
        auto& face = controller->windowFace();
        // The controller's refresh shows the model's state, which has no track here.
        if (face.shownState().trackCount != state.trackCount)
        {
            say ("state restored");
            face.showState (state);
        }
        if (auto& panel = controller->dropDownFace(); panel.shownState().trackCount != state.trackCount)
            panel.showState (state);

        auto* host = controller->mainWindow().nativeHost();
        if (!told && host != nullptr && host->isVisible())
        {
            face.layoutZones();
            double x = 0.0, y = 0.0;
            host->position (x, y);
            const auto scale = controller->mainWindow().scaleInForce();
            for (const auto* key : {"add", "name:0", "minify"})
            {
                const auto zone = face.zoneBounds (key);
                if (zone.isEmpty())
                    return;
                say (juce::String ("zone ") + key + " " + juce::String (juce::roundToInt (x + zone.getX() * scale)) +
                     " " + juce::String (juce::roundToInt (y + zone.getY() * scale)) + " " +
                     juce::String (juce::roundToInt (zone.getWidth() * scale)) + " " +
                     juce::String (juce::roundToInt (zone.getHeight() * scale)));
            }
            told = true;
        }

        if (!toldStrip && face.isStrip() && host != nullptr && host->isVisible())
        {
            face.layoutZones();
            double x = 0.0, y = 0.0;
            host->position (x, y);
            const auto scale = controller->mainWindow().scaleInForce();
            const auto zone = face.zoneBounds ("chain");
            if (!zone.isEmpty())
            {
                say ("zone chain " + juce::String (juce::roundToInt (x + zone.getX() * scale)) + " " +
                     juce::String (juce::roundToInt (y + zone.getY() * scale)) + " " +
                     juce::String (juce::roundToInt (zone.getWidth() * scale)) + " " +
                     juce::String (juce::roundToInt (zone.getHeight() * scale)));
                toldStrip = true;
            }
        }

        report ("dropdown",
                controller->chainPanel().windowHost() != nullptr ? controller->chainPanel().windowHost()->nativeHandle()
                                                                 : nullptr,
                dropdownShown);
        report ("popup",
                controller->popUps().choicesWindowHost() != nullptr
                    ? controller->popUps().choicesWindowHost()->nativeHandle()
                    : nullptr,
                popupShown);
        auto* search = controller->popUps().searchChoicesWindow();
        report ("search",
                search != nullptr && search->getPeer() != nullptr ? search->getPeer()->getNativeHandle() : nullptr,
                searchShown);
    }

    static void report (const char* what, void* handle, void*& shown)
    {
        if (handle == shown)
            return;
        if (shown != nullptr)
            say (juce::String (what) + " gone");
        if (handle != nullptr)
            say (juce::String (what) + " " + xidOf (handle));
        shown = handle;
    }

    ui::TolvenLookAndFeel lookAndFeel;
    FaceState state;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    bool told = false, toldStrip = false;
    void* dropdownShown = nullptr;
    void* popupShown = nullptr;
    void* searchShown = nullptr;
};
} // namespace

START_JUCE_APPLICATION (MenusDemoApp)
