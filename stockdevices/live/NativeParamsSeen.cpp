/*
 * Collects parameter rows as JSON objects and writes them to one file, adding a row only when its
 * key is new. The keys and rows lists grow together, in noteParam and in loadOnce, and a change to
 * one must be made to the other. Noting a row first loads what earlier runs stored, so a save
 * writes old and new rows together. Saving does nothing until a note has set the dirty flag.
 */
#include "stockdevices/live/NativeParamsSeen.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    constexpr juce::int64 fileSizeLimit = 4 * 1024 * 1024;
    constexpr int classCut = 48, deviceCut = 48, nameCut = 64, textCut = 24;

    // Cuts the names exactly as noteParam does when storing them, so a row loaded from the file
    // gives the same key as a fresh report. The device name, text and range are not part of it:
    // the same parameter on a renamed device is not added again.
    juce::String rowKey (const juce::String& className, const juce::String& originalName, const juce::String& name,
                         const juce::String& why)
    {
        return className.substring (0, classCut) + "|" + originalName.substring (0, nameCut) + "|" +
               name.substring (0, nameCut) + "|" + why;
    }

    // JSON has no way to write infinity or NaN, so such a bound is stored as null.
    juce::var finiteOrNull (double value)
    {
        return std::isfinite (value) ? juce::var (value) : juce::var();
    }
} // namespace

juce::File NativeParamsSeen::nativeParamsSeenFile() const
{
    // Without a data folder there is no file, and both loading and saving take the empty result as
    // nothing to do.
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("tolven-native-params-seen.json");
}

void NativeParamsSeen::loadOnce()
{
    if (loaded)
        return;
    // Set before reading, so a missing or unusable file is tried once and not again on each note.
    loaded = true;
    const auto file = nativeParamsSeenFile();
    if (file == juce::File())
        return;
    const auto stored = readSettingsFile (file, fileSizeLimit, true);
    const auto* held = stored["rows"].getArray();
    if (held == nullptr)
        return;
    for (const auto& element : *held)
    {
        // The limit holds for stored rows too, so a longer file is cut to its first 2000 usable
        // rows.
        if (int (rows.size()) >= maxRows)
            break;
        if (!element.isObject())
            continue;
        keys.add (rowKey (element["class"].toString(), element["original_name"].toString(), element["name"].toString(),
                          element["why"].toString()));
        rows.push_back (element);
    }
}

bool NativeParamsSeen::noteParam (const juce::String& className, const juce::String& deviceName,
                                  const LiveParamRow& row, const juce::String& why)
{
    // Has to come before the duplicate check, or rows from earlier runs would be added a second
    // time.
    loadOnce();
    const auto key = rowKey (className, row.originalName, row.name, why);
    if (int (rows.size()) >= maxRows || keys.contains (key))
        return false;

    // The raw pointer is reference counted by juce::var and gets its owner in emplace_back below,
    // so no return may be put between the two.
    auto* object = new juce::DynamicObject();
    object->setProperty ("class", className.substring (0, classCut));
    object->setProperty ("device", deviceName.substring (0, deviceCut));
    object->setProperty ("original_name", row.originalName.substring (0, nameCut));
    object->setProperty ("name", row.name.substring (0, nameCut));
    object->setProperty ("text", row.text.substring (0, textCut));
    object->setProperty ("min", finiteOrNull (row.min));
    object->setProperty ("max", finiteOrNull (row.max));
    object->setProperty ("why", why);
    keys.add (key);
    rows.emplace_back (object);
    dirty = true;
    return true;
}

bool NativeParamsSeen::noteUnknownClasses (const juce::String& className, const juce::String& deviceName,
                                           const std::vector<LiveParamRow>& reported)
{
    bool added = false;
    // The call stands left of the "||" on purpose: the other way round, the first added row would
    // stop the remaining ones from being noted.
    for (const auto& row : reported)
        added = noteParam (className, deviceName, row, "class not known") || added;
    return added;
}

bool NativeParamsSeen::noteUnknownParams (const juce::String& className, const juce::String& deviceName,
                                          const std::vector<LiveParamRow>& reported, const NativeParamResult& result)
{
    bool added = false;
    for (const auto& row : reported)
    {
        const auto shown = shownNameOf (row);
        // A name in both lists is noted once, as not known.
        if (result.unknown.contains (shown))
            added = noteParam (className, deviceName, row, "name not known") || added;
        else if (result.unread.contains (shown))
            added = noteParam (className, deviceName, row, "text not read") || added;
    }
    return added;
}

bool NativeParamsSeen::saveNativeParamsSeen()
{
    const auto file = nativeParamsSeenFile();
    // The folder must already exist, as it is not created here. Rows that could not be written
    // stay dirty in memory.
    if (!dirty || file == juce::File() || !folder.isDirectory())
        return false;

    juce::Array<juce::var> held;
    for (const auto& row : rows)
        held.add (row);
    auto* object = new juce::DynamicObject();
    object->setProperty ("about",
                         "Live's own devices: parameters TOLVEN's table did not know or could not read (stage 18).");
    object->setProperty ("rows", held);

    // The rows hold names and texts the DAW sent; only a strict JSON writer keeps them readable.
    // Its line feeds inside texts are escaped, so the file takes the data files' line ends.
    if (!writeTextFileSafely (file, JsonWriter::indented (juce::var (object))))
        return false;
    dirty = false;
    return true;
}

} // namespace quorlin::tolven
