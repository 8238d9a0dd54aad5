#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::updates
{

/** A release version "major.minor.patch" with an optional pre-release "-label.number", and
    its order. Pure functions: any thread. */
struct VersionNumber
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    juce::String label; // lower case; empty for a release
    int number = 0;     // the pre-release number; 0 for a release
};

/** Parses "1.2.0" or "1.2.0-beta.3" (parts of 1 to 6 digits, a label of ASCII letters).
    Anything else gives false and leaves the result alone. */
bool parseVersion (const juce::String& text, VersionNumber& result);

/** -1, 0 or +1. A release is greater than any pre-release of the same numbers. */
int compareVersions (const VersionNumber& a, const VersionNumber& b);

/** Both parse and the candidate is greater. */
bool isNewerVersion (const juce::String& candidate, const juce::String& current);

} // namespace quorlin::updates
