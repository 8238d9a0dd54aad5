#pragma once

#include "updates/SignatureChecks.h"
#include "updates/UpdateManifest.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace quorlin::updates
{
class PackageStream;

/** Where the installer stands. */
enum class InstallerPhase : int
{
    idle = 0,
    downloading = 1,
    checking = 2, // the download's digest and signature
    ready = 3,    // a checked installer is kept
    failed = 4
};

/** What went wrong last; the names are those of the state file. */
enum class FailureKind : int
{
    none = 0,
    download = 1,
    space = 2,
    checksum = 3,
    signature = 4,
    open = 5
};

juce::String failureName (FailureKind kind);

/** Turns a newer release into a checked installer on disk and opens it when the user asks.
    Downloads on a thread of its own, refuses anything whose size, SHA-256 or signature does
    not match, keeps at most one checked installer, and remembers refused and ready releases
    across starts. Owned by the controller; everything but the job, the result, the progress
    and the open stream belongs to the message thread. */
class UpdateInstaller : public juce::Thread, private juce::AsyncUpdater
{
public:
    struct Options
    {
        juce::File downloadsFolder;
        juce::File stateFile;
        juce::String currentVersion;
        bool allowLocalAddresses = false;
        UpdateConfig config;
    };

    /** The installer's snapshot for the window. */
    struct Status
    {
        InstallerPhase phase = InstallerPhase::idle;
        juce::String version;
        FailureKind failure = FailureKind::none;
        juce::File readyFile; // phase ready only
        int progress = -1;    // phase downloading only
    };

    static constexpr juce::int64 largestPackageBytes = 1073741824;
    static constexpr juce::int64 retryWaitMs = 3600000;

    explicit UpdateInstaller (const Options& options);
    ~UpdateInstaller() override;

    // Checks a downloaded file before it is kept, and again before it runs (installer thread,
    // then message thread).
    std::function<VerifyResult (const juce::File&)> checkInstaller;
    // May this copy update itself at all (installer thread).
    std::function<VerifyResult()> checkSelf;
    // Starts the checked installer; true when it runs (message thread).
    std::function<bool (const juce::File&)> startInstaller;
    std::function<void()> onChange;
    std::function<void (const juce::String&)> log;
    // When the last download failed (ms since 1970); 0 lifts the hour's wait before a retry.
    juce::int64 lastFailureTime = 0;
    // Milliseconds since 1970 (tests give their own clock); read on both threads.
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    // Free bytes on the volume of a folder, 0 when unknown (tests give their own).
    std::function<juce::int64 (const juce::File&)> freeSpace = [] (const juce::File& folder)
    { return folder.getBytesFreeOnVolume(); };

    /** Starts a download of the release when the rules allow it (message thread). */
    void offerRelease (const UpdateRelease& release);

    Status status() const;

    /** Checks the kept installer once more and opens it (message thread). */
    bool openInstaller();

    bool alreadyNotified (const juce::String& version) const;
    void markNotified (const juce::String& version);

private:
    struct Job
    {
        UpdateRelease release;
        juce::File target;
    };

    struct DownloadResult
    {
        juce::String version;
        juce::File file;
        juce::String sha256;
        FailureKind failure = FailureKind::none;
        bool refuse = false;
        bool notSigned = false;
        juce::String message;
    };

    struct FetchOutcome
    {
        FailureKind kind = FailureKind::none;
        juce::String error;
    };

    void run() override;
    void handleAsyncUpdate() override;

    void download (const Job& job, DownloadResult& result);
    FetchOutcome downloadFile (const Job& job, const juce::File& partialFile);
    FetchOutcome copyLocalFile (const Job& job, const juce::File& partialFile);
    void setProgress (int value);
    void say (const juce::String& line) const;
    void loadState();
    void saveState() const;
    void clearFolderExcept (const juce::File& keep) const;
    juce::File partialFolder() const { return downloadsFolder.getChildFile ("partial"); }

    const juce::File downloadsFolder;
    const juce::File stateFile;
    const juce::String currentVersion;
    const bool allowLocalAddresses;
    const UpdateConfig config;

    InstallerPhase phase = InstallerPhase::idle;
    FailureKind failure = FailureKind::none;
    juce::String version;
    juce::File readyFile;
    juce::String readySha256;
    juce::String refusedVersion;
    juce::String refusedSha256;
    juce::String notified;
    bool selfCheckDone = false;
    bool signedRelease = false;

    mutable std::mutex lock;
    Job job;
    DownloadResult result;
    bool resultWaits = false;
    int progress = -1;
    std::unique_ptr<PackageStream> openStream;

    JUCE_DECLARE_NON_COPYABLE (UpdateInstaller)
};

} // namespace quorlin::updates
