#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// Windows shortcut files (the Shell Link binary format) read by the program itself, and the
// Recent folder where Windows leaves one for every project opened or saved. No state; any thread.

/** The user's Recent folder: "Microsoft/Windows/Recent" under the roaming application-data
    folder. Not checked to exist. */
juce::File windowsRecentFolder();

/** The target paths a shortcut writes: its LinkInfo's Unicode path, its ANSI path, and the
    working folder joined with the relative path's last part. Empty for bytes that are no shortcut. */
juce::StringArray shellLinkPaths (const void* data, size_t size);

/** A path to a ".flp" file on a drive, from a drive's root or on a share. */
bool looksLikeFlpPath (const juce::String& text);

/** The FL Studio project a shortcut points to, trimmed; when its fields name none, the first
    such path found as raw UTF-16 or 8-bit text in the bytes; else empty. */
juce::String shellLinkTargetPath (const void* data, size_t size);

/** Existing local project files of one of the names that the Recent folder's shortcuts of
    those names ("<name>.flp.lnk", "<name>.lnk") point to, without repeats. */
juce::Array<juce::File> flProjectsInRecentFolder (const juce::File& recentFolder, const juce::StringArray& names);

} // namespace quorlin::tolven
