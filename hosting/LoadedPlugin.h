#pragma once

#include "model/records/ChainRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

struct LoadedPlugin;

/** How one chain device is loaded: the rate and block size of the instance, and how its saved
    state is given. A plain value the caller fills; the loader reads it on the caller's thread. */
struct LoadOptions
{
    double sampleRate = 48000.0;
    juce::int32 blockSize = 64;
    bool runSilence = true;
    bool readParameters = true;
    juce::int32 settleMs = 300;
    bool pumpWhileSettling = false;
    bool giveOnceAsDaw = false;
    std::function<void (const juce::String&)> onStep;
    std::function<void (LoadedPlugin&)> onLoaded;
    juce::File dumpFolder;
};

/** A block of state bytes that a move leaves empty: JUCE's own block keeps its size over no
    data once moved from, which a later read would trust. */
struct StateBlock : juce::MemoryBlock
{
    StateBlock() = default;
    StateBlock (const juce::MemoryBlock& other) : juce::MemoryBlock (other) {}
    StateBlock (const StateBlock&) = default;
    StateBlock (StateBlock&& other) noexcept : juce::MemoryBlock (std::move (other)) { other.reset(); }
    StateBlock& operator= (const StateBlock&) = default;
    StateBlock& operator= (const juce::MemoryBlock& other)
    {
        juce::MemoryBlock::operator= (other);
        return *this;
    }
    StateBlock& operator= (StateBlock&& other) noexcept
    {
        if (this != &other)
        {
            juce::MemoryBlock::operator= (std::move (other));
            other.reset();
        }
        return *this;
    }
};

/** One parameter of a loaded plug-in as it stood after the load. */
struct LoadedParameter
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
};

/** One loaded chain device and the account of its load: the instance (when one was made), an
    outcome with one English sentence for the user, and the facts of the state check. Made and
    filled on the message thread by the loader and moved out to the caller, who owns the
    instance from then on. */
struct LoadedPlugin
{
    /** What a load ends in. */
    enum Outcome : juce::int32
    {
        loadedAndVerified = 0,
        loadedReadBackDiffers = 1,
        stateRefused = 2,
        pluginNotInstalled = 3,
        notVst3 = 4,
        notReadable = 5,
        noStateInSet = 6,
        skipped = 7,
        couldNotCreate = 8, // also what nothing filled, and a copy left out after it loaded
        crashed = 9,        // told by the chain's loader of rows, never by loadChainStage1
        timedOut = 10,      // likewise
    };

    juce::int32 outcome = couldNotCreate;
    juce::String detail;
    juce::String pluginName;
    juce::String vendor;
    juce::String version;
    juce::String modulePath;
    bool oneObjectForBothRoles = false;
    bool processorSetStateCalled = false;
    juce::int32 processorSetStateResult = 0;
    juce::int32 processorGetStateResult = 0;
    juce::int64 loadedProcessorBytes = 0;
    juce::int64 readBackProcessorBytes = 0;
    bool processorBytesEqual = false;
    bool equalOnlyAfterWaiting = false;
    juce::int64 firstDifferenceAt = -1;
    juce::int64 differingBytes = 0;
    bool readBackRepeats = false;
    bool readBackIsFreshState = false;
    bool readBackReloadsUnchanged = false;
    bool reloadChecked = false;
    juce::int32 parametersMovedByReload = 0;
    bool stateGivenOnce = false;
    bool nearerFreshState = false;
    bool givenStateNearlyFresh = false;
    double readBackSeconds = 0.0;
    bool stateShapeMismatch = false;
    juce::int64 loadedControllerBytes = 0;
    juce::int64 readBackControllerBytes = 0;
    juce::int64 freshControllerBytes = 0;
    bool controllerBytesEqual = false;
    bool controllerReadBackIsFreshState = false;
    juce::int32 parameterCount = 0;
    juce::int32 parametersChangedFromFresh = 0;
    juce::int32 liveParametersCompared = 0;
    juce::int32 liveParametersMatching = 0;
    juce::StringArray liveParameterMismatches;
    std::vector<LoadedParameter> parameters;
    bool processChecked = false;
    bool processedWithoutError = false;
    juce::int32 latencySamples = 0;
    juce::String playedAsOtherFormat;
    juce::String otherFormatInstalled;
    juce::String audioUnitTrouble;
    juce::StringArray windows;
    double seconds = 0.0;
    std::unique_ptr<juce::AudioPluginInstance> processor;
    StateBlock freshState;
    std::shared_ptr<const ChainDevice> playedDevice;

    /** Whether the instance may play: one exists and the load ended in 0, 1 or 2. Beside any
        other outcome an instance is what a failed load left, and it goes with this value. */
    bool hasPlayableInstance() const noexcept
    {
        return processor != nullptr &&
               (outcome == loadedAndVerified || outcome == loadedReadBackDiffers || outcome == stateRefused);
    }
};

/** Lets the result's instance go, if it holds one, inside a "close" step of the crash memory
    under the plug-in's key and name: the instance's destructor is the plug-in's own code. */
void releaseInCloseStep (LoadedPlugin& loaded, const juce::String& key, const juce::String& name);

} // namespace quorlin::tolven
