#pragma once

#include "app/base/platform/CrashSignals.h"
#include "links/scripts/DawScriptAuto.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace quorlin::tolven
{

// Jobs that may hang (a folder the system holds until the user allows it, a drive that doesn't
// answer) run on a detached thread of their own; the caller waits at most a given time and gets
// nothing when the job runs late. The late job is neither stopped nor waited for: its thread
// ends by itself and drops its result. Any thread may call these.

namespace detail
{
    /** One call's meeting point, owned together by the caller and its worker. */
    template <typename T>
    struct WithinTimeState
    {
        std::mutex lock;
        std::condition_variable changed;
        std::optional<T> result;
        bool ended = false; // the job returned or threw; a throw leaves result empty
    };

    /** The steady clock's deadline ms from now: now itself for 0 or less, the clock's end on overflow. */
    inline std::chrono::steady_clock::time_point deadlineIn (int ms)
    {
        using Clock = std::chrono::steady_clock;
        const auto now = Clock::now();

        if (ms <= 0)
            return now;
        if (Clock::time_point::max() - now <= std::chrono::milliseconds (ms))
            return Clock::time_point::max();
        return now + std::chrono::milliseconds (ms);
    }

    /** Starts job on a detached worker; done runs on the worker once the job has returned or thrown.
        Null when the thread can't start, done having run here. */
    template <typename T>
    std::shared_ptr<WithinTimeState<T>> startWorker (std::function<T()> job, std::function<void()> done)
    {
        auto state = std::make_shared<WithinTimeState<T>>();

        try
        {
            std::thread (
                [state, job = std::move (job), done]() mutable
                {
                    quorlin::platform::keepCrashStackOnThisThread();
                    // A throw here would end the whole program: the job's failure is only an
                    // empty answer for the caller.
                    std::optional<T> value;
                    try
                    {
                        value.emplace (job());
                    }
                    catch (...)
                    {
                    }

                    if (done)
                        done();

                    const std::lock_guard<std::mutex> hold (state->lock);
                    state->result = std::move (value);
                    state->ended = true;
                    state->changed.notify_all();
                })
                .detach();
        }
        catch (const std::system_error&)
        {
            if (done)
                done();
            return nullptr;
        }

        return state;
    }

    /** The worker's result once stored, waiting for it until deadline at most. */
    template <typename T>
    std::optional<T> resultBy (WithinTimeState<T>& state, std::chrono::steady_clock::time_point deadline)
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock<std::mutex> hold (state.lock);

        while (!state.ended && Clock::now() < deadline)
        {
            // wait_until with the clock's far end may overflow inside the library; wait a day at most.
            const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - Clock::now());
            state.changed.wait_for (hold, std::min (left, std::chrono::milliseconds (86400000)));
        }

        return state.result;
    }
} // namespace detail

/** The job's result when it returned within ms milliseconds, else empty (also when it threw or its
    thread couldn't start). With ms 0 or less the call doesn't wait. */
template <typename T>
std::optional<T> withinTime (std::function<T()> job, int ms)
{
    const auto deadline = detail::deadlineIn (ms);
    const auto state = detail::startWorker<T> (std::move (job), {});
    return state ? detail::resultBy (*state, deadline) : std::nullopt;
}

/** As withinTime, but at most one job per key runs at any time across the process: while one runs,
    a call with its key returns empty at once and its job never runs. The key stays busy until the
    job returns, whatever the caller's wait did. */
template <typename T>
std::optional<T> withinTimeOnce (const std::string& key, std::function<T()> job, int ms)
{
    const juce::String busyKey (key);

    if (onceKeys (busyKey, 1))
        return std::nullopt;

    const auto deadline = detail::deadlineIn (ms);
    const auto state = detail::startWorker<T> (std::move (job), [busyKey] { onceKeys (busyKey, -1); });
    return state ? detail::resultBy (*state, deadline) : std::nullopt;
}

} // namespace quorlin::tolven
