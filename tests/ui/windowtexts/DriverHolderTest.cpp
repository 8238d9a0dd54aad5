/*
 * Runs a DriverHolder against a made-up clock and checks which DAW it proposes, with what reason,
 * and which others it offers. The holder remembers earlier looks, so they must reach
 * noteDriverHolder in time order on one holder, and a step's result depends on the steps before
 * it. The timelines and the proposal test repeat at three start times, so elapsed time has to come
 * out the same wherever the clock stands. The last test fills the fields by hand to show what
 * clearing, resetting and following another DAW leave behind.
 */
#include "ui/windowtexts/DriverHolder.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct Step
{
    juce::int64 at; // ms after the run's start
    bool answering;
    std::vector<const char*> running;
    const char* driverDaw;
    const char* follow; // expected; "" for none
    const char* reason;
    std::vector<const char*> others;
};

// Keeps order and letter case, and StringArray compares both, so a step's expected others must
// stand in the order the holder returns them.
juce::StringArray arrayOf (const std::vector<const char*>& items)
{
    juce::StringArray list;
    for (const auto* item : items)
        list.add (item);
    return list;
}

// One holder lives through the whole table. A kept id goes in through resetDriverHolder before the
// first look; nullptr leaves the holder as constructed.
void runTimeline (const char* what, const char* dawId, juce::int64 start, const std::vector<Step>& steps,
                  const char* kept = nullptr)
{
    DriverHolder holder;
    if (kept != nullptr)
        resetDriverHolder (holder, kept);

    for (const auto& step : steps)
    {
        DriverHolderLook look;
        look.dawId = dawId;
        look.linkAnswering = step.answering;
        look.runningDaws = arrayOf (step.running);
        look.driverDawId = step.driverDaw;
        look.now = start + step.at;

        const auto pick = noteDriverHolder (holder, look);
        EXPECT_EQ (pick.followDawId, step.follow) << what << " at " << step.at << " from " << start;
        EXPECT_EQ (pick.reason, step.reason) << what << " at " << step.at << " from " << start;
        EXPECT_EQ (pick.otherDaws, arrayOf (step.others)) << what << " at " << step.at << " from " << start;
    }
}
} // namespace

TEST (DriverHolder, Timeline)
{
    // Each run starts at 1 s, just before a 32-bit signed clock would turn negative, and just
    // before it would wrap.
    for (const juce::int64 start : {juce::int64 (1000), (juce::int64 (1) << 31) - 5000, (juce::int64 (1) << 32) - 5000})
    {
        // The 15 seconds count from the first look that misses live, not from the last that saw
        // it: missed at 1000, so 15999 still proposes nothing and 16000 proposes reaper.
        runTimeline ("closed, link still answers", "live", start,
                     {{0, true, {"live", "reaper"}, "", "", "", {}},
                      {1000, true, {"reaper"}, "", "", "", {}},
                      {15999, true, {"reaper"}, "", "", "", {}},
                      {16000,
                       true,
                       {"reaper"},
                       "",
                       "reaper",
                       "it is the one DAW open, and live was closed 15 seconds ago, though its link still answers",
                       {}}});

        // The driver's holder is followed although the running list is empty; its id is enough.
        runTimeline (
            "closed, the holder follows", "live", start,
            {{0, true, {"live"}, "", "", "", {}},
             {1000, true, {}, "bitwig", "", "", {}},
             {16000,
              true,
              {},
              "bitwig",
              "bitwig",
              "bitwig holds HALVERIN's driver, and live was closed 15 seconds ago, though its link still answers",
              {}}});

        // A silent DAW has the others offered at once. When it closes at 100 the offer goes, and
        // the wait runs to 15100.
        runTimeline ("closed and silent", "reaper", start,
                     {{0, false, {"reaper", "live"}, "", "", "", {"live"}},
                      {100, false, {"live"}, "", "", "", {}},
                      {15099, false, {"live"}, "", "", "", {}},
                      {15100, false, {"live"}, "", "live", "it is the one DAW open, and reaper isn't", {}}});

        // A DAW never seen running gets no wait: the holder is proposed at the first look.
        runTimeline (
            "never seen running", "cubase", start,
            {{0, false, {"bitwig"}, "bitwig", "bitwig", "bitwig holds HALVERIN's driver, and cubase isn't open", {}}});

        // Silence counts from the last answer. That came at 0, so 20000 proposes live although the
        // first silent look was just 1 ms before.
        runTimeline ("open but silent", "cubase", start,
                     {{0, true, {"cubase", "live"}, "live", "", "", {}},
                      {19999, false, {"cubase", "live"}, "live", "", "", {"live"}},
                      {20000,
                       false,
                       {"cubase", "live"},
                       "live",
                       "live",
                       "live holds HALVERIN's driver, and cubase is open but hasn't answered for 20 seconds",
                       {}}});

        // Without a holder, an open DAW isn't left for its silence, even after 30 seconds; live is
        // merely offered.
        runTimeline (
            "open but silent without a holder", "cubase", start,
            {{0, true, {"cubase", "live"}, "", "", "", {}}, {30000, false, {"cubase", "live"}, "", "", "", {"live"}}});

        // With two candidates neither is picked: at 15100, 15 seconds after the close was noticed
        // at 100, both are offered instead.
        runTimeline ("two others open", "live", start,
                     {{0, false, {"live", "reaper", "bitwig"}, "", "", "", {"reaper", "bitwig"}},
                      {100, false, {"reaper", "bitwig"}, "", "", "", {}},
                      {15100, false, {"reaper", "bitwig"}, "", "", "", {"reaper", "bitwig"}}});

        runTimeline ("no DAW is never left", "none", start,
                     {{0, false, {"reaper"}, "reaper", "", "", {"reaper"}},
                      {60000, false, {"reaper"}, "reaper", "", "", {"reaper"}}});

        // Cubase above is left at once for the holder; here the kept id prevents that, and reaper
        // is offered but not proposed.
        runTimeline (
            "the user's choice is kept while it hasn't run", "bitwig", start,
            {{0, false, {"reaper"}, "reaper", "", "", {"reaper"}}, {30000, false, {"reaper"}, "", "", "", {"reaper"}}},
            "bitwig");
    }
}

// The five seconds count from the last look that saw reaper, at 100, so 5099 still names it and
// 5100 doesn't.
TEST (DriverHolder, TheProposalLastsFiveSecondsAfterItsDawCloses)
{
    for (const juce::int64 start : {juce::int64 (1000), (juce::int64 (1) << 31) - 5000, (juce::int64 (1) << 32) - 5000})
    {
        DriverHolder holder;
        auto look = [&] (juce::int64 at, std::vector<const char*> running)
        {
            DriverHolderLook l;
            l.dawId = "live";
            l.runningDaws = arrayOf (running);
            l.now = start + at;
            noteDriverHolder (holder, l);
            return holder.pickName;
        };

        EXPECT_EQ (look (0, {"live", "reaper"}), "");
        EXPECT_EQ (look (100, {"reaper"}), "reaper");
        EXPECT_EQ (look (200, {}), "reaper");
        EXPECT_EQ (look (5099, {}), "reaper") << start;
        EXPECT_EQ (look (5100, {}), "") << start;

        // Time goes back to 0 here, so the holder starts afresh. A second DAW opening ends the
        // proposal at once, without the five seconds.
        holder = {};
        look (0, {"live", "reaper"});
        EXPECT_EQ (look (100, {"reaper"}), "reaper");
        EXPECT_EQ (look (200, {"reaper", "bitwig"}), "") << start;
    }
}

TEST (DriverHolder, ClearingAndResetting)
{
    DriverHolder holder;
    holder.dawId = "live";
    holder.gone = true;
    holder.keptDawId = "live";
    holder.keptWhileOpenDawId = "live";
    holder.pickName = "reaper";

    // The kept choice outlives a clear, while keptWhileOpenDawId goes with the rest. A reset then
    // fills both from the id it is given.
    clearDriverHolder (holder);
    EXPECT_EQ (holder.keptDawId, "live");
    EXPECT_TRUE (holder.dawId.isEmpty() && holder.pickName.isEmpty() && holder.keptWhileOpenDawId.isEmpty());
    EXPECT_FALSE (holder.gone);

    resetDriverHolder (holder, "cubase");
    EXPECT_EQ (holder.keptDawId, "cubase");
    EXPECT_EQ (holder.keptWhileOpenDawId, "cubase");

    // Following another DAW forgets a kept id that isn't it.
    DriverHolderLook look;
    look.dawId = "reaper";
    look.now = 10;
    noteDriverHolder (holder, look);
    EXPECT_TRUE (holder.keptDawId.isEmpty());
    EXPECT_EQ (holder.dawId, "reaper");
}
