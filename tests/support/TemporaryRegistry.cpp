/*
 * Points QUORLIN_REGISTRY_ROOT at a new folder while the object lives, then restores the variable
 * and deletes the folder.
 */
#include "tests/support/TemporaryRegistry.h"

#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <sys/stat.h>

namespace quorlin::tolven::test
{

TemporaryRegistry::TemporaryRegistry()
{
    folder = makeTemporaryFolder ("halverin-registry");

    if (const char* value = std::getenv ("QUORLIN_REGISTRY_ROOT"))
    {
        // Copied before the setenv below, which may invalidate getenv's pointer. hadSaved tells a
        // variable that was unset from one that was set but empty.
        saved = value;
        hadSaved = true;
    }

    ::setenv ("QUORLIN_REGISTRY_ROOT", folder.getFullPathName().toRawUTF8(), 1);
}

TemporaryRegistry::~TemporaryRegistry()
{
    if (hadSaved)
        ::setenv ("QUORLIN_REGISTRY_ROOT", saved.toRawUTF8(), 1);
    else
        ::unsetenv ("QUORLIN_REGISTRY_ROOT");

    // A test may have made a part read-only or odd: open it up before removing it all.
    for (auto& entry :
         folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        ::chmod (entry.getFullPathName().toRawUTF8(), entry.isDirectory() ? 0700 : 0600);

    folder.deleteRecursively();
}

juce::File TemporaryRegistry::keyFile (const juce::String& keyPath) const
{
    // The suffix is appended as text, so a dot in the last name stays: "A\1.2" gives A/1.2.json.
    return currentUser().getChildFile (keyPath.replaceCharacter ('\\', '/') + ".json");
}

} // namespace quorlin::tolven::test
