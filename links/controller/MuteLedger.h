#pragma once

#include "follow/DawLink.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The DAW ids whose link is given the held file. */
bool dawUsesMuteLedger (const juce::String& dawId);
/** The DAW ids whose control-surface link presses MUTE on its units (not in HUI mode). */
bool dawPressesMuteOnUnits (const juce::String& dawId);
/** The default of the per-DAW mutes-tracks setting. */
bool defaultMutesTracks (const juce::String& dawId);

/** What the strips show at one look of the mute bookkeeping, over all units in unit order. */
struct StripsLook
{
    juce::StringArray keys;               // empty: no name and not armed
    juce::StringArray names;              // as shown; an armed strip without one is "Track n"
    std::vector<bool> muteLit, armed;     // one per strip
    std::vector<juce::uint32> armEventAt; // when the REC/RDY lamp went off; 0 none
    juce::uint32 namesChangedAt = 0;      // 0: unknown
    juce::uint32 hostEventAt = 0;         // later of the names' change and the connect; 0 unknown

    bool showsNoNames() const;
    bool lit (int strip) const { return strip >= 0 && (size_t)strip < muteLit.size() && muteLit[(size_t)strip]; }
    bool isArmed (int strip) const { return strip >= 0 && (size_t)strip < armed.size() && armed[(size_t)strip]; }
    juce::uint32 armEvent (int strip) const;
    /** The strip of a key: the remembered one when it shows the key, else the first with it. */
    int stripOf (const juce::String& key, int remembered) const;
};

struct MuteLedgerSettings
{
    int answerWaitMs = 1000;
    int muteSettleMs = 300;
    bool armTimesKept = false;
    int armWindowMs = 250;
    int rePressGapMs = 2000;
    int sharingSettleMs = 0;
};

/** A track HALVERIN left muted and names to the person. */
struct LeftMuted
{
    juce::String name;
    int strip = -1;
    juce::uint32 unmutedSince = 0;
    bool watching = false;
    juce::String project;
    juce::StringArray names;
    juce::int64 notedAt = 0;
    juce::String projectChecked;
};

/** What a restart must still know of a mute HALVERIN made; the held file stores the first six. */
struct KeptMute
{
    juce::String key, name, project;
    bool givenBack = false;
    juce::int64 fileTime = 0;
    bool saved = false;
    bool givenBackThisRun = false;
    juce::uint32 watchSince = 0;
    bool watching = false;

    bool operator== (const KeptMute& o) const
    {
        return key == o.key && name == o.name && project == o.project && givenBack == o.givenBack &&
               fileTime == o.fileTime && saved == o.saved;
    }
};

/** A track the person is asked to check. */
struct MuteCheck
{
    juce::String name, project;
    juce::uint32 since = 0;
    bool sinceKnown = false;
    bool reported = false;
};

/** The facts about mutes that the window shows. */
struct MuteFacts
{
    juce::StringArray heldNames, monitoredNames, unplacedNames, leftNamedNames;
    juce::String tripStrip;
    bool tripStripUnmute = false;
    juce::String tripTrack;
    bool tripArmChanged = false;
    juce::String tripText;
    juce::StringArray givenBackAtOpenNames;
    int givenBackAtOpenSaved = 0;
    juce::StringArray stillMutedNames, checkNames, checkBeforeNames, compareOtherPickNames, otherPickNames,
        nameAtDisarm;
    // Tracks Pro Tools refused to quiet or to give back, and whether its side quiets by muting
    // (else by turning input monitoring off).
    juce::StringArray refusedQuietNames, refusedGiveBackNames;
    bool quietsByMuting = true;

    bool operator== (const MuteFacts& o) const;
    bool operator!= (const MuteFacts& o) const { return !(*this == o); }
};

/** One left-muted track as it is carried to a later link of the same DAW. */
struct LeftMutedItem
{
    juce::String key, name, project;
    int strip = -1;
};

/** One track the ledger handles. */
struct MuteEntry
{
    juce::String name;
    int strip = -1;
    bool mutedBefore = false, muted = false, known = false, letGo = false, givingBack = false;
    juce::uint32 pressedAt = 0;
    bool awaitingAnswer = false, pressedTo = false, armedAtPress = false;
    juce::uint32 armPressAt = 0;
    bool armPressKnown = false;
    juce::uint32 mismatchSince = 0;
    bool watching = false;
    juce::int64 projectFileTime = 0;
    bool savedMuted = false, repressPending = false;
    juce::String project;
    juce::int64 madeAt = 0;
    juce::StringArray stripKeys;
    bool otherPick = false;
    juce::uint32 giveBackWaitSince = 0;
    bool giveBackWaiting = false;
    // The second press went out while the first may still be on its way: MUTE toggles, so the
    // DAW taking both turns the lamp off again. firstPressAt is the unanswered first press; once
    // the lamp answers, otherPressUntil ends the time the other press can still land.
    bool otherPressOut = false;
    juce::uint32 firstPressAt = 0, otherPressUntil = 0;

    bool held() const { return !letGo && !mutedBefore && !givingBack && known && muted; }
    // A press the DAW left unanswered counts too: it may still take it, and an unmute press of
    // a track held muted (compare) leaves it muted until it does.
    bool ours() const
    {
        return !letGo && !mutedBefore && ((known && muted) || givingBack || awaitingAnswer || repressPending);
    }
};

/** The bookkeeping behind every MUTE press of the control-surface link: decides each press and
    give-back, waits for the lamp's answer, lets go of mutes the person changed, stops pressing
    when the DAW misbehaves, and remembers what it left muted. In doubt it presses nothing and
    names the track. Message thread only. */
class MuteLedger
{
public:
    explicit MuteLedger (MuteLedgerSettings settings);

    std::function<void (int, const juce::String&, bool)> pressMute;
    std::function<void (int, const juce::String&, bool)> expectAnswer;
    std::function<void (const juce::String&)> log;
    std::function<juce::int64()> clock;

    bool mutesTracks = true;
    bool compare = false;

    void takeStrips (std::vector<LinkTrack> tracks) { wanted = std::move (tracks); }
    void setProject (const juce::String& openProject, juce::int64 fileTime);
    void review (const StripsLook& look, juce::uint32 now);
    MuteFacts facts() const;
    bool busy() const;
    std::optional<bool> stateOf (const juce::String& key) const;
    juce::StringArray lines (bool playing, const StripsLook& look, juce::uint32 now) const;
    bool renameTrack (const juce::String& oldKey, const juce::String& newKey, const juce::String& newName);
    void giveBackOnStop (const StripsLook& look, juce::uint32 now);
    void giveBackNamed (const juce::StringArray& names);
    void releaseAll (bool stillRunning, bool processGone);
    void dropPending();
    bool clearRecoverableTrip();
    void tripByGuard (const juce::String& name);
    void clearNotices();
    void loadKept (const std::vector<KeptMute>& records);
    std::vector<KeptMute> keptToSave() const;
    std::vector<LeftMutedItem> leftMutedList() const;
    void addLeftMuted (const std::vector<LeftMutedItem>& items);

    /** True once after the trip of Compare's unanswered unmute of a played track: the track may
        stay muted in the DAW, so Compare can't go on. */
    bool takeCompareTrip() noexcept { return std::exchange (compareTrip, false); }

    bool isTripped() const noexcept { return tripped; }
    bool isTripRecoverable() const noexcept { return tripped && tripRecoverable; }
    const std::map<juce::String, MuteEntry>& entryMap() const noexcept { return entries; }
    const std::map<juce::String, LeftMuted>& leftMutedMap() const noexcept { return leftMuted; }
    const std::map<juce::String, KeptMute>& keptMap() const noexcept { return kept; }

private:
    enum class TripReason
    {
        unanswered,
        armChange,
        guard
    };

    struct StopGiveBack
    {
        juce::String key, name, project;
        int strip = -1;
        juce::int64 fileTime = 0;
        bool saved = false;
    };

    MuteLedgerSettings settings;
    bool noNames = false;
    bool tripped = false, repressUsed = false, tripRecoverable = false, compareTrip = false;
    std::vector<LinkTrack> wanted;
    std::map<juce::String, MuteEntry> entries;
    juce::StringArray unplacedNames, leftNamedNames;
    juce::String tripStrip;
    bool tripStripUnmute = false;
    juce::String tripTrack;
    bool tripArmChanged = false;
    std::map<juce::String, LeftMuted> leftMuted;
    juce::StringArray lastNames;
    juce::String tripKey;
    // What the unanswered press asked for, kept apart from the notice's fact: dismissing the
    // notice doesn't undo the trip, so a late answer still ends it.
    bool tripKeyUnmute = false;
    juce::uint32 lookTime = 0, tripAt = 0;
    juce::String project;
    juce::int64 projectFileTime = 0;
    std::map<juce::String, KeptMute> kept;
    std::map<juce::String, MuteCheck> checks;
    bool checksExist = false;
    juce::StringArray checkNames, checkBeforeNames;
    bool keepLooking = false;
    std::vector<StopGiveBack> stopGiveBacks;

    juce::int64 wallTime() const;
    void say (const juce::String& text) const;
    juce::String projectFileName() const;
    bool isWanted (const juce::String& key) const;
    void press (int strip, MuteEntry& entry, bool state, juce::uint32 now, bool armed);
    void trip (TripReason reason, const juce::String& name, bool unmute = false, const juce::String& key = {});
    void noteLeftMuted (const juce::String& key, const juce::String& name, int strip, const juce::String& inProject);
    void nameLeftMuted (const juce::String& key, const MuteEntry& entry);
    void noteKept (const juce::String& key, const MuteEntry& entry);
    void forgetKept (const juce::String& key, const MuteEntry& entry);
    void askToCheck (const juce::String& key, const juce::String& name, int strip, juce::uint32 now,
                     const juce::String& reason, bool mutedBefore);
    void checkLeftMuted (const StripsLook& look, juce::uint32 now);
    void checkMutedInProject (const StripsLook& look, juce::uint32 now);
    void checkKeptAtOpen (const StripsLook& look, juce::uint32 now);
    bool projectFollowUp (const StripsLook& look);
    void retire();
    bool armCheck (const StripsLook& look);
    bool answers (const StripsLook& look, juce::uint32 now);
    void giveBack (const StripsLook& look, juce::uint32 now);
    void pressWanted (const StripsLook& look, juce::uint32 now);
    bool hostQuiet (const StripsLook& look, juce::uint32 now) const;
};

} // namespace quorlin::tolven
