#pragma once

#include "model/ChainRow.h"
#include "model/ChainSources.h"
#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** The one job at a time: reading an entry's chain, then loading its devices. */
struct TrackChainJob
{
    int id = 0;
    TrackRef ref;
    bool reload = false;
    bool reading = true;
    TrackChain chain;
    std::vector<int> reuseMap;
    std::vector<float> reusedWets; // per device: the share its reused copy played as its row was made, or -1
    std::vector<ChainRow> rows;
    size_t nextDevice = 0;
    int uncheckedModules = 0;
    juce::Time fileTime;
    juce::String readerNote;
    bool readerFlag = false;
    ChainOrigin origin{ChainOrigin::ownPlugins, {}, {}};
    std::optional<int> deviceCount;
    juce::String dryReason;
    std::optional<std::vector<TrackSend>> sends;
    bool fromPending = false;
    std::optional<TrackChain> ownChainAside;
    bool loadingStarted = false; // the read chain went on to loading its devices
};

/** What the worker found for a job: the chain, or why it can't be copied, and what the
    scan of plug-in modules added to the installed index. Made on the worker, then handed
    to the message thread. */
struct TrackChainReadAnswer
{
    juce::String message;
    TrackChain chain;
    juce::String projectTrackName;
    juce::Time fileTime;
    bool returnSendsPreFader = false;
    // What the read's own scan examined; the rest of the worker's copy may be older by then.
    std::vector<InstalledVst3Module> scannedModules;
    int scanned = 0;
    int uncheckedModules = 0;
    bool chainGiven = false;
    bool noDeviceList = false;
    std::optional<std::vector<TrackSend>> sends;
};

} // namespace quorlin::tolven
