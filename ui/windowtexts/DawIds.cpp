/*
 * Translates between DAW ids, driver numbers, running programs and shown names, and judges whether
 * a found file is the open project. The short name falls back on the long one, so an id the DAW
 * table doesn't know reads "Ableton Live" in either form.
 */
#include "ui/windowtexts/DawIds.h"

#include "effects/NameFolding.h"
#include "follow/DawTable.h"
#include "links/scripts/DawScriptAuto.h"

namespace quorlin::tolven
{

juce::String driverDawOf (const std::vector<DeviceInfo>& devices, const juce::String& followedDawId)
{
    for (const auto& device : devices)
    {
        if (device.heldBy.isEmpty())
            continue;

        const auto id = dawIdOfProcess (device.heldBy);

        // A program that isn't a known DAW gives an empty id, and the search goes on to the next
        // device.
        if (id.isNotEmpty() && id != followedDawId)
            return id;
    }

    return {};
}

juce::String dawIdOfNumber (int number)
{
    static const char* const ids[] = {"live", "fl-studio", "reaper", "bitwig", "pro-tools", "cubase", "studio-one"};
    return number >= 1 && number <= 7 ? juce::String (ids[number - 1]) : juce::String();
}

juce::String dawLongName (const juce::String& dawId)
{
    if (dawId == "none")
        return "No DAW";
    if (const auto* daw = findControllerDaw (dawId))
        return daw->name;
    return "Ableton Live";
}

juce::String dawNameOfId (const juce::String& dawId)
{
    if (dawId.isEmpty())
        return {};
    if (dawId == "live")
        return "Live";
    if (const auto* daw = findControllerDaw (dawId))
        return daw->shortName;
    return dawLongName (dawId);
}

juce::String lookingForText (const juce::String& projectWord, const juce::String& dawId)
{
    return "Looking for the " + projectWord + " open in " + dawLongName (dawId) + ".";
}

bool projectFileMatches (bool flag, juce::Time fileTime, juce::Time now, const juce::File& file,
                         const juce::String& name)
{
    if (flag || fileTime > now - juce::RelativeTime::hours (24))
        return true;

    if (name.isEmpty())
        return false;

    // The DAW's name may come with or without the extension, so both forms are tried: "Demo.cpr"
    // matches "Demo" and "Demo.cpr".
    return sameName (file.getFileNameWithoutExtension(), name) || sameName (file.getFileName(), name);
}

} // namespace quorlin::tolven
