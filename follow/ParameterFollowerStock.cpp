/*
 * Carries the settings a DAW reports for its stock devices over to the program's own effects on
 * the matching chain rows. A row is identified first, then judged to be waiting for told settings
 * or already playing a mapped effect, and the find functions pick it by track, name or class, and
 * occurrence. Answers for waiting rows gather page by page in stockAsks until enough is known to
 * fill the row through chains; answers for playing rows go straight onto the running processor.
 * Calls into chains may change the entries, so values are copied beforehand, and the entry is
 * found again and toldEra compared before state is written.
 */
#include "follow/ParameterFollower.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "engine/MonitorSlot.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <set>

namespace quorlin::tolven
{
namespace
{
    // Null both when the row has no own effect and when its slot holds another type of processor,
    // so callers need a single check.
    OwnEffectProcessor* ownProcessorOf (const ChainRow& row)
    {
        return row.ownEffect == nullptr ? nullptr : dynamic_cast<OwnEffectProcessor*> (&row.ownEffect->getProcessor());
    }


    // Either flag is enough to make rowPlaysMappedEffect false, so findStockRow doesn't offer such
    // a row for told values.
    bool keepsSettingsHere (const ChainRow& row)
    {
        return row.settingsKeptHere || row.keptSettingsApplied;
    }

    // Lets parameter names match despite case, spaces or tabs: "Dry Wet" and "drywet" both give
    // "drywet".
    juce::String nameKey (const juce::String& name)
    {
        return name.toLowerCase().removeCharacters (" \t");
    }

    // Settings that pass the input through, remembering what they would play.
    LiveDeviceStandIn passingThrough (LiveDeviceStandIn settings)
    {
        // Settings that already forward stay as they are; a second pass would write forwarding
        // into forwardedKind and lose the kind to return to.
        if (settings.kind != OwnEffectKind::forwarding)
        {
            settings.forwardedKind = settings.kind;
            settings.kind = OwnEffectKind::forwarding;
        }
        return settings;
    }
} // namespace

// A free row holds nothing that told settings could overwrite. Both waiting tests rest on this, so
// a row that has gained an own effect no longer counts as waiting.
bool ParameterFollower::isFree (const ChainRow& row)
{
    return row.slot == nullptr && row.ownEffect == nullptr && row.standInName.isEmpty() && !madeInProgram (row);
}

bool ParameterFollower::sameSettings (const LiveDeviceStandIn& first, const LiveDeviceStandIn& second)
{
    // Compares just what settingsToJson writes; a difference in a field it leaves out would count
    // as the same settings.
    return settingsToJson (first) == settingsToJson (second);
}

//==============================================================================
// Which rows are stock devices

std::optional<ParameterFollower::StockIdentity> ParameterFollower::stockIdentity (const TrackChainEntry& entry,
                                                                                  size_t row) const
{
    // Devices and rows are two separate lists that can differ in length, so the index must fit
    // both.
    if (row >= entry.chain.devices.size() || row >= entry.rows.size())
        return std::nullopt;

    const auto& device = entry.chain.devices[row];

    if (device.kind != kindDawDevice)
        return std::nullopt;

    // Script kinds count on any track. File kinds count only while fileDawAsking is set, and not
    // on a return track.
    const bool scriptKind = isScriptDawDeviceKind (device.kindTag);
    const bool fileKind = isFileDawDeviceKind (device.kindTag) && fileDawAsking && !entry.ref.isReturn;

    if (!scriptKind && !fileKind)
        return std::nullopt;

    // This kind takes its name and count from a device list matched earlier by matchBitwigDevices,
    // not from the chain. Until then the row has no identity and so no mapping, which makes it
    // neither waiting nor playing for the tests below.
    if (device.kindTag == "BitwigDevice")
    {
        if (auto found = bitwigDevices.find (deviceKey (entry, row)); found != bitwigDevices.end())
            return found->second;

        return std::nullopt;
    }

    return StockIdentity{device.name, nthOfRowName (entry, row)};
}

// Null when the row has no stock identity or when no mapping exists for its name. The kind tag
// comes from the chain but the name from the identity, which can differ from the chain's name for
// a BitwigDevice.
const DawDeviceMapping* ParameterFollower::mappingOfRow (const TrackChainEntry& entry, size_t row) const
{
    const auto identity = stockIdentity (entry, row);

    if (!identity)
        return nullptr;

    return findDawDeviceMapping (entry.chain.devices[row].kindTag, identity->name);
}

bool ParameterFollower::rowWaitsForToldSettings (const TrackChainEntry& entry, size_t row) const
{
    if (row >= entry.rows.size() || row >= entry.chain.devices.size() || mappingOfRow (entry, row) == nullptr)
        return false;

    // A device that holds a role is left out even when its row is free.
    return isFree (entry.rows[row]) && entry.chain.devices[row].role == roleNone;
}

bool ParameterFollower::rowPlaysMappedEffect (const TrackChainEntry& entry, size_t row) const
{
    if (row >= entry.rows.size())
        return false;

    const auto& r = entry.rows[row];
    const auto* processor = ownProcessorOf (r);

    if (processor == nullptr || madeInProgram (r) || keepsSettingsHere (r))
        return false;

    const auto* mapping = mappingOfRow (entry, row);
    // The fit is tested against what the processor plays now, so the answer can change while the
    // row and its device stay the same.
    return mapping != nullptr && mapping->fits (processor->currentSettings());
}

// The counterpart of rowWaitsForToldSettings for devices with a live class: it needs no mapping
// and doesn't look at the device's role.
bool ParameterFollower::isLiveWaiting (const TrackChainEntry& entry, size_t row) const
{
    if (row >= entry.rows.size() || row >= entry.chain.devices.size())
        return false;

    const auto& device = entry.chain.devices[row];
    return device.kind == kindDawDevice && findLiveClass (device.kindTag) != nullptr && isFree (entry.rows[row]);
}

// Looser than rowPlaysMappedEffect: a row that keeps its settings here still counts, as long as
// the running settings match the device's class.
bool ParameterFollower::isLiveEffect (const TrackChainEntry& entry, size_t row) const
{
    if (row >= entry.rows.size() || row >= entry.chain.devices.size())
        return false;

    const auto& device = entry.chain.devices[row];
    const auto& r = entry.rows[row];
    const auto* processor = ownProcessorOf (r);

    return device.kind == kindDawDevice && findLiveClass (device.kindTag) != nullptr && processor != nullptr &&
           !madeInProgram (r) && classMatchesKind (device.kindTag, processor->currentSettings());
}

// Gives the first row that matches. The waiting flag chooses between two sets that can't overlap:
// free rows that still need settings, and rows whose own effect already plays.
std::optional<ParameterFollower::FoundRow> ParameterFollower::findStockRow (const juce::String& trackId, int index,
                                                                            bool isReturn, const juce::String& device,
                                                                            int nth, bool waiting) const
{
    // Both names go through cutName, so they are compared in the same form.
    const auto wanted = cutName (device);

    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        if (!entryUsable (entry) || !namesTrack (entry.ref, trackId, index, isReturn))
            continue;

        // A waiting row counts only once its entry is loaded; a playing row may be found in any
        // usable entry.
        if (waiting && entry.state != TrackChainEntry::loaded)
            continue;

        for (size_t row = 0; row < entry.rows.size(); ++row)
        {
            if (waiting ? !rowWaitsForToldSettings (entry, row) : !rowPlaysMappedEffect (entry, row))
                continue;

            const auto identity = stockIdentity (entry, row);

            if (identity && identity->nth == nth && cutName (identity->name) == wanted)
                return FoundRow{&entry, row};
        }
    }

    return std::nullopt;
}

std::optional<ParameterFollower::FoundRow> ParameterFollower::findWaitingLiveRow (const juce::String& trackId, int index,
                                                                                  bool isReturn,
                                                                                  const juce::String& className,
                                                                                  const juce::String& device,
                                                                                  int nth) const
{
    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        if (!entryAsked (entry) || !namesTrack (entry.ref, trackId, index, isReturn))
            continue;

        for (size_t row = 0; row < entry.rows.size(); ++row)
        {
            // The count comes from nthOfClass here, while findStockRow uses the identity's count,
            // so an nth meant for one search must not be passed to the other.
            if (!isLiveWaiting (entry, row) || nthOfClass (entry, row) != nth)
                continue;

            const auto& tag = entry.chain.devices[row].kindTag;
            const auto* live = findLiveClass (tag);
            // A class name decides alone when there is one. The display name is compared only when
            // className is empty.
            const bool matches = className.isNotEmpty() ? tag == className
                                                        : live != nullptr && juce::String (live->displayName) == device;

            if (matches)
                return FoundRow{&entry, row};
        }
    }

    return std::nullopt;
}

// Pairs the listed devices with the chain's rows of this kind purely by order, first with first,
// and stores the result for stockIdentity. Returns true when a stored name or count changed.
bool ParameterFollower::matchBitwigDevices (const TrackChainEntry& entry, const std::vector<DawDeviceState>& devices)
{
    std::vector<StockIdentity> listed;
    std::map<juce::String, int> seen;

    for (const auto& device : devices)
    {
        // Counted before the class is tested, so devices of other classes take a number too. If an
        // "EQ" of another class comes first and one of this class second, the second is stored
        // with nth 1.
        const auto nth = seen[device.name]++;

        if (device.className == "BitwigDevice")
            listed.push_back ({device.name, nth});
    }

    bool changedAny = false;
    size_t next = 0;

    // Rows left over when the list runs out keep what they had: with three such rows and two
    // listed devices, the third stays untouched.
    for (size_t row = 0; row < entry.chain.devices.size() && next < listed.size(); ++row)
    {
        if (entry.chain.devices[row].kindTag != "BitwigDevice")
            continue;

        const auto& taken = listed[next++];
        auto& known = bitwigDevices[deviceKey (entry, row)];

        if (known.name != taken.name || known.nth != taken.nth)
        {
            known = taken;
            changedAny = true;
        }
    }

    return changedAny;
}

//==============================================================================
// The own effect's state

ParameterFollower::OwnEffectState* ParameterFollower::ownEffectState (const TrackChainEntry& entry, size_t row)
{
    if (row >= entry.rows.size() || entry.rows[row].ownEffect == nullptr)
        return nullptr;

    const auto& slot = entry.rows[row].ownEffect;
    auto& state = ownEffects[slot.get()];

    // States are keyed by the slot's address, which a new slot can get after an old one is freed.
    // The weak pointer tells the two apart, so a new effect doesn't inherit the memory of a former
    // one.
    if (state.processor.lock() != slot)
    {
        state = OwnEffectState();
        state.processor = slot;
    }

    // The state is still valid without a chain device; there is just nothing to seed it from.
    if (row >= entry.chain.devices.size())
        return &state;

    const auto& device = entry.chain.devices[row];

    // Seeds once, and again whenever the entry's file time differs from the one last used, because
    // the saved parameters may then be different.
    if ((!state.seeded || entry.fileTime != state.seededAt) && device.kindTag == "CubaseDevice" &&
        !device.stockParams.empty())
    {
        if (const auto* mapping = findDawDeviceMapping (device.kindTag, device.name))
        {
            // Starts from an empty memory so nothing from the former file stays behind. The result
            // of the apply is dropped: only the memory is wanted, and the processor isn't touched.
            state.memory = NativeParamMemory();
            applyDawParams (*mapping, standInFromMapping (*mapping), state.memory,
                            dawParamRowsOf (device, tempoForMapping (entry)), 0.0);

            std::vector<LiveParamRow> later;

            // Values told after the file's time are laid over the saved ones. With a file time of
            // 10:00, a value told at 9:58 is passed over and one told at 10:03 is applied.
            for (const auto& [time, told] : state.toldHistory)
                if (time > entry.fileTime)
                    later.push_back (told);

            if (!later.empty())
                applyDawParams (*mapping, standInFromMapping (*mapping), state.memory, later, tempoForMapping (entry));

            // Set only when a mapping was found, so a device without one is tried again at the
            // next call.
            state.seededAt = entry.fileTime;
            state.seeded = true;
        }
    }

    return &state;
}

//==============================================================================
// Answers for stock devices

void ParameterFollower::logLiveDeviceTold (const LiveParamAnswer& answer, const juce::String& className,
                                           const NativeParamResult& result, const juce::String& note)
{
    logLiveDeviceTold (answer.device, answer.nth, "list from " + juce::String (answer.from), className, result, note);
}

void ParameterFollower::logLiveDeviceTold (const juce::String& device, int nth, const juce::String& source,
                                           const juce::String& className, const NativeParamResult& result,
                                           const juce::String& note)
{
    // The count is held from 0 and shown from 1: nth 0 is written as "no. 1".
    auto line = "TOLVEN: Live's " + device + " (" + className + ", no. " + juce::String (nth + 1) + "), " + source +
                ": " + juce::String (result.followed.size()) + " read, " + juce::String (result.unfollowed.size()) +
                " left out, " + juce::String (result.unknown.size()) + " unknown, " +
                juce::String (result.unread.size()) + " unreadable";

    if (note.isNotEmpty())
        line << ". " << note;

    juce::Logger::writeToLog (line);
}

void ParameterFollower::noteUnknownLiveParams (const juce::String& className, const std::vector<LiveParamRow>& rows,
                                               const NativeParamResult& result)
{
    // Kept under the device as Live shows it, whatever the user named it on the track.
    const auto* live = findLiveClass (className);
    // A class that isn't known is noted under its class name instead.
    nativeParams.noteUnknownParams (className, live != nullptr ? live->displayName : className, rows, result);
}

// Handles one page for a waiting row. Pages add to the ask's memory, and the row is filled only
// after the last one, if the main settings are known by then.
void ParameterFollower::takeLiveDeviceAnswer (const FoundRow& found, const LiveParamAnswer& answer)
{
    const auto& entry = *found.entry;
    const auto ref = entry.ref;
    const auto row = found.row;
    const auto key = deviceKey (entry, row);
    auto& state = stockAsks[key];

    if (!answer.ok)
    {
        changedFlag = true;
        // A refusal also counts as answered. takeWaitingLiveChange ignores unanswered asks, so
        // this is what lets a later change still fill the row.
        state.answered = true;
        chains.waitForDawSettings (ref, row, false);
        tick();
        return;
    }

    // Copied by value, because it is used again after chains has been called, when the entry may
    // have changed.
    const auto device = entry.chain.devices[row];
    const auto className = device.kindTag;
    const auto tempo = tempoForLive (entry);
    const auto base = standInForLiveClass (className, &device, tempo);
    const auto result = translateLiveDevice (className, base, state.memory, answer.rows, tempo);
    // Noted before the paging return, so unknown parameters of every page are recorded and not
    // just those of the last.
    noteUnknownLiveParams (className, answer.rows, result);
    nativeParams.saveNativeParamsSeen();

    // Leaves the ask open: answered stays false and nothing plays from a partial list.
    if (askNextPage (answer, ref, state.askedAt, true))
        return;

    changedFlag = true;
    state.answered = true;

    // Judged on the memory of all pages together, so a main setting told on the first page still
    // counts on the last.
    if (!knowsMainSettings (className, state.memory))
    {
        logLiveDeviceTold (answer, className, result,
                           "Its main settings were not all read, so it stays out (needs: " +
                               mainSettingsTexts (className).joinIntoString ("; ") + ").");
        chains.waitForDawSettings (ref, row, false);
        tick();
        return;
    }

    if (playToldLiveDevice (ref, row, device, result, state.memory))
        logLiveDeviceTold (answer, className, result, "It plays now, with the settings Live told.");

    tick();
}

// Fills the row, then hands the told memory to the new own effect so later changes build on it.
// Returns whether the row was filled, which is true even when the hand-over had to be skipped.
bool ParameterFollower::playToldLiveDevice (const TrackRef& ref, size_t row, const ChainDevice& device,
                                            const NativeParamResult& result, const NativeParamMemory& told)
{
    auto settings = result.standIn;

    // Only a switch known to be off makes the effect pass through; a device with no known switch
    // state plays.
    if (device.isOn.has_value() && !*device.isOn)
        settings = passingThrough (settings);

    // Copied first: loading the own effect may change the states it lives in.
    const auto memory = told;
    const auto era = toldEra;
    const auto renewed = ownStatesRenewed;

    if (!chains.takeDawValues (ref, (int)row, settings))
        return false;

    // The chains' owner may have followed another DAW meanwhile, or seen the script start again:
    // either asks its own effects afresh.
    if (const auto* now = chains.findEntry (ref);
        now != nullptr && toldEra == era && ownStatesRenewed == renewed && row < now->rows.size())
    {
        const auto& r = now->rows[row];
        const auto* processor = ownProcessorOf (r);

        // The row may hold something else by now, so the memory is handed over only to an effect
        // that still matches the device's class.
        if (processor != nullptr && !madeInProgram (r) &&
            classMatchesKind (device.kindTag, processor->currentSettings()))
            if (auto* own = ownEffectState (*now, row))
            {
                own->memory = memory;
                own->answered = true;
            }
    }

    return true;
}

// Gives fresh settings for the device's class, but keeps passing through if the running effect
// does, so starting over doesn't turn it on. The row must lie within the chain's devices; it isn't
// checked here.
LiveDeviceStandIn ParameterFollower::liveStartOf (const TrackChainEntry& entry, size_t row,
                                                  const LiveDeviceStandIn& playing) const
{
    const auto& device = entry.chain.devices[row];
    auto start = standInForLiveClass (device.kindTag, &device, tempoForLive (entry));
    return playing.kind == OwnEffectKind::forwarding ? passingThrough (start) : start;
}

// Adds a later change to what the ask already brought. If the answer lacked one main setting, the
// row stays silent until a change brings that value, and then plays with everything gathered so
// far.
void ParameterFollower::takeWaitingLiveChange (const FoundRow& found, const LiveParamDevice& told,
                                               const std::vector<LiveParamRow>& rows)
{
    const auto& entry = *found.entry;
    const auto row = found.row;
    const auto state = stockAsks.find (deviceKey (entry, row));

    // Until its answer comes, the ask brings every value; only a device Live has answered for
    // waits on what it tells later.
    if (state == stockAsks.end() || !state->second.answered)
        return;

    const auto ref = entry.ref;
    const auto device = entry.chain.devices[row];
    const auto className = device.kindTag;
    const auto tempo = tempoForLive (entry);
    auto& memory = state->second.memory;
    const auto result =
        translateLiveDevice (className, standInForLiveClass (className, &device, tempo), memory, rows, tempo);
    noteUnknownLiveParams (className, rows, result);

    // The change stays in the memory even when this returns, ready to be joined by the next one.
    if (!knowsMainSettings (className, memory))
        return;

    if (playToldLiveDevice (ref, row, device, result, memory))
    {
        logLiveDeviceTold (told.name, told.nth, "told", className, result,
                           "It plays now, with the settings Live told.");
        changedFlag = true;
        tick();
    }
}

// Handles one page for a waiting row with a mapping. It ends with another page asked for, a
// playing row, a later retry, or the end of the wait. An answer that arrives but holds no
// parameter the mapping knows is treated as a failed ask.
void ParameterFollower::takeStockDeviceAnswer (const FoundRow& found, const LiveParamAnswer& answer)
{
    const auto& entry = *found.entry;
    const auto ref = entry.ref;
    const auto row = found.row;
    const auto trackName = ref.name;
    const auto key = deviceKey (entry, row);
    auto& state = stockAsks[key];
    const auto* mapping = mappingOfRow (entry, row);
    const auto device = entry.chain.devices[row];
    // Taken before chains is called, so giving up speaks of the device that was asked about, even
    // if the row has changed since.
    const auto asked = stockIdentity (entry, row);

    const auto giveUp = [&]
    {
        changedFlag = true;
        state.answered = true;
        // The chains' owner may take a report that asks the track again, which drops this state
        // for a fresh ask: that later ask stands, and no give-up words go over it.
        const auto given = state;
        chains.waitForDawSettings (ref, row, false);
        // Looked up again by key, because the state reference may no longer be valid after the
        // call above.
        const auto still = stockAsks.find (key);

        if (mapping != nullptr && still != stockAsks.end() && still->second.answered)
            if (const auto* now = chains.findEntry (ref))
                giveUpAsking (*now, row, given, asked);
    };

    // Three asks after the first are allowed, four in all.
    const auto mayAskAgain = [&state] { return state.askCount < 3; };

    // An answer for a row without a mapping skips this block, and its wait is closed at the end.
    if (answer.ok && mapping != nullptr)
    {
        const auto result = applyDawParams (*mapping, standInFromMapping (*mapping), state.memory, answer.rows,
                                            tempoForMapping (entry));
        nativeParams.noteUnknownParams (mapping->kind, mapping->names[0], answer.rows, result);
        nativeParams.saveNativeParamsSeen();

        if (askNextPage (answer, ref, state.askedAt, false))
            return;

        // A single known parameter is enough here, whereas the live path asks for the main
        // settings.
        if (mappingKnowsAnyParam (*mapping, state.memory))
        {
            changedFlag = true;
            state.answered = true;
            auto settings = result.standIn;

            // Either sign is enough to pass through. If neither is known, the device plays.
            if ((device.isOn.has_value() && !*device.isOn) || device.bypassedInDaw.value_or (false))
                settings = passingThrough (settings);

            // Counts each parameter once for the log, however many forms it is kept in: "Gain",
            // "Gain#index" and "Gain@text" make one name.
            std::set<juce::String> names;

            // A told name may be kept with its text ("@text", "@shown") and its index ("#index").
            for (const auto& [name, value] : state.memory.numbers)
                names.insert (name.endsWith ("#index") ? name.dropLastCharacters (6) : name);
            for (const auto& [name, text] : state.memory.texts)
                names.insert (name.upToFirstOccurrenceOf ("@", false, false));

            // Copied before the row is filled, since that can drop the ask this memory belongs to.
            const auto memory = state.memory;
            const auto era = toldEra;
            const auto renewed = ownStatesRenewed;

            if (chains.takeDawValues (ref, row, settings))
            {
                juce::Logger::writeToLog ("TOLVEN: " + mapping->daw + "'s " + answer.device +
                                          " plays as TOLVEN's own effect, with " + juce::String ((int)names.size()) +
                                          " settings told" + (mapping->fitted ? "." : " (its sound not measured yet)."));

                // The chains' owner may have read the track again, followed another DAW or seen the
                // script start again: the told values are only this device's, on the row it still
                // holds, until its own effects are asked afresh.
                if (const auto* now = chains.findEntry (ref); now != nullptr && toldEra == era &&
                                                              ownStatesRenewed == renewed &&
                                                              mappingOfRow (*now, row) == mapping &&
                                                              rowPlaysMappedEffect (*now, row))
                    if (auto* own = ownEffectState (*now, row))
                    {
                        own->memory = memory;
                        own->answered = true;
                    }
            }

            tick();
            return;
        }

        // Set before the retry test, so the reason is already in place if the asks run out.
        // untoldSettingsNote has its own text for this word.
        state.reason = "unreadable";

        if (mayAskAgain())
        {
            juce::Logger::writeToLog ("TOLVEN: " + mapping->daw + "'s " + answer.device + " told no setting TOLVEN reads yet (" +
                                      juce::String (result.unread.size()) + " without a text); asked again");
            askAgainLater (state);
            tick();
            return;
        }

        juce::Logger::writeToLog ("TOLVEN: " + mapping->daw + "'s " + answer.device + " told no setting TOLVEN reads (" +
                                  juce::String (result.unknown.size()) + " unknown); it stays out.");
        giveUp();
        tick();
        return;
    }

    // The answer's own error is kept as it stands. "refused" fills in when there is none, and
    // untoldSettingsNote gives its general text for it.
    state.reason = answer.error.isNotEmpty() ? answer.error : juce::String ("refused");

    // With an askCount of 2 the device is asked once more; with 3 it goes on to giveUp below.
    if (mapping != nullptr && mayAskAgain())
    {
        juce::Logger::writeToLog ("TOLVEN: " + mapping->daw + "'s " + answer.device + " on " + trackName +
                                  ": its DAW answered " + (answer.error.isNotEmpty() ? answer.error : juce::String ("nothing")) +
                                  "; asked again");
        askAgainLater (state);
        tick();
        return;
    }

    if (mapping == nullptr)
    {
        changedFlag = true;
        state.answered = true;
        chains.waitForDawSettings (ref, row, false);
    }
    else
        giveUp();

    tick();
}

// Handles one page for a row whose own effect already plays. Each page is applied as it comes,
// unlike the answers for waiting rows, which are gathered first.
void ParameterFollower::takeOwnEffectAnswer (const FoundRow& found, const LiveParamAnswer& answer)
{
    const auto& entry = *found.entry;
    const auto ref = entry.ref;
    const auto row = found.row;
    auto* state = ownEffectState (entry, row);

    if (state == nullptr)
        return;

    if (!answer.ok)
    {
        // A refusal closes the ask too; the effect goes on with the settings it has.
        state->answered = true;
        tick();
        return;
    }

    // Read before the values are applied, because that step may change the entry and the old mark
    // is needed for later pages.
    const bool alreadyNotTold = entry.rows[row].knobsNotTold;
    const std::weak_ptr<MonitorSlot> own = entry.rows[row].ownEffect;
    // The own effect's change reaches the session, whose loop may follow another DAW: the next
    // page is not asked of that DAW. Its work may also read the track again: the row's mark is
    // only this own effect's.
    const auto era = toldEra;
    // Asked afresh meanwhile (the DAW is back, or its script started again), the state is asked
    // from its start: the rest of this answer is no longer its to ask for.
    const auto renewed = ownStatesRenewed;
    applyToldStockValues (entry, row, answer.rows);
    nativeParams.saveNativeParamsSeen();

    // The row number alone proves nothing after chains has been called: another effect may stand
    // on the same row, so the slot itself is compared as well.
    const auto stillThisEffect = [&]
    {
        const auto* now = chains.findEntry (ref);
        return now != nullptr && toldEra == era && row < now->rows.size() && now->rows[row].ownEffect == own.lock();
    };

    if (!stillThisEffect())
        return;

    // The first page sets the mark anew, and later pages can only keep or add it. If the page from
    // 0 was not followed and the page from 50 was, the mark stays.
    chains.setKnobsNotTold (ref, row, answer.notFollowed || (answer.from > 0 && alreadyNotTold));

    // The row operations may have changed the entry; the state is found again.
    const auto* now = chains.findEntry (ref);
    state = stillThisEffect() ? ownEffectState (*now, row) : nullptr;

    if (state == nullptr || ownStatesRenewed != renewed)
        return;

    if (askNextPage (answer, ref, state->askedAt, false))
        return;

    state->answered = true;
    tick();
}

// Returns an empty result if the row loses its effect or mapping on the way. Otherwise the result
// tells what was read, even when the processor was left alone. The row must be valid in both lists
// on entry.
NativeParamResult ParameterFollower::applyToldStockValues (const TrackChainEntry& entry, size_t row,
                                                           const std::vector<LiveParamRow>& rows)
{
    const auto ref = entry.ref;
    const auto device = entry.chain.devices[row];
    const std::weak_ptr<MonitorSlot> held = entry.rows[row].ownEffect;
    const auto era = toldEra;

    // The switch first: it tells the chains' owner, whose work may read the track again or follow
    // another DAW; the rest of the values are only this own effect's.
    if (device.kindTag == "CubaseDevice")
        if (const auto* bypass = bypassRowOf (rows))
            chains.setRowBypassParameter (ref, row, bypass->value >= 0.5);

    const auto* now = chains.findEntry (ref);

    if (now == nullptr || row >= now->rows.size() || toldEra != era || now->rows[row].ownEffect != held.lock())
        return {};

    auto* state = ownEffectState (*now, row);
    // This strong pointer is held until the function returns, so the processor stays alive through
    // the callbacks below.
    const auto slot = state != nullptr ? state->processor.lock() : nullptr;
    auto* processor = slot != nullptr ? dynamic_cast<OwnEffectProcessor*> (&slot->getProcessor()) : nullptr;
    const auto* mapping = mappingOfRow (*now, row);

    if (processor == nullptr || mapping == nullptr)
        return {};

    if (device.kindTag == "CubaseDevice")
    {
        const auto time = juce::Time::getCurrentTime();

        for (const auto& told : rows)
        {
            const auto key = nameKey (told.name);
            auto& history = state->toldHistory;
            // The older value under the same name goes first, which keeps one entry for each
            // parameter: "Mix" told as 0.2 and then 0.6 leaves only 0.6. The time stored with it
            // decides in ownEffectState whether it outlasts a newly saved file.
            history.erase (std::remove_if (history.begin(), history.end(),
                                           [&key] (const auto& kept) { return nameKey (kept.second.name) == key; }),
                           history.end());
            history.emplace_back (time, told);
        }
    }

    // Cubase's steps only add their notes to what they are given. Its memory holds every value
    // the row plays from (the saved ones seed it), so the apply starts from the row's fresh
    // stand-in, as the project read does: a note goes when its value goes back.
    const auto& current = processor->currentSettings();
    const bool fresh = device.kindTag == "CubaseDevice";
    auto result = applyDawParams (*mapping, fresh ? standInFromMapping (*mapping) : current, state->memory, rows,
                                  tempoForMapping (*now));

    // A row that passes its input through goes on doing so; the told values change only what it
    // would play.
    if (current.kind == OwnEffectKind::forwarding)
        result.standIn = passingThrough (result.standIn);

    nativeParams.noteUnknownParams (mapping->kind, mapping->names[0], rows, result);

    // Values set here are not overwritten. The told ones are still in the memory, and heldRowTold,
    // if set, hears that they came. For other rows, ownEffectChanged is called only when
    // setOnProcessor returns true.
    if (now->rows[row].valuesSetHere)
    {
        if (heldRowTold)
            heldRowTold (ref, row);
    }
    else if (setOnProcessor (*slot, result.standIn) && ownEffectChanged)
        ownEffectChanged (*processor);

    return result;
}

// An ask's state lasts only as long as its row waits. Once the row is filled or gone its state is
// dropped, so a later wait doesn't start from old values or an old count of asks.
void ParameterFollower::pruneStockAskStates()
{
    std::set<juce::String> waiting;

    for (const auto& owned : chains.getEntries())
        for (size_t row = 0; row < owned->rows.size(); ++row)
            if (rowWaitsForToldSettings (*owned, row) || isLiveWaiting (*owned, row))
                waiting.insert (deviceKey (*owned, row));

    // erase gives the next valid iterator; stepping on from an erased one would be undefined.
    for (auto it = stockAsks.begin(); it != stockAsks.end();)
        it = waiting.count (it->first) == 0 ? stockAsks.erase (it) : std::next (it);
}

// Chooses the user's advice by the reason kept with the ask. A reason that isn't matched gets the
// general text at the end, so a new one still yields a full sentence.
juce::String ParameterFollower::untoldSettingsNote (const juce::String& dawName, const juce::String& device,
                                                    const juce::String& trackName, const juce::String& reason)
{
    // A name made only of blanks counts as missing, so the text reads "this track" instead of
    // leaving a gap.
    const auto track = trackName.trim().isNotEmpty() ? trackName.trim() : juce::String ("this track");

    if (reason == "not_selected")
        return dawName + " tells the settings of " + device + " only while " + track +
               " is selected there, so HALVERIN doesn't play it. Select " + track + " in " + dawName +
               ", and HALVERIN asks again.";

    if (reason == "unreadable")
        return dawName + " told the settings of " + device +
               " without the values HALVERIN reads, so it doesn't play it. Turn a knob on " + device + " in " + dawName +
               ", and HALVERIN asks again.";

    // Both reasons share one text, since in either case the DAW no longer has what the list here
    // shows.
    if (reason == "no_device" || reason == "no_track")
        return dawName + " has no " + device + " on " + track + " now, so HALVERIN doesn't play it. Save the project in " +
               dawName + " to bring this list up to date.";

    return dawName + " didn't tell the settings of " + device + ", so HALVERIN doesn't play it. Arm " + track +
           " again, and HALVERIN asks again.";
}

} // namespace quorlin::tolven
