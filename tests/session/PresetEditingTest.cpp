/*
 * Checks how presets are made from the plug-in copies a track has loaded, and how an opened preset
 * page writes its copies' states back into the library. The tests give a copy a known gain and
 * read the stored state through a fresh copy, so the number found tells whose state arrived. Later
 * tests swap in a LoopingCopy or hook onSlotsRetired, both of which run a session call in the
 * middle of another one, as a plug-in's own message loop can. The session is held to three rules
 * there: the inner choice stands, a state follows its plug-in when places shift, and an ended edit
 * or request leaves no entry behind.
 */
#include "tests/session/TestGainSession.h"

#include "engine/MonitorSlot.h"
#include "model/StandInTable.h"
#include "model/TrackChainJob.h"
#include "model/records/ClassIdConversion.h"
#include "tests/support/LoopingCopy.h"
#include "tests/support/QuietPluginInstance.h"

#include <atomic>
#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::LoopingCopy;

namespace
{
// The tests have no session until make() is called, directly or through presetFromPlayingVocal.
// After a session.reset() another make() starts the next session, which reads the stored presets
// again.
struct PresetEditingTest : test::TestGainSession
{
    /** Arms the track and waits until it plays with every one of its rows loaded. */
    void armAndLoadEveryRow (const ArmedTrack& armed, size_t rows)
    {
        session->setArmedTracks ({armed});
        // An ASSERT here leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop along with it.
        ASSERT_TRUE (waitUntilPlaying (armed.track.name));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                // The entry is looked up anew on each pass, since the loop that runs in between
                // may add, read again or drop entries.
                const auto* entry = session->trackChains().findEntry (armed.track);
                return entry != nullptr && entry->rows.size() == rows && entry->rows.back().slot != nullptr;
            },
            30000));
    }

    /** Plays the armed track with one gain at 0.5 and makes the preset "Warm" from it; empty
        when it didn't play. */
    juce::String presetFromPlayingVocal (const ArmedTrack& vocal)
    {
        make();
        readChain->name = "Vocal";
        readChain->devices = {gainDevice (0.5f)};
        session->setArmedTracks ({vocal});

        // Returns an empty key instead of asserting, because ASSERT can't be used in a method that
        // returns a value. The callers assert that the key isn't empty.
        if (!waitUntilPlaying ("Vocal"))
            return {};

        return session->addPreset (vocal.track, "Warm", {});
    }
};

using test::gainOf;

/** The gain a preset plug-in's state gives a fresh copy. */
float gainInState (TolvenSession& session, const PresetPlugin& plugin)
{
    // The fresh copy starts at 1.0, a gain that none of the tests expect from a preset, so a state
    // that didn't take effect can't pass for a right one.
    const auto copy = test::SessionRig::testGainCopy (session, 1.0f);
    auto* instance = copy != nullptr ? dynamic_cast<juce::AudioPluginInstance*> (&copy->getProcessor()) : nullptr;

    // -1 is no gain a test compares with, so a copy that couldn't be made fails the caller's
    // check.
    if (instance == nullptr)
        return -1.0f;

    // giveDeviceState takes a chain's device, so the two state parts of the preset's plug-in are
    // put into one, with hasStates set to say that they are there.
    ChainDevice device;
    device.kind = kindVst3;
    device.processorState = plugin.state;
    device.controllerState = plugin.controllerState;
    device.hasStates = true;
    EXPECT_TRUE (giveDeviceState (*instance, device));
    return gainOf (copy);
}
} // namespace

TEST_F (PresetEditingTest, APresetMadeFromAChainHoldsItsStateAndEditsAreWrittenBackToIt)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    EXPECT_TRUE (session->presetPluginsOf (vocal.track).empty()) << "nothing is loaded yet";
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    // Ready once the track's copies are loaded; the preset is built from those, which is why the
    // same track gave no plug-ins before it was armed.
    ASSERT_TRUE (session->makePresetStatus (vocal.track).ready);
    const auto key = session->addPreset (vocal.track, "   ", {});
    ASSERT_TRUE (key.isNotEmpty());
    const auto* preset = session->presets().find (key);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->name, "Vocal") << "a name of blanks names the preset after the track";
    ASSERT_EQ (preset->plugins.size(), 1u);
    EXPECT_EQ (preset->plugins[0].kind, kindVst3);
    EXPECT_EQ (preset->plugins[0].id, classIdToHex (gain.classId));
    EXPECT_NEAR (gainInState (*session, preset->plugins[0]), 0.5f, 1e-6);

    // A second armed track plays the preset.
    auto bass = test::armedTrack ("Bass");
    bass.inputChannel = 1;
    session->setChainSource (bass.track, {ChainSource::presetChoice, key});
    session->setArmedTracks ({vocal, bass});
    ASSERT_TRUE (waitUntilPlaying ("Bass"));
    // Looked up at each call, and null unless the entry has exactly one row, so a chain of another
    // length can't pass for the preset's.
    const auto bassCopy = [&]
    {
        const auto* entry = session->trackChains().findEntry (bass.track);
        return entry != nullptr && entry->rows.size() == 1 ? entry->rows[0].slot : nullptr;
    };
    EXPECT_NEAR (gainOf (bassCopy()), 0.5f, 1e-6);

    // The preset page edits the copies of the armed track that plays it.
    session->setEditedPreset (key);
    auto* edited = session->presetEditEntry (key);
    ASSERT_NE (edited, nullptr);
    // Bass already plays the preset, so the page works on its entry instead of loading a second
    // set of copies. What the user turns on the page is heard at once.
    EXPECT_TRUE (isSameTrack (edited->ref, bass.track));
    const auto editedCopy = edited->rows[0].slot;
    ASSERT_NE (editedCopy, nullptr);

    // A copy that refused its saved state is stored only when the user changed it (forced).
    editedCopy->getProcessor().getParameters()[0]->setValue (0.25f);
    // Marks the copy as one that didn't take its saved state. What it holds may be mere defaults,
    // so the plain store passes it over and the preset stays at 0.5 although the copy is at 0.25.
    edited->rows[0].settingsNotTaken = true;
    session->storeEditedPresetStates();
    EXPECT_NEAR (gainInState (*session, session->presets().find (key)->plugins[0]), 0.5f, 1e-6);

    // A reported change comes from the user, so it is stored in spite of the mark: the same copy's
    // 0.25 now reaches the preset.
    session->deviceSettingsChanged (editedCopy.get());
    EXPECT_NEAR (gainInState (*session, session->presets().find (key)->plugins[0]), 0.25f, 1e-6);

    // The entry the state came from keeps its copy; leaving the page stores nothing more.
    EXPECT_EQ (bassCopy(), editedCopy);
    session->setEditedPreset ({});
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
}

TEST_F (PresetEditingTest, EndingOneTracksPresetRequestLeavesAnotherTracksRequestKept)
{
    make();
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal").track;
    const auto bass = test::armedTrack ("Bass").track;
    // Kept means more than present: the entry exists and the chains also count it among the tracks
    // to hold on to, so it goes on loading.
    const auto keptMake = [&] (const TrackRef& track)
    {
        const auto* entry = session->trackChains().findEntry (TolvenSession::makePresetRef (track));
        return entry != nullptr && session->trackChains().isKeptTrack (*entry);
    };

    // A preset asked from the vocal, then one from the bass while the vocal's chain is still there.
    session->beginMakePreset (vocal);
    session->beginMakePreset (bass);
    // Each request has its own entry, with a ref derived from its track. For the vocal just the
    // presence is asserted, for the bass that it is kept.
    ASSERT_NE (session->trackChains().findEntry (TolvenSession::makePresetRef (vocal)), nullptr);
    ASSERT_TRUE (keptMake (bass));

    // The vocal's request ends (its name prompt was cancelled): the bass's goes on being made.
    session->endMakePreset (vocal);
    // The entry goes within the call, without a turn of the message loop, and the bass's request
    // must not be swept away with it.
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::makePresetRef (vocal)), nullptr);
    EXPECT_TRUE (keptMake (bass));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->makePresetStatus (bass).ready; }, 30000));

    session->endMakePreset (bass);
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::makePresetRef (bass)), nullptr);
}

TEST_F (PresetEditingTest, AnotherEntryPlayingAnEditedPresetReadsItAgain)
{
    const auto vocal = test::armedTrack ("Vocal");
    const auto key = presetFromPlayingVocal (vocal);
    ASSERT_TRUE (key.isNotEmpty());

    // Null until the entry is loaded with its one row, which lets the same lambda serve as a wait
    // condition and as the way to the copy.
    const auto copyOf = [&] (const TrackRef& ref) -> std::shared_ptr<MonitorSlot>
    {
        const auto* entry = session->trackChains().findEntry (ref);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1
                   ? entry->rows[0].slot
                   : nullptr;
    };

    // Opened while no armed track plays it, the page loads the preset's own copies.
    session->setEditedPreset (key);
    const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return copyOf (editRef) != nullptr; }, 30000));
    const auto editCopy = copyOf (editRef);

    auto bass = test::armedTrack ("Bass");
    bass.inputChannel = 1;
    // The preset now has two sets of copies, one for the page and one for Bass, so a change stored
    // from the first leaves the second out of date.
    session->setChainSource (bass.track, {ChainSource::presetChoice, key});
    session->setArmedTracks ({vocal, bass});
    ASSERT_TRUE (waitUntilPlaying ("Bass"));
    EXPECT_NEAR (gainOf (copyOf (bass.track)), 0.5f, 1e-6);

    editCopy->getProcessor().getParameters()[0]->setValue (0.25f);
    session->deviceSettingsChanged (editCopy.get());
    EXPECT_NEAR (gainInState (*session, session->presets().find (key)->plugins[0]), 0.25f, 1e-6);

    // Bass takes the new state by reading its chain again, which needs the message loop, so the
    // gain is polled until it has gone from 0.5 to 0.25.
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return std::abs (gainOf (copyOf (bass.track)) - 0.25f) < 1e-6f; }, 30000));
    EXPECT_EQ (copyOf (editRef), editCopy) << "the entry the state came from is not read again";
}

TEST_F (PresetEditingTest, QuittingWhileAPresetIsEditedKeepsItsStateAndReloadsNothing)
{
    const auto vocal = test::armedTrack ("Vocal");
    const auto key = presetFromPlayingVocal (vocal);
    ASSERT_TRUE (key.isNotEmpty());

    session->setEditedPreset (key);
    const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (editRef);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
                   entry->rows[0].slot != nullptr;
        },
        30000));

    // Another armed track plays the same preset while its page has an unsaved change.
    auto bass = test::armedTrack ("Bass");
    bass.inputChannel = 1;
    session->setChainSource (bass.track, {ChainSource::presetChoice, key});
    session->setArmedTracks ({vocal, bass});
    ASSERT_TRUE (waitUntilPlaying ("Bass"));
    auto* edited = session->presetEditEntry (key);
    ASSERT_NE (edited, nullptr);
    ASSERT_EQ (edited->rows.size(), 1u);
    ASSERT_NE (edited->rows[0].slot, nullptr);
    // Set on the processor without telling the session, so the library still holds 0.5 when the
    // program quits. Only the store made on closing can bring 0.25 into the preset.
    edited->rows[0].slot->getProcessor().getParameters()[0]->setValue (0.25f);

    // The program quits: the change goes into the preset, and the closing session neither
    // reads the other track's chain again nor announces anything.
    int announced = 0;
    session->onSessionChange = [&] { ++announced; };
    session->onFollowChange = [&] { ++announced; };
    // The destructor stores the edited states while both callbacks are still set, so an
    // announcement made on the way out would be counted.
    session.reset();
    EXPECT_EQ (announced, 0);

    // A new session has nothing but the stored presets to go by, so finding 0.25 under the same
    // key shows that the change was written out and not just held in memory.
    make();
    EXPECT_NEAR (gainInState (*session, session->presets().find (key)->plugins[0]), 0.25f, 1e-6);
}

TEST_F (PresetEditingTest, MovingAndRemovingPresetPluginsStoreOnlyWhatChanges)
{
    make();
    const auto key = session->presets().add ("Three", {}, {});
    for (const auto* word : {"compressor", "delay", "reverb"})
        ASSERT_TRUE (session->addOwnEffectToPreset (key, word));
    EXPECT_FALSE (session->addOwnEffectToPreset (key, "no such effect"));
    EXPECT_FALSE (session->addOwnEffectToPreset ("no such preset", "delay"));

    const auto names = [&]
    {
        juce::StringArray list;
        for (const auto& plugin : session->presets().find (key)->plugins)
            list.add (plugin.name.fromFirstOccurrenceOf ("HALVERIN's ", false, false));
        return list.joinIntoString (",");
    };
    const auto before = names();
    ASSERT_EQ (session->presets().find (key)->plugins.size(), 3u);
    const auto first = before.upToFirstOccurrenceOf (",", false, false);

    int saves = 0;
    // Counts how often the library reports a changed preset; an edit that changes nothing must not
    // store anything and so must not raise the count.
    session->presets().onPresetPluginsChanged = [&] (const juce::String&) { ++saves; };

    struct Case
    {
        const char* what;
        std::function<void()> edit;
        bool stores;
    };

    // With three plug-ins the valid places are 0 to 2. A target past the end means the last place,
    // so 2 to 99 moves nothing, while a source of 3 is refused. The one case that changes the list
    // comes last, so the others all meet the same three plug-ins.
    const Case cases[] = {
        {"2 to 99 is where it stands", [&] { session->movePresetPlugin (key, 2, 99); }, false},
        {"from outside the list", [&] { session->movePresetPlugin (key, 3, 0); }, false},
        {"remove at the count", [&] { session->removePresetPlugin (key, 3); }, false},
        {"0 to 99 goes last", [&] { session->movePresetPlugin (key, 0, 99); }, true},
    };

    for (const auto& c : cases)
    {
        const auto savesBefore = saves;
        c.edit();
        EXPECT_EQ (saves > savesBefore, c.stores) << c.what;
    }

    // Moving the first to the end turns a,b,c into b,c,a: the list now ends with the name that it
    // began with.
    EXPECT_TRUE (names().endsWith ("," + first)) << names();
    EXPECT_NE (names(), before);
}

TEST_F (PresetEditingTest, ClosingPresetEditsKeepsOnlyTheEditOfTheEditedPreset)
{
    make();
    const auto warm = session->presets().add ("Warm", {}, {});
    const auto dark = session->presets().add ("Dark", {}, {});
    ASSERT_TRUE (session->addOwnEffectToPreset (warm, "delay"));
    ASSERT_TRUE (session->addOwnEffectToPreset (dark, "delay"));

    struct Case
    {
        const char* what;
        std::function<void()> before;
        juce::StringArray editsLeft;
        bool stillEdited, tells;
    };

    // The order matters: the last case removes Warm from the library, after which no later round
    // could open it.
    const Case cases[] = {
        {"nothing stale: the edit stays", [] {}, {"Warm"}, true, false},
        {"another preset's edit left behind goes",
         [&]
         { session->trackChains().ensureEntry (TolvenSession::presetEditRef (*session->presets().find (dark)), true); },
         {"Warm"},
         true,
         true},
        {"the edited preset gone: its edit ends", [&] { session->presets().remove (warm); }, {}, false, true},
    };

    for (const auto& c : cases)
    {
        // Opened before the counter is attached, so the change that opening the page announces
        // isn't counted as one made by the closing.
        session->setEditedPreset (warm);
        ASSERT_EQ (session->editedPresetKey(), warm) << c.what;
        // Counted from the cause on: a preset gone from the library ends its edit as it goes.
        int changes = 0;
        session->onSessionChange = [&] { ++changes; };
        c.before();
        session->closePresetEdits();
        // The callback refers to this round's counter, which is gone when the round ends, so it is
        // taken off before the next round opens a page.
        session->onSessionChange = nullptr;

        EXPECT_EQ (session->presetEditNames(), c.editsLeft) << c.what;
        EXPECT_EQ (session->editedPresetKey() == warm, c.stillEdited) << c.what;
        EXPECT_EQ (changes > 0, c.tells) << c.what;
    }
}

TEST_F (PresetEditingTest, APresetMadeFromATrackTakesEachPlugInsSwitchAsTheDawLastToldIt)
{
    make();
    readChain->name = "Vocal";
    auto savedOff = gainDevice (0.25f);
    savedOff.isOn = false;
    auto savedBypassed = gainDevice (0.75f);
    savedBypassed.bypassedInDaw = true;
    // Three copies of one plug-in, told apart by gain alone: 0.5 is on, 0.25 was saved switched
    // off and 0.75 was saved bypassed. All three are loaded, since a later report may switch any
    // of them on.
    readChain->devices = {gainDevice (0.5f), savedOff, savedBypassed};
    const auto vocal = test::armedTrack ("Vocal");
    ASSERT_NO_FATAL_FAILURE (armAndLoadEveryRow (vocal, 3));

    const auto gainsInPreset = [&]
    {
        std::vector<float> gains;
        // Rounded to hundredths so that whole lists can be compared with ==: a gain read back as
        // 0.7499999 becomes 0.75.
        for (const auto& plugin : session->presetPluginsOf (vocal.track))
            gains.push_back (std::round (gainInState (*session, plugin) * 100.0f) / 100.0f);
        return gains;
    };
    // Reports one device for each row, in the chain's order. They share one name, so the place in
    // the list is what ties a switch to its row.
    const auto tell = [&] (std::vector<bool> on)
    {
        std::vector<DawDeviceState> devices;
        for (const bool each : on)
        {
            DawDeviceState device;
            device.name = gain.name;
            device.on = each;
            devices.push_back (device);
        }
        session->parameterFollower().takeDeviceStates (vocal.track.id, -1, false, devices, false, false);
    };

    EXPECT_EQ (gainsInPreset(), (std::vector<float>{0.5f})) << "before any report: the saved switches";

    // The report overrides the saved switches in both directions: 0.5 drops out, and the two saved
    // as off or bypassed come in.
    tell ({false, true, true});
    EXPECT_EQ (gainsInPreset(), (std::vector<float>{0.25f, 0.75f})) << "switched off and on in the DAW";

    // The latest report counts, not the sum of them: 0.5 is back and 0.75, which the report before
    // had on, is out again.
    tell ({true, true, false});
    EXPECT_EQ (gainsInPreset(), (std::vector<float>{0.5f, 0.25f}));

    const auto key = session->addPreset (vocal.track, "Told", {});
    ASSERT_NE (session->presets().find (key), nullptr);
    EXPECT_EQ (session->presets().find (key)->plugins.size(), 2u);
}

TEST_F (PresetEditingTest, APresetMadeFromATrackLeavesOutAPlugInTheDawReportsGone)
{
    make();
    readChain->name = "Vocal";
    // Two inserts in the DAW's slots.
    readChain->devices = {gainDevice (0.5f), gainDevice (0.25f)};
    // Gives each device its slot, 0 and 1, so the report below can be matched to inserts even
    // though both have the same name.
    for (size_t i = 0; i < readChain->devices.size(); ++i)
        readChain->devices[i].slot = (int)i;
    const auto vocal = test::armedTrack ("Vocal");
    ASSERT_NO_FATAL_FAILURE (armAndLoadEveryRow (vocal, 2));
    ASSERT_EQ (session->presetPluginsOf (vocal.track).size(), 2u);

    // The DAW lists only which plug-ins are there (Cubase's list): the second is gone.
    DawDeviceState first;
    first.name = gain.name;
    first.on = true;
    // The list names one device where the chain has two. Its last argument is true here, unlike in
    // the test above, and a row without a match is then marked as missing instead of being left as
    // it was.
    session->parameterFollower().takeDeviceStates (vocal.track.id, -1, false, {first}, false, true);
    ASSERT_TRUE (session->trackChains().findEntry (vocal.track)->rows[1].dawMissing);

    const auto plugins = session->presetPluginsOf (vocal.track);
    ASSERT_EQ (plugins.size(), 1u) << "the copy of the gone plug-in is silent; a preset holds it no more";
    EXPECT_NEAR (gainInState (*session, plugins[0]), 0.5f, 1e-6);
}

// The user put Test Gain in place of the track's device: a preset made from the track holds it,
// as it plays now.
TEST_F (PresetEditingTest, APresetMadeFromATrackHoldsThePlugInChosenInARowsPlace)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    ASSERT_NO_FATAL_FAILURE (armAndLoadEveryRow (vocal, 1));
    juce::String message;
    ASSERT_TRUE (session->replaceDevice (vocal.track, 0, gain, message)) << message;

    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (entry->rows[0].standInName.isNotEmpty());
    ASSERT_NE (entry->rows[0].slot, nullptr);
    // Moves the live copy away from the 0.5 saved with the track, so the preset's 0.25 can come
    // only from the copy that plays now.
    entry->rows[0].slot->getProcessor().getParameters()[0]->setValue (0.25f);

    const auto plugins = session->presetPluginsOf (vocal.track);
    ASSERT_EQ (plugins.size(), 1u);
    EXPECT_EQ (plugins[0].kind, kindVst3);
    EXPECT_EQ (plugins[0].id, classIdToHex (gain.classId));
    EXPECT_NEAR (gainInState (*session, plugins[0]), 0.25f, 1e-6);

    const auto key = session->addPreset (vocal.track, "Chosen", {});
    ASSERT_NE (session->presets().find (key), nullptr);
    EXPECT_EQ (session->presets().find (key)->plugins.size(), 1u);
}

namespace
{
// A copy whose processor part of its state is empty: only its editor's part comes back.
class ControllerOnlyCopy final : public test::QuietPluginInstance
{
public:
    ControllerOnlyCopy() : test::QuietPluginInstance ("Controller only") {}

    void getStateInformation (juce::MemoryBlock& state) override
    {
        // The first part, the processor's, is empty and the second holds the six bytes of the word
        // editor. A reader that checked just for a non-empty block would take this for a whole
        // state.
        state = vst3StateBlock ({}, juce::MemoryBlock ("editor", 6));
    }
};
} // namespace

// The plug-in chosen in a row's place gives no state of its own: the preset takes the one the
// stand-ins keep for the row, without the editor part of another moment beside it.
TEST_F (PresetEditingTest, AChosenPlugInWhoseStateCantBeReadGoesIntoAPresetWithTheKeptStateAlone)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    ASSERT_NO_FATAL_FAILURE (armAndLoadEveryRow (vocal, 1));
    juce::String message;
    ASSERT_TRUE (session->replaceDevice (vocal.track, 0, gain, message)) << message;

    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (entry->rows[0].standInName.isNotEmpty());
    // Fetched before the copy is swapped, as the reference for what the preset must fall back to.
    const auto kept =
        findStandIn (session->trackChains().deviceStandInTable(), entry->ref.projectFile, entry->rows[0].standInKey);
    ASSERT_TRUE (kept.has_value());
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<ControllerOnlyCopy>(), "Controller only");

    const auto plugins = session->presetPluginsOf (vocal.track);
    ASSERT_EQ (plugins.size(), 1u);
    EXPECT_EQ (plugins[0].id, classIdToHex (gain.classId));
    EXPECT_EQ (plugins[0].state, kept->state);
    // The two parts of a state belong to one moment. Joining the kept processor part to the editor
    // part just read would give the plug-in a pair that never existed together.
    EXPECT_TRUE (plugins[0].controllerState.isEmpty());
}

TEST_F (PresetEditingTest, CopiesWaitingToBeReadAgainAfterAMoveStoreNothingIntoThePreset)
{
    // The vocal's read stays on the worker while the preset's list changes, so the preset's
    // entry waits for its own read again.
    auto holdRead = std::make_shared<std::atomic<bool>> (false);
    *beforeRead = [holdRead] (const TrackRef&)
    {
        while (holdRead->load())
            juce::Thread::sleep (2);
    };
    const auto release = [holdRead] (void*) { holdRead->store (false); };
    // A guard, not an owner: its deleter just clears the flag. If an ASSERT leaves the test early,
    // the worker is still let go and the session's end doesn't wait for a read that can't finish.
    const std::unique_ptr<void, decltype (release)> releaseAtEnd (holdRead.get(), release);
    make();
    const auto key = session->presets().add ("Pair", {gainEffect (0.5f), gainEffect (0.25f)}, {});
    ASSERT_TRUE (key.isNotEmpty());
    const auto gains = [&]
    {
        std::vector<float> list;
        for (const auto& plugin : session->presets().find (key)->plugins)
            list.push_back (std::round (gainInState (*session, plugin) * 100.0f) / 100.0f);
        return list;
    };

    session->setEditedPreset (key);
    const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // Also waits until no job is left, so the worker is free and the next job it takes is
            // the vocal's.
            const auto* entry = session->trackChains().findEntry (editRef);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                   entry->rows[1].slot != nullptr && session->trackChains().currentJob() == nullptr;
        },
        30000));

    // Set only now, after the preset's own copies were read; set earlier it would have held up
    // that read as well.
    holdRead->store (true);
    readChain->devices = {gainDevice (0.75f)};
    session->setArmedTracks ({test::armedTrack ("Vocal")});
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // The vocal's job has to be the current one before the list changes. Otherwise the
            // preset's own read could go first, and the rows would be in step again.
            const auto* job = session->trackChains().currentJob();
            return job != nullptr && job->ref.name == "Vocal";
        },
        30000));

    session->movePresetPlugin (key, 0, 1);
    ASSERT_EQ (gains(), (std::vector<float>{0.25f, 0.5f}));
    auto* entry = session->trackChains().findEntry (editRef);
    ASSERT_NE (entry, nullptr);
    // From here the rows stand in the old order, 0.5 then 0.25, while the preset holds 0.25 then
    // 0.5. The mark says that rows and places don't correspond until the next read.
    ASSERT_TRUE (entry->rereadWanted);

    // The copy at the old first place closes its editor: its row is the second now.
    session->deviceSettingsChanged (entry->rows[0].slot.get());
    EXPECT_EQ (gains(), (std::vector<float>{0.25f, 0.5f})) << "a closed editor";

    // Leaving a page normally stores each row's state. Done here by place, it would put back 0.5
    // and 0.25 and so undo the move's effect on the states.
    session->setEditedPreset ({});
    EXPECT_EQ (gains(), (std::vector<float>{0.25f, 0.5f})) << "leaving the page";
}

TEST_F (PresetEditingTest, APresetEditedWhileACopysStateIsReadKeepsTheOtherPlugInsState)
{
    struct Case
    {
        const char* name;
        std::function<void (TolvenSession&, const juce::String&)> meanwhile;
        std::vector<float> gains;
    };
    // The looping copy hands over 0.75 for the first plug-in, which started at 0.5. With that
    // plug-in removed meanwhile, 0.75 belongs nowhere and 0.25 stays alone; after a swap it goes
    // to the second place; with the edit closed the places are unchanged and it goes to the first.
    const Case cases[] = {
        {"the asked copy's plug-in removed",
         [] (TolvenSession& s, const juce::String& key) { s.removePresetPlugin (key, 0); },
         {0.25f}},
        {"the two plug-ins swapped",
         [] (TolvenSession& s, const juce::String& key) { s.movePresetPlugin (key, 0, 1); },
         {0.25f, 0.75f}},
        {"the edit closed", [] (TolvenSession& s, const juce::String&) { s.setEditedPreset ({}); }, {0.75f, 0.25f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        const auto key = session->presets().add ("Pair", {gainEffect (0.5f), gainEffect (0.25f)}, {});
        ASSERT_TRUE (key.isNotEmpty());
        session->setEditedPreset (key);
        const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* entry = session->trackChains().findEntry (editRef);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                       entry->rows[1].slot != nullptr && session->trackChains().currentJob() == nullptr;
            },
            30000));

        // The chain is loaded and idle at this point, so no running job can replace the copy that
        // is about to be put into the row.
        auto* entry = session->trackChains().entryFor (editRef);
        ASSERT_NE (entry, nullptr);
        auto* target = session.get();
        // This copy runs the case's edit while it is asked for its state, which puts the edit
        // between the session's request and its use of the answer.
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([&c, target, key] { c.meanwhile (*target, key); }), "Looping");
        entry->rows[0].settingsNotTaken = false;

        // The copy's editor closes: its state is read for the preset.
        session->deviceSettingsChanged (entry->rows[0].slot.get());

        std::vector<float> gains;
        for (const auto& plugin : session->presets().find (key)->plugins)
            gains.push_back (std::round (gainInState (*session, plugin) * 100.0f) / 100.0f);

        EXPECT_EQ (gains, c.gains);
        // Ends this round's session so that the next make() doesn't start while the old one is
        // alive.
        session.reset();
    }
}

// The program quits while the edited copy's state is read: the loop its plug-in runs lets the
// parameter follower end its wait, which no longer plans lanes or announces anything.
TEST_F (PresetEditingTest, AFollowerWaitEndingWhileTheQuitStoresTheEditedStatesChangesNothing)
{
    make();
    const auto key = session->presets().add ("Pair", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (key.isNotEmpty());
    session->setEditedPreset (key);
    const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editRef));

    auto* entry = session->trackChains().entryFor (editRef);
    ASSERT_NE (entry, nullptr);
    auto* target = session.get();
    bool waitEndHeard = false;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [target, &waitEndHeard]
                                                             {
                                                                 auto& follower = target->parameterFollower();
                                                                 // Only records whether the follower still has a
                                                                 // listener at that moment. The session must have
                                                                 // taken it off before it asks the copies for their
                                                                 // states.
                                                                 waitEndHeard = follower.changed != nullptr;

                                                                 // Does what the end of a wait would do. If the
                                                                 // listener were still attached, the lanes would be
                                                                 // planned and changes announced inside a session
                                                                 // that is being destroyed.
                                                                 if (follower.changed)
                                                                     follower.changed();
                                                             }),
                                                         "Looping");
    // Clears the mark because the store on the way out isn't a reported change and would pass over
    // a copy that still carries it.
    entry->rows[0].settingsNotTaken = false;

    int announced = 0;
    session->onSessionChange = [&] { ++announced; };
    session->onFollowChange = [&] { ++announced; };
    session.reset();
    // Would be false as well if the copy had never been asked. The 0.75 read back below, which is
    // the looping copy's own state, shows that it was.
    EXPECT_FALSE (waitEndHeard);
    EXPECT_EQ (announced, 0);

    make();
    EXPECT_NEAR (gainInState (*session, session->presets().find (key)->plugins[0]), 0.75f, 1e-6)
        << "the state read on the way out is kept";
}

TEST_F (PresetEditingTest, APresetWhoseTrackIsLetGoWhileACopysStateIsReadIsNotMade)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f), gainDevice (0.25f)};
    const auto vocal = test::armedTrack ("Vocal");
    // The chain is loaded for the request alone: the track isn't armed, so ending the request
    // takes the entry and its rows away.
    session->beginMakePreset (vocal.track);
    const auto ref = TolvenSession::makePresetRef (vocal.track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (ref);
            return session->makePresetStatus (vocal.track).ready && entry != nullptr && entry->rows.size() == 2 &&
                   entry->rows[1].slot != nullptr;
        },
        30000));

    // The user calls the request off while the first copy is asked for its state.
    auto* entry = session->trackChains().entryFor (ref);
    auto* target = session.get();
    // Sits in the first of two rows, so the request ends with one state being read and the other
    // still to come. Going on would walk through rows that are no longer there.
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([target, track = vocal.track] { target->endMakePreset (track); }), "Looping");

    // An empty key says that nothing was made. A preset with just the first plug-in must not be
    // left in the library either.
    EXPECT_EQ (session->addPreset (vocal.track, "Gone", {}), juce::String());
    EXPECT_TRUE (session->presets().presets().empty());
}

TEST_F (PresetEditingTest, ACopysStateTakenForAPresetIsTakenInsideASettingsStepOfItsPlugIn)
{
    // What the crash memory holds while the copy's own code hands its state over, for a preset
    // made from the track and for an edited preset's copy whose window closes.
    std::vector<crashmemory::StepEntry> whileTaken;
    const auto looping = [&whileTaken]
    {
        // Copies the crash memory's open steps from within the state request, since the step is
        // over again by the time the session's call returns.
        auto copy = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([&whileTaken] { whileTaken = crashmemory::currentSteps(); }), "Looping");
        // The step is entered under the copy's key, so an invented one makes it recognisable in
        // the check below.
        copy->key = "VST3:looping";
        return copy;
    };
    const auto expectSettingsStep = [&whileTaken]
    {
        // One step, not several: the request must not be wrapped twice. The last line checks that
        // it was also ended.
        ASSERT_EQ (whileTaken.size(), 1u);
        EXPECT_EQ (whileTaken[0].classKey, "VST3:looping");
        EXPECT_EQ (whileTaken[0].name, "Looping");
        EXPECT_EQ (whileTaken[0].step, crashmemory::Step::settings);
        EXPECT_TRUE (crashmemory::currentSteps().empty());
    };

    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    session->beginMakePreset (vocal.track);
    const auto ref = TolvenSession::makePresetRef (vocal.track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (ref);
            return session->makePresetStatus (vocal.track).ready && entry != nullptr && entry->rows.size() == 1 &&
                   entry->rows[0].slot != nullptr;
        },
        30000));

    // Swapped after the loading is done, so the steps seen are those of taking the state and not
    // of opening a plug-in.
    session->trackChains().entryFor (ref)->rows[0].slot = looping();
    const auto key = session->addPreset (vocal.track, "Warm", {});
    ASSERT_TRUE (key.isNotEmpty());
    expectSettingsStep();

    // Emptied so that the second half can't pass on what the first half recorded.
    whileTaken.clear();
    session->setEditedPreset (key);
    const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editRef));

    auto* edited = session->trackChains().entryFor (editRef);
    edited->rows[0].slot = looping();
    edited->rows[0].settingsNotTaken = false;
    session->deviceSettingsChanged (edited->rows[0].slot.get());
    expectSettingsStep();
}

TEST_F (PresetEditingTest, APresetPageChosenWhileTheLastEditsCopyIsAskedForItsStateIsTheOneEdited)
{
    // While the copy is asked for its state, the user's next choice of page comes through.
    struct Case
    {
        const char* name;
        bool leaveFirst;     // else the second preset's page opens at once
        bool thenOpenSecond; // else the page is left meanwhile
    };
    // Each case has an outer choice and an inner one that arrives during it. In the first, leaving
    // is overtaken by opening Second, so Second is edited; in the second, opening Second is
    // overtaken by leaving, so no preset is.
    const Case cases[] = {
        {"left, then the second opened meanwhile", true, true},
        {"the second opened, then left meanwhile", false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        const auto first = session->presets().add ("First", {gainEffect (0.5f)}, {});
        const auto second = session->presets().add ("Second", {gainEffect (0.25f)}, {});
        ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty());
        session->setEditedPreset (first);
        const auto firstRef = TolvenSession::presetEditRef (*session->presets().find (first));
        const auto secondRef = TolvenSession::presetEditRef (*session->presets().find (second));
        ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, firstRef));

        auto* entry = session->trackChains().entryFor (firstRef);
        auto* target = session.get();
        const auto meanwhile = c.thenOpenSecond ? second : juce::String();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([target, meanwhile] { target->setEditedPreset (meanwhile); }), "Looping");
        entry->rows[0].settingsNotTaken = false;
        // Leaving First asks its copy for the state, whose loop calls setEditedPreset again with
        // the other choice. When the outer call goes on it has to see that its own choice is out
        // of date.
        session->setEditedPreset (c.leaveFirst ? juce::String() : second);

        EXPECT_EQ (session->editedPresetKey(), meanwhile);
        // The entry goes with the final choice: Second's copies are there if it is the page in the
        // end, and no entry stays behind if its opening was overtaken.
        EXPECT_EQ (session->trackChains().findEntry (secondRef) != nullptr, c.thenOpenSecond);
        EXPECT_EQ (session->trackChains().findEntry (firstRef), nullptr);
        // The inner choice must not cost the state that was being read: 0.75 from the looping copy
        // still replaces First's 0.5.
        EXPECT_NEAR (gainInState (*session, session->presets().find (first)->plugins[0]), 0.75f, 0.01f)
            << "the left edit's state is stored";
        session.reset();
    }
}

TEST_F (PresetEditingTest, APresetPageChosenWhileTheLastEditsWindowClosesIsTheOneEdited)
{
    make();
    const auto first = session->presets().add ("First", {gainEffect (0.5f)}, {});
    const auto second = session->presets().add ("Second", {gainEffect (0.25f)}, {});
    const auto third = session->presets().add ("Third", {gainEffect (0.75f)}, {});
    ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty() && third.isNotEmpty());
    session->setEditedPreset (first);
    const auto firstRef = TolvenSession::presetEditRef (*session->presets().find (first));
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, firstRef));

    // Closing the first edit's window runs its plug-in's code, in whose loop the third page opens.
    session->onSlotsRetired = [this, third, done = false] (const auto&) mutable
    {
        if (!std::exchange (done, true))
            session->setEditedPreset (third);
    };
    session->setEditedPreset (second);

    EXPECT_EQ (session->editedPresetKey(), third);
    EXPECT_EQ (session->trackChains().findEntry (firstRef), nullptr);
    // Second was chosen by the outer call and overtaken before it opened. An entry for it would
    // hold copies that no page shows.
    EXPECT_EQ (session->trackChains().findEntry (TolvenSession::presetEditRef (*session->presets().find (second))),
               nullptr);
    EXPECT_NE (session->trackChains().findEntry (TolvenSession::presetEditRef (*session->presets().find (third))),
               nullptr);
}

TEST_F (PresetEditingTest, TheSamePageOpenedAgainWhileItsEditsWindowClosesLoadsItsCopiesAgain)
{
    make();
    const auto first = session->presets().add ("First", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (first.isNotEmpty());
    session->setEditedPreset (first);
    const auto firstRef = TolvenSession::presetEditRef (*session->presets().find (first));
    const auto loaded = [&]
    {
        const auto* entry = session->trackChains().findEntry (firstRef);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
               entry->rows[0].slot != nullptr && session->trackChains().currentJob() == nullptr;
    };
    ASSERT_TRUE (test::runMessageLoopUntil (loaded, 30000));
    // Holding the old copy keeps its address in use, so the new copy can't happen to get the same
    // one and the comparison at the end means something.
    const auto before = session->trackChains().findEntry (firstRef)->rows[0].slot;

    // The page is left; closing its window runs the plug-in's code, in whose loop it opens again.
    session->onSlotsRetired = [this, first, done = false] (const auto&) mutable
    {
        // Opens the page whose entry is just being closed. The session must not take that entry
        // for a live one, as its copies are already on their way out.
        if (!std::exchange (done, true))
            session->setEditedPreset (first);
    };
    session->setEditedPreset ({});

    EXPECT_EQ (session->editedPresetKey(), first);
    ASSERT_TRUE (test::runMessageLoopUntil (loaded, 30000)) << "the page opened again has its copies";
    // A different copy shows that the chain was loaded afresh and that the retired one wasn't put
    // back into the row.
    EXPECT_NE (session->trackChains().findEntry (firstRef)->rows[0].slot, before);
    EXPECT_EQ (session->presetEditEntry (first), session->trackChains().findEntry (firstRef));
}

TEST_F (PresetEditingTest, ARemovalAskedWhileTheListIsEditedInACopysLoopRemovesNothingElse)
{
    // The user removes the first plug-in; while its copy is asked for its state, the list is
    // edited. The place the removal named may hold another plug-in by then.
    struct Case
    {
        const char* name;
        std::function<void (TolvenSession&, const juce::String&)> meanwhile;
        std::vector<float> gains;
    };
    // Both cases end without the outer removal taking a second plug-in. If the first is gone
    // already, place 0 holds 0.25, which must stay; if it moved to place 1, nothing is removed and
    // it keeps the 0.75 read from its copy.
    const Case cases[] = {
        {"removed meanwhile",
         [] (TolvenSession& s, const juce::String& key) { s.removePresetPlugin (key, 0); },
         {0.25f}},
        {"moved meanwhile",
         [] (TolvenSession& s, const juce::String& key) { s.movePresetPlugin (key, 0, 1); },
         {0.25f, 0.75f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        const auto key = session->presets().add ("Pair", {gainEffect (0.5f), gainEffect (0.25f)}, {});
        ASSERT_TRUE (key.isNotEmpty());
        session->setEditedPreset (key);
        const auto editRef = TolvenSession::presetEditRef (*session->presets().find (key));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* entry = session->trackChains().findEntry (editRef);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                       entry->rows[1].slot != nullptr && session->trackChains().currentJob() == nullptr;
            },
            30000));

        auto* entry = session->trackChains().entryFor (editRef);
        auto* target = session.get();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([&c, target, key] { c.meanwhile (*target, key); }), "Looping");
        entry->rows[0].settingsNotTaken = false;
        // The copy's state is asked for before the list changes, and the case's edit runs in that
        // request. Place 0 may therefore mean another plug-in when the call goes on.
        session->removePresetPlugin (key, 0);

        std::vector<float> gains;
        for (const auto& plugin : session->presets().find (key)->plugins)
            gains.push_back (std::round (gainInState (*session, plugin) * 100.0f) / 100.0f);

        EXPECT_EQ (gains, c.gains);
        session.reset();
    }
}

TEST_F (PresetEditingTest, APagePickedWhileALeftEditsWindowClosesKeepsItsEdit)
{
    // A deleted preset's edit ends together with the edits left behind; closing the first
    // one's window runs its plug-in's code, in whose loop the user opens a page that was left.
    make();
    const auto warm = session->presets().add ("Warm", {gainEffect (0.5f)}, {});
    const auto dark = session->presets().add ("Dark", {gainEffect (0.25f)}, {});
    const auto bright = session->presets().add ("Bright", {gainEffect (0.75f)}, {});
    ASSERT_TRUE (warm.isNotEmpty() && dark.isNotEmpty() && bright.isNotEmpty());
    const auto refOf = [&] (const juce::String& key)
    { return TolvenSession::presetEditRef (*session->presets().find (key)); };
    // Taken while the presets are in the library, since refOf dereferences what find returns.
    const auto darkRef = refOf (dark), brightRef = refOf (bright);
    // Makes entries for two presets whose pages aren't open, which is how edits left behind look
    // to the session.
    session->trackChains().ensureEntry (darkRef, true);
    session->trackChains().ensureEntry (brightRef, true);
    session->setEditedPreset (warm);
    const auto loaded = [&] (const TrackRef& ref)
    {
        const auto* entry = session->trackChains().findEntry (ref);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
               entry->rows[0].slot != nullptr && session->trackChains().currentJob() == nullptr;
    };
    // All three have to be loaded: a left edit without a copy would have no window to close and
    // nothing to tell the callback below.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return loaded (darkRef) && loaded (brightRef) && loaded (refOf (warm)); }, 30000));

    // Whichever left edit closes first, the page picked is the other one.
    const auto darkCopy = session->trackChains().findEntry (darkRef)->rows[0].slot;
    juce::String picked;
    session->onSlotsRetired = [&, done = false] (const std::vector<std::shared_ptr<MonitorSlot>>& slots) mutable
    {
        if (std::exchange (done, true))
            return;

        // Held against the copy taken above. If Dark's is among the slots that close, Bright is
        // picked, and otherwise Dark, so the page asked for is one whose edit hasn't been closed
        // yet.
        const bool darkCloses = std::find (slots.begin(), slots.end(), darkCopy) != slots.end();
        picked = darkCloses ? bright : dark;
        session->setEditedPreset (picked);
    };
    // Removing the edited preset ends its edit and sweeps up the left ones. The sweep must look
    // again at which page is edited after each closing, or it would take the one just picked.
    session->presets().remove (warm);

    ASSERT_TRUE (picked.isNotEmpty()) << "a left edit's window closed";
    EXPECT_EQ (session->editedPresetKey(), picked);
    const auto pickedRef = picked == dark ? darkRef : brightRef;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loaded (pickedRef); }, 30000))
        << "the picked page has its copies";
    EXPECT_EQ (session->presetEditEntry (picked), session->trackChains().findEntry (pickedRef));
    EXPECT_EQ (session->trackChains().findEntry (picked == dark ? brightRef : darkRef), nullptr);
    EXPECT_EQ (session->presetEditNames(), juce::StringArray (session->presets().find (picked)->name));
}

TEST_F (PresetEditingTest, APresetMadeAndChosenWhileADeletedPresetsEditClosesKeepsItsChoice)
{
    make();
    const auto warm = session->presets().add ("Warm", {gainEffect (0.5f)}, {});
    const auto dark = session->presets().add ("Dark", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (warm.isNotEmpty() && dark.isNotEmpty());
    TrackRef bass;
    bass.name = "Bass";
    bass.id = "7";
    bass.index = 2;
    // Gives the track an earlier choice to fall back to, so a stale copy of the choices written
    // back after the loop would show up as Dark.
    session->setChainSource (bass, {ChainSource::presetChoice, dark});

    session->setEditedPreset (warm);
    const auto warmRef = TolvenSession::presetEditRef (*session->presets().find (warm));
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, warmRef));

    // Closing the deleted preset's window runs its plug-in's code, in whose loop the user makes
    // a preset and chooses it for a track.
    juce::String made;
    session->onSlotsRetired = [&, done = false] (const auto&) mutable
    {
        if (std::exchange (done, true))
            return;

        // Adds to the library while its removal of Warm is still being followed up. A list of
        // known presets taken before this moment doesn't hold the new key, and checked against it
        // the choice would look like one of a deleted preset.
        made = session->presets().add ("Bright", {gainEffect (0.75f)}, {});
        session->setChainSource (bass, {ChainSource::presetChoice, made});
    };
    session->presets().remove (warm);
    // The callback refers to locals of this test, so it is taken off before they go and the
    // session is torn down after them.
    session->onSlotsRetired = nullptr;

    ASSERT_TRUE (made.isNotEmpty()) << "the edit's window closed";
    EXPECT_EQ (session->editedPresetKey(), juce::String());
    const auto stored = session->storedChainSourceOf (bass);
    EXPECT_EQ (stored.kind, (int)ChainSource::presetChoice);
    EXPECT_EQ (stored.preset, made) << "the choice made in the loop stands";
}

// The DAW tells the knobs of the track's own plug-in; a preset playing in its place has a copy
// of the same plug-in, which must not take them.
TEST_F (PresetEditingTest, ATrackPlayingAPresetTakesNoneOfTheValuesItsDawTellsOfItsOwnPlugIn)
{
    const auto vocal = test::armedTrack ("Vocal");
    const auto key = presetFromPlayingVocal (vocal);
    ASSERT_TRUE (key.isNotEmpty());

    auto bass = test::armedTrack ("Bass");
    bass.inputChannel = 1;
    session->setChainSource (bass.track, {ChainSource::presetChoice, key});
    session->setArmedTracks ({vocal, bass});
    ASSERT_TRUE (waitUntilPlaying ("Bass"));
    const auto* entry = session->trackChains().findEntry (bass.track);
    ASSERT_NE (entry, nullptr);
    // Shows that the chain comes from the user's choice and not from the DAW's track, which is
    // what the follower has to go by.
    ASSERT_EQ (entry->origin.kind, ChainOrigin::chosen);
    ASSERT_EQ (entry->rows.size(), 1u);
    const auto copy = entry->rows[0].slot;
    ASSERT_NE (copy, nullptr);
    // The cast gives access to getParameterID, which the plain processor parameter doesn't offer.
    auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (copy->getProcessor().getParameters()[0]);
    ASSERT_NE (parameter, nullptr);
    ASSERT_NEAR (parameter->getValue(), 0.5f, 1e-6);

    // Name and id are those of the copy's own parameter, so the value would fit it perfectly. Only
    // the origin of the chain can keep 0.1 out.
    LiveParamRow row;
    row.name = parameter->getName (128);
    row.value = 0.1;
    // The id is read from its text as a 64-bit number before it is narrowed: an unsigned 32-bit id
    // such as 3000000000 doesn't fit a signed int.
    row.paramId = (juce::uint32)parameter->getParameterID().getLargeIntValue();
    row.hasParamId = true;

    // First values and later changes are told apart by a flag, so both are sent and neither may
    // reach the copy.
    for (const bool first : {true, false})
    {
        LiveParamChange change;
        change.id = bass.track.id;
        LiveParamDevice told;
        told.name = gain.name;
        told.rows = {row};
        told.first = first;
        change.devices.push_back (told);
        session->parameterFollower().takeParamChanges ({change});
        EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-6) << (first ? "first values" : "a change");
    }

    // Nor later, when the chains change and the kept values look for copies.
    session->parameterFollower().chainsChanged();
    EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-6);
}
