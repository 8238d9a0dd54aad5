// What putting a notice away does: a row's note goes for good, another notice for this run, the
// quit's question drops the quit; one that can't be put away stays. A real quit guard beside them.

#include "ui/controller/ControllerNotices.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/QuitGuard.h"
#include "ui/windowtexts/Notices.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int quitQuestionId = 64;
    constexpr int rowNoteId = 76;

    Notice noticeOf (int id, const juce::String& text, bool canPutAway = true)
    {
        Notice notice;
        notice.id = id;
        notice.text = text;
        notice.canPutAway = canPutAway;
        return notice;
    }

    struct ControllerNoticesTest : ::testing::Test
    {
        test::TemporaryHome home;
        std::unique_ptr<TolvenSession> session;
        std::unique_ptr<TolvenFollow> follow;
        FactsCollector collector;
        std::unique_ptr<QuitGuard> guard;
        WindowSettings settings;
        TolvenWindowFacts facts;
        WindowTexts texts;
        std::unique_ptr<ControllerNotices> notices;
        int saves = 0, refreshes = 0, guardRefreshes = 0, quits = 0;
        std::vector<bool> foldBacks;

        void SetUp() override
        {
            TolvenSession::Setup setup;
            setup.dataFolder = home.dataFolder();
            session = std::make_unique<TolvenSession> (std::move (setup));
            follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
            guard = std::make_unique<QuitGuard> (QuitGuard::Context{*session, *follow, collector.extras(), collector,
                                                                    [this] { ++quits; }, [] { return true; }, [] {},
                                                                    [] {}, [] {},
                                                                    [this] (bool quitting)
                                                                    {
                                                                        foldBacks.push_back (quitting);
                                                                        return true;
                                                                    },
                                                                    [this] { ++guardRefreshes; }});
            notices = std::make_unique<ControllerNotices> (ControllerNotices::Context{
                settings, *guard, facts, texts, [] (double, std::function<void()>) {}, 0.0, [this] { ++saves; },
                [this] { ++refreshes; }});
        }

        void TearDown() override
        {
            notices.reset();
            guard.reset();
            follow.reset();
            session.reset();
        }
    };
} // namespace

// A row's note put away stays away in the saved settings, saved once however often it is asked;
// the run's own list doesn't hold it.
TEST_F (ControllerNoticesTest, ARowsNotePutAwayIsSavedForGood)
{
    auto note = noticeOf (rowNoteId, "Reverb on Vocal plays only in Live.");
    note.putAwayKey = "Vocal/Reverb";

    notices->putNoticeAway (note);
    notices->putNoticeAway (note);
    EXPECT_EQ (settings.rowNotesPutAway, juce::StringArray ("Vocal/Reverb"));
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (refreshes, 2);
    EXPECT_TRUE (notices->putAwayKeys().isEmpty());
}

// Any other notice is put away for this run only, once by its key; nothing is saved.
TEST_F (ControllerNoticesTest, AnotherNoticeIsPutAwayForThisRun)
{
    const auto notice = noticeOf (23, "The stand-in couldn't load.");
    notices->putNoticeAway (notice);
    notices->putNoticeAway (notice);
    EXPECT_EQ (notices->putAwayKeys(), juce::StringArray (noticeKey (notice)));
    EXPECT_TRUE (settings.rowNotesPutAway.isEmpty());
    EXPECT_EQ (saves, 0);

    // A row's note without a key has nothing to be kept by for good: it goes for this run.
    const auto keyless = noticeOf (rowNoteId, "Delay on Vocal plays only in Live.");
    notices->putNoticeAway (keyless);
    EXPECT_EQ (notices->putAwayKeys(), juce::StringArray (noticeKey (notice), noticeKey (keyless)));
    EXPECT_EQ (saves, 0);
}

// Putting the quit's question away is the user's no: the quit is dropped and the window folds
// back without quitting; the question isn't kept as put away, so the next quit asks again.
TEST_F (ControllerNoticesTest, PuttingTheQuitsQuestionAwayDropsTheQuit)
{
    notices->putNoticeAway (noticeOf (quitQuestionId, "Vocal is held muted. Quit anyway?"));
    EXPECT_EQ (foldBacks, std::vector<bool> ({false}));
    EXPECT_EQ (guardRefreshes, 1);
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (guard->pending());
    EXPECT_TRUE (notices->putAwayKeys().isEmpty());
}

// A notice that can't be put away (a failure still true) stays, whatever its kind.
TEST_F (ControllerNoticesTest, ANoticeThatCantBePutAwayStays)
{
    for (const int id : {23, rowNoteId, quitQuestionId})
    {
        SCOPED_TRACE (id);
        auto notice = noticeOf (id, "Still true.", false);
        notice.putAwayKey = "Vocal/Reverb";
        notices->putNoticeAway (notice);
    }
    EXPECT_TRUE (notices->putAwayKeys().isEmpty());
    EXPECT_TRUE (settings.rowNotesPutAway.isEmpty());
    EXPECT_TRUE (foldBacks.empty());
    EXPECT_EQ (refreshes + saves + guardRefreshes, 0);
}

} // namespace quorlin::tolven::ui
