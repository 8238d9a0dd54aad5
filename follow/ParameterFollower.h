#pragma once

#include "follow/DawLink.h"
#include "follow/ToldValues.h"
#include "model/TrackChains.h"
#include "model/records/LiveArmReport.h"
#include "model/records/LiveParams.h"
#include "stockdevices/live/NativeParamsSeen.h"
#include "stockdevices/live/ParamRows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

class MonitorSlot;
class OwnEffectProcessor;
struct DawDeviceMapping;

/** One device of a reported track: its name, the DAW's class, whether it is on, its wet share
    (when told) and a text. */
using DawDeviceState = LiveDevice;

/** Keeps the loaded copies of the followed chains in step with what the DAW tells: the values of
    plug-in copies, the settings of the own effects that play the DAW's stock devices, the
    devices' switches and wet shares, and the tempo. It asks the link for a device's values and
    takes the answers, and keeps told values for copies that load later. The session owns one,
    made on its chain model; the follower connects its asker and follow switch to the link.
    Message thread only: nothing is locked, callbacks are called synchronously. */
class ParameterFollower : private juce::Timer
{
public:
    /** What the follower asks of the link: a device's values from parameter `from` on. */
    struct Ask
    {
        LinkTrack track;
        juce::String device;
        int nth = 0;
        int from = 0;
        bool native = false;
    };

    /** What the follower knows of one loaded plug-in copy: its parameters by id and name. */
    struct PluginCopyState
    {
        std::weak_ptr<MonitorSlot> copy;
        std::map<juce::String, juce::HostedAudioProcessorParameter*> byName;
        std::map<juce::uint32, juce::HostedAudioProcessorParameter*> byId;
        juce::StringArray ambiguousNames;
        juce::StringArray notedNames;
        bool answered = false;
        int askCount = 0;
        juce::uint32 askedAt = 0;
    };

    /** What the follower knows of one own effect that stands in for a DAW device. */
    struct OwnEffectState
    {
        std::weak_ptr<MonitorSlot> processor;
        NativeParamMemory memory;
        bool answered = false;
        int askCount = 0;
        juce::uint32 askedAt = 0;
        juce::Time seededAt;
        bool seeded = false;
        std::vector<std::pair<juce::Time, LiveParamRow>> toldHistory;
    };

    /** The asking of one stock-device row that is not loaded yet. */
    struct StockAskState
    {
        NativeParamMemory memory;
        bool asked = false;
        bool answered = false;
        juce::uint32 askedAt = 0;
        int askCount = 0;
        juce::String reason;
    };

    /** Values the DAW told for a plug-in device, kept for copies that load later. */
    struct EarlyValues
    {
        juce::String trackId;
        int trackIndex = -1;
        bool isReturn = false;
        juce::String device;
        int nth = 0;
        std::vector<LiveParamRow> rows;
        juce::int64 told = 0; // milliseconds since the epoch
        juce::File projectFile;
        std::vector<std::pair<std::weak_ptr<MonitorSlot>, juce::Time>> applied;

        void markApplied (const std::shared_ptr<MonitorSlot>& copy, juce::Time fileTime);
    };

    /** A copy that just got told values, watched until it runs to send them again. */
    struct ResendWatch
    {
        juce::String trackId;
        int trackIndex = -1;
        bool isReturn = false;
        juce::String device;
        int nth = 0;
        std::weak_ptr<MonitorSlot> copy;
        juce::uint32 due = 0;
        juce::uint32 started = 0;
        bool sentOnce = false;
        bool noted = false;
    };

    /** The last device list a reported track told. */
    struct TrackDeviceStates
    {
        juce::String trackId;
        int index = -1;
        bool isReturn = false;
        std::vector<DawDeviceState> devices;
        bool complete = false;
        bool presenceOnly = false;
        int told = 0; // which telling stored it; a reapply keeps it
    };

    /** A timer that calls one function. */
    class GivenTimer : public juce::Timer
    {
    public:
        std::function<void()> call;
        void timerCallback() override
        {
            if (call)
                call();
        }
    };

    ParameterFollower (TrackChains& chains, const juce::File& folder);
    ~ParameterFollower() override;

    // Filled by the session.
    std::function<void()> changed;
    std::function<void (const OwnEffectProcessor&)> ownEffectChanged;
    std::function<void (const TrackRef&, size_t row)> heldRowTold;

    /** The follower's millisecond clock; empty: the system's millisecond counter. */
    std::function<juce::uint32()> clock;
    /** Milliseconds since the epoch, for the told times of kept values; empty: the system's. */
    std::function<juce::int64()> wallClock;

    // From the DAW following.
    void setAsker (std::function<void (const Ask&)> asker);
    void setFollowSwitch (std::function<void (bool)> followSwitch);
    void setFileDawAsking (bool on) noexcept { fileDawAsking = on; }
    void setFollowedTracks (std::vector<LinkTrack> tracks);
    void takeParamChanges (const std::vector<LiveParamChange>& changes);
    void takeParamAnswer (const LiveParamAnswer& answer);
    /** Asks again. `dawEnded`: the DAW's program ended, and what it told and didn't save went with it. */
    void rearm (bool dawEnded = false);
    void askTrackAgain (const juce::String& trackId, int index);
    void forgetAskedOfTrack (const juce::String& trackId, int index);
    /** Whether the DAW's knobs of that row are followed now: asking is on and the row is asked. */
    bool followsRow (const TrackChainEntry& entry, size_t row) const;

    // Switches and tempo.
    void setTempo (double bpm);
    double tempo() const noexcept { return toldTempo; }
    void takeDeviceStates (const juce::String& trackId, int index, bool isReturn,
                           const std::vector<DawDeviceState>& devices, bool complete, bool presenceOnly);
    void forgetDeviceStates();
    /** Forgets the values told before a copy was loaded, the copies watched for them, and what
        is still to be taken of the DAW's telling: they were told by the DAW followed until now,
        whose track places another DAW's tracks reuse. */
    void forgetKeptValues();
    /** Forgets which Cubase strips play dry until the project is sure: the project changed. */
    void forgetCubaseStripMarks() { cubaseStrips.clear(); }
    void setCubaseStripDry (const juce::String& trackId, int index, bool dry);
    std::optional<bool> cubaseStripDry (const juce::String& trackId, int index) const;
    void retranslateForTempo();

    // From the session.
    void chainsChanged();
    bool waitsForDaw (const TrackChainEntry& entry) const;
    void followDawAgain (const TrackRef& ref, size_t row);
    std::optional<LiveDeviceStandIn> dawSettingsOf (const TrackRef& ref, size_t row);
    void askRowAgain (const TrackRef& ref, size_t row);

    /** Asks what is due, gives up what waited too long; the timer runs it every 500 ms while
        anything is pending. */
    void tick();
    /** The re-send watch's pass (its timer's callback). */
    void resendTick();
    /** Writes the pending "followed" lines (their timer's callback). */
    void flushFollowedLines();

    /** Sets told rows on the copy of the entry's row. */
    void apply (const TrackChainEntry& entry, size_t row, const std::vector<LiveParamRow>& rows, bool textFirst,
                juce::StringArray* changes, bool sendAgain);

    /** The parameter index of the row's loaded copy, made or renewed. */
    PluginCopyState* pluginCopyState (const TrackChainEntry& entry, size_t row);
    OwnEffectState* ownEffectState (const TrackChainEntry& entry, size_t row);

    /** A parameter by its trimmed name: exactly, else (not strict, not ambiguous) the one name
        equal to it in any case. */
    static juce::HostedAudioProcessorParameter* findParameterByName (const PluginCopyState& state,
                                                                   const juce::String& name, bool strict);

    /** The text key of a stock-device row: project path, "track"/"return", id or index, row, kind tag. */
    static juce::String deviceKey (const TrackChainEntry& entry, size_t row);
    /** Whether a device key names the track, by its parsed fields. */
    static bool keyNamesTrack (const juce::String& key, const juce::String& trackId, int index);

    bool isAskTimerRunning() const noexcept { return isTimerRunning(); }
    bool isResendTimerRunning() const noexcept { return resendTimer.isTimerRunning(); }
    const std::vector<EarlyValues>& earlyValueSets() const noexcept { return earlyValues; }
    const std::vector<ResendWatch>& resendWatches() const noexcept { return resendWatch; }
    const std::map<juce::String, StockAskState>& stockAskStates() const noexcept { return stockAsks; }
    const std::vector<TrackDeviceStates>& keptDeviceLists() const noexcept { return deviceLists; }

    static constexpr int maxEarlyValueSets = 32;
    static constexpr size_t maxEarlyRows = 4096;

private:
    void takeParamChangesNow (const std::vector<LiveParamChange>& changes);
    void takeParamAnswerNow (const LiveParamAnswer& answer);
    void takeWaitingTold();
    /** Runs the call with what the DAW tells meanwhile (in a copy's own loop) waiting for its end. */
    void whileTakingTold (const std::function<void()>& call);
    /** `toldAnew`: the DAW told the list now; else a kept list is put on the rows again. */
    void applyDeviceStates (const TrackDeviceStates& list, bool toldAnew);
    struct FollowedLine
    {
        juce::String dawName, device;
        int count = 0;
        juce::StringArray items;
        juce::uint32 lastLine = 0;
    };

    /** The told rows' first three with a VST3 id, with their parameters' values before. */
    struct ToldSample
    {
        juce::uint32 id = 0;
        double told = 0.0;
        juce::String parameterName;
        bool found = false;
        float before = 0.0f;
        juce::HostedAudioProcessorParameter* parameter = nullptr;
    };

    /** A chain row as asked: which kind, and the name and place the DAW knows it by. */
    enum class RowKind
    {
        none,
        mappedEffect,   // A: a stock device played by an own effect
        liveWaiting,    // B: a Live device not loaded yet
        liveEffect,     // C: a Live device played by an own effect
        plugin,         // D: a loaded plug-in copy
        stockWaiting,   // E: a stock device not loaded yet
    };

    struct StockIdentity
    {
        juce::String name;
        int nth = 0;
    };

    struct FoundRow
    {
        const TrackChainEntry* entry = nullptr;
        size_t row = 0;
    };

    void timerCallback() override { tick(); }
    void tickOnce();
    void chainsChangedOnce();
    juce::uint32 now() const;
    juce::int64 wallNow() const;

    RowKind kindOfRow (const TrackChainEntry& entry, size_t row) const;
    Ask askFor (const TrackChainEntry& entry, size_t row, RowKind kind) const;
    static bool entryAsked (const TrackChainEntry& entry);
    /** Calls for every row with a device of the entries that follow their track's own devices. */
    void forEachOwnDeviceRow (const std::function<void (const TrackChainEntry&, size_t)>& call) const;
    static bool entryUsable (const TrackChainEntry& entry);
    static bool namesTrack (const TrackRef& ref, const juce::String& trackId, int index, bool isReturn);
    static juce::String rowName (const ChainRow& row);
    /** A row the program made: a plug-in the user added, or a copy opened from a stored record. */
    static bool madeInProgram (const ChainRow& row) { return row.userPlugin || row.addedKey.isNotEmpty(); }
    /** No copy, no own effect, nothing chosen by hand in its place, not made in the program. */
    static bool isFree (const ChainRow& row);
    static int nthOfRowName (const TrackChainEntry& entry, size_t row);
    static int nthOfClass (const TrackChainEntry& entry, size_t row);
    double tempoForLive (const TrackChainEntry& entry) const;
    double tempoForMapping (const TrackChainEntry& entry) const;

    void noteRow (PluginCopyState& state, const juce::String& rowText, const juce::String& trackName,
                  const LiveParamRow& told, const juce::String& note);
    void noteFollowedValues (const juce::String& device, const std::vector<LiveParamRow>& rows);
    void writeFollowedLine (FollowedLine& line);
    std::vector<ToldSample> sampleToldIds (const PluginCopyState& state, const std::vector<LiveParamRow>& rows) const;
    void logToldSample (const juce::String& device, const juce::String& track, const std::vector<ToldSample>& sample);

    // Asking.
    bool wantsFollowing() const;
    void syncFollowSwitch();
    void sendAsk (const Ask& ask);
    /** Asks for the answer's next page when there is one and asking is on; true when it asked. */
    bool askNextPage (const LiveParamAnswer& answer, const TrackRef& track, juce::uint32& askedAt, bool native);
    /** Runs the call, or, when it is under way already, once more after it. */
    static void runSettled (bool& inside, bool& again, const std::function<void()>& call);
    bool stillAsks (const TrackRef& ref, size_t row, RowKind kind, const Ask& ask) const;
    void askAfresh (const juce::String& key, juce::uint32 askedAt);
    bool askAgainLater (StockAskState& state);
    // asked: the device the state was asked for; a row that holds another device by now is left alone.
    void giveUpAsking (const TrackChainEntry& entry, size_t row, const StockAskState& state,
                       const std::optional<StockIdentity>& asked);

    // Answers and changes.
    std::optional<FoundRow> findPluginRowForAnswer (const LiveParamAnswer& answer) const;
    std::optional<FoundRow> findNativeRow (const juce::String& trackId, int index, bool isReturn,
                                           const juce::String& device, int nth, const juce::String& className) const;
    NativeParamResult applyNativeValues (const TrackChainEntry& entry, size_t row, const std::vector<LiveParamRow>& rows);
    /** What a Live device's told values are laid over: the device as the Set saved it, or its
        class's start, passing through while what plays does. */
    LiveDeviceStandIn liveStartOf (const TrackChainEntry& entry, size_t row, const LiveDeviceStandIn& playing) const;
    /** Whether a Live device's told values replace what plays: something describes the device
        (a Set it could play from, or its main settings told since it was armed) and what plays
        is its class's effect. */
    static bool toldReplacesPlaying (const ChainDevice& device, const LiveDeviceStandIn& playing,
                                     const NativeParamMemory& memory, double tempo);

    // Kept values and the re-send watch.
    EarlyValues* keptValuesOf (const juce::String& trackId, int index, bool isReturn, const juce::String& device, int nth);
    EarlyValues* keepEarlyValues (const juce::String& trackId, int index, bool isReturn, const juce::String& device,
                                  int nth, const std::vector<LiveParamRow>& rows);
    void applyEarlyValues();
    void watchResend (const EarlyValues& values, const std::shared_ptr<MonitorSlot>& copy);
    std::optional<FoundRow> findPluginRow (const juce::String& trackId, int index, bool isReturn,
                                           const juce::String& device, int nth) const;
    const TrackChainEntry* newestEntryOf (const juce::String& trackId, int index, bool isReturn) const;
    void dropOldEarlyValues();

    // Stock devices.
    std::optional<StockIdentity> stockIdentity (const TrackChainEntry& entry, size_t row) const;
    const DawDeviceMapping* mappingOfRow (const TrackChainEntry& entry, size_t row) const;
    bool rowWaitsForToldSettings (const TrackChainEntry& entry, size_t row) const;
    bool rowPlaysMappedEffect (const TrackChainEntry& entry, size_t row) const;
    bool isLiveWaiting (const TrackChainEntry& entry, size_t row) const;
    bool isLiveEffect (const TrackChainEntry& entry, size_t row) const;
    std::optional<FoundRow> findStockRow (const juce::String& trackId, int index, bool isReturn,
                                          const juce::String& device, int nth, bool waiting) const;
    std::optional<FoundRow> findWaitingLiveRow (const juce::String& trackId, int index, bool isReturn,
                                                const juce::String& className, const juce::String& device,
                                                int nth) const;
    bool matchBitwigDevices (const TrackChainEntry& entry, const std::vector<DawDeviceState>& devices);
    void takeLiveDeviceAnswer (const FoundRow& found, const LiveParamAnswer& answer);
    /** A told change of a Live device that stays out for want of its main settings: the rows join
        its memory, and it plays once they are all known. */
    void takeWaitingLiveChange (const FoundRow& found, const LiveParamDevice& told,
                                const std::vector<LiveParamRow>& rows);
    bool playToldLiveDevice (const TrackRef& ref, size_t row, const ChainDevice& device,
                             const NativeParamResult& result, const NativeParamMemory& memory);
    void noteUnknownLiveParams (const juce::String& className, const std::vector<LiveParamRow>& rows,
                                const NativeParamResult& result);
    void takeStockDeviceAnswer (const FoundRow& found, const LiveParamAnswer& answer);
    void takeOwnEffectAnswer (const FoundRow& found, const LiveParamAnswer& answer);
    NativeParamResult applyToldStockValues (const TrackChainEntry& entry, size_t row,
                                            const std::vector<LiveParamRow>& rows);
    void pruneStockAskStates();
    static juce::String untoldSettingsNote (const juce::String& dawName, const juce::String& device,
                                            const juce::String& track, const juce::String& reason);
    /** source: where the rows came from ("list from 0", "told"). */
    void logLiveDeviceTold (const juce::String& device, int nth, const juce::String& source,
                            const juce::String& className, const NativeParamResult& result, const juce::String& note);
    void logLiveDeviceTold (const LiveParamAnswer& answer, const juce::String& className,
                            const NativeParamResult& result, const juce::String& note);
    bool setOnProcessor (MonitorSlot& slot, const LiveDeviceStandIn& settings);
    /** The settings the DAW's told values give a row's own effect (kinds A and C), on the
        project's settings for a Live device when it has them, else on the processor's. */
    std::optional<LiveDeviceStandIn> toldSettingsOf (const TrackChainEntry& entry, size_t row, RowKind kind,
                                                     OwnEffectState& state, const OwnEffectProcessor& processor) const;
    static bool sameSettings (const LiveDeviceStandIn& first, const LiveDeviceStandIn& second);

    std::vector<EarlyValues> earlyValues;
    std::vector<ResendWatch> resendWatch;
    GivenTimer resendTimer;
    std::map<juce::String, FollowedLine> followedLines;
    GivenTimer followedLinesTimer;
    juce::uint32 toldWindowStart = 0;
    int toldWindowCount = 0;
    std::map<juce::String, StockIdentity> bitwigDevices;
    bool takingTold = false;
    std::deque<std::function<void()>> toldWaiting; // told while earlier values were being set
    int toldEra = 0; // moves on when the DAW's telling is forgotten: a report under way ends there
    int ownStatesRenewed = 0; // moves on when rearm asks the own effects afresh (a Cubase one keeps its values)
    std::vector<TrackDeviceStates> deviceLists;
    int deviceListsTold = 0;
    bool reapplying = false;
    std::map<juce::String, bool> cubaseStrips;
    bool fileDawAsking = false;
    TrackChains& chains;
    std::function<void (const Ask&)> asker;
    std::map<const MonitorSlot*, PluginCopyState> pluginCopies;
    std::map<const MonitorSlot*, OwnEffectState> ownEffects;
    std::map<juce::String, StockAskState> stockAsks;
    bool changedFlag = false;
    std::vector<LinkTrack> followedTracks;
    std::function<void (bool)> followSwitch;
    bool lastSwitch = false;
    bool switchSent = false;
    NativeParamsSeen nativeParams;
    double toldTempo = 0.0;
    juce::int32 askWindowMs = 1500;
    // A row operation tells the chains' owner, who calls back in: such a call is run again
    // once the outer one is done, never inside it.
    bool ticking = false, tickAgain = false;
    bool inChainsChanged = false, chainsChangedAgain = false;
    // The re-send timer may fire in a copy's own loop: that pass is left to the next period.
    bool resending = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterFollower)
};

} // namespace quorlin::tolven
