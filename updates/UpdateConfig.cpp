#include "updates/UpdateConfig.h"

namespace quorlin::updates
{

UpdateConfig makeUpdateConfig (const juce::String& applicationId, const juce::String& executableId, bool testBuild)
{
    UpdateConfig config;
    config.productId = "halverin";
    config.productName = "HALVERIN";
    config.manifestEndpoint = HALVERIN_UPDATE_MANIFEST_ENDPOINT;
    config.downloadPage = HALVERIN_UPDATE_DOWNLOAD_PAGE;
    config.applicationId = applicationId;
    config.executableId = executableId;
    config.componentNames = juce::StringArray ("runtime");
    config.appleTeamId = HALVERIN_UPDATE_APPLE_TEAM_ID;
    config.signerName = HALVERIN_UPDATE_SIGNER_NAME;
    config.issuerPrefix = HALVERIN_UPDATE_ISSUER_PREFIX;
    config.testBuild = testBuild;
    config.installerArguments = "/REOPENAPP=1";
    return config;
}

} // namespace quorlin::updates
