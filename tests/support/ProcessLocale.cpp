/*
 * Switches the C library's process-wide locale for a test, and the destructor sets C.UTF-8 again
 * if a switch was tried. The German locale is compiled by localedef on first need and kept in a
 * static, so later calls reuse its folder. setlocale finds it through LOCPATH, which is set just
 * around that one call.
 */
#include "tests/support/ProcessLocale.h"

#include "tests/support/ChildProgram.h"

#include <clocale>
#include <cstdlib>

namespace quorlin::tolven::test
{
namespace
{
    // Made outside any test's temporary home, which goes with its test; removed when the
    // test program ends.
    struct MadeFolder
    {
        juce::File folder;
        ~MadeFolder()
        {
            // After a failure the file is empty and nothing is deleted; the prefix check keeps the
            // recursive delete to a folder made here.
            if (folder != juce::File() && folder.getParentDirectory().getFileName().startsWith ("halverin-locales-"))
                folder.getParentDirectory().deleteRecursively();
        }
    };

    juce::File germanLocaleFolder()
    {
        static const MadeFolder made{
            []
            {
                char pattern[] = "/tmp/halverin-locales-XXXXXX";
                const char* madeName = ::mkdtemp (pattern);

                if (madeName == nullptr)
                    return juce::File();

                const juce::File root (madeName);
                const auto [code, output] = runToEnd (
                    juce::File ("/usr/bin/localedef"),
                    {"-i", "de_DE", "-c", "-f", "UTF-8", root.getChildFile ("de_DE.UTF-8").getFullPathName()}, {});
                // With -c localedef writes its output despite warnings, so the folder's presence
                // decides, not the exit code.
                juce::ignoreUnused (code, output);
                if (!root.getChildFile ("de_DE.UTF-8").isDirectory())
                {
                    root.deleteRecursively();
                    return juce::File();
                }

                return root.getChildFile ("de_DE.UTF-8");
            }()};

        // LOCPATH must name the folder that holds de_DE.UTF-8, hence the parent.
        return made.folder == juce::File() ? juce::File() : made.folder.getParentDirectory();
    }
} // namespace

ProcessLocale::~ProcessLocale()
{
    if (changed)
        std::setlocale (LC_ALL, "C.UTF-8");
}

bool ProcessLocale::usePlainC()
{
    // Set before the call, so the destructor restores even after a failed switch.
    changed = true;
    return std::setlocale (LC_ALL, "C") != nullptr;
}

bool ProcessLocale::useGermanUtf8()
{
    const auto folder = germanLocaleFolder();

    if (folder == juce::File())
        return false;

    ::setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
    changed = true;
    const bool set = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
    ::unsetenv ("LOCPATH");
    return set;
}

} // namespace quorlin::tolven::test
