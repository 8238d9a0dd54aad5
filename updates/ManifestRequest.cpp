/*
 * Puts together, as plain text and without network or state, the addresses an update check asks
 * for. manifestQuery narrows the version, system and DAW to digits, dots and fixed words, so its
 * result needs no URL escaping before addQuery joins it to an address. editorsAddress works from
 * the manifest's address alone.
 */
#include "updates/ManifestRequest.h"

namespace quorlin::updates
{
namespace
{
    // Two to four parts of one to four digits pass: "1.12.0" does, while "1", "1..2" (an empty
    // part) and "1.2-beta" don't.
    bool isQueryVersion (const juce::String& version)
    {
        juce::StringArray parts;
        parts.addTokens (version, ".", {});
        if (parts.size() < 2 || parts.size() > 4)
            return false;

        for (const auto& part : parts)
            if (part.isEmpty() || part.length() > 4 || !part.containsOnly ("0123456789"))
                return false;

        return true;
    }

    juce::String dawNameOf (const juce::String& dawId)
    {
        if (dawId.isEmpty() || dawId == "none")
            return "none";

        static const std::pair<const char*, const char*> names[] = {
            {"live", "ableton-live"},     {"logic", "logic-pro"},      {"cubase", "cubase"},
            {"studio-one", "studio-pro"}, {"fl-studio", "fl-studio"},  {"reaper", "reaper"},
            {"pro-tools", "pro-tools"},   {"bitwig", "bitwig-studio"},
        };

        for (const auto& [id, name] : names)
            if (dawId == id)
                return name;

        return "other";
    }
} // namespace

ManifestAddress manifestAddress (const UpdateConfig& config)
{
    return {config.manifestEndpoint, false};
}

juce::String manifestQuery (const juce::String& currentVersion, bool isWindows, const juce::String& dawId)
{
    const auto version = currentVersion.trim();
    return "v=" + (isQueryVersion (version) ? version : juce::String ("unknown")) +
           "&os=" + (isWindows ? "win" : "mac") + "&daw=" + dawNameOf (dawId);
}

juce::String addQuery (const juce::String& address, const juce::String& query)
{
    if (query.isEmpty())
        return address;

    if (!(address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://127.0.0.1") ||
          address.startsWithIgnoreCase ("http://localhost")))
        return address;

    // An address that already has a query is extended with "&", since a second "?" would not start
    // a new parameter.
    return address + (address.containsChar ('?') ? "&" : "?") + query;
}

juce::String editorsAddress (const juce::String& manifestAddress)
{
    // The query goes first, so that a slash inside it isn't taken for the folder's end:
    // "a/m.json?x=b/c" gives "a/editors.json".
    const auto path = manifestAddress.upToFirstOccurrenceOf ("?", false, false);
    const int slash = path.lastIndexOfChar ('/');
    return slash < 0 ? juce::String() : path.substring (0, slash + 1) + "editors.json";
}

} // namespace quorlin::updates
