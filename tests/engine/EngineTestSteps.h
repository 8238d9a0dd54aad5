/*
 * Lets a test ask which crash-memory steps the engine began and which it ended. Two callbacks
 * given to the engine append to lists under one lock, and the queries take the same lock and pair
 * begins with ends by id.
 */
#pragma once

#include "engine/EngineCrashSteps.h"

#include <mutex>
#include <vector>

namespace quorlin::tolven::test
{

/** Records the crash-memory steps the engine notes while it lives, then points the engine at
    nothing again. Message thread. */
class RecordedCrashSteps
{
public:
    struct Step
    {
        juce::String key, name;
        int step = 0;
        int id = 0;
    };

    RecordedCrashSteps()
    {
        // Both callbacks capture this, which is why the destructor has to replace them before the
        // lists and the lock go.
        setEngineCrashSteps ({[this] (const juce::String& key, const juce::String& name, int step)
                              {
                                  const std::lock_guard<std::mutex> locked (lock);
                                  // Ids count up from 1 under the lock, so two steps begun on
                                  // different threads can't share one.
                                  begun.push_back ({key, name, step, ++lastId});
                                  return lastId;
                              },
                              [this] (int id)
                              {
                                  const std::lock_guard<std::mutex> locked (lock);
                                  ended.push_back (id);
                              }});
    }

    ~RecordedCrashSteps() { setEngineCrashSteps ({}); }

    std::vector<Step> begunWith (int step) const
    {
        const std::lock_guard<std::mutex> locked (lock);
        std::vector<Step> found;
        for (const auto& entry : begun)
            if (entry.step == step)
                found.push_back (entry);
        return found;
    }

    bool wasEnded (int id) const
    {
        const std::lock_guard<std::mutex> locked (lock);
        return std::find (ended.begin(), ended.end(), id) != ended.end();
    }

    // A step counts as open while its id is missing from ended: 1, 2 and 3 begun with 2 ended
    // gives 2.
    int openCount() const
    {
        const std::lock_guard<std::mutex> locked (lock);
        int open = 0;
        for (const auto& entry : begun)
            if (std::find (ended.begin(), ended.end(), entry.id) == ended.end())
                ++open;
        return open;
    }

private:
    mutable std::mutex lock;
    std::vector<Step> begun;
    std::vector<int> ended;
    int lastId = 0;
};

} // namespace quorlin::tolven::test
