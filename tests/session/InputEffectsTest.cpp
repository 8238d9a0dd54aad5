#include "session/InputEffects.h"

#include "app/base/CrashMemory.h"

#include "tests/hosting/StateInstance.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace quorlin::tolven;

namespace
{

juce::MemoryBlock stateOf (float gain)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream (block, false).writeFloat (gain);
    return block;
}

PresetPlugin plugin (const juce::String& name, float gain = 1.0f)
{
    PresetPlugin p;
    p.name = name;
    p.kind = kindClap; // its whole state is the processor state
    p.id = "fake." + name;
    p.state = stateOf (gain);
    return p;
}

using quorlin::tolven::test::StateInstance;

StateInstance& instanceOf (const MonitorSlot& slot)
{
    return dynamic_cast<StateInstance&> (slot.getProcessor());
}

const InputKey stereo12{"Babyface", 0, true};

/** A copy that runs `whileAsked` once when first asked for its state after it was armed, and
    `whenClosed` as it goes. */
struct AskedInstance final : StateInstance
{
    explicit AskedInstance (std::function<void()>& whileAsked) : StateInstance ("CLAP"), whileAsked (whileAsked) {}

    ~AskedInstance() override
    {
        if (whenClosed)
            whenClosed();
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        StateInstance::getStateInformation (state);

        if (auto call = std::exchange (whileAsked, {}))
            call();
    }

    std::function<void()>& whileAsked;
    std::function<void()> whenClosed;
};

/** Input effects over a temporary folder with a loader that counts its loads and fails the
    plug-ins the test names. */
struct InputEffectsTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;
    juce::StringArray loads, failing, notInstalled;
    std::map<juce::String, juce::int32> outcomeOf; // an instance is made, and the load ends so
    std::vector<std::shared_ptr<MonitorSlot>> retired;
    std::unique_ptr<InputEffects> effects;
    std::set<const MonitorSlot*> playing;
    int changes = 0;
    std::vector<int> loadsAtChange;
    // Run while the named plug-in loads or is asked for its state, as a plug-in's own message
    // loop runs the window's posted calls; each runs once.
    std::map<juce::String, std::function<void()>> whileLoading, whileAsked, whenClosed;

    void SetUp() override { make(); }

    void make()
    {
        effects.reset();
        home.dataFolder().createDirectory();
        effects = std::make_unique<InputEffects> (
            home.dataFolder(), false,
            [this] (const PresetPlugin& p, juce::String& problem, juce::String&)
            {
                loads.add (p.name);
                LoadedPlugin result;

                if (auto call = std::exchange (whileLoading[p.name], {}))
                    call();

                if (notInstalled.contains (p.name))
                    result.outcome = LoadedPlugin::pluginNotInstalled;
                else if (failing.contains (p.name))
                    problem = p.name + " refused.";
                else
                {
                    auto instance = std::make_unique<AskedInstance> (whileAsked[p.name]);
                    instance->saved = p.state;
                    instance->whenClosed = whenClosed[p.name];
                    result.processor = std::move (instance);
                    result.outcome =
                        outcomeOf.count (p.name) > 0 ? outcomeOf[p.name] : LoadedPlugin::loadedAndVerified;
                }

                return result;
            },
            30);
        effects->onChange = [this]
        {
            ++changes;
            loadsAtChange.push_back (loads.size());
        };
        effects->retireSlots = [this] (const auto& slots)
        { retired.insert (retired.end(), slots.begin(), slots.end()); };
        effects->isPlaying = [this] (const MonitorSlot* slot) { return playing.count (slot) > 0; };
        effects->applyState = [] (juce::AudioProcessor& processor, PresetPlugin& p)
        {
            processor.setStateInformation (p.state.getData(), (int)p.state.getSize());
            return true;
        };
        effects->slotKeyOf = [] (const PresetPlugin& p) { return "CLAP:" + p.id; };
    }

    /** Asks for the copy until the timer has loaded all of it. */
    std::vector<std::shared_ptr<MonitorSlot>> loaded (const InputKey& key, int copy)
    {
        bool ready = false;
        std::vector<std::shared_ptr<MonitorSlot>> slots;
        EXPECT_TRUE (quorlin::tolven::test::runMessageLoopUntil (
            [&]
            {
                slots = effects->slotsFor (key, copy, ready);
                return ready;
            },
            10000));
        return slots;
    }
};

} // namespace

TEST_F (InputEffectsTest, TwoLanesOnOneInputGetTheirOwnInstancesLoadedOneATickAndTheStoreOutlivesThem)
{
    ASSERT_TRUE (effects->add (stereo12, plugin ("Comp", 0.5f), -1));
    ASSERT_TRUE (effects->add (stereo12, plugin ("Verb", 0.25f), 99));

    bool ready = true;
    EXPECT_TRUE (effects->slotsFor (stereo12, 0, ready).empty());
    EXPECT_FALSE (ready);
    EXPECT_TRUE (effects->slotsFor (stereo12, 1, ready).empty());
    EXPECT_TRUE (loads.isEmpty()); // nothing loads before the timer ticks

    const auto first = loaded (stereo12, 0);
    const auto second = loaded (stereo12, 1);
    ASSERT_EQ (first.size(), 2u);
    ASSERT_EQ (second.size(), 2u);
    EXPECT_NE (first[0], second[0]);
    EXPECT_NE (first[1], second[1]);
    EXPECT_EQ (loads, juce::StringArray ({"Comp", "Verb", "Comp", "Verb"}));
    // The two adds, then one change after each single load.
    EXPECT_EQ (loadsAtChange, (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ (first[0]->key, "CLAP:fake.Comp");
    EXPECT_EQ (instanceOf (*second[1]).saved, stateOf (0.25f));

    // Reading the same folder again gives the same chain.
    effects.reset();
    make();
    const auto rows = effects->rows (stereo12);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].name, "Comp");
    EXPECT_TRUE (rows[0].waiting);
}

TEST_F (InputEffectsTest, ANinthPluginIsRefusedAndPositionsOutsideTheChainAppend)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (effects->add (stereo12, plugin ("P" + juce::String (i)), i == 3 ? -1 : 0));

    EXPECT_FALSE (effects->add (stereo12, plugin ("Ninth"), 0));
    const auto rows = effects->rows (stereo12);
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_EQ (rows[0].name, "P7");
    EXPECT_EQ (rows[7].name, "P3"); // appended before the last four went to the front
    EXPECT_EQ (effects->storedEntry (stereo12, 8), nullptr);
    EXPECT_EQ (effects->storedEntry (stereo12, -1), nullptr);

    // An input without an interface name stores nothing.
    EXPECT_FALSE (effects->add (InputKey{"", 0, false}, plugin ("A"), 0));
}

TEST_F (InputEffectsTest, AnUnknownInputHasNoRowsNoSlotsAndStartsNoLoad)
{
    bool ready = false;
    EXPECT_TRUE (effects->rows (stereo12).empty());
    EXPECT_TRUE (effects->slotsFor (stereo12, 0, ready).empty());
    EXPECT_TRUE (ready);
    EXPECT_FALSE (effects->isLoading());
}

TEST_F (InputEffectsTest, FailedLoadsSayWhyAndTryAgainLoadsOnlyThoseOnceMore)
{
    notInstalled.add ("");
    failing.add ("Broken");
    effects->add (stereo12, plugin ("Broken"), -1);
    effects->add (stereo12, plugin (""), -1);
    effects->add (stereo12, plugin ("Good"), -1);

    const auto slots = loaded (stereo12, 0);
    ASSERT_EQ (slots.size(), 1u); // the others play without the failed ones
    const auto rows = effects->rows (stereo12);
    EXPECT_TRUE (rows[0].failed);
    EXPECT_EQ (rows[0].problem, "Broken refused.");
    EXPECT_EQ (rows[1].problem, "This plug-in isn't installed on this PC, so it doesn't play or print. Install it, or "
                                "remove it from the input effects.");
    EXPECT_FALSE (rows[2].failed);

    EXPECT_FALSE (effects->tryAgain (stereo12, 2)); // it loaded
    failing.clear();
    EXPECT_TRUE (effects->tryAgain (stereo12, 0));
    EXPECT_TRUE (effects->rows (stereo12)[0].waiting);
    EXPECT_EQ (loaded (stereo12, 0).size(), 2u);
    EXPECT_EQ (loads.size(), 4);
}

TEST_F (InputEffectsTest, OnlyALoadThatEndedWellPlaysItsInstance)
{
    // Each load leaves an instance in; only the outcomes of a load that made one play it.
    const struct
    {
        const char* name;
        juce::int32 outcome;
        const char* problem; // empty: it plays
    } cases[] = {
        {"Verified", LoadedPlugin::loadedAndVerified, ""},
        {"Differs", LoadedPlugin::loadedReadBackDiffers, ""},
        {"Refused", LoadedPlugin::stateRefused, ""},
        {"Missing", LoadedPlugin::pluginNotInstalled,
         "Missing isn't installed on this PC, so it doesn't play or print. Install it, or remove it from the input "
         "effects."},
        {"NoProcessor", LoadedPlugin::couldNotCreate,
         "NoProcessor couldn't be loaded, so it doesn't play or print. Press Try again to load it once more."},
        {"TimedOut", LoadedPlugin::timedOut,
         "TimedOut couldn't be loaded, so it doesn't play or print. Press Try again to load it once more."},
    };

    for (const auto& c : cases)
    {
        outcomeOf[c.name] = c.outcome;
        ASSERT_TRUE (effects->add (stereo12, plugin (c.name), -1));
    }

    const auto slots = loaded (stereo12, 0);
    ASSERT_EQ (slots.size(), 3u);
    const auto rows = effects->rows (stereo12);
    ASSERT_EQ (rows.size(), std::size (cases));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const juce::String problem (cases[i].problem);
        EXPECT_EQ (rows[i].failed, problem.isNotEmpty()) << cases[i].name;
        EXPECT_EQ (rows[i].problem, problem) << cases[i].name;
        EXPECT_EQ (effects->slotAt (stereo12, (int)i) != nullptr, problem.isEmpty()) << cases[i].name;
        if (i < slots.size())
        {
            EXPECT_EQ (slots[i]->getName(), cases[i].name);
        }
    }
}

TEST_F (InputEffectsTest, SwitchedOffKeepsItsInstanceAndRemoveRetiresFromEveryCopy)
{
    effects->add (stereo12, plugin ("A"), -1);
    effects->add (stereo12, plugin ("B"), -1);
    const auto zero = loaded (stereo12, 0);
    const auto one = loaded (stereo12, 1);

    ASSERT_TRUE (effects->setOn (stereo12, 0, false));
    EXPECT_FALSE (effects->setOn (stereo12, 0, false));
    bool ready = false;
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), std::vector<std::shared_ptr<MonitorSlot>> ({zero[1]}));
    ASSERT_TRUE (effects->setOn (stereo12, 0, true));
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), zero);
    EXPECT_TRUE (ready);

    ASSERT_TRUE (effects->move (stereo12, 0, 1));
    EXPECT_EQ (effects->slotsFor (stereo12, 1, ready), (std::vector<std::shared_ptr<MonitorSlot>>{one[1], one[0]}));

    ASSERT_TRUE (effects->remove (stereo12, 1));
    EXPECT_EQ (retired, (std::vector<std::shared_ptr<MonitorSlot>>{zero[0], one[0]}));
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), std::vector<std::shared_ptr<MonitorSlot>> ({zero[1]}));
    EXPECT_FALSE (effects->remove (stereo12, 5));
    EXPECT_EQ (loads.size(), 4);
}

TEST_F (InputEffectsTest, KeptSettingsReachTheStoreAndTheOtherCopies)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);
    const auto one = loaded (stereo12, 1);

    instanceOf (*zero[0]).saved = stateOf (0.5f);
    EXPECT_TRUE (effects->keepSettings (zero[0].get()));
    EXPECT_FALSE (effects->keepSettings (zero[0].get())); // nothing new
    ASSERT_EQ (instanceOf (*one[0]).given.size(), 1);
    EXPECT_EQ (instanceOf (*one[0]).given[0], stateOf (0.5f));
    EXPECT_TRUE (instanceOf (*zero[0]).given.isEmpty());
    EXPECT_EQ (effects->storedEntry (stereo12, 0)->plugin.state, stateOf (0.5f));

    MonitorSlot stranger (std::make_unique<StateInstance>(), "Stranger");
    EXPECT_FALSE (effects->keepSettings (&stranger));
    EXPECT_FALSE (effects->keepSettings (nullptr));
}

TEST_F (InputEffectsTest, AKeptStateIsToldOnceTheOtherCopiesHaveItAndAnUnchangedOneIsNotTold)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);
    const auto one = loaded (stereo12, 1);
    ASSERT_EQ (one.size(), 1u);

    // How many states the other copy had been given at each tell.
    std::vector<int> givenAtTell;
    effects->onChange = [&] { givenAtTell.push_back (instanceOf (*one[0]).given.size()); };

    instanceOf (*zero[0]).saved = stateOf (0.5f);
    EXPECT_TRUE (effects->keepSettings (zero[0].get()));
    EXPECT_FALSE (effects->keepSettings (zero[0].get())); // nothing new
    EXPECT_EQ (givenAtTell, std::vector<int>{1});

    // The store's changes the copies follow are told once each, after they follow.
    givenAtTell.clear();
    std::vector<size_t> rowsAtTell;
    effects->onChange = [&] { rowsAtTell.push_back (effects->rows (stereo12).size()); };
    EXPECT_TRUE (effects->add (stereo12, plugin ("B"), 0));
    EXPECT_TRUE (effects->move (stereo12, 0, 1));
    EXPECT_TRUE (effects->setOn (stereo12, 0, false));
    EXPECT_TRUE (effects->remove (stereo12, 1));
    EXPECT_FALSE (effects->remove (stereo12, 5));
    EXPECT_EQ (rowsAtTell, (std::vector<size_t>{2, 2, 2, 1}));
}

TEST_F (InputEffectsTest, TakingACopysStateForTheStoreRunsInsideASettingsStepOfThatPlugIn)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);
    ASSERT_EQ (zero.size(), 1u);

    // What the crash memory holds while the plug-in's own code hands its state over.
    std::vector<crashmemory::StepEntry> whileTaken;
    whileAsked["A"] = [&] { whileTaken = crashmemory::currentSteps(); };
    instanceOf (*zero[0]).saved = stateOf (0.5f);

    EXPECT_TRUE (effects->keepSettings (zero[0].get()));
    ASSERT_EQ (whileTaken.size(), 1u);
    EXPECT_EQ (whileTaken[0].classKey, "CLAP:fake.A");
    EXPECT_EQ (whileTaken[0].name, "A");
    EXPECT_EQ (whileTaken[0].step, crashmemory::Step::settings);
    EXPECT_TRUE (crashmemory::currentSteps().empty());
}

// A copy its load doesn't hand on: one a failed load left, and one whose row went while it loaded.
TEST_F (InputEffectsTest, ACopyALoadDoesNotHandOnIsReleasedInsideACloseStepOfItsPlugIn)
{
    std::vector<crashmemory::StepEntry> whileClosing;
    whenClosed["A"] = [&] { whileClosing = crashmemory::currentSteps(); };
    const auto expectCloseStep = [&whileClosing]
    {
        ASSERT_EQ (whileClosing.size(), 1u);
        EXPECT_EQ (whileClosing[0].classKey, "CLAP:fake.A");
        EXPECT_EQ (whileClosing[0].name, "A");
        EXPECT_EQ (whileClosing[0].step, crashmemory::Step::close);
        EXPECT_TRUE (crashmemory::currentSteps().empty());
    };

    outcomeOf["A"] = LoadedPlugin::couldNotCreate;
    effects->add (stereo12, plugin ("A"), -1);
    EXPECT_TRUE (loaded (stereo12, 0).empty());
    expectCloseStep();

    whileClosing.clear();
    outcomeOf.erase ("A");
    effects->add (stereo12, plugin ("B"), -1);
    whileLoading["A"] = [this] { effects->remove (stereo12, 0); };
    ASSERT_TRUE (effects->tryAgain (stereo12, 0));
    const auto left = loaded (stereo12, 0);
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0]->getName(), "B");
    expectCloseStep();
}

TEST_F (InputEffectsTest, ACopyThatThrowsOnItsNewSettingsLeavesNoStepOpenAndTheOthersStillGetThem)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);
    const auto one = loaded (stereo12, 1);
    const auto two = loaded (stereo12, 2);
    ASSERT_EQ (two.size(), 1u);

    const auto* broken = &one[0]->getProcessor();
    effects->applyState = [broken] (juce::AudioProcessor& processor, PresetPlugin& p)
    {
        if (&processor == broken)
            throw std::runtime_error ("refuses its state");
        processor.setStateInformation (p.state.getData(), (int)p.state.getSize());
        return true;
    };

    instanceOf (*zero[0]).saved = stateOf (0.5f);
    bool kept = false;
    EXPECT_NO_THROW (kept = effects->keepSettings (zero[0].get()));
    EXPECT_TRUE (kept);
    ASSERT_EQ (instanceOf (*two[0]).given.size(), 1);
    EXPECT_EQ (instanceOf (*two[0]).given[0], stateOf (0.5f));
    EXPECT_TRUE (crashmemory::currentSteps().empty());
}

// While one copy takes the kept state, its own loop runs and newer settings are kept: the copies
// after it end with the newer state, as the store does, not with the one that was handed round first.
TEST_F (InputEffectsTest, SettingsKeptAgainWhileACopyTakesTheEarlierOnesLeaveEveryCopyOnTheNewest)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);
    const auto one = loaded (stereo12, 1);
    const auto two = loaded (stereo12, 2);
    ASSERT_EQ (two.size(), 1u);

    const auto* middle = &one[0]->getProcessor();
    bool nested = false;
    effects->applyState = [&] (juce::AudioProcessor& processor, PresetPlugin& p)
    {
        processor.setStateInformation (p.state.getData(), (int)p.state.getSize());
        if (&processor == middle && !std::exchange (nested, true))
        {
            instanceOf (*zero[0]).saved = stateOf (0.75f);
            EXPECT_TRUE (effects->keepSettings (zero[0].get()));
        }
        return true;
    };

    instanceOf (*zero[0]).saved = stateOf (0.5f);
    EXPECT_TRUE (effects->keepSettings (zero[0].get()));
    ASSERT_TRUE (nested);
    EXPECT_EQ (effects->storedEntry (stereo12, 0)->plugin.state, stateOf (0.75f));
    ASSERT_FALSE (instanceOf (*one[0]).given.isEmpty());
    EXPECT_EQ (instanceOf (*one[0]).given.getLast(), stateOf (0.75f));
    ASSERT_FALSE (instanceOf (*two[0]).given.isEmpty());
    EXPECT_EQ (instanceOf (*two[0]).given.getLast(), stateOf (0.75f));
    EXPECT_EQ (instanceOf (*two[0]).given.size(), 1);
}

TEST_F (InputEffectsTest, CloseCopiesRefusesWhileOnePlaysElseKeepsSettingsAndLoadsAfreshLater)
{
    effects->add (stereo12, plugin ("A", 1.0f), -1);
    effects->add (stereo12, plugin ("B", 1.0f), -1);
    const auto zero = loaded (stereo12, 0);

    playing.insert (zero[1].get());
    EXPECT_EQ (effects->closeCopies(), 0);
    EXPECT_TRUE (retired.empty());
    bool ready = false;
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), zero);

    playing.clear();
    instanceOf (*zero[0]).saved = stateOf (0.75f);
    EXPECT_EQ (effects->closeCopies(), 2);
    EXPECT_EQ (retired, zero);
    EXPECT_EQ (effects->closeCopies(), 0);

    const auto again = loaded (stereo12, 0);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_NE (again[0], zero[0]);
    EXPECT_EQ (instanceOf (*again[0]).saved, stateOf (0.75f));
}

TEST_F (InputEffectsTest, CloseCopiesClosesWhatStandsAfterThePlugInsLoopsRanWhileAskedForSettings)
{
    // While A is asked for its settings, B of the same input loads: B closes with A.
    effects->add (stereo12, plugin ("A"), -1);
    const auto a = loaded (stereo12, 0);
    effects->add (stereo12, plugin ("B"), -1);
    std::shared_ptr<MonitorSlot> b;
    whileAsked["A"] = [&] { b = effects->slotAt (stereo12, 1); };
    EXPECT_EQ (effects->closeCopies(), 2);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (retired, (std::vector<std::shared_ptr<MonitorSlot>>{a[0], b}));

    // A is armed again and plays meanwhile: nothing closes.
    retired.clear();
    const auto again = loaded (stereo12, 0);
    ASSERT_EQ (again.size(), 2u);
    whileAsked["A"] = [&] { playing.insert (again[0].get()); };
    EXPECT_EQ (effects->closeCopies(), 0);
    EXPECT_TRUE (retired.empty());
    bool ready = false;
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), again);

    // A is removed meanwhile: it is retired once, by its removal.
    playing.clear();
    whileAsked["A"] = [&] { effects->remove (stereo12, 0); };
    EXPECT_EQ (effects->closeCopies(), 1);
    EXPECT_EQ (retired, again);
}

TEST_F (InputEffectsTest, SlotAtLoadsAtOnceAndKeyTextsAndNamesReadAsTheWindowShowsThem)
{
    effects->add (stereo12, plugin ("A"), -1);
    const auto slot = effects->slotAt (stereo12, 0);
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (effects->slotAt (stereo12, 0), slot);
    EXPECT_EQ (effects->slotAt (stereo12, 1), nullptr);

    EXPECT_EQ (inputKeyText (stereo12), "Babyface|0|2");
    EXPECT_EQ (inputKeyText (InputKey{"Babyface", 3, false}), "Babyface|3|1");
    EXPECT_EQ (inputKeyName (stereo12), "Inputs 1/2");
    EXPECT_EQ (inputKeyName (InputKey{"Babyface", 2, false}), "Input 3");
}

TEST_F (InputEffectsTest, ALoadOrAStateReadDuringWhichTheChainChangesTouchesOnlyItsOwnPlugIn)
{
    // While A loads, A is removed: B keeps its own place and loads as itself.
    effects->add (stereo12, plugin ("A", 0.5f), -1);
    effects->add (stereo12, plugin ("B", 0.25f), -1);
    whileLoading["A"] = [this] { effects->remove (stereo12, 0); };
    const auto slots = loaded (stereo12, 0);
    ASSERT_EQ (slots.size(), 1u);
    EXPECT_EQ (instanceOf (*slots[0]).saved, stateOf (0.25f));
    EXPECT_EQ (loads, juce::StringArray ({"A", "B"}));

    // A row opened at once whose plug-in moves while it loads: the slot given is its own.
    const InputKey second{"Babyface", 2, true}, third{"Babyface", 4, true}, fourth{"Babyface", 6, true};
    loads.clear();
    effects->add (second, plugin ("A", 0.5f), -1);
    effects->add (second, plugin ("B", 0.25f), -1);
    whileLoading["A"] = [&] { effects->move (second, 0, 1); };
    const auto opened = effects->slotAt (second, 0);
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (instanceOf (*opened).saved, stateOf (0.5f));
    EXPECT_EQ (effects->slotAt (second, 1), opened);

    // The copies close while A loads: A loads afresh when next asked.
    loads.clear();
    effects->add (third, plugin ("A", 0.5f), -1);
    whileLoading["A"] = [this] { effects->closeCopies(); };
    const auto afresh = loaded (third, 0);
    ASSERT_EQ (afresh.size(), 1u);
    EXPECT_EQ (std::count (loads.begin(), loads.end(), juce::String ("A")), 2) << loads.joinIntoString (",");

    // A's settings are read while A is removed: B's stored settings stay B's.
    effects->add (fourth, plugin ("C", 1.0f), -1);
    effects->add (fourth, plugin ("D", 0.25f), -1);
    const auto zero = loaded (fourth, 0);
    ASSERT_EQ (zero.size(), 2u);
    instanceOf (*zero[0]).saved = stateOf (0.5f);
    whileAsked["C"] = [&] { effects->remove (fourth, 0); };
    EXPECT_FALSE (effects->keepSettings (zero[0].get()));
    ASSERT_NE (effects->storedEntry (fourth, 0), nullptr);
    EXPECT_EQ (effects->storedEntry (fourth, 0)->plugin.state, stateOf (0.25f));
}

TEST_F (InputEffectsTest, TryAgainPressedWhileThePlugInStillLoadsLeavesThatLoadToAnswer)
{
    // The row reads failed while its load runs the plug-in's loop; Try again pressed then
    // would load a second instance over the first.
    effects->add (stereo12, plugin ("A"), -1);
    bool triedAgain = true;
    whileLoading["A"] = [&] { triedAgain = effects->tryAgain (stereo12, 0); };

    const auto slots = loaded (stereo12, 0);
    EXPECT_FALSE (triedAgain);
    ASSERT_EQ (slots.size(), 1u);
    EXPECT_EQ (loads, juce::StringArray ({"A"}));
    EXPECT_FALSE (effects->rows (stereo12)[0].waiting);
    EXPECT_EQ (effects->slotAt (stereo12, 0), slots[0]);
    EXPECT_TRUE (retired.empty());
}

TEST_F (InputEffectsTest, ARowReadWhileItsPlugInStillLoadsWaitsAndHasNotFailed)
{
    effects->add (stereo12, plugin ("A"), -1);
    std::vector<InputEffectRow> inside;
    whileLoading["A"] = [&] { inside = effects->rows (stereo12); };

    loaded (stereo12, 0);
    ASSERT_EQ (inside.size(), 1u);
    EXPECT_TRUE (inside[0].waiting);
    EXPECT_FALSE (inside[0].failed);
    EXPECT_EQ (inside[0].problem, "");
    EXPECT_FALSE (effects->rows (stereo12)[0].waiting);
}

TEST_F (InputEffectsTest, ARemovalWhoseRetiredCopiesRunCodeAsTheyCloseKeepsTheOtherCopiesInPlace)
{
    // The retired copies' windows close as they go; a plug-in's own loop there may ask for the
    // input's slots, and finds the removed one gone and the others where they were.
    for (const auto* name : {"A", "B", "C"})
        effects->add (stereo12, plugin (name), -1);
    const auto zero = loaded (stereo12, 0);
    ASSERT_EQ (zero.size(), 3u);

    std::vector<std::shared_ptr<MonitorSlot>> askedMeanwhile;
    effects->retireSlots = [this, &askedMeanwhile] (const auto& slots)
    {
        retired.insert (retired.end(), slots.begin(), slots.end());
        bool ready = false;
        askedMeanwhile = effects->slotsFor (stereo12, 0, ready);
    };
    ASSERT_TRUE (effects->remove (stereo12, 0));

    const std::vector<std::shared_ptr<MonitorSlot>> others{zero[1], zero[2]};
    EXPECT_EQ (retired, std::vector<std::shared_ptr<MonitorSlot>>{zero[0]});
    EXPECT_EQ (askedMeanwhile, others);
    bool ready = false;
    EXPECT_EQ (effects->slotsFor (stereo12, 0, ready), others);
    EXPECT_TRUE (ready);
    EXPECT_EQ (loads.size(), 3);
}

TEST_F (InputEffectsTest, ATrackArmedWhileTheClosedCopiesRunCodeLoadsFreshCopies)
{
    // The closed copies' windows close as they go; a track armed in a plug-in's own loop there
    // gets copies of its own, loaded afresh, and never one that is closing.
    for (const auto* name : {"A", "B"})
        effects->add (stereo12, plugin (name), -1);
    const auto zero = loaded (stereo12, 0);
    ASSERT_EQ (zero.size(), 2u);

    std::vector<std::shared_ptr<MonitorSlot>> askedMeanwhile{nullptr};
    bool readyMeanwhile = true;
    effects->retireSlots = [&] (const auto& slots)
    {
        retired.insert (retired.end(), slots.begin(), slots.end());
        askedMeanwhile = effects->slotsFor (stereo12, 0, readyMeanwhile);
    };
    EXPECT_EQ (effects->closeCopies(), 2);

    EXPECT_EQ (retired, zero);
    EXPECT_TRUE (askedMeanwhile.empty());
    EXPECT_FALSE (readyMeanwhile);
    EXPECT_TRUE (effects->isLoading());

    const auto again = loaded (stereo12, 0);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_NE (again[0], zero[0]);
    EXPECT_NE (again[1], zero[1]);
}
