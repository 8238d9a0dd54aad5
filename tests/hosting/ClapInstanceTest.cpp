/*
 * Drives a hosted CLAP plug-in through its whole life, from creation through activation,
 * processing, parameters, state and latency to destruction. The fixture loads a test gain whose
 * control struct is both a remote, with flags and hooks the plug-in obeys, and a record of the
 * calls it received. A test sets flags, acts on the instance from the message thread, plays blocks
 * on a second thread and compares the counts. Several tests hang a hook on one of the plug-in's
 * own calls and run a nested message loop in it, so that the host is asked for something while it
 * is still inside that call. The struct belongs to the module and outlives an instance, so tests
 * that loop over cases reset it at the start of a pass.
 */
#include "app/base/CrashMemory.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/AudioThreadAllocations.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <malloc.h>
#include <thread>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
/** One instance of the test gain, the test's thread as the message thread and a second thread
    as the audio thread. */
struct ClapInstanceTest : ::testing::Test
{
    ClapTree tree;
    juce::File file = tree.place ("halverin-clap-gain", "gain.clap");
    // A reference to the struct the plug-in itself reads, so assigning a fresh value to it resets
    // the plug-in's view as well. The members are initialised in order: tree, then file, then
    // this.
    halverin_test_clap& control = ClapTree::control (file);

    ClapPluginInfo infoOf (const char* id = test::testGainId)
    {
        for (const auto& plugin : pluginsOfClapFile (file))
            if (plugin.id == id)
                return plugin;
        // Records the failure and carries on, since a function that returns a value can't use the
        // fatal assertions. The caller then gets an empty description.
        ADD_FAILURE() << "no plug-in " << id;
        return {};
    }

    std::unique_ptr<juce::AudioPluginInstance> make()
    {
        juce::String error;
        // Rate and block are starting values; nothing is activated until prepareToPlay. A failed
        // creation is reported here, but the null pointer still goes back to the test.
        auto made = createClapInstance (infoOf(), 48000.0, 64, error);
        EXPECT_NE (made, nullptr) << error;
        EXPECT_EQ (error, "");
        return made;
    }

    /** A block of n samples on the audio thread: channel c holds (c + 1) * 0.1. */
    static juce::AudioBuffer<float> block (int n, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, n);
        // Different levels keep the channels apart: 0.1, 0.2, 0.3 and so on. A swapped channel, a
        // missing gain or a channel left uncleared shows in a single sample.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), (float)(c + 1) * 0.1f, n);
        return buffer;
    }

    static void play (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // A new thread for each block, joined before returning. The test can read the buffer and
        // the control struct afterwards without a lock, and no block overlaps a call on the
        // message thread.
        std::thread audio ([&] { processor.processBlock (buffer, midi); });
        audio.join();
    }

    static void play (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        play (processor, buffer, midi);
    }

    static bool silent (const juce::AudioBuffer<float>& buffer)
    {
        // Exact zero over all channels: a block that is merely quiet doesn't count as silent.
        return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
    {
        // Gives the first match, or null when no parameter has the name. The 100 is the longest
        // name asked for, so a longer one would be compared cut short.
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }
};
} // namespace

TEST_F (ClapInstanceTest, CreationSaysWhyItMadeNoInstance)
{
    struct Case
    {
        const char* module;
        const char* id;
        const char* name;
        const char* error;
    };
    // One case for each stage at which creation can fail: no factory, an init that returns false,
    // and a factory that knows no such id. The last name ends in "s" on purpose, as its possessive
    // is then "Gains'" and not "Gains's".
    const Case cases[] = {
        {"no-factory", test::testGainId, "Halverin Clap Gain", "Halverin Clap Gain's CLAP offers no plug-in."},
        {"init-false", test::testGainId, "Halverin Clap Gain", "case-init-false.clap didn't start."},
        {"halverin-clap-gain", "org.nobody.nothing", "Halverin Clap Gains",
         "Halverin Clap Gains' CLAP made no copy of itself."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.module);
        ClapPluginInfo info;
        info.id = c.id;
        info.name = c.name;
        // Each module gets a file name of its own. The init case needs it, because its message
        // names the file, "case-init-false.clap", and not the plug-in.
        info.path = tree.place (c.module, juce::String ("case-") + c.module + ".clap").getFullPathName();

        juce::String error;
        EXPECT_EQ (createClapInstance (info, 48000.0, 64, error), nullptr);
        EXPECT_EQ (error, c.error);
    }
}

TEST_F (ClapInstanceTest, ActivatesOnPrepareAndIgnoresARateWithinHalfAHertz)
{
    auto instance = make();
    EXPECT_EQ (control.activations, 0); // creation activates nothing
    EXPECT_TRUE (isClapInstance (instance.get()));
    EXPECT_EQ (clapIdOf (instance.get()), test::testGainId);
    EXPECT_EQ (instance->getName(), "Halverin Clap Gain");

    instance->prepareToPlay (48000.0, 64);
    EXPECT_EQ (control.activations, 1);
    EXPECT_EQ (control.activated_rate, 48000.0);
    EXPECT_EQ (control.activated_max_frames, 64u);

    // 0.4 Hz away with the same block length counts as no change. A deactivation here would
    // interrupt the plug-in for nothing.
    instance->prepareToPlay (48000.4, 64);
    EXPECT_EQ (control.activations, 1);
    EXPECT_EQ (control.deactivations, 0);

    // A different block length is a real change even at the same rate. It costs one deactivation
    // and one activation, which brings the counts to 1 and 2.
    instance->prepareToPlay (48000.0, 128);
    EXPECT_EQ (control.activations, 2);
    EXPECT_EQ (control.deactivations, 1);
    EXPECT_EQ (control.activated_max_frames, 128u);

    auto buffer = block (128);
    play (*instance, buffer);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 100), 0.1f); // gain 1
    EXPECT_FLOAT_EQ (buffer.getSample (1, 100), 0.2f);
    // Two activations so far but one start: processing begins on the audio thread with the first
    // block.
    EXPECT_EQ (control.start_processings, 1);

    instance->releaseResources();
    EXPECT_EQ (control.stop_processings, 1);
    EXPECT_EQ (control.deactivations, 2);

    instance.reset();
    EXPECT_EQ (control.destroys, 1);
}

TEST_F (ClapInstanceTest, ALongerBlockOrAnInactivePlugInPassesTheInputAndSilencesTheRest)
{
    auto instance = make();
    // Four channels for a plug-in with two in and two out. Channels 0 and 1 must keep their input,
    // while 2 and 3, filled with 0.3 and 0.4, must be cleared so that stray data isn't heard.
    auto unprepared = block (64, 4);
    play (*instance, unprepared);
    EXPECT_FLOAT_EQ (unprepared.getSample (0, 10), 0.1f);
    EXPECT_FLOAT_EQ (unprepared.getSample (1, 10), 0.2f);
    EXPECT_EQ (unprepared.getMagnitude (2, 0, 64), 0.0f);
    EXPECT_EQ (unprepared.getMagnitude (3, 0, 64), 0.0f);

    instance->prepareToPlay (48000.0, 64);
    // One sample more than the 64 prepared. Sample 64, the last, is checked too, so that a
    // pass-through cut off at the prepared length would fail.
    auto longer = block (65, 4);
    play (*instance, longer);
    EXPECT_FLOAT_EQ (longer.getSample (1, 64), 0.2f);
    EXPECT_EQ (longer.getMagnitude (3, 0, 65), 0.0f);
    // Neither block reached the plug-in: it was inactive for the first, and the second was longer
    // than the maximum it was activated with.
    EXPECT_EQ (control.process_calls, 0);
}

TEST_F (ClapInstanceTest, ARestartAskedWhileProcessingGivesOneSilentBlockThenPlaysAgain)
{
    for (const bool deactivateBetween : {false, true})
    {
        SCOPED_TRACE (deactivateBetween ? "deactivated before the next block" : "restarted by the timer");
        // The struct keeps its counts from the pass before, whose instance is gone by now. Gain 1
        // is set afterwards because the sample checks compare with the unchanged input.
        control = halverin_test_clap{};
        control.gain = 1.0;
        auto instance = make();
        instance->prepareToPlay (48000.0, 64);

        auto first = block (64);
        play (*instance, first);
        ASSERT_FALSE (silent (first));

        // The plug-in asks from inside process. That block finishes normally; in the next one the
        // audio thread stops the processing and leaves silence, and then the message thread can
        // deactivate and activate.
        control.restart_in_next_process = 1;
        auto asking = block (64);
        play (*instance, asking);
        EXPECT_FALSE (silent (asking)); // the block that asked still played

        if (deactivateBetween)
        {
            // Releasing and preparing already does what the restart asked for. The request has to
            // lapse with it, or a third activation would follow during the wait below.
            instance->releaseResources();
            EXPECT_EQ (control.stop_processings, 1);
            instance->prepareToPlay (48000.0, 64);
        }
        else
        {
            auto stopped = block (64);
            play (*instance, stopped);
            EXPECT_TRUE (silent (stopped));
            EXPECT_EQ (control.stop_processings, 1);
        }

        // Within about one timer period the plug-in is active again, at the same rate and block.
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return control.activations == 2; }, 5000));
        // The restart repeats the last preparation, so the plug-in comes back with the same rate
        // and block length.
        EXPECT_EQ (control.activated_rate, 48000.0);
        EXPECT_EQ (control.activated_max_frames, 64u);
        test::runMessageLoopFor (80); // no restart follows

        auto again = block (64);
        play (*instance, again);
        EXPECT_FLOAT_EQ (again.getSample (0, 5), 0.1f);
        // One start for each activation, because stopping for the restart ended the first run of
        // processing.
        EXPECT_EQ (control.start_processings, 2);
        EXPECT_EQ (control.activations, 2);
    }
}

// A restart the plug-in asks for is its own preparing to play: the crash memory notes it under the
// key its copy was given, and nowhere without one.
TEST_F (ClapInstanceTest, ARestartThePlugInAsksForRunsInsideAPrepareStepOfItsCopysKey)
{
    for (const juce::String key : {"CLAP:org.halverin.test.gain", ""})
    {
        SCOPED_TRACE (key);
        control = halverin_test_clap{};
        control.gain = 1.0;
        std::vector<crashmemory::StepEntry> whileActivating;
        // The hook is a plain function pointer, so the lambda captures nothing and reaches the
        // vector through the context. Each activation overwrites the vector, and what remains at
        // the end is from the restart, not from the first prepareToPlay.
        control.in_activate = [] (void* context)
        { *static_cast<std::vector<crashmemory::StepEntry>*> (context) = crashmemory::currentSteps(); };
        control.in_activate_context = &whileActivating;
        auto instance = make();
        // Set after creation and before the first activation. The empty key of the second pass
        // stands for a copy that was given none.
        setClapCrashKey (*instance, key);
        EXPECT_EQ (clapCrashKeyOf (instance.get()), key);
        instance->prepareToPlay (48000.0, 64);
        auto first = block (64);
        play (*instance, first);

        control.restart_in_next_process = 1;
        auto asking = block (64);
        play (*instance, asking);
        // The block after the request is the one in which the audio thread stops processing. The
        // timer's restart waits for that.
        auto stopped = block (64);
        play (*instance, stopped);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return control.activations == 2; }, 5000));

        if (key.isEmpty())
        {
            // Without a key there is nothing to file the step under, so the activation runs with
            // no step noted.
            EXPECT_TRUE (whileActivating.empty());
        }
        else
        {
            ASSERT_EQ (whileActivating.size(), 1u);
            EXPECT_EQ (whileActivating[0].classKey, key);
            EXPECT_EQ (whileActivating[0].name, instance->getName());
            EXPECT_EQ (whileActivating[0].step, crashmemory::Step::prepare);
        }

        // The step must end with the restart; one left open would be taken for work still under
        // way.
        EXPECT_TRUE (crashmemory::currentSteps().empty());
        // The hook writes into a vector local to this pass, while the struct outlives it.
        control.in_activate = nullptr;
        instance->releaseResources();
    }
}

// A plug-in whose deactivate runs a message loop of its own, in which the host's posted calls
// prepare or release it while the restart is under way.
TEST_F (ClapInstanceTest, ARestartEndsAsTheHostLastPreparedOrReleasedThePlugIn)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AudioProcessor&)> meanwhile;
        int activations;
        double rate;
        bool plays;
    };

    // Each row gives the activations and the rate expected at the end. A prepare at 96000 inside
    // the restart gives 2 and not 3, as the restart activates once, with the newest settings. A
    // release leaves it at 1, and the recorded rate stays at the 48000 of the first activation.
    const Case cases[] = {
        {"prepared at another rate", [] (auto& p) { p.prepareToPlay (96000.0, 64); }, 2, 96000.0, true},
        {"released", [] (auto& p) { p.releaseResources(); }, 1, 48000.0, false},
        {"nothing", [] (auto&) {}, 2, 48000.0, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        control = halverin_test_clap{};
        auto instance = make();
        instance->prepareToPlay (48000.0, 64);

        // Carries the action into the hook. The flag limits it to the first deactivate: the action
        // may itself lead to another one, and the later restart certainly does.
        struct Meanwhile
        {
            std::function<void()> run;
            bool ran = false;
        } meanwhile{[&] { c.meanwhile (*instance); }};
        control.in_deactivate = [] (void* context)
        {
            auto& m = *static_cast<Meanwhile*> (context);
            if (!std::exchange (m.ran, true))
                m.run();
        };
        control.in_deactivate_context = &meanwhile;

        // No block has been played, so the restart needs no audio thread, and its deactivate comes
        // from the message loop run below.
        ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_RESTART, 0, 0);
        ASSERT_TRUE (test::runMessageLoopUntil ([&meanwhile] { return meanwhile.ran; }, 5000));
        test::runMessageLoopFor (80);

        EXPECT_EQ (control.activations_out_of_turn, 0);
        EXPECT_EQ (control.activations, c.activations);
        EXPECT_EQ (control.activated_rate, c.rate);
        auto played = block (64);
        play (*instance, played);
        // A released plug-in must not be handed the block, so its count stays 0.
        EXPECT_EQ (control.process_calls, c.plays ? 1 : 0);

        // Still served: a restart asked while it plays comes round again.
        if (c.plays)
        {
            control.in_deactivate = nullptr;
            control.restart_in_next_process = 1;
            auto asking = block (64), stopped = block (64);
            play (*instance, asking);
            play (*instance, stopped);
            EXPECT_TRUE (silent (stopped));
            // Both playing cases stand at 2, so this waits for the third activation. It shows that
            // the restart disturbed halfway left the host able to serve the next one.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return control.activations == c.activations + 1; }, 5000));
            EXPECT_EQ (control.activated_rate, c.rate);
        }

        // The context points at a local that is destroyed before the instance is. Left in place,
        // the hook would be called with it when the instance deactivates on its way out.
        control.in_deactivate = nullptr;
    }
}

// A plug-in whose deactivate runs a message loop of its own, in which the host's posted calls
// prepare it again: it is activated only once its deactivate has returned.
TEST_F (ClapInstanceTest, APrepareAskedWhileThePlugInsDeactivateRunsWaitsForIt)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AudioProcessor&)> deactivating, meanwhile;
        int activations;
        double rate;
        bool plays;
    };

    // In each row the first action starts the deactivate and the second arrives inside it. In the
    // second row 44100 has been overtaken by 96000 before the deactivate returns, so the plug-in
    // is activated twice in all, at 48000 and 96000, and never at 44100.
    const Case cases[] = {
        {"released, then prepared", [] (auto& p) { p.releaseResources(); },
         [] (auto& p) { p.prepareToPlay (96000.0, 64); }, 2, 96000.0, true},
        {"prepared at another rate, then at a third", [] (auto& p) { p.prepareToPlay (44100.0, 64); },
         [] (auto& p) { p.prepareToPlay (96000.0, 64); }, 2, 96000.0, true},
        {"prepared at another rate, then released", [] (auto& p) { p.prepareToPlay (44100.0, 64); },
         [] (auto& p) { p.releaseResources(); }, 1, 48000.0, false},
        {"released, then prepared and released", [] (auto& p) { p.releaseResources(); },
         [] (auto& p)
         {
             // The two cancel out: the release takes back the prepare that was still waiting, so
             // the single activation at 48000 remains the last.
             p.prepareToPlay (96000.0, 64);
             p.releaseResources();
         },
         1, 48000.0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        control = halverin_test_clap{};
        auto instance = make();
        instance->prepareToPlay (48000.0, 64);

        struct Meanwhile
        {
            std::function<void()> run;
            bool ran = false;
        } meanwhile{[&] { c.meanwhile (*instance); }};
        control.in_deactivate = [] (void* context)
        {
            auto& m = *static_cast<Meanwhile*> (context);
            if (!std::exchange (m.ran, true))
                m.run();
        };
        control.in_deactivate_context = &meanwhile;

        // Deactivates on this thread, so the hook and the action inside it have run by the time
        // the call returns. The message loop after it gives anything put off time to happen.
        c.deactivating (*instance);
        test::runMessageLoopFor (80);

        EXPECT_TRUE (meanwhile.ran);
        EXPECT_EQ (control.activations_out_of_turn, 0);
        EXPECT_EQ (control.activations, c.activations);
        // A plug-in that still plays has one activation without its deactivation, here 2 and 1.
        // One that ended released has them equal, here 1 and 1.
        EXPECT_EQ (control.deactivations, c.plays ? c.activations - 1 : c.activations);
        EXPECT_EQ (control.activated_rate, c.rate);
        auto played = block (64);
        play (*instance, played);
        EXPECT_EQ (control.process_calls, c.plays ? 1 : 0);
        control.in_deactivate = nullptr;
    }
}

// A plug-in whose activate runs a message loop of its own, in which the host's posted calls
// prepare or release it before that activation has returned.
TEST_F (ClapInstanceTest, AnActivationEndsAsTheHostLastPreparedOrReleasedThePlugIn)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AudioProcessor&)> meanwhile;
        int activations;
        double rate;
        bool plays;
    };

    // Here the first activation, at 48000 with 64 frames, is already running and can't be
    // withdrawn. A different rate or a longer block therefore costs a second one, and a release
    // has to deactivate the first once it returns. Prepare followed by release must not lead to an
    // activation at 96000.
    const Case cases[] = {
        {"prepared at another rate", [] (auto& p) { p.prepareToPlay (96000.0, 64); }, 2, 96000.0, true},
        {"prepared with a longer block", [] (auto& p) { p.prepareToPlay (48000.0, 128); }, 2, 48000.0, true},
        {"released", [] (auto& p) { p.releaseResources(); }, 1, 48000.0, false},
        {"prepared again, then released",
         [] (auto& p)
         {
             p.prepareToPlay (96000.0, 64);
             p.releaseResources();
         },
         1, 48000.0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        control = halverin_test_clap{};
        auto instance = make();

        struct Meanwhile
        {
            std::function<void()> run;
            bool ran = false;
        } meanwhile{[&] { c.meanwhile (*instance); }};
        control.in_activate = [] (void* context)
        {
            auto& m = *static_cast<Meanwhile*> (context);
            if (!std::exchange (m.ran, true))
                m.run();
        };
        control.in_activate_context = &meanwhile;

        // The hook runs inside this call, so the nested prepare or release comes back before the
        // outer prepare has finished.
        instance->prepareToPlay (48000.0, 64);
        test::runMessageLoopFor (80);

        EXPECT_TRUE (meanwhile.ran);
        EXPECT_EQ (control.activations_out_of_turn, 0);
        EXPECT_EQ (control.activations, c.activations);
        // Whatever came in between, each activation that didn't stay is matched by a deactivation:
        // 2 and 1 when it plays on, 1 and 1 when released.
        EXPECT_EQ (control.deactivations, c.plays ? c.activations - 1 : c.activations);
        EXPECT_EQ (control.activated_rate, c.rate);
        auto played = block (64);
        play (*instance, played);
        EXPECT_EQ (control.process_calls, c.plays ? 1 : 0);
        control.in_activate = nullptr;
    }
}

// A plug-in whose own call runs a message loop in which a posted call drops the instance's last
// owner (a copy closed on a disarm): the plug-in goes only once its call has returned.
TEST_F (ClapInstanceTest, AnInstanceLetGoInsideThePlugInsOwnCallDestroysItOnceThatCallReturned)
{
    // Says in which of the plug-in's calls the owner is dropped. The switch further down arms the
    // matching hook and then triggers that call.
    enum class During
    {
        mainThreadCallback,
        deactivate,
        activate,
        requestedFlush,
        parameterFlush,
        stateLoad,
        stateSave,
        valuesReadAfterLoad,
        valuesReadInRescan,
        valueReadBackAfterSet,
        latencyReadAtActivation,
        latencyReadWhenChanged
    };

    struct Case
    {
        const char* what;
        During during;
    };

    const Case cases[] = {
        {"its main-thread callback", During::mainThreadCallback},
        {"its deactivate in a restart", During::deactivate},
        {"its activate", During::activate},
        {"a flush it asked for", During::requestedFlush},
        {"the flush of a parameter set while inactive", During::parameterFlush},
        {"its state load", During::stateLoad},
        {"its state save", During::stateSave},
        {"a value read after its state load", During::valuesReadAfterLoad},
        {"a value read in a rescan it asked for", During::valuesReadInRescan},
        {"the value read back after a parameter set while inactive", During::valueReadBackAfterSet},
        {"its latency read at activation", During::latencyReadAtActivation},
        {"its latency read when it said it changed", During::latencyReadWhenChanged},
    };

    // Freed memory is overwritten, so that a read of the instance after it went fails plainly.
    struct Perturbed
    {
        // With glibc this setting fills memory with a pattern when it is freed. The destructor
        // turns it off again for the tests that follow, even when an assertion leaves this one
        // early.
        Perturbed() { mallopt (M_PERTURB, 0x5a); }
        ~Perturbed() { mallopt (M_PERTURB, 0); }
    } perturbed;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        control = halverin_test_clap{};
        auto instance = make();

        // A restart reaches deactivate only from the active state. The flush cases need the
        // opposite, since an active plug-in isn't flushed, and the latency cases prepare the
        // instance at their own moment.
        if (c.during == During::mainThreadCallback || c.during == During::deactivate)
            instance->prepareToPlay (48000.0, 64);

        struct Meanwhile
        {
            // Points at the test's owning pointer and not at the instance, because the hook has to
            // empty that pointer.
            std::unique_ptr<juce::AudioPluginInstance>* owner;
            bool ran = false;
        } meanwhile{&instance};

        const auto letGo = [] (void* context)
        {
            auto& m = *static_cast<Meanwhile*> (context);

            // Some hooks are called more than once, for example once per parameter when values are
            // read. The owner is let go in the first call, and later ones return at once.
            if (std::exchange (m.ran, true))
                return;

            // The reset is posted and then run by the nested loop, so the instance goes while the
            // plug-in's call is still on the stack below. Waiting for the null pointer makes sure
            // of that before the call returns.
            juce::MessageManager::callAsync ([owner = m.owner] { owner->reset(); });
            test::runMessageLoopUntil ([owner = m.owner] { return *owner == nullptr; }, 5000);
        };

        switch (c.during)
        {
        case During::mainThreadCallback:
            control.in_on_main_thread = letGo;
            control.in_on_main_thread_context = &meanwhile;
            // This only leaves a request; the callback itself comes from the message loop run
            // after the switch.
            ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_CALLBACK, 0, 0);
            break;
        case During::deactivate:
            control.in_deactivate = letGo;
            control.in_deactivate_context = &meanwhile;
            ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_RESTART, 0, 0);
            break;
        case During::activate:
            control.in_activate = letGo;
            control.in_activate_context = &meanwhile;
            // The instance is destroyed before this returns, so the rest of the host's own code on
            // the way out must not touch it.
            instance->prepareToPlay (48000.0, 64);
            break;
        case During::requestedFlush:
            control.in_flush = letGo;
            control.in_flush_context = &meanwhile;
            ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_FLUSH, 0, 0);
            break;
        case During::parameterFlush:
            control.in_flush = letGo;
            control.in_flush_context = &meanwhile;
            // The parameter belongs to the instance and goes with it, in the middle of its own
            // setValue.
            instance->getParameters()[0]->setValue (0.25f);
            break;
        case During::stateLoad:
        {
            control.in_load = letGo;
            control.in_load_context = &meanwhile;
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            instance->setStateInformation (saved.getData(), (int)saved.getSize());
            break;
        }
        case During::stateSave:
        {
            control.in_save = letGo;
            control.in_save_context = &meanwhile;
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            break;
        }
        case During::valuesReadAfterLoad:
        {
            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            // Armed after the state was saved and right before the load, so that the first value
            // read is one the load brings about.
            control.in_get_value = letGo;
            control.in_get_value_context = &meanwhile;
            instance->setStateInformation (saved.getData(), (int)saved.getSize());
            break;
        }
        case During::valuesReadInRescan:
            control.in_get_value = letGo;
            control.in_get_value_context = &meanwhile;
            // Asked on the message thread, so the values are read, and the instance let go, inside
            // this call.
            ClapTree::act (file, HALVERIN_TEST_CLAP_RESCAN_INFO, 0, 0);
            break;
        case During::valueReadBackAfterSet:
            control.in_get_value = letGo;
            control.in_get_value_context = &meanwhile;
            // Setting a value on an inactive plug-in flushes it and then reads the value back. The
            // hook sits on the reading, so the flush has already returned when the owner is
            // dropped.
            instance->getParameters()[0]->setValue (0.25f);
            break;
        case During::latencyReadAtActivation:
            control.in_latency_get = letGo;
            control.in_latency_get_context = &meanwhile;
            instance->prepareToPlay (48000.0, 64);
            break;
        case During::latencyReadWhenChanged:
            // Prepared before the hook is armed: activation reads the latency too, and the
            // instance would otherwise be gone before the change is announced.
            instance->prepareToPlay (48000.0, 64);
            control.in_latency_get = letGo;
            control.in_latency_get_context = &meanwhile;
            ClapTree::act (file, HALVERIN_TEST_CLAP_LATENCY_CHANGED, 32, 0);
            break;
        }

        // Both conditions are needed: the flag shows that the chosen call really happened, and the
        // null pointer that the owner was dropped in it.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return meanwhile.ran && instance == nullptr; }, 5000));
        test::runMessageLoopFor (80);

        EXPECT_EQ (control.destroys, 1);
        EXPECT_EQ (control.destroys_inside_own_call, 0);
        // An instance let go while active still has to deactivate its plug-in before destroying
        // it, whichever call it was let go in.
        EXPECT_EQ (control.deactivations, control.activations);
        EXPECT_EQ (control.deinits, control.inits); // the module went after its plug-in
        control.in_deactivate = nullptr;
        control.in_on_main_thread = nullptr;
        control.in_activate = nullptr;
        control.in_flush = nullptr;
        control.in_load = nullptr;
        control.in_save = nullptr;
        control.in_get_value = nullptr;
        control.in_latency_get = nullptr;
    }
}

TEST_F (ClapInstanceTest, MidiReachesThePlugInAsNotesAndShortMessagesOnly)
{
    auto instance = make();
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    instance->prepareToPlay (48000.0, 64);

    // JUCE counts MIDI channels from 1 and CLAP from 0, so channel 2 is expected as 1 below, and
    // channel 16 as 15.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8)100), 3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8)0), 4);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 99), 5);
    const juce::uint8 sysex[] = {0xf0, 0x7e, 0x01, 0x02, 0xf7};
    // A system exclusive message is no short message and is left out: five events go in and four
    // arrive.
    midi.addEvent (sysex, (int)sizeof (sysex), 6);
    midi.addEvent (juce::MidiMessage::noteOff (16, 62, (juce::uint8)64), 7);

    auto buffer = block (64);
    play (*instance, buffer, midi);

    ASSERT_EQ (control.events_seen, 4u);
    const auto& on = control.events[0];
    EXPECT_EQ (on.type, CLAP_EVENT_NOTE_ON);
    EXPECT_EQ (on.time, 3u);
    EXPECT_EQ (on.flags, (uint32_t)CLAP_EVENT_IS_LIVE);
    EXPECT_EQ (on.key, 60);
    EXPECT_EQ (on.channel, 1);
    // The velocity is divided as a float and widened afterwards. Dividing 100 by 127 as doubles
    // gives a slightly different number, which this comparison would reject.
    EXPECT_DOUBLE_EQ (on.value, (double)(100.0f / 127.0f));
    EXPECT_EQ (control.events[1].type, CLAP_EVENT_NOTE_OFF); // a note-on with velocity 0
    EXPECT_EQ (control.events[2].type, CLAP_EVENT_MIDI);
    EXPECT_EQ (control.events[2].midi[0], 0xb0);
    EXPECT_EQ (control.events[2].midi[2], 99);
    EXPECT_EQ (control.events[3].type, CLAP_EVENT_NOTE_OFF);
    EXPECT_EQ (control.events[3].channel, 15);

    // More events than a block holds: the first 1024 go.
    juce::MidiBuffer many;
    // Positions run from 0 to 63 over and over, so they all lie inside the block, and the 1100
    // events go beyond the limit by number alone.
    for (int i = 0; i < 1100; ++i)
        many.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i % 64);
    auto second = block (64);
    play (*instance, second, many);
    EXPECT_EQ (control.events_seen, 1024u);
    // After the block the buffer holds the plug-in's output, here nothing. The 76 events that
    // didn't fit must not stay behind and pass for output.
    EXPECT_TRUE (many.isEmpty());
}

TEST_F (ClapInstanceTest, ThePlugInsMidiAndParameterOutputComeBack)
{
    auto instance = make();
    instance->prepareToPlay (48000.0, 64);
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (gain, nullptr);

    struct Listener final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { values.add (value); }
        void parameterGestureChanged (int, bool) override {}
        juce::Array<float> values;
    } listener;
    gain->addListener (&listener);

    control.param_output = 1;
    control.param_output_value = 0.25;
    control.midi_output = 1;
    control.midi_output_bytes[0] = 0xc3; // program change: two bytes
    control.midi_output_bytes[1] = 0x05;
    // A third byte that doesn't belong to the message. The length has to come from the status
    // byte, or this would be sent along; two bytes are expected below.
    control.midi_output_bytes[2] = 0x77;

    auto buffer = block (64);
    juce::MidiBuffer midi;
    play (*instance, buffer, midi);

    // The new value can be read as soon as the block is over, although the listeners haven't been
    // told yet.
    EXPECT_FLOAT_EQ (gain->getValue(), 0.25f);
    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto out = *midi.begin();
    EXPECT_EQ (out.samplePosition, 1);
    EXPECT_EQ (out.numBytes, 2);
    EXPECT_EQ (out.data[1], 0x05);

    // The audio thread tells no listener itself; the message thread does, soon after.
    EXPECT_TRUE (listener.values.isEmpty());
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return listener.values.size() == 1; }));
    EXPECT_FLOAT_EQ (listener.values[0], 0.25f);
    gain->removeListener (&listener);
}

TEST_F (ClapInstanceTest, ParameterChangesTravelWithTheNextBlockWhileActiveAndAreFlushedWhileNot)
{
    auto instance = make();
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (gain, nullptr);

    // Inactive: flushed at once, and read back.
    gain->setValue (0.5f);
    EXPECT_EQ (control.flush_calls, 1);
    EXPECT_DOUBLE_EQ (control.gain, 0.5);
    // The read-back comes as an optional, so this fails both on a wrong value and on no value at
    // all.
    EXPECT_EQ (clapParameterValue (instance.get(), 0), std::optional<float> (0.5f));

    instance->prepareToPlay (48000.0, 64);
    // Active now, so the change is queued: the flush count stays at 1 and the plug-in keeps 0.5
    // until a block is played.
    gain->setValue (0.75f);
    EXPECT_EQ (control.flush_calls, 1);
    EXPECT_DOUBLE_EQ (control.gain, 0.5);

    auto buffer = block (64);
    play (*instance, buffer);
    ASSERT_EQ (control.events_seen, 1u);
    EXPECT_EQ (control.events[0].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (control.events[0].param_id, 0u);
    EXPECT_DOUBLE_EQ (control.events[0].value, 0.75);
    // The change already holds for the block that carries it: 0.2 times 0.75 is 0.15.
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.2f * 0.75f);

    // A change set on another thread waits in the queue for the audio thread.
    std::thread other ([gain] { gain->setValue (0.25f); });
    // Joined first, so the change is in the queue before the next block starts.
    other.join();
    auto next = block (64);
    play (*instance, next);
    // The queued 0.25 has been applied: 0.1 times 0.25 is 0.025.
    EXPECT_FLOAT_EQ (next.getSample (0, 10), 0.1f * 0.25f);
}

TEST_F (ClapInstanceTest, AParameterSetInsideThePlugInsFlushWaitsForTheFlushAfterIt)
{
    auto instance = make();
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (gain, nullptr);

    // The plug-in's flush runs a loop of its own, in which a posted call sets the gain again.
    struct Meanwhile
    {
        juce::AudioProcessorParameter* gain;
        bool ran = false;
    } meanwhile{gain};

    control.in_flush = [] (void* context)
    {
        auto& m = *static_cast<Meanwhile*> (context);

        // The second flush comes through the same hook and must pass straight through, or it would
        // post another change.
        if (std::exchange (m.ran, true))
            return;

        bool set = false;
        // The flag is raised after setValue has returned, so the nested loop covers the whole
        // call. Both references stay valid because the hook waits for the flag.
        juce::MessageManager::callAsync ([&m, &set] { m.gain->setValue (0.25f), set = true; });
        test::runMessageLoopUntil ([&set] { return set; }, 5000);
    };
    control.in_flush_context = &meanwhile;

    // Sends 0.5 in the first flush. The 0.25 set inside it is held back and goes out in a second
    // flush from the message loop, so the gain ends at 0.25.
    gain->setValue (0.5f);
    ASSERT_TRUE (meanwhile.ran);
    EXPECT_EQ (control.flushes_out_of_turn, 0); // it would reset the list the outer flush reads

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return control.flush_calls == 2; }, 5000));
    test::runMessageLoopFor (50);
    // Asked again after another 50 ms: the held change is sent once and sets off no further
    // flushes.
    EXPECT_EQ (control.flush_calls, 2);
    EXPECT_EQ (control.flushes_out_of_turn, 0);
    EXPECT_DOUBLE_EQ (control.gain, 0.25);
    EXPECT_EQ (clapParameterValue (instance.get(), 0), std::optional<float> (0.25f));
    control.in_flush = nullptr;
}

TEST_F (ClapInstanceTest, APrepareAskedInsideThePlugInsFlushActivatesItOnceThatFlushReturned)
{
    auto instance = make();
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (gain, nullptr);

    struct Meanwhile
    {
        juce::AudioPluginInstance* instance;
        halverin_test_clap* control;
        bool ran = false;
        // Starts at -1, so the 0 expected later proves that the hook got as far as taking the
        // count.
        int activationsInsideFlush = -1;
    } meanwhile{instance.get(), &control};

    control.in_flush = [] (void* context)
    {
        auto& m = *static_cast<Meanwhile*> (context);

        if (std::exchange (m.ran, true))
            return;

        bool prepared = false;
        juce::MessageManager::callAsync ([&m, &prepared] { m.instance->prepareToPlay (48000.0, 64), prepared = true; });
        test::runMessageLoopUntil ([&prepared] { return prepared; }, 5000);
        // Taken while the flush is still running. prepareToPlay has returned by now, but the
        // activation it asked for has to wait.
        m.activationsInsideFlush = m.control->activations;
    };
    control.in_flush_context = &meanwhile;

    gain->setValue (0.5f);
    control.in_flush = nullptr;
    ASSERT_TRUE (meanwhile.ran);
    EXPECT_EQ (meanwhile.activationsInsideFlush, 0);
    // No message loop has run since setValue returned, so the waiting activation must have been
    // made on the way out of it.
    EXPECT_EQ (control.activations, 1);
    EXPECT_DOUBLE_EQ (control.activated_rate, 48000.0);
    EXPECT_DOUBLE_EQ (control.gain, 0.5);

    auto buffer = block (64);
    play (*instance, buffer);
    // The value set while inactive survives the activation: 0.2 times 0.5 is 0.1.
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.2f * 0.5f);
}

TEST_F (ClapInstanceTest, AParameterSetInsideThePlugInsActivateOrDeactivateIsNotFlushedThere)
{
    for (const bool inActivate : {true, false})
    {
        SCOPED_TRACE (inActivate ? "activate" : "deactivate");
        control = halverin_test_clap{};
        auto instance = make();
        auto* gain = parameterNamed (*instance, "Gain");
        ASSERT_NE (gain, nullptr);

        struct Meanwhile
        {
            juce::AudioProcessorParameter* gain;
            halverin_test_clap* control;
            bool ran = false;
            int flushesInside = -1;
        } meanwhile{gain, &control};

        const auto setGain = [] (void* context)
        {
            auto& m = *static_cast<Meanwhile*> (context);

            if (std::exchange (m.ran, true))
                return;

            bool set = false;
            juce::MessageManager::callAsync ([&m, &set] { m.gain->setValue (0.25f), set = true; });
            test::runMessageLoopUntil ([&set] { return set; }, 5000);
            // Counted before the plug-in's activate or deactivate returns, so a flush made inside
            // it can't be mistaken for one made afterwards.
            m.flushesInside = m.control->flush_calls;
        };

        if (inActivate)
        {
            control.in_activate = setGain;
            control.in_activate_context = &meanwhile;
            instance->prepareToPlay (48000.0, 64);
            control.in_activate = nullptr;
            ASSERT_TRUE (meanwhile.ran);
            EXPECT_EQ (meanwhile.flushesInside, 0);

            // Active now: the change travels with the next block.
            auto buffer = block (64);
            play (*instance, buffer);
            // The plug-in was active by the time the change could be sent, so it came with the
            // block: 0.2 times 0.25 is 0.05.
            EXPECT_FLOAT_EQ (buffer.getSample (1, 10), 0.2f * 0.25f);
        }
        else
        {
            instance->prepareToPlay (48000.0, 64);
            control.in_deactivate = setGain;
            control.in_deactivate_context = &meanwhile;
            instance->releaseResources();
            control.in_deactivate = nullptr;
            ASSERT_TRUE (meanwhile.ran);
            EXPECT_EQ (meanwhile.flushesInside, 0);

            // Inactive now: flushed once the deactivate returned.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return control.flush_calls == 1; }, 5000));
        }

        EXPECT_EQ (control.flushes_out_of_turn, 0);
        EXPECT_DOUBLE_EQ (control.gain, 0.25);
        // Both ways end alike: the plug-in has the value, and the host reads the same one back.
        EXPECT_EQ (clapParameterValue (instance.get(), 0), std::optional<float> (0.25f));
    }
}

TEST_F (ClapInstanceTest, ChangesSetOnSeveralThreadsAtOnceAllReachThePlugIn)
{
    auto instance = make();
    instance->prepareToPlay (48000.0, 64);
    auto* gain = parameterNamed (*instance, "Gain");
    auto* mode = parameterNamed (*instance, "Mode");

    std::thread first (
        [gain]
        {
            for (int i = 0; i < 200; ++i)
                gain->setValue ((float)(i % 100) / 100.0f);
        });
    std::thread second (
        [mode]
        {
            // Runs through 0, 1/3, 2/3 and 1, which are the steps 0 to 3 of Mode.
            for (int i = 0; i < 200; ++i)
                mode->setValue ((float)(i % 4) / 3.0f);
        });
    // Both threads finish before the block, so the whole lot is waiting in the queue when it
    // starts.
    first.join();
    second.join();

    auto buffer = block (64);
    play (*instance, buffer);
    // 200 changes from each thread, with none lost and none merged even though later ones replace
    // earlier values. The 400 stay under the 1024 events a block can carry.
    ASSERT_EQ (control.events_seen, 400u);

    int gains = 0, modes = 0;
    for (uint32_t i = 0; i < control.events_seen; ++i)
    {
        const auto& event = control.events[i];
        ASSERT_EQ (event.type, CLAP_EVENT_PARAM_VALUE);
        (event.param_id == 0 ? gains : modes) += 1;
        // 7 is the id the plug-in gave Mode. One third as a float, times 3, can land just beside
        // 1, so the host has to round before it sends a stepped value.
        if (event.param_id == 7)
        {
            EXPECT_EQ (event.value, std::round (event.value)); // whole steps only
        }
    }
    EXPECT_EQ (gains, 200);
    EXPECT_EQ (modes, 200);
}

TEST_F (ClapInstanceTest, AProcessErrorSilencesTheBlock)
{
    auto instance = make();
    instance->prepareToPlay (48000.0, 64);
    control.process_error = 1;
    auto buffer = block (64);
    play (*instance, buffer);
    // The plug-in was called and reported an error, so whatever it left in the buffer is replaced
    // with silence.
    EXPECT_EQ (control.process_calls, 1);
    EXPECT_TRUE (silent (buffer));

    control.process_error = 0;
    // The flag takes effect when processing starts, so the plug-in is released and prepared to
    // make the next block start it afresh.
    control.fail_start_processing = 1;
    instance->releaseResources();
    instance->prepareToPlay (48000.0, 64);
    auto refused = block (64);
    play (*instance, refused);
    EXPECT_TRUE (silent (refused));
    // Still 1: a plug-in that refuses to start isn't asked to process. The block is silent here,
    // whereas an inactive plug-in lets the input through.
    EXPECT_EQ (control.process_calls, 1);
}

TEST_F (ClapInstanceTest, StateIsSavedAndLoadedThroughThePlugIn)
{
    auto instance = make();
    // Written straight into the plug-in, so the saved state has to come from the plug-in and not
    // from values the host remembers.
    control.gain = 0.5;
    control.mode = 2.0;

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    ASSERT_EQ (saved.getSize(), 28u);
    EXPECT_EQ (juce::String ((const char*)saved.getData(), 4), "FFBS");

    // Moved away from the saved value so that the 0.5 checked below can only come from the load.
    control.gain = 1.0;
    instance->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_TRUE (clapStateLoaded (instance.get()));
    EXPECT_DOUBLE_EQ (control.gain, 0.5);
    // The values are read again after the load.
    EXPECT_FLOAT_EQ (parameterNamed (*instance, "Mode")->getValue(), 2.0f / 3.0f);

    // The read-back check asks the same of the instance.
    const auto* report = dynamic_cast<const StateAcceptanceReport*> (instance.get());
    ASSERT_NE (report, nullptr);
    EXPECT_TRUE (report->pluginAcceptedLastState());

    // The same bytes are refused this time. The answer is about the last state alone, so the
    // earlier success must not linger.
    control.refuse_load = 1;
    instance->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_FALSE (clapStateLoaded (instance.get()));
    EXPECT_FALSE (report->pluginAcceptedLastState());

    // An empty state calls no load.
    control.refuse_load = 0;
    const auto loads = control.loads;
    // Two forms of empty: no pointer at all, and a valid pointer with length 0. Neither may reach
    // the plug-in.
    instance->setStateInformation (nullptr, 0);
    instance->setStateInformation (saved.getData(), 0);
    EXPECT_EQ (control.loads, loads);
    // An empty state counts as not loaded, even though the plug-in refused nothing. Asking about
    // no instance gives the same answer.
    EXPECT_FALSE (clapStateLoaded (instance.get()));
    EXPECT_FALSE (clapStateLoaded (nullptr));
}

TEST_F (ClapInstanceTest, AnEndlessStateEndsAtTheLimitAsAnEmptyBlock)
{
    auto instance = make();
    control.endless_state = 1;
    juce::MemoryBlock saved;
    // Starts with 16 bytes so that the size 0 below shows the block was emptied, not just left
    // alone.
    saved.setSize (16);
    instance->getStateInformation (saved);
    EXPECT_EQ (saved.getSize(), 0u);
    // Asked once: the save is cut off at the limit and not tried again. A state cut short would be
    // of no use, so nothing of it is handed over.
    EXPECT_EQ (control.saves, 1);
}

TEST_F (ClapInstanceTest, WithoutStateOrAudioPortsThereIsNothingToSaveAndNoBus)
{
    // Both are set before creation, since the buses are already fixed when the instance is
    // returned.
    control.no_state = 1;
    control.no_audio_ports = 1;
    auto instance = make();
    EXPECT_EQ (instance->getBusCount (true), 0);
    EXPECT_EQ (instance->getBusCount (false), 0);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    EXPECT_EQ (saved.getSize(), 0u);
    // Not empty, but without the state extension there is nobody to hand it to, so it counts as
    // not loaded.
    instance->setStateInformation ("FFBS", 4);
    EXPECT_FALSE (clapStateLoaded (instance.get()));

    instance->prepareToPlay (48000.0, 64);
    auto buffer = block (64, 1);
    play (*instance, buffer);
    // Having no audio ports doesn't keep a plug-in from processing: it is called with no buffers
    // in or out.
    EXPECT_EQ (control.process_calls, 1);
    EXPECT_EQ (control.audio_inputs_count, 0u);
    EXPECT_EQ (control.audio_outputs_count, 0u);
}

TEST_F (ClapInstanceTest, OnlyItsOwnLayoutIsSupportedAndItsDescriptionIsFilledIn)
{
    auto instance = make();
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Main In");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output 1");

    juce::AudioProcessor::BusesLayout own;
    own.inputBuses.add (juce::AudioChannelSet::stereo());
    own.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->checkBusesLayoutSupported (own));

    // The variants are copies that differ from the supported layout in one thing each, first the
    // width of the input and then the number of outputs.
    auto mono = own;
    mono.inputBuses.set (0, juce::AudioChannelSet::mono());
    EXPECT_FALSE (instance->checkBusesLayoutSupported (mono));
    auto extra = own;
    extra.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (instance->checkBusesLayoutSupported (extra));

    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.pluginFormatName, "CLAP");
    EXPECT_EQ (description.manufacturerName, "Halverin Tests");
    EXPECT_EQ (description.category, "audio-effect|stereo");
    EXPECT_EQ (description.fileOrIdentifier, file.getFullPathName());
    // The number is derived from the plug-in's id, so it doesn't depend on where the file lies.
    EXPECT_EQ (description.uniqueId, juce::String (test::testGainId).hashCode());
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_FALSE (description.isInstrument);
}

TEST_F (ClapInstanceTest, TheTailIsInSecondsAndEndlessFromTheLargestInteger)
{
    struct Case
    {
        uint32_t samples;
        double seconds;
    };
    // At 48000 Hz, 4800 samples are 0.1 seconds. 2147483646 is the last length taken as a number;
    // from 2147483647, the largest signed 32-bit integer, the tail has no end.
    const Case cases[] = {
        {0, 0.0}, {4800, 0.1}, {2147483646u, 2147483646.0 / 48000.0}, {2147483647u, INFINITY}, {4294967295u, INFINITY}};

    auto instance = make();
    // The plug-in gives its tail in samples, so the instance needs a rate to turn it into seconds.
    instance->prepareToPlay (48000.0, 64);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        control.tail_samples = c.samples;
        // Compared exactly, which also works for the endless tail, as infinity equals itself. The
        // tail is asked for anew each time, so no further prepare is needed between cases.
        EXPECT_EQ (instance->getTailLengthSeconds(), c.seconds);
    }
}

TEST_F (ClapInstanceTest, LatencyIsReadAtActivationAndWhenThePlugInSaysItChanged)
{
    control.latency_samples = 32;
    auto instance = make();
    instance->prepareToPlay (48000.0, 64);
    EXPECT_EQ (instance->getLatencySamples(), 32);

    // On the message thread the new latency is read within the call, with no message loop run.
    ClapTree::act (file, HALVERIN_TEST_CLAP_LATENCY_CHANGED, 64);
    EXPECT_EQ (instance->getLatencySamples(), 64);

    // Reported on a foreign thread, the 96 isn't taken over by the call itself, and the instance
    // still shows 64 after the join.
    std::thread other ([this] { ClapTree::act (file, HALVERIN_TEST_CLAP_LATENCY_CHANGED, 96); });
    other.join();
    EXPECT_EQ (instance->getLatencySamples(), 64);
}

TEST_F (ClapInstanceTest, ProcessingABlockAllocatesNothing)
{
    auto instance = make();
    instance->prepareToPlay (48000.0, 64);
    auto* gain = parameterNamed (*instance, "Gain");
    auto buffer = block (64);
    juce::MidiBuffer midi;
    // Room is made beforehand, so that events written into the buffer during the counted block
    // don't make it grow.
    midi.ensureSize (4096);
    play (*instance, buffer, midi); // the plug-in starts processing

    // Queued before the counting starts. The counted block then has 100 parameter changes and a
    // note to deliver, the kind of load that would tempt a container to grow.
    for (int i = 0; i < 100; ++i)
        gain->setValue ((float)(i % 10) / 10.0f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 0);

    test::AudioThreadAllocations::reset();
    std::thread audio (
        [&]
        {
            // Opened inside the thread, around processBlock alone, so starting the thread doesn't
            // count.
            const test::AudioThreadAllocations::Scope counted;
            instance->processBlock (buffer, midi);
        });
    audio.join();
    EXPECT_EQ (test::AudioThreadAllocations::allocations(), 0);
    EXPECT_EQ (test::AudioThreadAllocations::frees(), 0);
    // 100 changes and 1 note: the block without allocations really did the work.
    EXPECT_EQ (control.events_seen, 101u);
}
