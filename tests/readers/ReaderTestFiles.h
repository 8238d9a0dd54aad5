#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quorlin::tolven::test
{

/** A fixture of tests/data/readers. */
inline juce::File readerTestData (const char* name)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    return juce::File (root != nullptr ? root : "").getChildFile ("readers").getChildFile (name);
}

/** A file that real DAWs wrote, from the shared folder that sits beside the checkout (the
    checkout may be a worktree some folders further down); never copied into the checkout. */
inline juce::File realDawFile (const char* relativePath)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");

    for (auto folder = juce::File (root != nullptr ? root : ""); folder.getParentDirectory() != folder;
         folder = folder.getParentDirectory())
    {
        const auto shared = folder.getChildFile ("shared/realdata");

        if (shared.isDirectory())
            return shared.getChildFile (relativePath);
    }

    return {};
}

} // namespace quorlin::tolven::test
