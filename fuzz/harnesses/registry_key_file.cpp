// A key's file of the registry stand-in, which any program of the user can write: read, and a
// file that reads is written out again and must read back to the same values.
#include "driver/platform/RegistryKeyFile.h"

#include <cstdlib>

using namespace quorlin::platform::registry;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    std::vector<Value> values;
    std::string error;

    if (!RegistryKeyFile::read (text, values, error))
        return 0;

    std::vector<Value> again;

    if (!RegistryKeyFile::read (RegistryKeyFile::write (values), again, error) || again != values)
        std::abort(); // what the stand-in writes, it must read back

    return 0;
}
