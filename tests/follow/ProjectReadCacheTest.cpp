/*
 * Exercises a cache of project read results that is handed two callables, one that reads a file
 * and one that tells its modification time. The rig's reader counts its calls and returns the file
 * name in the error field, so a test can tell both whether a file was read and whose result came
 * back. Times come from a map in memory, so no project has to exist on disk.
 */
#include "follow/ProjectReadCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace quorlin::tolven;

namespace
{
struct ReadCacheRig : ::testing::Test
{
    std::mutex lock;
    std::map<juce::String, juce::int64> times; // path -> modification time in ms
    std::atomic<int> reads{0};
    ProjectReadCache cache{[this] (const juce::File& file)
                           {
                               ++reads;
                               ReadResult result;
                               result.ok = true;
                               result.error = file.getFileName();
                               return result;
                           },
                           [this] (const juce::File& file)
                           {
                               const std::lock_guard<std::mutex> g (lock);
                               // A path that was never saved gets a new entry of 0 here, so this
                               // lookup also writes to the map and needs the lock.
                               return juce::Time (times[file.getFullPathName()]);
                           }};

    void save (const juce::String& path, juce::int64 ms)
    {
        const std::lock_guard<std::mutex> g (lock);
        times[path] = ms;
    }
};

struct ReadCache : ReadCacheRig
{
};
} // namespace

TEST_F (ReadCache, AProjectIsReadAgainOnlyWhenItsTimeChanged)
{
    save ("/p/A.cpr", 1000);
    EXPECT_EQ (cache.read (juce::File ("/p/A.cpr")).error, "A.cpr");
    EXPECT_EQ (cache.read (juce::File ("/p/A.cpr")).error, "A.cpr");
    EXPECT_EQ (reads.load(), 1);

    save ("/p/A.cpr", 2000);
    cache.read (juce::File ("/p/A.cpr"));
    EXPECT_EQ (reads.load(), 2);
    EXPECT_EQ (ProjectReadCache::keyOf (juce::File ("/p/A.cpr"), juce::Time (2000)), "/p/A.cpr@2000");
}

TEST_F (ReadCache, The26thDistinctProjectEmptiesTheCache)
{
    for (int i = 0; i < 25; ++i)
        cache.read (juce::File ("/p/S" + juce::String (i) + ".cpr"));

    EXPECT_EQ (cache.size(), 25u) << "never more than 25";
    cache.read (juce::File ("/p/S25.cpr"));
    EXPECT_EQ (cache.size(), 1u) << "only the new one stays";

    cache.read (juce::File ("/p/S25.cpr"));
    cache.read (juce::File ("/p/S0.cpr"));
    // Reads 1 to 25 fill the cache, 26 is S25, then S25 comes from the cache and S0, dropped with
    // the rest, is read as the 27th.
    EXPECT_EQ (reads.load(), 27) << "the first was read again, the new one was not";
}

TEST_F (ReadCache, JobsOnSeveralThreadsShareIt)
{
    std::vector<std::thread> jobs;
    for (int t = 0; t < 4; ++t)
        jobs.emplace_back (
            [this, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    // Thirty paths against a bound of 25 make the cache empty itself while other
                    // threads read.
                    const auto path = "/p/T" + juce::String ((i + t) % 30) + ".cpr";
                    if (i % 50 == 0)
                        save (path, i);
                    EXPECT_EQ (cache.read (juce::File (path)).error, juce::File (path).getFileName());
                }
            });

    for (auto& job : jobs)
        job.join();

    EXPECT_LE (cache.size(), 25u);
}
