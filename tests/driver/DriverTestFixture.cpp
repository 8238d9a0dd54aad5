#include "tests/driver/DriverTestFixture.h"

#include "driver/DriverLog.h"
#include "driver/DriverSettings.h"
#include "driver/ProcessShared.h"
#include "driver/simulated/SimulatedInterface.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <dlfcn.h>
#include <sys/stat.h>

namespace quorlin::tolven::test
{

namespace registry = quorlin::platform::registry;

void DriverFixture::SetUp()
{
    // The machine hive is made at installation, never by the registry's users.
    ASSERT_EQ (::mkdir (registry.localMachine().getFullPathName().toRawUTF8(), 0755), 0);
    logStart = wholeDriverLog().size();
    // Driver objects made from here on, in this process and in the hosts it starts, share
    // refusals and attach in a block of this test's own.
    linkUser = uniqueLinkUser();
    ::setenv ("TOLVEN_LINK_USER", linkUser.c_str(), 1);
}

void DriverFixture::TearDown()
{
    registry::allowMachineWrites (false);
    auto& shared = processShared();
    shared.interfaceGone.store (false);
    shared.goneNameHash.store (0);
    goneTally().count.store (0);
    goneTally().initFailed.store (false);
}

void* DriverFixture::loadModule (const char* path)
{
    void* module = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE (module, nullptr) << ::dlerror();
    return module;
}

void* DriverFixture::entry (void* module, const char* name)
{
    return module != nullptr ? ::dlsym (module, name) : nullptr;
}

namespace
{
    com::HRESULT callRegistration (const char* path, const char* name)
    {
        auto function = reinterpret_cast<com::DllRegisterServerFunction> (
            DriverFixture::entry (DriverFixture::loadModule (path), name));
        EXPECT_NE (function, nullptr);
        return function != nullptr ? function() : com::E_FAIL;
    }
} // namespace

com::HRESULT DriverFixture::registerModule (const char* path)
{
    return callRegistration (path, "DllRegisterServer");
}

com::HRESULT DriverFixture::unregisterModule (const char* path)
{
    return callRegistration (path, "DllUnregisterServer");
}

void DriverFixture::setDriverValue (const registry::Value& value)
{
    ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, driverKey::path, value), registry::Status::ok);
}

void DriverFixture::setInterfaceValue (const registry::Value& value)
{
    ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, SimulatedInterface::settingsKey, value),
               registry::Status::ok);
}

void DriverFixture::setTarget (const std::string& target)
{
    setDriverValue (registry::Value::makeString ("Target", target));
}

uint32_t DriverFixture::interfaceNumber (const char* name)
{
    uint32_t number = 0;
    registry::readDword (registry::Hive::currentUser, SimulatedInterface::settingsKey, name, number);
    return number;
}

std::string DriverFixture::machineString (const std::string& key, const std::string& name)
{
    std::string text;
    if (registry::readString (registry::Hive::localMachine, key, name, text) != registry::Status::ok)
        return "<missing>";
    return text;
}

std::string DriverFixture::wholeDriverLog()
{
    std::ifstream file (driverLogPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string DriverFixture::driverLogText() const
{
    const auto text = wholeDriverLog();
    return text.size() > logStart ? text.substr (logStart) : std::string();
}

} // namespace quorlin::tolven::test

#if defined(__SANITIZE_THREAD__)
// The driver leaves a thread that is stuck inside an interface's driver running on its own, with
// that driver never released, by design: the thread checker is not to count those as leaks.
extern "C" const char* __tsan_default_options()
{
    return "report_thread_leaks=0";
}
#endif
