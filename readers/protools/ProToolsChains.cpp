/*
 * Builds the device chain of a Pro Tools track from two sources: the session text for the inserts
 * it has now, and the last saved session for their settings. proToolsInsertDevice makes a device
 * that plays its defaults, proToolsChainDevice lays the saved settings over it, and
 * proToolsChainFor pairs the text's inserts with the saved ones. proToolsChainFromSessionFile
 * reads the session from disk, then adds sends and read time to the finished hand-over. Without a
 * track listing in the text, the saved track alone supplies the chain.
 */
#include "readers/protools/ProToolsChains.h"
#include "readers/ProjectFiles.h"
#include "readers/protools/ProToolsSends.h"

#include "readers/protools/ProToolsStockSettings.h"
#include "readers/stockstates/ParamKey.h"
#include "readers/stockstates/ProToolsStockPages.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/UnplayableDevices.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Marks a device as one of Pro Tools' own. It is also the key for the stock-device tables, so
    // the tag set on a device and the one used for lookups have to stay the same.
    const juce::String stockKindTag = "ProToolsPlugin";
    constexpr int mostNamedRows = 12;

    // The saved plug-in's name goes through letterDigitKey as well, so the two spellings need to
    // agree only in that reduced form.
    juce::String insertKey (const juce::String& entry)
    {
        return letterDigitKey (splitProToolsInsert (entry).first);
    }

} // namespace

bool isProToolsStockInsert (const juce::String& name, const juce::String& maker)
{
    // The maker settles it when known. With an empty maker neither test holds, and the name
    // decides through the tables.
    const auto makerKey = letterDigitKey (maker);
    if (makerKey == "digidesign" || makerKey.startsWith ("avid"))
        return true;

    // A stock device that can't be played still counts as stock; otherwise it would be looked up
    // as a VST3 plug-in.
    return findDawDeviceMapping (stockKindTag, name) != nullptr ||
           unplayableDeviceText (stockKindTag, name).isNotEmpty();
}

namespace
{
    // Why the saved settings weren't taken stays with the settings, apart from the note about
    // finding the plug-in, which is cleared once it is found: the copy then says why it plays
    // its defaults.
    void takeValuesNote (ChainDevice& device, const juce::String& note)
    {
        // An empty note leaves the device as it was, without marking its settings as missing.
        if (note.isEmpty())
            return;

        device.settingsMissing = true;
        device.settingsMissingReason = note;
    }
} // namespace

ChainDevice proToolsInsertDevice (const juce::String& entry, const ProToolsSessionText& text)
{
    ChainDevice device;
    device.name = splitProToolsInsert (entry).first;
    if (const auto* row = text.findPlugin (device.name))
        device.vendor = row->maker;

    device.kind = kindDawDevice;
    device.settingsMissing = false;
    // Its settings are known, if only as none: it plays the defaults until saved ones arrive.
    device.hasStates = true;
    // Stays true until proToolsChainDevice puts saved settings in; proToolsStockNote reads it to
    // stay silent about a device that has only its defaults.
    device.stateEmpty = true;

    if (!isProToolsStockInsert (device.name, device.vendor))
    {
        device.kind = kindVst3;
        device.kindTag = "PluginDevice";
        device.lookUpByName = true;
        return device;
    }

    device.kindTag = stockKindTag;
    device.stockParams = proToolsStockParams (device.name).rows;
    return device;
}

ChainDevice proToolsChainDevice (const juce::String& entry, const ProToolsSessionText& text,
                                 const ProToolsSessionFile::Insert* saved, const juce::String& note)
{
    // The note passed in is used only when there is no saved insert. With one, the reason comes
    // from reading its settings.
    auto device = proToolsInsertDevice (entry, text);
    if (saved == nullptr)
    {
        takeValuesNote (device, note);
        return device;
    }

    // Slot and bypass are taken before the settings are looked at, so they hold even when the
    // settings can't be used.
    device.slot = saved->slot;
    device.bypassedInDaw = saved->switchedOff;

    auto read = proToolsStockSettings (*saved, device.name);
    // The names read decide, not the rows: if no name was recognised, the default rows from
    // proToolsInsertDevice stay in place.
    if (device.kindTag == stockKindTag && !read.namesRead.isEmpty())
    {
        device.stockParams = std::move (read.rows);
        device.stateEmpty = false;
    }
    else if (device.lookUpByName && !read.state.isEmpty())
    {
        device.processorState = std::move (read.state);
        device.settingsForm = read.stateKind == 1 ? 1 : 2;
        device.stateEmpty = false;
        device.hasStates = true;
    }
    else
    {
        takeValuesNote (device, read.note);
    }

    return device;
}

ChainHandOver proToolsChainFor (const ProToolsSessionText& text, const juce::String& name,
                                const juce::File& sessionFile, const ProToolsSessionFile& session)
{
    ChainHandOver handOver;
    // Stays true on the returns that carry a message. Once it is false, an empty device list means
    // a track without plug-ins, not an unknown one.
    handOver.noDeviceList = true;
    handOver.fileTime = sessionFile.exists() ? sessionFile.getLastModificationTime() : juce::Time::getCurrentTime();

    const auto* fileTrack = session.error.isEmpty() ? session.findTrack (name) : nullptr;
    // Empty only when the saved track was found. Otherwise it is the reason given to each of the
    // text's inserts for playing without saved settings.
    const auto lastSaveNote = session.error.isNotEmpty() ? session.error
                              : fileTrack == nullptr ? "Pro Tools' last save of the session has no track called " + name
                                                     : juce::String();

    if (text.hasTrackListing)
    {
        const auto* textTrack = text.findTrack (name);
        if (textTrack == nullptr)
        {
            handOver.message = "Pro Tools' session text has no track called " + name +
                               ", so HALVERIN plays it without its plug-ins. Give the track a name no other track has, "
                               "then arm it again.";
            return handOver;
        }

        handOver.chain.name = name;
        handOver.chain.kind = "AudioTrack";
        handOver.chain.readInFull = true;
        // The text's lookup can return a track whose name isn't exactly the one asked for. The
        // chain keeps the name asked for, and the text's own spelling goes along separately.
        if (textTrack->name != name)
            handOver.projectTrackName = textTrack->name;

        // With neither an insert line nor a plug-in listing, a track without plug-ins can't be
        // told from a list that wasn't sent. With the listing there, a missing insert line counts
        // as no inserts.
        if (!textTrack->hasInsertLine && !text.hasPluginListing)
        {
            handOver.message = "Pro Tools didn't send the list of plug-ins on " + name +
                               ", so HALVERIN can't play them. Arm the track again to try once more.";
            return handOver;
        }

        // Two inserts of one plug-in pair up with the saved ones in slot order.
        std::vector<bool> taken (fileTrack != nullptr ? fileTrack->inserts.size() : 0, false);
        for (const auto& entry : textTrack->inserts)
        {
            const ProToolsSessionFile::Insert* saved = nullptr;
            const auto key = insertKey (entry);
            // Takes the first saved insert of that key that is still free. With A, B, A saved and
            // A, A in the text, the two entries get the first and the third. A third A in the text
            // would get no saved insert and the note instead. Without a saved track the vector is
            // empty, so the loop never touches the null pointer.
            for (size_t i = 0; i < taken.size() && saved == nullptr; ++i)
                if (!taken[i] && letterDigitKey (fileTrack->inserts[i].plugin.name) == key)
                {
                    taken[i] = true;
                    saved = &fileTrack->inserts[i];
                }

            const auto note = lastSaveNote.isNotEmpty()
                                  ? lastSaveNote
                                  : juce::String ("Pro Tools' last save of the session doesn't have this insert yet");
            handOver.chain.devices.push_back (proToolsChainDevice (entry, text, saved, note));
        }

        handOver.noDeviceList = false;
        return handOver;
    }

    if (fileTrack != nullptr)
    {
        handOver.chain.name = fileTrack->name;
        handOver.chain.kind = "AudioTrack";
        handOver.chain.readInFull = true;
        // Here the saved inserts are the list itself, so there is nothing to pair up and no note
        // to pass.
        for (const auto& insert : fileTrack->inserts)
            if (insert.plugin.name.isNotEmpty())
                handOver.chain.devices.push_back (proToolsChainDevice (insert.plugin.name, text, &insert, {}));
        handOver.noDeviceList = false;
        return handOver;
    }

    handOver.message = "Pro Tools didn't send its list of tracks, so HALVERIN can't see the plug-ins on " + name +
                       ". Arm the track again to try once more.";
    return handOver;
}

ChainHandOver proToolsChainFromSessionFile (const ProToolsSessionText& text, const juce::String& trackName,
                                            const juce::String& sessionPath)
{
    if (sessionPath.isEmpty())
    {
        // Passing an error instead of giving up still lets the text supply the inserts, each with
        // this reason for its missing settings.
        ProToolsSessionFile none;
        none.error = "Pro Tools didn't say where the session's file is";
        return proToolsChainFor (text, trackName, {}, none);
    }

    const juce::File file (sessionPath);
    const auto before = projectModificationTime (file);
    const auto session = readProToolsSessionFile (file);
    // The chain has to be filled first, because takeProToolsSends finds the track by the chain's
    // name. The time comes last, as it replaces the one proToolsChainFor set after the read.
    auto handOver = proToolsChainFor (text, trackName, file, session);
    takeProToolsSends (handOver, session);
    stampProToolsReadTime (handOver, before);
    return handOver;
}

void stampProToolsReadTime (ChainHandOver& handOver, juce::Time timeBeforeRead)
{
    // A default Time stands for no known time; the hand-over then keeps the time it has.
    if (timeBeforeRead != juce::Time())
        handOver.fileTime = timeBeforeRead;
}

juce::String proToolsStockNote (const ChainDevice& device, const juce::String& trackName)
{
    if (device.kindTag != stockKindTag || device.stateEmpty || device.stockParams.empty())
        return {};

    const auto defaults = proToolsStockParams (device.name).rows;
    juce::StringArray changed;
    for (const auto& row : device.stockParams)
    {
        const auto match =
            std::find_if (defaults.begin(), defaults.end(), [&] (const auto& d) { return d.name == row.name; });
        // A row without a default of the same name counts as changed. The small tolerance keeps
        // floating-point noise from being reported as a change.
        if (match == defaults.end() || std::abs (match->value - row.value) > 1e-6)
            changed.add (stockRowText (row));
    }

    auto head = device.name + " on " + trackName;
    if (device.bypassedInDaw.value_or (false))
        head << " (switched off in Pro Tools)";

    if (changed.isEmpty())
        return head + " plays Avid's defaults, the values Pro Tools last saved for it";

    juce::String tail;
    if (changed.size() > mostNamedRows)
    {
        // Counted before the list is cut: 15 changed rows give 12 named ones "and 3 more".
        tail = " and " + juce::String (changed.size() - mostNamedRows) + " more";
        changed.removeRange (mostNamedRows, changed.size());
    }
    return head + " plays " + changed.joinIntoString (", ") + tail + ", as Pro Tools last saved the session";
}

} // namespace quorlin::tolven
