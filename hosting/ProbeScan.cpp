#include "hosting/ProbeScan.h"

#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

extern char** environ;

namespace quorlin::tolven
{

namespace
{
    constexpr int pollMs = 20;

    // A result file lists one module's classes; anything near this size is not a probe's.
    constexpr juce::int64 resultSizeLimit = 16 * 1024 * 1024;

    // How long a killed probe is waited for before it is left to the system.
    constexpr int reapMs = 5000;

    /** A probe's process, started with posix_spawn: between a fork and its exec, a child of this
        many-threaded program may only make async-signal-safe calls, and a child that allocates
        there can hang on a lock another thread held at the fork. */
    class ProbeProcess
    {
    public:
        ProbeProcess() = default;
        ProbeProcess (const ProbeProcess&) = delete;
        ProbeProcess& operator= (const ProbeProcess&) = delete;

        ~ProbeProcess() { end(); }

        // Its output goes nowhere: the result comes back in the result file.
        bool start (const juce::StringArray& arguments)
        {
            std::vector<std::string> texts;
            for (const auto& argument : arguments)
                texts.push_back (argument.toStdString());

            std::vector<char*> argv;
            for (auto& text : texts)
                argv.push_back (text.data());
            argv.push_back (nullptr);

            posix_spawn_file_actions_t actions;
            if (posix_spawn_file_actions_init (&actions) != 0)
                return false;

            posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            const int failed = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy (&actions);

            if (failed != 0)
                pid = 0;

            return pid != 0;
        }

        bool isRunning()
        {
            if (pid == 0)
                return false;

            int status = 0;
            pid_t result;

            do
                result = waitpid (pid, &status, WNOHANG);
            while (result < 0 && errno == EINTR);

            if (result == 0)
                return true;

            // Ended, or already reaped by someone else: either way it runs no more.
            pid = 0;
            return false;
        }

        // SIGKILL ends any process that is not stuck in the kernel; waiting for it reaps it.
        void end()
        {
            if (pid == 0)
                return;

            kill (pid, SIGKILL);

            for (int waited = 0; waited < reapMs && isRunning(); waited += pollMs)
                juce::Thread::sleep (pollMs);
        }

    private:
        pid_t pid = 0;
    };

    struct RunningProbe
    {
        juce::File module;
        juce::File resultFile;
        std::unique_ptr<ProbeProcess> process;
        juce::uint32 startedMs = 0;
        juce::int64 modifiedAtStart = 0; // the module file's time when its probe began
    };

    void endProbe (RunningProbe& probe)
    {
        probe.process->end();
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

        return installedModuleFromJson (parseJson (textOfUtf8File (resultFile)), entry);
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

        // The entry is the module's, whatever the file said of its path or time. A module changed
        // while its probe ran keeps the earlier time, so the next scan looks at the new file.
        entry.path = path;
        entry.modified = probe.modifiedAtStart;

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
            probe.modifiedAtStart = probe.module.getLastModificationTime().toMilliseconds();
            probe.process = std::make_unique<ProbeProcess>();
            probe.startedMs = juce::Time::getMillisecondCounter();
            ++nextModule;

            const auto arguments =
                probeArguments (job.probeProgram, probe.module.getFullPathName(), probe.resultFile.getFullPathName());

            if (probe.process->start (arguments))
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
