// tolven-update-harness: runs the controller's updater end to end against a real server, in
// the data folder it is given. It starts the updates (switch on, first delay 0, installers
// checked against the given trust anchors), waits for a checked installer, presses Install,
// and ends: 0 when the installer got ready, 1 when it didn't in time, 2 on a bad command line.
//   tolven-update-harness <data folder> <manifest address> <anchors.pem> [<crl.pem>]
#include "app/base/TolvenLog.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "updates/platform/Authenticode.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <csignal>
#include <cstdio>

using namespace quorlin::tolven;
namespace updates = quorlin::updates;

namespace
{
bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);
    if (argc < 4)
    {
        std::fprintf (stderr,
                      "usage: tolven-update-harness <data folder> <manifest address> <anchors.pem> [<crl.pem>]\n");
        return 2;
    }

    const juce::File data (juce::String::fromUTF8 (argv[1]));
    const auto manifest = juce::String::fromUTF8 (argv[2]);
    updates::TrustAnchors anchors{juce::File (juce::String::fromUTF8 (argv[3])), {}};
    if (argc > 4)
        anchors.revocationLists.add (juce::File (juce::String::fromUTF8 (argv[4])));

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI juce;

    data.createDirectory();
    TolvenLog log (data, 1048576);
    juce::Logger::setCurrentLogger (&log);

    int result = 1;
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = data;
        TolvenSession session (std::move (sessionSetup));
        TolvenFollow follow (session, {});

        ui::TolvenController::Setup setup;
        setup.realProgram = false;
        setup.windowSettingsFile = data.getChildFile ("tolven-window.json");
        setup.updatesEnabled = true;
        setup.updateConfig = updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
        setup.updateConfig.manifestEndpoint = manifest;
        setup.currentVersion = "1.1.0";
        setup.dataFolder = data;
        setup.updateSwitch = true;
        setup.updateFirstDelayMs = 0;
        setup.checkInstaller = [config = setup.updateConfig, anchors] (const juce::File& file)
        {
            return updates::verifyInstallerWith (file, config,
                                                 [&anchors] (const juce::File& f)
                                                 { return updates::verifyInstallerSignature (f, anchors); });
        };

        ui::TolvenController controller (session, follow, setup);
        if (runUntil ([&] { return controller.updates().status().kind == updates::UpdateStatus::installerReady; },
                      60000))
        {
            result = 0;
            controller.updates().installUpdate();
            runUntil ([] { return false; }, 300);
        }
        std::printf ("update state: %s\n", updates::updateStateWords (controller.updates().status()).toRawUTF8());
    }

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
