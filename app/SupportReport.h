#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** What the monitoring session gathers for the support report. */
struct SupportReportInput
{
    juce::String programLine;
    juce::File dataFolder;
    juce::StringArray interfaceLines;
    juce::StringArray dawLinkLines;
    juce::StringArray armedChainLines;
    juce::StringArray notLoadedLines;
};

/** The whole text of the report, "\n" line ends. */
juce::String supportReportText (const SupportReportInput& input);

/** Writes the report, creating the output's folder when missing. True when written. */
bool writeSupportReport (const juce::File& output, const SupportReportInput& input);

} // namespace quorlin::tolven
