// What the session keeps for the DAW following and the control-surface link: the DAW's open
// project, the link's context, the followed track's output routing and the controller
// settings per DAW, saved with the session's settings.

#include "session/TolvenSession.h"

#include "ui/sharedwords/OutputChannels.h"

namespace quorlin::tolven
{
namespace
{
    // Per-DAW values live under the link's id, which must be a JUCE identifier.
    bool isUsableDawId (const juce::String& dawId)
    {
        // The character set is the one juce::Identifier accepts. The empty test has to stand
        // beside it, because containsOnly is true for an empty string.
        return dawId.isNotEmpty() &&
               dawId.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:#@$%");
    }

    // Gives three answers: a stored true, a stored false, or nullopt when the id is unusable, the
    // var holds no object or nothing was stored for this DAW. The callers put their own default in
    // the last case.
    std::optional<bool> storedFlag (const juce::var& object, const juce::String& dawId)
    {
        if (!isUsableDawId (dawId))
            return std::nullopt;

        // hasProperty tells a stored false from a missing value; getProperty alone returns a void
        // var for the latter, which also converts to false.
        if (auto* stored = object.getDynamicObject(); stored != nullptr && stored->hasProperty (dawId))
            return (bool)stored->getProperty (dawId);

        return std::nullopt;
    }

    // Upper bound for the folder list of one DAW: with six stored, a seventh put in front pushes
    // the last one out.
    constexpr int rememberedFolders = 6;

    juce::File absoluteFile (const juce::var& text)
    {
        const auto path = text.toString();
        // The path is tested before a juce::File is built from it, as that constructor expects an
        // absolute path. Numbers, void vars and relative paths read from the settings become an
        // empty File.
        return text.isString() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // Returns a void var when there is no entry. Asking a void var for a property gives the
    // default passed in, so the getters below chain getProperty without a check of their own.
    juce::var projectEntry (const juce::var& projects, const juce::String& dawId)
    {
        if (!isUsableDawId (dawId) || !projects.isObject())
            return {};

        return projects.getProperty (dawId, {});
    }

    // Changes the var in place and replaces anything that is not an object with a new one. The id
    // becomes an identifier unchecked here, so callers test it with isUsableDawId first.
    void setFlag (juce::var& object, const juce::String& dawId, bool on)
    {
        if (!object.isObject())
            object = juce::var (new juce::DynamicObject());

        object.getDynamicObject()->setProperty (dawId, on);
    }
} // namespace

void TolvenSession::setProject (const juce::File& projectFile)
{
    bool changedProject = false;

    // Only an entry that belongs to another saved project shows a change. Preset edits and entries
    // without a project file do not count, while an empty projectFile differs from any set one, so
    // closing the project counts as a change.
    for (const auto& entry : trackChainModel->getEntries())
        if (!isPresetEditRef (*entry) && entry->ref.projectFile != juce::File() &&
            entry->ref.projectFile != projectFile)
            changedProject = true;

    if (changedProject)
    {
        // Runs while the old project's entries still exist; keepOnlyProject below drops them.
        selectedChainGoing (projectFile);
        // Forgotten first: closing runs the old copies' code, whose loop may take the new
        // project's reports.
        reportedLists.clear();
        deviceListTimes.clear();
        returns.clear();
        trackChainModel->keepOnlyProject (projectFile);
    }
    else if (projectFile == juce::File() || !trackChainModel->closeUnkeptWithoutProject())
    {
        // With no change of project there is work only if the new file is set and the model did
        // close something. With an empty file the model is not even asked, as the first test ends
        // the condition.
        return;
    }

    updateLaneChains();
    changed();
}

void TolvenSession::setDawTrackOutput (const juce::String& kindText, const juce::String& channelText)
{
    // Kept even while automatic output is off, so that the overload without arguments can choose
    // again from the last routing told.
    trackOutputKind = kindText;
    trackOutputChannel = channelText;
    setDawTrackOutput();
}

void TolvenSession::setDawTrackOutput()
{
    // Both the setup and the user's own setting must allow it; otherwise an output chosen by hand
    // would be overwritten by the followed track's.
    if (!theSetup.chooseAutomatically || !values.outputAutomatic)
        return;

    for (const auto& entry : interfaces)
    {
        if (entry.name != values.audio.interface || entry.outputNames.isEmpty())
            continue;

        // Only the first entry of the chosen interface with outputs is looked at.
        const auto first = ui::outputChannelsOf (trackOutputKind, trackOutputChannel, entry.outputNames.size());

        // No value means the routing names no usable output, and the present one stays. An equal
        // value is skipped so that the interface is not applied again for nothing.
        if (first.has_value() && *first != values.audio.output)
        {
            // A copy of the whole choice, so that interface, input device and buffer stay as they
            // are and just the output differs.
            auto choice = values.audio;
            choice.output = *first;
            applyInterfaceChoice (choice);
        }

        return;
    }
}

bool TolvenSession::readsChainsItself() const noexcept
{
    // The last test needs linkChainReader to be set already, which is why setProjectContext stores
    // the reader before it calls this.
    return abilities.readsChains && !abilities.tellsReturnTracks && linkChainReader != nullptr;
}

void TolvenSession::setProjectContext (const LinkAbilities& linkAbilities,
                                       std::function<ChainHandOver (const TrackRef&)> chainReader,
                                       const juce::String& name)
{
    // The members come first, since readsChainsItself works from them. The reader is copied into
    // linkChainReader and only afterwards moved into the model; the other way round the session
    // would keep an empty function.
    abilities = linkAbilities;
    dawNameText = name;
    // Set even for an empty name: statusFacts needs both a known and a non-empty name before it
    // calls the DAW by it.
    dawNameKnown = true;
    linkChainReader = chainReader;

    trackChainModel->readSends = readsChainsItself();
    trackChainModel->setChainReader (std::move (chainReader));
    trackChainModel->dawName = name;
    // Rechecked last, when the model already has the new reader, the sends flag and the DAW's
    // name.
    trackChainModel->recheckChains();
    changed();
}

void TolvenSession::setControllerUnits (int units)
{
    // Compared after limiting: 0 becomes 1 and 9 becomes 4, so asking for 9 with 4 stored neither
    // saves nor tells of a change.
    const int limited = juce::jlimit (1, 4, units);

    if (limited == values.controllerUnits)
        return;

    values.controllerUnits = limited;
    saveSettings();
    changed();
}

std::optional<bool> TolvenSession::controllerNameRowsFor (const juce::String& dawId) const
{
    // No default is put in here: nullopt reaches the caller, who can tell "never chosen" from a
    // stored false.
    return storedFlag (values.controllerNameRows, dawId);
}

void TolvenSession::setControllerNameRows (const juce::String& dawId, bool on)
{
    if (!isUsableDawId (dawId))
        return;

    // Written even when equal: a stored value is a choice made.
    setFlag (values.controllerNameRows, dawId, on);
    saveSettings();
    changed();
}

bool TolvenSession::controllerMutesTracksFor (const juce::String& dawId) const
{
    return storedFlag (values.controllerMutesTracks, dawId).value_or (true);
}

void TolvenSession::setControllerMutesTracks (const juce::String& dawId, bool on)
{
    // Compared with the value in effect, not the stored one: switching on with nothing stored
    // writes nothing, as the default is already true.
    if (!isUsableDawId (dawId) || on == controllerMutesTracksFor (dawId))
        return;

    setFlag (values.controllerMutesTracks, dawId, on);
    saveSettings();
    changed();
}

bool TolvenSession::strictProjectPickFor (const juce::String& dawId) const
{
    // The fallback depends on the DAW, and a stored false still wins over a default of true.
    return storedFlag (values.strictProjectPick, dawId).value_or (strictProjectPickDefault (dawId));
}

juce::File TolvenSession::projectFileFor (const juce::String& dawId) const
{
    return absoluteFile (projectEntry (values.projects, dawId).getProperty ("file", {}));
}

juce::Array<juce::File> TolvenSession::projectFoldersFor (const juce::String& dawId) const
{
    juce::Array<juce::File> folders;

    // The vars in this chain are temporaries, but the array they share is still held by
    // values.projects, so the pointer stays good for the loop. Anything but an array gives null
    // and an empty list.
    if (const auto* stored = projectEntry (values.projects, dawId).getProperty ("folders", {}).getArray())
        for (const auto& text : *stored)
            if (const auto folder = absoluteFile (text); folder != juce::File())
                folders.addIfNotAlreadyThere (folder);

    return folders;
}

ProjectPick TolvenSession::projectHowFor (const juce::String& dawId) const
{
    // rememberProject writes no "how" for ProjectPick::none, so that case arrives here as an empty
    // text.
    return projectPickFromName (projectEntry (values.projects, dawId).getProperty ("how", {}).toString());
}

juce::File TolvenSession::projectDawOpenFor (const juce::String& dawId) const
{
    return absoluteFile (projectEntry (values.projects, dawId).getProperty ("dawOpen", {}));
}

juce::Time TolvenSession::pickedProjectFor (const juce::String& dawId) const
{
    const auto entry = projectEntry (values.projects, dawId);
    const auto file = projectFileFor (dawId);

    // A pick counts only for the file it was made for. If the pick was for one project and another
    // is remembered now, the answer is the null time.
    if (file == juce::File() || entry.getProperty ("pickedFile", {}).toString() != file.getFullPathName())
        return {};

    const auto at = (juce::int64)entry.getProperty ("pickedAt", 0);
    return at > 0 ? juce::Time (at) : juce::Time();
}

void TolvenSession::rememberProject (const juce::String& dawId, const juce::File& projectFile, ProjectPick how,
                                     const juce::File& dawOpen)
{
    // What the DAW had open matters only for a pick by hand. It is dropped before the comparison,
    // so a differing dawOpen with another kind of pick is no change and saves nothing.
    const auto keptOpen = how == ProjectPick::hand ? dawOpen : juce::File();

    if (!isUsableDawId (dawId) || (projectFileFor (dawId) == projectFile && projectHowFor (dawId) == how &&
                                   projectDawOpenFor (dawId) == keptOpen))
        return;

    auto folders = projectFoldersFor (dawId);

    if (projectFile != juce::File())
    {
        // Removing and inserting moves a known folder to the front instead of listing it twice: A,
        // B, C with a project in B becomes B, A, C. Without a project file the list passes through
        // unchanged.
        const auto folder = watchFolderOf (projectFile);
        folders.removeAllInstancesOf (folder);
        folders.insert (0, folder);

        while (folders.size() > rememberedFolders)
            folders.removeLast();
    }

    // This var keeps the old entry alive while its successor is built. The new object is owned by
    // nobody until it is wrapped in a var further down.
    const auto old = projectEntry (values.projects, dawId);
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("file", projectFile != juce::File() ? projectFile.getFullPathName() : juce::String());

    juce::Array<juce::var> folderTexts;
    for (const auto& folder : folders)
        folderTexts.add (folder.getFullPathName());
    entry->setProperty ("folders", folderTexts);

    if (how != ProjectPick::none)
        entry->setProperty ("how", projectPickName (how));

    if (keptOpen != juce::File())
        entry->setProperty ("dawOpen", keptOpen.getFullPathName());

    // The time of a pick survives only when the file is the same, for instance when just the way
    // it was chosen changes. Another file starts without one.
    if (projectFile != juce::File() && old.isObject() &&
        old.getProperty ("pickedFile", {}).toString() == projectFile.getFullPathName())
    {
        entry->setProperty ("pickedFile", old.getProperty ("pickedFile", {}));
        entry->setProperty ("pickedAt", old.getProperty ("pickedAt", {}));
    }

    // The other DAWs' entries first, in their stored order, this one last; copied at once, as
    // setProperty looks through every entry set before it.
    auto* projects = new juce::DynamicObject();
    if (auto* stored = values.projects.getDynamicObject())
        projects->getProperties() = stored->getProperties();

    // Setting a name that exists would leave it in its old place, so it is removed first: A, B, C
    // with B remembered becomes A, C, B.
    projects->getProperties().remove (dawId);
    projects->setProperty (dawId, juce::var (entry));
    values.projects = juce::var (projects);
    saveSettings();
    changed();
}

void TolvenSession::setPickedProject (const juce::String& dawId, const juce::File& projectFile, juce::Time when)
{
    // Works only for the file that rememberProject has already stored for this DAW; called before
    // it, or with another file, nothing is written.
    if (projectFile == juce::File() || projectFileFor (dawId) != projectFile)
        return;

    // The var returned shares its object with values.projects, so the properties set below go
    // straight into the settings, and the pointer outlives the temporary var.
    auto* entry = projectEntry (values.projects, dawId).getDynamicObject();
    if (entry == nullptr)
        return;

    entry->setProperty ("pickedFile", projectFile.getFullPathName());
    entry->setProperty ("pickedAt", when.toMilliseconds());
    saveSettings();
}

//==============================================================================
TolvenSession::ChainStatus TolvenSession::chainStatusOf (const TrackRef& track) const
{
    ChainStatus status;
    const auto* entry = trackChainModel->findEntry (track);

    if (entry == nullptr)
        return status;

    // Filled in before the state is looked at, so an entry that is held or still being read also
    // reports its counts and notes.
    status.loadedCount = entry->loadedCount;
    status.deviceCount = entry->toLoadCount;
    status.message = entry->message;
    status.handOverNote = entry->projectTrackName;
    status.jobNote = entry->dryReason;
    status.busy = entry->rereadWanted || entry->pendingChain.has_value();

    // An entry held until its track is armed counts as none.
    if (entry->heldUntilArmed)
        return status;

    switch (entry->state)
    {
    case TrackChainEntry::toRead:
        status.state = 1;
        return status;
    case TrackChainEntry::reading:
        status.state = 2;
        return status;
    case TrackChainEntry::cannotCopy:
        status.state = 5;
        return status;
    case TrackChainEntry::loaded:
        status.state = 3;
        break;
    default:
        return status;
    }

    for (const auto& lane : lanes)
    {
        if (!isSameTrack (lane.track, track))
            continue;

        // A loaded chain counts as playing (4) only with the tracks open, the engine running and
        // its lane among the playing ones. If the tracks are not open and an error is known, that
        // error replaces the entry's message. A loaded track with no lane stays at 3.
        if (openForTracks && monitorEngine.isPlaying() && isPlayingLane (lane))
            status.state = 4;
        else if (!openForTracks && lastErrorText.isNotEmpty())
        {
            status.state = 5;
            status.message = lastErrorText;
        }
    }

    return status;
}

std::vector<TrackRef> TolvenSession::wantedChainRefs() const
{
    // Playing tracks come first, whatever the state of their chains; the loop then adds the loaded
    // chains of other tracks.
    auto refs = playingTrackRefs();

    for (const auto& entry : trackChainModel->getEntries())
    {
        const auto& ref = entry->ref;

        if (entry->state != TrackChainEntry::loaded || ref.isReturn || isPresetEditRef (*entry) ||
            isMakePresetRef (*entry))
            continue;

        // refs grows during the loop, so this also keeps out a second entry for a track that was
        // just added.
        if (std::none_of (refs.begin(), refs.end(), [&] (const TrackRef& r) { return isSameTrack (r, ref); }))
            refs.push_back (ref);
    }

    return refs;
}

juce::StringArray TolvenSession::presetEditNames() const
{
    juce::StringArray names;

    for (const auto& entry : trackChainModel->getEntries())
        if (isPresetEditRef (*entry))
            names.addIfNotAlreadyThere (entry->ref.name);

    return names;
}

bool TolvenSession::trackWouldPlayChain (const juce::String& name) const
{
    // Answers true where the question does not arise: the link reads no chains, track plug-ins are
    // neither followed nor shown, or the name is already among trackNames.
    if (!abilities.readsChains || (!values.followTrackPlugins && !pluginsShown) || trackNames.contains (name))
        return true;

    // A reference with nothing but a name, so the source is found without the track's id or
    // project file.
    TrackRef track;
    track.name = name;
    return chainSourceOf (track).kind != ChainOrigin::dry;
}

juce::StringArray TolvenSession::keptDawTrackIds() const
{
    juce::StringArray ids;

    for (const auto& entry : trackChainModel->getEntries())
    {
        const auto& ref = entry->ref;

        // Unlike wantedChainRefs, this takes entries in any state, also ones not loaded yet. An
        // entry without an id is left out.
        if (ref.id.isNotEmpty() && !ref.isReturn && !isPresetEditRef (*entry) && !isMakePresetRef (*entry))
            ids.add (ref.id);
    }

    return ids;
}

} // namespace quorlin::tolven
