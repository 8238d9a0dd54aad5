#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

/** The seam between the engine and the crash memory: the loading steps that the monitor slots
    note around a processor's preparation, its first blocks and its deletion. The program points
    it at the crash memory once at start; until then (and in tests that install nothing) the
    steps note nothing. Called on the message thread, and on a print's own thread (never the
    audio thread: the crash memory writes files). */
struct EngineCrashSteps
{
    static constexpr int prepare = 2;
    static constexpr int firstBlocks = 3;
    static constexpr int close = 5;

    /** (plug-in key, name, step number) -> entry id, 0 when nothing was noted. */
    std::function<int (const juce::String& key, const juce::String& name, int step)> begin;

    /** Ends the entry; an id of 0 does nothing. */
    std::function<void (int id)> end;
};

/** Replaces the functions the engine calls; empty functions note nothing. */
void setEngineCrashSteps (EngineCrashSteps steps);

/** Notes a step for the plug-in; 0 for an empty key or when nothing is installed. */
int beginEngineCrashStep (const juce::String& key, const juce::String& name, int step);

void endEngineCrashStep (int id);

} // namespace quorlin::tolven
