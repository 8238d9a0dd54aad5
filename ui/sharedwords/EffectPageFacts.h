#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "effects/OwnParameterValues.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

/*  The content of an effect page and the words made from it: the explainer at the top, the page's
    rows for the chain list, which settings fold away, and a few sentences the face's rows share.
    Pure; message thread; nothing is kept. */

/** What an effect page shows of one own effect. The controller fills the fields after `sampleRate`
    once `effectPageFacts` has returned. */
struct EffectPageFacts
{
    juce::String deviceName; // the DAW device the own effect stands in for
    juce::String ownName;
    juce::String dawName = "Live";
    bool changedHere = false; // the user's settings play; the DAW's knobs no longer change them
    std::vector<OwnSetting> settings;
    LiveDeviceStandIn standIn;
    double sampleRate = 48000.0;
    int32_t place = 0;      // 0 in place of a DAW device, 1 in a preset, 2 after a track's plug-ins, 3 an own send
    juce::String placeName; // the preset's name (place 1) or the track's (place 2)
    bool explainTip = false;
    juce::StringArray suggestions; // at most three plug-ins offered in its place
    bool settingsUnread = false;   // it plays at its defaults: the DAW's settings couldn't be read
    bool followsSaves = false;     // the settings come in each time the project is saved
    bool knobsNotTold = false;     // the DAW doesn't tell these knobs under names the program knows
};

/** The facts of an own effect's page; a rate that isn't a finite number above 1000 counts as 48000. */
EffectPageFacts effectPageFacts (const LiveDeviceStandIn& standIn, const juce::String& ownName,
                                 const juce::String& dawName, bool changedHere, double sampleRate);

/** The sentence at the top of the page: what plays, where, and what is kept where. */
juce::String effectExplainer (const EffectPageFacts& facts);

/** The clause on knobs the DAW doesn't tell, or empty. */
juce::String knobsNotToldText (const EffectPageFacts& facts);

/** "Use Live's settings", "Use Pro Tools' settings". */
juce::String useSettingsText (const juce::String& name);

/** The chain list's rows of an effect page: the explainer, the DAW's settings action while the user's
    play, then one row per setting. */
std::vector<ListRow> effectPageRows (const EffectPageFacts& facts);

/** "reverb" ... "multiband" for kinds 2..16, else empty; the key of the plug-ins chosen for a kind. */
juce::String ownEffectKindId (int kind);

/** The kind's word in sentences and menus ("EQ", "de-esser"), else empty. */
juce::String ownEffectKindLabel (int kind);

/** Whether the id matches one of the patterns; a pattern ending in "*" matches by its beginning. */
bool matchesFoldPattern (const juce::String& id, const juce::StringArray& patterns);

/** Whether a kind folds the setting of that plain id under "more". */
bool isFoldedFor (int kind, const juce::String& id);

/** Whether the page folds that setting; an id may carry a kind prefix ("delay.lowcut"). */
bool isFoldedSetting (const EffectPageFacts& facts, const juce::String& id);

/** Whether the page folds its less used settings under "more". */
bool foldsMoreSettings (const EffectPageFacts& facts);

/** Whether the page can fold the bands that are off (the eight-band EQ). */
bool foldsOffBands (const EffectPageFacts& facts);

/** The band index (from 0) of an EQ band setting id such as "band3.gain", or -1; the field word
    ("type", "hz", "gain", "q") goes to `field` when it is given. */
int parseBandSettingId (const juce::String& id, juce::String* field = nullptr);

/** "Live records each track dry.", "Your DAW records your input dry." */
juce::String recordsDryText (const juce::String& dawName, bool recordsEachTrack);

/** The own version's sentence, measured against a named DAW unless it wasn't. */
juce::String ownVersionText (const juce::String& ownVersion, const juce::String& fallback, bool notMeasured,
                             const juce::String& dawName);

/** "Studio One isn't open" or "… isn't answering", with no-break spaces inside the name and "isn't open". */
juce::String dawNotOpenText (const juce::String& dawName, bool notRunning);

} // namespace quorlin::tolven
