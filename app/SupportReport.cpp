#include "app/SupportReport.h"

#include "app/TolvenLog.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int logLines = 500;

    void addSection (juce::String& text, const juce::String& title, const juce::StringArray& lines)
    {
        text << "\n== " << title << " ==\n";

        if (lines.isEmpty())
            text << "(none)\n";

        for (auto& line : lines)
            text << line << "\n";
    }

    juce::StringArray settingsLines (const juce::File& folder)
    {
        if (!folder.isDirectory())
            return {"(no data folder)"};

        auto files = folder.findChildFiles (juce::File::findFiles, true, "*.json");
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

        juce::StringArray lines;

        for (auto& file : files)
        {
            lines.add ("--- " + file.getRelativePathFrom (folder) + " ---");
            juce::var parsed;

            if (file.getSize() > 8388608)
                lines.add ("(" + juce::String (file.getSize()) + " bytes, too large; not included)");
            else if (juce::JSON::parse (file.loadFileAsString(), parsed).failed())
                lines.add ("(not readable as JSON; not included)");
            else
                lines.add (juce::JSON::toString (parsed));
        }

        return lines;
    }
} // namespace

juce::String supportReportText (const SupportReportInput& input)
{
    const auto now = juce::Time::getCurrentTime();
    juce::String text;
    text << "HALVERIN support report\n";
    text << "Written: " << now.formatted ("%d %b %Y %H:%M:%S") << "\n";

    addSection (text, "App and PC",
                {input.programLine, "Windows: " + juce::SystemStats::getOperatingSystemName(),
                 "PC: " + juce::SystemStats::getDeviceDescription() + ", " + juce::SystemStats::getCpuModel() + ", " +
                     juce::String (juce::SystemStats::getNumCpus()) + " cores, " +
                     juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + " MB",
                 "Data folder: " + input.dataFolder.getFullPathName()});
    addSection (text, "Interface", input.interfaceLines);
    addSection (text, "DAW link", input.dawLinkLines);
    addSection (text, "Armed tracks and their chains", input.armedChainLines);
    addSection (text, "Plug-ins that didn't load", input.notLoadedLines);
    addSection (text, "Settings", settingsLines (input.dataFolder));
    addSection (text, "Log, the last " + juce::String (logLines) + " lines", readLogTail (input.dataFolder, logLines));
    return text;
}

bool writeSupportReport (const juce::File& output, const SupportReportInput& input)
{
    const auto folder = output.getParentDirectory();

    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;

    const auto text = supportReportText (input).replace ("\n", "\r\n");
    return output.replaceWithText (text, false, false, nullptr);
}

} // namespace quorlin::tolven
