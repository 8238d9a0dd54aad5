/*
 * Turns the text of a manifest into a release for one platform, or into a refusal with its reason.
 * The checks go from the outside in: size, JSON, schema, product, the latest release, its
 * components, then the platform's package. Fields are copied into a local release as they are
 * read, and that release is handed out only at the two accepting returns. hasNewerRelease then
 * joins the result's flags with a version comparison.
 */
#include "updates/UpdateManifest.h"

#include "app/base/JsonParser.h"
#include "updates/UpdateTextRules.h"
#include "updates/VersionNumber.h"

namespace quorlin::updates
{
namespace
{
    constexpr int largestManifestBytes = 65536;

    // Starts from a fresh result, so accepted and hasPackage stay false and the release stays
    // empty, however many fields were read before a rule broke.
    ManifestResult refused (const juce::String& error)
    {
        ManifestResult result;
        result.error = error;
        return result;
    }

    // A double, a bool or a string fails here, so a schema written as "1" in quotes is refused
    // rather than converted.
    bool isInteger (const juce::var& value)
    {
        return value.isInt() || value.isInt64();
    }

    bool isObject (const juce::var& value)
    {
        return value.getDynamicObject() != nullptr;
    }
} // namespace

bool ManifestResult::hasNewerRelease (const juce::String& currentVersion) const
{
    return accepted && hasPackage && isNewerVersion (release.version, currentVersion);
}

ManifestResult parseUpdateManifest (const juce::String& manifestText, const juce::String& platform,
                                    const UpdateConfig& config)
{
    // Measured before parsing, so that an oversized answer costs nothing more.
    if (manifestText.getNumBytesAsUTF8() > static_cast<size_t> (largestManifestBytes))
        return refused ("manifest larger than 65536 bytes");

    juce::var manifest;
    if (quorlin::tolven::parseJson (manifestText, manifest).failed() || !isObject (manifest))
        return refused ("not a JSON object");

    const auto& schema = manifest["schema"];
    if (!isInteger (schema) || static_cast<juce::int64> (schema) != 1)
        return refused ("unsupported schema");

    // stringMember turns a missing or non-string product into an empty text; the isString test
    // keeps that from matching an empty productId.
    if (stringMember (manifest, "product") != config.productId || !manifest["product"].isString())
        return refused ("wrong product");

    const auto& latest = manifest["latest"];
    if (!isObject (latest))
        return refused ("no latest release");

    UpdateRelease release;
    release.version = stringMember (latest, "version");
    VersionNumber version;
    if (!parseVersion (release.version, version))
        return refused ("bad version");

    // An absent date or summary becomes empty and passes isPlainText. The summary is trimmed
    // first, so blanks around it don't count towards its 280 characters.
    release.released = stringMember (latest, "released");
    release.summary = stringMember (latest, "summary").trim();
    release.notesUrl = stringMember (latest, "notesUrl");
    release.downloadUrl = stringMember (latest, "downloadUrl");

    if (!isPlainText (release.released, 32))
        return refused ("bad release date");
    if (!isPlainText (release.summary, 280))
        return refused ("summary not plain text or too long");
    if (release.notesUrl.isNotEmpty() && !isHttpsUrl (release.notesUrl))
        return refused ("notes link is not https");
    if (!isHttpsUrl (release.downloadUrl))
        return refused ("download link is not https");

    const auto& components = latest["components"];
    if (!isObject (components))
        return refused ("no components");

    // Compares text, not parsed versions: for release 1.2.0 each named component must be the
    // string "1.2.0", and a missing one is refused.
    for (const auto& name : config.componentNames)
    {
        const auto& component = components[juce::Identifier (name)];
        if (!component.isString() || component.toString() != release.version)
            return refused ("component " + name + " does not match the release version");
    }

    for (const auto& name : config.protocolNames)
    {
        const auto& component = components[juce::Identifier (name)];
        if (!isInteger (component) || static_cast<juce::int64> (component) < 1)
            return refused ("component " + name + " is not a version number");
    }

    const auto& packages = latest["packages"];
    if (!isObject (packages))
        return refused ("no packages");

    const auto& package = packages[juce::Identifier (platform)];
    // A platform without an entry is no error: the release's texts are kept, but hasPackage stays
    // false and so hasNewerRelease gives false.
    if (package.isVoid())
    {
        ManifestResult result;
        result.accepted = true;
        result.release = release;
        return result;
    }

    if (!isObject (package))
        return refused ("bad package entry");

    release.file = stringMember (package, "file");
    // "." and ".." would name the downloads folder or the data folder itself.
    if (release.file.isEmpty() || release.file == "." || release.file == ".." || release.file.containsAnyOf ("/\\:") ||
        !isPlainText (release.file, 200))
        return refused ("bad package file name");

    const auto& bytes = package["bytes"];
    // A size of the wrong type becomes 0 and so falls under the same refusal as a zero or negative
    // one.
    release.bytes = isInteger (bytes) ? static_cast<juce::int64> (bytes) : 0;
    if (release.bytes <= 0)
        return refused ("bad package size");

    release.sha256 = stringMember (package, "sha256");
    if (!isSha256Hex (release.sha256))
        return refused ("bad package SHA-256");

    release.minimumOs = stringMember (package, "minimumOs");
    release.minimumLive = stringMember (package, "minimumLive");
    if (release.minimumOs.isEmpty() || !isPlainText (release.minimumOs, 60) || release.minimumLive.isEmpty() ||
        !isPlainText (release.minimumLive, 60))
        return refused ("bad minimum requirements");

    release.url = stringMember (package, "url");
    if (release.url.isNotEmpty())
    {
        const auto path = release.url.upToFirstOccurrenceOf ("?", false, false);
        if (!(isHttpsUrl (release.url) || isLocalTestAddress (release.url)) || !path.endsWith ("/" + release.file))
            return refused ("bad package address");
    }

    ManifestResult result;
    result.accepted = true;
    result.hasPackage = true;
    result.release = release;
    return result;
}

} // namespace quorlin::updates
