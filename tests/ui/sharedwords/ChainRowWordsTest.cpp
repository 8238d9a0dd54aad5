/*
 * Checks the wording, look and offered action of the rows in a chain, for devices and for sends. A
 * rig holds a ListRow and the track facts that belong to it; a test changes a few fields, has
 * chainDeviceFaceRow or sendFaceRow build the FaceRow, and compares its texts and numbers. The
 * pill's index ties the row to its facts, so an index outside the track shows what a row can still
 * say without them. Many cases differ from a neighbour in one field, which shows which state wins
 * over another.
 */
#include "ui/sharedwords/ChainRowWords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
#define NBSP "\xc2\xa0"
// A macro and not a constant, so that it joins the literals beside it at compile time. The bytes
// are the UTF-8 middle dot, with a space on both sides.
#define DOT " \xc2\xb7 "

// A device row as the window's chain list makes it, and the track holding that device.
struct Rig
{
    ListRow row;
    LaneFacts track;

    Rig (const juce::String& name = "Pro-Q 3")
    {
        row.title = name;
        // The index into track.rows, which is how the row finds its facts; the constructor adds
        // exactly one, at 0.
        row.pill.row = 0;
        row.pill.dawDeviceName = name;
        row.pill.explanation = "The pill's help.";
        RowFacts device;
        device.name = name;
        device.dawDeviceName = name;
        device.row = 0;
        track.rows.push_back (device);
    }

    // A reference into the track, so a case changes the very facts that make will read.
    RowFacts& device() { return track.rows[0]; }

    // An empty showInDaw means the row can't offer to show the device in the DAW, which is the
    // state most cases want.
    FaceRow make (const juce::String& dawName = "Live", const juce::String& showInDaw = {}) const
    {
        // The order differs from make's own: here showInDaw comes before dawName. Both are
        // strings, so a swap would compile.
        return chainDeviceFaceRow (row, track, showInDaw, dawName);
    }
};

void switchedOn (Rig& rig)
{
    // Two flags: the row has a switch, and it is on. Cases that set hasSwitch alone describe a
    // device that is switched off.
    rig.row.hasSwitch = rig.row.switchOn = true;
}

// Gives the UTF-8 bytes, so texts with a middle dot or a minus sign are compared byte for byte
// with the literals.
std::string text (const juce::String& s)
{
    return s.toStdString();
}
} // namespace

TEST (ChainRowWords, StateWordsReadTheStateTexts)
{
    struct Case
    {
        const char* text;
        const char* word;
        const char* detail;
    };
    // The word is the short form and the detail the full one, with the DAW's name carried over.
    // When a delay follows the dot, "Left out" becomes a sentence with the reason in it; without
    // one, word and detail are the same.
    const Case cases[] = {
        {"Off in Live", "Off", "Switched off in Live"},
        {"Bypassed in Logic", "Bypassed", "Bypassed in Logic"},
        {"Left out" DOT "4.2 ms", "Left out", "Left out, as it would add 4.2 ms"},
        {"Left out", "Left out", "Left out"},
        {"Waiting for Live", "Waiting", "Waiting for Live"},
        {"Getting ready", "Loading", "Getting ready"},
        {"Didn't load", "Didn't load", "Didn't load"},
    };
    for (const auto& c : cases)
    {
        // The dot is not ASCII, so the literal has to be read as UTF-8 explicitly.
        const auto words = stateWords (juce::String::fromUTF8 (c.text));
        EXPECT_EQ (text (words.word), c.word) << c.text;
        EXPECT_EQ (text (words.detail), c.detail) << c.text;
    }
    EXPECT_EQ (delayText (99.94), "99.9 ms");
    // With one decimal 99.95 would round to 100.0, so from there on the decimal is dropped. A
    // negative delay reads as zero.
    EXPECT_EQ (delayText (99.95), "100 ms");
    EXPECT_EQ (delayText (0.0), "0.0 ms");
    EXPECT_EQ (delayText (-2.0), "0.0 ms");
    EXPECT_EQ (formatWord ("CLAP"), "CLAP");
    EXPECT_EQ (formatWord ("vst3"), "AU");
}

TEST (ChainRowWords, DeviceCases)
{
    // set changes a fresh rig and check reads the row made from it. The two names have defaults,
    // so a case gives them only where they matter.
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> set;
        std::function<void (const FaceRow&)> check;
        const char* dawName = "Live";
        const char* showInDaw = "";
    };

    const Case cases[] = {
        {"an on device under 0.05 ms shows no detail",
         [] (Rig& r)
         {
             switchedOn (r);
             // 0.04 would read "0.0 ms", which tells the user nothing, so the detail stays empty
             // while latencyText still has the number.
             r.device().latencyMs = 0.04;
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.on);
             EXPECT_TRUE (f.detail.isEmpty());
             EXPECT_FALSE (f.warn);
             EXPECT_EQ (f.latencyText, "0.0 ms");
             EXPECT_EQ (f.note, "Leave Pro-Q 3 out of what you hear, or put it back.");
         }},
        {"exactly 3 ms is no warning",
         [] (Rig& r)
         {
             switchedOn (r);
             // The limit itself is allowed: a warning needs more than 3 ms.
             r.device().latencyMs = 3.0;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.detail, "3.0 ms");
             EXPECT_FALSE (f.warn);
             EXPECT_FALSE (f.latencyWarn);
         }},
        {"above 3 ms warns",
         [] (Rig& r)
         {
             switchedOn (r);
             // Just over the limit, and it warns although the rounded text would be "3.0 ms"
             // again.
             r.device().latencyMs = 3.01;
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.warn);
             EXPECT_TRUE (f.latencyWarn);
         }},
        {"left out for its delay and off",
         [] (Rig& r)
         {
             r.row.hasSwitch = true;
             r.device().leftOutForDelay = true;
             // delayMs is what the device would add if it were heard, and latencyMs in the other
             // cases is what it adds while it plays.
             r.device().delayMs = 12.5;
         },
         [] (const FaceRow& f)
         {
             EXPECT_FALSE (f.on);
             EXPECT_TRUE (f.showsOff);
             EXPECT_EQ (text (f.detail), "12.5 ms" DOT "left out");
             // The shorter form keeps the number and gives up the words after the dot.
             EXPECT_EQ (f.detailShortForms, juce::StringArray ("12.5 ms"));
             EXPECT_TRUE (f.warn && f.latencyWarn);
             EXPECT_EQ (f.note, "Pro-Q 3 would add 12.5 ms, so it is left out. Click to hear it anyway.");
         }},
        {"left out for its delay but switched back on",
         [] (Rig& r)
         {
             switchedOn (r);
             // The switch wins over the reason: once it is on, the note is the ordinary one again
             // and "left out" is gone, but the delay still comes from delayMs.
             r.device().leftOutForDelay = true;
             r.device().delayMs = 12.5;
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.note.startsWith ("Leave "));
             EXPECT_EQ (f.detail, "12.5 ms");
         }},
        {"an off device reads its state",
         [] (Rig& r)
         {
             r.row.hasSwitch = true;
             // The state text goes through the same wording as in stateWords, "Getting ready" to
             // "Loading", and appears in lower case as a detail.
             r.row.text = "Getting ready";
         },
         [] (const FaceRow& f) { EXPECT_EQ (f.detail, "loading"); }},
        {"shown in the DAW when the link can", [] (Rig& r) { switchedOn (r); },
         [] (const FaceRow& f)
         {
             // With showInDaw given and nothing to open, both the hint and the second button lead
             // to the device's track in the DAW.
             EXPECT_EQ (f.look, 4);
             EXPECT_EQ (f.nameAction, 0);
             EXPECT_EQ (f.openHint, "Show Pro-Q 3 on its track in Live.");
             EXPECT_EQ (f.secondLabel, "Show in Live.");
             EXPECT_EQ (f.secondName, "Show Pro-Q 3 in Live");
         },
         "Live", "Live"},
        {"one that did not load offers loading again", [] (Rig& r) { r.row.canReload = true; },
         [] (const FaceRow& f)
         {
             // Loading again wins over showing it in the DAW, although showInDaw is given here
             // too.
             EXPECT_EQ (f.look, 3);
             EXPECT_EQ (f.secondLabel, "Try to load Pro-Q 3 again.");
         },
         "Live", "Live"},
        {"an instrument that can't play asks for a pick",
         [] (Rig& r)
         {
             // The device has no switch, so nothing plays. The pick then takes the second button
             // and the name's click, ahead of showing it in the DAW.
             r.row.canPick = true;
             r.device().role = 2;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "instrument");
             EXPECT_EQ (f.look, 2);
             EXPECT_EQ (f.nameAction, 5);
             EXPECT_EQ (f.openHint, "Pick one of your instruments to play in place of Pro-Q 3.");
             EXPECT_EQ (f.actionKind, 0); // its second button already picks
         },
         "Live", "Live"},
        {"a playing device that may be replaced",
         [] (Rig& r)
         {
             switchedOn (r);
             // The same canPick on a device that plays: the second button goes back to showing it
             // in the DAW, and the pick becomes the extra action, worded as a replacement.
             r.row.canPick = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.look, 4);
             EXPECT_EQ (f.actionKind, 1);
             EXPECT_EQ (f.actionHelp, "Replace Pro-Q 3 with one of your plug-ins, only in what you hear here.");
         },
         "Live", "Live"},
        {"a displaced own effect",
         [] (Rig& r)
         {
             switchedOn (r);
             r.row.canOpen = true;
             r.device().userStandIn = "Pro-C 2";
             // userStandIn names what plays now, ownEffectBackName what returns once it is
             // removed. The action's label and help are built from that second name.
             r.device().ownEffectBackName = "Compressor";
             r.device().latencyMs = 1.5;
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.byline.isEmpty());
             EXPECT_EQ (f.badge, "your plug-in");
             EXPECT_TRUE (f.hasPlaysNote);
             // The replacement's name takes the detail's place, so its delay moves to
             // playsNoteMore2. The spoken playsNote joins the two with a comma instead of a dot.
             EXPECT_EQ (f.detail, "Pro-C 2");
             EXPECT_EQ (text (f.playsNoteMore2), DOT "1.5 ms");
             EXPECT_EQ (f.playsNote, "What plays for Pro-Q 3: Pro-C 2, 1.5 ms");
             EXPECT_EQ (f.playsNoteMore,
                        "Pro-C 2 plays in place of Pro-Q 3, adding 1.5 ms. Press Replace to change it.");
             EXPECT_EQ (f.actionKind, 2);
             EXPECT_EQ (f.actionLabel, "Back to HALVERIN's Compressor");
             EXPECT_EQ (f.actionHelp, "Remove Pro-C 2, and hear HALVERIN's Compressor here again.");
             EXPECT_EQ (f.secondName, "Open Pro-C 2, your plug-in");
         }},
        {"a replacement whose original plays again",
         [] (Rig& r)
         {
             r.device().userStandIn = "Pro-C 2";
             // Without an own effect to go back to, this flag decides the promise made for
             // removing the replacement: the original is heard again. The next case leaves it
             // false, and the help then says that nothing will play.
             r.device().originalPlays = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "Pro-C 2");
             EXPECT_EQ (f.actionHelp, "Remove Pro-C 2, and hear Pro-Q 3 here again.");
         }},
        {"a replacement of something that can't play", [] (Rig& r) { r.device().userStandIn = "Pro-C 2"; },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.actionKind, 2);
             EXPECT_EQ (f.actionHelp, "Remove Pro-C 2. HALVERIN can't play Pro-Q 3, so nothing plays in its place.");
         }},
        {"a plug-in the user added",
         [] (Rig& r)
         {
             switchedOn (r);
             r.row.canOpen = true;
             // The device isn't in the DAW's project, so there is nothing to show there: the
             // second button removes it, even with showInDaw given, and no further action is
             // offered.
             r.device().addedByUser = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "your plug-in");
             EXPECT_EQ (f.badge, "your plug-in");
             EXPECT_EQ (f.look, 6);
             EXPECT_EQ (f.openHint,
                        "Open Pro-Q 3. It plays after the track's own plug-ins, only in what you hear here.");
             EXPECT_EQ (f.secondLabel, "Remove this plug-in");
             EXPECT_EQ (f.secondName, "Remove Pro-Q 3");
             EXPECT_EQ (f.actionKind, 0);
         },
         "Live", "Live"},
        {"an own effect the user added",
         [] (Rig& r)
         {
             r.device().addedByUser = true;
             // With an own effect's name the same flag gives other words, as what was added is no
             // plug-in of the user's.
             r.device().ownEffectName = "Reverb";
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "added in HALVERIN");
             EXPECT_EQ (f.badge, "Stand-in");
         }},
        {"a copy changed here", [] (Rig& r) { r.device().editedHere = true; },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.actionKind, 4);
             EXPECT_EQ (f.byline, "edited here");
             EXPECT_EQ (f.bylineShortForms, juce::StringArray ("edited"));
             // A DAW name ending in s takes a bare apostrophe, as here, and others take 's.
             EXPECT_EQ (f.actionLabel, "Use Pro Tools' settings for Pro-Q 3");
             EXPECT_EQ (
                 f.actionHelp,
                 "You changed Pro-Q 3 here, so it differs from Pro Tools. Click to use Pro Tools' settings again.");
         },
         "Pro Tools"},
        {"a stand-in set here",
         [] (Rig& r)
         {
             r.device().ownEffectName = "EQ Eight";
             // ownEffectName is what plays and standInFor what it stands in for. They happen to be
             // alike here, and the texts name both.
             r.device().standInFor = "EQ Eight";
             r.device().setHere = true;
         },
         [] (const FaceRow& f)
         {
             // The same action as for a copy changed here: both can go back to the DAW's settings.
             EXPECT_EQ (f.actionKind, 4);
             EXPECT_EQ (f.look, 1);
             EXPECT_EQ (f.nameAction, 3);
             EXPECT_EQ (f.detail, "Stand-in");
             EXPECT_EQ (f.openHint, "Open HALVERIN's version. Here HALVERIN's EQ Eight plays, with your settings.");
             EXPECT_EQ (f.secondLabel, "Open the settings HALVERIN's EQ Eight plays for EQ Eight. You set them here, "
                                       "so Live's knobs don't change them.");
             EXPECT_EQ (f.secondName, "Open HALVERIN's EQ Eight");
         }},
        {"a pickable stand-in measured against a named DAW",
         [] (Rig& r)
         {
             r.row.canPick = true;
             r.device().ownEffectName = "Glue";
             r.device().standInFor = "Glue Compressor";
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.hasPlaysNote);
             EXPECT_EQ (f.playsNote, "What plays for Pro-Q 3: HALVERIN's Glue");
             EXPECT_EQ (f.playsNoteMore, "HALVERIN's own version of Glue Compressor, measured against Live at these "
                                         "settings. Press Replace to change it.");
             EXPECT_EQ (f.actionKind, 0);
         }},
        {"a pickable stand-in with no DAW name is never measured against it",
         [] (Rig& r)
         {
             r.row.canPick = true;
             // standInFor is left empty, so the note falls back on the row's title. With the
             // general "your DAW" for a name, it must not claim any measurement.
             r.device().ownEffectName = "Glue";
         },
         [] (const FaceRow& f)
         {
             EXPECT_FALSE (f.playsNoteMore.contains ("measured against"));
             EXPECT_EQ (f.playsNoteMore,
                        "HALVERIN's own version of Pro-Q 3. Close to it, not exact. Press Replace to change it.");
         },
         "your DAW"},
        {"a stand-in that only plays the saved settings",
         [] (Rig& r)
         {
             r.device().ownEffectName = "Glue";
             r.device().savedSettingsOnly = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "doesn't follow Logic's knobs here; plays the saved settings");
             // Short forms go from longer to shorter, and even the last still says that the
             // settings are the saved ones.
             EXPECT_EQ (f.bylineShortForms, juce::StringArray ("plays the saved settings", "saved settings"));
             EXPECT_TRUE (f.openHint.endsWith (
                 "Logic's knobs can't be followed here, so it plays the settings saved in the project."));
         },
         "Logic"},
        {"another format plays",
         [] (Rig& r)
         {
             switchedOn (r);
             r.device().kind = 7;
             // The format that really plays, while kind stands for the one the project asks for.
             // The detail names the first, and the hint explains the difference with both.
             r.device().playsAsFormat = "VST3";
             r.device().latencyMs = 1.0;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (text (f.detail), "1.0 ms" DOT "as VST3");
             EXPECT_EQ (f.openHint,
                        "Open Pro-Q 3. It plays as its VST3 version here, as its CLAP version isn't installed.");
         }},
        {"a load note joins the hint and names the detail",
         [] (Rig& r)
         {
             switchedOn (r);
             // The hint takes the whole sentence after its own words, and the detail has room for
             // a few words of it.
             r.device().rowExtraText = "It opened a window of its own.";
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.detail, "opened a window");
             EXPECT_TRUE (f.openHint.endsWith (" It opened a window of its own."));
         }},
        {"a copy at a new copy's settings reads its Defaults in place of its delay",
         [] (Rig& r)
         {
             switchedOn (r);
             r.row.canOpen = true;
             r.row.text = "Defaults";
             r.row.pill.explanation = "Pro-Q 3 plays with its default settings.";
             // Together with a switch that is on, this lifts the row's text into the byline and
             // sets keepsStatus, so the warning about default settings stays in view.
             r.device().defaultsUncertain = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.byline, "Defaults");
             EXPECT_TRUE (f.keepsStatus);
             EXPECT_EQ (f.latencyText, "0.0 ms");
             EXPECT_EQ (f.openHint, "Open HALVERIN's version. Pro-Q 3 plays with its default settings.");
         }},
        {"switched off, the defaults' word gives way to the switch's",
         [] (Rig& r)
         {
             r.row.hasSwitch = true;
             r.row.text = "Left out";
             // The flag is the same as in the case before, but the device is off, so its settings
             // can't be heard and the switch's state is the news.
             r.device().defaultsUncertain = true;
         },
         [] (const FaceRow& f)
         {
             EXPECT_TRUE (f.byline.isEmpty());
             EXPECT_FALSE (f.keepsStatus);
             EXPECT_EQ (f.detail, "left out");
         }},
        {"added in the DAW", [] (Rig& r) { r.device().addedInDaw = true; },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.badge, "added in Live");
             // Nothing here can be opened or shown, so the hint falls back on the pill's
             // explanation.
             EXPECT_EQ (f.openHint, "The pill's help.");
         }},
        {"a pill that names no device",
         [] (Rig& r)
         {
             r.row.hasSwitch = true;
             r.row.text = "Bypassed";
             // The track holds one row, so 5 points at nothing. The face must then use what the
             // ListRow itself knows, its state text and help, and leave all that comes from the
             // facts empty.
             r.row.pill.row = 5;
         },
         [] (const FaceRow& f)
         {
             EXPECT_EQ (f.detail, "bypassed");
             EXPECT_TRUE (f.latencyText.isEmpty() && f.badge.isEmpty() && f.byline.isEmpty());
             EXPECT_EQ (f.actionKind, 0);
             EXPECT_EQ (f.openHint, "The pill's help.");
         }},
    };

    for (const auto& c : cases)
    {
        // Names the case in a failure message, which otherwise shows just a line inside one of the
        // lambdas.
        SCOPED_TRACE (c.what);
        // A new rig for each case, so no flag is carried into the next.
        Rig rig;
        c.set (rig);
        c.check (rig.make (c.dawName, c.showInDaw));
    }
}

TEST (ChainRowWords, ChainActionsNeedTheDevice)
{
    FaceRow row;
    ListRow listRow;
    // With facts this could offer a replacement; a null device has to be noticed first, and the
    // row keeps its empty action.
    listRow.canPick = true;
    row.setChainActions (listRow, nullptr, "Live");
    EXPECT_EQ (row.actionKind, 0);
    EXPECT_TRUE (row.actionHelp.isEmpty());
}

namespace
{
// The counterpart of Rig for a send: sendIndex points into track.sends, which holds one send at -6
// dB, with no devices until a test adds them.
struct SendRig
{
    ListRow row;
    LaneFacts track;

    SendRig()
    {
        row.isSend = true;
        row.title = "A-Reverb";
        row.pill.isSend = true;
        row.pill.sendIndex = 0;
        row.pill.explanation = "The send's help.";
        SendFacts send;
        send.name = "A-Reverb";
        send.levelDb = -6.0;
        track.sends.push_back (send);
    }

    SendFacts& send() { return track.sends[0]; }
};
} // namespace

TEST (SendRowWords, DevicesAndTheLevel)
{
    SendRig rig;
    rig.row.hasSwitch = rig.row.switchOn = true;
    rig.send().devices = juce::StringArray ("Reverb", "EQ Eight", "Utility");
    const auto face = sendFaceRow (rig.row, rig.track, "Live", "Live");
    EXPECT_EQ (face.name, "A-Reverb");
    EXPECT_EQ (face.byline, "Reverb + EQ Eight + Utility");
    // The short form keeps the first device and counts the rest: three devices give one name "and
    // 2 more".
    EXPECT_EQ (face.bylineShortForms, juce::StringArray ("Reverb and 2 more"));
    EXPECT_EQ (face.openHint, "Show A-Reverb in Live. Here it plays Reverb, EQ Eight and Utility.");
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the 6 would become part of the last byte.
    EXPECT_EQ (text (face.detail), "\xe2\x88\x92"
                                   "6.0 dB");
    EXPECT_EQ (face.note, "Leave A-Reverb out of what you hear, or put it back.");

    // One device needs no shorter form, and the hint no longer lists what the byline already says
    // in full.
    rig.send().devices = juce::StringArray ("Reverb");
    const auto one = sendFaceRow (rig.row, rig.track, "Live", "Live");
    EXPECT_TRUE (one.bylineShortForms.isEmpty());
    EXPECT_EQ (one.openHint, "Show A-Reverb in Live.");
}

TEST (SendRowWords, WhatPlaysInPlaceOfTheReturnNamesItsDevices)
{
    SendRig rig;
    rig.send().devices = juce::StringArray ("Reverb", "Echo");
    // The names of what is heard, in the order of devices. An equal name in both lists is still
    // given on both sides of the sentence.
    rig.send().playNames = juce::StringArray ("Pro-R", "Echo");
    const auto face = sendFaceRow (rig.row, rig.track, {}, "Live");
    EXPECT_EQ (face.openHint, "A-Reverb plays Pro-R and Echo in place of Live's Reverb and Echo.");
}

TEST (SendRowWords, DevicesNotHeard)
{
    SendRig rig;
    rig.send().playMode = 1;
    rig.send().devices = juce::StringArray ("Reverb", "Echo", "Saturator");
    // The reasons are kept in separate lists, because each has its own wording, while
    // uncopiedNames holds all the missing devices for the short detail.
    rig.send().notCopiedNames = juce::StringArray ("Echo");
    rig.send().notFoundNames = juce::StringArray ("Saturator");
    rig.send().uncopiedNames = juce::StringArray ("Echo", "Saturator");
    auto face = sendFaceRow (rig.row, rig.track, {}, "Live");
    EXPECT_EQ (face.detail, "Echo and Saturator not heard");
    // The hint is the note with the send's level added at its end, as the detail, where the level
    // otherwise stands, is taken by the missing devices.
    EXPECT_EQ (face.openHint, "Live's Echo can't be copied and Saturator isn't on this PC, so HALVERIN plays Reverb, "
                              "Echo and Saturator without them. Pick one of your plug-ins to stand in for A-Reverb. "
                              "The send is at \xe2\x88\x92"
                              "6.0 dB.");
    EXPECT_EQ (face.note, "Live's Echo can't be copied and Saturator isn't on this PC, so HALVERIN plays Reverb, "
                          "Echo and Saturator without them. Pick one of your plug-ins to stand in for A-Reverb.");

    // The rig is used again, so the earlier reasons must go or they would be named as well.
    rig.send().notCopiedNames.clear();
    rig.send().notFoundNames.clear();
    rig.send().notLoadedNames = juce::StringArray ("Echo");
    rig.send().uncopiedNames = juce::StringArray ("Echo");
    face = sendFaceRow (rig.row, rig.track, {}, "Live");
    // A single missing device changes "them" to "it".
    EXPECT_TRUE (face.note.startsWith ("Echo didn't load, so HALVERIN plays Reverb, Echo and Saturator without it."));
}

TEST (SendRowWords, LooksAndAnIndexOutsideTheSends)
{
    SendRig rig;
    // This send has no devices to speak of, so note and hint fall back on the pill's explanation
    // and the second button carries the request to pick.
    rig.row.pill.sendNeedsPick = true;
    auto face = sendFaceRow (rig.row, rig.track, {}, "Live");
    EXPECT_EQ (face.look, 2);
    EXPECT_EQ (face.secondLabel, "Pick one of your plug-ins to stand in for A-Reverb.");
    EXPECT_EQ (face.note, "The send's help.");
    EXPECT_EQ (face.openHint, "The send's help.");

    // sendNeedsPick is still set: something that can be opened wins over the pick.
    rig.row.canOpen = true;
    EXPECT_EQ (sendFaceRow (rig.row, rig.track, {}, "Live").look, 1);

    // The track has one send, so 4 lies outside. The name then comes from the pill and the detail
    // from the row's state text, with a small first letter but the DAW's name left as it is.
    rig.row.pill.sendIndex = 4;
    rig.row.pill.sendName = "B-Delay";
    rig.row.text = "Off in Live";
    face = sendFaceRow (rig.row, rig.track, {}, "Live");
    EXPECT_EQ (face.name, "B-Delay");
    EXPECT_TRUE (face.byline.isEmpty());
    EXPECT_EQ (face.detail, "off in Live");
}
