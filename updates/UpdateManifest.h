#pragma once

#include "updates/UpdateConfig.h"

namespace quorlin::updates
{

/** The release that a manifest offers for this platform. */
struct UpdateRelease
{
    juce::String version;
    juce::String released;
    juce::String summary;
    juce::String notesUrl;
    juce::String downloadUrl;
    juce::String minimumOs;
    juce::String minimumLive;
    juce::String file;
    juce::int64 bytes = 0;
    juce::String sha256;
    juce::String url;
};

/** What parseUpdateManifest made of a manifest. A refused manifest has only its error. */
struct ManifestResult
{
    bool accepted = false;
    juce::String error;
    bool hasPackage = false;
    UpdateRelease release;

    /** Accepted, with a package for this platform, and its version is greater than the
        current one (both must parse). */
    bool hasNewerRelease (const juce::String& currentVersion) const;
};

/** The key of this platform's package in a manifest. */
inline constexpr const char* platformKey = "windows";

/** Checks a manifest from outside, rule by rule, and gives the first rule it breaks in
    English. Never throws and never gives a partial release. Pure: any thread. */
ManifestResult parseUpdateManifest (const juce::String& manifestText, const juce::String& platform,
                                    const UpdateConfig& config);

} // namespace quorlin::updates
