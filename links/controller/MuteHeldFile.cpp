/*
 * Reads and writes the JSON file of held mutes. read sorts the array's elements into two kinds and
 * remembers the file's text; write builds the new text with textOf and touches the disk only when
 * that differs or the file is gone. Both share the remembered text, so read belongs before the
 * first write: without it, an unchanged file is written once more.
 */
#include "links/controller/MuteHeldFile.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/LinearText.h"
#include "app/base/SettingsFileStore.h"

namespace quorlin::tolven
{

namespace
{
    // A value of another type counts as missing, so a damaged row can't bring in a number as a
    // name.
    juce::String textOr (const juce::var& object, const char* key)
    {
        const auto value = object.getProperty (key, {});
        return value.isString() ? value.toString() : juce::String();
    }

    bool flagOf (const juce::var& object, const char* key)
    {
        const auto value = object.getProperty (key, {});
        return value.isBool() && (bool)value;
    }

    // Answers 0, which the ledger takes as an unknown file time, when the property is missing or
    // isn't a number.
    juce::int64 fileTimeOf (const juce::var& object)
    {
        const auto value = object.getProperty ("file_time", {});
        return value.isInt() || value.isInt64() || value.isDouble() ? (juce::int64)value : 0;
    }
} // namespace

MuteHeldFile::MuteHeldFile (juce::File file, juce::String dawId) : where (std::move (file)), daw (std::move (dawId)) {}

juce::String MuteHeldFile::textOf (const juce::String& dawId, const HeldFileRows& rows)
{
    juce::Array<juce::var> tracks;

    for (auto& row : rows.flRows)
        tracks.add (row);

    for (auto& row : rows.ledgerRows)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("id", row.key);
        object->setProperty ("name", row.name);
        object->setProperty ("project", row.project);
        object->setProperty ("file_time", row.fileTime);

        // The two flags are written only when set; read takes a missing one as false.
        if (row.givenBack)
            object->setProperty ("given_back", true);

        if (row.saved)
            object->setProperty ("saved", true);

        tracks.add (juce::var (object));
    }

    auto* top = new juce::DynamicObject();
    top->setProperty ("daw", dawId);
    top->setProperty ("tracks", tracks);
    return JsonWriter::indented (juce::var (top));
}

HeldFileRows MuteHeldFile::read()
{
    HeldFileRows rows;

    if (!where.existsAsFile())
        return rows;

    const auto text = quorlin::tolven::textOfUtf8File (where);
    // Line ends are evened out so that CRLF ends alone don't count as a changed text.
    remembered = replacedAll (text, "\r\n", "\n");
    const auto tracks = parseJson (text).getProperty ("tracks", {});

    if (auto* array = tracks.getArray())
        for (auto& element : *array)
        {
            if (!element.isObject())
                continue;

            // An "index" marks an FL Studio row, which is kept as parsed and goes back through
            // textOf as it is.
            if (element.hasProperty ("index"))
            {
                rows.flRows.push_back (element);
                continue;
            }

            KeptMute row;
            row.key = textOr (element, "id");

            // The ledger finds a mute by its key, so a row without one is dropped.
            if (row.key.isEmpty())
                continue;

            row.name = textOr (element, "name");
            row.project = textOr (element, "project");
            row.givenBack = flagOf (element, "given_back");
            row.fileTime = fileTimeOf (element);
            row.saved = flagOf (element, "saved");
            rows.ledgerRows.push_back (row);
        }

    return rows;
}

bool MuteHeldFile::write (const HeldFileRows& rows)
{
    if (rows.flRows.empty() && rows.ledgerRows.empty())
    {
        // deleteFile also succeeds on a file that is already gone, so remembered text is cleared
        // in that case too.
        const bool deleted = (!where.exists() && remembered.isEmpty()) || where.deleteFile();

        if (deleted)
            remembered.clear();

        return deleted;
    }

    const auto text = textOf (daw, rows);

    // A file taken away since (by hand, by a clean-up) is written again: the next start must
    // still know these mutes.
    if (text == remembered && where.existsAsFile())
        return true;

    if (!where.getParentDirectory().createDirectory() || !writeTextFileSafely (where, text, true))
        return false;

    // Set only on success: otherwise the comparison above would skip the retry.
    remembered = text;
    return true;
}

} // namespace quorlin::tolven
