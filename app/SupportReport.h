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

/** The support report: one plain-text file that describes the user's installation, with every
    JSON file of the data folder and the end of the log, secrets taken out. It only reads the
    data folder. Pure functions: any thread (the session calls them on the message thread). */

/** The whole text of the report, "\n" line ends. */
juce::String supportReportText (const SupportReportInput& input);

class NameBudget;

/** Writes the report ("\r\n" line ends, UTF-8), creating the output's folder when missing; a
    report cut short never replaces an earlier one. True when written. */
bool writeSupportReport (const juce::File& output, const SupportReportInput& input);

/** The text shown for one JSON file of the data folder, given the armed chain lines joined with
    line feeds: its redacted JSON over several lines, the summary of the installed VST3 index,
    or why it is not included. The files of one report bring their names under its budget. */
juce::String reportFileText (const juce::File& file, const juce::String& armedChainText);
juce::String reportFileText (const juce::File& file, const juce::String& armedChainText, NameBudget& reportNames);

/** A copy of the value with secrets, key-like texts and long plug-in states taken out; the
    member name is the name of the member that holds the value. */
juce::var redactSecrets (const juce::var& value, const juce::String& memberName);

/** Whether the text has the form of a key: a UUID, or four or more dash-separated groups of
    4 to 6 letters and digits with at least one digit. */
bool looksLikeKey (const juce::String& text);

/** Whether the text is one long run of hexadecimal digits or of Base64 characters: the form of
    a token that no dashes group. Hidden in members whose names say they hold keys. */
bool looksLikeUngroupedToken (const juce::String& text);

/** The log line with every run of letters, digits and "-" that looks like a key replaced. */
juce::String redactLogLine (const juce::String& line);

/** The log line with the code-base word, where it stands as a word of its own, in the
    product's name. */
juce::String renameProductWord (const juce::String& line);

/** The shortened text of the parsed "installed-vst3.json"; empty when it has no "modules" array. */
juce::String summariseInstalledVst3 (const juce::var& index, const juce::String& armedChainText);

/** Whether one of the module's classes has a name that occurs in the armed chain text. */
bool moduleInArmedChain (const juce::var& module, const juce::String& armedChainText);

} // namespace quorlin::tolven
