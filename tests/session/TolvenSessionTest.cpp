/*
 * Drives a session through its public calls and checks what comes out at its edges: the settings
 * file, the engine, the watch, the callbacks, the log and the registry. The fixture points the
 * session at a temporary data folder and a simulated audio source, so a test first prepares the
 * files there, then builds the session, which reads them as it starts. Saves go through one shared
 * writer that outlives any session, so a test lets it finish before it looks at the disk. Work
 * that crosses threads comes back through the message loop, which the tests have to run
 * themselves.
 */
#include "app/base/CrashMemory.h"
#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"
#include "app/platform/RegistryQueries.h"
#include "session/TolvenSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <cmath>

using namespace quorlin::tolven;

namespace
{
// Member order matters here: `folder` is computed from `home` and `settingsFile` from `folder`, so
// the three must stay declared in this sequence.
struct TolvenSessionTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.dataFolder();
    juce::File settingsFile = folder.getChildFile (TolvenSession::settingsFileName);

    // A session that plays through a simulated interface and tells no driver.
    TolvenSession::Setup setup (test::SimulatedAudioSource** source = nullptr) const
    {
        TolvenSession::Setup s;
        s.dataFolder = folder;
        // An empty list rather than no function: a Setup whose `listInterfaces` is null makes the
        // session tell the driver its interface, as the registry test below relies on.
        s.listInterfaces = [] { return std::vector<DeviceInfo>(); };
        // The lambda keeps the address passed in `source`, so the caller's pointer has to be alive
        // when the session calls it.
        s.makeSource = [source]
        {
            auto made = std::make_unique<test::SimulatedAudioSource> (test::SimulatedAudioSource::Options());
            // Hands out a plain pointer before ownership moves on; it is valid only as long as the
            // source's new owner keeps it.
            if (source != nullptr)
                *source = made.get();
            return std::unique_ptr<AudioSource> (std::move (made));
        };
        return s;
    }

    // Has to run before the session is built, because the stored values are read at its start.
    void writeSettings (const juce::String& text) const
    {
        // A fresh home has no data folder yet, and the text can't be written without one.
        folder.createDirectory();
        settingsFile.replaceWithText (text);
    }

    // Waits for the writer first; without that the file could still be missing or hold the values
    // of an earlier save.
    juce::var savedSettings() const
    {
        OwnStoreWriter::shared().waitForWrites();
        return parseJson (settingsFile.loadFileAsString());
    }

    // Counts folders as well as files, so a set-aside copy or a stray temporary file would raise
    // the number.
    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }
};

struct Announcements
{
    juce::StringArray calls;

    // Replaces both callbacks with ones that hold this object's address, so it must stay in place
    // while the session can still announce.
    void watch (TolvenSession& session)
    {
        session.onFollowChange = [this] { calls.add ("follow"); };
        session.onSessionChange = [this] { calls.add ("session"); };
    }

    // Empties the list as it reads it, so each check covers just the calls since the last one. A
    // follow call and then a session call give "follow,session", and silence gives an empty text.
    juce::String take() { return std::exchange (calls, {}).joinIntoString (","); }
};
} // namespace

TEST_F (TolvenSessionTest, MissingFileStartsOnDefaultsAndWritesNothingUntilAChange)
{
    auto s = setup();
    s.followAlways = true;
    TolvenSession session (std::move (s));

    EXPECT_TRUE (session.followArmedTrack());
    EXPECT_EQ (session.audioSetup().buffer, 64);
    EXPECT_EQ (session.dawLink(), "live");
    // Without this wait a save that was still queued would go unnoticed and the check for no file
    // would pass by luck.
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());

    session.setTuner (true);
    OwnStoreWriter::shared().waitForWrites();
    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file is left";
    EXPECT_TRUE ((bool)savedSettings()["tuner"]);
    // Only the tuner was changed, yet the follow value is in the file too: a save writes more than
    // the setting that caused it.
    EXPECT_TRUE ((bool)savedSettings()["followArmedTrack"]);
}

TEST_F (TolvenSessionTest, UnreadableFileIsSetAsideWholeAndTheNextSaveWritesAFreshOne)
{
    // Broken syntax, then valid JSON whose root is an array or a text instead of an object. The
    // last one is a well-formed object, but its pad alone is 4194304 characters, so its size is
    // what is left to refuse it.
    const juce::String contents[] = {"{ \"buffer\": 128, broken", "[64, 128]", "\"text\"",
                                     "{\"buffer\": 128, \"pad\": \"" + juce::String::repeatedString ("x", 4194304) +
                                         "\"}"};

    for (const auto& text : contents)
    {
        // The previous round's last save must be done before the folder is deleted, or it could
        // land in the new round's folder.
        OwnStoreWriter::shared().waitForWrites();
        // Also removes the copy the previous round set aside; otherwise the count of one below
        // would fail from the second round on.
        folder.deleteRecursively();
        writeSettings (text);
        TolvenSession session (setup());
        // Three of the texts mention 128; the default 64 shows that no value is picked out of a
        // refused file.
        EXPECT_EQ (session.audioSetup().buffer, 64) << text.substring (0, 30);
        OwnStoreWriter::shared().waitForWrites();
        // The old file is moved away, not copied, and the start alone writes no new one in its
        // place.
        EXPECT_FALSE (settingsFile.exists());

        const auto asides = folder.findChildFiles (juce::File::findFiles, false, "tolven-settings.json.unreadable-*");
        ASSERT_EQ (asides.size(), 1) << text.substring (0, 30);
        EXPECT_EQ (asides[0].loadFileAsString(), text) << "nothing of the old file is lost";

        session.setMoreMeDb (3, true);
        EXPECT_EQ ((int)savedSettings()["moreMeDb"], 3);
    }
}

TEST_F (TolvenSessionTest, FileThatIsNotUtf8IsSetAsideNotSavedBackWithStandInCharacters)
{
    // A damaged byte in the interface's name: read with a stand-in, the next save would write
    // the stand-in over the only copy.
    const std::string bytes = "{\"interface\": \"Caf\xE9 Duo\", \"buffer\": 128}";
    // Byte E9 opens a three-byte sequence in UTF-8, but a space follows it, so the text is invalid
    // although its JSON structure is fine.
    folder.createDirectory();
    // Written as raw bytes, since going through a juce::String would encode the name anew and lose
    // the damaged byte.
    ASSERT_TRUE (settingsFile.replaceWithData (bytes.data(), bytes.size()));

    TolvenSession session (setup());
    EXPECT_EQ (session.audioSetup().buffer, 64);
    EXPECT_TRUE (session.audioSetup().interface.isEmpty());

    const auto asides = folder.findChildFiles (juce::File::findFiles, false, "tolven-settings.json.unreadable-*");
    ASSERT_EQ (asides.size(), 1);
    // Compared as bytes for the same reason: loading both sides as text could hide a change to the
    // damaged one.
    juce::MemoryBlock kept;
    ASSERT_TRUE (asides[0].loadFileAsData (kept));
    EXPECT_EQ (std::string (static_cast<const char*> (kept.getData()), kept.getSize()), bytes);

    session.setMoreMeDb (3, true);
    EXPECT_EQ ((int)savedSettings()["moreMeDb"], 3);
    // Accepts a file without the key as well as one with an empty name; only a name carried over
    // from the damaged file fails.
    EXPECT_FALSE (savedSettings().hasProperty ("interface") && savedSettings()["interface"].toString().isNotEmpty());
}

TEST_F (TolvenSessionTest, ReadOnlySessionWritesNothingAndLeavesAnUnreadableFileWhereItIs)
{
    writeSettings ("{ broken");
    auto s = setup();
    s.readOnly = true;
    {
        // The inner block ends the session before the folder is examined, so whatever its
        // destructor does is covered too.
        TolvenSession session (std::move (s));
        session.setMuted (true);
        session.setLimiterDb (-12);
        session.setDawLink ("reaper");
        // Read-only concerns the disk alone: the setters still change the running session.
        EXPECT_TRUE (session.isMuted());
    }

    EXPECT_EQ (settingsFile.loadFileAsString(), "{ broken");
    // The one entry is the broken file itself, which rules out a set-aside copy beside it.
    EXPECT_EQ (filesInFolder(), 1);
}

TEST_F (TolvenSessionTest, SessionWithoutAFolderRunsOnDefaults)
{
    auto s = setup();
    s.dataFolder = juce::File();
    // With nothing stored to read, this value decides whether the session follows the armed track.
    s.followDefault = true;
    TolvenSession session (std::move (s));
    session.setTuner (true);

    EXPECT_TRUE (session.followArmedTrack());
    EXPECT_FALSE (folder.exists());
}

TEST_F (TolvenSessionTest, StoredValuesReachTheEngineAndTheWatchAtStart)
{
    writeSettings (R"({"levelDb": -6, "moreMeDb": 4, "limiterDb": -7, "reverbPercent": 25,
                       "tuner": true, "tunerReferenceHz": 445, "muted": true, "followArmedTrack": false})");
    auto s = setup();
    s.followAlways = true;
    TolvenSession session (std::move (s));

    // The stored -6 dB becomes a linear factor: 10^(-6/20) = 0.501. The value from `getLevelDb`
    // below is a different one, fed by `moreMeDb`.
    EXPECT_NEAR (session.engine().getLinearLevel(), std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR (session.engine().getLinearLevel(), 0.501, 0.001);
    EXPECT_FLOAT_EQ (session.engine().getLevelDb(), 4.0f);
    // The limiter takes fixed steps, so the stored -7 comes out as -6 and the ceiling is 0.501,
    // not the 0.447 that -7 dB would give.
    EXPECT_NEAR (session.engine().outputGuard().ceiling(), std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_FLOAT_EQ (session.engine().getShare(), 0.25f);
    EXPECT_TRUE (session.engine().isSilenced());
    EXPECT_TRUE (session.watch().isTunerOn());
    EXPECT_EQ (session.watch().getReferenceHz(), 445);
    // The file says false, but `followAlways` outranks it.
    EXPECT_TRUE (session.followArmedTrack()) << "every start follows the armed track";
}

TEST_F (TolvenSessionTest, InterfaceEqualToTheInputDeviceIsWrittenBackEmpty)
{
    writeSettings (R"({"interface": "Babyface", "inputDevice": "Babyface", "projects": [1],
                       "builtInReverbMoved": false, "chainPreset": ""})");
    TolvenSession session (setup());
    // Any change will do here; it makes the session write the file again, which is when the equal
    // input device is emptied and the keys checked below drop out.
    session.setTuner (true);

    const auto saved = savedSettings();
    EXPECT_EQ (saved["interface"].toString(), "Babyface");
    EXPECT_EQ (saved["inputDevice"].toString(), "");
    EXPECT_FALSE (saved.hasProperty ("projects"));
    EXPECT_FALSE (saved.hasProperty ("builtInReverbMoved"));
    EXPECT_FALSE (saved.hasProperty ("chainPreset"));
}

TEST_F (TolvenSessionTest, FailedWriteIsLoggedOnceAndTheNextChangeTriesAgain)
{
    // A file where the data folder should be: nothing can be written under it.
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText ("in the way");

    test::CapturedLog log;
    TolvenSession session (setup());
    session.setLimiterDb (-12);
    // Two changes in a row ask for a save that can't succeed, yet one log line is expected, so the
    // message isn't repeated for every attempt.
    session.setLimiterDb (-3);
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_EQ (log.starting ("TOLVEN: couldn't save").size(), 1);
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    EXPECT_EQ (session.settings().limiterDb, -3) << "the value stays as set";

    // Clears the way without making the folder: the next save has to create it by itself.
    folder.deleteFile();
    session.setLimiterDb (-18);
    EXPECT_EQ ((int)savedSettings()["limiterDb"], -18);
}

TEST_F (TolvenSessionTest, SmallSettersLimitApplySaveAndAnnounce)
{
    TolvenSession session (setup());
    Announcements heard;
    heard.watch (session);

    // Already -1 once snapped: nothing at all, not even a save.
    session.setLimiterDb (-2);
    EXPECT_EQ (heard.take(), "");
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());

    session.setLimiterDb (-15);
    // -15 lies midway between the steps -12 and -18 and goes to the one nearer zero, just as -2
    // went to -1 above.
    EXPECT_EQ (session.settings().limiterDb, -12);
    EXPECT_NEAR (session.engine().outputGuard().ceiling(), std::pow (10.0, -12.0 / 20.0), 1e-6);
    EXPECT_EQ ((int)savedSettings()["limiterDb"], -12);
    EXPECT_EQ (heard.take(), "session");

    OwnStoreWriter::shared().waitForWrites();
    // Removed so that the file's absence afterwards proves the next call didn't save.
    settingsFile.deleteFile();
    // 40 is limited to 12; false as the second argument applies the value without saving it.
    session.setMoreMeDb (40, false);
    EXPECT_FLOAT_EQ (session.engine().getLevelDb(), 12.0f);
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());
    EXPECT_EQ (heard.take(), "session");
    session.setMoreMeDb (40, false);
    EXPECT_EQ (heard.take(), "") << "announced only when the value changed";
    // The value is already 12, so nothing is announced, but true still writes the file deleted
    // above. The next empty `take` covers this call as well as the one after it.
    session.setMoreMeDb (12, true);
    EXPECT_EQ ((int)savedSettings()["moreMeDb"], 12) << "saved when asked, changed or not";

    // -5 is limited to 0, which is already the value, so no announcement follows.
    session.setReverbPercent (-5, true);
    EXPECT_FLOAT_EQ (session.engine().getShare(), 0.0f);
    EXPECT_EQ (heard.take(), "");
    // 250 is limited to 100 percent, which the engine holds as a share of 1.0.
    session.setReverbPercent (250, true);
    EXPECT_FLOAT_EQ (session.engine().getShare(), 1.0f);
    EXPECT_EQ ((int)savedSettings()["reverbPercent"], 100);
    EXPECT_EQ (heard.take(), "session");

    session.setTunerReferenceHz (500);
    EXPECT_EQ (session.watch().getReferenceHz(), 450);
    EXPECT_EQ ((int)savedSettings()["tunerReferenceHz"], 450);
    // 451 is limited to 450 again, so it changes nothing: the single "session" below belongs to
    // the call with 500.
    session.setTunerReferenceHz (451);
    EXPECT_EQ (heard.take(), "session");
}

TEST_F (TolvenSessionTest, TheTwoMutesSilenceTheEngineAndOnlyTheUsersIsSaved)
{
    TolvenSession session (setup());
    Announcements heard;
    heard.watch (session);

    // Silences the engine at once but leaves no trace on disk, so a mute set by following can't
    // come back at the next start.
    session.setMutedByFollow (true);
    EXPECT_TRUE (session.engine().isSilenced());
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());

    session.setMuted (true);
    session.setMutedByFollow (false);
    // The engine is silent while either mute is on, so lifting one must not undo the other.
    EXPECT_TRUE (session.engine().isSilenced()) << "the user's mute still holds";
    EXPECT_TRUE ((bool)savedSettings()["muted"]);

    session.setMuted (false);
    EXPECT_FALSE (session.engine().isSilenced());
    EXPECT_FALSE ((bool)savedSettings()["muted"]);
    session.setMuted (false);
    // Four announcements for five calls: the second `setMuted (false)` changes nothing and stays
    // silent.
    EXPECT_EQ (heard.take(), "session,session,session,session");
}

TEST_F (TolvenSessionTest, TunerViewShowsTheTunerWithoutSavingIt)
{
    TolvenSession session (setup());
    Announcements heard;
    heard.watch (session);

    session.setTunerOpen (true);
    // The watch runs the tuner if the saved setting or the open view asks for it; opening the view
    // alone is enough.
    EXPECT_TRUE (session.watch().isTunerOn());
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());

    session.setTuner (true);
    session.setTunerOpen (false);
    EXPECT_TRUE (session.watch().isTunerOn()) << "the saved tuner keeps it on";
    session.setTunerOpen (true);
    EXPECT_TRUE (session.watch().isTunerOn());
    // One for each of the four calls so far, including those that left the watch's tuner on as it
    // was.
    EXPECT_EQ (heard.take(), "session,session,session,session");

    session.setTuner (false);
    EXPECT_TRUE (session.watch().isTunerOn()) << "still open";
    EXPECT_FALSE ((bool)savedSettings()["tuner"]);
}

TEST_F (TolvenSessionTest, UnknownDawLinkIsKeptForTheRunAndReadsBackAsLive)
{
    {
        TolvenSession session (setup());
        Announcements heard;
        heard.watch (session);

        session.setDawLink ("live");
        EXPECT_EQ (heard.take(), "");
        OwnStoreWriter::shared().waitForWrites();
        EXPECT_FALSE (settingsFile.exists());

        session.setDawLink ("ardour");
        EXPECT_EQ (session.dawLink(), "ardour");
        EXPECT_EQ (savedSettings()["dawLink"].toString(), "ardour");
        // Another link affects following too, so both callbacks fire, unlike with the small
        // setters.
        EXPECT_EQ (heard.take(), "follow,session");
    }

    TolvenSession again (setup());
    // The file still says "ardour"; the unknown name is replaced while reading, not while setting
    // or saving.
    EXPECT_EQ (again.dawLink(), "live");
}

TEST_F (TolvenSessionTest, EngineReportsAreAnnouncedAndTheDropoutWarningOnlyThroughTheQueue)
{
    TolvenSession session (setup());
    Announcements heard;
    heard.watch (session);

    session.changed();
    EXPECT_EQ (heard.take(), "follow,session");

    // The tests call the engine's callbacks by hand, in the engine's place.
    session.engine().onFigures();
    EXPECT_EQ (heard.take(), "follow,session");

    // This report is posted to the message queue instead of being announced directly, so nothing
    // is heard until the loop runs.
    session.engine().onStatus();
    EXPECT_EQ (heard.take(), "") << "never at once";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ (heard.take(), "follow,session");

    session.watch().onChange();
    EXPECT_EQ (heard.take(), "session");

    int tunerCalls = 0;
    session.onTunerChange = [&] { ++tunerCalls; };
    session.watch().onTuner();
    EXPECT_EQ (tunerCalls, 1);
}

TEST_F (TolvenSessionTest, PostedDropoutWarningAfterTheSessionEndedDoesNothing)
{
    int calls = 0;
    {
        TolvenSession session (setup());
        session.onSessionChange = [&] { ++calls; };
        // The post is still queued when the block ends, so it is delivered to a session that no
        // longer exists and must find that out by itself.
        session.engine().onStatus();
    }
    // Gives the queue time to deliver the post; without it the count would be zero whatever the
    // session did.
    test::runMessageLoopFor (100);
    EXPECT_EQ (calls, 0);
}

TEST_F (TolvenSessionTest, JobsRunOnTheirOwnWorkerAndHandTheirResultBack)
{
    TolvenSession session (setup());
    juce::String result;
    // Starts as true, so the false checked at the end can only come from the job having run on
    // another thread.
    std::atomic<bool> onMessageThread{true};

    session.postJob (TolvenSession::WorkerSlot::job,
                     [&, post = session.resultPoster()] (TolvenSession::Worker&)
                     {
                         onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                         const auto name = juce::Thread::getCurrentThread()->getThreadName();
                         // The name is copied into the posted function because the job's local is
                         // gone by the time the message thread runs it. `result` is thus touched
                         // on the message thread only and needs no lock.
                         post ([&result, name] { result = name; });
                     });

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return result.isNotEmpty(); }));
    EXPECT_EQ (result, "TOLVEN worker");
    EXPECT_FALSE (onMessageThread.load());
}

TEST_F (TolvenSessionTest, NewJobStartsBeforeTheSlotsPreviousJobIsStopped)
{
    TolvenSession session (setup());
    std::atomic<bool> secondStarted{false}, firstSawSecond{false}, firstEnded{false};

    session.postJob (TolvenSession::WorkerSlot::job,
                     [&] (TolvenSession::Worker& worker)
                     {
                         // Holds the slot until `postJob` asks this worker to stop, which the next
                         // job for the same slot brings about.
                         while (!worker.threadShouldExit())
                             juce::Thread::sleep (1);

                         // Asked to stop only after the new job was under way.
                         const auto until = juce::Time::getMillisecondCounter() + 2000;
                         while (!secondStarted && juce::Time::getMillisecondCounter() < until)
                             juce::Thread::sleep (1);

                         // Had the ask come before the new job was started, the 2000 ms would run
                         // out and this would stay false.
                         firstSawSecond = secondStarted.load();
                         firstEnded = true;
                     });

    // The other slot is independent: its job runs alongside.
    session.postJob (TolvenSession::WorkerSlot::list, [] (TolvenSession::Worker& worker) { worker.wait (50); });
    EXPECT_TRUE (session.isJobRunning (TolvenSession::WorkerSlot::job));

    session.postJob (TolvenSession::WorkerSlot::job, [&] (TolvenSession::Worker&) { secondStarted = true; });

    // No message loop runs in between: `postJob` itself returns only once the slot's old job has
    // ended.
    EXPECT_TRUE (firstEnded) << "the message thread waited for the previous job";
    EXPECT_TRUE (firstSawSecond);
}

TEST_F (TolvenSessionTest, EndingTheSessionStopsTheEngineThenWaitsForTheJobAndDropsItsResult)
{
    test::SimulatedAudioSource* source = nullptr;
    // -1 can't be a count of stops, so it shows a job that never got as far as reading one.
    std::atomic<int> stopsSeenByJob{-1};
    std::atomic<bool> jobEnded{false};
    bool resultApplied = false;
    {
        TolvenSession session (setup (&source));
        ASSERT_NE (source, nullptr);
        ASSERT_EQ (session.engine().start (session.audioSetup()), "");
        // Blocks must really have passed through, so that the session ends with a running engine
        // to stop.
        ASSERT_TRUE (source->deliverAndWait (4));

        session.postJob (TolvenSession::WorkerSlot::job,
                         [&, post = session.resultPoster()] (TolvenSession::Worker& worker)
                         {
                             while (!worker.threadShouldExit())
                                 juce::Thread::sleep (1);

                             // Long after the ask, so only a wait without a limit sees it end.
                             juce::Thread::sleep (300);
                             // Reads the source while the session is being destroyed, so the
                             // source has to outlive the worker: the engine is stopped first, but
                             // freed only after the wait.
                             stopsSeenByJob = source->stopCalls();
                             // Posted after the session began to end, so this result must never be
                             // applied.
                             post ([&] { resultApplied = true; });
                             jobEnded = true;
                         });
    }

    EXPECT_TRUE (jobEnded);
    EXPECT_GE (stopsSeenByJob.load(), 1) << "the engine stops before the workers";
    // Runs the loop so that a result left in the queue would have its chance to arrive.
    test::runMessageLoopFor (100);
    EXPECT_FALSE (resultApplied);
}

TEST_F (TolvenSessionTest, InstalledModuleIndexIsReadFromTheDataFolderElseFromTheProbesPrivateCopy)
{
    // Saves an index with a single module, whose path then serves as a marker: the first path a
    // session reports tells which file it read.
    const auto saveIndex = [] (const juce::File& file, const juce::String& path)
    {
        InstalledVst3Index index;
        InstalledVst3Module module;
        module.path = path;
        module.examined = true;
        index.put (module);
        return index.save (file);
    };
    const auto firstPath = [] (const TolvenSession& session)
    {
        const auto& modules = session.installedIndex().modules();
        return modules.empty() ? juce::String ("(none)") : modules[0].path;
    };
    const auto readOnlySetup = [this]
    {
        auto s = setup();
        s.readOnly = true;
        return s;
    };

    // A shared temporary folder is anyone's to plant a file in: never read.
    const auto temporary = home.home().getChildFile ("tmp");
    // Copied into a String because the pointer from getenv may no longer be valid after setenv.
    const juce::String previous (std::getenv ("TMPDIR") != nullptr ? std::getenv ("TMPDIR") : "");
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (
        saveIndex (temporary.getChildFile ("quorlin-tolven-probe").getChildFile (TolvenSession::installedIndexFileName),
                   "/plugins/Planted.vst3"));

    const auto runtime = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}));
    const auto probeFolder = runtime.getChildFile ("quorlin-tolven-probe");
    {
        TolvenSession none (readOnlySetup());
        EXPECT_EQ (firstPath (none), "(none)");
        EXPECT_FALSE (probeFolder.exists()) << "looking for the probe's copy makes nothing";
    }

    // The probe's copy in this user's private folder is read, but not through a link.
    ASSERT_EQ (::mkdir (probeFolder.getFullPathName().toRawUTF8(), 0700), 0);
    const auto probeCopy = probeFolder.getChildFile (TolvenSession::installedIndexFileName);
    const auto elsewhere = home.home().getChildFile ("elsewhere.json");
    ASSERT_TRUE (saveIndex (elsewhere, "/plugins/Linked.vst3"));
    // The link leads to a well-formed index, so an empty result means the link was refused, not
    // the content.
    ASSERT_TRUE (elsewhere.createSymbolicLink (probeCopy, true));
    {
        TolvenSession linked (readOnlySetup());
        EXPECT_EQ (firstPath (linked), "(none)");
    }

    // Removes the link, not its target, so the next save makes a plain file here.
    ASSERT_TRUE (probeCopy.deleteFile());
    ASSERT_TRUE (saveIndex (probeCopy, "/plugins/FromProbe.vst3"));
    {
        TolvenSession probes (readOnlySetup());
        EXPECT_EQ (firstPath (probes), "/plugins/FromProbe.vst3");
    }

    // A folder others may enter is not the probe's.
    ::chmod (probeFolder.getFullPathName().toRawUTF8(), 0755);
    {
        // The same file was read a moment ago; only the folder's mode changed from 0700 to 0755.
        TolvenSession open (readOnlySetup());
        EXPECT_EQ (firstPath (open), "(none)");
    }
    ::chmod (probeFolder.getFullPathName().toRawUTF8(), 0700);

    // The probe's copy is readable again by now, so getting Grit shows that the data folder's own
    // index comes first.
    ASSERT_TRUE (saveIndex (folder.getChildFile (TolvenSession::installedIndexFileName), "/plugins/Grit.vst3"));
    {
        TolvenSession own (setup());
        EXPECT_EQ (firstPath (own), "/plugins/Grit.vst3");
    }

    // An unset and an empty TMPDIR both gave an empty text, so both end up unset.
    if (previous.isEmpty())
        unsetenv ("TMPDIR");
    else
        setenv ("TMPDIR", previous.toRawUTF8(), 1);
}

TEST_F (TolvenSessionTest, MidiInputsAreMadeOnceOnFirstUseAndTheirChangesAnnounced)
{
    TolvenSession session (setup());
    auto& first = session.midi();
    EXPECT_EQ (&first, &session.midi());

    Announcements heard;
    heard.watch (session);
    // The session connects itself while making the inputs, so the callback is in place as soon as
    // `midi` returns.
    ASSERT_TRUE (first.onChange);
    first.onChange();
    EXPECT_EQ (heard.take(), "follow,session");
}

TEST_F (TolvenSessionTest, EngineAsksTheSessionForRatesAndLatenciesOfInterfacesItDoesNotList)
{
    TolvenSession session (setup());
    // 0.0 and -1 stand for "not known": the fixture's list of interfaces is empty, so the name
    // can't be found.
    EXPECT_EQ (session.engine().rateOf ("Babyface"), 0.0);
    EXPECT_EQ (session.engine().latencyOf ("Babyface", true), -1);
    EXPECT_EQ (session.engine().latencyOf ("Babyface", false), -1);
}

TEST_F (TolvenSessionTest, DriverIsToldTheSavedInterfaceUnlessTheInterfacesComeFromTheSetup)
{
    namespace reg = quorlin::platform::registry;
    test::TemporaryRegistry registry;
    writeSettings (R"({"interface": "Babyface", "buffer": 128, "dawBuffer": 2000})");

    // Reads the registry anew on each call and turns any failed read into "(none)".
    const auto target = []
    {
        std::string text;
        return reg::readString (reg::Hive::currentUser, quorlin::platform::driverKeyPath, "Target", text) ==
                       reg::Status::ok
                   ? juce::String (text)
                   : juce::String ("(none)");
    };

    {
        TolvenSession listed (setup());
        EXPECT_EQ (target(), "(none)");
    }

    {
        auto readOnly = setup();
        // Cleared as in the last case below, so that `readOnly` is the only thing left to keep the
        // driver from being told.
        readOnly.listInterfaces = nullptr;
        readOnly.readOnly = true;
        TolvenSession report (std::move (readOnly));
        EXPECT_EQ (target(), "(none)") << "a read-only session changes nothing";
    }

    auto s = setup();
    s.listInterfaces = nullptr;
    TolvenSession session (std::move (s));
    EXPECT_EQ (target(), "Babyface");

    std::uint32_t dawBuffer = 0;
    ASSERT_EQ (reg::readDword (reg::Hive::currentUser, quorlin::platform::driverKeyPath, "DawBuffer", dawBuffer),
               reg::Status::ok);
    // The stored 2000 is no power of two; the driver is given 2048, which is 2^11.
    EXPECT_EQ (dawBuffer, 2048u);
}

TEST_F (TolvenSessionTest, StartLogsALastRunThatCrashedWhereNoPlugInCanBeBlamed)
{
    folder.createDirectory();
    // Must be in place before the session is built, as the start reads it. It holds only a build
    // and a code, with no step and no plug-in, which leads to the message that blames none.
    folder.getChildFile (crashmemory::crashFileName)
        .replaceWithText ("build " + crashmemory::buildText() + "\ncode C0000409\n");

    // Captures from before the session exists, since the line is logged while it is being built.
    test::CapturedLog log;
    TolvenSession session (setup());
    EXPECT_EQ (log.starting ("TOLVEN: the last run"),
               juce::StringArray ("TOLVEN: the last run closed unexpectedly (code C0000409) in no plug-in step, and "
                                  "no plug-in was on the crashed thread: nothing is left out"));
}

TEST_F (TolvenSessionTest, LoadOptionsTakeTheRunningBlockElseTheStoredBufferAndGiveTheStateOnce)
{
    writeSettings (R"({"buffer": 4})");
    {
        TolvenSession session (setup());
        const auto options = session.loadOptions();
        // The engine isn't running, so the stored buffer counts; 4 isn't taken as it stands and
        // becomes 64.
        EXPECT_EQ (options.blockSize, 64);
        EXPECT_EQ (options.sampleRate, 48000.0);
        EXPECT_FALSE (options.runSilence);
        EXPECT_FALSE (options.readParameters);
        EXPECT_EQ (options.settleMs, 100);
        EXPECT_FALSE (options.pumpWhileSettling);
        EXPECT_TRUE (options.giveOnceAsDaw);
        EXPECT_FALSE (options.onStep);
        EXPECT_FALSE (options.onLoaded);
        EXPECT_EQ (options.dumpFolder, juce::File());
    }

    // An engine that reports no block leaves the stored buffer.
    writeSettings (R"({"buffer": 128})");
    auto s = setup();
    s.makeSource = []
    {
        test::SimulatedAudioSource::Options options;
        // The engine will start without a usable block size but with a rate of its own, which lets
        // the two be told apart below.
        options.blockSize = 0;
        options.sampleRate = 44100.0;
        return std::unique_ptr<AudioSource> (std::make_unique<test::SimulatedAudioSource> (options));
    };
    TolvenSession session (std::move (s));
    EXPECT_EQ (session.loadOptions().blockSize, 128);
    ASSERT_EQ (session.engine().start (session.audioSetup()), "");
    // Confirms the premise of the next check: were the engine to report a usable block, that one
    // would be taken instead of the stored 128.
    ASSERT_LT (session.engine().getBlockSize(), 8) << "the engine keeps no block worth preparing for";
    EXPECT_EQ (session.loadOptions().blockSize, 128);
    // The rate comes from the running engine although the block doesn't: each falls back
    // separately.
    EXPECT_EQ (session.loadOptions().sampleRate, 44100.0);
    session.engine().stop();
}
