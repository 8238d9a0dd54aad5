// A VST3 module that misbehaves as the probe's tests need, chosen by a compile definition:
//   PROBE_MODULE_CRASHES         ModuleEntry crashes the process
//   PROBE_MODULE_HANGS           ModuleEntry never returns
//   PROBE_MODULE_GATE            ModuleEntry waits until as many probes as the test asks for
//                                have reached it, so that they can only pass when they run at
//                                the same time; it offers no factory
//   PROBE_MODULE_NO_AUDIO_CLASS  a factory whose one class is no audio class
//   PROBE_MODULE_LATIN1_NAME     a factory of an ARA class, then an audio class whose name is
//                                Latin-1, not UTF-8
// When HALVERIN_PROBE_MARKERS names a folder, ModuleEntry first leaves a file named after its
// process id there, so a test knows the module is loaded.
#include <pluginterfaces/base/ipluginbase.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#define PROBE_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
const char* markerFolder()
{
    return std::getenv ("HALVERIN_PROBE_MARKERS");
}

void leaveMarker()
{
    if (const auto* folder = markerFolder())
    {
        const auto path = std::string (folder) + "/" + std::to_string (getpid());
        const int fd = open (path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);

        if (fd >= 0)
            close (fd);
    }
}

[[maybe_unused]] int markerCount()
{
    int count = 0;

    if (auto* folder = opendir (markerFolder() != nullptr ? markerFolder() : "/nonexistent"))
    {
        while (const auto* entry = readdir (folder))
            count += entry->d_name[0] != '.' ? 1 : 0;

        closedir (folder);
    }

    return count;
}

#if defined(PROBE_MODULE_NO_AUDIO_CLASS) || defined(PROBE_MODULE_LATIN1_NAME)
using namespace Steinberg;

struct TestClass
{
    const char* category;
    const char* name;
};

#ifdef PROBE_MODULE_NO_AUDIO_CLASS
const TestClass testClasses[] = {{"Component Controller Class", "Probe Test Controller"}};
#else
const TestClass testClasses[] = {{"ARA Main Factory Class", "Probe Test ARA"},
                                 {"Audio Module Class", "Caf\xE9 Gain"}};
#endif

class TestFactory final : public IPluginFactory
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (std::memcmp (iid, FUnknown_iid, sizeof (TUID)) == 0 ||
            std::memcmp (iid, IPluginFactory_iid, sizeof (TUID)) == 0)
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        std::memset (static_cast<void*> (info), 0, sizeof (*info));
        std::strcpy (info->vendor, "Probe Tests");
        return kResultOk;
    }

    int32 PLUGIN_API countClasses() override { return (int32)std::size (testClasses); }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        if (index < 0 || index >= countClasses())
            return kInvalidArgument;

        std::memset (static_cast<void*> (info), 0, sizeof (*info));
        std::strcpy (info->category, testClasses[index].category);
        std::strcpy (info->name, testClasses[index].name);
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (FIDString, FIDString, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};
#endif
} // namespace

PROBE_MODULE_EXPORT bool ModuleEntry (void*)
{
    leaveMarker();

#if defined(PROBE_MODULE_CRASHES)
    // No core file left behind in the test's folder.
    const rlimit noCore{0, 0};
    setrlimit (RLIMIT_CORE, &noCore);
    raise (SIGSEGV);
#elif defined(PROBE_MODULE_HANGS)
    for (;;)
        pause();
#elif defined(PROBE_MODULE_GATE)
    const char* wanted = std::getenv ("HALVERIN_PROBE_GATE_COUNT");
    const int count = wanted != nullptr ? std::atoi (wanted) : 1;

    // Far below the probe's time-out, so a gate that never opens shows as a refusal.
    for (int waited = 0; waited < 15000; waited += 10)
    {
        if (markerCount() >= count)
            return true;

        usleep (10000);
    }

    return false;
#endif

    return true;
}

PROBE_MODULE_EXPORT bool ModuleExit()
{
    return true;
}

#if defined(PROBE_MODULE_NO_AUDIO_CLASS) || defined(PROBE_MODULE_LATIN1_NAME)
PROBE_MODULE_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    static TestFactory factory;
    return &factory;
}
#endif
