/*
 * Words the set-up steps for a DAW and adds the project rows to its page. A step arrives as a key
 * with the DAW's id and name, and dawStepItemTitle picks its title: a done item shows its stored
 * title, an open one is worded by dawStepTitle. dawStepDoneTitle words the finished state as a
 * full sentence with its stop. addProjectRows works apart from the steps: it reads the page facts
 * and appends to the caller's list.
 */
#include "ui/windowtexts/DawPage.h"

#include "app/base/Possessive.h"
#include "readers/ProjectFiles.h"
#include "ui/windowtexts/DawIds.h"

namespace quorlin::tolven
{

// Takes off every stop at the end, so "Ready..." becomes "Ready". Stops inside the text stay, and
// an empty text ends the loop at once.
juce::String withoutFinalStops (const juce::String& text)
{
    auto result = text;

    while (result.endsWithChar ('.'))
        result = result.dropLastCharacters (1);

    return result;
}

// The first matching test wins, so the tests bound to one DAW stand before the general ones. The
// name goes into the title as given.
juce::String dawStepTitle (const juce::String& dawId, const juce::String& key, const juce::String& name)
{
    using namespace stepKeys;
    const bool fl = dawId == "fl-studio";

    // For these three DAWs the open step is also the choosing step, so both keys share a title.
    // They must be caught here, before the next test words audioDeviceOpen as opening the
    // settings.
    if (key == audioDevice || (key == audioDeviceOpen && (fl || dawId == "pro-tools" || dawId == "mackie")))
        return "Choose HALVERIN as the audio device";

    if (key == audioDeviceOpen)
    {
        if (dawId == "bitwig")
            return "Set " + name + " to ASIO";

        // A name ending in s takes the apostrophe alone; another, such as "Cubase", gives "Open
        // Cubase's audio settings".
        return "Open " + (name.endsWithChar ('s') ? name + "'" : name + "'s") + " audio settings";
    }

    if (key == audioDeviceSystem)
        return "Choose HALVERIN as the audio device";

    // These four keys have a wording for FL Studio alone. With another DAW they match nothing
    // further down and end at the last line.
    if (fl && key == openMidi)
        return "Choose HALVERIN as a MIDI input";
    if (fl && key == enable)
        return "Turn on HALVERIN's script";
    if (fl && key == port)
        return "Give the input a port number";
    if (fl && key == output)
        return "Choose HALVERIN as the MIDI output";

    if (key == open)
        return dawId == "pro-tools" ? "Open " + name : "Open or restart " + name;

    if (key == openPrefs)
        return dawId == "bitwig"   ? juce::String ("Add a controller in Bitwig Studio")
               : dawId == "reaper" ? juce::String ("Add a control surface in REAPER")
                                   : juce::String ("Add a Mackie Control");

    if (key == choose)
        return dawId == "bitwig"   ? juce::String ("Choose HALVERIN as the controller")
               : dawId == "reaper" ? juce::String ("Choose Mackie Control Universal")
                                   : juce::String ("Choose HALVERIN for its ports");

    if (key == devices)
        return "Open Studio Pro's external devices";
    if (key == add)
        return "Add a Mackie Control";
    if (key == ports)
        return dawId == "studio-one" ? "Set its ports to HALVERIN" : "Set its MIDI ports to HALVERIN";
    if (key == extender)
        return dawId == "pro-tools" ? "Set up the extender rows" : "Add the extenders";
    if (key == placement)
        return "Put the extenders in one group";
    if (key == order)
        return "Turn on Left to Right";
    if (key == peripherals)
        return "Open Pro Tools' peripherals";
    if (key == midiControllers)
        return "Open the MIDI controllers tab";
    if (key == type)
        return "Set up HALVERIN as a HUI";
    if (key == channels)
        return "Set the channels to 8";

    // A key without a wording of its own ends here, so a new key still gets a title, if a general
    // one.
    return "Add HALVERIN in " + name;
}

juce::String dawStepItemTitle (const juce::String& dawId, const DawStepItem& item, const juce::String& name)
{
    // Done is asked first, so a finished install step shows its done title and not the request to
    // install.
    if (item.done)
        return withoutFinalStops (item.doneTitle);

    // dawStepTitle has no test for this key and would answer "Add HALVERIN in ...", so it is
    // worded here.
    if (item.key == stepKeys::install)
        return "Install HALVERIN's script";

    return dawStepTitle (dawId, item.key, name);
}

// Some keys share a sentence because they lead to the same result. A key not tested here gets the
// "found" sentence.
juce::String dawStepDoneTitle (const juce::String& key, const juce::String& name)
{
    using namespace stepKeys;

    if (isAudioDeviceKey (key))
        return name + " plays through HALVERIN.";
    if (key == install)
        return "HALVERIN's script is in place.";
    if (key == openMidi || key == input)
        return name + " lists HALVERIN as an input.";
    if (key == enable || key == type)
        return name + " runs HALVERIN's script.";
    if (key == port)
        return "HALVERIN's input port is set.";
    if (key == output || key == outputPort)
        return name + " answers HALVERIN.";

    return "HALVERIN found " + name + ".";
}

// Adds nothing while projectKnown is false. Otherwise it appends a spacer-like first row, the
// project row and, if a file is offered, a row to take it.
void addProjectRows (ListRows& rows, const DawPageFacts& facts)
{
    if (!facts.projectKnown)
        return;

    const auto word = projectWord (projectKindOfDaw (facts.dawId));
    const auto* row = findControllerDaw (facts.dawId);
    const auto daw = row != nullptr ? row->name : juce::String();
    const bool fileSet = facts.projectFileName.isNotEmpty();
    // Raises the first letter alone, since the words open a sentence here: "saved today" becomes
    // "Saved today". The offer row below uses them as they came.
    const auto saved = facts.projectSavedAgo.substring (0, 1).toUpperCase() + facts.projectSavedAgo.substring (1);

    rows.push_back (pageRow (2));

    auto project = pageRow (5, songOrProjectWord (facts.dawId), 9);
    project.value = facts.projectNotKnownYet ? juce::String ("Not known yet")
                    : fileSet                ? facts.projectFileName
                                             : juce::String ("Choose");

    // The order sets which reason is told. Not known yet comes first, then the three states of a
    // file that is set: there but unmatched, there, and gone. The reasons below are reached with
    // no file set, from a running search to the plain request to choose.
    if (facts.projectNotKnownYet)
        project.text = "HALVERIN finds the " + word + " once " + daw +
                       " shows your tracks. Choose it if you know which one it is.";
    else if (fileSet && facts.projectFileThere && facts.projectUnmatched)
        project.text = saved + ". Until HALVERIN can tell it is the " + word + " open in " + daw +
                       ", armed tracks play without plug-ins.";
    else if (fileSet && facts.projectFileThere)
        project.text = saved + ". HALVERIN copies each track's plug-ins from this file.";
    else if (fileSet)
        project.text = facts.projectFileName +
                       " isn't there any more, so HALVERIN can't play each track's own "
                       "plug-ins. Choose the " +
                       word + " again.";
    else if (facts.lookingForProject)
        project.text = lookingForText (word, facts.dawId);
    else if (facts.lookAlikeNames.isNotEmpty() && facts.titleDoesNotName)
        project.text = possessive (daw) + " title doesn't name the " + word + ". Choose " + facts.lookAlikeNames +
                       " if it's the one open.";
    else if (facts.lookAlikeNames.isNotEmpty())
        project.text = facts.lookAlikeNames + " look the same to HALVERIN. Choose the one that is open in " + daw + ".";
    else if (facts.projectNotSaved)
        project.text = "The " + word + " isn't saved yet. Save it in " + daw + ", and HALVERIN finds it by itself.";
    else if (facts.mixerWithoutSavedProject)
        project.text = "No saved " + word + " has the mixer open in " + daw + ". Save it there, or choose its file.";
    else if (facts.titleName.isNotEmpty())
        project.text = "HALVERIN finds no saved " + word + " called " + facts.titleName + ". Save it in " + daw +
                       ", or choose its file.";
    else
        project.text = "Choose the " + word + " you are working on, and HALVERIN plays each track's own plug-ins.";

    rows.push_back (project);

    // The offer doesn't depend on which sentence was chosen above, and its row comes after the
    // project row.
    if (facts.offeredFileName.isNotEmpty())
        rows.push_back (pageRow (4, "Use " + facts.offeredFileName + ", " + facts.offeredSavedAgo, 10));
}

} // namespace quorlin::tolven
