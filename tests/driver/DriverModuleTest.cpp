#include "driver/DriverModule.h"
#include "driver/AsioShapes.h"
#include "driver/simulated/SimulatedInterface.h"
#include "tests/driver/DriverTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <dlfcn.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::com;
namespace registry = quorlin::platform::registry;

namespace
{
const std::string ourClass = "{814F5E1F-5CF3-4617-AB60-50CCD19D320B}";
const std::string classKey = "SOFTWARE\\Classes\\CLSID\\" + ourClass;
constexpr GUID otherClass{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

/** TolvenAsio as a DAW's process sees it: the built module loaded with dlopen, its four
    exported entry points found by name. */
struct DriverModuleTest : test::DriverFixture
{
    void* module = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;

    void SetUp() override
    {
        DriverFixture::SetUp();
        module = loadModule (TOLVEN_ASIO_MODULE);
        getClassObject = reinterpret_cast<DllGetClassObjectFunction> (entry (module, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction> (entry (module, "DllCanUnloadNow"));
        ASSERT_NE (getClassObject, nullptr);
        ASSERT_NE (canUnloadNow, nullptr);
    }

    IClassFactory* factory()
    {
        void* out = nullptr;
        EXPECT_EQ (getClassObject (driverModule::classId, IID_IClassFactory, &out), S_OK);
        return static_cast<IClassFactory*> (out);
    }

    static void writeMachine (const std::string& key, const std::string& name, const std::string& text)
    {
        registry::allowMachineWrites (true);
        ASSERT_EQ (registry::writeValue (registry::Hive::localMachine, key, registry::Value::makeString (name, text)),
                   registry::Status::ok);
        registry::allowMachineWrites (false);
    }
};
} // namespace

TEST_F (DriverModuleTest, ExportsOnlyTheFourEntryPoints)
{
    for (const char* name : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
        EXPECT_NE (entry (module, name), nullptr) << name;

    // The driver's own code stays inside the module: a host's symbol of the same name can't
    // take its place, and it can't take a host's.
    EXPECT_EQ (entry (module, "_ZN7quorlin6tolven9driverLogEPKcz"), nullptr);
    EXPECT_EQ (entry (module, "_ZN7quorlin8platform8registry9readValueENS1_4HiveERKNSt7__cxx1112basic_stringIcSt11char_"
                              "traitsIcESaIcEEES9_RNS1_5ValueE"),
               nullptr);
}

TEST_F (DriverModuleTest, RegistrationWritesTheClassAndTheDriverListEntry)
{
    ASSERT_EQ (registerModule (TOLVEN_ASIO_MODULE), S_OK);

    EXPECT_EQ (machineString (classKey, ""), "HALVERIN");
    EXPECT_EQ (machineString (classKey + "\\InprocServer32", ""), TOLVEN_ASIO_MODULE);
    EXPECT_EQ (machineString (classKey, "ThreadingModel"), "Apartment");
    EXPECT_EQ (machineString ("SOFTWARE\\ASIO\\HALVERIN", "CLSID"), ourClass);
    EXPECT_EQ (machineString ("SOFTWARE\\ASIO\\HALVERIN", "Description"), "HALVERIN");

    // Registration runs once and is over: the program's machine hive is read-only again.
    EXPECT_EQ (registry::writeValue (registry::Hive::localMachine, "SOFTWARE\\x", registry::Value::makeDword ("a", 1)),
               registry::Status::accessDenied);

    ASSERT_EQ (unregisterModule (TOLVEN_ASIO_MODULE), S_OK);
    EXPECT_FALSE (registry::keyExists (registry::Hive::localMachine, classKey));
    EXPECT_FALSE (registry::keyExists (registry::Hive::localMachine, "SOFTWARE\\ASIO\\HALVERIN"));
}

TEST_F (DriverModuleTest, EarlierEntriesGoOnlyWhenTheyAreOurs)
{
    struct Case
    {
        const char* name;
        std::string classId;
        bool removed;
    };
    const Case cases[] = {
        {"TOLVEN", "{814f5e1f-5cf3-4617-ab60-50ccd19d320b}", true},  // ours, in lower case
        {"FENWIX", "{00000000-1111-2222-3333-444444444444}", false}, // another driver's
    };

    for (const bool unregistering : {false, true})
    {
        for (const auto& entryCase : cases)
            writeMachine (std::string ("SOFTWARE\\ASIO\\") + entryCase.name, "CLSID", entryCase.classId);

        ASSERT_EQ (unregistering ? unregisterModule (TOLVEN_ASIO_MODULE) : registerModule (TOLVEN_ASIO_MODULE), S_OK);

        for (const auto& entryCase : cases)
            EXPECT_EQ (
                registry::keyExists (registry::Hive::localMachine, std::string ("SOFTWARE\\ASIO\\") + entryCase.name),
                !entryCase.removed)
                << entryCase.name << (unregistering ? " on unregistration" : " on registration");
    }
}

TEST_F (DriverModuleTest, RegistrationFailsWhereTheMachineHiveCantBeWritten)
{
    // The machine's hive can't be written: one that others could change is refused, which
    // holds whatever user runs the test (root ignores a folder's missing write bit).
    ASSERT_EQ (::chmod (registry.localMachine().getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (registerModule (TOLVEN_ASIO_MODULE), E_FAIL);
    EXPECT_EQ (unregisterModule (TOLVEN_ASIO_MODULE), S_OK); // failed deletions aren't reported
}

TEST_F (DriverModuleTest, TheClassObjectIsTheStaticFactory)
{
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ (getClassObject (driverModule::classId, IID_IClassFactory, &first), S_OK);
    EXPECT_EQ (getClassObject (driverModule::classId, IID_IUnknown, &second), S_OK);
    EXPECT_NE (first, nullptr);
    EXPECT_EQ (first, second);

    auto* classFactory = static_cast<IClassFactory*> (first);
    EXPECT_EQ (classFactory->AddRef(), 2u);
    EXPECT_EQ (classFactory->Release(), 1u);

    void* out = &second;
    EXPECT_EQ (getClassObject (driverModule::classId, driverModule::classId, &out), E_NOINTERFACE);
    EXPECT_EQ (out, nullptr);
    EXPECT_EQ (getClassObject (otherClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);

    EXPECT_NE (driverLogText().find ("DllGetClassObject: 0x80004002, interface " + ourClass + ", in "),
               std::string::npos);
    EXPECT_NE (driverLogText().find ("DllGetClassObject: asked for class {12345678-1234-5678-0102-030405060708} (not "
                                     "TOLVEN's)"),
               std::string::npos);
}

TEST_F (DriverModuleTest, CreateInstanceCountsReferencesAndTheUnloadRuleFollows)
{
    auto* classFactory = factory();
    ASSERT_NE (classFactory, nullptr);
    ASSERT_EQ (canUnloadNow(), S_OK);

    for (const auto& interfaceId : {IID_IUnknown, driverModule::classId})
    {
        void* out = nullptr;
        ASSERT_EQ (classFactory->CreateInstance (nullptr, interfaceId, &out), S_OK);
        auto* driver = static_cast<quorlin::tolven::asio::IASIO*> (out);
        EXPECT_EQ (canUnloadNow(), S_FALSE);
        EXPECT_EQ (driver->AddRef(), 2u); // made with one reference
        EXPECT_EQ (driver->Release(), 1u);

        void* again = nullptr;
        EXPECT_EQ (driver->QueryInterface (IID_IClassFactory, &again), E_NOINTERFACE);
        EXPECT_EQ (again, nullptr);
        EXPECT_EQ (driver->Release(), 0u);
        EXPECT_EQ (canUnloadNow(), S_OK);
    }

    // Another interface: the object is made, refused and deleted again.
    void* out = &out;
    EXPECT_EQ (classFactory->CreateInstance (nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ (out, nullptr);
    EXPECT_EQ (canUnloadNow(), S_OK);

    int outer = 0;
    EXPECT_EQ (classFactory->CreateInstance (reinterpret_cast<IUnknown*> (&outer), IID_IUnknown, &out),
               CLASS_E_NOAGGREGATION);
    EXPECT_EQ (canUnloadNow(), S_OK);

    EXPECT_EQ (classFactory->LockServer (1), S_OK);
    EXPECT_EQ (canUnloadNow(), S_FALSE);
    EXPECT_EQ (classFactory->LockServer (0), S_OK);
    EXPECT_EQ (canUnloadNow(), S_OK);

    const auto log = driverLogText();
    EXPECT_NE (log.find ("CreateInstance: 0x00000000"), std::string::npos);
    EXPECT_NE (log.find ("CreateInstance: 0x80004002"), std::string::npos);
    EXPECT_NE (log.find ("QueryInterface: not supported {00000001-0000-0000-C000-000000000046}"), std::string::npos);
}

namespace
{
void quietSwitch (int32_t, asio::ASIOBool) {}
int32_t quietMessage (int32_t, int32_t, void*, double*)
{
    return 0;
}
asio::ASIOCallbacks quietDaw{&quietSwitch, nullptr, &quietMessage, nullptr};
} // namespace

TEST_F (DriverModuleTest, AThreadLeftRunningKeepsTheModuleThroughTheHostsDlclose)
{
    ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), S_OK);
    setTarget (SimulatedInterface::listName);
    setDriverValue (registry::Value::makeDword ("HostLink", 0));
    setDriverValue (registry::Value::makeDword ("OpenWithDaw", 0));

    void* out = nullptr;
    ASSERT_EQ (factory()->CreateInstance (nullptr, driverModule::classId, &out), S_OK);
    auto* driver = static_cast<asio::IASIO*> (out);
    ASSERT_EQ (driver->init (nullptr), asio::ASIOTrue);
    asio::ASIOBufferInfo infos[2]{{asio::ASIOFalse, 0, {}}, {asio::ASIOFalse, 1, {}}};
    ASSERT_EQ (driver->createBuffers (infos, 2, 256, &quietDaw), asio::ASE_OK);
    ASSERT_EQ (driver->start(), asio::ASE_OK);

    // The rate watch's next look blocks inside the interface's driver; the release leaves it.
    setInterfaceValue (registry::Value::makeDword ("GetRateBlockMs", 3000));
    ASSERT_TRUE (test::eventually ([] { return interfaceNumber ("BlockedInGetRate") >= 1; }));
    driver->stop();
    driver->disposeBuffers();
    EXPECT_EQ (driver->Release(), 0u);
    EXPECT_NE (driverLogText().find ("HALVERIN's driver stays loaded until the DAW quits: a thread of its own was let "
                                     "run on its own"),
               std::string::npos)
        << driverLogText();

    // The host lets the module go, as a DAW does after the release: its code stays mapped.
    ASSERT_EQ (::dlclose (module), 0);
    module = nullptr;
    void* still = ::dlopen (TOLVEN_ASIO_MODULE, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE (still, nullptr);
    if (still != nullptr)
        ::dlclose (still);

    // The watch comes back out into the module's code and ends there; the process lives on.
    EXPECT_EQ (interfaceNumber ("ReturnedFromGetRate"), 0u);
    ASSERT_TRUE (test::eventually ([] { return interfaceNumber ("ReturnedFromGetRate") >= 1; }));
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
}
