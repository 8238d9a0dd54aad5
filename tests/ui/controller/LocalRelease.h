/*
 * Lets a controller's updater run against a local HTTP server instead of a real release. One
 * function publishes a signed package and a manifest describing it; the other points a
 * controller's setup at that manifest and replaces the steps that check and start an installer.
 * Both need the same server, because the setup takes the manifest's address from it.
 */
#pragma once

#include "tests/support/LocalHttpServer.h"
#include "tests/support/SignedInstallers.h"
#include "ui/controller/ControllerSetup.h"
#include "updates/SignatureChecks.h"
#include "updates/UpdateConfig.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <memory>

namespace quorlin::tolven::test
{

/** A local manifest of version 1.2.0 whose signed package downloads. */
inline void serveRelease (LocalHttpServer& server)
{
    juce::MemoryBlock body;
    SignedInstallers::file ("signed.exe").loadFileAsData (body);
    server.serve ("/dl/HALVERIN-1.2.0.exe", {200, body});
    // Size and hash come from the very bytes served above, so the manifest matches the download
    // whichever signed file was loaded.
    server.serve ("/manifest.json",
                  R"({"schema":1,"product":"halverin","latest":{"version":"1.2.0","released":"2026-12-20",)"
                  R"("summary":"","notesUrl":"","downloadUrl":"https://quorlin.audio/halverin/download",)"
                  R"("components":{"runtime":"1.2.0"},"packages":{"windows":{"file":"HALVERIN-1.2.0.exe",)"
                  R"("bytes":)" +
                      juce::String (body.getSize()) + R"(,"sha256":")" + juce::SHA256 (body).toHexString() +
                      R"(","minimumOs":"Windows 10","minimumLive":"Live 11","url":")" +
                      server.address ("/dl/HALVERIN-1.2.0.exe") + R"("}}}})");
}

/** The updater on, version 1.1.0, against the server, in the data folder; the started
    installers' names go to the list, and the check of a download waits while the gate is shut. */
inline void addUpdater (ui::ControllerSetup& setup, const LocalHttpServer& server, const juce::File& data,
                        juce::StringArray& started, std::shared_ptr<std::atomic<bool>> gate, juce::int64 firstDelayMs)
{
    namespace updates = quorlin::updates;
    setup.updatesEnabled = true;
    setup.updateConfig = updates::makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    setup.updateConfig.issuerPrefix = SignedInstallers::issuerPrefix();
    setup.updateConfig.manifestEndpoint = server.address ("/manifest.json");
    // Lower than the manifest's 1.2.0, so the served release is the newer one.
    setup.currentVersion = "1.1.0";
    setup.dataFolder = data;
    setup.updateSwitch = true;
    setup.updateFirstDelayMs = firstDelayMs;
    // Copies the config as it stands here, so the issuer prefix must be set before this line;
    // later changes to setup.updateConfig don't reach the check.
    setup.checkInstaller = [config = setup.updateConfig, gate] (const juce::File& file)
    {
        // Blocks the calling thread, looking again every 5 ms, and doesn't return until the gate
        // is opened.
        while (!gate->load())
            juce::Thread::sleep (5);
        return updates::verifyInstallerWith (
            file, config,
            [] (const juce::File& f) { return updates::verifyInstallerSignature (f, SignedInstallers::anchors()); });
    };
    // Holds the list by reference, so the list must outlive every copy of this callback.
    setup.startInstaller = [&started] (const juce::File& file)
    {
        // The file is not run; returning true reports a start that worked.
        started.add (file.getFileName());
        return true;
    };
    setup.installerRunning = [] { return true; };
}

} // namespace quorlin::tolven::test
