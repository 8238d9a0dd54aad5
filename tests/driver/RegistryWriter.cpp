// registry_writer <key path> <name prefix> <count>: writes <count> DWORD values one by one,
// each in its own write, so that two such processes race on one key. Exit 0 when all were
// written.
#include "driver/platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    using namespace quorlin::platform::registry;

    if (argc != 4)
        return 2;

    const int count = std::atoi (argv[3]);

    for (int i = 0; i < count; ++i)
    {
        const auto status =
            writeValue (Hive::currentUser, argv[1], Value::makeDword (argv[2] + std::to_string (i), std::uint32_t (i)));

        if (status != Status::ok)
        {
            std::printf ("%s\n", statusText (status).c_str());
            return 1;
        }
    }

    return 0;
}
