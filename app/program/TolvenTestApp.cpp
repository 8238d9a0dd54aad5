#include "app/program/TolvenTestApp.h"
#include "app/base/Utf8Text.h"

#include "app/DataFolder.h"
#include "app/base/CrashMemory.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/TolvenLog.h"
#include "app/platform/PlatformServices.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/SystemDescription.h"
#include "app/program/AppSetups.h"
#include "app/program/SystemQuitSignal.h"
#include "engine/EngineCrashSteps.h"
#include "links/controller/MidiPortSwitch.h"
#include "links/scripts/ScriptGuards.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/TolvenLookAndFeel.h"
#include "updates/UpdateCommandLine.h"

namespace quorlin::tolven
{
namespace
{
    platform::SingleInstance* singleInstance = nullptr;

    constexpr juce::int64 logSizeLimit = 1048576;

    bool quitting()
    {
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        return messages == nullptr || messages->hasStopMessageBeenSent();
    }

    juce::String eventWord (juce::AccessibilityEvent event)
    {
        switch (event)
        {
        case juce::AccessibilityEvent::valueChanged:
            return "value";
        case juce::AccessibilityEvent::titleChanged:
            return "title";
        case juce::AccessibilityEvent::structureChanged:
            return "structure";
        case juce::AccessibilityEvent::textSelectionChanged:
            return "selection";
        case juce::AccessibilityEvent::textChanged:
            return "text";
        case juce::AccessibilityEvent::rowSelectionChanged:
            return "row";
        }
        return "event";
    }

    /** A test switch: JUCE tells no screen reader on Linux, so what the window tells them (each
        element's change, as its title and value then read, and each announcement) is written as
        lines to a file of the data folder. Message thread. */
    void traceAccessibility (const juce::File& file)
    {
        file.deleteFile();
        // The trace stands for a screen reader: the face keeps its stand-ins up to date for it.
        ui::setAnnouncementAnswers ({}, [] { return true; });
        ui::setAccessibilityRecorder (
            [file] (const ui::AccessibilityPost& post)
            {
                juce::String line;
                if (post.handler != nullptr && (post.event.has_value() || post.focus))
                {
                    line << (post.focus ? juce::String ("focus") : eventWord (*post.event)) << ": "
                         << post.handler->getTitle();
                    if (const auto* value = post.handler->getValueInterface())
                        line << " = " << value->getCurrentValueAsString();
                    // On a focus a reader reads the item's help after its title and value.
                    if (post.focus && post.handler->getHelp().isNotEmpty())
                        line << " | " << post.handler->getHelp();
                }
                else
                    line << "announcement: " << post.announcement;
                file.appendText (line.replaceCharacters ("\r\n", "  ") + "\n", false, false, "\n");
            });
    }

    class TolvenTestApp : public juce::JUCEApplication
    {
    public:
        TolvenTestApp() = default;

        ~TolvenTestApp() override
        {
            controller.reset();
            follow.reset();
            session.reset();
            log.reset();
        }

        const juce::String getApplicationName() override { return "HALVERIN"; }
        const juce::String getApplicationVersion() override { return programVersion; }

        // One instance per user, kept by the channel that main claims before JUCE starts;
        // JUCE's own lock would be shared with every user of the machine.
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String& commandLine) override
        {
            if (hasQuitForUpdate (commandLine))
            {
                quit();
                return;
            }

            // Taken first, so a request to quit during start-up is not the signal's default
            // (an end without the stop line); it is served once the message loop runs.
            quitSignal.install ([this] { systemRequestedQuit(); });

            // Made here, not with the application object: it asks the desktop for its dark mode,
            // which a quit for an update must not (it would start the desktop's settings service).
            lookAndFeel = std::make_unique<ui::TolvenLookAndFeel>();
            juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

            log = std::make_unique<TolvenLog> (dataFolder(), logSizeLimit);
            juce::Logger::setCurrentLogger (log.get());

            crashmemory::noteBuild (programVersion);

            juce::Logger::writeToLog ("TOLVEN: start, " + makeSetup().buildText + ", " +
                                      juce::SystemStats::getOperatingSystemName() + ", " +
                                      platform::deviceDescriptionText());

            allowMidiPorts (true);

            if (juce::SystemStats::getEnvironmentVariable ("HALVERIN_ACCESSIBILITY_TRACE", {}) == "1")
                traceAccessibility (dataFolder().getChildFile ("accessibility-trace.log"));

            // The monitor slots note their plug-ins' preparing, first blocks and closing.
            setEngineCrashSteps (engineCrashSteps());
            session = std::make_unique<TolvenSession> (makeSetup());
            crashmemory::installCrashHandler (dataFolder(), true);
            follow = std::make_unique<TolvenFollow> (*session, defaultFollowOptions());
            controller = std::make_unique<ui::TolvenController> (*session, *follow, controllerSetup (true));

            platform::setShowWindowCallback (
                [this]
                {
                    if (controller != nullptr)
                        controller->showWindow (true);
                });

            switch (startWindowFor (commandLine, platform::platformStartsHidden(), controller->windowClosedByUser(),
                                    platform::trayShowsItems()))
            {
            case StartWindow::settingsPage:
                controller->openSettings();
                break;
            case StartWindow::withDaw:
                controller->openWithDaw();
                break;
            case StartWindow::shown:
                controller->showWindow (true);
                break;
            case StartWindow::inTray:
                break;
            }

            controller->afterStart();
            follow->appStarted();

            if (singleInstance != nullptr)
                singleInstance->startListening (
                    [] (const std::string& line, std::shared_ptr<platform::SingleInstance::HandedLine> handed)
                    {
                        // Quitting: the loop would never run the call, and the later start,
                        // told it was taken, would end with nothing running.
                        if (quitting())
                            return handed->refuse();

                        const auto commandLine = quorlin::tolven::textOfUtf8Bytes (line.data(), line.size());
                        const bool posted = juce::MessageManager::callAsync (
                            [commandLine, handed]
                            {
                                // A quit asked meanwhile ends this copy: the later start runs itself.
                                if (quitting())
                                    return handed->refuse();

                                if (!handed->take())
                                    return;

                                if (auto* app = juce::JUCEApplicationBase::getInstance())
                                    app->anotherInstanceStarted (commandLine);
                            });

                        if (!posted)
                            handed->refuse();
                    });
        }

        void shutdown() override
        {
            if (singleInstance != nullptr)
                singleInstance->stopListening();

            platform::setShowWindowCallback ({});

            // The controller and follower hold references to the session: delete in reverse.
            controller.reset();
            follow.reset();
            session.reset();
            // What the stores were last asked to keep is on disk before the program goes.
            OwnStoreWriter::shared().waitForWrites();

            if (log != nullptr)
            {
                crashmemory::markCleanExit();
                juce::Logger::writeToLog ("TOLVEN: stop");
                TolvenLog::endAtShutdown (std::move (log));
                juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
            }

            // Only now: a quit asked again while the program stops (a second Ctrl+C) would
            // otherwise take the default action and end it half-way, without its clean exit.
            quitSignal.remove();
        }

        void anotherInstanceStarted (const juce::String& commandLine) override
        {
            if (controller == nullptr)
                return;

            if (hasQuitForUpdate (commandLine))
            {
                juce::Logger::writeToLog ("TOLVEN: the installer asked TOLVEN to quit");
                quit();
            }
            else if (platform::asksForAudioSettings (commandLine))
            {
                controller->openSettings();
            }
            else
            {
                controller->showWindow (true);
            }
        }

        void systemRequestedQuit() override
        {
            if (controller != nullptr && platform::platformQuitAsksFirst())
                controller->controllerCommand (ui::TolvenController::quitAskedCommand);
            else
                quit();
        }

    private:
        std::unique_ptr<ui::TolvenLookAndFeel> lookAndFeel;
        std::unique_ptr<TolvenLog> log;
        std::unique_ptr<TolvenSession> session;
        std::unique_ptr<TolvenFollow> follow;
        std::unique_ptr<ui::TolvenController> controller;
        SystemQuitSignal quitSignal;
    };
} // namespace

juce::JUCEApplicationBase* createTolvenApp()
{
    return new TolvenTestApp();
}

void useSingleInstance (platform::SingleInstance* instance)
{
    singleInstance = instance;
}

} // namespace quorlin::tolven
