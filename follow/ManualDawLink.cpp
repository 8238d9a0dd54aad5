#include "follow/ManualDawLink.h"

#include <juce_events/juce_events.h>

namespace quorlin::tolven
{

ManualDawLink::~ManualDawLink()
{
    // A report still queued on the message thread finds the flag cleared and does nothing.
    alive.end();
}

void ManualDawLink::start()
{
    if (running)
        return;

    running = true;
    tell();
}

void ManualDawLink::stop()
{
    if (!running)
        return;

    ++generation;
    running = false;
    armed = false;
    // The follower takes a stopped link as off and a started one as waiting: each start must
    // tell connected again, or the input is never monitored after following comes back.
    stateTold = false;
}

void ManualDawLink::chooseInput (int newInput, bool pair)
{
    newInput = juce::jmax (0, newInput);

    if (newInput == input && pair == inputPair)
        return;

    input = newInput;
    inputPair = pair;
    tell();
}

void ManualDawLink::setArmed (bool on)
{
    const bool value = on && running;

    if (value == armed)
        return;

    armed = value;
    tell();
}

void ManualDawLink::tell()
{
    if (!running)
        return;

    const int posted = ++generation;
    juce::MessageManager::callAsync (
        [this, token = alive.watch(), posted]
        {
            if (token.isAlive())
                deliver (posted);
        });
}

void ManualDawLink::deliver (int postedGeneration)
{
    if (!running || generation != postedGeneration)
        return;

    if (!stateTold && state)
    {
        stateTold = true;
        const auto token = alive.watch();
        state (LiveLinkState::connected);

        // The follower's answer may run plug-in code whose own loop ends the link, stops it,
        // starts it again or changes the input: the report posted since is the one to deliver.
        if (!token.isAlive() || !running || generation != postedGeneration)
            return;
    }

    if (armReport)
        armReport (makeReport());
}

LiveArmReport ManualDawLink::makeReport() const
{
    const auto first = juce::String (input + 1);
    const auto second = juce::String (input + 2);

    LiveTrack track;
    track.index = 0;
    track.name = inputPair ? "Inputs " + first + " + " + second : "Input " + first;
    track.armed = armed;
    track.inputType = "Ext. In";
    track.inputCategory = "external";
    track.inputChannel = inputPair ? first + "/" + second : first;
    track.stereo = inputPair;
    track.id = "input-" + track.inputChannel;
    track.selected = true;
    track.volume = 0.85;

    LiveArmReport report;
    report.valid = 1;
    report.serial = generation;
    report.audioTrackCount = 1;
    report.armedCount = armed ? 1 : 0;
    report.selectedIndex = 0;
    report.timeStamp = juce::Time::getHighResolutionTicks();
    report.tracks.push_back (std::move (track));
    return report;
}

} // namespace quorlin::tolven
