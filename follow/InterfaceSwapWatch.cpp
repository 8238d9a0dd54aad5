#include "follow/InterfaceSwapWatch.h"

#include "links/controller/ControllerDawLink.h"

namespace quorlin::tolven
{
namespace
{
    // What the DAW shares with the session through the driver: the interface, the separate input
    // device and the DAW's buffer. The monitor's own choices swap nothing for the DAW.
    juce::String sharedSettings (const AudioSetup& audio)
    {
        return audio.interface + "\n" + audio.inputDevice + "\n" + juce::String (audio.dawBuffer);
    }
} // namespace

void InterfaceSwapWatch::start (const AudioSetup& audio)
{
    lastSettings = sharedSettings (audio);
}

void InterfaceSwapWatch::look (double interruptedAt, const AudioSetup& audio,
                               const std::function<ControllerDawLink*()>& linkNow)
{
    // Taken before anything is told: the session's audio setup may change while a link reports.
    const auto settings = sharedSettings (audio);

    if (interruptedAt != lastInterruption)
    {
        lastInterruption = interruptedAt;

        if (auto* link = linkNow(); interruptedAt > 0.0 && link != nullptr)
            link->interruption (interruptedAt);
    }

    if (settings != lastSettings)
    {
        lastSettings = settings;

        if (auto* link = linkNow(); link != nullptr)
            link->interfaceChanged();
    }
}

} // namespace quorlin::tolven
