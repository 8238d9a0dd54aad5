#include "session/TolvenSession.h"

#include "app/SettingsFileStore.h"
#include "app/SupportReport.h"

namespace quorlin::tolven
{

TolvenSession::TolvenSession (Setup setup) : theSetup (std::move (setup))
{
    settingsValues =
        readSettingsFile (theSetup.dataFolder.getChildFile (settingsFileName), settingsFileLimit, !theSetup.reportOnly);

    if (!settingsValues.isObject())
        settingsValues = juce::var (new juce::DynamicObject());
}

TolvenSession::~TolvenSession() = default;

void TolvenSession::refreshInterfaces() {}

bool TolvenSession::followArmedTrack() const
{
    if (theSetup.alwaysFollowArmedTrack)
        return true;

    const auto value = settingsValues.getProperty ("followArmedTrack", {});
    return value.isBool() ? static_cast<bool> (value) : theSetup.followArmedTrackByDefault;
}

bool TolvenSession::supportReport (const juce::File& output, const juce::StringArray& armedChainLines)
{
    SupportReportInput input;
    input.programLine =
        theSetup.buildText.isNotEmpty() ? theSetup.buildText : juce::String ("HALVERIN (version not given)");
    input.dataFolder = theSetup.dataFolder;
    input.armedChainLines = armedChainLines;
    return writeSupportReport (output, input);
}

} // namespace quorlin::tolven
