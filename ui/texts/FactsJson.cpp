/*
 * Turns the window's facts into JSON text and back, by way of a tree of juce::var values. Going
 * out, factsJson has toVar build one object per record, with nested lists of records built by the
 * same family of overloads, and hands the tree to the writer. Coming back, factsFromJson parses
 * the text, clears the target and lets fromVar fill it, field by field, through small readers that
 * take a member when its kind fits and otherwise leave the field alone. No state is shared between
 * calls. The two directions are joined by nothing but the spelling of the keys, so a toVar and its
 * fromVar must change together.
 */
#include "ui/texts/FactsJson.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"

namespace quorlin::tolven
{

namespace
{
    // Makes a JSON array with one string for each name, in the list's order and with duplicates
    // kept. An empty list still gives an array, not a void value, so readArray can tell "there are
    // no names" from "nothing was said" and empties its target.
    juce::var arrayVar (const juce::StringArray& list)
    {
        juce::Array<juce::var> items;
        for (const auto& item : list)
            items.add (item);
        // The array turns into a var here by implicit conversion. The var holds its own copy of
        // the items, so nothing in the tree points back into the caller's list.
        return items;
    }

    // The same for a list of records: each element becomes an object through the toVar overload
    // for its type. That call depends on Record, so it is looked up when the template is used,
    // which is why overloads defined further down still serve. A list of a new record type
    // compiles here once that type has its own toVar.
    template <typename Record>
    juce::var listVar (const std::vector<Record>& list)
    {
        juce::Array<juce::var> items;
        for (const auto& item : list)
            items.add (toVar (item));
        // The order of the elements is the order in the JSON array, and readList restores it. Code
        // that refers to a record by its index therefore finds the same one after a round trip.
        return items;
    }

    // The readValue overloads are chosen by the field's own type, since a non-const reference
    // binds to no other. A field of some further type, such as float or a 64-bit integer, does not
    // compile until it has an overload, so it cannot be read with the wrong check.
    void readValue (const juce::var& v, const char* name, bool& value)
    {
        // Without the test, an absent key would convert to false and wipe out a default of true.
        // The kind must match exactly: the number 1 and the string "true" both leave the value as
        // it was. If v is no object at all, the lookup gives a void var and the same path is
        // taken.
        if (v[name].isBool())
            value = (bool)v[name];
    }

    // Whole numbers alone are taken: 3 fills the field, while 3.5, "3" and true leave it as it
    // was. The number is not held against a range here, so -5 fills a count as readily as 5, and
    // the meaning of a value is left to the code that uses the field.
    void readValue (const juce::var& v, const char* name, int& value)
    {
        // JUCE returns a reference to the member inside the object, or to a shared void value when
        // there is none. It can be tested and then read without a second lookup, and it stays
        // valid as long as v does.
        const auto& member = v[name];
        // A parsed whole number may be held as 32 or 64 bits, so both kinds have to be let
        // through. Testing isInt alone would make the result depend on how the parser chose to
        // store it.
        if (member.isInt() || member.isInt64())
            value = (int)member;
    }

    // Accepts whole numbers as well as fractions, unlike the int overload, which refuses a
    // fraction. Someone who edits the text by hand may write 12 where 12.5 stood, and both must
    // reach the field: 12 arrives as 12.0.
    void readValue (const juce::var& v, const char* name, double& value)
    {
        const auto& member = v[name];
        // Booleans and strings fail all three tests, so true does not become 1.0 and "12.5" is not
        // parsed as a number. The field then keeps the value it had.
        if (member.isDouble() || member.isInt() || member.isInt64())
            value = (double)member;
    }

    // Takes strings as they are, the empty one included, so a text that says "" does clear the
    // field. That differs from an absent key, which leaves the field alone.
    void readValue (const juce::var& v, const char* name, juce::String& value)
    {
        // toString would turn a number into digits and a void value into an empty string. The test
        // comes first so that neither an absent key nor a member of another kind overwrites the
        // field.
        if (v[name].isString())
            value = v[name].toString();
    }

    // Replaces the whole list when the member is an array, and does nothing when it is absent or
    // of another kind. The old and new names are not merged: a list holding "a" that reads ["b"]
    // ends as "b" alone. Duplicates in the array are kept.
    void readArray (const juce::var& v, const char* name, juce::StringArray& list)
    {
        if (const auto* items = v[name].getArray())
        {
            // Done inside the test on purpose: clearing before it would empty the list for a text
            // that does not mention it. An empty array does reach this line, and that is how an
            // empty list survives a round trip.
            list.clear();
            // Items that are not strings are dropped, and the ones after them move up. From ["a",
            // 3, "b"] the list becomes "a", "b", so the position in the list can differ from the
            // position in the text.
            for (const auto& item : *items)
                if (item.isString())
                    list.add (item.toString());
        }
    }

    // Reads an array of records. It takes the member itself and not its parent and a name, so
    // callers pass v["rows"]; an absent member arrives as a void var, fails the array test and
    // leaves the list as it was. Record must be default constructible and have a fromVar overload,
    // which is looked up when the template is used.
    template <typename Record>
    void readList (const juce::var& v, std::vector<Record>& list)
    {
        if (const auto* items = v.getArray())
        {
            // The new records replace the old ones, so reading twice into the same list does not
            // double it. As in readArray, this waits until the member is known to be an array.
            list.clear();
            for (const auto& item : *items)
            {
                // A fresh record for each item, declared inside the loop. If one were reused, a
                // key absent from the second item would keep the value read from the first.
                Record record;
                // An item that is no object fills nothing, yet its record is still added with its
                // defaults. [{...}, 5, {...}] gives three records, the middle one plain, so later
                // records keep their index. This is unlike readArray, which drops items it cannot
                // use.
                fromVar (item, record);
                // The record is not used again, so its strings and nested lists can be moved into
                // the vector. For a lane, that spares a copy of all its rows and sends.
                list.push_back (std::move (record));
            }
        }
    }
} // namespace

// One property for each listed field, written whether or not the field still has its default. The
// text thus shows a whole row, and a reader need not know the defaults to understand it.
juce::var toVar (const RowFacts& f)
{
    // The object is reference counted and starts with no owner; the var made at the end takes the
    // first reference. The raw pointer must therefore reach that return. Properties keep the order
    // in which they are first set, and setting a name twice would replace the earlier value
    // without a complaint.
    auto* o = new juce::DynamicObject();
    o->setProperty ("name", f.name);
    o->setProperty ("dawDeviceName", f.dawDeviceName);
    o->setProperty ("kind", f.kind);
    o->setProperty ("loadState", f.loadState);
    o->setProperty ("row", f.row);
    o->setProperty ("dawOccurrence", f.dawOccurrence);
    o->setProperty ("inCopy", f.inCopy);
    o->setProperty ("opened", f.opened);
    // The fields about being left out are separate keys, and so are the ones about being off or
    // bypassed. None is worked out from another here, in either direction, so the text carries
    // exactly the combination the record held.
    o->setProperty ("leftOut", f.leftOut);
    o->setProperty ("leftOutForDelay", f.leftOutForDelay);
    o->setProperty ("delayMs", f.delayMs);
    o->setProperty ("latencyMs", f.latencyMs);
    o->setProperty ("leftOutByChoice", f.leftOutByChoice);
    o->setProperty ("offInDaw", f.offInDaw);
    o->setProperty ("offInPreset", f.offInPreset);
    o->setProperty ("bypassedInDaw", f.bypassedInDaw);
    o->setProperty ("inMultiChainRack", f.inMultiChainRack);
    o->setProperty ("settingsNotTaken", f.settingsNotTaken);
    o->setProperty ("didNotLoad", f.didNotLoad);
    o->setProperty ("closedProgram", f.closedProgram);
    o->setProperty ("pluginKey", f.pluginKey);
    o->setProperty ("userStandIn", f.userStandIn);
    o->setProperty ("canReplace", f.canReplace);
    o->setProperty ("ownEffectName", f.ownEffectName);
    o->setProperty ("standInFor", f.standInFor);
    o->setProperty ("rowExtraText", f.rowExtraText);
    o->setProperty ("waitingForDaw", f.waitingForDaw);
    o->setProperty ("offInDawSwitch", f.offInDawSwitch);
    o->setProperty ("settingsAsked", f.settingsAsked);
    o->setProperty ("settingsStatus", f.settingsStatus);
    o->setProperty ("addedByUser", f.addedByUser);
    o->setProperty ("standInShown", f.standInShown);
    o->setProperty ("ownEffectBackName", f.ownEffectBackName);
    o->setProperty ("setHere", f.setHere);
    o->setProperty ("editedHere", f.editedHere);
    o->setProperty ("followsDawSettings", f.followsDawSettings);
    o->setProperty ("dawTellsSettings", f.dawTellsSettings);
    o->setProperty ("approximate", f.approximate);
    o->setProperty ("settingsUnread", f.settingsUnread);
    o->setProperty ("defaultsUncertain", f.defaultsUncertain);
    o->setProperty ("dawSharesSettings", f.dawSharesSettings);
    o->setProperty ("allSettingsShared", f.allSettingsShared);
    o->setProperty ("vst2Counterpart", f.vst2Counterpart);
    o->setProperty ("role", f.role);
    o->setProperty ("kindNote", f.kindNote);
    o->setProperty ("playsAsFormat", f.playsAsFormat);
    o->setProperty ("onlyFormatInstalled", f.onlyFormatInstalled);
    o->setProperty ("auProblem", f.auProblem);
    // From here the var owns the object, and copies of the var share it without copying the
    // properties. It goes away with the last var that refers to it, so callers have nothing to
    // delete.
    return juce::var (o);
}

// Fills a row from an object made by the matching toVar. Keys are compared with their case: "Name"
// in the text does not fill name, and a key that no line asks for is ignored. Since a wrong
// spelling here still compiles and merely leaves the default, a renamed field needs both functions
// checked by eye or by a round trip.
void fromVar (const juce::var& v, RowFacts& f)
{
    // The lines are independent of each other, so their order has no effect on the result. Keeping
    // it the same as in toVar makes it easy to compare the two lists side by side.
    readValue (v, "name", f.name);
    readValue (v, "dawDeviceName", f.dawDeviceName);
    readValue (v, "kind", f.kind);
    readValue (v, "loadState", f.loadState);
    readValue (v, "row", f.row);
    readValue (v, "dawOccurrence", f.dawOccurrence);
    readValue (v, "inCopy", f.inCopy);
    readValue (v, "opened", f.opened);
    readValue (v, "leftOut", f.leftOut);
    readValue (v, "leftOutForDelay", f.leftOutForDelay);
    readValue (v, "delayMs", f.delayMs);
    readValue (v, "latencyMs", f.latencyMs);
    readValue (v, "leftOutByChoice", f.leftOutByChoice);
    readValue (v, "offInDaw", f.offInDaw);
    readValue (v, "offInPreset", f.offInPreset);
    readValue (v, "bypassedInDaw", f.bypassedInDaw);
    readValue (v, "inMultiChainRack", f.inMultiChainRack);
    readValue (v, "settingsNotTaken", f.settingsNotTaken);
    readValue (v, "didNotLoad", f.didNotLoad);
    readValue (v, "closedProgram", f.closedProgram);
    readValue (v, "pluginKey", f.pluginKey);
    readValue (v, "userStandIn", f.userStandIn);
    readValue (v, "canReplace", f.canReplace);
    readValue (v, "ownEffectName", f.ownEffectName);
    readValue (v, "standInFor", f.standInFor);
    readValue (v, "rowExtraText", f.rowExtraText);
    readValue (v, "waitingForDaw", f.waitingForDaw);
    readValue (v, "offInDawSwitch", f.offInDawSwitch);
    readValue (v, "settingsAsked", f.settingsAsked);
    readValue (v, "settingsStatus", f.settingsStatus);
    readValue (v, "addedByUser", f.addedByUser);
    readValue (v, "standInShown", f.standInShown);
    readValue (v, "ownEffectBackName", f.ownEffectBackName);
    readValue (v, "setHere", f.setHere);
    readValue (v, "editedHere", f.editedHere);
    readValue (v, "followsDawSettings", f.followsDawSettings);
    readValue (v, "dawTellsSettings", f.dawTellsSettings);
    readValue (v, "approximate", f.approximate);
    readValue (v, "settingsUnread", f.settingsUnread);
    readValue (v, "defaultsUncertain", f.defaultsUncertain);
    readValue (v, "dawSharesSettings", f.dawSharesSettings);
    readValue (v, "allSettingsShared", f.allSettingsShared);
    readValue (v, "vst2Counterpart", f.vst2Counterpart);
    readValue (v, "role", f.role);
    readValue (v, "kindNote", f.kindNote);
    readValue (v, "playsAsFormat", f.playsAsFormat);
    readValue (v, "onlyFormatInstalled", f.onlyFormatInstalled);
    readValue (v, "auProblem", f.auProblem);
}

// Several keys here, such as name, kind, leftOut and delayMs, are also used for rows. They do not
// clash, because each record is an object of its own and a lookup sees the members of that one
// object.
juce::var toVar (const SendFacts& f)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("name", f.name);
    o->setProperty ("gettingReady", f.gettingReady);
    o->setProperty ("unsavedNote", f.unsavedNote);
    o->setProperty ("playMode", f.playMode);
    // Lists of names go through arrayVar and come back through readArray, while single values use
    // setProperty and readValue directly. The two sides must agree on this: an array met by
    // readValue, or a plain string met by readArray, is passed over.
    o->setProperty ("playNames", arrayVar (f.playNames));
    o->setProperty ("hasReplacement", f.hasReplacement);
    o->setProperty ("notCopiedNames", arrayVar (f.notCopiedNames));
    o->setProperty ("notFoundNames", arrayVar (f.notFoundNames));
    o->setProperty ("notLoadedNames", arrayVar (f.notLoadedNames));
    o->setProperty ("delayNames", arrayVar (f.delayNames));
    o->setProperty ("delayMs", f.delayMs);
    o->setProperty ("inMultiChainRack", f.inMultiChainRack);
    o->setProperty ("leftOut", f.leftOut);
    o->setProperty ("mutedInDaw", f.mutedInDaw);
    o->setProperty ("sendsOn", f.sendsOn);
    o->setProperty ("dawReturnName", f.dawReturnName);
    o->setProperty ("retryRow", f.retryRow);
    o->setProperty ("levelDb", f.levelDb);
    o->setProperty ("fromDeviceList", f.fromDeviceList);
    o->setProperty ("uncopiedNames", arrayVar (f.uncopiedNames));
    o->setProperty ("kind", f.kind);
    o->setProperty ("preFx", f.preFx);
    return juce::var (o);
}

// Merges into the record it is given: what the object does not mention stays. readList relies on
// its fresh record for clean defaults, and a caller that passes a used one keeps its old values
// for the absent keys.
void fromVar (const juce::var& v, SendFacts& f)
{
    readValue (v, "name", f.name);
    readValue (v, "gettingReady", f.gettingReady);
    readValue (v, "unsavedNote", f.unsavedNote);
    readValue (v, "playMode", f.playMode);
    // readValue has no overload for a StringArray, so choosing the wrong reader for a list of
    // names is caught when compiling. A wrong key is not.
    readArray (v, "playNames", f.playNames);
    readValue (v, "hasReplacement", f.hasReplacement);
    readArray (v, "notCopiedNames", f.notCopiedNames);
    readArray (v, "notFoundNames", f.notFoundNames);
    readArray (v, "notLoadedNames", f.notLoadedNames);
    readArray (v, "delayNames", f.delayNames);
    readValue (v, "delayMs", f.delayMs);
    readValue (v, "inMultiChainRack", f.inMultiChainRack);
    readValue (v, "leftOut", f.leftOut);
    readValue (v, "mutedInDaw", f.mutedInDaw);
    readValue (v, "sendsOn", f.sendsOn);
    readValue (v, "dawReturnName", f.dawReturnName);
    readValue (v, "retryRow", f.retryRow);
    readValue (v, "levelDb", f.levelDb);
    readValue (v, "fromDeviceList", f.fromDeviceList);
    readArray (v, "uncopiedNames", f.uncopiedNames);
    readValue (v, "kind", f.kind);
    readValue (v, "preFx", f.preFx);
}

// A lane holds lists of records itself, so its object is a small tree: listVar calls toVar for
// each element, and those objects hang below this one.
juce::var toVar (const LaneFacts& f)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("label", f.label);
    o->setProperty ("state", f.state);
    // The counts and hasRows are written as the record holds them, not taken from the length of
    // rows. The two can differ, for instance while loadedCount is still below rowCount, and the
    // text must be able to show that.
    o->setProperty ("loadedCount", f.loadedCount);
    o->setProperty ("rowCount", f.rowCount);
    o->setProperty ("hasRows", f.hasRows);
    o->setProperty ("statusText", f.statusText);
    o->setProperty ("copiedFrom", f.copiedFrom);
    o->setProperty ("laneValue1", f.laneValue1);
    o->setProperty ("laneValue2", f.laneValue2);
    o->setProperty ("latencyMs", f.latencyMs);
    o->setProperty ("rows", listVar (f.rows));
    o->setProperty ("goneSinceSave", arrayVar (f.goneSinceSave));
    o->setProperty ("goneNotHeard", f.goneNotHeard);
    o->setProperty ("orderChanged", f.orderChanged);
    o->setProperty ("monitorStillOn", f.monitorStillOn);
    o->setProperty ("trackNumber", f.trackNumber);
    o->setProperty ("sends", listVar (f.sends));
    // laneDevices follows the same path as rows and sends, so its element type needs a toVar for
    // this line and a fromVar for the matching one below.
    o->setProperty ("laneDevices", listVar (f.laneDevices));
    o->setProperty ("presetKind", f.presetKind);
    o->setProperty ("presetText", f.presetText);
    o->setProperty ("presetName", f.presetName);
    o->setProperty ("entryLoaded", f.entryLoaded);
    o->setProperty ("reportKind", f.reportKind);
    o->setProperty ("reportText", f.reportText);
    o->setProperty ("anyOwnEffectOutside", f.anyOwnEffectOutside);
    o->setProperty ("pluginDevices", f.pluginDevices);
    o->setProperty ("foreignDevices", f.foreignDevices);
    o->setProperty ("playableDevices", f.playableDevices);
    o->setProperty ("dawReportsDevices", f.dawReportsDevices);
    o->setProperty ("canAddPlugin", f.canAddPlugin);
    o->setProperty ("hasOwnInput", f.hasOwnInput);
    o->setProperty ("pluginsNotReadText", f.pluginsNotReadText);
    o->setProperty ("makersOwnRows", f.makersOwnRows);
    o->setProperty ("midiInput", f.midiInput);
    o->setProperty ("midiInputName", f.midiInputName);
    o->setProperty ("midiChannelText", f.midiChannelText);
    o->setProperty ("midiInputChecked", f.midiInputChecked);
    o->setProperty ("midiInputFound", f.midiInputFound);
    o->setProperty ("instrumentName", f.instrumentName);
    o->setProperty ("laneFlag3", f.laneFlag3);
    o->setProperty ("instrumentNotCopied", f.instrumentNotCopied);
    return juce::var (o);
}

// The simple fields and the nested lists are read in one pass. Nothing is checked across fields
// afterwards: a text with rowCount 5 and two objects in rows gives a lane that says 5 and holds
// two rows.
void fromVar (const juce::var& v, LaneFacts& f)
{
    readValue (v, "label", f.label);
    readValue (v, "state", f.state);
    readValue (v, "loadedCount", f.loadedCount);
    readValue (v, "rowCount", f.rowCount);
    readValue (v, "hasRows", f.hasRows);
    readValue (v, "statusText", f.statusText);
    readValue (v, "copiedFrom", f.copiedFrom);
    readValue (v, "laneValue1", f.laneValue1);
    readValue (v, "laneValue2", f.laneValue2);
    readValue (v, "latencyMs", f.latencyMs);
    // Here the reading goes one level down: readList makes the records and calls the fromVar for
    // their type. A text that leaves rows out keeps the lane's present rows, while "rows": []
    // removes them.
    readList (v["rows"], f.rows);
    readArray (v, "goneSinceSave", f.goneSinceSave);
    readValue (v, "goneNotHeard", f.goneNotHeard);
    readValue (v, "orderChanged", f.orderChanged);
    readValue (v, "monitorStillOn", f.monitorStillOn);
    readValue (v, "trackNumber", f.trackNumber);
    // The lists are read apart from one another. If sends is of the wrong kind, rows and
    // laneDevices are still filled, and no error is raised.
    readList (v["sends"], f.sends);
    readList (v["laneDevices"], f.laneDevices);
    readValue (v, "presetKind", f.presetKind);
    readValue (v, "presetText", f.presetText);
    readValue (v, "presetName", f.presetName);
    readValue (v, "entryLoaded", f.entryLoaded);
    readValue (v, "reportKind", f.reportKind);
    readValue (v, "reportText", f.reportText);
    readValue (v, "anyOwnEffectOutside", f.anyOwnEffectOutside);
    readValue (v, "pluginDevices", f.pluginDevices);
    readValue (v, "foreignDevices", f.foreignDevices);
    readValue (v, "playableDevices", f.playableDevices);
    readValue (v, "dawReportsDevices", f.dawReportsDevices);
    readValue (v, "canAddPlugin", f.canAddPlugin);
    readValue (v, "hasOwnInput", f.hasOwnInput);
    readValue (v, "pluginsNotReadText", f.pluginsNotReadText);
    readValue (v, "makersOwnRows", f.makersOwnRows);
    readValue (v, "midiInput", f.midiInput);
    readValue (v, "midiInputName", f.midiInputName);
    readValue (v, "midiChannelText", f.midiChannelText);
    readValue (v, "midiInputChecked", f.midiInputChecked);
    readValue (v, "midiInputFound", f.midiInputFound);
    readValue (v, "instrumentName", f.instrumentName);
    readValue (v, "laneFlag3", f.laneFlag3);
    readValue (v, "instrumentNotCopied", f.instrumentNotCopied);
}

// The root of the tree. Everything below it is reached through lanes, whose elements bring their
// own rows, sends and devices; the other members are single values or flat lists of names.
juce::var toVar (const TolvenWindowFacts& f)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("liveScriptInstalled", f.liveScriptInstalled);
    o->setProperty ("liveScriptCurrent", f.liveScriptCurrent);
    o->setProperty ("liveScriptNewer", f.liveScriptNewer);
    o->setProperty ("liveScriptInstallFailed", f.liveScriptInstallFailed);
    o->setProperty ("liveScriptFolder", f.liveScriptFolder);
    o->setProperty ("linkState", f.linkState);
    o->setProperty ("otherCopyName", f.otherCopyName);
    o->setProperty ("dawStarting", f.dawStarting);
    o->setProperty ("dawJustStarted", f.dawJustStarted);
    o->setProperty ("dawClosing", f.dawClosing);
    o->setProperty ("linkWasAnswering", f.linkWasAnswering);
    o->setProperty ("dawMayBeClosing", f.dawMayBeClosing);
    o->setProperty ("startAtLoginOffered", f.startAtLoginOffered);
    o->setProperty ("startsAtLogin", f.startsAtLogin);
    o->setProperty ("startAtLoginProblem", f.startAtLoginProblem);
    o->setProperty ("processNote", f.processNote);
    o->setProperty ("dropoutCount", f.dropoutCount);
    o->setProperty ("suggestedBuffer", f.suggestedBuffer);
    o->setProperty ("controllerShowsValues", f.controllerShowsValues);
    o->setProperty ("logicDisplayText", f.logicDisplayText);
    o->setProperty ("armedTrackUnseen", f.armedTrackUnseen);
    o->setProperty ("mutedArmUntold", f.mutedArmUntold);
    o->setProperty ("recentStopText", f.recentStopText);
    o->setProperty ("mayPressMutes", f.mayPressMutes);
    o->setProperty ("projectFromLinkOnly", f.projectFromLinkOnly);
    o->setProperty ("controllerShowsNames", f.controllerShowsNames);
    o->setProperty ("dawUnansweredTooLong", f.dawUnansweredTooLong);
    o->setProperty ("logicSetUpText", f.logicSetUpText);
    o->setProperty ("logicSetUpDawId", f.logicSetUpDawId);
    // A list between the text, id and flag with related names. Each is stored under its own key
    // and read alone, so an empty list does not reset its neighbours.
    o->setProperty ("logicSetUpNames", arrayVar (f.logicSetUpNames));
    o->setProperty ("logicSetUpFlag", f.logicSetUpFlag);
    o->setProperty ("cubaseScriptOld", f.cubaseScriptOld);
    o->setProperty ("cubaseScriptFlag", f.cubaseScriptFlag);
    o->setProperty ("microphoneAccess", f.microphoneAccess);
    o->setProperty ("setUpDone", f.setUpDone);
    o->setProperty ("interfaceName", f.interfaceName);
    o->setProperty ("inputDeviceName", f.inputDeviceName);
    o->setProperty ("chosenDeviceLacksChannels", f.chosenDeviceLacksChannels);
    o->setProperty ("noInterfaceFound", f.noInterfaceFound);
    o->setProperty ("anyDeviceBothWays", f.anyDeviceBothWays);
    o->setProperty ("oneOutputChannel", f.oneOutputChannel);
    o->setProperty ("chosenDevicesFound", f.chosenDevicesFound);
    o->setProperty ("interfaceAutomaticOn", f.interfaceAutomaticOn);
    o->setProperty ("outputChannel", f.outputChannel);
    o->setProperty ("driverLinkFlag", f.driverLinkFlag);
    o->setProperty ("bufferSize", f.bufferSize);
    // The one nested list of records at this level. The order of the lanes matters, because the
    // window's texts refer to lanes by their index in this list.
    o->setProperty ("lanes", listVar (f.lanes));
    o->setProperty ("reportTrackCount", f.reportTrackCount);
    o->setProperty ("armedNames", arrayVar (f.armedNames));
    // waitSaveWord, waitSaveWord2 and the later saveWord are three keys with nearly the same
    // spelling. Swapping two of them in one direction compiles if their types agree, and the
    // values then change places on a round trip.
    o->setProperty ("waitSaveWord", f.waitSaveWord);
    o->setProperty ("waitSaveWord2", f.waitSaveWord2);
    o->setProperty ("tooManyArmed", f.tooManyArmed);
    o->setProperty ("playLimit", f.playLimit);
    o->setProperty ("inputChecks", arrayVar (f.inputChecks));
    o->setProperty ("instrumentTracks", arrayVar (f.instrumentTracks));
    o->setProperty ("instrumentTracksFlag", f.instrumentTracksFlag);
    o->setProperty ("reportNote", f.reportNote);
    o->setProperty ("flNoArmedTrackText", f.flNoArmedTrackText);
    // The latency figures are written side by side and none is added up here. Changing
    // engineLatencyMs in a saved text does not change roundTripMs; whoever edits one by hand has
    // to edit the other to keep them in step.
    o->setProperty ("engineLatencyMs", f.engineLatencyMs);
    o->setProperty ("extraLatencyMs", f.extraLatencyMs);
    o->setProperty ("dawSetDelayMs", f.dawSetDelayMs);
    o->setProperty ("roundTripMs", f.roundTripMs);
    o->setProperty ("problemKind", f.problemKind);
    o->setProperty ("sessionNotice", f.sessionNotice);
    o->setProperty ("resumesWhenBack", f.resumesWhenBack);
    o->setProperty ("deviceBackName", f.deviceBackName);
    o->setProperty ("logicDisarmedTrack", f.logicDisarmedTrack);
    o->setProperty ("sampleRateButton", f.sampleRateButton);
    o->setProperty ("sampleRateText", f.sampleRateText);
    o->setProperty ("pluginGoneName", f.pluginGoneName);
    o->setProperty ("standInProblemText", f.standInProblemText);
    o->setProperty ("noDaw", f.noDaw);
    o->setProperty ("manualFlag", f.manualFlag);
    o->setProperty ("ability7", f.ability7);
    o->setProperty ("ability6", f.ability6);
    o->setProperty ("ability5", f.ability5);
    o->setProperty ("monitoringHintDone", f.monitoringHintDone);
    // The lists of muted and unmuted tracks are written one by one, with no check that a track
    // stands in just one of them. A name found in two lists is written twice and read back into
    // both.
    o->setProperty ("mutedWhilePlaying", arrayVar (f.mutedWhilePlaying));
    o->setProperty ("hearTwiceTracks", arrayVar (f.hearTwiceTracks));
    o->setProperty ("mutedOutOfSight", arrayVar (f.mutedOutOfSight));
    o->setProperty ("muteFailedTrack", f.muteFailedTrack);
    o->setProperty ("muteAnswered", arrayVar (f.muteAnswered));
    o->setProperty ("muteFailedUnmute", f.muteFailedUnmute);
    o->setProperty ("muteFailedNote", f.muteFailedNote);
    o->setProperty ("unsteadyTrack", f.unsteadyTrack);
    o->setProperty ("armChanged", f.armChanged);
    o->setProperty ("headphonesFound", f.headphonesFound);
    o->setProperty ("unmutedFromLastTime", arrayVar (f.unmutedFromLastTime));
    o->setProperty ("mutedWhenSaved", f.mutedWhenSaved);
    o->setProperty ("saveWord", f.saveWord);
    o->setProperty ("stillMutedFromLastTime", arrayVar (f.stillMutedFromLastTime));
    o->setProperty ("mutedEarlier", arrayVar (f.mutedEarlier));
    o->setProperty ("mutedBefore", arrayVar (f.mutedBefore));
    o->setProperty ("mutedWhileComparing", arrayVar (f.mutedWhileComparing));
    o->setProperty ("muteToldDone", f.muteToldDone);
    o->setProperty ("unreadableFiles", arrayVar (f.unreadableFiles));
    o->setProperty ("unsavedWhat", arrayVar (f.unsavedWhat));
    o->setProperty ("unsavedFlag", f.unsavedFlag);
    o->setProperty ("liveLinkFailed", f.liveLinkFailed);
    o->setProperty ("monitorsNotRestored", arrayVar (f.monitorsNotRestored));
    o->setProperty ("notMutedByDaw", arrayVar (f.notMutedByDaw));
    o->setProperty ("notUnmutedByDaw", arrayVar (f.notUnmutedByDaw));
    o->setProperty ("mutesTracks", f.mutesTracks);
    o->setProperty ("followTrackPlugins", f.followTrackPlugins);
    o->setProperty ("showTrackPlugins", f.showTrackPlugins);
    o->setProperty ("muted", f.muted);
    o->setProperty ("comparing", f.comparing);
    o->setProperty ("canCompare", f.canCompare);
    o->setProperty ("ability17", f.ability17);
    o->setProperty ("compareEnd", f.compareEnd);
    o->setProperty ("compareTrack", f.compareTrack);
    o->setProperty ("compareHintDone", f.compareHintDone);
    o->setProperty ("chainMode", f.chainMode);
    o->setProperty ("chainPreset", f.chainPreset);
    o->setProperty ("dawName", f.dawName);
    o->setProperty ("dawNameShown", f.dawNameShown);
    o->setProperty ("isLive", f.isLive);
    o->setProperty ("hasControllerLink", f.hasControllerLink);
    o->setProperty ("controllerKind", f.controllerKind);
    o->setProperty ("hasScriptLink", f.hasScriptLink);
    o->setProperty ("dawWordsFlag", f.dawWordsFlag);
    o->setProperty ("linkSeen", f.linkSeen);
    o->setProperty ("midiPortsProblem", f.midiPortsProblem);
    o->setProperty ("controllerStripCount", f.controllerStripCount);
    o->setProperty ("allStripsNamed", f.allStripsNamed);
    o->setProperty ("stripsText1", f.stripsText1);
    o->setProperty ("stripsText2", f.stripsText2);
    o->setProperty ("hearTwiceAdvice", f.hearTwiceAdvice);
    o->setProperty ("mutedTrackNote", f.mutedTrackNote);
    o->setProperty ("inputChannel", f.inputChannel);
    o->setProperty ("stereoInput", f.stereoInput);
    o->setProperty ("deviceInputNames", arrayVar (f.deviceInputNames));
    o->setProperty ("projectWord", f.projectWord);
    o->setProperty ("projectKnown", f.projectKnown);
    o->setProperty ("projectFileName", f.projectFileName);
    o->setProperty ("projectExists", f.projectExists);
    o->setProperty ("projectNotSaved", f.projectNotSaved);
    // The ages are stored as the record holds them, and no clock is asked in either direction. A
    // text read a week later gives the same savedAgo as on the day it was written, which is what
    // makes the facts repeatable.
    o->setProperty ("savedAgo", f.savedAgo);
    o->setProperty ("savedAgoShort", f.savedAgoShort);
    o->setProperty ("savedLongAgo", f.savedLongAgo);
    o->setProperty ("foundFileName", f.foundFileName);
    o->setProperty ("expectedProjectName", f.expectedProjectName);
    o->setProperty ("projectLookStopped", f.projectLookStopped);
    o->setProperty ("lookingForProject", f.lookingForProject);
    // Handled as a single value in spite of the plural name, and so is sameLookingNames. A JSON
    // array under either key would be passed over when read.
    o->setProperty ("lookAlikeNames", f.lookAlikeNames);
    o->setProperty ("oneLookAlike", f.oneLookAlike);
    o->setProperty ("sameLookingNames", f.sameLookingNames);
    o->setProperty ("noSavedMatch", f.noSavedMatch);
    o->setProperty ("notSavedYet", f.notSavedYet);
    o->setProperty ("projectHowIs4", f.projectHowIs4);
    o->setProperty ("studioOneShowsNoStrips", f.studioOneShowsNoStrips);
    o->setProperty ("noneHasPlugins", f.noneHasPlugins);
    o->setProperty ("projectReading", f.projectReading);
    o->setProperty ("stillReading", f.stillReading);
    o->setProperty ("tracksWhileReading", arrayVar (f.tracksWhileReading));
    o->setProperty ("tracksWithoutPlugins", arrayVar (f.tracksWithoutPlugins));
    o->setProperty ("projectList3", arrayVar (f.projectList3));
    o->setProperty ("projectHowUpTo2", f.projectHowUpTo2);
    o->setProperty ("candidateFiles", arrayVar (f.candidateFiles));
    o->setProperty ("candidateReason", f.candidateReason);
    o->setProperty ("chosenFileName", f.chosenFileName);
    o->setProperty ("ownNameCount", f.ownNameCount);
    o->setProperty ("scriptOldMarker", f.scriptOldMarker);
    o->setProperty ("scriptNewer", f.scriptNewer);
    o->setProperty ("foundSavedAgo", f.foundSavedAgo);
    o->setProperty ("moreMeDb", f.moreMeDb);
    o->setProperty ("reverbPercent", f.reverbPercent);
    o->setProperty ("sessionCount", f.sessionCount);
    o->setProperty ("takeTime", f.takeTime);
    o->setProperty ("tunerOn", f.tunerOn);
    o->setProperty ("clippingTracks", arrayVar (f.clippingTracks));
    o->setProperty ("lowInputName", f.lowInputName);
    o->setProperty ("limiterActive", f.limiterActive);
    o->setProperty ("viaDriver", f.viaDriver);
    o->setProperty ("driverProblem", f.driverProblem);
    o->setProperty ("driverDawId", f.driverDawId);
    o->setProperty ("driverDawName", f.driverDawName);
    o->setProperty ("driverTakerId", f.driverTakerId);
    o->setProperty ("driverTakerName", f.driverTakerName);
    o->setProperty ("driverTakerHolds", f.driverTakerHolds);
    o->setProperty ("driverHadStarted", f.driverHadStarted);
    o->setProperty ("deviceInUseElsewhere", f.deviceInUseElsewhere);
    o->setProperty ("engineRunning", f.engineRunning);
    o->setProperty ("processDawId", f.processDawId);
    o->setProperty ("processDawName", f.processDawName);
    o->setProperty ("dawId", f.dawId);
    // The platform is a stored fact and not asked for when reading. A text written on Windows
    // keeps its value when it is read on a Mac, so the facts of one platform can be looked at on
    // the other.
    o->setProperty ("onWindows", f.onWindows);
    o->setProperty ("dawNameToTell", f.dawNameToTell);
    o->setProperty ("oldSetUpWord", f.oldSetUpWord);
    o->setProperty ("liveScriptNamed", f.liveScriptNamed);
    o->setProperty ("usedByUnknownProgram", f.usedByUnknownProgram);
    o->setProperty ("otherDawsToTell", arrayVar (f.otherDawsToTell));
    o->setProperty ("followsNowName", f.followsNowName);
    // Ids and names are two flat lists, not one list of pairs. Anything that matches them by
    // position depends on both being written in the same order, which arrayVar keeps.
    o->setProperty ("otherDawIds", arrayVar (f.otherDawIds));
    o->setProperty ("otherDawNames", arrayVar (f.otherDawNames));
    o->setProperty ("scriptsPutText", f.scriptsPutText);
    o->setProperty ("quitDriverUser", f.quitDriverUser);
    o->setProperty ("outputNowDevice", f.outputNowDevice);
    o->setProperty ("inputBeforeDevice", f.inputBeforeDevice);
    o->setProperty ("quitHeldTracks", arrayVar (f.quitHeldTracks));
    o->setProperty ("quitHeldDaw", f.quitHeldDaw);
    o->setProperty ("waitingToOpenText", f.waitingToOpenText);
    o->setProperty ("waitingDaws", arrayVar (f.waitingDaws));
    o->setProperty ("dawRunning", f.dawRunning);
    // Not derived from dawRunning: the two are separate fields, and a record in which both are
    // false is written and read back just so.
    o->setProperty ("dawNotRunning", f.dawNotRunning);
    o->setProperty ("dawOpenAtScriptPut", f.dawOpenAtScriptPut);
    o->setProperty ("dawUsesDriver", f.dawUsesDriver);
    o->setProperty ("dawUsedDriverLately", f.dawUsedDriverLately);
    o->setProperty ("tryItRunning", f.tryItRunning);
    o->setProperty ("tryItSeconds", f.tryItSeconds);
    o->setProperty ("tryItHeard", f.tryItHeard);
    o->setProperty ("tryItInWalk", f.tryItInWalk);
    o->setProperty ("newWindow", f.newWindow);
    o->setProperty ("tipsOn", f.tipsOn);
    o->setProperty ("tipsSeen", arrayVar (f.tipsSeen));
    o->setProperty ("screenShort", f.screenShort);
    o->setProperty ("putAwayKeys", arrayVar (f.putAwayKeys));
    o->setProperty ("rowNotesPutAway", arrayVar (f.rowNotesPutAway));
    o->setProperty ("proToolsRunsUnlinked", f.proToolsRunsUnlinked);
    return juce::var (o);
}

// The widest of the readers, with the same rule for each line: a member of the right kind replaces
// the field, and otherwise the field stays. It does not reset f first; factsFromJson does that
// before calling it. It also reports nothing, so a caller cannot learn from it which keys were
// absent or unfit.
void fromVar (const juce::var& v, TolvenWindowFacts& f)
{
    readValue (v, "liveScriptInstalled", f.liveScriptInstalled);
    readValue (v, "liveScriptCurrent", f.liveScriptCurrent);
    readValue (v, "liveScriptNewer", f.liveScriptNewer);
    readValue (v, "liveScriptInstallFailed", f.liveScriptInstallFailed);
    readValue (v, "liveScriptFolder", f.liveScriptFolder);
    readValue (v, "linkState", f.linkState);
    readValue (v, "otherCopyName", f.otherCopyName);
    readValue (v, "dawStarting", f.dawStarting);
    readValue (v, "dawJustStarted", f.dawJustStarted);
    readValue (v, "dawClosing", f.dawClosing);
    readValue (v, "linkWasAnswering", f.linkWasAnswering);
    readValue (v, "dawMayBeClosing", f.dawMayBeClosing);
    readValue (v, "startAtLoginOffered", f.startAtLoginOffered);
    readValue (v, "startsAtLogin", f.startsAtLogin);
    readValue (v, "startAtLoginProblem", f.startAtLoginProblem);
    readValue (v, "processNote", f.processNote);
    readValue (v, "dropoutCount", f.dropoutCount);
    readValue (v, "suggestedBuffer", f.suggestedBuffer);
    readValue (v, "controllerShowsValues", f.controllerShowsValues);
    readValue (v, "logicDisplayText", f.logicDisplayText);
    readValue (v, "armedTrackUnseen", f.armedTrackUnseen);
    readValue (v, "mutedArmUntold", f.mutedArmUntold);
    readValue (v, "recentStopText", f.recentStopText);
    readValue (v, "mayPressMutes", f.mayPressMutes);
    readValue (v, "projectFromLinkOnly", f.projectFromLinkOnly);
    readValue (v, "controllerShowsNames", f.controllerShowsNames);
    readValue (v, "dawUnansweredTooLong", f.dawUnansweredTooLong);
    readValue (v, "logicSetUpText", f.logicSetUpText);
    readValue (v, "logicSetUpDawId", f.logicSetUpDawId);
    // An array in the text replaces these names as a whole. To clear them, the text must say []
    // and not leave the key out, unless the target has been reset beforehand.
    readArray (v, "logicSetUpNames", f.logicSetUpNames);
    readValue (v, "logicSetUpFlag", f.logicSetUpFlag);
    readValue (v, "cubaseScriptOld", f.cubaseScriptOld);
    readValue (v, "cubaseScriptFlag", f.cubaseScriptFlag);
    readValue (v, "microphoneAccess", f.microphoneAccess);
    readValue (v, "setUpDone", f.setUpDone);
    readValue (v, "interfaceName", f.interfaceName);
    readValue (v, "inputDeviceName", f.inputDeviceName);
    readValue (v, "chosenDeviceLacksChannels", f.chosenDeviceLacksChannels);
    readValue (v, "noInterfaceFound", f.noInterfaceFound);
    readValue (v, "anyDeviceBothWays", f.anyDeviceBothWays);
    readValue (v, "oneOutputChannel", f.oneOutputChannel);
    readValue (v, "chosenDevicesFound", f.chosenDevicesFound);
    readValue (v, "interfaceAutomaticOn", f.interfaceAutomaticOn);
    readValue (v, "outputChannel", f.outputChannel);
    readValue (v, "driverLinkFlag", f.driverLinkFlag);
    readValue (v, "bufferSize", f.bufferSize);
    // A lane that is no object still takes its place in the list with default values, so an index
    // into the lanes points at the same lane as in the text.
    readList (v["lanes"], f.lanes);
    readValue (v, "reportTrackCount", f.reportTrackCount);
    readArray (v, "armedNames", f.armedNames);
    readValue (v, "waitSaveWord", f.waitSaveWord);
    readValue (v, "waitSaveWord2", f.waitSaveWord2);
    readValue (v, "tooManyArmed", f.tooManyArmed);
    readValue (v, "playLimit", f.playLimit);
    readArray (v, "inputChecks", f.inputChecks);
    readArray (v, "instrumentTracks", f.instrumentTracks);
    readValue (v, "instrumentTracksFlag", f.instrumentTracksFlag);
    readValue (v, "reportNote", f.reportNote);
    readValue (v, "flNoArmedTrackText", f.flNoArmedTrackText);
    // Like the other fractional fields, a figure held as a double may be written without a decimal
    // point. One held as an int takes whole numbers alone, so the type of the field decides what
    // the text may say.
    readValue (v, "engineLatencyMs", f.engineLatencyMs);
    readValue (v, "extraLatencyMs", f.extraLatencyMs);
    readValue (v, "dawSetDelayMs", f.dawSetDelayMs);
    readValue (v, "roundTripMs", f.roundTripMs);
    readValue (v, "problemKind", f.problemKind);
    readValue (v, "sessionNotice", f.sessionNotice);
    readValue (v, "resumesWhenBack", f.resumesWhenBack);
    readValue (v, "deviceBackName", f.deviceBackName);
    readValue (v, "logicDisarmedTrack", f.logicDisarmedTrack);
    readValue (v, "sampleRateButton", f.sampleRateButton);
    readValue (v, "sampleRateText", f.sampleRateText);
    readValue (v, "pluginGoneName", f.pluginGoneName);
    readValue (v, "standInProblemText", f.standInProblemText);
    readValue (v, "noDaw", f.noDaw);
    readValue (v, "manualFlag", f.manualFlag);
    readValue (v, "ability7", f.ability7);
    readValue (v, "ability6", f.ability6);
    readValue (v, "ability5", f.ability5);
    readValue (v, "monitoringHintDone", f.monitoringHintDone);
    readArray (v, "mutedWhilePlaying", f.mutedWhilePlaying);
    readArray (v, "hearTwiceTracks", f.hearTwiceTracks);
    readArray (v, "mutedOutOfSight", f.mutedOutOfSight);
    readValue (v, "muteFailedTrack", f.muteFailedTrack);
    readArray (v, "muteAnswered", f.muteAnswered);
    readValue (v, "muteFailedUnmute", f.muteFailedUnmute);
    readValue (v, "muteFailedNote", f.muteFailedNote);
    readValue (v, "unsteadyTrack", f.unsteadyTrack);
    readValue (v, "armChanged", f.armChanged);
    readValue (v, "headphonesFound", f.headphonesFound);
    readArray (v, "unmutedFromLastTime", f.unmutedFromLastTime);
    readValue (v, "mutedWhenSaved", f.mutedWhenSaved);
    readValue (v, "saveWord", f.saveWord);
    readArray (v, "stillMutedFromLastTime", f.stillMutedFromLastTime);
    readArray (v, "mutedEarlier", f.mutedEarlier);
    readArray (v, "mutedBefore", f.mutedBefore);
    readArray (v, "mutedWhileComparing", f.mutedWhileComparing);
    readValue (v, "muteToldDone", f.muteToldDone);
    readArray (v, "unreadableFiles", f.unreadableFiles);
    readArray (v, "unsavedWhat", f.unsavedWhat);
    readValue (v, "unsavedFlag", f.unsavedFlag);
    readValue (v, "liveLinkFailed", f.liveLinkFailed);
    readArray (v, "monitorsNotRestored", f.monitorsNotRestored);
    readArray (v, "notMutedByDaw", f.notMutedByDaw);
    readArray (v, "notUnmutedByDaw", f.notUnmutedByDaw);
    readValue (v, "mutesTracks", f.mutesTracks);
    readValue (v, "followTrackPlugins", f.followTrackPlugins);
    readValue (v, "showTrackPlugins", f.showTrackPlugins);
    readValue (v, "muted", f.muted);
    readValue (v, "comparing", f.comparing);
    readValue (v, "canCompare", f.canCompare);
    readValue (v, "ability17", f.ability17);
    readValue (v, "compareEnd", f.compareEnd);
    readValue (v, "compareTrack", f.compareTrack);
    readValue (v, "compareHintDone", f.compareHintDone);
    readValue (v, "chainMode", f.chainMode);
    readValue (v, "chainPreset", f.chainPreset);
    readValue (v, "dawName", f.dawName);
    readValue (v, "dawNameShown", f.dawNameShown);
    readValue (v, "isLive", f.isLive);
    readValue (v, "hasControllerLink", f.hasControllerLink);
    readValue (v, "controllerKind", f.controllerKind);
    readValue (v, "hasScriptLink", f.hasScriptLink);
    readValue (v, "dawWordsFlag", f.dawWordsFlag);
    readValue (v, "linkSeen", f.linkSeen);
    readValue (v, "midiPortsProblem", f.midiPortsProblem);
    readValue (v, "controllerStripCount", f.controllerStripCount);
    readValue (v, "allStripsNamed", f.allStripsNamed);
    readValue (v, "stripsText1", f.stripsText1);
    readValue (v, "stripsText2", f.stripsText2);
    readValue (v, "hearTwiceAdvice", f.hearTwiceAdvice);
    readValue (v, "mutedTrackNote", f.mutedTrackNote);
    readValue (v, "inputChannel", f.inputChannel);
    readValue (v, "stereoInput", f.stereoInput);
    readArray (v, "deviceInputNames", f.deviceInputNames);
    readValue (v, "projectWord", f.projectWord);
    readValue (v, "projectKnown", f.projectKnown);
    readValue (v, "projectFileName", f.projectFileName);
    readValue (v, "projectExists", f.projectExists);
    readValue (v, "projectNotSaved", f.projectNotSaved);
    readValue (v, "savedAgo", f.savedAgo);
    readValue (v, "savedAgoShort", f.savedAgoShort);
    readValue (v, "savedLongAgo", f.savedLongAgo);
    readValue (v, "foundFileName", f.foundFileName);
    readValue (v, "expectedProjectName", f.expectedProjectName);
    readValue (v, "projectLookStopped", f.projectLookStopped);
    readValue (v, "lookingForProject", f.lookingForProject);
    // The reader is picked by the field's type, not by its name, which reads like a list. Making
    // the field a StringArray would need readArray here and arrayVar in toVar.
    readValue (v, "lookAlikeNames", f.lookAlikeNames);
    readValue (v, "oneLookAlike", f.oneLookAlike);
    readValue (v, "sameLookingNames", f.sameLookingNames);
    readValue (v, "noSavedMatch", f.noSavedMatch);
    readValue (v, "notSavedYet", f.notSavedYet);
    readValue (v, "projectHowIs4", f.projectHowIs4);
    readValue (v, "studioOneShowsNoStrips", f.studioOneShowsNoStrips);
    readValue (v, "noneHasPlugins", f.noneHasPlugins);
    readValue (v, "projectReading", f.projectReading);
    readValue (v, "stillReading", f.stillReading);
    readArray (v, "tracksWhileReading", f.tracksWhileReading);
    readArray (v, "tracksWithoutPlugins", f.tracksWithoutPlugins);
    readArray (v, "projectList3", f.projectList3);
    readValue (v, "projectHowUpTo2", f.projectHowUpTo2);
    readArray (v, "candidateFiles", f.candidateFiles);
    readValue (v, "candidateReason", f.candidateReason);
    readValue (v, "chosenFileName", f.chosenFileName);
    readValue (v, "ownNameCount", f.ownNameCount);
    readValue (v, "scriptOldMarker", f.scriptOldMarker);
    // A different key from liveScriptNewer near the top of the list. Both are read on their own,
    // and one does not stand in for the other when it is absent.
    readValue (v, "scriptNewer", f.scriptNewer);
    readValue (v, "foundSavedAgo", f.foundSavedAgo);
    readValue (v, "moreMeDb", f.moreMeDb);
    readValue (v, "reverbPercent", f.reverbPercent);
    readValue (v, "sessionCount", f.sessionCount);
    readValue (v, "takeTime", f.takeTime);
    readValue (v, "tunerOn", f.tunerOn);
    readArray (v, "clippingTracks", f.clippingTracks);
    readValue (v, "lowInputName", f.lowInputName);
    readValue (v, "limiterActive", f.limiterActive);
    readValue (v, "viaDriver", f.viaDriver);
    readValue (v, "driverProblem", f.driverProblem);
    readValue (v, "driverDawId", f.driverDawId);
    readValue (v, "driverDawName", f.driverDawName);
    readValue (v, "driverTakerId", f.driverTakerId);
    readValue (v, "driverTakerName", f.driverTakerName);
    readValue (v, "driverTakerHolds", f.driverTakerHolds);
    readValue (v, "driverHadStarted", f.driverHadStarted);
    readValue (v, "deviceInUseElsewhere", f.deviceInUseElsewhere);
    readValue (v, "engineRunning", f.engineRunning);
    readValue (v, "processDawId", f.processDawId);
    readValue (v, "processDawName", f.processDawName);
    readValue (v, "dawId", f.dawId);
    readValue (v, "onWindows", f.onWindows);
    readValue (v, "dawNameToTell", f.dawNameToTell);
    readValue (v, "oldSetUpWord", f.oldSetUpWord);
    readValue (v, "liveScriptNamed", f.liveScriptNamed);
    readValue (v, "usedByUnknownProgram", f.usedByUnknownProgram);
    readArray (v, "otherDawsToTell", f.otherDawsToTell);
    readValue (v, "followsNowName", f.followsNowName);
    // Each list drops its own non-string items, so hand-edited texts can leave the two with
    // different lengths: ["a", 1, "b"] beside ["A", "One", "B"] gives two ids and three names.
    readArray (v, "otherDawIds", f.otherDawIds);
    readArray (v, "otherDawNames", f.otherDawNames);
    readValue (v, "scriptsPutText", f.scriptsPutText);
    readValue (v, "quitDriverUser", f.quitDriverUser);
    readValue (v, "outputNowDevice", f.outputNowDevice);
    readValue (v, "inputBeforeDevice", f.inputBeforeDevice);
    readArray (v, "quitHeldTracks", f.quitHeldTracks);
    readValue (v, "quitHeldDaw", f.quitHeldDaw);
    readValue (v, "waitingToOpenText", f.waitingToOpenText);
    readArray (v, "waitingDaws", f.waitingDaws);
    readValue (v, "dawRunning", f.dawRunning);
    readValue (v, "dawNotRunning", f.dawNotRunning);
    readValue (v, "dawOpenAtScriptPut", f.dawOpenAtScriptPut);
    readValue (v, "dawUsesDriver", f.dawUsesDriver);
    readValue (v, "dawUsedDriverLately", f.dawUsedDriverLately);
    readValue (v, "tryItRunning", f.tryItRunning);
    readValue (v, "tryItSeconds", f.tryItSeconds);
    readValue (v, "tryItHeard", f.tryItHeard);
    readValue (v, "tryItInWalk", f.tryItInWalk);
    readValue (v, "newWindow", f.newWindow);
    readValue (v, "tipsOn", f.tipsOn);
    readArray (v, "tipsSeen", f.tipsSeen);
    readValue (v, "screenShort", f.screenShort);
    readArray (v, "putAwayKeys", f.putAwayKeys);
    readArray (v, "rowNotesPutAway", f.rowNotesPutAway);
    readValue (v, "proToolsRunsUnlinked", f.proToolsRunsUnlinked);
}
// Writes the whole state of the window as one indented JSON text. It reads the facts and changes
// nothing, and fields at their defaults are written too, so two texts can be compared line by
// line.
juce::String factsJson (const TolvenWindowFacts& facts)
{
    // The tree is a temporary that lives until the writer has returned its text. It is freed at
    // the end of this statement, with all the nested objects it owns.
    return JsonWriter::indented (toVar (facts));
}

// Returns true once the text has parsed to a JSON object, and facts then holds its values over the
// defaults. On false, error says why and facts is as it was before the call. On true, error is not
// touched, so an old message may still stand in it. True says nothing about single members:
// {"lanes": 4} succeeds and leaves lanes at its default.
bool factsFromJson (const juce::String& text, TolvenWindowFacts& facts, juce::String& error)
{
    // Parsed into a value of its own, apart from facts, so that a text that breaks off halfway
    // cannot leave the caller with half of it.
    juce::var parsed;
    const auto result = parseJson (text, parsed);

    // Two cases end here: text that is not JSON, and sound JSON whose outermost value is not an
    // object, such as [1, 2], 42 or null. The second would otherwise pass through fromVar without
    // filling a field and look like a success.
    if (result.failed() || parsed.getDynamicObject() == nullptr)
    {
        // The parser's own message goes first, since it can speak about the text. The fixed
        // sentence covers the case where parsing went well and there is no such message.
        error = result.failed() ? result.getErrorMessage() : juce::String ("the facts are not a JSON object");
        return false;
    }

    // The readers keep a field whose key is absent, so without this line the caller's earlier
    // values would show through: reading {} would change nothing. With it, {} gives plain defaults
    // and the result depends on the text alone. It comes after the check above, which is what
    // keeps facts whole on failure.
    facts = {};
    fromVar (parsed, facts);
    return true;
}

} // namespace quorlin::tolven
