/*
 * Finds the user's folders from XDG environment variables, with fallbacks where those are unset,
 * and translates files under the data folders back into the parts of a Windows path.
 * windowsPartsOf uses knownFolder for its local data entry, so both directions agree on that
 * place.
 */
#include "app/platform/KnownFolders.h"

namespace quorlin::platform
{
namespace
{
    juce::File absoluteFolderOf (const char* variable)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        // A relative value is ignored as if unset: XDG_DATA_HOME set to "data" still leads to
        // ".local/share" in the home folder.
        return value.startsWithChar ('/') ? juce::File (value) : juce::File();
    }

    juce::File homeFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }
} // namespace

juce::File knownFolder (KnownFolder folder)
{
    switch (folder)
    {
    case KnownFolder::localApplicationData:
    {
        const auto data = absoluteFolderOf ("XDG_DATA_HOME");
        return data != juce::File() ? data : homeFolder().getChildFile (".local/share");
    }
    case KnownFolder::documents:
    {
        const auto documents = absoluteFolderOf ("XDG_DOCUMENTS_DIR");
        return documents != juce::File() ? documents
                                         : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }
    }

    return {};
}

juce::StringArray windowsPartsOf (const juce::File& file)
{
    const struct
    {
        juce::File standIn;
        const char* windows;
    } places[] = {
        {knownFolder (KnownFolder::localApplicationData), "AppData/Local"},
        {juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory), "AppData/Roaming"},
    };
    // The first place that holds the file wins, so Local is tried before Roaming.
    for (const auto& place : places)
        if (place.standIn != juce::File() && (file == place.standIn || file.isAChildOf (place.standIn)))
        {
            auto parts = juce::StringArray::fromTokens (place.windows, "/", "");
            // The folder itself has no parts of its own to add. A file "X/a.txt" below the local
            // data folder gives "AppData", "Local", "X", "a.txt".
            if (file != place.standIn)
                parts.addTokens (file.getRelativePathFrom (place.standIn), "/", "");
            return parts;
        }
    // An empty list means the file lies in neither place.
    return {};
}

juce::File logicSurfacePreferencesFile()
{
    return homeFolder().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
}

} // namespace quorlin::platform
