/*
 * Checks the services a CLAP host offers, both by calling the host's extension tables directly and
 * by loading a test gain plug-in that calls them itself. A plug-in test places a copy of the
 * module, takes the control struct that steers the plug-in and counts its calls, and creates an
 * instance. The plug-in is then made to ask for something, through ClapTree::act or a flag in the
 * struct, and the counts, values and log lines are compared. The test's own thread is the message
 * thread, so posted work stands still until a test runs the message loop. That separates what was
 * served inside a call from what was put off. Audio and other threads live briefly and are joined
 * before their results are read.
 */
#include "hosting/clap/ClapHostServices.h"
#include "hosting/clap/ClapAbiExtensions.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
// Finds the gain by id in the file's list and creates it at 48000 Hz with blocks of 64. The error
// text is dropped, so a caller sees a failed creation, or a file without the gain, as a null
// pointer.
std::unique_ptr<juce::AudioPluginInstance> makeGain (const juce::File& file)
{
    for (const auto& plugin : pluginsOfClapFile (file))
        if (plugin.id == test::testGainId)
        {
            juce::String error;
            return createClapInstance (plugin, 48000.0, 64, error);
        }
    return nullptr;
}

const clap_host_thread_check_t& threadCheck()
{
    // The lookup hands back an untyped pointer, so the id and the struct in the cast have to
    // match. A null host will do, since these answers don't depend on one.
    return *static_cast<const clap_host_thread_check_t*> (clapHostGetExtension (nullptr, CLAP_EXT_THREAD_CHECK));
}
} // namespace

TEST (ClapHostServices, OffersExactlyItsNineExtensionsWhateverTheHost)
{
    const char* offered[] = {"clap.log",  "clap.thread-check", "clap.params",     "clap.state", "clap.latency",
                             "clap.tail", "clap.audio-ports",  "clap.note-ports", "clap.gui"};
    ClapHostData data;
    const auto host = makeClapHost (data);
    // Collects the table addresses. Two ids answered with the same table would leave fewer than
    // nine entries, which the checks inside the loop alone would not show.
    std::set<const void*> distinct;

    for (const auto* id : offered)
    {
        SCOPED_TRACE (id);
        const auto* extension = host->get_extension (host.get(), id);
        EXPECT_NE (extension, nullptr);
        // The same address with and without a host means the tables are shared by the hosts and
        // not built for each.
        EXPECT_EQ (extension, clapHostGetExtension (nullptr, id));
        distinct.insert (extension);
    }
    EXPECT_EQ (distinct.size(), 9u);

    // Near misses show that the id is compared whole and by case: "clap.gui.x" is longer than an
    // offered id, "clap.lo" is the start of one, and "CLAP.LOG" differs in case alone.
    for (const auto* id : {"clap.timer-support", "clap.posix-fd-support", "clap.gui.x", "clap.lo", "", "CLAP.LOG"})
        EXPECT_EQ (host->get_extension (host.get(), id), nullptr) << id;
    EXPECT_EQ (host->get_extension (host.get(), nullptr), nullptr);

    EXPECT_EQ (juce::String (host->name), "HALVERIN");
    EXPECT_EQ (juce::String (host->vendor), "Quorlin");
    EXPECT_EQ (juce::String (host->version), "1.0");
    EXPECT_EQ (host->clap_version.major, 1u);
    EXPECT_EQ (host->clap_version.minor, 2u);
    EXPECT_EQ (host->clap_version.revision, 10u);
    // The host keeps a pointer to the caller's data and no copy of it, so the data is declared
    // first and outlives the host.
    EXPECT_EQ (host->host_data, &data);

    const auto* notePorts =
        static_cast<const clap_host_note_ports_t*> (clapHostGetExtension (nullptr, "clap.note-ports"));
    // The dialects are bits: 1 for CLAP notes plus 2 for plain MIDI gives 3.
    EXPECT_EQ (notePorts->supported_dialects (host.get()), 3u);
    const auto* audioPorts =
        static_cast<const clap_host_audio_ports_t*> (clapHostGetExtension (nullptr, "clap.audio-ports"));
    EXPECT_FALSE (audioPorts->is_rescan_flag_supported (host.get(), 1));
}

TEST (ClapHostServices, LogsWarningsWithTheName_OrPlugInBeforeAnOwner_AndNothingFromTheAudioThread)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    test::CapturedLog log;
    const auto* hostLog = static_cast<const clap_host_log_t*> (clapHostGetExtension (nullptr, CLAP_EXT_LOG));

    ClapHostData data;
    const auto host = makeClapHost (data);
    // No instance stands behind this host data yet, so the line can't carry a plug-in's name and
    // falls back to "plug-in". The null host below gets the same wording.
    hostLog->log (host.get(), CLAP_LOG_ERROR, "early");
    hostLog->log (nullptr, CLAP_LOG_WARNING, "hostless");
    // Information ranks below a warning and is left out of the log. The error after it is severe
    // enough but has no text, and must be dropped without reading the null pointer.
    hostLog->log (host.get(), CLAP_LOG_INFO, "information");
    hostLog->log (host.get(), CLAP_LOG_ERROR, nullptr);

    auto instance = makeGain (file);
    ASSERT_NE (instance, nullptr);
    ClapTree::act (file, HALVERIN_TEST_CLAP_WARN);

    instance->prepareToPlay (48000.0, 64);
    control.warn_in_process = 1;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    std::thread audio ([&] { instance->processBlock (buffer, midi); });
    audio.join();
    // Proves that process ran with its warning switched on. Without this, a missing second
    // "careful" line could just mean that the plug-in was never called.
    EXPECT_EQ (control.process_calls, 1);

    EXPECT_EQ (log.starting ("TOLVEN: CLAP "),
               juce::StringArray ({"TOLVEN: CLAP plug-in says: early", "TOLVEN: CLAP plug-in says: hostless",
                                   "TOLVEN: CLAP Halverin Clap Gain says: careful"}));
}

TEST (ClapHostServices, TheThreadCheckKnowsTheMessageThreadAndTheMarkedAudioThread)
{
    const auto& check = threadCheck();
    EXPECT_TRUE (check.is_main_thread (nullptr));
    EXPECT_FALSE (check.is_audio_thread (nullptr));
    {
        const AudioThreadScope marked;
        // The mark turns both answers round: the message thread, while it stands in for the audio
        // thread, no longer counts as the main thread.
        EXPECT_FALSE (check.is_main_thread (nullptr));
        EXPECT_TRUE (check.is_audio_thread (nullptr));
        {
            const AudioThreadScope nested;
        }
        EXPECT_TRUE (inAudioThread()); // the inner scope gave back what it found
    }
    EXPECT_FALSE (inAudioThread());

    // Both start as true, so the false expected below can only have been written by the other
    // thread. The join comes before the reads because these are plain bools.
    bool otherMain = true, otherAudio = true;
    std::thread other (
        [&]
        {
            otherMain = check.is_main_thread (nullptr);
            otherAudio = check.is_audio_thread (nullptr);
        });
    other.join();
    EXPECT_FALSE (otherMain);
    EXPECT_FALSE (otherAudio);
}

TEST (ClapHostServices, StopProcessingInDeactivateRunsAsTheAudioThread)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    auto instance = makeGain (file);
    instance->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // One block has to be played first, because processing starts with a block and not with
    // prepareToPlay. Without it releaseResources would have no processing to stop.
    std::thread audio ([&] { instance->processBlock (buffer, midi); });
    audio.join();

    // Neither 0 nor 1, so a stop_processing that never ran fails both checks further down instead
    // of passing by a leftover value.
    control.main_thread_in_stop = control.audio_thread_in_stop = -1;
    // Called on the message thread, though CLAP wants stop_processing on the audio thread. The
    // host marks the thread for the length of that call, and the last check sees the mark gone
    // again.
    instance->releaseResources();
    EXPECT_EQ (control.stop_processings, 1);
    EXPECT_EQ (control.main_thread_in_stop, 0);
    EXPECT_EQ (control.audio_thread_in_stop, 1);
    EXPECT_FALSE (inAudioThread());
}

TEST (ClapHostServices, ACallbackAskedDuringInitIsServedOnceTheInstanceExistsButRestartAndResizeAreNot)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    // The requests are set before creation because the plug-in's init runs inside it.
    control.request_callback_in_init = 1;
    control.request_restart_in_init = 1;
    control.request_resize_in_init = 1;
    // Starts at -1 so that the 0 checked below is the host's real refusal and not a field that was
    // never written.
    control.request_resize_in_init_answer = -1;

    auto instance = makeGain (file);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (control.request_resize_in_init_answer, 0);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return control.on_main_thread_calls == 1; }));

    instance->prepareToPlay (48000.0, 64);
    test::runMessageLoopFor (100);
    // A restart kept from init would show up here as a second activation. The 100 ms of message
    // loop before this give it time to appear.
    EXPECT_EQ (control.activations, 1);
    EXPECT_EQ (control.on_main_thread_calls, 1);

    // Asked from another thread, served on the message thread.
    std::thread other ([&] { ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_CALLBACK); });
    other.join();
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return control.on_main_thread_calls == 2; }));
}

TEST (ClapHostServices, ARestartAskedWhileActiveButIdleRestartsAtOnce)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    bool hookCalled = false;
    // The hook holds a reference to a local variable, so it is emptied at the end of the test,
    // before that variable goes.
    setClapRestartHook ([&hookCalled] { hookCalled = true; });

    auto instance = makeGain (file);
    // Rate and block differ from the 48000 and 64 used at creation. A restart that fell back on
    // those would fail the checks for 44100 and 32.
    instance->prepareToPlay (44100.0, 32);
    // No block has been played, so there is no processing for an audio thread to stop first, and
    // the message thread can restart the plug-in by itself.
    ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_RESTART);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return control.activations == 2; }));
    EXPECT_TRUE (hookCalled);
    EXPECT_EQ (control.activated_rate, 44100.0);
    EXPECT_EQ (control.activated_max_frames, 32u);
    setClapRestartHook ({});
}

TEST (ClapHostServices, ARescanOfTheListIsLoggedAndTheListKept)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    auto instance = makeGain (file);
    const auto count = instance->getParameters().size();
    test::CapturedLog log;

    // Changes the value inside the plug-in behind the host's back. The host's parameter is out of
    // date until it asks the plug-in again.
    control.gain = 0.3;
    ClapTree::act (file, HALVERIN_TEST_CLAP_RESCAN_INFO);
    // No message loop has run since the request, so a rescan asked on the message thread has to be
    // served within the call.
    EXPECT_EQ (log.starting ("TOLVEN: CLAP "),
               juce::StringArray ("TOLVEN: CLAP Halverin Clap Gain changed its list of parameters; HALVERIN keeps the "
                                  "list it read when it loaded."));
    EXPECT_EQ (instance->getParameters().size(), count);
    EXPECT_FLOAT_EQ (instance->getParameters()[0]->getValue(), 0.3f); // the values were read again
}

// Asked inside process: the audio thread writes no log and tells no listener; the message thread
// reads the values and logs the line soon after.
TEST (ClapHostServices, ARescanAskedOnTheAudioThreadIsServedOnTheMessageThread)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    auto instance = makeGain (file);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 64);

    // Notes how often it was told and on which thread. The fields are atomic because a call on the
    // wrong thread is the very thing the test looks for.
    struct Told final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            ++times;
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> times{0};
        std::atomic<bool> onMessageThread{false};
    } told;
    instance->getParameters()[0]->addListener (&told);
    test::CapturedLog log;

    control.gain = 0.3;
    control.rescan_in_process = 1;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    std::thread audio ([&] { instance->processBlock (buffer, midi); });
    audio.join();
    control.rescan_in_process = 0;
    EXPECT_EQ (control.process_calls, 1);
    // The block is over and the message loop hasn't run yet, so a log line or a listener call at
    // this point would have come from the audio thread.
    EXPECT_TRUE (log.starting ("TOLVEN: CLAP ").isEmpty());
    EXPECT_EQ (told.times.load(), 0);

    // The wait ends with the log line, so the checks below also demand that the value was read and
    // the listener told by the time that line appears.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !log.starting ("TOLVEN: CLAP ").isEmpty(); }));
    EXPECT_EQ (log.starting ("TOLVEN: CLAP "),
               juce::StringArray ("TOLVEN: CLAP Halverin Clap Gain changed its list of parameters; HALVERIN keeps the "
                                  "list it read when it loaded."));
    EXPECT_FLOAT_EQ (instance->getParameters()[0]->getValue(), 0.3f);
    EXPECT_EQ (told.times.load(), 1);
    EXPECT_TRUE (told.onMessageThread.load());
    // The listener is a local declared after the instance and is destroyed before it, so it has to
    // be taken off the parameter first.
    instance->getParameters()[0]->removeListener (&told);
}

// Asked on a thread of the plug-in's own: the values are read and the listeners told on the
// message thread, never beside it.
TEST (ClapHostServices, ARescanAskedOnAThreadOfThePlugInsOwnIsServedOnTheMessageThread)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    auto instance = makeGain (file);
    ASSERT_NE (instance, nullptr);

    struct Told final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            ++times;
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> times{0};
        std::atomic<bool> onMessageThread{false};
    } told;
    instance->getParameters()[0]->addListener (&told);
    test::CapturedLog log;

    control.gain = 0.3;
    // Taken before the request so that reads made earlier, such as those during creation, don't
    // count. An unchanged number after the join shows that the plug-in's thread read nothing
    // itself.
    const auto readsBefore = control.get_value_calls;
    std::thread own ([&] { ClapTree::act (file, HALVERIN_TEST_CLAP_RESCAN_INFO); });
    own.join();
    EXPECT_EQ (control.get_value_calls, readsBefore);
    EXPECT_EQ (told.times.load(), 0);

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !log.starting ("TOLVEN: CLAP ").isEmpty(); }));
    EXPECT_EQ (log.starting ("TOLVEN: CLAP "),
               juce::StringArray ("TOLVEN: CLAP Halverin Clap Gain changed its list of parameters; HALVERIN keeps the "
                                  "list it read when it loaded."));
    EXPECT_FLOAT_EQ (instance->getParameters()[0]->getValue(), 0.3f);
    EXPECT_EQ (told.times.load(), 1);
    EXPECT_TRUE (told.onMessageThread.load());
    instance->getParameters()[0]->removeListener (&told);
}

TEST (ClapHostServices, AFlushIsServedOnlyWhileInactive)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);
    auto instance = makeGain (file);

    ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_FLUSH);
    // Inactive, the plug-in gets no blocks that could carry its events, so the host calls flush
    // from the message loop.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return control.flush_calls == 1; }));

    instance->prepareToPlay (48000.0, 64);
    // Active, the plug-in exchanges its events in process, so the same request must lead to no
    // flush. The count is still 1 after 100 ms of message loop.
    ClapTree::act (file, HALVERIN_TEST_CLAP_REQUEST_FLUSH);
    test::runMessageLoopFor (100);
    EXPECT_EQ (control.flush_calls, 1);
}
