#pragma once

#include "model/ChainRow.h"
#include "model/ChainSources.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** The chain model's record of one followed track: where its chain stands (to read, reading,
    loaded, can't be copied), the chain its rows copy and the rows with their loaded copies.
    Owned by TrackChains through a std::unique_ptr; message thread only. */
struct TrackChainEntry
{
    enum State : int
    {
        toRead = 0,
        reading = 1,
        loaded = 2,
        cannotCopy = 3,
    };

    /** The index of the device that row r came from; rows past the chain's devices are the
        plug-ins the user added. */
    int deviceOfRow (int row) const;

    /** A track's own plug-ins (no Return, no preset being edited): the only chains that take
        stand-ins, added plug-ins and own-effect settings kept in the program. */
    bool isTrackOwnChain (int originKind) const;

    static constexpr int maxAddedPlugins = 4;

    /** The entry may take one more plug-in of the user's at the end of its chain. */
    bool canAddPlugin() const;

    /** Row i plays an own effect whose values the user may set: settings kept here, or a device
        of the track's own chain. */
    bool rowIsOwnEffect (int row) const;

    /** Row i's device may be replaced by a plug-in of the user's. */
    bool canReplaceRow (int row) const;

    /** The loaded copies of the rows in row order, then the Return stand-in's copy. */
    std::vector<std::shared_ptr<MonitorSlot>> loadedCopies() const;

    TrackRef ref;
    int state = toRead;
    TrackChain chain;
    std::vector<ChainRow> rows;
    int loadedCount = 0;
    int toLoadCount = 0;
    juce::String message;
    juce::String projectTrackName;
    bool loadFirst = false;
    bool heldUntilArmed = false;
    int heldPlugins = 0;
    bool rereadWanted = false;
    bool reloading = false;
    juce::Time fileTime;
    TrackChain ownChain;
    bool ownChainKnown = false;
    bool ownChainKeptAside = false;
    bool loadedFromPendingChain = false;
    std::optional<TrackChain> pendingChain;
    std::optional<int> pendingDeviceCount;
    std::optional<ChainOrigin> pendingOrigin;
    int copiesGeneration = 0;
    int useStamp = 0;
    ChainOrigin origin{ChainOrigin::ownPlugins, {}, {}};
    std::optional<int> deviceCount;
    juce::String dryReason;
    std::vector<TrackSend> sends, pendingSends;
    bool returnSendsPreFader = false;
    std::optional<ChainRow> returnStandIn;
    juce::String returnStandInKey;
    bool returnSwitchedOff = false;
};

/** The entry's chain is a preset being edited ("preset-edit:" id). */
bool isPresetEditRef (const TrackChainEntry& entry);

/** The entry's chain is a new preset being made from a track ("make-preset:" id). */
bool isMakePresetRef (const TrackChainEntry& entry);

/** The track a new preset is made from: the entry's ref without the "make-preset:" prefix. */
TrackRef baseRefOfMakePreset (const TrackChainEntry& entry);

} // namespace quorlin::tolven
