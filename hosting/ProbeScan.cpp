#include "hosting/ProbeScan.h"

#include "app/base/JsonParser.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace quorlin::tolven
{

namespace
{
    constexpr int pollMs = 20;

    // A result file lists one module's classes; anything near this size is not a probe's.
    constexpr juce::int64 resultSizeLimit = 16 * 1024 * 1024;

    // SIGKILL ends any process that is not stuck in the kernel; waiting for it reaps it.
    constexpr int reapMs = 5000;

    struct RunningProbe
    {
        juce::File module;
        juce::File resultFile;
        std::unique_ptr<juce::ChildProcess> process;
        juce::uint32 startedMs = 0;
    };

    void endProbe (RunningProbe& probe)
    {
        probe.process->kill();
        probe.process->waitForProcessToFinish (reapMs);
    }

    // The scan's own folder of result files, gone with everything in it when the scan ends. It
    // lies in a folder only this user can enter, so no one else can plant or read a result.
    class ScanFolder
    {
    public:
        ScanFolder()
        {
            const auto parent = privateProbeFolder();

            if (parent == juce::File())
                return;

            for (int attempt = 0; attempt < 16 && folder == juce::File(); ++attempt)
            {
                const auto candidate =
                    parent.getChildFile ("scan-" + juce::String (juce::Random::getSystemRandom().nextInt()));

                // Made here and now, never taken over from an earlier run.
                if (mkdir (candidate.getFullPathName().toRawUTF8(), 0700) == 0)
                    folder = candidate;
                else if (errno != EEXIST)
                    return;
            }
        }

        ~ScanFolder()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }

        juce::File folder;
    };

    // Ends every probe still running when the scan ends, however it ends.
    struct ProbesEnder
    {
        std::vector<RunningProbe>& running;

        ~ProbesEnder()
        {
            for (auto& probe : running)
                endProbe (probe);
        }
    };

    bool nameMatches (const juce::String& moduleName, const juce::StringArray& wantedNames)
    {
        for (const auto& wanted : wantedNames)
            if (wanted.isNotEmpty() &&
                (moduleName.containsIgnoreCase (wanted) || wanted.containsIgnoreCase (moduleName)))
                return true;

        return false;
    }

    // The modules the index does not know in their present form, those of wanted names first.
    juce::Array<juce::File> modulesToProbe (const InstalledVst3Index& index, const ProbeScanJob& job)
    {
        const auto listed =
            job.folders.getNumPaths() == 0 ? findInstalledVst3Modules() : findVst3ModulesIn (job.folders);
        juce::Array<juce::File> matching, others;

        for (const auto& module : listed)
        {
            if (index.findModule (module) != nullptr)
                continue;

            if (nameMatches (module.getFileNameWithoutExtension(), job.wantedNames))
                matching.add (module);
            else if (job.scanAll || !job.onlyWantedNames)
                others.add (module);
        }

        matching.addArray (others);
        return matching;
    }

    bool readResult (const juce::File& resultFile, InstalledVst3Module& entry)
    {
        if (!resultFile.existsAsFile() || resultFile.getSize() > resultSizeLimit)
            return false;

        return installedModuleFromJson (parseJson (resultFile.loadFileAsString()), entry);
    }
} // namespace

juce::StringArray probeArguments (const juce::File& program, const juce::String& module, const juce::String& resultFile)
{
    return {program.getFullPathName(), "--vst3-classes", module, resultFile};
}

juce::String probeFailureText (bool timedOut, int timeoutMs)
{
    if (timedOut)
        return "did not answer in " + juce::String (timeoutMs / 1000) + " s";

    return "crashed or gave no answer while its classes were listed";
}

int runProbeScan (InstalledVst3Index& index, const ProbeScanJob& job)
{
    const auto stopAsked = [&] { return job.shouldStop && job.shouldStop(); };

    const auto wantedAreFound = [&]
    {
        if (job.scanAll)
            return false;

        for (const auto& classId : job.wantedClassIds)
            if (index.findClass (classId) == nullptr)
                return false;

        return !(job.keepGoing && job.keepGoing());
    };

    if (wantedAreFound() || !job.probeProgram.existsAsFile())
        return 0;

    const auto modules = modulesToProbe (index, job);
    const int total = modules.size();

    if (total == 0)
        return 0;

    const ScanFolder scanFolder;

    if (scanFolder.folder == juce::File())
        return 0;

    std::vector<RunningProbe> running;
    const ProbesEnder ender{running};
    const int maxAtOnce = juce::jmax (1, job.maxAtOnce);
    int nextModule = 0;
    int taken = 0;

    const auto takeResult = [&] (const RunningProbe& probe, bool timedOut)
    {
        const auto path = probe.module.getFullPathName();
        InstalledVst3Module entry;

        if (!readResult (probe.resultFile, entry))
        {
            entry = InstalledVst3Module();
            entry.error = probeFailureText (timedOut, job.timeoutMs);
        }

        // The entry is the module's as it is now, whatever the file said of its path or time.
        entry.path = path;
        entry.modified = probe.module.getLastModificationTime().toMilliseconds();

        for (auto& c : entry.classes)
            c.module = path;

        index.put (std::move (entry));
        probe.resultFile.deleteFile();
        ++taken;

        if (job.onProgress)
            job.onProgress (taken, total);
    };

    for (;;)
    {
        if (running.empty() && (nextModule >= total || wantedAreFound() || stopAsked()))
            break;

        while ((int)running.size() < maxAtOnce && nextModule < total && !wantedAreFound() && !stopAsked())
        {
            RunningProbe probe;
            probe.module = modules[nextModule];
            probe.resultFile = scanFolder.folder.getChildFile (juce::String (nextModule) + ".json");
            probe.process = std::make_unique<juce::ChildProcess>();
            probe.startedMs = juce::Time::getMillisecondCounter();
            ++nextModule;

            const auto arguments =
                probeArguments (job.probeProgram, probe.module.getFullPathName(), probe.resultFile.getFullPathName());

            if (probe.process->start (arguments, 0))
                running.push_back (std::move (probe));
            else
                takeResult (probe, false);
        }

        const bool stop = stopAsked();

        for (auto it = running.begin(); it != running.end();)
        {
            if (stop)
            {
                endProbe (*it);
                it->resultFile.deleteFile();
                it = running.erase (it);
                continue;
            }

            const bool ended = !it->process->isRunning();
            const bool timedOut = !ended && juce::Time::getMillisecondCounter() - it->startedMs >
                                                (juce::uint32)juce::jmax (0, job.timeoutMs);

            if (!ended && !timedOut)
            {
                ++it;
                continue;
            }

            if (timedOut)
                endProbe (*it);

            takeResult (*it, timedOut);
            it = running.erase (it);
        }

        juce::Thread::sleep (pollMs);
    }

    return taken;
}

} // namespace quorlin::tolven
