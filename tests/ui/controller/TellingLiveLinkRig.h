#pragma once

// Live as its link tells it to a controller over a real session on the simulated interface: the
// arm report the test writes, the chain each track reads, and the window's notices and pills.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/InstalledClasses.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/LiveSetElements.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace quorlin::tolven::test
{
/** Live as its link tells it: the arm report the test writes, and a chain reader that hands each
    track the chain the test gave it. A Return marked held is read only once the test lets it go. */
struct TellingLiveLink : DawLink
{
    bool running = false;
    std::mutex lock;
    std::map<juce::String, ChainHandOver> chains;
    juce::String heldReturn;
    std::atomic<bool> released{false};

    juce::String id = "live", name = "Live";

    /** The link as another DAW's, by its id and name. */
    static std::shared_ptr<TellingLiveLink> of (const juce::String& dawId, const juce::String& dawName)
    {
        auto made = std::make_shared<TellingLiveLink>();
        made->id = dawId;
        made->name = dawName;
        return made;
    }

    juce::String dawId() const override { return id; }
    juce::String dawName() const override { return name; }
    LinkAbilities abilities() const override
    {
        LinkAbilities given;
        given.readsChains = readsChains;
        given.tellsArmedTracks = true;
        given.tellsReturnTracks = tellsReturnTracks;
        given.showsDevices = showsDevices;
        given.followsParameters = tellsKnobs;
        given.followsSeveralTracks = followsSeveralTracks;
        given.tellsMonitorSetting = tellsMonitorSetting;
        given.switchesInputMonitoring = switchesMonitoring;
        return given;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        return [this] (const TrackRef& ref)
        {
            bool hold = false;
            ChainHandOver handOver;
            {
                const std::lock_guard<std::mutex> locked (lock);
                hold = ref.name == heldReturn;
                if (const auto found = chains.find (ref.name); found != chains.end())
                    handOver = found->second;
            }
            // The reader runs on the chain model's worker: a held one keeps its track reading.
            while (hold && !released.load())
                juce::Thread::sleep (5);
            return handOver;
        };
    }

    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool) override
    {
        const std::lock_guard<std::mutex> locked (lock);
        asks.push_back ({track, device, nth, from});
    }

    struct Ask
    {
        LinkTrack track;
        juce::String device;
        int nth = 0, from = 0;
    };
    std::vector<Ask> asks;
    size_t answered = 0;
    bool tellsKnobs = false;
    // Live's; another DAW's link may lack them.
    bool readsChains = true, tellsReturnTracks = true, showsDevices = true;
    bool followsSeveralTracks = false;
    bool tellsMonitorSetting = false;
    bool switchesMonitoring = false; // REAPER's: the DAW's own monitoring path is the program's to tell

    size_t askCount()
    {
        const std::lock_guard<std::mutex> locked (lock);
        return asks.size();
    }

    Ask lastAsk()
    {
        const std::lock_guard<std::mutex> locked (lock);
        return asks.back();
    }

    /** Fruity Compressor's threshold, as FL Studio tells it: -12 dB of -60 to 0. */
    static LiveParamRow compressorThreshold()
    {
        LiveParamRow threshold;
        threshold.name = "Threshold";
        threshold.value = -12.0;
        threshold.min = -60.0;
        threshold.max = 0.0;
        threshold.text = "-12.0 dB";
        return threshold;
    }

    /** Answers each ask that came since the last call, as the DAW would: the answer names what
        was asked, and `fill` gives what the DAW says (it is told how many asks came so far).
        Returns that count. */
    size_t answerNewAsks (const std::function<void (LiveParamAnswer&, size_t asked)>& fill)
    {
        const auto asked = askCount();
        if (asked > answered)
        {
            answered = asked;
            const auto ask = lastAsk();
            LiveParamAnswer answer;
            answer.valid = true;
            answer.trackId = ask.track.id;
            answer.trackName = ask.track.name;
            answer.trackIndex = ask.track.index;
            answer.device = ask.device;
            answer.nth = ask.nth;
            answer.from = ask.from;
            fill (answer, asked);
            paramAnswer (answer);
        }
        return answered;
    }

    void hand (const juce::String& track, ChainHandOver handOver)
    {
        const std::lock_guard<std::mutex> locked (lock);
        chains[track] = std::move (handOver);
    }

    /** "Vocal" armed in the rig's project, with what the test adds to it, and the Returns. */
    void report (const LiveTrack& vocal, std::vector<LiveReturn> returns = {})
    {
        LiveArmReport told;
        told.valid = 1;
        told.serial = ++serial;
        told.project = neverSaved ? juce::String() : rigProject().getFullPathName();
        LiveTrack other;
        other.name = otherTrack;
        other.id = "8";
        other.index = vocal.index + 1;
        told.tracks = {vocal, other};
        told.mainTrackCount = 2;
        told.armedCount = 1;
        told.returns = std::move (returns);
        told.heldTracks = heldTracks;
        told.holdFirstHeldTrack();
        state (LiveLinkState::connected);
        armReport (told);
    }

    int serial = 0;
    juce::String otherTrack = "Keys";      // the Set's other track, not armed
    bool neverSaved = false;               // the Set has no file yet
    std::vector<LiveHeldTrack> heldTracks; // the tracks whose Monitor the link holds Off
};

inline LiveTrack vocalTrack()
{
    const auto armed = armedTrack ("Vocal").track;
    LiveTrack track;
    track.name = armed.name;
    track.id = armed.id;
    track.index = armed.index;
    track.armed = true;
    track.inputCategory = "external";
    track.inputType = "Ext. In";
    track.inputChannel = "1";
    track.monitor = "off";
    return track;
}

/** An instrument track of the Set, armed and playing from the keyboard Keystation on channel 2. */
inline LiveTrack synthTrack()
{
    auto synth = vocalTrack();
    synth.name = "Synth";
    synth.id = "9";
    synth.midiTrack = synth.instrument = true;
    synth.inputCategory = "external";
    synth.inputType = "Keystation";
    synth.inputChannel = "2";
    return synth;
}

inline LiveDevice plugIn (const juce::String& name)
{
    LiveDevice device;
    device.name = name;
    device.className = "PluginDevice";
    return device;
}

inline LiveSend sendTo (int index, const juce::String& name, double amount, const juce::String& text)
{
    LiveSend send;
    send.returnIndex = index;
    send.returnName = name;
    send.amount = amount;
    send.amountText = text;
    return send;
}

inline LiveReturn returnTrack (int index, const juce::String& name)
{
    LiveReturn back;
    back.index = index;
    back.name = name;
    back.id = "r" + juce::String (index);
    return back;
}

/** A controller over a session that follows the telling link. */
struct LaneFactsFromTheLink : TestGainSession
{
    std::shared_ptr<TellingLiveLink> link = std::make_shared<TellingLiveLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    double clockMs = 1000.0;
    // The window's settings file as the case starts: a first start unless it says otherwise.
    juce::String windowSettings = "{}";
    // The armed tracks the follower plays at once.
    int maxTracks = 1;
    /** What a case adds to the controller's set-up before it is made (its prompts, say). */
    std::function<void (ui::TolvenController::Setup&)> adjustController;

    void TearDown() override
    {
        link->released = true;
        controller.reset();
        follow.reset();
        TestGainSession::TearDown();
    }

    /** Test Gain as Live saved it on a track, under the name the track shows. */
    ChainDevice savedGain (const juce::String& name)
    {
        auto device = gainDevice (1.0f);
        device.name = name;
        return device;
    }

    /** Live's Reverb as Live saved it, with every one of its settings. */
    static ChainDevice savedLiveReverb()
    {
        ChainDevice reverb;
        reverb.kind = kindDawDevice;
        reverb.kindTag = "Reverb";
        reverb.name = "Reverb";
        reverb.stockParamsXml = completeLiveDeviceElement ("Reverb");
        return reverb;
    }

    ChainHandOver savedChain (const juce::String& track, std::vector<ChainDevice> devices,
                              juce::Time savedAt = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0))
    {
        ChainHandOver handOver;
        handOver.chain.name = track;
        handOver.chain.devices = std::move (devices);
        handOver.fileTime = savedAt;
        return handOver;
    }

    void followTheLink() { makeController (false); }

    /** FL Studio followed, telling knobs, with Vocal armed: Fruity Compressor before Test Gain. */
    void followFlStudioWithACompressor()
    {
        link->id = "fl-studio";
        link->name = "FL Studio";
        link->tellsKnobs = true;
        followTheLink();
        ChainDevice compressor;
        compressor.kind = kindDawDevice;
        compressor.kindTag = "FlEffect";
        compressor.name = "Fruity Compressor";
        link->hand ("Vocal", savedChain ("Vocal", {compressor, savedGain ("Comp")}));
        link->report (vocalTrack());
    }

    /** Following no DAW: the session's input is the track the musician arms by hand. */
    void followByHand() { makeController (true); }

    void makeController (bool byHand)
    {
        make();
        if (byHand)
        {
            follow = test::followByHand (*session);
        }
        else
        {
            session->setDawLink (link->id);
            TolvenFollow::Options options;
            options.givenLink = link;
            options.liveNative = true;
            options.maxTracks = maxTracks;
            follow = std::make_unique<TolvenFollow> (*session, options);
            follow->setFollowing (true);
        }

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (windowSettings);
        auto s = offScreenSetup (windowFile, clockMs, screen);
        if (adjustController)
            adjustController (s);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (s));
    }

    /** Refreshes the window until the facts say so. */
    bool refreshUntil (const std::function<bool()>& done)
    {
        return refreshWindowUntil (*controller, clockMs, done, 30000);
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }

    const LaneFacts* vocalLane() const
    {
        for (const auto& lane : facts().lanes)
            if (lane.trackRef.name == "Vocal")
                return &lane;
        return nullptr;
    }

    bool vocalPlays()
    {
        return refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->state == 3; });
    }

    juce::String noticeText (int id) const
    {
        for (const auto& notice : controller->windowWords().notices)
            if (notice.id == id)
                return notice.text;
        return {};
    }

    juce::String notices() const
    {
        juce::StringArray lines;
        for (const auto& notice : controller->windowWords().notices)
            lines.add (juce::String (notice.id) + ": " + notice.text);
        return lines.joinIntoString ("\n");
    }

    enum class Pills
    {
        plugIns,
        sends
    };

    /** The chain list's pills of the plug-ins or of the sends: "title / status word /
        explanation", a line each. */
    juce::String pills (Pills of = Pills::plugIns) const
    {
        juce::StringArray lines;
        for (const auto& row : controller->windowWords().listRows)
            if (row.pill.isSend == (of == Pills::sends))
                lines.add (row.pill.title + " / " + row.pill.statusWord + " / " + row.pill.explanation);
        return lines.joinIntoString ("\n");
    }

    /** The send pills of the chain list: "title / status word", a line each. */
    juce::String sendPills() const
    {
        juce::StringArray titles;
        for (const auto& row : controller->windowWords().listRows)
            if (row.pill.isSend)
                titles.add (row.pill.title + " / " + row.pill.statusWord);
        return titles.joinIntoString ("\n");
    }
};
} // namespace quorlin::tolven::test
