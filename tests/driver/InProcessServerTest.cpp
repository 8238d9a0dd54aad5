#include "driver/InProcessServer.h"
#include "tests/driver/DriverTestFixture.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::com;
namespace registry = quorlin::platform::registry;

namespace
{
constexpr GUID testClass{0x0BADC0DE, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};

struct InProcessServerTest : quorlin::tolven::test::DriverFixture
{
    static void registerPath (const std::string& path)
    {
        registry::allowMachineWrites (true);
        ASSERT_TRUE (inProcessServer::writeClassEntry (guidText (testClass), "Test", path));
        registry::allowMachineWrites (false);
    }
};
} // namespace

TEST_F (InProcessServerTest, AClassThatCantBeMadeSaysWhy)
{
    struct Case
    {
        const char* what;
        std::string modulePath; // empty: not registered
        HRESULT result;
        std::string errorStart;
    };
    const Case cases[] = {
        {"not registered", "", REGDB_E_CLASSNOTREG, "class {0BADC0DE-0001-0002-0304-05060708090A} isn't registered"},
        {"no such module", "/nonexistent/driver.so", E_FAIL, "the module /nonexistent/driver.so didn't load ("},
        {"not a server", "libm.so.6", E_FAIL, "the module libm.so.6 isn't an in-process server (no DllGetClassObject)"},
        {"another class", SIMULATED_INTERFACE_MODULE, CLASS_E_CLASSNOTAVAILABLE,
         std::string ("the module ") + SIMULATED_INTERFACE_MODULE + " gave no class factory (0x80040111)"},
    };

    for (const auto& c : cases)
    {
        if (!c.modulePath.empty())
            registerPath (c.modulePath);

        void* out = &out;
        std::string error;
        EXPECT_EQ (inProcessServer::createInstance (testClass, IID_IUnknown, &out, error), c.result) << c.what;
        EXPECT_EQ (out, nullptr) << c.what;
        EXPECT_EQ (error.rfind (c.errorStart, 0), 0u) << c.what << ": " << error;
    }
}

TEST_F (InProcessServerTest, ClassIdTextsRoundTripAndBadOnesAreRefused)
{
    GUID read{};
    ASSERT_TRUE (guidFromText ("{0badc0de-0001-0002-0304-05060708090a}", read));
    EXPECT_EQ (read, testClass);
    EXPECT_EQ (guidText (read), "{0BADC0DE-0001-0002-0304-05060708090A}");

    for (const char* bad :
         {"", "{0BADC0DE-0001-0002-0304-05060708090A", "0BADC0DE-0001-0002-0304-05060708090A00",
          "{0BADC0DE-0001-0002-0304-05060708090G}", "{0BADC0DE+0001-0002-0304-05060708090A}", "{not-a-class-id}"})
        EXPECT_FALSE (guidFromText (bad, read)) << bad;
    EXPECT_EQ (read, testClass); // a refused text changes nothing
}
