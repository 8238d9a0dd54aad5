// TolvenSession: following what the DAW lists on a track before it is saved. The listed devices
// are compared with the saved chain; devices the save already had keep their saved settings,
// devices added in the DAW are matched with the plug-ins installed here and played with the
// state the DAW tells for them. What can't be followed safely plays from the next save on. Every
// decision is one log line per track.

#include "session/TolvenSession.h"

#include "hosting/clap/ClapDiscovery.h"
#include "model/DeviceListDiff.h"
#include "model/DeviceMatching.h"
#include "model/TrackChainJob.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/StateBase64.h"
#include "readers/ReaperPluginStates.h"
#include "ui/sharedwords/DeviceMatchKeys.h"
#include "ui/sharedwords/SavedChainDiff.h"

#include <set>

namespace quorlin::tolven
{

namespace
{
    // The id is used whenever there is one. A track without an id is known by its position, so
    // index 3 gives the key "3". The maps and sets below rely on both sides building their keys
    // this way.
    juce::String trackKeyOf (const juce::String& id, int index) { return id.isNotEmpty() ? id : juce::String (index); }

    // The number tells devices of one name apart: it counts the entries of that name earlier in
    // the DAW's list. A second "Echo" on the track with id "t7" gets "t7|Echo|1".
    // applyDawPluginState puts the same text together itself, so the two must change together.
    juce::String toldKeyOf (const TrackRef& track, const juce::String& name, int number)
    {
        return trackKeyOf (track.id, track.index) + "|" + name + "|" + juce::String (number);
    }

    // The order is kept, because the diff answers with positions in these lists.
    std::vector<ComparedDevice> comparedOf (const std::vector<DeviceMatchKey>& keys)
    {
        std::vector<ComparedDevice> compared;

        for (const auto& k : keys)
            compared.push_back ({k.key, k.kindLetter, k.ownNamed});

        return compared;
    }

    // The class ids are compared by value when both devices have one; one with an id and one
    // without count as different. The processor state is compared too, so a state the DAW told
    // later makes an added device differ from the copy already playing, and the chain is loaded
    // again.
    bool sameDevice (const ChainDevice& a, const ChainDevice& b)
    {
        return a.kindTag == b.kindTag && a.name == b.name && a.rackDepth == b.rackDepth && a.kind == b.kind &&
               a.processorState == b.processorState && a.classId.has_value() == b.classId.has_value() &&
               (!a.classId.has_value() || *a.classId == *b.classId);
    }

    juce::String joined (const juce::StringArray& names) { return names.joinIntoString (", "); }

    /** A readable file of these, not reached through a link. */
    juce::Array<juce::File> vst2Folders()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return {home.getChildFile (".vst"), juce::File ("/usr/lib/vst"), juce::File ("/usr/local/lib/vst")};
    }
} // namespace

//==============================================================================
void TolvenSession::writeDecision (const TrackRef& track, const juce::String& decision)
{
    const auto line = track.name + ": " + decision;

    // One line is remembered for the whole session, not one per track. Matching runs again and
    // again, and a repeat is left out when it directly follows itself.
    if (line != lastDecisionLine)
        juce::Logger::writeToLog ("HALVERIN: " + line);

    lastDecisionLine = line;
}

void TolvenSession::tellMatchOnce (const TrackRef& track, const juce::String& name, int number)
{
    // Without a callback nothing is noted as asked either, so applyDawPluginState would turn down
    // a state for this device.
    if (!followCallback)
        return;

    // The key goes in before the callback runs, so an answer given from inside the callback
    // already counts as asked for. A key that was there before makes the insert report false, and
    // the DAW isn't asked twice.
    if (toldMatches.insert (toldKeyOf (track, name, number)).second)
        followCallback (track, name, number);
}

std::vector<std::pair<juce::String, int>> TolvenSession::takeToldMatches (const TrackRef& track)
{
    const auto prefix = trackKeyOf (track.id, track.index) + "|";
    std::vector<std::pair<juce::String, int>> taken;

    for (const auto& key : toldMatches)
    {
        if (!key.startsWith (prefix))
            continue;

        const auto rest = key.substring (prefix.length());
        // The number follows the last bar, so a plug-in name that holds a bar itself survives:
        // "A|B|0" gives the name "A|B" and the number 0.
        const auto last = rest.lastIndexOfChar ('|');

        if (last >= 0)
            taken.emplace_back (rest.substring (0, last), rest.substring (last + 1).getIntValue());
    }

    // An empty keep set drops the track's asked keys and its told states alike, so tellMatchOnce
    // will ask for each of them afresh. It runs after the loop, since erasing from the set while
    // walking it would break the iteration.
    forgetToldStates (track, {});
    return taken;
}

void TolvenSession::refreshLaneDevices()
{
    for (const auto& lane : lanes)
    {
        const auto track = lane.track;

        // The pairs come as a list of their own, so tellMatchOnce can put the keys back into
        // toldMatches while this loop runs.
        for (const auto& [name, number] : takeToldMatches (track))
            tellMatchOnce (track, name, number);
    }
}

void TolvenSession::forgetToldStates (const TrackRef& track, const std::set<juce::String>& keep)
{
    // The bar at the end belongs to the prefix: without it, track "1" would also match the keys of
    // track "12".
    const auto prefix = trackKeyOf (track.id, track.index) + "|";

    for (auto it = toldStates.begin(); it != toldStates.end();)
        it = it->first.startsWith (prefix) && keep.count (it->first) == 0 ? toldStates.erase (it) : std::next (it);

    for (auto it = toldMatches.begin(); it != toldMatches.end();)
        it = it->startsWith (prefix) && keep.count (*it) == 0 ? toldMatches.erase (it) : std::next (it);
}

//==============================================================================
void TolvenSession::matchReportedDevices (const TrackRef& track)
{
    const auto* listed = reportedDevicesOf (track);
    auto* entry = trackChainModel->entryFor (track);
    const auto* savedChain = entry != nullptr ? trackChainModel->ownChainOf (entry->ref) : nullptr;

    // A listed chain still waiting in the queue may be dropped or replaced below; only one that
    // is being loaded into the entry now is waited for (its load matches again).
    const auto* job = trackChainModel->currentJob();
    const bool loadingListed = job != nullptr && job->fromPending && entry != nullptr && isSameTrack (job->ref, entry->ref);

    // Here one of the two lists is missing or the entry is not settled, so there is nothing firm
    // to compare. Nothing is dropped or logged.
    if (listed == nullptr || savedChain == nullptr || entry->state != TrackChainEntry::loaded || entry->rereadWanted ||
        loadingListed)
        return;

    // The save already holds whatever the DAW listed before it.
    const auto seen = trackSeenTimeOf (track);

    // A list seen before the file was written says nothing new. With a file time of 5000 ms, a
    // list seen at 4999 is passed over and one seen at 5000 is followed.
    if (seen == 0 || seen < entry->fileTime.toMilliseconds())
        return;

    // Both are copies, so the steps below keep working from one fixed saved chain while the calls
    // into the model change what the entry holds.
    const auto ref = entry->ref;
    const auto saved = *savedChain;
    const auto dropListed = [&] { return trackChainModel->dropPendingChain (ref); };

    // The channel strip: Cubase's devices with no slot must be one run that begins or ends the chain.
    std::vector<ChainDevice> strip;
    TrackChain compared = saved;
    compared.devices.clear();
    int firstStrip = -1, lastStrip = -1;

    for (size_t i = 0; i < saved.devices.size(); ++i)
    {
        auto device = saved.devices[i];
        // The position in the saved chain goes with the device from here on. Once the strip is
        // taken out, positions in the compared chain differ from those in the saved one, and this
        // number is the way back. A negative one marks a device that the save doesn't have.
        device.sourceIndex = (int)i;

        if (device.kindTag == "CubaseDevice" && device.slot < 0)
        {
            if (firstStrip < 0)
                firstStrip = (int)i;

            lastStrip = (int)i;
            strip.push_back (std::move (device));
        }
        else
        {
            compared.devices.push_back (std::move (device));
        }
    }

    // A strip at 3, 4 and 5 of six devices spans 5 - 3 + 1 = 3 places for 3 devices and ends at
    // the last index, so it passes both tests. A strip at 1 and 3 spans 3 places for 2 devices, so
    // something stands inside it.
    const bool stripUnbroken = strip.empty() || lastStrip - firstStrip + 1 == (int)strip.size();
    const bool stripAtAnEnd = strip.empty() || firstStrip == 0 || lastStrip == (int)saved.devices.size() - 1;

    if (!stripUnbroken || !stripAtAnEnd)
    {
        dropListed();
        writeDecision (ref, "a change of its plug-ins that can't be followed before the save (inserts after the "
                            "channel strip)");
        return;
    }

    const bool stripFirst = !strip.empty() && firstStrip == 0;
    const auto dawId = values.dawLink;
    // The strip is left out of both sides of the comparison. The positions in the mapping and in
    // the removed list therefore count in the compared chain, not in the saved one.
    const auto diff = diffChainDevices (comparedOf (deviceKeysOfChain (compared)),
                                        comparedOf (deviceKeysOfList (listedDevicesOf (*listed))),
                                        dawId == "bitwig" || dawId == "fl-studio");
    const bool playsListed = entry->loadedFromPendingChain;

    // No difference is left. If the listed chain already plays, the entry has to be read again to
    // get back to the saved one; if it was still waiting, dropping it is enough. With neither,
    // nothing is logged.
    if (diff.status == 0)
    {
        const bool dropped = dropListed();
        forgetToldStates (ref, {});

        if (playsListed)
        {
            writeDecision (ref, "the plug-ins are as the saved project has them again");
            trackChainModel->markForReread (ref);
        }
        else if (dropped)
        {
            writeDecision (ref, "the plug-ins are as the saved project has them again (before the change was played)");
        }

        return;
    }

    if (diff.status != 1)
    {
        dropListed();
        writeDecision (ref, "a change of its plug-ins that can't be followed before the save (" + diff.text + ")");
        forgetToldStates (ref, {});

        if (!playsListed)
            return;

        // Added devices taken off in the DAW stop here too; the rest plays on as it was.
        std::map<juce::String, int> listedCount, addedCount;

        for (const auto& device : *listed)
            ++listedCount[device.name];

        for (const auto& device : entry->chain.devices)
            if (device.addedByUser && device.sourceIndex < 0)
                ++addedCount[device.name];

        auto playing = entry->chain;
        juce::StringArray takenOff;

        // Walking from the back keeps the positions still to come valid after an erase, and takes
        // the last of several equal names first. With two added "Echo" and one listed, the later
        // one goes, the count falls to 1, and the earlier one stays.
        for (auto i = (int)playing.devices.size() - 1; i >= 0; --i)
        {
            const auto& device = playing.devices[(size_t)i];

            if (!device.addedByUser || device.sourceIndex >= 0 || listedCount[device.name] >= addedCount[device.name])
                continue;

            --addedCount[device.name];
            // Put in at the front, because the walk runs backwards and the log should name them in
            // chain order.
            takenOff.insert (0, device.name);
            playing.devices.erase (playing.devices.begin() + i);
        }

        if (!takenOff.isEmpty())
        {
            writeDecision (ref, "added " + joined (takenOff) + " taken off in the DAW: it stops here too; the rest plays "
                                "on as it was");
            trackChainModel->putEditedChain (ref, std::move (playing));
        }

        return;
    }

    // A change that can be followed: the new list in the DAW's order.
    std::vector<ChainDevice> devices;
    juce::StringArray without, addedAtOnce, fromSave;
    std::set<juce::String> keysInUse;
    // Devices whose state is still to be asked for. They are gathered first and asked about near
    // the end, so the DAW isn't asked for a chain that is turned down on the way.
    std::vector<std::pair<juce::String, int>> toAsk;

    if (stripFirst)
        devices = strip;

    for (size_t i = 0; i < diff.mapping.size() && i < listed->size(); ++i)
    {
        if (diff.mapping[i] >= 0)
        {
            // A saved device is taken over whole, with its settings and its position in the saved
            // chain.
            devices.push_back (compared.devices[(size_t)diff.mapping[i]]);
            continue;
        }

        const auto& shown = (*listed)[i];
        const auto& name = shown.name;

        // The DAW's own effect names are fetched once and kept until another DAW is linked. With
        // the folder scan switched off the list is empty.
        if (dawOwnNamesFor != dawId)
        {
            dawOwnNamesFor = dawId;
            dawOwnNames = theSetup.scanPluginFolders ? dawOwnEffectNames (dawId) : juce::StringArray();
        }

        const auto resolved =
            resolveChainDevice (name, shown.className, {dawId, false, false}, installedForAddedDevices(), dawOwnNames);

        // A device that can't be matched is left out of the new chain and named in the log; the
        // rest of the change is still followed.
        if (resolved.status != 0 || !resolved.plugin.has_value())
        {
            fromSave.add (name);
            writeDecision (ref, "added " + name + " plays from the save on: " + resolved.text);
            continue;
        }

        const auto& plugin = *resolved.plugin;
        ChainDevice device;
        // The starting kind, which stays when the plug-in's format is none of the three handled
        // below.
        device.kind = kindDawDevice;
        device.name = name;
        device.isOn = shown.isOn != 0;
        device.stateEmpty = true;
        device.madeByProgram = true;
        device.addedByUser = true;
        device.sourceIndex = -1;

        if (plugin.format == formatVst3)
        {
            device.kind = kindVst3;
            device.classId = classIdFromHex (plugin.id);
        }
        else if (plugin.format == formatClap)
        {
            device.kind = kindClap;
            device.clapId = plugin.id;
        }
        else if (plugin.format == formatAudioUnit)
        {
            juce::StringArray codes;
            // The id holds the three codes parted by slashes, so "aufx/abcd/Wxyz" gives type,
            // subtype and manufacturer. A missing part comes out as an empty string, as a
            // StringArray returns one for an index past its end.
            codes.addTokens (plugin.id, "/", {});
            device.kind = kindAudioUnit;
            device.auType = codes[0];
            device.auSubType = codes[1];
            device.auManufacturer = codes[2];
            device.maker = plugin.maker;
        }

        if (device.kind == kindVst3 && followCallback)
        {
            int number = 0;

            // Entries of the same name count whether they were saved or added. With a saved "Echo"
            // first and an added one after it, the added one is number 1.
            for (size_t j = 0; j < i; ++j)
                number += (*listed)[j].name == name ? 1 : 0;

            const auto key = toldKeyOf (ref, name, number);
            keysInUse.insert (key);

            // A state told earlier is put in at once. Otherwise the device goes in without one,
            // and when the answer comes applyDawPluginState runs this matching again, which then
            // finds it here.
            if (const auto told = toldStates.find (key); told != toldStates.end())
            {
                device.processorState = told->second.first;
                device.controllerState = told->second.second;
                device.hasStates = true;
                device.stateEmpty = false;
            }
            else
            {
                toAsk.emplace_back (name, number);
            }
        }

        devices.push_back (std::move (device));
        addedAtOnce.add (name);
        writeDecision (ref, "added " + name + " plays at once: " + resolved.text);
    }

    if (!stripFirst)
        devices.insert (devices.end(), strip.begin(), strip.end());

    for (const auto gone : diff.removed)
        if (gone >= 0 && gone < (int)compared.devices.size())
            without.add (compared.devices[(size_t)gone].name);

    // A plug-in that crosses an instrument changes what plays it: that waits for the save.
    const auto instrument = saved.instrumentIndex();

    if ((saved.kind == "MidiTrack" || saved.kind == "InstrumentTrack") && instrument >= 0)
    {
        int at = -1;

        for (size_t p = 0; p < devices.size(); ++p)
            if (devices[p].sourceIndex == instrument)
                at = (int)p;

        bool crossed = false;

        for (size_t p = 0; at >= 0 && p < devices.size(); ++p)
        {
            const auto source = devices[p].sourceIndex;

            // An added device may not stand before the instrument, and a saved one must stay on
            // its side of it. With the instrument saved at 1 and still at 1, a device saved at 2
            // and now at 0 is before it but was after it, so it has crossed.
            if (source < 0 ? (int)p < at : source != instrument && (((int)p < at) != (source < instrument)))
                crossed = true;
        }

        if (at < 0 || crossed)
        {
            forgetToldStates (ref, {});
            dropListed();
            writeDecision (ref, at < 0 ? "its instrument taken off: played from the save on, as 1.0.1"
                                       : "a plug-in moved across its instrument: played from the save on, as 1.0.1");
            return;
        }
    }

    // Keys of added devices still listed stay. The others go, so a plug-in taken off and added
    // again later is asked about anew instead of getting its old state.
    forgetToldStates (ref, keysInUse);

    // Already playing as listed: nothing to load again.
    bool alreadyPlays = entry->rows.size() == devices.size() && entry->chain.devices.size() == devices.size();

    // The sizes were compared first, so the indexing stays in range, and the loop ends at the
    // first device that differs.
    for (size_t i = 0; alreadyPlays && i < devices.size(); ++i)
        alreadyPlays = entry->deviceOfRow ((int)i) == devices[i].sourceIndex && sameDevice (devices[i], entry->chain.devices[i]);

    if (alreadyPlays)
    {
        if (dropListed())
            writeDecision (ref, "plays as the DAW lists it already");

        for (const auto& [name, number] : toAsk)
            tellMatchOnce (ref, name, number);

        return;
    }

    // Starting from the saved chain keeps everything about the track other than its device list.
    auto chain = saved;
    chain.devices = std::move (devices);

    // The model can turn the edited chain down. Then the waiting chain and the told states go, and
    // a track that was already playing a listed chain is read again, so that it doesn't stay on a
    // list that no longer holds.
    if (!trackChainModel->putEditedChain (ref, std::move (chain)))
    {
        dropListed();
        forgetToldStates (ref, {});

        if (playsListed)
            trackChainModel->markForReread (ref);

        writeDecision (ref, "a change of its plug-ins played from the save on (what its chain is made from would change)");
        return;
    }

    for (const auto& [name, number] : toAsk)
        tellMatchOnce (ref, name, number);

    auto decision = juce::String ("plays as the DAW lists it now");

    if (!without.isEmpty())
        decision << ", without " << joined (without);

    if (diff.moved)
        decision << ", in its new order";

    if (!addedAtOnce.isEmpty())
        decision << ", with " << joined (addedAtOnce) << " added at once";

    if (!fromSave.isEmpty())
        decision << ", " << joined (fromSave) << " from the save on";

    writeDecision (ref, decision);
}

void TolvenSession::applyDawPluginState (const juce::String& trackId, int trackIndex, const juce::String& pluginName,
                                         int number, const juce::String& state)
{
    const auto key = trackKeyOf (trackId, trackIndex) + "|" + pluginName + "|" + juce::String (number);

    // Only an answer to what was asked counts.
    if (toldMatches.count (key) == 0)
        return;

    juce::MemoryBlock blob;

    // Base64 may come broken into lines, so white space is taken out before decoding.
    if (state.isNotEmpty())
        blob = stateFromBase64 (state.removeCharacters (" \r\n\t"));

    // An empty answer and one that can't be decoded both end here. The key stays among those asked
    // for, so a later answer for the same device is still taken.
    if (blob.isEmpty())
    {
        juce::Logger::writeToLog ("HALVERIN: " + pluginName + " plays at its defaults: its DAW gave no state for it");
        return;
    }

    juce::MemoryBlock component, controller;

    // The component part is required; the controller part may be empty.
    if (!splitVst3StateBlob (blob, component, controller) || component.isEmpty())
    {
        juce::Logger::writeToLog ("HALVERIN: " + pluginName + " plays at its defaults: the state its DAW told isn't a VST3's");
        return;
    }

    toldStates[key] = {std::move (component), std::move (controller)};
    juce::Logger::writeToLog ("HALVERIN: " + pluginName + " plays with the state its DAW told (" +
                              juce::String ((juce::int64)blob.getSize()) + " bytes)");

    // The state is stored before this, as the matching looks it up there. If the track doesn't
    // play a listed chain yet, the state waits for the next matching. The loop ends at the first
    // track found, since matching may change the entries it walks.
    for (const auto& entry : trackChainModel->getEntries())
    {
        const bool sameTrack = trackId.isNotEmpty() ? entry->ref.id == trackId : entry->ref.index == trackIndex;

        if (entry->loadedFromPendingChain && sameTrack)
        {
            matchReportedDevices (entry->ref);
            return;
        }
    }
}

//==============================================================================
std::vector<InstalledPlugin> TolvenSession::installedForAddedDevices()
{
    if (theSetup.listPlugins)
        return theSetup.listPlugins();

    if (!theSetup.scanPluginFolders)
        return {};

    // The CLAP host's counter of its list and the index's of its records: a module read for the
    // first time, or read again with other plug-ins, makes this list stale (a count of the files
    // or of the classes read would miss the second).
    const int clapCounter = clapListChangeCount();

    // Both counters must be unchanged for the kept list to be used; a change in either has the
    // folders looked through again.
    if (candidateIndexChanges == installed.changeCount() && candidateClapCounter == clapCounter)
        return addedCandidates;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::Array<juce::File> clapFiles;
    std::vector<InstalledClapPlugin> claps;

    for (const auto& info : installedClapPlugins (clapFiles))
        claps.push_back ({info.id, info.name, info.vendor, info.features});

    std::vector<BundleInfo> clapBundles, vst2Bundles, vst3Bundles;

    for (const auto& file : clapFiles)
        clapBundles.push_back (bundleFactsOf (file));

    for (const auto& file : findFilesWithExtension (vst2Folders(), ".so"))
        vst2Bundles.push_back (bundleFactsOf (file));

    // A module changed since it was examined keeps its classes until the next scan; counted
    // again as a file not examined, it would stand beside its own classes as a second maker.
    for (const auto& module : modulesNotInIndex (installed, findInstalledVst3Modules()))
        vst3Bundles.push_back (bundleFactsOf (module));

    std::vector<AudioUnitIdentity> audioUnits;

    if (theSetup.listAudioUnits)
        for (const auto& unit : theSetup.listAudioUnits())
            audioUnits.push_back ({unit.type, unit.subtype, unit.manufacturer, unit.name, unit.maker, {}});

    addedCandidates = listInstalledPlugins (installed, audioUnits, claps, clapBundles, vst2Bundles, vst3Bundles);
    candidateIndexChanges = installed.changeCount();
    // This is the count read before the listing began. If the listing itself reads modules and
    // raises the counter, the next call sees a difference and lists again.
    candidateClapCounter = clapCounter;
    juce::Logger::writeToLog ("HALVERIN: the installed plug-ins for one added in the DAW: " +
                              juce::String ((int)addedCandidates.size()) + " (" + juce::String ((int)clapBundles.size()) +
                              " CLAPs not looked at, " + juce::String ((int)vst3Bundles.size()) + " VST3s not examined, " +
                              juce::String ((int)vst2Bundles.size()) + " VST2s) in " +
                              juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started)) + " ms");
    return addedCandidates;
}

BundleInfo TolvenSession::bundleFactsOf (const juce::File& path)
{
    const auto plist = path.getChildFile ("Contents/Info.plist");
    // For a bundle the time of its property list counts, because a folder's own time need not
    // change when a file inside it does. A plain file is judged by its own time.
    const auto time = (plist.existsAsFile() ? plist : path).getLastModificationTime().toMilliseconds();
    const auto key = path.getFullPathName();
    const auto kept = bundleFacts.find (key);

    // A time of 0 means that none could be read. It can't show a change, so such a file is read
    // each time.
    if (kept != bundleFacts.end() && kept->second.first == time && time != 0)
        return kept->second.second;

    auto info = readBundleInfo (path);
    bundleFacts[key] = {time, info};
    return info;
}

juce::String TolvenSession::installedFormatFor (const juce::String& name)
{
    const auto candidates = installedForAddedDevices();

    // The tags are tried in this order, and the first one that leads to a VST3, CLAP or Audio Unit
    // decides. A match in another format goes on to the next tag, and an empty text means that
    // none was found.
    for (const auto* tag : {"PluginDevice", "AuPluginDevice", "CubaseInsert"})
    {
        const auto resolved = resolveChainDevice (name, tag, {values.dawLink, false, false}, candidates, {});

        if (resolved.status == 0 && resolved.plugin.has_value())
        {
            switch (resolved.plugin->format)
            {
            case formatVst3:
                return "VST3";
            case formatClap:
                return "CLAP";
            case formatAudioUnit:
                return "AU";
            default:
                break;
            }
        }
    }

    return {};
}

void TolvenSession::noteInstalledFormats (const TrackRef& track)
{
    const auto* entry = trackChainModel->findEntry (track);

    if (entry == nullptr || entry->state != TrackChainEntry::loaded)
        return;

    // The rows are looked through first and noted afterwards, so that the entry isn't changed
    // while it is being walked.
    std::vector<std::pair<int, juce::String>> toNote;

    for (size_t row = 0; row < entry->rows.size(); ++row)
    {
        const auto device = entry->deviceOfRow ((int)row);

        // Passed over are rows that stand for no device of the chain, devices that aren't VST2,
        // and rows that already have their answer.
        if (device < 0 || device >= (int)entry->chain.devices.size() ||
            entry->chain.devices[(size_t)device].kind != kindVst2 || entry->rows[row].vst2Counterpart.has_value())
            continue;

        toNote.emplace_back ((int)row, installedFormatFor (entry->rows[row].text.isNotEmpty()
                                                               ? entry->rows[row].text
                                                               : entry->chain.devices[(size_t)device].name));
    }

    const auto ref = entry->ref;

    for (const auto& [row, format] : toNote)
        trackChainModel->noteVst2Installed (ref, row, format);
}

//==============================================================================
juce::String TolvenSession::unsavedTrackText (const TrackRef& track, const TrackChain& chain)
{
    for (const auto& lane : lanes)
        if (isSameTrack (lane.track, track) && lane.monitorLane != nullptr)
            return {};

    // Without the DAW's own list there is nothing to tell the other track's chain apart by.
    const auto* listed = reportedDevicesOf (track);

    if (listed == nullptr || !hasUnsavedDevices (chain, liveDevicesOf (*listed)))
        return {};

    const bool waits = std::any_of (saveWaitTracks.begin(), saveWaitTracks.end(),
                                    [&] (const TrackRef& waiting) { return isSameTrack (waiting, track); });

    // Each track waits once in this list, however often the text is asked for. leaveSaveWait takes
    // it out again.
    if (!waits)
        saveWaitTracks.push_back (track);

    const juce::String word = dawNameText == "Live" ? "Set" : "project";
    return "The saved " + word + " has no track called " + track.name + " yet. Save the " + word + " in " +
           dawNameText + " to hear its plug-ins.";
}

void TolvenSession::leaveSaveWait (const TrackRef& track)
{
    const auto waiting = std::find_if (saveWaitTracks.begin(), saveWaitTracks.end(),
                                       [&] (const TrackRef& ref) { return isSameTrack (ref, track); });

    // The track leaves the list when the model takes the request to read it again. If it doesn't,
    // the track goes on waiting and the next call tries once more.
    if (waiting != saveWaitTracks.end() && trackChainModel->markForReread (track))
        saveWaitTracks.erase (waiting);
}

} // namespace quorlin::tolven
