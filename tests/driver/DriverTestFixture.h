#pragma once

#include "driver/AsioShapes.h"
#include "driver/ComShapes.h"
#include "driver/platform/Registry.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace quorlin::tolven::test
{

/** Waits, with a long limit, until the condition holds; false when it never did. */
template <typename Condition>
bool eventually (Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

/** A temporary registry with a machine hive that registration may write, and the two driver
    modules as a host finds them. The home stays the test program's own, because the driver
    log's path is fixed once per module and process, as in a DAW. */
struct DriverFixture : ::testing::Test
{
    TemporaryRegistry registry;
    size_t logStart = 0;
    std::string linkUser; // the link names' user text of this test's driver objects

    void SetUp() override;
    void TearDown() override;

    /** dlopen of a built module; fails the test when it doesn't load. */
    static void* loadModule (const char* path);
    static void* entry (void* module, const char* name);

    /** Registers a module as the system's registration tool does: its DllRegisterServer. */
    static com::HRESULT registerModule (const char* path);
    static com::HRESULT unregisterModule (const char* path);

    /** The driver's and the simulated interface's user keys. */
    static void setDriverValue (const quorlin::platform::registry::Value& value);
    static void setInterfaceValue (const quorlin::platform::registry::Value& value);
    static void setTarget (const std::string& target);
    /** A count the simulated interface wrote to its key; 0 when it wrote none. */
    static uint32_t interfaceNumber (const char* name);

    static std::string machineString (const std::string& key, const std::string& name);

    /** The driver log's lines written since the test began. */
    std::string driverLogText() const;
    static std::string wholeDriverLog();
};

} // namespace quorlin::tolven::test
