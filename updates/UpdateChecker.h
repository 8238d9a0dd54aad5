#pragma once

#include "updates/UpdateManifest.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace quorlin::updates
{

/** Fetches the update manifest in the background about once a day, keeps the last accepted
    one, backs off after failures and remembers its schedule across starts in a state file.
    Owned by the controller; every member but the check's result belongs to the message
    thread, and the check runs on the checker's own thread. */
class UpdateChecker : public juce::Thread, private juce::Timer, private juce::AsyncUpdater
{
public:
    /** The checker's snapshot for the window. */
    struct Status
    {
        enum State
        {
            noCheckKnown = 0,
            upToDate = 1,
            newerRelease = 2,
            checkFailed = 3
        };

        int state = noCheckKnown;
        bool checking = false;
        UpdateRelease release; // in state newerRelease only
        juce::Time lastSuccess;
    };

    struct FetchResult
    {
        bool ok = false;
        juce::String body;
        juce::String error;
    };

    static constexpr juce::int64 day = 86400000;
    static constexpr int largestAnswerBytes = 65536;
    static constexpr juce::int64 largestStateFileBytes = 262144;

    UpdateChecker (const juce::File& stateFile, const juce::String& address, const juce::String& currentVersion,
                   const UpdateConfig& config);
    ~UpdateChecker() override;

    // No check starts sooner than this after start, and no retry sooner.
    juce::int64 minimumDelay = 60000;
    // The first wait after a failure; it doubles with each further failure, up to a day.
    juce::int64 retryBase = 3600000;
    std::function<void()> onChange;
    std::function<void (const juce::String&)> log;
    // When set, "editors.json" beside the manifest is fetched after an accepted manifest.
    std::function<void (const juce::String&)> onEditors;
    // Turns the manifest address into the address fetched (the controller adds its query).
    std::function<juce::String (const juce::String&)> addressFor;
    // Milliseconds since 1970; tests give a clock of their own.
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    // How long one answer may take from opening the connection to its last byte.
    int answerTimeLimitMs = 15000;

    /** Loads the state file and arms the timer. Once, after the members are set. */
    void start();

    /** Starts a check at once unless one runs. */
    void checkNow();

    Status status() const;

    /** How long the timer was last armed for, in ms (-1 before start). */
    juce::int64 scheduledDelay() const noexcept { return armedDelay; }

private:
    void run() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    FetchResult fetchManifest (const juce::String& fetchAddress);
    void beginCheck();
    void arm (juce::int64 delay);
    void loadState();
    void saveState() const;
    juce::int64 now() const;

    const juce::File stateFile;
    const juce::String address;
    const juce::String currentVersion;
    const UpdateConfig config;

    juce::String keptManifest;
    juce::int64 lastAttempt = 0;
    juce::int64 lastSuccess = 0;
    bool lastAttemptFailed = false;
    bool checking = false;
    juce::int64 firstFailed = 0;
    bool failureFromFile = false;
    juce::int64 armedDelay = -1;

    std::mutex lock;
    bool resultOk = false;
    juce::String resultManifest;
    juce::String resultError;
    juce::String resultEditors;
    std::unique_ptr<juce::WebInputStream> openStream;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

} // namespace quorlin::updates
