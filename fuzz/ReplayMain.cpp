// Runs a harness over kept inputs without libFuzzer: every file of the folders (or the files)
// given, in name order. A fault shows as the sanitizers' report and a failed exit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;

    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);

        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                    inputs.push_back (entry.path());
        }
        else if (std::filesystem::is_regular_file (path))
        {
            inputs.push_back (path);
        }
    }

    std::sort (inputs.begin(), inputs.end());

    for (const auto& input : inputs)
    {
        std::ifstream in (input, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        std::printf ("%s (%zu bytes)\n", input.filename().c_str(), bytes.size());
        std::fflush (stdout);
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }

    std::printf ("%zu inputs replayed\n", inputs.size());
    return 0;
}
