/*
 * Turns the texts FL Studio shows into project and insert names that can be compared with files
 * and with other reports. A window title goes through flStripStars and flProjectNameOfTitle, where
 * an empty result means that no project is named. flTitleNames adds the reported project title,
 * and flFileNameFits tests a file against that list. Insert names from a report and from a read
 * project pass the same filter, so the two maps are comparable. flTitleKey and
 * sameMixerWhileUntitled combine both kinds of name.
 */
#include "readers/FlTitleFacts.h"

#include "effects/NameFolding.h"

namespace quorlin::tolven
{
namespace
{
    const juce::String flStudio ("FL Studio");

    bool beginsWithFlStudio (const juce::String& text) { return text.trim().startsWithIgnoreCase (flStudio); }

    // Expects a trimmed name, as the comparison is exact: "Insert 5" is dropped on insert 5 but
    // kept on insert 7. With an insert count of 127, "Current" is dropped from number 126 on; with
    // a count of 0 it is kept.
    bool keepsInsertName (int number, const juce::String& name, int insertCount)
    {
        if (name.isEmpty() || name == flInsertName (number))
            return false;

        // FL's own "Current" insert stands at the end of the mixer.
        return !(name == "Current" && insertCount > 0 && number >= insertCount - 1);
    }
} // namespace

juce::String flStripStars (const juce::String& text)
{
    auto t = text.trim();

    // Trimming again after each star clears mixed runs too: "* * Song" becomes "Song".
    while (t.startsWithChar ('*'))
        t = t.substring (1).trimStart();

    while (t.endsWithChar ('*'))
        t = t.dropLastCharacters (1).trimEnd();

    return t;
}

juce::String flNameOfProjectFile (const juce::String& text)
{
    auto t = text.trim();

    if (t.endsWithIgnoreCase (".flp"))
        t = t.dropLastCharacters (4).trimEnd();

    return flStripStars (t);
}

juce::String flProjectNameOfTitle (const juce::String& title)
{
    const auto t = flStripStars (title);

    if (t.isEmpty())
        return {};

    juce::String name;
    bool separated = false;

    for (const auto* separator : {" - ", " \u2013 ", " \u2014 "})
    {
        const auto s = juce::String (juce::CharPointer_UTF8 (separator));
        // The last match is taken, so a project name that contains the same words stays whole.
        // "Song.flp - FL Studio 2024" matches at 8 and leaves "Song.flp".
        const auto at = t.toLowerCase().lastIndexOf ((s + flStudio).toLowerCase());

        if (at > 0)
        {
            name = t.substring (0, at);
            separated = true;
            break;
        }

        if (beginsWithFlStudio (t) && t.contains (s))
        {
            // With the program first, the first separator ends its name: "FL Studio 2024 - A - B"
            // gives "A - B".
            name = t.fromFirstOccurrenceOf (s, false, false);
            separated = true;
            break;
        }
    }

    // Without a separator, the title is either the program's name alone, which names no project,
    // or the project's name as a whole.
    if (!separated || name.isEmpty())
        name = beginsWithFlStudio (t) ? juce::String() : t;

    name = flNameOfProjectFile (name);

    if (name.equalsIgnoreCase ("Untitled") || beginsWithFlStudio (name))
        return {};

    return name;
}

bool isUntitledFlTitle (const juce::String& title)
{
    return flStripStars (title).isNotEmpty() && flProjectNameOfTitle (title).isEmpty();
}

bool flTitleSaysUntitled (const juce::String& title)
{
    const auto t = flStripStars (title);

    if (!t.startsWithIgnoreCase ("Untitled"))
        return false;

    // Skips the 8 characters of "Untitled"; "Untitled Song" leaves "Song" and is therefore a real
    // name.
    const auto rest = t.substring (8).trimStart();
    return rest.isEmpty() || rest.startsWithIgnoreCase (".flp") || rest.startsWithChar ('-') ||
           rest.startsWithChar ((juce::juce_wchar)0x2013) || rest.startsWithChar ((juce::juce_wchar)0x2014);
}

juce::StringArray flTitleNames (const FlProjectFacts& facts)
{
    juce::StringArray names;

    if (const auto name = flProjectNameOfTitle (facts.windowTitle); name.isNotEmpty())
        names.add (name);

    const auto fileName = flNameOfProjectFile (facts.projectTitle);

    if (fileName.isNotEmpty() && !fileName.equalsIgnoreCase ("Untitled") && !names.contains (fileName, true))
        names.add (fileName);

    return names;
}

bool flFileNameFits (const juce::File& file, const juce::StringArray& names)
{
    const auto stem = file.getFileNameWithoutExtension().trim();
    for (const auto& name : names)
        if (sameName (stem, name))
            return true;
    return false;
}

juce::String flInsertName (int number)
{
    return number == 0 ? juce::String ("Master") : "Insert " + juce::String (number);
}

FlNamedInserts flNamedInserts (const FlProjectFacts& facts)
{
    FlNamedInserts named;
    for (const auto& [number, name] : facts.insertNames)
        if (const auto trimmed = name.trim(); keepsInsertName (number, trimmed, facts.insertCount))
            named[number] = trimmed;
    return named;
}

FlNamedInserts flNamedInsertsOfProject (const ReadResult& project, int insertCount)
{
    FlNamedInserts named;

    for (const auto& track : project.project.tracks)
    {
        const auto trimmed = track.name.trim();

        if (keepsInsertName (track.index, trimmed, insertCount))
            named[track.index] = trimmed;
        else
            named.erase (track.index); // the later track of a number wins
    }

    return named;
}

bool FlProjectFacts::sameMixerWhileUntitled (const FlProjectFacts& now) const
{
    // Both load counts may be -1, which counts as equal. A blank title in the later report fails,
    // because isUntitledFlTitle needs some text.
    return known && now.known && !flTitleNames (*this).isEmpty() && isUntitledFlTitle (now.windowTitle) &&
           flNameOfProjectFile (now.projectTitle).isEmpty() && loads == now.loads &&
           insertCount == now.insertCount && flNamedInserts (*this) == flNamedInserts (now);
}

juce::String flTitleKey (const FlProjectFacts& facts)
{
    if (!facts.known)
        return {};

    // "Song" with unsaved changes and insert 3 named "Bass" gives "Song|1|0|3=Bass". A change
    // count of -1 reads the same as 0, and the bars keep a known report's key from being empty.
    auto key = flTitleNames (facts).joinIntoString ("/") + "|" + (facts.changed > 0 ? "1" : "0") + "|" +
               (isUntitledFlTitle (facts.windowTitle) ? "1" : "0");

    for (const auto& [number, name] : flNamedInserts (facts))
        key << "|" << number << "=" << name;

    return key;
}

juce::String joinWithAndMore (const juce::StringArray& texts)
{
    switch (texts.size())
    {
    case 0:
        return {};
    case 1:
        return texts[0];
    case 2:
        return texts[0] + " and " + texts[1];
    case 3:
        return texts[0] + ", " + texts[1] + " and " + texts[2];
    default:
        // Reached from four texts on, so the number is at least 2: four give "A, B and 2 more".
        return texts[0] + ", " + texts[1] + " and " + juce::String (texts.size() - 2) + " more";
    }
}

juce::String joinNamesWithAnd (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileNameWithoutExtension());
    return joinWithAndMore (names);
}

} // namespace quorlin::tolven
