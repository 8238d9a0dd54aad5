#pragma once

#include "updates/UpdateConfig.h"

namespace quorlin::updates
{

/** How the manifest is asked for: its address, the query that tells the maker which version,
    system and DAW ask, and the address of the editors list beside it. Pure: any thread. */

struct ManifestAddress
{
    juce::String address;
    bool overridden = false; // never in this build
};

ManifestAddress manifestAddress (const UpdateConfig& config);

/** "v=<version>&os=<win|mac>&daw=<name>"; a version of another form is sent as "unknown",
    a DAW id we do not know as "other". */
juce::String manifestQuery (const juce::String& currentVersion, bool isWindows, const juce::String& dawId);

/** The address with the query, for https and local addresses only. */
juce::String addQuery (const juce::String& address, const juce::String& query);

/** "editors.json" in the manifest's folder, or empty when the address has no folder. */
juce::String editorsAddress (const juce::String& manifestAddress);

} // namespace quorlin::updates
