#include "updates/UpdateInstaller.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/platform/CrashSignals.h"
#include "driver/platform/FileReplace.h"
#include "updates/ThreadEnd.h"
#include "updates/ThreadNaming.h"
#include "updates/UpdateTextRules.h"
#include "updates/VersionNumber.h"
#include "updates/WebFetch.h"
#include "updates/platform/InstallerStart.h"
#include "updates/platform/PackageStream.h"

#include <sys/stat.h>

namespace quorlin::updates
{
namespace
{
    constexpr int connectionTimeoutMs = 15000;
    constexpr int redirectLimit = 5;
    constexpr int fileBufferBytes = 16384;
    constexpr int readBufferBytes = 65536;
    constexpr int idlePauseMs = 50;
    constexpr juce::int64 longestSilenceMs = 60000;
    constexpr juce::int64 largestStateFileBytes = 65536;
    constexpr int stopWaitMs = 15000;
    constexpr int checkingProgress = -2;

    juce::String sizeText (juce::int64 bytes)
    {
        return juce::File::descriptionOfSizeInBytes (bytes);
    }

    // Not a link, a folder or a device: only a file that this folder holds itself.
    bool isRegularFile (const juce::File& file)
    {
        struct stat info = {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    bool isPlainFileName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\:");
    }
} // namespace

juce::String failureName (FailureKind kind)
{
    switch (kind)
    {
    case FailureKind::download:
        return "download";
    case FailureKind::space:
        return "space";
    case FailureKind::checksum:
        return "checksum";
    case FailureKind::signature:
        return "signature";
    case FailureKind::open:
        return "open";
    case FailureKind::none:
        break;
    }
    return "none";
}

UpdateInstaller::UpdateInstaller (const Options& options)
    : juce::Thread (options.config.productName + " update download"), downloadsFolder (options.downloadsFolder),
      stateFile (options.stateFile), currentVersion (options.currentVersion),
      allowLocalAddresses (options.allowLocalAddresses), config (options.config)
{
    checkInstaller = [config = config] (const juce::File& file) { return verifyInstaller (file, config); };
    checkSelf = [config = config] { return verifySelf (config); };
    startInstaller = [arguments = config.installerArguments] (const juce::File& file)
    { return startInstallerProgram (file, arguments); };

    loadState();
}

UpdateInstaller::~UpdateInstaller()
{
    cancelPendingUpdate();
    signalThreadShouldExit();
    {
        // A blocked connect or read returns at once.
        const std::lock_guard<std::mutex> guard (lock);
        if (openStream != nullptr)
            openStream->cancel();
    }
    stopAndWaitForThread (*this, stopWaitMs);
}

void UpdateInstaller::say (const juce::String& line) const
{
    if (log)
        log ("Update: " + line);
}

void UpdateInstaller::offerRelease (const UpdateRelease& release)
{
    if (release.version.isEmpty() || !isNewerVersion (release.version, currentVersion) || release.url.isEmpty())
        return;

    if (selfCheckDone && !signedRelease)
        return;

    if (isLocalTestAddress (release.url) && !allowLocalAddresses)
    {
        say ("the manifest names a local address; ignored outside a test.");
        return;
    }

    if (phase == InstallerPhase::ready && version == release.version && readySha256 == release.sha256)
        return;

    if (phase == InstallerPhase::downloading || phase == InstallerPhase::checking || isThreadRunning())
        return;

    if (refusedVersion == release.version && refusedSha256 == release.sha256)
    {
        phase = InstallerPhase::failed;
        version = release.version;
        failure = FailureKind::signature;
        return;
    }

    if (phase == InstallerPhase::failed && version == release.version && clock() - lastFailureTime < retryWaitMs)
        return;

    if (release.bytes < 1 || release.bytes > largestPackageBytes)
    {
        say ("the manifest's package size is not plausible; not downloading.");
        return;
    }

    {
        const std::lock_guard<std::mutex> guard (lock);
        job = {release, downloadsFolder.getChildFile (release.file)};
        progress = -1;
    }

    phase = InstallerPhase::downloading;
    version = release.version;
    failure = FailureKind::none;
    say ("downloading " + config.productName + " " + release.version + " (" + sizeText (release.bytes) + ") from " +
         release.url);
    startThread (juce::Thread::Priority::background);

    if (onChange)
        onChange();
}

UpdateInstaller::Status UpdateInstaller::status() const
{
    Status snapshot;
    snapshot.phase = phase;
    snapshot.version = version;
    snapshot.failure = failure;
    if (phase == InstallerPhase::ready)
        snapshot.readyFile = readyFile;
    if (phase == InstallerPhase::downloading)
    {
        const std::lock_guard<std::mutex> guard (lock);
        snapshot.progress = progress >= 0 ? progress : -1;
    }
    return snapshot;
}

void UpdateInstaller::run()
{
    nameCurrentThread (getThreadName().toRawUTF8());
    quorlin::platform::keepCrashStackOnThisThread();

    Job current;
    {
        const std::lock_guard<std::mutex> guard (lock);
        current = job;
    }

    DownloadResult outcome;
    outcome.version = current.release.version;

    bool mayDownload = true;
    if (!allowLocalAddresses)
    {
        const auto self = checkSelf ? checkSelf() : VerifyResult{false, {}};
        if (!self.ok)
        {
            outcome.notSigned = true;
            outcome.message = "this copy of " + config.productName + " is not a signed release (" + self.reason +
                              "), so it doesn't download updates. Get new versions from " + config.downloadPage + ".";
            mayDownload = false;
        }
    }

    if (mayDownload && !threadShouldExit())
        download (current, outcome);

    {
        const std::lock_guard<std::mutex> guard (lock);
        result = outcome;
        resultWaits = true;
    }

    if (!threadShouldExit())
        triggerAsyncUpdate();
}

void UpdateInstaller::download (const Job& current, DownloadResult& outcome)
{
    const auto& release = current.release;
    const auto partial = partialFolder();

    partial.deleteRecursively();
    if (!partial.createDirectory())
    {
        outcome.failure = FailureKind::space;
        outcome.message = "couldn't make " + partial.getFullPathName() + "; nothing downloaded.";
        return;
    }

    const auto free = freeSpace ? freeSpace (downloadsFolder) : 0;
    if (free > 0 && free < 3 * release.bytes)
    {
        partial.deleteRecursively();
        outcome.failure = FailureKind::space;
        outcome.message = "only " + sizeText (free) + " free; the installer needs " + sizeText (3 * release.bytes) +
                          ". Nothing downloaded.";
        return;
    }

    const auto partialFile = partial.getChildFile (release.file);
    const auto fetched = downloadFile (current, partialFile);
    if (fetched.kind != FailureKind::none)
    {
        partial.deleteRecursively();
        outcome.failure = fetched.kind;
        // A stop is no failure worth telling: the program is going.
        if (fetched.error != "cancelled" || !threadShouldExit())
            outcome.message = "download of " + release.version + " stopped: " + fetched.error +
                              ". Deleted the partial file; nothing installed.";
        return;
    }

    setProgress (100);
    setProgress (checkingProgress);

    const auto digest = sha256OfFile (partialFile, [this] { return threadShouldExit(); });
    if (threadShouldExit())
    {
        partial.deleteRecursively();
        return;
    }

    if (digest != release.sha256)
    {
        partial.deleteRecursively();
        outcome.failure = FailureKind::checksum;
        outcome.message = "REFUSED " + release.file + ": its SHA-256 is " + (digest.isEmpty() ? "unreadable" : digest) +
                          ", the manifest says " + release.sha256 + ". Deleted it; nothing runs.";
        return;
    }

    const auto checked = checkInstaller ? checkInstaller (partialFile) : VerifyResult{false, "no signature check"};
    if (!checked.ok)
    {
        partial.deleteRecursively();
        outcome.failure = FailureKind::signature;
        outcome.refuse = true;
        outcome.sha256 = digest;
        outcome.message = "REFUSED " + release.file + ": " + checked.reason + ". Deleted it; nothing runs.";
        return;
    }

    if (threadShouldExit())
    {
        partial.deleteRecursively();
        return;
    }

    // A folder in the way can't be renamed over; an earlier installer is, so it stays until this one stands.
    if (current.target.isDirectory())
        current.target.deleteRecursively();
    const bool moved = quorlin::platform::replaceFileByRename (partialFile.getFullPathName().toRawUTF8(),
                                                               current.target.getFullPathName().toRawUTF8()) &&
                       makeExecutableForOwner (current.target);
    partial.deleteRecursively();

    if (moved)
    {
        outcome.file = current.target;
        outcome.sha256 = digest;
        outcome.message = config.productName + " " + release.version +
                          " downloaded and checked (SHA-256 and signature): " + current.target.getFullPathName();
    }
    else
    {
        current.target.deleteFile();
        outcome.failure = FailureKind::space;
        outcome.message = "couldn't keep the checked installer at " + current.target.getFullPathName() + ".";
    }
}

UpdateInstaller::FetchOutcome UpdateInstaller::copyLocalFile (const Job& current, const juce::File& partialFile)
{
    const auto bytes = current.release.bytes;
    const auto source = juce::URL (current.release.url).getLocalFile();
    if (!source.existsAsFile())
        return {FailureKind::download, "test file missing"};
    if (source.getSize() != bytes)
        return {FailureKind::download,
                "the file is " + juce::String (source.getSize()) + " bytes, the manifest says " + juce::String (bytes)};

    juce::FileInputStream in (source);
    juce::FileOutputStream out (partialFile, fileBufferBytes);
    if (!in.openedOk() || !out.openedOk())
        return {FailureKind::space, "couldn't write the file"};

    juce::HeapBlock<char> buffer (readBufferBytes);
    for (;;)
    {
        if (threadShouldExit())
            return {FailureKind::download, "cancelled"};
        const int count = in.read (buffer, readBufferBytes);
        if (count <= 0)
            break;
        if (!out.write (buffer, static_cast<size_t> (count)))
            return {FailureKind::space, "couldn't write the file"};
    }

    out.flush();
    if (out.getStatus().failed() || in.getTotalLength() != bytes)
        return {FailureKind::space, "couldn't write the file"};
    return {};
}

UpdateInstaller::FetchOutcome UpdateInstaller::downloadFile (const Job& current, const juce::File& partialFile)
{
    const auto& release = current.release;
    const auto bytes = release.bytes;

    if (juce::URL (release.url).isLocalFile())
        return copyLocalFile (current, partialFile);

    WebRequest request;
    request.redirectLimit = redirectLimit;
    request.allowLocalAddresses = allowLocalAddresses;

    FetchOutcome outcome;
    PackageStream* stream = nullptr;
    auto address = release.url;

    // Redirects one by one, each checked: libcurl would follow https to plain http.
    for (int hop = 0;; ++hop)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (threadShouldExit())
            {
                outcome = {FailureKind::download, "cancelled"};
                break;
            }
            openStream = std::make_unique<PackageStream> (address);
            stream = openStream.get();
        }

        if (!stream->open (connectionTimeoutMs))
        {
            outcome = {FailureKind::download, threadShouldExit() ? "cancelled" : "no connection"};
            break;
        }

        const int status = stream->statusCode();
        if (status == 200)
            break;

        const auto next = stream->location();
        if (!isRedirectStatus (status) || hop >= request.redirectLimit || !mayFollowRedirect (next, request))
        {
            outcome = {FailureKind::download, "server answered " + juce::String (status)};
            break;
        }
        address = next;
    }

    if (outcome.kind == FailureKind::none && outcome.error.isEmpty())
    {
        const auto announced = stream->announcedLength();
        if (announced >= 0 && announced != bytes)
        {
            outcome = {FailureKind::download, "server announced " + juce::String (announced) +
                                                  " bytes, the manifest says " + juce::String (bytes)};
        }
        else if (juce::FileOutputStream out (partialFile, fileBufferBytes); !out.openedOk())
        {
            outcome = {FailureKind::space, "couldn't write " + partialFile.getFullPathName()};
        }
        else
        {
            juce::HeapBlock<char> buffer (readBufferBytes);
            juce::int64 total = 0;
            auto lastData = clock();

            while (!stream->isFinished() && !threadShouldExit())
            {
                // Waits at most the pause for something to arrive.
                const int count = stream->read (buffer, readBufferBytes, idlePauseMs);
                if (count < 0)
                {
                    if (!threadShouldExit())
                        outcome = {FailureKind::download, "connection lost after " + juce::String (total) + " bytes"};
                    break;
                }

                if (count == 0)
                {
                    if (!stream->isFinished() && clock() - lastData > longestSilenceMs)
                    {
                        outcome = {FailureKind::download, "nothing arrived for 60 s"};
                        break;
                    }
                    continue;
                }

                lastData = clock();
                total += count;
                if (total > bytes)
                {
                    outcome = {FailureKind::download, "more than the manifest's " + juce::String (bytes) + " bytes"};
                    break;
                }

                if (!out.write (buffer, static_cast<size_t> (count)))
                {
                    outcome = {FailureKind::space, "couldn't write (disk full?)"};
                    break;
                }

                setProgress (static_cast<int> (total * 100 / std::max<juce::int64> (bytes, 1)));
            }

            out.flush();
            if (outcome.kind == FailureKind::none && outcome.error.isEmpty())
            {
                if (threadShouldExit())
                    outcome = {FailureKind::download, "cancelled"};
                else if (total != bytes)
                    outcome = {FailureKind::download,
                               "got " + juce::String (total) + " bytes, the manifest says " + juce::String (bytes)};
                else if (out.getStatus().failed())
                    outcome = {FailureKind::space, "couldn't write: " + out.getStatus().getErrorMessage()};
            }
        }
    }

    const std::lock_guard<std::mutex> guard (lock);
    openStream.reset();
    return outcome;
}

void UpdateInstaller::setProgress (int value)
{
    bool changed = false;
    {
        const std::lock_guard<std::mutex> guard (lock);
        changed = progress != value;
        progress = value;
    }
    if (changed && !threadShouldExit())
        triggerAsyncUpdate();
}

void UpdateInstaller::handleAsyncUpdate()
{
    DownloadResult outcome;
    bool waited = false;
    int progressNow = -1;
    {
        const std::lock_guard<std::mutex> guard (lock);
        waited = std::exchange (resultWaits, false);
        if (waited)
            outcome = std::exchange (result, {});
        progressNow = progress;
    }

    if (!waited)
    {
        if (phase == InstallerPhase::downloading || phase == InstallerPhase::checking)
        {
            phase = progressNow == checkingProgress ? InstallerPhase::checking : InstallerPhase::downloading;
            if (onChange)
                onChange();
        }
        return;
    }

    if (outcome.version.isEmpty())
        return;

    if (outcome.message.isNotEmpty())
        say (outcome.message);

    selfCheckDone = true;

    if (outcome.notSigned)
    {
        signedRelease = false;
        phase = InstallerPhase::idle;
    }
    else
    {
        signedRelease = true;
        if (outcome.failure == FailureKind::none && outcome.file.existsAsFile())
        {
            phase = InstallerPhase::ready;
            failure = FailureKind::none;
            readyFile = outcome.file;
            readySha256 = outcome.sha256;
            clearFolderExcept (readyFile);
        }
        else
        {
            phase = InstallerPhase::failed;
            failure = outcome.failure == FailureKind::none ? FailureKind::download : outcome.failure;
            lastFailureTime = clock();
            if (outcome.refuse)
            {
                refusedVersion = outcome.version;
                refusedSha256 = outcome.sha256;
            }
        }
        version = outcome.version;
    }

    saveState();
    if (onChange)
        onChange();
}

bool UpdateInstaller::openInstaller()
{
    const auto refuse = [this] (const juce::String& reason, FailureKind kind)
    {
        say ("REFUSED " + readyFile.getFileName() + ": " + reason + ". Deleted it; nothing runs.");
        readyFile.deleteFile();
        readyFile = juce::File();
        readySha256.clear();
        failure = kind;
        phase = InstallerPhase::failed;
        saveState();
        if (onChange)
            onChange();
        return false;
    };

    if (phase == InstallerPhase::ready && isRegularFile (readyFile))
    {
        if (sha256OfFile (readyFile) != readySha256)
            return refuse ("it changed after it was checked", FailureKind::checksum);

        // The digest came from the state file, which the user's programs can write: the file
        // that runs is checked as a whole once more.
        const auto checked = checkInstaller ? checkInstaller (readyFile) : VerifyResult{false, "no signature check"};
        if (!checked.ok)
            return refuse (checked.reason, FailureKind::signature);

        if (startInstaller && startInstaller (readyFile))
        {
            say ("opened the installer for " + config.productName + " " + version + ": " + readyFile.getFullPathName());
            failure = FailureKind::none;
            if (onChange)
                onChange();
            return true;
        }

        say ("couldn't open " + readyFile.getFullPathName() + ".");
        failure = FailureKind::open;
        if (onChange)
            onChange();
        return false;
    }

    say ("Install pressed, but no checked installer is kept.");
    failure = FailureKind::open;
    phase = InstallerPhase::failed;
    saveState();
    if (onChange)
        onChange();
    return false;
}

bool UpdateInstaller::alreadyNotified (const juce::String& candidate) const
{
    return candidate.isNotEmpty() && candidate == notified;
}

void UpdateInstaller::markNotified (const juce::String& candidate)
{
    notified = candidate;
    saveState();
}

void UpdateInstaller::clearFolderExcept (const juce::File& keep) const
{
    // Hidden files too: nothing unchecked stays behind.
    for (const auto& entry :
         juce::RangedDirectoryIterator (downloadsFolder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        if (file != keep && file != stateFile)
            file.deleteRecursively();
    }
}

void UpdateInstaller::loadState()
{
    // A download is never resumed.
    partialFolder().deleteRecursively();

    const auto state = quorlin::tolven::readSettingsFile (stateFile, largestStateFileBytes, false);
    if (state.getDynamicObject() == nullptr)
        return;

    notified = stringMember (state, "notified");
    refusedVersion = stringMember (state, "refusedVersion");
    refusedSha256 = stringMember (state, "refusedSha256");

    const auto name = stringMember (state, "readyFile");
    const auto readyVersion = stringMember (state, "readyVersion");
    const auto sha = stringMember (state, "readySha256");
    const auto file = downloadsFolder.getChildFile (name);

    if (isPlainFileName (name) && isRegularFile (file) && isNewerVersion (readyVersion, currentVersion) &&
        sha.length() == 64)
    {
        phase = InstallerPhase::ready;
        version = readyVersion;
        readyFile = file;
        readySha256 = sha;
        return;
    }

    clearFolderExcept (stateFile);
}

void UpdateInstaller::saveState() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("notified", notified);
    object->setProperty ("refusedVersion", refusedVersion);
    object->setProperty ("refusedSha256", refusedSha256);
    if (phase == InstallerPhase::ready)
    {
        object->setProperty ("readyVersion", version);
        object->setProperty ("readyFile", readyFile.getFileName());
        object->setProperty ("readySha256", readySha256);
    }
    object->setProperty ("lastFailure", failureName (failure));

    // A failed write keeps the old file; the next change tries again.
    stateFile.getParentDirectory().createDirectory();
    quorlin::tolven::writeTextFileSafely (stateFile, quorlin::tolven::JsonWriter::indented (juce::var (object)));
}

} // namespace quorlin::updates
