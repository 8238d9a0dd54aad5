/*
 * Reads, writes and sets aside the program's settings files, and keeps two in-memory lists of what
 * went wrong for the notices. A read first waits for the queued writes, then gives a file's whole
 * object or void, moving a bad file aside when asked. A save goes through a hidden sibling and a
 * rename, and its outcome adds or clears the path's entry in the failure list. Both lists sit
 * behind one mutex, which isn't held while files are touched or lines logged. The last two
 * functions find and delete the temporaries of writes that never reached their rename.
 */
#include "app/base/SettingsFileStore.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/KeyedObject.h"
#include "app/base/LinearBuild.h"
#include "app/base/OwnStoreWriter.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    // The window reads these lists on the message thread, but files are read and saved from
    // worker threads too.
    std::mutex listsLock;
    juce::StringArray setAsideNames;
    // At most one entry per full path: noteSaveFailure updates an entry it finds, and a later good
    // save erases it.
    std::vector<SaveFailure> failures;

    // Every line end as CR LF, one that is already so kept, in one pass: juce::String::replace
    // copies the whole text again at each line.
    std::string withCrLf (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();
        std::string out;
        // Room for one added byte in sixteen: 1600 bytes reserve 1700, so up to 100 bare line ends
        // need no reallocation.
        out.reserve (size + size / 16);

        for (size_t i = 0; i < size; ++i)
        {
            // savedSizeOf in OwnStore.cpp counts line ends by this same test, so a change here
            // must be made there too. "a\nb\r\n" goes from 5 bytes to 6: only the first line end
            // gains a CR.
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                out += '\r';

            out += bytes[i];
        }

        return out;
    }

    bool syncToDisk (const juce::File& file)
    {
        // fsync works on the file, not on what this descriptor wrote, so a read-only one opened
        // after the stream closed still covers its bytes.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            return false;

        const bool synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
    }
} // namespace

juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable)
{
    return readSettingsFile (file, sizeLimitBytes, setAsideWhenUnreadable, KeyedPaths());
}

juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable,
                            NameBudget& budget)
{
    const NameBudget::Scope names (budget);
    return readSettingsFile (file, sizeLimitBytes, setAsideWhenUnreadable, KeyedPaths());
}

// Must not be called from work queued on OwnStoreWriter: the writer counts as busy until that work
// returns, so the wait below would never end.
juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable,
                            const KeyedPaths& keyedPaths)
{
    // What a store asked to write is read back.
    OwnStoreWriter::shared().waitForWrites();

    if (file == juce::File() || !file.existsAsFile())
        return {};

    const auto size = file.getSize();

    // An empty file counts as missing, not as unreadable, so it is never set aside.
    if (size == 0)
        return {};

    juce::var parsed;
    bool readable = false;

    // A file of exactly the limit is still read. A larger one isn't loaded at all and stays
    // unreadable.
    if (size <= sizeLimitBytes)
    {
        // Bytes that aren't UTF-8 make the file unreadable: read with stand-in characters, the
        // next save would replace the damaged file with no copy of it kept.
        const auto text = wholeUtf8TextOfFile (file);
        // Valid JSON is not enough: a root that is an array, a number or a string is refused. A
        // keyed root is no DynamicObject, hence the second test.
        readable = text.has_value() && parseJson (*text, parsed, keyedPaths).wasOk() &&
                   (parsed.getDynamicObject() != nullptr || KeyedObject::of (parsed) != nullptr);
    }

    if (readable)
        return parsed;

    // Moved, not copied, so the next save under this name can't replace the damaged content. Void
    // is returned whether or not the move works.
    if (setAsideWhenUnreadable)
        setAsideUnreadable (file, false);

    return {};
}

bool setAsideUnreadable (const juce::File& file, bool whole)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto baseName = file.getFileName() + ".unreadable-" + stamp;

    // A second set-aside within the same second gets a numbered name: the first copy is
    // evidence and must not be replaced.
    auto target = file.getSiblingFile (baseName);

    // The second copy ends in "-2", and the last name tried ends in "-999".
    for (int n = 2; target.exists() && n < 1000; ++n)
        target = file.getSiblingFile (baseName + "-" + juce::String (n));

    // Tested again because the loop may end with every name taken, and moveFileTo would replace an
    // existing target.
    const bool done = !target.exists() && (whole ? file.copyFileTo (target) : file.moveFileTo (target));

    if (!done)
    {
        juce::Logger::writeToLog ("TOLVEN: couldn't read " + file.getFullPathName() + ", and couldn't set it aside");
        return false;
    }

    {
        const std::lock_guard<std::mutex> guard (listsLock);
        // The file's own name is kept, not the stamped one, so a file set aside twice is listed
        // once.
        setAsideNames.addIfNotAlreadyThere (file.getFileName());
    }

    juce::Logger::writeToLog ("TOLVEN: couldn't read " + file.getFullPathName() + (whole ? " whole" : "") +
                              "; kept as " + target.getFileName());
    return true;
}

bool writeTextFileSafely (const juce::File& file, const juce::String& text, bool crLf)
{
    if (file == juce::File())
        return false;

    // Lies in the target's folder, so the rename stays on one file system. Its destructor deletes
    // the sibling on each early return below.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto converted = crLf ? withCrLf (text) : std::string();
    // Points into converted or text, so both must live until the write is done.
    const auto* bytes = crLf ? converted.data() : text.toRawUTF8();
    const auto byteCount = crLf ? converted.size() : text.getNumBytesAsUTF8();

    {
        // The block closes the stream before the size is checked, the data synced and the file
        // renamed.
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (!out.openedOk() || !out.setPosition (0) || out.truncate().failed())
            return false;

        if (!out.write (bytes, byteCount))
            return false;

        out.flush();

        // Buffered bytes may reach the disk only at the flush, so a full disk can show here
        // although write succeeded.
        if (out.getStatus().failed())
            return false;
    }

    if (text.isNotEmpty() && temporary.getFile().getSize() == 0)
        return false;

    // The rename is only as safe as the data under it: put the bytes on disk first.
    syncToDisk (temporary.getFile());

    if (!temporary.overwriteTargetFileWithTemporary())
    {
        juce::Logger::writeToLog ("TOLVEN: couldn't write " + file.getFullPathName());
        return false;
    }

    return true;
}

// Safe to run on the writer's thread, as saveOwnStore does: it never waits for the queue.
bool saveSettingsFile (const juce::File& file, const juce::String& text, const juce::String& whatIsLost, bool plural)
{
    if (writeTextFileSafely (file, text))
    {
        clearSaveFailure (file);
        return true;
    }

    noteSaveFailure (file, whatIsLost, plural);
    return false;
}

void noteSaveFailure (const juce::File& file, const juce::String& whatIsLost, bool plural, bool full)
{
    auto loss = settingsFileLoss (file.getFileName());

    // Without a phrase the caller's plural is ignored too, since the looked-up phrase brings its
    // own.
    if (whatIsLost.isNotEmpty())
    {
        loss.what = whatIsLost;
        loss.plural = plural;
    }

    const auto path = file.getFullPathName();
    bool isNew = true;

    {
        const std::lock_guard<std::mutex> guard (listsLock);

        for (auto& failure : failures)
        {
            if (failure.path == path)
            {
                failure.what = loss.what;
                failure.plural = loss.plural;
                // The latest reason wins: a store first refused as full and later failing on disk
                // no longer shows as full.
                failure.full = full;
                isNew = false;
            }
        }

        if (isNew)
            failures.push_back ({path, loss.what, loss.plural, full});
    }

    // A file that keeps failing is logged once per run until it saves again.
    if (isNew)
        juce::Logger::writeToLog ("TOLVEN: couldn't save " + path + " (" + loss.what + ")");
}

void clearSaveFailure (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const std::lock_guard<std::mutex> guard (listsLock);
    // Does nothing when the path has no entry. Once erased, the path's next failure is new again
    // and is logged.
    std::erase_if (failures, [&] (const SaveFailure& f) { return f.path == path; });
}

FileLoss settingsFileLoss (const juce::String& fileName)
{
    struct Row
    {
        const char* name;
        const char* what;
        bool plural;
        const char* whatToDo;
    };

    static const Row rows[] = {
        {"tolven-settings.json", "your settings", true, "Choose them again in Settings."},
        {"order.json", "the order of your presets and which one is the default", false,
         "Put your presets in order again and choose the default one."},
        {"tolven-chain-sources.json", "which preset each track plays", false, "Choose a preset for each track again."},
        {"tolven-input-chains.json", "your input effects", true, "Add your input effects again."},
        {"tolven-own-sends.json", "the sends you added in HALVERIN", true, "Add your sends again."},
        {"tolven-return-stand-ins.json", "the plug-ins you chose for your Return tracks", true,
         "Choose those plug-ins again."},
        {"tolven-device-stand-ins.json", "the plug-ins you chose in place of your DAW's own effects", true,
         "Choose those plug-ins again."},
        {"tolven-own-effect-settings.json", "the settings you made on HALVERIN's own effects", true,
         "Set those effects again."},
        {"tolven-native-params-seen.json", "what HALVERIN learned about your DAW's own effects", false,
         "HALVERIN learns it again as you play."},
        // The window's own file is no preset: it takes the words of HALVERIN's other files.
        {"tolven-window.json", "one of HALVERIN's own files", false, "Set up again what is missing."},
    };

    auto name = fileName;
    const int suffix = name.indexOf (".unreadable-");

    // "order.json.unreadable-20250101-120000" is looked up as "order.json".
    if (suffix >= 0)
        name = name.substring (0, suffix);

    for (const auto& row : rows)
        if (name == row.name)
            return {row.what, row.plural, row.whatToDo};

    // Has to follow the table: a ".json" name without a row is taken for a preset, and
    // "order.json" would be too.
    if (name.endsWith (".json"))
        return {"one of your presets", false, "Make that preset again."};

    return {"one of HALVERIN's own files", false, "Set up again what is missing."};
}

std::vector<SaveFailure> saveFailures()
{
    const std::lock_guard<std::mutex> guard (listsLock);
    // Returns a copy made under the lock, so the caller can walk it while other threads note
    // failures.
    return failures;
}

juce::StringArray setAsideFiles()
{
    const std::lock_guard<std::mutex> guard (listsLock);
    return setAsideNames;
}

void clearSetAsideFiles()
{
    const std::lock_guard<std::mutex> guard (listsLock);
    setAsideNames.clear();
}

bool isLeftoverWriteTemporary (const juce::String& fileName)
{
    if (!fileName.startsWithChar ('.') || fileName.length() < 3)
        return false;

    const auto isHex = [] (juce::juce_wchar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto isLetterOrDigit = [] (juce::juce_wchar c)
    { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

    // ".<name>.json.XXXXXX": the registry stand-in's mkostemp sibling.
    if (const auto tail = fileName.getLastCharacters (12); fileName.length() > 13 && tail.startsWith (".json."))
    {
        // The tail is ".json." and the characters at 6 to 11: ".order.json.aB3x9Z" passes, while
        // ".order.json.aB3x-Z" goes on to the next form.
        bool all = true;
        for (int i = 6; i < 12; ++i)
            all = all && isLetterOrDigit (tail[i]);
        if (all)
            return true;
    }

    // ".<stem>_temp<1 to 8 hex digits>" and then the target's extension, if it has one.
    const int mark = fileName.lastIndexOf ("_temp");
    // The dot and at least one letter of the stem must come before the mark: "._temp1f" has it at
    // 1 and is refused.
    if (mark < 2)
        return false;

    // In ".order_temp1f3a.json" the mark is at 6, so digits start at 11 and end stops at 15,
    // leaving ".json". A ninth hex digit would be left over and fail the extension test.
    int end = mark + 5, digits = 0;
    while (end < fileName.length() && isHex (fileName[end]) && digits < 8)
        ++end, ++digits;

    if (digits == 0)
        return false;

    if (end == fileName.length())
        return true;

    const auto extension = fileName.substring (end);
    // One extension only: ".json" passes, "." and ".json.bak" don't.
    return extension.startsWithChar ('.') && extension.length() > 1 && !extension.substring (1).containsChar ('.');
}

int removeLeftoverWriteTemporaries (const juce::File& folder, bool withSubfolders)
{
    if (!folder.isDirectory())
        return 0;

    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    int removed = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, withSubfolders, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        // A link is left alone whatever its name, and a file changed within the last minute may
        // belong to a write still under way.
        if (file.isSymbolicLink() || !isLeftoverWriteTemporary (file.getFileName()) ||
            file.getLastModificationTime() > oldest)
            continue;

        // A file that can't be deleted is passed over and not counted.
        if (file.deleteFile())
            ++removed;
    }

    if (removed > 0)
        juce::Logger::writeToLog ("TOLVEN: removed " + juce::String (removed) +
                                  " temporary files that writes cut short left in " + folder.getFullPathName());

    return removed;
}

} // namespace quorlin::tolven
