#pragma once

#include "links/controller/ControllerSide.h"
#include "links/controller/ToggleGuard.h"
#include "links/protools/ProToolsPtslWorker.h"

#include <map>
#include <set>

namespace quorlin::tolven
{

/** "pt:" and the track's PTSL id, or its name when it has none. */
juce::String proToolsTrackKey (const ProToolsTrack& track);
bool isProToolsTrackKey (const juce::String& key);
/** The part after "pt:"; empty for another key. */
juce::String proToolsTrackOfKey (const juce::String& key);

/** A track the side has touched in this session, by its key part. */
struct HeldEntry
{
    juce::String id, name;
    bool was = false;  // quiet before the side touched it
    bool set = false;  // the quiet state last asked for or found
    bool sent = false; // `set` is in force
    bool handsOff = false;
    int serial = 0;
    juce::int64 fileTime = 0;
    bool saved = false;

    bool inForce() const { return !handsOff && sent && set != was; }
};

/** A track given back after its session was saved while it was quiet. */
struct GivenBackEntry
{
    juce::String id, name;
    bool was = false, set = false;
    bool givenBack = false;
    juce::int64 fileTime = 0;
    bool saved = false;
    int serial = 0;
    bool observed = false, mutedObserved = false, monitorObserved = false;
};

/** The Pro Tools side of the control-surface link: while Pro Tools' scripting service answers,
    it reports Pro Tools' armed tracks from the worker's snapshots, quiets the tracks the
    program monitors and gives them back, and keeps in "pro-tools-held.json" what it still
    has to give back. Owned by its link; message thread only, but for the chain reader. */
class ControllerDawLink::ProToolsSide final : public ControllerDawLink::Side
{
public:
    explicit ProToolsSide (ControllerDawLink& link);

    /** The options let the link follow Pro Tools' scripting service. */
    static bool followsScripting (const Options& options);

    void start() override;
    void stop() override;
    /** The strip review while Pro Tools answers. */
    void review() override;
    void addAbilities (LinkAbilities& abilities) const override;
    bool leadsOverStrips() const override { return answers(); }
    bool quietsByMuting() const override { return settings.quietMode == 0; }
    bool guardsItself() const override { return true; }
    void tellAppState (const std::vector<LinkTrack>& monitoringNow, const std::vector<LinkTrack>& readyNow,
                       const juce::StringArray& know) override;
    void setCompare (bool on) override;
    bool describeFollowing (juce::StringArray& lines) const override;
    /** Whether Pro Tools answers, its session and what is held. */
    void describeSurface (juce::StringArray& lines) const override;
    std::function<ChainHandOver (const TrackRef&)> chainReader() override;
    void addMuteFacts (MuteFacts& facts) const override;
    void dismissMuteNotices() override;
    void acknowledgeSavedMutes() override;

    bool answers() const { return hasSnapshot && snapshot.answers; }
    /** Takes one of the worker's snapshots; the worker's posts arrive here. */
    void take (ProToolsSnapshot snapshot);
    LiveArmReport armReport() const;

    const ProToolsSettings& settingsCopy() const noexcept { return settings; }
    const juce::StringArray& refusedQuiet() const noexcept { return refusedQuietNames; }
    const juce::StringArray& refusedGiveBack() const noexcept { return refusedGiveBackNames; }
    const juce::StringArray& givenBackNotice() const noexcept { return noticeNames; }
    bool givenBackNoticeAllSaved() const noexcept { return noticeAllSaved; }
    const juce::String& guardTrip() const noexcept { return guard.tripName(); }
    /** The user dismissed the notice of tracks given back. */
    void dismissNotice();
    /** The user took note of the refusals: they leave the window and aren't named again in
        this session. */
    void acknowledgeRefusals();

private:
    struct PendingGiveBack
    {
        HeldEntry entry;
        int serial = 0;
    };

    void updateMutes();
    void giveBackMutes (bool emptyBook);
    bool quiet (const ProToolsTrack& track) const;
    int queue (const juce::String& name, bool quietTrack);
    void noteRefusals (bool keepOld);
    bool giveBack (const HeldEntry& entry);
    void noteSaveWhileHeld (const HeldEntry& entry, int serial);
    bool settleGiveBacks (const ProToolsSnapshot& seen);
    void forgetGivenBack();
    void loadHeld();
    void saveHeld();
    juce::String describeSession() const;
    juce::String digestOf (const LiveArmReport& report) const;

    ControllerDawLink& link;
    ProToolsSettings settings;
    std::unique_ptr<ProToolsPtslWorker> worker;
    int workerGeneration = 0;
    ProToolsSnapshot snapshot;
    bool hasSnapshot = false;
    std::map<juce::String, HeldEntry> held;
    std::map<juce::String, GivenBackEntry> givenBack;
    // Give-backs sent but not yet seen done: the held file keeps them until they are.
    std::map<juce::String, PendingGiveBack> givingBack;
    std::map<juce::String, int> pendingLoadGiveBacks;
    juce::StringArray noticeNames;
    bool noticeAllSaved = false;
    juce::StringArray noticeSessions;
    std::set<juce::String> dismissedSessions;
    std::vector<LinkTrack> monitoring, ready;
    juce::StringArray refusedQuietNames, refusedGiveBackNames;
    std::set<juce::String> acknowledgedRefusals;
    ToggleGuard guard;
    juce::String dismissedTrip; // the guard's trip the user put away
    bool compare = false;
    int commandCounter = 0;
    bool heldFileLoaded = false;
};

} // namespace quorlin::tolven
