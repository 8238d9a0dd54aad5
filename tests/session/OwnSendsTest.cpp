/*
 * Runs a TolvenSession on a rigged audio source and follows the user's own sends from being added,
 * set and stored to being closed and read back. SetUp builds the first session. Several tests drop
 * it and build another over the same rig folder, so the second has to read what the first stored
 * and open plug-ins on demand. Later tests hook the log: when a chosen line is written, they call
 * back into the session while an outer call is still running, so the list of sends or the armed
 * tracks change under it.
 */
#include "tests/session/SessionRig.h"

#include "app/base/CrashMemory.h"
#include "app/base/OwnStoreWriter.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quorlin::tolven;
using test::device;

namespace
{
// A constant signal makes the settled output a single number to compare. If the dry lane comes out
// at 0.1, a send at level 50 brings it to 0.15.
constexpr float inputLevel = 0.1f;

/** A running session whose armed "Vocal" plays its input dry, with Test Gain installed. */
struct OwnSendsTest : ::testing::Test
{
    // Declared before session, so it is destroyed after it: members go in reverse order, and the
    // session was built from this rig's setup.
    test::SessionRig rig;
    InstalledVst3Class gain;
    std::unique_ptr<TolvenSession> session;

    void SetUp() override
    {
        *rig.list = {device ("Babyface")};
        gain = rig.installTestGain();
        ASSERT_TRUE (gain.name.isNotEmpty());
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        // The source is used on the next line. A fatal failure here makes GoogleTest skip the test
        // body, so no test runs against a half-built fixture.
        ASSERT_NE (rig.source, nullptr);
        rig.source->setSignal ([] (int, juce::int64) { return inputLevel; });
    }

    void armVocal() { rig.arm (*session, {test::audioLane ("Vocal")}); }

    /** The left output once the ramps are long over. */
    float settledOutput()
    {
        // Counted from the moment of the call, so blocks delivered before the change under test
        // can't satisfy the wait: with 100 delivered, it waits for 140.
        const auto from = rig.source->blocksDelivered();
        // EXPECT, not ASSERT, because the ASSERT macros return without a value and this method
        // returns a float. After a timeout the test goes on with whatever was recorded last.
        EXPECT_TRUE (rig.source->waitForBlocks (from + 40, 10000));
        test::runMessageLoopFor (10);
        return rig.source->recorded (0).back();
    }

    juce::File sendsFile() const { return rig.folder.getChildFile ("tolven-own-sends.json"); }
};
} // namespace

TEST_F (OwnSendsTest, ASendAtHalfLevelAddsHalfTheLaneThroughItsPlugIn)
{
    armVocal();
    ASSERT_TRUE (session->engine().isPlaying());
    const auto dry = settledOutput();
    // Guards the comparison below: with a silent lane, dry and dry * 1.5 would both be 0 and the
    // send would seem to work.
    ASSERT_GT (dry, 0.01f);

    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    session->setOwnSendLevel (0, 50, true);
    // The lane itself stays at full level and the send adds 0.5 of it on top, hence 1.5 and not
    // 0.5. This counts on a freshly opened Test Gain passing its input unchanged.
    EXPECT_NEAR (settledOutput(), dry * 1.5f, 1e-4);

    ASSERT_EQ (session->ownSends().size(), 1u);
    EXPECT_EQ (session->ownSends()[0].name, "Halverin Test Gain");
    EXPECT_EQ (session->ownSends()[0].level, 50);
    EXPECT_FALSE (session->ownSends()[0].failed);

    const auto stored = test::pythonJson (sendsFile());
    EXPECT_TRUE (stored.contains ("\"plugin\":\"Halverin Test Gain\"")) << stored;
    EXPECT_TRUE (stored.contains ("\"amount\":50")) << stored;

    session->setOwnSendOn (0, false);
    EXPECT_NEAR (settledOutput(), dry, 1e-4) << "a send switched off plays nothing";

    // Read back by the next session.
    session.reset();
    // The old session is already gone here. Assigning without the reset would construct the new
    // session first, and two would be alive over one folder.
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    ASSERT_EQ (session->ownSends().size(), 1u);
    // Switching a send off keeps its level: off and 50 are stored side by side, so switching it on
    // again needs no second value.
    EXPECT_FALSE (session->ownSends()[0].on);
    EXPECT_EQ (session->ownSends()[0].level, 50);
}

TEST_F (OwnSendsTest, AFifthSendIsRefusedAndLevelsAreKeptInRange)
{
    juce::String message;
    // One plug-in and the three effects of the loop below fill the four places, so the next
    // plug-in is the fifth.
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    for (const auto* word : {"reverb", "delay", "chorus"})
        ASSERT_TRUE (session->addOwnEffectSend (word, message)) << word;

    EXPECT_FALSE (session->addOwnSend (gain, message));
    EXPECT_EQ (message, "HALVERIN keeps four sends of your own at most, so Halverin Test Gain wasn't added. Remove one "
                        "of your sends first.");
    EXPECT_FALSE (session->addOwnEffectSend ("no such effect", message));
    EXPECT_EQ (session->ownSends().size(), 4u);

    // A level outside 0 to 100 is brought to the nearer end instead of being refused: -5 becomes 0
    // and 250 becomes 100.
    session->setOwnSendLevel (1, -5, true);
    EXPECT_EQ (session->ownSends()[1].level, 0);
    session->setOwnSendLevel (1, 250, true);
    EXPECT_EQ (session->ownSends()[1].level, 100);
    session->setOwnSendLevel (7, 10, true); // no such send: nothing

    // Taken before the removal, because the places after a removed send move down by one: what
    // stands at 2 now has to be found at 1 afterwards.
    const auto third = session->ownSends()[2].name;
    session->removeOwnSend (1);
    ASSERT_EQ (session->ownSends().size(), 3u);
    EXPECT_EQ (session->ownSends()[0].name, "Halverin Test Gain");
    EXPECT_EQ (session->ownSends()[1].name, third);
}

TEST_F (OwnSendsTest, APlugInThatDoesNotOpenAddsNoSend)
{
    // Starts from the working record and changes the name, the class id and the path, so that the
    // module named can't be found while the rest still describes a plug-in.
    auto missing = gain;
    missing.name = "Gone";
    missing.classId = {1, 2, 3, 4};
    missing.module = "/nowhere/Gone.vst3";
    juce::String message;
    EXPECT_FALSE (session->addOwnSend (missing, message));
    EXPECT_EQ (message, "Gone didn't open in HALVERIN, so no send was added. Choose another plug-in.");
    // A send joins the list only once its plug-in has opened, so a failed opening leaves no entry
    // behind, not even one marked as failed.
    EXPECT_TRUE (session->ownSends().empty());
}

TEST_F (OwnSendsTest, TheBuiltInReverbMovesOnceToASend)
{
    struct Case
    {
        int percent;
        int level; // -1: no send
    };
    // The levels fit 70 * (percent / 100)^2 cut to a whole number: 50 gives 17.5 and so 17, 30
    // gives 6.3 and so 6, 100 gives 70. At 0 there is nothing to carry over, so no send appears.
    const Case cases[] = {{50, 17}, {100, 70}, {30, 6}, {0, -1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        session.reset();
        // Without this the send stored by the case before would be read back, and the size check
        // of 1 below would count it too.
        sendsFile().deleteFile();
        // Written before the session is built, which reads it on starting. Replacing the whole
        // text also drops the builtInReverbMoved mark of the case before, so the move can happen
        // again.
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText ("{\"reverbPercent\": " + juce::String (c.percent) + "}");
        session = std::make_unique<TolvenSession> (rig.sourceSetup());

        // True means that the move was carried out, not that a send was added: the case with 0
        // percent returns true as well and still leaves the list empty.
        EXPECT_TRUE (session->moveBuiltInReverbToSend());
        EXPECT_TRUE (session->settings().builtInReverbMoved);
        EXPECT_FALSE (session->moveBuiltInReverbToSend()) << "only once";

        if (c.level < 0)
        {
            EXPECT_TRUE (session->ownSends().empty());
            continue;
        }

        ASSERT_EQ (session->ownSends().size(), 1u);
        EXPECT_EQ (session->ownSends()[0].level, c.level);
        // The built-in reverb is turned down to nothing, in the settings and in the engine, as the
        // send takes over. Otherwise the reverb would be heard twice.
        EXPECT_EQ (session->settings().reverbPercent, 0);
        EXPECT_FLOAT_EQ (session->engine().getShare(), 0.0f);
        // The settings may still be on their way to the disk; reading the file without waiting
        // could find the text this test put there.
        OwnStoreWriter::shared().waitForWrites();
        EXPECT_TRUE (test::pythonJson (rig.folder.getChildFile (TolvenSession::settingsFileName))
                         .contains ("\"builtInReverbMoved\":true"));
    }
}

TEST_F (OwnSendsTest, ASendsPlugInStateIsTakenInsideASettingsStepWhenKeptAndWhenClosed)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;

    // A settings step that ends puts its plug-in last on the crash memory's recent list; another
    // plug-in's step is made to end after the send's load, so only a new step puts it back.
    const auto lastRecent = []
    {
        const auto recent = crashmemory::recentPlugins();
        return recent.empty() ? juce::String() : recent.back().name;
    };
    const auto otherPlugInRan = [&]
    {
        crashmemory::endStep (crashmemory::beginStep ("VST3:other", "Other", crashmemory::Step::settings));
        // ASSERT inside a lambda leaves only the lambda, not the test, so the lines after the call
        // still run if this fails.
        ASSERT_EQ (lastRecent(), "Other");
    };

    otherPlugInRan();
    session->syncAllOwnSendSettings();
    EXPECT_EQ (lastRecent(), "Halverin Test Gain");

    otherPlugInRan();
    int closed = 0;
    // The call may close nothing on its first tries, so it is repeated while the message loop
    // runs. The counts are added up, which lets the next line tell one closed plug-in from two.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return (closed += session->closeOwnSendsWhenIdle()) > 0; }));
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (lastRecent(), "Halverin Test Gain");

    const auto recent = crashmemory::recentPlugins();
    EXPECT_TRUE (std::none_of (recent.begin(), recent.end(),
                               [] (const crashmemory::RecentEntry& e) { return e.name.containsIgnoreCase ("reverb"); }))
        << "an own effect's state is the program's own";
}

TEST_F (OwnSendsTest, IdleClosingKeepsASendTheEnginePlays)
{
    armVocal();
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    // Called for its wait alone: the engine has then played with both sends for at least 40 blocks
    // before the idle closing is asked for.
    settledOutput();

    EXPECT_EQ (session->closeOwnSendsWhenIdle(), 0) << "the engine plays both";

    // Arming an empty list takes the lane away, after which the plug-in's copy counts as idle and
    // may be closed.
    rig.arm (*session, {});
    int closed = 0;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return (closed += session->closeOwnSendsWhenIdle()) > 0; }));
    EXPECT_EQ (closed, 1) << "the own effect stays loaded";
    EXPECT_EQ (rig.linesContaining (
                   "HALVERIN: closed 1 own send plug-in (nothing armed); they load again when a track is armed"),
               1);
    EXPECT_FALSE (session->ownSends()[0].failed) << "closed, not failed: it loads again";

    armVocal();
    juce::String name;
    // Asking for the editor loads the closed plug-in again, which a send marked as failed would
    // not show. It also fills in the name.
    EXPECT_NE (session->ownSendEditor (0, name), nullptr);
    EXPECT_EQ (name, "Halverin Test Gain");
}

namespace
{
/** Runs a call once when the program logs a line holding the text, as a posted call would run
    in the message loop of a plug-in's own code; every line still goes to the program's log. */
struct CallOnLogLine : juce::Logger
{
    juce::String text;
    std::function<void()> call;
    // Read before the constructor's body installs this logger. Read afterwards it would point at
    // this object, and the destructor would leave a dangling logger in place.
    juce::Logger* previous = juce::Logger::getCurrentLogger();

    CallOnLogLine (juce::String lineText, std::function<void()> toCall)
        : text (std::move (lineText)), call (std::move (toCall))
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~CallOnLogLine() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        // writeToLog hands the line to the current logger. With this object still installed, that
        // would be logMessage again, without end.
        juce::Logger::setCurrentLogger (previous);
        juce::Logger::writeToLog (message);
        juce::Logger::setCurrentLogger (this);

        // The call is emptied before it runs, so a matching line logged from inside it can't start
        // it a second time. Later matches find it null and are just logged.
        if (call != nullptr && message.contains (text))
            std::exchange (call, nullptr)();
    }
};

// Part of the line logged as Test Gain is loaded. It is matched as a substring and marks the
// moment at which the hooked calls below cut in.
const juce::String gainOpens ("loads Halverin Test Gain");
} // namespace

TEST_F (OwnSendsTest, ASendRemovedWhileAnotherSendsPlugInOpensLeavesThatOneRight)
{
    juce::String message;

    // Opened on demand in a later session: the first send goes while the second one's opens.
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    session.reset();
    // Adding a send opened its plug-in at once. A new session knows the sends from the file but
    // has not opened Test Gain yet, so asking for its editor loads it.
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    ASSERT_EQ (session->ownSends().size(), 2u);

    std::shared_ptr<MonitorSlot> editor;
    juce::String name;
    {
        // The hook lives only for this block. Removing place 0 moves Test Gain from 1 to 0 while
        // ownSendEditor is still working for place 1, so the opened copy has to go to the send and
        // not to the number.
        const CallOnLogLine removeFirst (gainOpens, [this] { session->removeOwnSend (0); });
        editor = session->ownSendEditor (1, name);
    }

    ASSERT_EQ (session->ownSends().size(), 1u);
    EXPECT_EQ (session->ownSends()[0].name, "Halverin Test Gain");
    EXPECT_FALSE (session->ownSends()[0].failed) << "it opened";
    EXPECT_NE (editor, nullptr);
    EXPECT_EQ (name, "Halverin Test Gain");
    EXPECT_EQ (session->ownSendEditor (0, name), editor) << "the copy that opened plays the send";
}

TEST_F (OwnSendsTest, ASendReplacedWhileAnotherSendGoesIsTheOneReplaced)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    ASSERT_TRUE (session->addOwnEffectSend ("delay", message));
    // A level set by hand, so the check below can tell that the send kept its own value through
    // the replacement.
    session->setOwnSendLevel (1, 42, true);

    {
        // The delay asked for at place 1 stands at place 0 by the time Test Gain has opened. The
        // reverb is gone, so the list ends with one send, the replaced delay.
        const CallOnLogLine removeFirst (gainOpens, [this] { session->removeOwnSend (0); });
        EXPECT_TRUE (session->replaceOwnSendPlugin (1, gain, message)) << message;
    }

    ASSERT_EQ (session->ownSends().size(), 1u);
    EXPECT_EQ (session->ownSends()[0].name, "Halverin Test Gain");
    EXPECT_EQ (session->ownSends()[0].level, 42);

    // The send itself gone meanwhile: nothing is replaced.
    {
        const CallOnLogLine removeIt (gainOpens, [this] { session->removeOwnSend (0); });
        EXPECT_FALSE (session->replaceOwnSendPlugin (0, gain, message));
    }

    EXPECT_TRUE (session->ownSends().empty());
}

TEST_F (OwnSendsTest, ASendRemovedWhileTheEngineOpensTheSendsLeavesTheOthersPlaying)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    ASSERT_TRUE (session->addOwnEffectSend ("delay", message));
    session.reset();
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    ASSERT_EQ (session->ownSends().size(), 3u);

    {
        // Arming starts the engine, which opens the three sends. Removing the reverb shifts the
        // other two down, from 1 and 2 to 0 and 1, in the middle of that walk.
        const CallOnLogLine removeFirst (gainOpens, [this] { session->removeOwnSend (0); });
        armVocal();
    }

    ASSERT_TRUE (session->engine().isPlaying());
    const auto sends = session->ownSends();
    ASSERT_EQ (sends.size(), 2u);
    EXPECT_EQ (sends[0].name, "Halverin Test Gain");
    EXPECT_FALSE (sends[0].failed) << "it opened";
    // The delay comes after the shift. A walk that went on by number would miss it or put its
    // result on the wrong send.
    EXPECT_FALSE (sends[1].failed);
    juce::String name;
    EXPECT_NE (session->ownSendEditor (0, name), nullptr);
}

TEST_F (OwnSendsTest, ASendAddedWhileAPlugInOpensForAFourthLeavesNoRoomForIt)
{
    juce::String message;
    for (const auto* word : {"reverb", "delay", "chorus"})
        ASSERT_TRUE (session->addOwnEffectSend (word, message)) << word;

    bool innerAdded = false;
    {
        // Three sends leave room for one when the outer call starts, and the inner call takes that
        // place during the load. The room therefore has to be checked again once the plug-in has
        // opened.
        const CallOnLogLine addAnother (gainOpens,
                                        [this, &innerAdded]
                                        {
                                            juce::String innerMessage;
                                            innerAdded = session->addOwnEffectSend ("reverb", innerMessage);
                                        });
        EXPECT_FALSE (session->addOwnSend (gain, message));
    }

    EXPECT_TRUE (innerAdded);
    EXPECT_EQ (message, "HALVERIN keeps four sends of your own at most, so Halverin Test Gain wasn't added. Remove one "
                        "of your sends first.");
    ASSERT_EQ (session->ownSends().size(), 4u);
    for (const auto& send : session->ownSends())
        EXPECT_NE (send.name, "Halverin Test Gain");

    // The file holds the four that play, and the next start reads them all.
    session.reset();
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    EXPECT_EQ (session->ownSends().size(), 4u);
    EXPECT_FALSE (test::pythonJson (sendsFile()).contains ("Halverin Test Gain"));
}

TEST_F (OwnSendsTest, ATrackDisarmedWhileASendsPlugInOpensIsNotHeard)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    session.reset();
    session = std::make_unique<TolvenSession> (rig.sourceSetup());

    // The send's plug-in opens as the armed track starts to play; the track is disarmed meanwhile.
    {
        // The inner arming of nothing is the newer wish. The outer call, which still holds the
        // list with Vocal, must not put its lane into the engine when the load returns.
        const CallOnLogLine disarm (gainOpens, [this] { rig.arm (*session, {}); });
        armVocal();
    }

    EXPECT_TRUE (session->engine().lanes().empty()) << "the disarmed track plays on";
    EXPECT_TRUE (session->playingTrackRefs().empty());

    // Armed again, it plays through the send that opened meanwhile.
    const CallOnLogLine none (gainOpens, [] { FAIL() << "the send's plug-in opened twice"; });
    armVocal();
    ASSERT_EQ (session->engine().lanes().size(), 1u);
    juce::String name;
    EXPECT_NE (session->ownSendEditor (0, name), nullptr);
    EXPECT_FALSE (session->ownSends()[0].failed);
}

TEST_F (OwnSendsTest, ATrackDisarmedWhileASendSwitchedOnOpensIsNotHeard)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    // Stored as switched off, so the next session can arm Vocal without opening the plug-in. The
    // load then happens inside setOwnSendOn, which is the path under test.
    session->setOwnSendOn (0, false);
    session.reset();
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    armVocal();
    ASSERT_EQ (session->engine().lanes().size(), 1u);

    {
        const CallOnLogLine disarm (gainOpens, [this] { rig.arm (*session, {}); });
        session->setOwnSendOn (0, true);
    }

    EXPECT_TRUE (session->engine().lanes().empty()) << "the disarmed track plays on";
    EXPECT_TRUE (session->engine().sends().empty());
}

TEST_F (OwnSendsTest, ATrackArmedWhileTheIdleReleaseClosesCopiesKeepsTheSendOpen)
{
    auto s = rig.sourceSetup();
    // A short release time lets the idle closing happen within the test.
    s.idleReleaseMs = 50;
    session.reset();
    session = std::make_unique<TolvenSession> (std::move (s));
    rig.chains.attach (*session);
    rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 1.0f)});
    armVocal();

    juce::String message, name;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;
    // Kept as a shared pointer to the end, so its address can't be given to another copy and the
    // comparison at the end proves that it is the same one.
    const auto sendCopy = session->ownSendEditor (0, name);
    ASSERT_NE (sendCopy, nullptr);

    const juce::String sendClosed ("HALVERIN: closed 1 own send plug-in (nothing armed)");
    {
        // Vocal's copies close first; their code's loop takes the arming of Guitar, whose chain
        // still loads.
        const CallOnLogLine armGuitar ("HALVERIN: closed the plug-ins kept for Vocal",
                                       [this] { rig.arm (*session, {test::loadingLane ("Guitar")}); });
        rig.arm (*session, {});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !rig.chains.isLoaded ("Vocal"); }));
        // Six times the release time of 50 ms, long enough for a wrongly closed send to show up in
        // the log.
        test::runMessageLoopFor (300);
    }

    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (rig.linesContaining (sendClosed), 0) << "a track is armed";
    EXPECT_EQ (session->ownSendEditor (0, name).get(), sendCopy.get()) << "its window's copy stays open";
}

TEST_F (OwnSendsTest, ALevelAndSwitchSetWhileAReplacementOpensStay)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message));
    session->setOwnSendLevel (0, 42, true);

    // The user drags the send and switches it off while the plug-in that replaces its effect opens.
    {
        // The outer call read the send before its plug-in opened, at 42 and on. It may put in only
        // the new plug-in: writing back the whole earlier send would undo 64 and off.
        const CallOnLogLine turn (gainOpens,
                                  [this]
                                  {
                                      session->setOwnSendLevel (0, 64, true);
                                      session->setOwnSendOn (0, false);
                                  });
        EXPECT_TRUE (session->replaceOwnSendPlugin (0, gain, message)) << message;
    }

    ASSERT_EQ (session->ownSends().size(), 1u);
    EXPECT_EQ (session->ownSends()[0].name, "Halverin Test Gain");
    EXPECT_EQ (session->ownSends()[0].level, 64);
    EXPECT_FALSE (session->ownSends()[0].on);
}
