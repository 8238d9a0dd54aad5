#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::updates
{

/** The updater's fixed configuration: what it checks a manifest against and where it looks.
    A value record, made once by the application shell and copied into the checker, the
    installer and whatever holds them. */
struct UpdateConfig
{
    juce::String productId;
    juce::String productName;
    juce::String manifestEndpoint;
    juce::String downloadPage;
    // The program's reversed-domain id and its executable's file name; nothing here reads them.
    juce::String applicationId;
    juce::String executableId;
    juce::StringArray componentNames;
    juce::StringArray protocolNames;
    juce::String appleTeamId;
    juce::String signerName;
    // The name prefix of the certification authority that issues the signer's certificates.
    juce::String issuerPrefix;
    // A test build never updates itself and may use local addresses.
    bool testBuild = false;
    juce::String installerArguments;
};

/** HALVERIN's configuration. The addresses and the signer are settings of the build (see
    updates/CMakeLists.txt), not texts of the code. */
UpdateConfig makeUpdateConfig (const juce::String& applicationId, const juce::String& executableId, bool testBuild);

} // namespace quorlin::updates
