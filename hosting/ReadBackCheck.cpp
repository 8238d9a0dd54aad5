/*
 * Judges whether a plug-in kept the state it was given by comparing three byte blocks: the given
 * one, the one read back, and a fresh instance's. compareReadBack unwraps the read-back block with
 * splitVst3StateBlock where the kind needs it, trims trailers for devices with a settings form,
 * then goes from exact equality to byteDistance to reach a verdict. A CLAP instance's own answer
 * can still turn a verdict of 1 into 0. The verdict, the facts behind it and one sentence end up
 * in the LoadedPlugin.
 */
#include "hosting/ReadBackCheck.h"

#include "hosting/StateHandOver.h"

#include <cstring>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* privateDataTag = "JUCEPrivateData";
    // Leaves out the terminating zero, as the tag is compared as bare bytes at the end of a state.
    constexpr size_t privateDataTagLength = 15;

    // A zero length word before the private data, its length word after it, then the tag.
    constexpr size_t privateDataFrame = 8 + 8 + privateDataTagLength;

    // A given state near a fresh instance's, in a state at least a hundred times as long as the
    // bytes between them, is the plug-in's own defaults rather than other settings.
    constexpr juce::int64 defaultsLengthFactor = 100;

    const std::uint8_t* bytesOf (const juce::MemoryBlock& block)
    {
        return static_cast<const std::uint8_t*> (block.getData());
    }

    juce::String bytesText (juce::int64 count)
    {
        return juce::String (count) + " bytes";
    }
} // namespace

// Linear in the block sizes: it estimates an edit distance instead of searching for the best
// alignment, so a change in several places of different lengths can count higher than the true
// number of edits. Empty blocks are fine, since no byte is read when the shorter size is 0.
juce::int64 byteDistance (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto* x = bytesOf (a);
    const auto* y = bytesOf (b);
    const auto shorter = std::min (a.getSize(), b.getSize());

    size_t prefix = 0;
    while (prefix < shorter && x[prefix] == y[prefix])
        ++prefix;

    // The suffix may only use bytes the prefix left over. For "aa" against "aaa" the prefix is 2
    // and the suffix must stay 0; a suffix of 2 would make the unsigned middle lengths below wrap
    // around.
    size_t suffix = 0;
    while (suffix < shorter - prefix && x[a.getSize() - 1 - suffix] == y[b.getSize() - 1 - suffix])
        ++suffix;

    const auto middleA = a.getSize() - prefix - suffix;
    const auto middleB = b.getSize() - prefix - suffix;
    const auto common = std::min (middleA, middleB);
    const auto lengthDifference = (juce::int64)std::max (middleA, middleB) - (juce::int64)common;

    // An insertion shifts what follows it, so one alignment may mismatch almost everywhere while
    // the other fits. Middles 2 3 4 and 9 2 3 8 differ in 3 places from their starts but in 1 from
    // their ends; with the length difference of 1 the distance is 2.
    juce::int64 fromStarts = 0, fromEnds = 0;

    for (size_t i = 0; i < common; ++i)
    {
        fromStarts += x[prefix + i] != y[prefix + i] ? 1 : 0;
        fromEnds += x[prefix + middleA - 1 - i] != y[prefix + middleB - 1 - i] ? 1 : 0;
    }

    return lengthDifference + std::min (fromStarts, fromEnds);
}

// Compares position by position without realigning, so one inserted byte can make everything after
// it count as different. Bytes beyond the shorter block are not counted: "abc" against "abcd"
// gives position 3 and 0 differing bytes.
void findFirstDifference (const juce::MemoryBlock& given, const juce::MemoryBlock& readBack,
                          juce::int64& firstDifferenceAt, juce::int64& differingBytes)
{
    firstDifferenceAt = -1;
    differingBytes = 0;

    const auto common = std::min (given.getSize(), readBack.getSize());
    const auto* x = bytesOf (given);
    const auto* y = bytesOf (readBack);

    for (size_t i = 0; i < common; ++i)
    {
        if (x[i] != y[i])
        {
            if (firstDifferenceAt < 0)
                firstDifferenceAt = (juce::int64)i;

            ++differingBytes;
        }
    }

    if (firstDifferenceAt < 0 && given.getSize() != readBack.getSize())
        firstDifferenceAt = (juce::int64)common;
}

juce::MemoryBlock withoutJucePrivateData (const juce::MemoryBlock& state)
{
    const auto size = state.getSize();

    // Must come before the subtractions below, which are unsigned and would wrap for a block
    // shorter than the frame.
    if (size < privateDataFrame)
        return state;

    const auto* data = bytesOf (state);

    if (std::memcmp (data + size - privateDataTagLength, privateDataTag, privateDataTagLength) != 0)
        return state;

    const auto length = (std::uint64_t)juce::ByteOrder::littleEndianInt64 (data + size - privateDataTagLength - 8);

    // Compared without adding to the length, which a broken state may set near 2^64.
    if (length > size - privateDataFrame)
        return state;

    // With 100 bytes and a length word of 20, the trailer takes 20 + 31 bytes and the first 49
    // remain.
    return juce::MemoryBlock (data, size - (size_t)length - privateDataFrame);
}

void compareReadBack (juce::AudioProcessor& instance, const ChainDevice& device, const juce::MemoryBlock& freshState,
                      LoadedPlugin& result)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();

    juce::MemoryBlock whole, readBack;
    instance.getStateInformation (whole);

    if (!whole.isEmpty())
    {
        juce::MemoryBlock controller;

        // Audio Unit and CLAP states are compared as whole blocks. For the other kinds only the
        // processor part counts, as that is what the device's processorState is held against; a
        // block that cannot be split is compared whole.
        if (device.kind == kindAudioUnit || device.kind == kindClap ||
            !splitVst3StateBlock (whole, readBack, controller))
            readBack = whole;
    }

    result.readBackSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    result.stateGivenOnce = false;
    // Both sizes are taken before any trailer is cut off, so the sentences built from them name
    // the full lengths, while the comparisons below may run on shorter blocks.
    result.loadedProcessorBytes = (juce::int64)device.processorState.getSize();
    result.readBackProcessorBytes = (juce::int64)readBack.getSize();

    auto given = device.processorState;
    auto fresh = freshState;

    // A Pro Tools session's state may carry the private data of the plug-in's AAX build, which
    // the VST3 build neither keeps nor writes alike: it says nothing about the settings.
    if (device.settingsForm != 0)
    {
        given = withoutJucePrivateData (given);
        fresh = withoutJucePrivateData (fresh);
        readBack = withoutJucePrivateData (readBack);
    }

    // Equality is tested ahead of everything else, so a plug-in that was given exactly a fresh
    // instance's state and returns it counts as having kept it.
    result.processorBytesEqual = readBack == given;
    result.nearerFreshState = false;
    result.givenStateNearlyFresh = false;

    juce::int32 verdict = 0;

    if (result.processorBytesEqual)
    {
        verdict = 0;
    }
    else if (readBack.isEmpty() || fresh.isEmpty())
    {
        // Without a read-back or a fresh state there is nothing to weigh the difference against,
        // so it stays an unexplained difference.
        verdict = 1;
    }
    else if (readBack == fresh)
    {
        // The instance saves a fresh state although the given one was not identical to it. Either
        // it ignored the settings, or the given state was the defaults with a few bytes written
        // differently. A distance of 40 passes as defaults only if at least 4000 bytes were given;
        // a short state with the same distance gets verdict 2.
        const auto distance = byteDistance (given, fresh);

        if (distance <= defaultsDistanceLimit && (juce::int64)given.getSize() >= defaultsLengthFactor * distance)
        {
            verdict = 0;
            result.givenStateNearlyFresh = true;
        }
        else
        {
            verdict = 2;
        }
    }
    else
    {
        // Only a strictly smaller distance to the fresh state counts against the plug-in; a tie
        // gives verdict 0.
        verdict = byteDistance (readBack, fresh) < byteDistance (readBack, given) ? 1 : 0;
        result.nearerFreshState = verdict == 1;
    }

    bool answeredTaken = false;

    // A plug-in may rewrite its state so freely that the distances mislead, so its own acceptance
    // outweighs them. This covers verdict 1 only: an exact fresh state (verdict 2) or an empty
    // read-back is not excused by the answer.
    if (device.kind == kindClap && verdict == 1 && !readBack.isEmpty())
    {
        if (const auto* report = dynamic_cast<const StateAcceptanceReport*> (&instance);
            report != nullptr && report->pluginAcceptedLastState())
        {
            verdict = 0;
            // Reset along with the verdict, so that the flag and the outcome do not contradict
            // each other.
            result.nearerFreshState = false;
            answeredTaken = true;
        }
    }

    result.outcome = verdict;
    // Stays false in the near-defaults case, even though the read-back equals the fresh state
    // there, because nothing was lost.
    result.readBackIsFreshState = verdict == 2;

    if (!result.processorBytesEqual)
        findFirstDifference (given, readBack, result.firstDifferenceAt, result.differingBytes);

    const auto givenText = bytesText (result.loadedProcessorBytes);
    const auto readBackText = bytesText (result.readBackProcessorBytes);

    // The order of these branches matters: each relies on the earlier ones having ruled their
    // cases out. The second branch for verdict 1, for example, can speak of the read-back's size
    // because an empty one was handled before it.
    if (verdict == 2)
        result.detail = "Read back once after the load, it saves exactly what a new copy saves, though it was given " +
                        givenText + " of other settings: it didn't take them.";
    else if (verdict == 1 && readBack.isEmpty())
        result.detail = "Read back once after the load, it gave nothing to compare with.";
    else if (verdict == 1 && !fresh.isEmpty())
        result.detail = "Read back once after the load, it saves " + readBackText + " nearer a new copy's than the " +
                        givenText + " it was given.";
    else if (verdict == 1)
        result.detail = "Read back once after the load, it saves " + readBackText + " where " + givenText +
                        " were given, and a new copy's state wasn't read to compare with.";
    else if (result.processorBytesEqual)
        result.detail = "Given its settings once, as a DAW does, and read back once after the load: the " + givenText +
                        " it was given.";
    else if (result.givenStateNearlyFresh)
        result.detail = "Given its settings once, as a DAW does, and read back once after the load it saves what a "
                        "new copy saves. The " +
                        givenText + " it was given are a new copy's but for " +
                        juce::String (byteDistance (given, fresh)) +
                        " bytes: they are its default settings, and it holds them.";
    else if (answeredTaken)
        result.detail = "Given its settings once, as a DAW does: it answered that it took them, and read back once "
                        "after the load it saves " +
                        readBackText + " of its own, not a new copy's.";
    else
        result.detail = "Given its settings once, as a DAW does, and read back once after the load: " + readBackText +
                        ", nearer the " + givenText +
                        " it was given than a new copy's. It writes them in its own form.";
}

} // namespace quorlin::tolven
