#include "session/TakePrints.h"

#include "app/base/CrashMemory.h"
#include "session/InputEffects.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorlin::tolven;

namespace
{

const InputKey input1{"Babyface", 0, false};

/** TakePrints over a temporary folder, with a fake clock, a loader of gain processors and a
    Live that keeps the requests for the test to answer. */
struct TakePrintsTest : ::testing::Test
{
    quorlin::tolven::test::TemporaryHome home;
    std::unique_ptr<InputChainStore> store;
    std::unique_ptr<TakePrints> prints;
    double clock = 1000.0;
    bool inputKnown = true;
    int loads = 0, swapsAsked = 0;
    int failLoadAt = -1; // the load, counted from 0, that fails with loadError
    juce::String loadError;
    juce::String lastSwapFile;
    std::function<void (const LiveTakeAnswer&)> pendingSwap, pendingRestore;

    void SetUp() override
    {
        home.dataFolder().createDirectory();
        store = std::make_unique<InputChainStore> (home.dataFolder(), false);
        PresetPlugin gain;
        gain.name = "Gain";
        gain.kind = kindClap;
        gain.id = "fake.gain";
        ASSERT_TRUE (store->addPlugin (input1, gain, -1));
        make (true, true);
    }

    void make (bool withSwap, bool withRestore)
    {
        TakePrints::Hooks hooks;
        hooks.inputKeyFor = [this] (const LiveTake&) { return inputKnown ? input1 : InputKey{}; };
        hooks.loadPlugin = [this] (const PresetPlugin&, juce::String& error) -> std::unique_ptr<juce::AudioProcessor>
        {
            if (loads++ == failLoadAt)
            {
                error = loadError;
                return nullptr;
            }
            return std::make_unique<quorlin::tolven::test::GainProcessor> (0.5f);
        };
        if (withSwap)
            hooks.sendSwap = [this] (const juce::String&, const juce::String& file, auto done)
            {
                ++swapsAsked;
                lastSwapFile = file;
                pendingSwap = std::move (done);
            };
        if (withRestore)
            hooks.sendRestore = [this] (const juce::String&, auto done) { pendingRestore = std::move (done); };
        hooks.clock = [this] { return clock; };
        prints = std::make_unique<TakePrints> (*store, std::move (hooks));
    }

    juce::File writeWav (const juce::String& name)
    {
        auto file = home.dataFolder().getChildFile (name);
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        stream.release();
        juce::AudioBuffer<float> data (2, 4800);
        for (int i = 0; i < 4800; ++i)
            data.setSample (0, i, 0.25f), data.setSample (1, i, -0.25f);
        writer->writeFromAudioSampleBuffer (data, 0, 4800);
        return file;
    }

    LiveTake take (const juce::String& id, const juce::String& file = {})
    {
        LiveTake t;
        t.valid = true;
        t.take = id;
        t.trackName = "Bass";
        t.name = "Bass " + id;
        t.file = file.isNotEmpty() ? file : writeWav ("Bass " + id + ".wav").getFullPathName();
        return t;
    }

    const TakeFact& fact (const juce::String& id)
    {
        static TakeFact none;
        static std::vector<TakeFact> all;
        all = prints->facts();
        for (const auto& f : all)
            if (f.take == id)
                return f;
        return none;
    }

    LiveTakeAnswer answer (const juce::String& id, bool ok, const juce::String& error = {})
    {
        LiveTakeAnswer a;
        a.valid = true;
        a.take = id;
        a.ok = ok;
        a.error = error;
        return a;
    }

    /** Lets the file checks see a finished file and the print run until Live is asked. */
    void printUntilAsked (const juce::String& id)
    {
        clock += 300.0;
        prints->timerCallback();
        ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return fact (id).state == 3; }, 60000))
            << fact (id).text;
    }
};

TEST_F (TakePrintsTest, ATakeIsPrintedSwappedAndRestored)
{
    prints->addTake (take ("12"));
    EXPECT_EQ (fact ("12").text, "Bass take 12: waiting for Live to finish writing it.");
    printUntilAsked ("12");
    EXPECT_EQ (loads, 1);
    const auto printed = juce::File (lastSwapFile);
    EXPECT_EQ (printed.getFileName(), "Bass 12 (printed).wav");
    EXPECT_TRUE (printed.existsAsFile());

    auto ok = answer ("12", true);
    ok.notKept = {"warping", "markers", "color", "loop_start"};
    pendingSwap (ok);
    EXPECT_EQ (fact ("12").state, 4);
    EXPECT_EQ (fact ("12").text, "Bass take 12: printed with 1 input effect. The dry take is kept beside it. Live "
                                 "didn't keep its Warp, Warp markers, colour and loop, so check the clip in Live.");
    EXPECT_TRUE (fact ("12").canRestore);

    ASSERT_TRUE (prints->restore ("12"));
    EXPECT_EQ (fact ("12").text, "Bass take 12: Live is putting the dry take back.");
    pendingRestore (answer ("12", false, "not_swapped"));
    EXPECT_EQ (fact ("12").state, 5);
    EXPECT_EQ (fact ("12").text, "Bass take 12 plays its dry take again. The printed file stays beside it.");

    // Undo and redo in Live.
    LiveTakeChange change;
    change.valid = true;
    change.take = "12";
    change.swapped = true;
    prints->takeChanged (change);
    EXPECT_EQ (fact ("12").state, 4);
    change.swapped = false;
    prints->takeChanged (change);
    EXPECT_EQ (fact ("12").state, 5);
    EXPECT_EQ (fact ("12").text, "Bass take 12 plays the dry take again: the swap was undone in Live.");

    // Printed again, it gets the next name.
    ASSERT_TRUE (prints->printAgain ("12"));
    printUntilAsked ("12");
    EXPECT_EQ (juce::File (lastSwapFile).getFileName(), "Bass 12 (printed 2).wav");
}

TEST_F (TakePrintsTest, AnUndoInLiveWhileATakePrintsAgainHoldsNoLaterTakeBack)
{
    prints->addTake (take ("12"));
    printUntilAsked ("12");
    pendingSwap (answer ("12", true));
    ASSERT_TRUE (prints->printAgain ("12"));
    prints->addTake (take ("13"));
    EXPECT_EQ (fact ("13").text, "Bass take 13 waits until the take before it is printed.");

    // Live's file watch for the second print is under way when the user undoes the swap.
    LiveTakeChange change;
    change.valid = true;
    change.take = "12";
    change.swapped = false;
    prints->takeChanged (change);

    printUntilAsked ("12");
    EXPECT_EQ (juce::File (lastSwapFile).getFileName(), "Bass 12 (printed 2).wav");
    pendingSwap (answer ("12", true));
    EXPECT_EQ (fact ("12").state, 4);
    printUntilAsked ("13");
}

// A print again that doesn't come through leaves Live on the earlier print, not on the dry take.
TEST_F (TakePrintsTest, APrintAgainThatFailsSaysTheEarlierPrintStillPlays)
{
    prints->addTake (take ("12"));
    printUntilAsked ("12");
    pendingSwap (answer ("12", true));

    failLoadAt = 1; // the second print's plug-in
    ASSERT_TRUE (prints->printAgain ("12"));
    clock += 300.0;
    prints->timerCallback();
    ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return fact ("12").state == 6; }, 5000));
    EXPECT_EQ (fact ("12").text, "Bass take 12 wasn't printed: Gain couldn't be loaded. Live still plays the take's "
                                 "earlier print. Press Try again to print it once more.");

    // Tried again, Live refuses the swap: still the earlier print.
    ASSERT_TRUE (prints->printAgain ("12"));
    printUntilAsked ("12");
    pendingSwap (answer ("12", false, "refused"));
    EXPECT_EQ (fact ("12").text, "Bass take 12 is printed again, but Live still plays the take's earlier print. Live "
                                 "didn't answer as HALVERIN expected. Press Try again.");

    // Back on the dry take, a print again that is cancelled leaves the dry take playing, unless
    // Live's redo put the earlier print back meanwhile.
    ASSERT_TRUE (prints->swapAgain ("12"));
    pendingSwap (answer ("12", true));
    ASSERT_TRUE (prints->restore ("12"));
    pendingRestore (answer ("12", true));
    ASSERT_TRUE (prints->printAgain ("12"));
    ASSERT_TRUE (prints->cancel ("12"));
    EXPECT_EQ (fact ("12").text, "Bass take 12 wasn't printed: you cancelled it. The dry take plays as it was.");

    ASSERT_TRUE (prints->printAgain ("12"));
    LiveTakeChange redo;
    redo.valid = true;
    redo.take = "12";
    redo.swapped = true;
    prints->takeChanged (redo);
    EXPECT_EQ (fact ("12").text, "Bass take 12: waiting for Live to finish writing it.");
    ASSERT_TRUE (prints->cancel ("12"));
    EXPECT_EQ (fact ("12").text,
               "Bass take 12 wasn't printed: you cancelled it. Live still plays the take's earlier print.");
}

TEST_F (TakePrintsTest, APlayingClipIsTriedEveryTwoSecondsThirtyTimes)
{
    prints->addTake (take ("1"));
    printUntilAsked ("1");
    pendingSwap (answer ("1", false, "playing"));
    EXPECT_EQ (fact ("1").text, "Bass take 1 is playing in Live. Stop it, and HALVERIN swaps its audio.");
    EXPECT_FALSE (prints->cancel ("1"));
    for (int i = 1; i <= 30; ++i)
    {
        clock += 1999.0;
        prints->timerCallback();
        ASSERT_EQ (swapsAsked, i);
        clock += 1.0;
        prints->timerCallback();
        ASSERT_EQ (swapsAsked, i + 1);
        pendingSwap (answer ("1", false, "playing"));
    }
    EXPECT_EQ (fact ("1").state, 6);
    EXPECT_EQ (fact ("1").text, "Bass take 1 is printed, but Live still plays the dry take. Live didn't answer as "
                                "HALVERIN expected. Press Try again.");
    EXPECT_TRUE (fact ("1").canSwapAgain);
}

TEST_F (TakePrintsTest, ALateAnswerStillSettlesTheTake)
{
    prints->addTake (take ("1"));
    printUntilAsked ("1");
    pendingSwap (answer ("1", false, "no_answer"));
    EXPECT_EQ (fact ("1").text,
               "Bass take 1 is printed, but Live still plays the dry take. Live didn't answer, so "
               "HALVERIN can't tell which audio the clip plays. Check the take in Live, then try again.");
    prints->takeAnswer (answer ("1", true));
    EXPECT_EQ (fact ("1").state, 4);
}

TEST_F (TakePrintsTest, WithoutLiveEveryRequestIsNotConnected)
{
    make (false, false);
    prints->addTake (take ("1"));
    clock += 300.0;
    prints->timerCallback();
    ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return fact ("1").state == 6; }, 60000));
    EXPECT_EQ (fact ("1").text, "Bass take 1 is printed, but Live still plays the dry take. HALVERIN isn't connected "
                                "to Live. Try again once it is.");
}

TEST_F (TakePrintsTest, TakesThatStayDrySayWhy)
{
    LiveTake other = take ("1");
    prints->addTake (other);
    EXPECT_EQ (fact ("1").state, 1);

    inputKnown = false;
    prints->addTake (take ("2"));
    EXPECT_EQ (fact ("2").text, "Bass take 2 was recorded before HALVERIN knew this track's input, so it stays dry. "
                                "Arm the track once and record again.");
    EXPECT_EQ (fact ("2").state, 0);

    inputKnown = true;
    prints->setPrinting (false);
    prints->addTake (take ("3"));
    EXPECT_EQ (fact ("3").text, "Bass take 3 stays dry: printing input effects is off.");

    prints->setPrinting (true);
    store->setPluginOn (input1, 0, false);
    prints->addTake (take ("4"));
    EXPECT_EQ (fact ("4").text, "Bass take 4 stays dry: no input effects are on for " + inputKeyName (input1) + ".");
    EXPECT_EQ (swapsAsked, 0);
}

TEST_F (TakePrintsTest, CancelInEachState)
{
    prints->addTake (take ("1"));
    prints->addTake (take ("2"));
    EXPECT_EQ (fact ("2").text, "Bass take 2 waits until the take before it is printed.");
    EXPECT_TRUE (prints->cancel ("2"));
    EXPECT_EQ (fact ("2").text, "Bass take 2 wasn't printed: you cancelled it. The dry take plays as it was.");
    EXPECT_TRUE (prints->cancel ("1")); // watching Live's file
    EXPECT_EQ (fact ("1").state, 6);
    EXPECT_FALSE (prints->cancel ("1"));

    // While the job runs: a long take, and a block observer that holds the print until the cancel
    // was asked (at most 10 s), so the print can't end first on a fast machine.
    make (true, true);
    std::atomic<bool> running{false};
    std::atomic<bool> cancelAsked{false};
    TakePrints::Hooks hooks;
    prints.reset();
    hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
    hooks.loadPlugin = [] (const PresetPlugin&, juce::String&) -> std::unique_ptr<juce::AudioProcessor>
    { return std::make_unique<quorlin::tolven::test::GainProcessor> (1.0f); };
    hooks.clock = [this] { return clock; };
    hooks.adjustRequest = [&] (PrintRequest& r)
    {
        r.blockObserver = [&] (juce::int64)
        {
            running = true;
            for (int ms = 0; ms < 10000 && !cancelAsked.load(); ++ms)
                juce::Thread::sleep (1);
        };
    };
    prints = std::make_unique<TakePrints> (*store, std::move (hooks));
    prints->addTake (take ("3"));
    clock += 300.0;
    prints->timerCallback();
    ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return running.load(); }, 60000));
    EXPECT_EQ (fact ("3").text, "Bass take 3: printing 1 input effect.");
    EXPECT_TRUE (prints->cancel ("3"));
    cancelAsked = true;
    ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return fact ("3").state == 6; }, 60000));
    EXPECT_EQ (fact ("3").text, "Bass take 3 wasn't printed: you cancelled it. The dry take plays as it was.");
    EXPECT_FALSE (home.dataFolder().getChildFile ("Bass 3 (printed).wav").exists());
}

TEST_F (TakePrintsTest, TheSixtyFifthTakeDropsTheOldestIdleOne)
{
    prints->setPrinting (false);
    const auto path = writeWav ("Any.wav").getFullPathName();
    for (int i = 1; i <= 65; ++i)
        prints->addTake (take (juce::String (i), path));
    const auto all = prints->facts();
    ASSERT_EQ (all.size(), 64u);
    EXPECT_EQ (all.front().take, "65");
    EXPECT_EQ (all.back().take, "2");
}

// Behind a take whose file Live is still writing, the queue keeps the limit too: the oldest take
// queued is refused, with its sentence in the log.
TEST_F (TakePrintsTest, TakesQueuedPastTheLimitRefuseTheOldestQueuedOne)
{
    quorlin::tolven::test::CapturedLog log;
    const auto unfinished = home.dataFolder().getChildFile ("Unfinished.wav");
    ASSERT_TRUE (unfinished.replaceWithText ("RIFF"));
    prints->addTake (take ("1", unfinished.getFullPathName()));
    const auto path = writeWav ("Any.wav").getFullPathName();

    for (int i = 2; i <= 70; ++i)
        prints->addTake (take (juce::String (i), path));

    const auto all = prints->facts();
    ASSERT_EQ (all.size(), TakePrints::entryLimit);
    EXPECT_EQ (all.back().take, "1");
    EXPECT_EQ (all.back().text, "Bass take 1: waiting for Live to finish writing it.");
    EXPECT_EQ (all[all.size() - 2].take, "8");

    const auto refused = log.starting ("TOLVEN: take 2 (");
    ASSERT_EQ (refused.size(), 2);
    EXPECT_TRUE (refused[1].endsWith ("Bass take 2 wasn't printed: more than 64 takes were waiting to print. The dry "
                                      "take plays as it was."))
        << refused[1];
    EXPECT_EQ (log.starting ("TOLVEN: take 1 (").size(), 1);
    EXPECT_EQ (log.starting ("TOLVEN: take 70 (").size(), 1);
}

TEST_F (TakePrintsTest, ATakePathOutsideAnAbsoluteRegularFileIsRefused)
{
    const auto target = writeWav ("Real.wav");
    const auto link = home.dataFolder().getChildFile ("Link.wav");
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    prints->addTake (take ("1", link.getFullPathName()));
    clock += 300.0;
    prints->timerCallback();
    clock += 300.0;
    prints->timerCallback();
    ASSERT_TRUE (quorlin::tolven::test::runMessageLoopUntil ([&] { return fact ("1").state == 6; }, 60000));
    EXPECT_EQ (fact ("1").text, "Bass take 1 wasn't printed, so the dry take plays as it was. Its file, Link.wav, "
                                "isn't a plain audio file, so HALVERIN leaves it alone. Record the take again.");
    EXPECT_EQ (home.dataFolder().findChildFiles (juce::File::findFiles, false, "*printed*").size(), 0);

    // A named pipe is refused before anything opens it: an open for reading would wait for a
    // writer. The stand-in writer finds a reader only when the watch opened the pipe, and lets it go.
    const auto pipe = home.dataFolder().getChildFile ("Pipe.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    std::atomic<bool> done{false}, opened{false};
    std::thread writer (
        [&]
        {
            while (!done.load())
            {
                if (const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    opened = true;
                    ::close (fd);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });
    prints->addTake (take ("3", pipe.getFullPathName()));
    done = true;
    writer.join();
    EXPECT_FALSE (opened.load()) << "the watch opened the pipe";
    EXPECT_EQ (fact ("3").state, 6);
    EXPECT_EQ (fact ("3").text, "Bass take 3 wasn't printed, so the dry take plays as it was. Its file, Pipe.wav, "
                                "isn't a plain audio file, so HALVERIN leaves it alone. Record the take again.");

    prints->addTake (take ("2", "relative/Take.wav"));
    for (int i = 0; i < 50; ++i)
    {
        clock += 300.0;
        prints->timerCallback();
    }
    EXPECT_EQ (fact ("2").state, 6);
    EXPECT_EQ (fact ("2").text, "Bass take 2 wasn't printed: Live's file for it wasn't finished, and nothing more came "
                                "for 10 seconds. The dry take plays as it was. Press Try again to print it once more.");
}

// Live writes the take's file while it records: a file that keeps growing is waited for past
// 10 seconds, and printed once it reads and stays the same at two checks.
TEST_F (TakePrintsTest, AFileLiveStillWritesIsWaitedFor)
{
    const auto file = home.dataFolder().getChildFile ("Bass 5.wav");
    ASSERT_TRUE (file.replaceWithText ("RIFF"));
    prints->addTake (take ("5", file.getFullPathName()));
    for (int i = 0; i < 50; ++i) // 15 seconds
    {
        ASSERT_TRUE (file.appendText ("more"));
        clock += 300.0;
        prints->timerCallback();
    }
    EXPECT_EQ (fact ("5").state, 1);
    EXPECT_EQ (fact ("5").text, "Bass take 5: waiting for Live to finish writing it.");

    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (writeWav ("Bass 5.wav"), file);
    clock += 300.0;
    prints->timerCallback();
    EXPECT_EQ (fact ("5").state, 1) << "seen readable once";
    printUntilAsked ("5");
    EXPECT_EQ (juce::File (lastSwapFile).getFileName(), "Bass 5 (printed).wav");
}

// A chain of three: each effect loads on its own, and the sentences count them.
TEST_F (TakePrintsTest, EveryEffectOfTheChainIsLoadedAndCounted)
{
    PresetPlugin gain;
    gain.name = "Gain";
    gain.kind = kindClap;
    gain.id = "fake.gain";
    ASSERT_TRUE (store->addPlugin (input1, gain, -1));
    ASSERT_TRUE (store->addPlugin (input1, gain, -1));
    prints->addTake (take ("8"));
    clock += 300.0;
    prints->timerCallback();
    EXPECT_EQ (fact ("8").text, "Bass take 8: printing 3 input effects.");
    printUntilAsked ("8");
    EXPECT_EQ (loads, 3);
    pendingSwap (answer ("8", true));
    EXPECT_EQ (fact ("8").text, "Bass take 8: printed with 3 input effects. The dry take is kept beside it.");
}

// A plug-in that doesn't load, and a clip Live lost, end the take with what to do.
TEST_F (TakePrintsTest, ALoadFailureOrALostClipSaysWhatToDo)
{
    struct Case
    {
        const char* what;
        const char* loadError;
        const char* text;
    };
    const Case cases[] = {
        {"a loader's sentence", "Gain crashed when it loaded last time.",
         "Bass take 1 wasn't printed, so the dry take plays as it was. Gain crashed when it loaded last time. "
         "Press Try again to print it once more."},
        {"a loader's sentence that says to try again", "Gain is busy. Try again in a moment.",
         "Bass take 1 wasn't printed, so the dry take plays as it was. Gain is busy. Try again in a moment."},
        {"no sentence: the plug-in is named", "",
         "Bass take 1 wasn't printed: Gain couldn't be loaded. The dry take plays as it was. Press Try again to "
         "print it once more."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        make (true, true);
        loads = 0;
        failLoadAt = 0;
        loadError = c.loadError;
        prints->addTake (take ("1"));
        clock += 300.0;
        prints->timerCallback();
        clock += 300.0;
        prints->timerCallback();
        EXPECT_EQ (fact ("1").state, 6);
        EXPECT_EQ (fact ("1").text, c.text);
        EXPECT_TRUE (fact ("1").canPrintAgain);
    }

    failLoadAt = -1;
    make (true, true);
    prints->addTake (take ("2"));
    printUntilAsked ("2");
    auto lost = answer ("2", false, "lost");
    lost.file = "/Set/Samples/Recorded/Bass 2.wav";
    pendingSwap (lost);
    EXPECT_EQ (fact ("2").state, 6);
    EXPECT_EQ (fact ("2").text, "Bass take 2: Live lost the take's clip, so the track has no clip for the take now. "
                                "Drag /Set/Samples/Recorded/Bass 2.wav back onto the track by hand.");
    EXPECT_FALSE (fact ("2").canPrintAgain);
    EXPECT_FALSE (fact ("2").canSwapAgain);
}

TEST (TakeDisplayName, NamesTakesAfterTheirTrack)
{
    struct Case
    {
        const char* track;
        const char* clip;
        const char* name;
    };
    for (const auto& c : {Case{"Bass", "Bass 12", "Bass take 12"}, Case{"Bass", "Bass 12 [2]", "Bass take 12"},
                          Case{"Bass", "Bass 007", "Bass take 7"}, Case{"Bass", "Intro", "Intro"},
                          Case{"Bass", "", "Bass take"}, Case{"", "", "The take"}, Case{"Bass", "Bass 1a", "Bass 1a"}})
    {
        LiveTake take;
        take.trackName = c.track;
        take.name = c.clip;
        EXPECT_EQ (takeDisplayName (take), c.name) << c.clip;
    }
    EXPECT_EQ (clipPropertyWords ({"warping", "markers", "color"}), "Warp, Warp markers and colour");
    EXPECT_EQ (clipPropertyWords ({"start_marker", "end_marker"}), "start and end");
    EXPECT_EQ (clipPropertyWords ({"odd_key"}), "odd_key");
    EXPECT_EQ (clipPropertyWords ({"launch_mode", "launch_quantization", "legato"}),
               "launch mode, launch quantization and Legato");
    EXPECT_EQ (
        clipPropertyWords ({"velocity_amount", "signature_numerator", "signature_denominator", "groove", "envelopes"}),
        "velocity amount, time signature, groove and envelopes");
}

} // namespace

TEST_F (TakePrintsTest, ATakeCancelledWhileAnEffectLoadsStaysCancelled)
{
    // A plug-in may run a loop of its own while it loads, in which the user's cancel arrives.
    for (const bool loadFails : {false, true})
    {
        SCOPED_TRACE (loadFails ? "the load fails" : "the load ends well");
        int jobs = 0;
        TakePrints::Hooks hooks;
        prints.reset();
        hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
        hooks.loadPlugin = [this, loadFails] (const PresetPlugin&,
                                              juce::String& error) -> std::unique_ptr<juce::AudioProcessor>
        {
            prints->cancel ("1");

            if (loadFails)
            {
                error = "Gain refused to load.";
                return nullptr;
            }

            return std::make_unique<quorlin::tolven::test::GainProcessor> (1.0f);
        };
        hooks.clock = [this] { return clock; };
        hooks.adjustRequest = [&jobs] (PrintRequest&) { ++jobs; };
        prints = std::make_unique<TakePrints> (*store, std::move (hooks));
        prints->addTake (take ("1"));
        clock += 300.0;
        prints->timerCallback();

        EXPECT_EQ (fact ("1").text, "Bass take 1 wasn't printed: you cancelled it. The dry take plays as it was.");
        EXPECT_EQ (jobs, 0);
    }
}

namespace
{
/** A plug-in that runs code of the test's as it closes, as one running a loop of its own would. */
struct ClosingGain : quorlin::tolven::test::GainProcessor
{
    std::function<void()> onClose;
    ~ClosingGain() override
    {
        if (onClose)
            onClose();
    }
};
} // namespace

TEST_F (TakePrintsTest, ACancelWhileTheEffectsCloseAfterThePrintFindsItDone)
{
    // A plug-in may run a loop of its own as it closes after the print, in which the user's
    // cancel arrives: the print is done by then, and the take goes on to be swapped in.
    std::optional<bool> cancelled;
    TakePrints::Hooks hooks;
    prints.reset();
    hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
    hooks.loadPlugin = [this, &cancelled] (const PresetPlugin&, juce::String&) -> std::unique_ptr<juce::AudioProcessor>
    {
        auto gain = std::make_unique<ClosingGain>();
        gain->onClose = [this, &cancelled] { cancelled = prints->cancel ("1"); };
        return gain;
    };
    hooks.sendSwap = [this] (const juce::String&, const juce::String& file, auto done)
    {
        lastSwapFile = file;
        pendingSwap = std::move (done);
    };
    hooks.clock = [this] { return clock; };
    prints = std::make_unique<TakePrints> (*store, std::move (hooks));

    prints->addTake (take ("1"));
    printUntilAsked ("1");

    ASSERT_TRUE (cancelled.has_value());
    EXPECT_FALSE (*cancelled);
    EXPECT_EQ (fact ("1").text, "Bass take 1 is printed. Live is swapping in the printed audio.");
    EXPECT_FALSE (fact ("1").canCancel);
    pendingSwap (answer ("1", true));
    EXPECT_EQ (fact ("1").state, 4);
}

TEST_F (TakePrintsTest, ThePrintsCopiesCloseInsideACrashMemoryStep)
{
    // Their code runs as they go: a crash there is blamed on the plug-in, whichever way the
    // print ends.
    std::vector<std::vector<crashmemory::StepEntry>> whileClosing;
    TakePrints::Hooks hooks;
    prints.reset();
    hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
    hooks.loadPlugin = [&whileClosing] (const PresetPlugin&, juce::String&) -> std::unique_ptr<juce::AudioProcessor>
    {
        auto gain = std::make_unique<ClosingGain>();
        gain->onClose = [&whileClosing] { whileClosing.push_back (crashmemory::currentSteps()); };
        return gain;
    };
    hooks.sendSwap = [this] (const juce::String&, const juce::String&, auto done) { pendingSwap = std::move (done); };
    hooks.clock = [this] { return clock; };
    prints = std::make_unique<TakePrints> (*store, std::move (hooks));

    const auto key = presetPluginKey (store->pluginAt (input1, 0)->plugin);
    ASSERT_TRUE (key.isNotEmpty());

    prints->addTake (take ("1"));
    printUntilAsked ("1");
    // Cancelled while it prints: the copy loaded for it goes once the job has stopped.
    prints->addTake (take ("2"));
    clock += 300.0;
    prints->timerCallback();
    EXPECT_TRUE (prints->cancel ("2"));
    quorlin::tolven::test::runMessageLoopUntil ([&] { return whileClosing.size() >= 2; }, 60000);
    // A copy that still waits for its take goes with the prints.
    prints->addTake (take ("3"));
    clock += 300.0;
    prints->timerCallback();
    prints.reset();

    ASSERT_EQ (whileClosing.size(), 3u);
    for (const auto& steps : whileClosing)
    {
        ASSERT_EQ (steps.size(), 1u);
        EXPECT_EQ (steps[0].classKey, key);
        EXPECT_EQ (steps[0].step, crashmemory::Step::close);
    }
    EXPECT_TRUE (crashmemory::currentSteps().empty());
}

TEST_F (TakePrintsTest, ATakeDroppedWhileTheEffectsOfItsCancelCloseLeavesTheOthersGoing)
{
    // Cancelled while its second effect waits to load, the take closes its first one, which runs
    // a loop of its own in which Live reports a 65th take: the cancelled take is the oldest idle
    // one, and goes while its effects still close.
    PresetPlugin second;
    second.name = "Gain 2";
    second.kind = kindClap;
    second.id = "fake.gain2";
    ASSERT_TRUE (store->addPlugin (input1, second, -1));

    TakePrints::Hooks hooks;
    prints.reset();
    hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
    hooks.loadPlugin = [this] (const PresetPlugin&, juce::String&) -> std::unique_ptr<juce::AudioProcessor>
    {
        auto gain = std::make_unique<ClosingGain>();
        gain->onClose = [this] { prints->addTake (take ("65")); };
        return gain;
    };
    hooks.clock = [this] { return clock; };
    prints = std::make_unique<TakePrints> (*store, std::move (hooks));

    prints->addTake (take ("1"));
    for (int i = 2; i <= 64; ++i)
        prints->addTake (take (juce::String (i)));
    clock += 300.0;
    prints->timerCallback();
    ASSERT_EQ (fact ("1").state, 2); // the first effect loaded, the second one's turn is posted

    ASSERT_TRUE (prints->cancel ("1"));
    EXPECT_EQ (fact ("1").take, juce::String());
    EXPECT_EQ (fact ("65").state, 1);
    EXPECT_EQ (fact ("2").text, "Bass take 2: waiting for Live to finish writing it.");
    EXPECT_EQ (prints->facts().size(), 64u);
    quorlin::tolven::test::runMessageLoopUntil ([] { return false; }, 50); // the posted turn finds no take
}

TEST_F (TakePrintsTest, ATakeDroppedWhileItsFirstEffectLoadsLeavesTheOthersGoing)
{
    // The first effect loads in a loop of its own, in which the user cancels the take and Live
    // reports a 65th one: the cancelled take is the oldest idle one and goes before the load ends.
    TakePrints::Hooks hooks;
    prints.reset();
    hooks.inputKeyFor = [] (const LiveTake&) { return input1; };
    bool first = true;
    hooks.loadPlugin = [this, &first] (const PresetPlugin&, juce::String&) -> std::unique_ptr<juce::AudioProcessor>
    {
        if (std::exchange (first, false))
        {
            EXPECT_TRUE (prints->cancel ("1"));
            prints->addTake (take ("65"));
        }
        return std::make_unique<quorlin::tolven::test::GainProcessor> (0.5f);
    };
    hooks.clock = [this] { return clock; };
    prints = std::make_unique<TakePrints> (*store, std::move (hooks));

    for (int i = 1; i <= 64; ++i)
        prints->addTake (take (juce::String (i)));
    clock += 300.0;
    prints->timerCallback();

    EXPECT_EQ (fact ("1").take, juce::String());
    EXPECT_EQ (fact ("2").text, "Bass take 2: waiting for Live to finish writing it.");
    EXPECT_EQ (fact ("65").state, 1);
    EXPECT_EQ (prints->facts().size(), 64u);
    clock += 300.0;
    prints->timerCallback();
    EXPECT_TRUE (quorlin::tolven::test::runMessageLoopUntil (
        [&] { return fact ("2").text.startsWith ("Bass take 2 is printed"); }, 60000))
        << fact ("2").text;
}
