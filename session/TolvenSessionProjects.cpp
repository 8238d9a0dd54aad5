// What the session keeps for the DAW following and the control-surface link: the DAW's open
// project, the link's context, the followed track's output routing and the controller
// settings per DAW, saved with the session's settings.

#include "session/TolvenSession.h"

#include "ui/words/OutputChannels.h"

namespace quorlin::tolven
{
namespace
{
    // Per-DAW values live under the link's id, which must be a JUCE identifier.
    bool isUsableDawId (const juce::String& dawId)
    {
        return dawId.isNotEmpty() &&
               dawId.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:#@$%");
    }

    std::optional<bool> storedFlag (const juce::var& object, const juce::String& dawId)
    {
        if (!isUsableDawId (dawId))
            return std::nullopt;

        if (auto* stored = object.getDynamicObject(); stored != nullptr && stored->hasProperty (dawId))
            return (bool)stored->getProperty (dawId);

        return std::nullopt;
    }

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

    for (const auto& entry : trackChainModel->getEntries())
        if (!isPresetEditRef (*entry) && entry->ref.projectFile != juce::File() &&
            entry->ref.projectFile != projectFile)
            changedProject = true;

    if (changedProject)
    {
        trackChainModel->keepOnlyProject (projectFile);
        reportedLists.clear();
        deviceListTimes.clear();
        returns.clear();
    }
    else if (projectFile == juce::File() || !trackChainModel->closeUnkeptWithoutProject())
    {
        return;
    }

    updateLaneChains();
    changed();
}

void TolvenSession::setDawTrackOutput (const juce::String& kindText, const juce::String& channelText)
{
    trackOutputKind = kindText;
    trackOutputChannel = channelText;
    setDawTrackOutput();
}

void TolvenSession::setDawTrackOutput()
{
    if (!theSetup.chooseAutomatically || !values.outputAutomatic)
        return;

    for (const auto& entry : interfaces)
    {
        if (entry.name != values.audio.interface || entry.outputNames.isEmpty())
            continue;

        // Only the first entry of the chosen interface with outputs is looked at.
        const auto first = ui::outputChannelsOf (trackOutputKind, trackOutputChannel, entry.outputNames.size());

        if (first.has_value() && *first != values.audio.output)
        {
            auto choice = values.audio;
            choice.output = *first;
            applyInterfaceChoice (choice);
        }

        return;
    }
}

bool TolvenSession::readsChainsItself() const noexcept
{
    return abilities.readsChains && !abilities.tellsReturnTracks && linkChainReader != nullptr;
}

void TolvenSession::setProjectContext (const LinkAbilities& linkAbilities,
                                       std::function<ChainHandOver (const TrackRef&)> chainReader,
                                       const juce::String& name)
{
    abilities = linkAbilities;
    dawNameText = name;
    dawNameKnown = true;
    linkChainReader = chainReader;

    trackChainModel->readSends = readsChainsItself();
    trackChainModel->setChainReader (std::move (chainReader));
    trackChainModel->dawName = name;
    trackChainModel->recheckChains();
    changed();
}

void TolvenSession::setControllerUnits (int units)
{
    const int limited = juce::jlimit (1, 4, units);

    if (limited == values.controllerUnits)
        return;

    values.controllerUnits = limited;
    saveSettings();
    changed();
}

std::optional<bool> TolvenSession::controllerNameRowsFor (const juce::String& dawId) const
{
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
    if (!isUsableDawId (dawId) || on == controllerMutesTracksFor (dawId))
        return;

    setFlag (values.controllerMutesTracks, dawId, on);
    saveSettings();
    changed();
}

bool TolvenSession::strictProjectPickFor (const juce::String& dawId) const
{
    return storedFlag (values.strictProjectPick, dawId).value_or (false);
}

juce::StringArray TolvenSession::keptDawTrackIds() const
{
    juce::StringArray ids;

    for (const auto& entry : trackChainModel->getEntries())
    {
        const auto& ref = entry->ref;

        if (ref.id.isNotEmpty() && !ref.isReturn && !ref.id.startsWith ("preset-edit:") &&
            !ref.id.startsWith ("make-preset:"))
            ids.add (ref.id);
    }

    return ids;
}

} // namespace quorlin::tolven
