/*
 * Turns the result of loading one saved device into a state number, a short word and a sentence
 * for the user. deviceLoadWords switches on the outcome and passes the cases with many branches to
 * helpers, which go on by device kind, kind tag and note. Once the switch is done, a last step
 * rewrites the sentence of a device in state 0 that plays in another format. The helpers return
 * texts or fresh values and share just two constant strings.
 */
#include "ui/sharedwords/DeviceLoadWords.h"

#include "app/base/Possessive.h"
#include "ui/sharedwords/AudioSetUpText.h"

namespace quorlin::tolven::ui
{
namespace
{
    // Compared with device.kind as plain numbers, so a changed value here sends devices to other
    // sentences. 0 and 6 have no name; notVst3Words treats them as it does clap.
    enum Kind : int
    {
        audioUnit = 1,
        vst2 = 2,
        dawDevice = 3,
        maxForLive = 4,
        rack = 5,
        clap = 7,
    };

    // Compared with result.outcome. A number outside this list falls to the default case of
    // deviceLoadWords, which leaves the result as LoadWords constructs it.
    enum Outcome : int
    {
        verified = 0,
        readBackDiffers = 1,
        stateRefused = 2,
        notInstalled = 3,
        notVst3 = 4,
        notReadable = 5,
        noStateInSet = 6,
        skipped = 7,
        couldNotCreate = 8,
        crashed = 9,
        timedOut = 10,
    };

    const juce::String thisComputer = thisComputerWord();
    const juce::String playsNothingHere (" So it plays nothing here.");

    // The DAW the track's chain was saved in and its word for the saved file. A chain without a
    // DAW came from a Live Set picked by hand.
    struct Daw
    {
        // Must stay declared before place: members are initialised in declaration order, and place
        // is worked out from the finished name.
        juce::String name;
        juce::String place;

        // An empty name becomes "Live" and so gets "Set"; "Studio Pro" gets "song" by its first
        // word; "Cubase" gets "project".
        explicit Daw (const juce::String& dawName)
            : name (dawName.isNotEmpty() ? dawName : juce::String ("Live")),
              place (name == "Live"               ? "Set"
                     : name.startsWith ("Studio") ? "song"
                                                  : "project")
        {
        }

        // Begins with a space because callers append it straight after a full stop.
        juce::String compareWithIt() const { return " Open it and compare it with the one in " + name + "."; }
    };

    // Fills three fields and no more. startsOff, reason, otherFormat and playsAs are set by the
    // callers that need them.
    LoadWords words (int state, const juce::String& word, const juce::String& sentence = {})
    {
        LoadWords w;
        w.state = state;
        w.word = word;
        w.sentence = sentence;
        return w;
    }

    juce::String proToolsOwnPluginNote (const LoadWordsDevice& device, const juce::String& shown)
    {
        // A table notice replaces the general sentence entirely. It has to be a finished sentence,
        // as the text added to it starts with a space and "So".
        if (device.tableNotice.isNotEmpty())
            return device.tableNotice + playsNothingHere;

        return shown + " is one of Pro Tools' own plug-ins, which only run in Pro Tools, and HALVERIN has no effect in "
                       "its place yet. So it plays nothing here.";
    }

    juce::String dawOwnDeviceNote (const LoadWordsDevice& device, const juce::String& shown)
    {
        if (device.tableNotice.isNotEmpty())
            return device.tableNotice + playsNothingHere;

        // Any tag but the first two reads as Studio Pro, so dawDeviceSentence calls this with its
        // three known tags and no others. A fourth DAW needs its own branch here as well as there.
        const juce::String daw = device.kindTag == "LogicPlugin"    ? "Logic Pro"
                                 : device.kindTag == "CubaseDevice" ? "Cubase"
                                                                    : "Studio Pro";
        return shown + " is one of " + possessive (daw) + " own effects, which only run in " + daw +
               ", and HALVERIN has no effect in its place yet. So it plays nothing here.";
    }

    // An empty return tells dawDeviceSentence to go on to its general sentences. A notice under
    // any other tag is ignored here; the two helpers above look at it for their own tags.
    juce::String stockDeviceNote (const LoadWordsDevice& device)
    {
        const bool scriptDaw =
            device.kindTag == "FlEffect" || device.kindTag == "BitwigDevice" || device.kindTag == "ReaPlug";
        return scriptDaw && device.tableNotice.isNotEmpty() ? device.tableNotice + playsNothingHere : juce::String();
    }

    juce::String dawDeviceSentence (const LoadWordsDevice& device, const juce::String& shown)
    {
        // Comes before the tag tests, so that a notice from the table wins over the general
        // sentence for the same tag.
        if (const auto note = stockDeviceNote (device); note.isNotEmpty())
            return note;

        const auto& tag = device.kindTag;

        if (tag == "FlEffect")
            return shown + " is one of FL Studio's own effects. Those only run in FL Studio.";

        if (tag == "BitwigDevice")
            return shown + " is one of Bitwig Studio's own devices. Those only run in Bitwig Studio.";

        if (tag == "ReaPlug")
            return shown + " is one of REAPER's own plug-ins. Those only run in REAPER.";

        if (tag == "ProToolsPlugin")
            return proToolsOwnPluginNote (device, shown);

        if (tag == "LogicPlugin" || tag == "CubaseDevice" || tag == "StudioProDevice")
            return dawOwnDeviceNote (device, shown);

        // Also reached by an empty or unknown tag, so a new DAW's devices are called Live's until
        // a test for their tag is added above.
        return shown + " is one of Live's own devices. Those only run in Live.";
    }

    juce::String otherKindSentence (const LoadWordsDevice& device, const juce::String& shown)
    {
        const bool wrapped = device.kindTag == "FlWrapper" || device.kindTag == "BitwigPlugin";

        // These tests look for phrases inside the note, so rewording a note where it is written
        // moves the device to another sentence. The more particular phrases come first, because
        // the last test accepts any note that isn't empty.
        if (wrapped && device.note.contains (" hosts VST3"))
            return "HALVERIN can't copy " + shown + " (" + device.note + ").";

        if (wrapped && device.note.startsWith ("a plug-in of a kind"))
            return "HALVERIN can't tell what kind of plug-in " + shown + " is, so you don't hear it here.";

        if (wrapped && device.note.isNotEmpty())
            return "HALVERIN can't read how " +
                   juce::String (device.kindTag == "FlWrapper" ? "FL Studio" : "Bitwig Studio") + " saved " + shown +
                   ", so you don't hear it here.";

        // Reached by devices without a wrapper tag, whatever their note says, and by wrapped ones
        // with an empty note.
        return "HALVERIN can't copy " + shown + ".";
    }

    LoadWords notVst3Words (const LoadWordsDevice& device, const juce::String& shown, bool canHostAudioUnits)
    {
        switch (device.kind)
        {
        case audioUnit:
            return words (4, "Skipped", shown + " is an Audio Unit. HALVERIN only copies VST3 plug-ins so far.");
        case vst2:
            return words (4, "Skipped",
                          shown + " is a VST2 plug-in, and HALVERIN can't play those. If it also comes as " +
                              (canHostAudioUnits ? "VST3, AU or CLAP" : "VST3 or CLAP") +
                              ", install that, and HALVERIN plays it.");
        case dawDevice:
            return words (4, "Skipped", dawDeviceSentence (device, shown));
        case maxForLive:
            return words (4, "Skipped", shown + " is a Max for Live device. Those only run in Live.");
        case rack:
            // A count of 0 or 1 gives the plain sentence; 3 gives "A rack with 3 chains."
            return words (5, "Rack",
                          device.chainCount < 2 ? juce::String ("A rack. Its devices are the rows below.")
                                                : "A rack with " + juce::String (device.chainCount) +
                                                      " chains. Its devices are the rows below.");
        default:
            break;
        }

        // Kinds 0, 6 and 7 pass this test and get a sentence. A number outside the known range,
        // such as 8 or -1, gets the bare word.
        if (device.kind > clap || device.kind < 0)
            return words (4, "Skipped");

        return words (4, "Skipped", otherKindSentence (device, shown));
    }

    // Builds the sentence in stages: first by kind, then with an addition when another format is
    // installed, and last with a full replacement when the class id is missing.
    LoadWords notInstalledWords (const LoadWordsDevice& device, const LoadWordsResult& result,
                                 const juce::String& shown, bool canHostAudioUnits)
    {
        auto w = words (3, "Not installed");

        if (device.kind == audioUnit)
            w.sentence = shown + " isn't installed on this Mac as an Audio Unit.";
        else if (device.kind == clap)
            w.sentence = shown + " isn't installed on " + thisComputer + " as a CLAP plug-in.";
        else
            w.sentence = shown + " isn't installed on " + thisComputer + " as a VST3 plug-in.";

        if (result.otherFormatInstalled.isNotEmpty())
        {
            w.otherFormat = result.otherFormatInstalled;
            w.sentence += " Its " + result.otherFormatInstalled +
                          " is, but HALVERIN can't tell that it keeps the same settings, so it plays nothing here. "
                          "Install its " +
                          pluginFormatWord (device.kind) + " to hear it.";
        }

        // Overwrites the sentence made so far, including the addition about the other format,
        // while w.otherFormat keeps its value. Outside CLAP, the device's note serves as the
        // opening sentence when there is one.
        if (device.classIdMissing)
        {
            if (device.kind == clap)
                w.sentence =
                    shown + " isn't installed on " + thisComputer +
                    " as a CLAP plug-in, so it plays nothing in HALVERIN. Install its CLAP version to hear it here.";
            else
                w.sentence =
                    (device.note.isNotEmpty() ? device.note : shown + " isn't installed here as a VST3 plug-in.") +
                    " So it plays nothing in HALVERIN." +
                    (canHostAudioUnits ? " Install its VST3 or AU version to hear it here."
                                       : " Install its VST3 version to hear it here.");
        }

        return w;
    }

    // Decides whether a state that read back differently matters. The order counts: equal
    // processor bytes settle it at once, then come the signs of default settings, and the second
    // load is consulted last.
    LoadWords readBackDiffersWords (const LoadWordsResult& result, const juce::String& shown, const Daw& daw)
    {
        const auto compareWithLive = daw.compareWithIt();
        const auto defaults =
            words (1, "Loaded with differences", shown + " may be at its default settings." + compareWithLive);

        if (result.processorBytesEqual)
            return words (0, "Loaded");

        // Matching parameters can clear a fresh-looking state: 12 of 12 gives "Loaded", 11 of 12
        // the warning. The test above 0 is needed because 0 of 0 would otherwise pass as a full
        // match.
        if (result.readBackIsFreshState)
            return result.liveParametersCompared > 0 && result.liveParametersCompared == result.liveParametersMatching
                       ? words (0, "Loaded")
                       : defaults;

        if (result.readBackSmaller)
            return defaults;

        // Has to come before the count is read, since 0 moved controls would otherwise read as
        // "Loaded" without a check having been made.
        if (!result.reloadChecked)
            return words (1, "Loaded with differences",
                          "HALVERIN couldn't check the settings of " + shown + "." + compareWithLive);

        const auto moved = result.parametersMovedByReload;

        if (moved == 0)
            return words (0, "Loaded");

        // 1 gives "One control of", 3 gives "3 controls of".
        return words (1, "Loaded with differences",
                      (moved == 1 ? juce::String ("One control of ") : juce::String (moved) + " controls of ") + shown +
                          " moved when its settings were loaded a second time." + compareWithLive);
    }
} // namespace

LoadWords deviceLoadWords (const LoadWordsDevice& device, const LoadWordsResult& result, const juce::String& dawName,
                           bool canHostAudioUnits)
{
    const Daw daw (dawName);
    const auto shown = deviceNameOr (device.name, result.pluginName);
    LoadWords w;

    switch (result.outcome)
    {
    case verified:
        w = words (0, "Loaded");
        break;
    case readBackDiffers:
        w = readBackDiffersWords (result, shown, daw);
        break;
    case stateRefused:
        w = words (2, "Default settings",
                   shown + " didn't take its settings from the " + daw.place +
                       ", so it starts switched off. Open it and set it by hand, or leave it off.");
        // The other outcomes handled here leave this flag as constructed; the sentence above tells
        // the user the device is off.
        w.startsOff = true;
        break;
    case notInstalled:
        w = notInstalledWords (device, result, shown, canHostAudioUnits);
        break;
    case notVst3:
        w = notVst3Words (device, shown, canHostAudioUnits);
        break;
    case notReadable:
        w = words (4, "Skipped", "Quorlin couldn't read the settings of " + shown + " from the " + daw.place + ".");
        break;
    case noStateInSet:
        w = words (4, "Skipped", "The " + daw.place + " holds no settings for " + shown + ".");
        break;
    case skipped:
        w = words (4, "Skipped",
                   device.makersPlugIn ? juce::String ("The KOSP Link is Quorlin's own plug-in. It is never copied.")
                                       : "HALVERIN left " + shown + " out.");
        break;
    case couldNotCreate:
    case crashed:
    case timedOut:
        w = words (6, "Not loaded");
        // Kept for all three outcomes, whichever sentence is chosen below.
        w.reason = result.trouble;

        // Compares the whole detail text, so a change of one character where it is written drops
        // the device to the sentences below. It is tested before the licence reason and wins when
        // both apply.
        if (result.detail == "An Audio Unit of version 3. It runs in a process of its own, and HALVERIN doesn't load "
                             "those yet.")
            w.sentence = shown + " is an Audio Unit of the newer kind (AUv3). HALVERIN can't load those yet.";
        else if (w.reason == "licence")
            w.sentence = shown + " is waiting for its licence, so it didn't open in HALVERIN. Authorize it, then load "
                                 "the track again.";
        else
            w.sentence = shown + " is installed, but it didn't open in HALVERIN.";
        break;
    default:
        break;
    }

    // Runs after the switch so that it also covers a differing read-back that ended as "Loaded".
    // Those results carry no sentence, so no warning is overwritten; a device in state 1 keeps its
    // advice to compare.
    if (w.state == 0 && result.playedAsOtherFormat.isNotEmpty())
    {
        w.playsAs = result.playedAsOtherFormat;
        w.sentence = shown + " plays as its " + result.playedAsOtherFormat + " here, because its " +
                     pluginFormatWord (device.kind) + " isn't installed on " + thisComputer +
                     ". Its maker keeps the same settings in both.";
    }

    return w;
}

} // namespace quorlin::tolven::ui
