#include "app/base/OwnStore.h"

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"

namespace quorlin::tolven
{
namespace
{
    juce::String fullKey (const juce::File& file)
    {
        return "store full " + file.getFullPathName();
    }
} // namespace

KeyedPaths OwnStores::keyedPathsOfFile (const juce::String& fileName)
{
    if (fileName == "tolven-settings.json")
        return settings().keyedPaths;

    if (fileName == "tolven-chain-sources.json")
        return chainSources().keyedPaths;

    for (const char* table :
         {"tolven-return-stand-ins.json", "tolven-device-stand-ins.json", "tolven-own-effect-settings.json"})
        if (fileName == table)
            return standInTable().keyedPaths;

    return {};
}

juce::var readOwnStore (const juce::File& file, const OwnStoreForm& form, bool setAsideWhenUnreadable)
{
    auto value = readSettingsFile (file, form.byteLimit, setAsideWhenUnreadable, form.keyedPaths);
    // Measured as it is read, so that the first change of a run doesn't walk the whole store
    // while the window waits.
    if (const auto* keyed = KeyedObject::of (value))
        (void)keyed->savedSize (0);
    return value;
}

bool isGoneProject (const juce::String& projectPath)
{
    if (!juce::File::isAbsolutePath (projectPath))
        return false;

    // Only its own folder, there without it, says the project went. A folder that is missing
    // may be on a drive that is unplugged or a share that is offline, under a folder that stays
    // (as /media/<user> does): its projects may come back.
    const juce::File project (projectPath);
    return !project.exists() && project.getParentDirectory() != project && project.getParentDirectory().isDirectory();
}

juce::int64 savedSizeOf (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    juce::int64 lineEnds = 0;

    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++lineEnds;

    return (juce::int64)size + lineEnds;
}

bool saveOwnStore (const juce::File& file, const juce::var& root, const OwnStoreForm& form,
                   const std::function<int()>& makeRoom)
{
    // Measured, not written: a full store would otherwise be written out whole at every change
    // only to learn that it is full.
    auto size = savedSizeOfJson (root);

    if (size > form.byteLimit && makeRoom)
    {
        if (const auto dropped = makeRoom(); dropped > 0)
        {
            juce::Logger::writeToLog ("TOLVEN: " + file.getFileName() + " reached its limit of " +
                                      juce::String (form.byteLimit) + " bytes, so " + juce::String (dropped) +
                                      (dropped == 1 ? " entry" : " entries") +
                                      " of projects that are gone went (store full)");
            size = savedSizeOfJson (root);
        }
    }

    if (size > form.byteLimit)
    {
        // Once while it stays full, not at every change.
        logOnChange (fullKey (file),
                     "TOLVEN: " + file.getFileName() + " would pass its limit of " + juce::String (form.byteLimit) +
                         " bytes, so it was not saved; the change lasts until HALVERIN quits (store full)");
        noteSaveFailure (file, {}, false, true);
        return false;
    }

    forgetLogKey (fullKey (file));
    OwnStoreWriter::shared().queue (file, [file, taken = takenForWriting (root)]
                                    { saveSettingsFile (file, JsonWriter::indented (taken)); });
    return true;
}

} // namespace quorlin::tolven
