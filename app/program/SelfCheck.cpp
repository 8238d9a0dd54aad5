#include "app/program/EntryPoint.h"

#include "app/DataFolder.h"
#include "app/base/TolvenLog.h"
#include "app/program/AppSetups.h"
#include "links/protools/PtslPort.h"
#include "links/scripts/ScriptGuards.h"
#include "ui/TolvenLookAndFeel.h"

#include <iostream>

namespace quorlin::tolven
{
namespace
{
    juce::String padded (const juce::String& label)
    {
        return label.paddedRight (' ', 15);
    }
} // namespace

int runSelfCheck()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenLookAndFeel lookAndFeel;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
    blockLivePorts.store (true);
    blockScriptChannels.store (true);
    turnOffDefaultPtslPort();

    const auto folder = dataFolder();
    const auto probe = probeProgramFile();
    auto out = [] (const juce::String& line) { std::cout << line.toStdString() << std::endl; };

    out (juce::String ("HALVERIN ") + programVersion + ", self-check");
    out ("build:         release, quorlin.halverin, may update itself once signed and in Program Files\\Quorlin");
    out ("new window:    on, whatever tolven-window.json says");
    out (padded ("window:") + "new (always in release)");
    out ("app:           " + juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
    out ("settings in:   " + folder.getFullPathName() + (folder.isDirectory() ? "" : " (not there yet)"));
    out ("plug-in probe: " + probe.getFullPathName() + (probe.existsAsFile() ? " (found)" : " (MISSING)"));
    out (juce::String ("log:           ") +
         (currentTolvenLog() != nullptr ? "INSTALLED, which it mustn't be" : "none installed here") +
         "; the app writes " + folder.getChildFile (TolvenLog::currentFileName).getFullPathName());

    const int result = currentTolvenLog() != nullptr || !probe.existsAsFile() ? 1 : 0;
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    return result;
}

} // namespace quorlin::tolven
