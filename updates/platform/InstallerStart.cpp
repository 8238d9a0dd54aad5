#include "updates/platform/InstallerStart.h"

#include "driver/platform/ProgramStart.h"

#include <sys/stat.h>

namespace quorlin::updates
{

bool startInstallerProgram (const juce::File& installer, const juce::String& arguments)
{
    const auto path = installer.getFullPathName();
    if (!juce::File::isAbsolutePath (path) || !installer.existsAsFile())
        return false;

    std::vector<std::string> argv;
    if (arguments.isNotEmpty())
        argv.push_back (arguments.toStdString());
    return quorlin::tolven::programStart::startDetached (path.toStdString(), argv) == 0;
}

bool makeExecutableForOwner (const juce::File& file)
{
    struct stat info = {};
    const auto path = file.getFullPathName().toRawUTF8();
    if (::lstat (path, &info) != 0 || !S_ISREG (info.st_mode))
        return false;
    return ::chmod (path, (info.st_mode & 07777) | S_IXUSR) == 0;
}

} // namespace quorlin::updates
