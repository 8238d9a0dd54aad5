// The user's own sends: up to four effects that every playing lane feeds and whose output is
// mixed back like a return, kept in "tolven-own-sends.json" and loaded when first needed.

#include "session/TolvenSession.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/records/ClassIdConversion.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    const juce::String ownSendLabel ("Own send");
    const juce::String ownClassPrefix ("own:");

    juce::MemoryBlock textBlock (const juce::String& text)
    {
        // getNumBytesAsUTF8 doesn't count the terminating zero, so the block holds the bare text.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    /** The stored fields of a send playing an own effect with these settings. */
    std::optional<OwnSendRecord> ownEffectRecord (const juce::String& word, LiveDeviceStandIn settings)
    {
        // The word becomes the class with the prefix, so "reverb" is stored as "own:reverb", and
        // the settings travel as JSON text in state. module isn't set here. The optional is filled
        // on every path, which is why callers dereference it directly.
        OwnSendRecord record;
        record.label = ownSendLabel;
        record.plugin = ownEffectDisplayName (settings);
        record.pluginClass = ownClassPrefix + word;
        record.state = textBlock (settingsToValuesJson (settings));
        return record;
    }

    OwnSendRecord pluginRecord (const InstalledVst3Class& pluginClass)
    {
        // Sets neither state, amount nor on. A caller replacing an existing send copies amount and
        // on across itself.
        OwnSendRecord record;
        record.label = ownSendLabel;
        record.plugin = pluginClass.name;
        record.pluginClass = classIdToHex (pluginClass.classId);
        record.module = pluginClass.module;
        return record;
    }

    juce::String fourSendsText (const juce::String& name)
    {
        return "HALVERIN keeps four sends of your own at most, so " + name +
               " wasn't added. Remove one of your sends first.";
    }
} // namespace

//==============================================================================
void TolvenSession::loadOwnSends()
{
    // A read-only session passes an empty file here, so its data folder isn't consulted for sends.
    const auto file = ownSendsFile (theSetup.readOnly ? juce::File() : theSetup.dataFolder);

    for (auto& record : readOwnSends (file))
    {
        // Records past the limit are left out of the list, so the next saveOwnSends writes only
        // those that were kept.
        if (ownSendList.size() >= ownSendLimit)
            break;

        OwnSend send;
        send.stored = std::move (record);
        // Whatever label the file held is replaced by the fixed one. No plug-in is opened here:
        // the entry waits in the list until something loads it.
        send.stored.label = ownSendLabel;
        listOwnSend (std::move (send));
    }
}

void TolvenSession::listOwnSend (OwnSend send)
{
    // Indexes shift when a send is removed, serials don't: with the first of three sends gone, the
    // second moves from index 1 to 0 but is still found by its serial. The push_back below may
    // move the whole list, so pointers into it don't survive this call.
    send.serial = nextOwnSendSerial++;
    ownSendList.push_back (std::move (send));
}

// The pointer holds only until the list changes. Code that runs a plug-in in between keeps the
// serial and calls this again.
TolvenSession::OwnSend* TolvenSession::ownSendWithSerial (int serial)
{
    for (auto& send : ownSendList)
        if (send.serial == serial)
            return &send;

    return nullptr;
}

int TolvenSession::ownSendSerial (int index) const
{
    // 0 stands for no send, and ownSendIndexOf answers 0 with -1, so an out-of-range index passed
    // through both comes back as -1.
    return index >= 0 && index < (int)ownSendList.size() ? ownSendList[(size_t)index].serial : 0;
}

int TolvenSession::ownSendIndexOf (int serial) const
{
    for (size_t i = 0; i < ownSendList.size(); ++i)
        if (serial != 0 && ownSendList[i].serial == serial)
            return (int)i;

    return -1;
}

void TolvenSession::saveOwnSends()
{
    if (!writes())
        return;

    std::vector<OwnSendRecord> records;

    // The stored records go out in list order and nothing else does: serials, slots and the tried
    // mark last only for the session.
    for (const auto& send : ownSendList)
        records.push_back (send.stored);

    writeOwnSends (ownSendsFile (theSetup.dataFolder), records);
}

// Called once the list already has its new content, since both the saved records and the pushed
// chains are taken after the change.
void TolvenSession::ownSendsChanged()
{
    saveOwnSends();
    pushChainsToEngine();
    changed();
}

TolvenSession::OwnSend* TolvenSession::ownSendAt (int index)
{
    return index >= 0 && index < (int)ownSendList.size() ? &ownSendList[(size_t)index] : nullptr;
}

void TolvenSession::ensureOwnSendLoaded (OwnSend& send)
{
    // One attempt per send: tried is set before opening, so a plug-in that fails isn't opened
    // again at each request. A null slot with tried set therefore means the attempt gave nothing,
    // and closeOwnSendsWhenIdle clears the mark to allow another.
    if (send.slot != nullptr || send.tried)
        return;

    // Opened through the chain model, under its crash guard like every copied plug-in.
    send.tried = true;
    StandIn standIn;
    standIn.label = send.stored.label;
    standIn.plugin = send.stored.plugin;
    standIn.pluginClass = send.stored.pluginClass;
    standIn.module = send.stored.module;
    standIn.state = send.stored.state;

    // Opening and preparing run the plug-in's code: callers pass a send of their own, not one
    // of the list, which may change meanwhile (see loadListedOwnSend).
    send.slot = trackChainModel->openCopy (standIn).slot;

    // Prepared at the running sample rate, or at 48000 when none is known yet: 44100 stays 44100,
    // 0 becomes 48000.
    if (send.slot != nullptr)
        monitorEngine.prepareOutsideDevices ({send.slot}, sampleRate() > 0.0 ? sampleRate() : 48000.0,
                                             values.audio.buffer);
}

TolvenSession::OwnSend* TolvenSession::loadListedOwnSend (int serial)
{
    auto* send = ownSendWithSerial (serial);

    if (send == nullptr || send->slot != nullptr || send->tried)
        return send;

    // Marked on the listed entry before opening, so a nested call for the same send, made from the
    // plug-in's message loop, returns at the check above instead of opening a second copy.
    send->tried = true;
    OwnSend opened;
    opened.stored = send->stored;
    ensureOwnSendLoaded (opened);

    // Removed or replaced meanwhile: the copy opened for it goes unheard.
    send = ownSendWithSerial (serial);

    // Only the slot is taken over. A level or switch changed on the listed entry while the plug-in
    // opened stays as the user left it.
    if (send != nullptr)
        send->slot = opened.slot;

    return send;
}

std::vector<TolvenSession::OwnSendRow> TolvenSession::ownSends() const
{
    std::vector<OwnSendRow> rows;

    // The last field is true for a send that was tried and has no plug-in; one not yet tried
    // reports false.
    for (const auto& send : ownSendList)
        rows.push_back ({send.stored.plugin, send.stored.amount, send.stored.on, send.tried && send.slot == nullptr});

    return rows;
}

TolvenSession::OwnSendAdding TolvenSession::addLoadedOwnSend (OwnSend send)
{
    // The send is opened while still a local object and listed only on success, so a plug-in that
    // doesn't open leaves the list and the file untouched.
    ensureOwnSendLoaded (send);

    if (send.slot == nullptr)
        return OwnSendAdding::notOpened;

    // Opening ran the plug-in's code, whose message loop may have added sends of its own: the
    // copy opened for this one goes unheard.
    if (ownSendList.size() >= ownSendLimit)
        return OwnSendAdding::full;

    listOwnSend (std::move (send));
    ownSendsChanged();
    return OwnSendAdding::added;
}

bool TolvenSession::addOwnSend (const InstalledVst3Class& pluginClass, juce::String& message)
{
    message.clear();

    // Checked before opening, so a full list costs no plug-in load; addLoadedOwnSend checks again
    // afterwards.
    if (ownSendList.size() >= ownSendLimit)
    {
        message = fourSendsText (pluginClass.name);
        return false;
    }

    OwnSend send;
    send.stored = pluginRecord (pluginClass);

    const auto adding = addLoadedOwnSend (std::move (send));

    if (adding == OwnSendAdding::added)
        return true;

    if (adding == OwnSendAdding::full)
    {
        message = fourSendsText (pluginClass.name);
        return false;
    }

    message = pluginClass.name + " didn't open in HALVERIN, so no send was added. Choose another plug-in.";
    return false;
}

bool TolvenSession::addOwnEffectSend (const juce::String& word, juce::String& message)
{
    message.clear();
    auto settings = standInForWord (word);

    // An unknown word fails with message left empty. Text is given only when the list is full.
    if (!settings.has_value())
        return false;

    if (ownSendList.size() >= ownSendLimit)
    {
        message = fourSendsText (ownEffectDisplayName (*settings));
        return false;
    }

    // A send plays its effect fully wet: the lane's dry sound is already in the mix.
    settings->reverb.mix = 1.0f;
    settings->delay.mix = 1.0f;
    settings->modulation.mix = 1.0f;

    OwnSend send;
    // Built after the mixes are set, because the record's state is written from these settings and
    // the effect is opened from that state.
    send.stored = *ownEffectRecord (word, *settings);
    const auto adding = addLoadedOwnSend (std::move (send));

    if (adding == OwnSendAdding::full)
        message = fourSendsText (ownEffectDisplayName (*settings));

    return adding == OwnSendAdding::added;
}

bool TolvenSession::replaceOwnSendPlugin (int index, const InstalledVst3Class& pluginClass, juce::String& message)
{
    message.clear();
    auto* current = ownSendAt (index);

    if (current == nullptr)
        return false;

    OwnSend replacement;
    replacement.stored = pluginRecord (pluginClass);
    replacement.stored.amount = current->stored.amount;
    replacement.stored.on = current->stored.on;
    // The serial is kept because opening the replacement may change the list, after which the
    // pointer could refer to another send or to freed memory.
    const auto serial = current->serial;
    ensureOwnSendLoaded (replacement);
    current = ownSendWithSerial (serial);

    // The send was removed or replaced while the new plug-in opened, so there is nothing left to
    // replace; message stays empty.
    if (current == nullptr)
        return false;

    if (replacement.slot == nullptr)
    {
        message = pluginClass.name + " didn't open in HALVERIN, so the send plays as it did. Choose another plug-in.";
        return false;
    }

    replaceOwnSend (*current, std::move (replacement));
    return true;
}

// Works like replaceOwnSendPlugin, opening first and swapping after, but gives no text: false
// covers a bad index, an unknown word, an effect that didn't open and a send that went meanwhile.
bool TolvenSession::setOwnSendEffect (int index, const juce::String& word, juce::String& message)
{
    message.clear();
    auto* current = ownSendAt (index);
    const auto settings = standInForWord (word);

    if (current == nullptr || !settings.has_value())
        return false;

    OwnSend replacement;
    replacement.stored = *ownEffectRecord (word, *settings);
    replacement.stored.amount = current->stored.amount;
    replacement.stored.on = current->stored.on;
    const auto serial = current->serial;
    ensureOwnSendLoaded (replacement);
    current = ownSendWithSerial (serial);

    if (current == nullptr || replacement.slot == nullptr)
        return false;

    replaceOwnSend (*current, std::move (replacement));
    return true;
}

// current must be an entry of the list. The send keeps its position but gets a new serial, so a
// lookup still holding the old one finds nothing and can't attach its result to the new plug-in.
void TolvenSession::replaceOwnSend (OwnSend& current, OwnSend replacement)
{
    // The replacement opened running its code, in whose loop the user may have moved the level
    // or the switch: the send keeps what they show now.
    replacement.stored.amount = current.stored.amount;
    replacement.stored.on = current.stored.on;
    // Holds the old plug-in alive past the assignment below, until the chains have been pushed
    // with the new one and slotsGoing has been told.
    const auto old = current.slot;
    current = std::move (replacement);
    current.serial = nextOwnSendSerial++;
    ownSendsChanged();

    // The old plug-in no longer plays: a window still open on it goes with it.
    if (old != nullptr)
        slotsGoing ({old});
}

void TolvenSession::removeOwnSend (int index)
{
    if (ownSendAt (index) == nullptr)
        return;

    // Copied before the erase, which would otherwise drop the list's hold on the plug-in before
    // slotsGoing gets it. Sends behind the removed one move down by one index.
    const auto old = ownSendList[(size_t)index].slot;
    ownSendList.erase (ownSendList.begin() + index);
    ownSendsChanged();

    if (old != nullptr)
        slotsGoing ({old});
}

void TolvenSession::setOwnSendOn (int index, bool on)
{
    auto* send = ownSendAt (index);

    // Setting the state it already has costs no save and no push to the engine.
    if (send == nullptr || send->stored.on == on)
        return;

    send->stored.on = on;
    ownSendsChanged();
}

// final marks the end of a drag. Until then the level changes in memory and in the engine, but
// isn't written to the file.
void TolvenSession::setOwnSendLevel (int index, int level, bool final)
{
    auto* send = ownSendAt (index);

    if (send == nullptr)
        return;

    const int limited = juce::jlimit (0, 100, level);
    // True only when the level goes to or from 0: 0 to 12 and 12 to 0 push the chains in mid-drag,
    // 12 to 40 doesn't.
    const bool crossedZero = (send->stored.amount == 0) != (limited == 0);
    send->stored.amount = limited;

    // A drag is heard at once through the sends the engine holds.
    for (auto& engineSend : send->engineSends)
        engineSend.send->setAmount (juce::jlimit (0.0f, 4.0f, (float)limited / 100.0f));

    if (crossedZero || final)
        pushChainsToEngine();

    if (final)
    {
        saveOwnSends();
        changed();
    }
}

std::shared_ptr<MonitorSlot> TolvenSession::ownSendEditor (int index, juce::String& name)
{
    auto* send = ownSendAt (index);

    if (send == nullptr)
        return {};

    // Opens the plug-in if this is its first use. The index is turned into a serial because the
    // list may change during that.
    send = loadListedOwnSend (send->serial);

    if (send == nullptr)
        return {};

    // name is set even when the plug-in didn't open, so a caller can get a name together with a
    // null slot.
    name = send->stored.plugin;
    return send->slot;
}

OwnEffectProcessor* TolvenSession::ownSendProcessor (int index)
{
    // Gives null for a bad index, for a send not loaded yet, which it doesn't load, and for a
    // plug-in that isn't one of the own effects.
    auto* send = ownSendAt (index);

    if (send == nullptr || send->slot == nullptr)
        return nullptr;

    return dynamic_cast<OwnEffectProcessor*> (&send->slot->getProcessor());
}

bool TolvenSession::setOwnSendParameter (int index, const juce::String& parameterId, double value, bool keep)
{
    auto* processor = ownSendProcessor (index);

    if (processor == nullptr)
        return false;

    // Works on a copy of the settings, so a parameter that is refused leaves the processor as it
    // was.
    auto settings = processor->currentSettings();

    if (!settings.setOwnParameter (parameterId, value) || !processor->applySettings (settings))
        return false;

    // Without keep the change is heard but not stored; a later sync finds the differing state and
    // saves it.
    if (keep)
        syncOwnSendSettings (index);

    changed();
    return true;
}

void TolvenSession::syncOwnSendSettings (int index)
{
    auto* send = ownSendAt (index);
    auto* processor = ownSendProcessor (index);

    if (send == nullptr || processor == nullptr)
        return;

    const auto state = stateOf (*processor);

    // Compared first, so unchanged settings cause no file write.
    if (state != send->stored.state)
    {
        send->stored.state = state;
        saveOwnSends();
    }
}

void TolvenSession::syncAllOwnSendSettings()
{
    // What the user set in a stand-in's window is written now, not only when its entry closes.
    if (trackChainModel != nullptr)
        trackChainModel->keepStandInStates();

    // Asked for their states, plug-ins may run a message loop of their own in which sends go:
    // each copy is held while it tells, and its send looked up again after.
    std::vector<std::pair<int, std::shared_ptr<MonitorSlot>>> copies;

    for (const auto& send : ownSendList)
        if (send.slot != nullptr)
            copies.emplace_back (send.serial, send.slot);

    bool differed = false;

    for (const auto& [serial, copy] : copies)
    {
        const auto state = copyStateOf (*copy);
        auto* send = ownSendWithSerial (serial);

        // The slot must still be the copy that was asked: a send removed, replaced or closed
        // meanwhile must not receive the state of its former plug-in.
        if (send != nullptr && send->slot == copy && state != send->stored.state)
        {
            send->stored.state = state;
            differed = true;
        }
    }

    // One save for all sends, however many differed.
    if (differed)
        saveOwnSends();
}

bool TolvenSession::moveBuiltInReverbToSend()
{
    if (values.builtInReverbMoved)
        return false;

    // Set before anything is tried and saved below in every case, so the move is attempted once
    // even if no send comes of it. The return value says that it ran, not that a send was added.
    values.builtInReverbMoved = true;

    if (values.reverbPercent > 0 && ownSendList.size() < ownSendLimit)
    {
        if (auto settings = standInForWord ("reverb"))
        {
            settings->reverb.decay = 19.0f / 12.0f;
            settings->reverb.predelay = 22.0f;
            settings->reverb.room = 0.5f;
            settings->reverb.damping = 5200.0f;
            settings->reverb.lowcut = 150.0f;
            settings->reverb.mix = 1.0f;
            settings->reverb.mode = 0;
            settings->reverb.inputHighCut = 0.0f;
            settings->reverb.dampingShelfGain = 0.0f;

            // The old share scaled a 0.7 send, in single precision, hence the factor.
            const double p = juce::jlimit (0, 100, values.reverbPercent) / 100.0;
            OwnSend send;
            send.stored = *ownEffectRecord ("reverb", *settings);
            // The share counts squared: 100 percent gives 70, and 50 gives 17.4999997, rounded to
            // 17, where a plain 70 would give 17.5 and round to 18. At 5 percent the result rounds
            // to 0 and is raised to 1, so a reverb that was audible doesn't arrive silent.
            send.stored.amount = juce::jlimit (1, 100, (int)std::lround (p * 69.9999988079071 * p));
            ensureOwnSendLoaded (send);

            // The built-in reverb gives up its share only once the send is listed. If the effect
            // doesn't open, reverbPercent keeps its value.
            if (send.slot != nullptr)
            {
                listOwnSend (std::move (send));
                saveOwnSends();
                values.reverbPercent = 0;
                monitorEngine.setShare (0.0f);
                pushChainsToEngine();
            }
        }
    }

    saveSettings();
    changed();
    return true;
}

int TolvenSession::closeOwnSendsWhenIdle()
{
    std::vector<std::shared_ptr<MonitorSlot>> closed;
    bool stateChanged = false;

    // Asked for its state, a plug-in may run a message loop of its own in which sends go: each
    // copy is held while it tells, and its send looked up again after.
    std::vector<std::pair<int, std::shared_ptr<MonitorSlot>>> idle;

    for (const auto& send : ownSendList)
    {
        // Only hosted plug-ins are closed: own effects aren't AudioPluginInstance objects, so they
        // stay loaded.
        if (send.slot == nullptr || dynamic_cast<juce::AudioPluginInstance*> (&send.slot->getProcessor()) == nullptr)
            continue;

        // While the engine plays, a plug-in it holds must stay. With the engine stopped, every
        // loaded plug-in is a candidate.
        if (monitorEngine.isPlaying() && monitorEngine.holdsDevice (*send.slot))
            continue;

        idle.emplace_back (send.serial, send.slot);
    }

    for (const auto& [serial, copy] : idle)
    {
        const auto state = copyStateOf (*copy);
        auto* send = ownSendWithSerial (serial);

        // Asked again after the state call, in which the send may have gone, changed its plug-in
        // or come into use by the engine.
        if (send == nullptr || send->slot != copy || (monitorEngine.isPlaying() && monitorEngine.holdsDevice (*copy)))
            continue;

        // An empty state is ignored, so the settings stored earlier aren't overwritten with
        // nothing.
        if (state.getSize() > 0 && state != send->stored.state)
        {
            send->stored.state = state;
            stateChanged = true;
        }

        // Moved rather than dropped, so the plug-in lives on until slotsGoing has been told of it.
        closed.push_back (std::move (send->slot));
        send->slot = nullptr;
        // Clearing tried lets ensureOwnSendLoaded open the plug-in again, from the state just
        // stored. The engine references go too, so a level change no longer reaches the old sends.
        send->tried = false;
        send->monitorReturn = nullptr;
        send->engineSends.clear();
    }

    if (stateChanged)
        saveOwnSends();

    if (!closed.empty())
    {
        slotsGoing (closed);

        const auto n = (int)closed.size();
        juce::Logger::writeToLog ("HALVERIN: closed " + juce::String (n) + " own send plug-in" + (n == 1 ? "" : "s") +
                                  " (nothing armed); they load again when a track is armed");
    }

    return (int)closed.size();
}

} // namespace quorlin::tolven
