/*
 * Builds a plain-text support report with headed sections for the program and machine, the plug-in
 * chains, the JSON files of the data folder and the end of the log. supportReportText gathers the
 * sections and writeSupportReport saves the result. JSON printed in full passes through
 * redactSecrets, which judges strings by member name and by shape; log lines have no member names,
 * so redactLogLine goes by shape alone and renameProductWord then changes the product word. The
 * index of installed plug-ins is shortened by summariseInstalledVst3 when it has the expected
 * form.
 */
#include "app/SupportReport.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/LinearBuild.h"
#include "app/base/LocalTimeText.h"
#include "app/base/OwnStore.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/TolvenLog.h"
#include "app/platform/SystemDescription.h"

#include <algorithm>
#include <map>
#include <string>

namespace quorlin::tolven
{
namespace
{
    constexpr int logLines = 500;
    constexpr juce::int64 fileLimitBytes = 8388608;
    constexpr const char* removed = "(removed)";

    // The report is written into one stream: a juce::String grown piece by piece copies all of
    // itself at every append.
    void addSection (juce::MemoryOutputStream& text, const juce::String& title, const juce::StringArray& lines)
    {
        text << "\n== " << title << " ==\n";

        if (lines.isEmpty())
            text << "(none)\n";

        for (auto& line : lines)
            text << line << "\n";
    }

    // Takes the JSON files of the folder and its subfolders, without following symbolic links.
    // Sorting them without regard to letter case makes the report independent of the order in
    // which the file system lists them.
    juce::String settingsSection (const juce::File& folder, const juce::String& armedChainText)
    {
        if (!folder.isDirectory())
            return "(no data folder)\n";

        // Windows matches "*.json" whatever the letter case; so does the report here.
        auto files = folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
        // std::remove_if keeps the order; juce::Array::removeIf moves the rest at each removal.
        const auto others =
            std::remove_if (files.begin(), files.end(),
                            [] (const juce::File& file) { return !file.getFileName().endsWithIgnoreCase (".json"); });
        // With five files of which three are JSON, others stands at index 3 and the two entries
        // from there on are removed.
        files.removeRange ((int)(others - files.begin()), (int)(files.end() - others));
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

        if (files.isEmpty())
            return "(none)\n";

        juce::MemoryOutputStream text;
        NameBudget reportNames ("the support report's data files");

        for (auto& file : files)
            text << "--- " << file.getRelativePathFrom (folder) << " ---\n"
                 << reportFileText (file, armedChainText, reportNames) << "\n";

        return text.toUTF8();
    }

    void appendText (std::u32string& points, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            points += (char32_t)p.getAndAdvance();
    }

    // A juce::String finds its nth character by walking from the start; a std::u32string reaches
    // it directly, which the scans below need to look before and behind a position.
    std::u32string codePoints (const juce::String& text)
    {
        std::u32string points;
        appendText (points, text);
        return points;
    }

    bool isLetterOrDigit (char32_t c)
    {
        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar)c);
    }

    bool isHexDigit (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::getHexDigitValue (c) >= 0;
    }

    /** Member names that say they hold a key, a secret or a sign of one. */
    bool isKeyLikeName (const juce::String& lowerName)
    {
        // A hit here is not enough to hide a value: redactedString also asks that the text looks
        // like a token.
        for (auto* word : {"key", "secret", "auth", "credential", "signature"})
            if (lowerName.contains (word))
                return true;

        return false;
    }

    // Expects the name in lower case. A hit removes the text whatever it looks like; "licen"
    // covers both "license" and "licence", and endsWith takes names such as "apikey".
    bool isSecretName (const juce::String& lowerName)
    {
        return lowerName.contains ("licen") || lowerName == "key" || lowerName.endsWith ("key") ||
               lowerName.contains ("serial") || lowerName.contains ("password") || lowerName.contains ("token");
    }

    // Under the name "signature" the text "none" is kept, being too short for a token, while 32
    // hex digits are removed. Under "password" both are removed, and a grouped key is removed
    // under any name.
    juce::var redactedString (const juce::String& text, const juce::String& memberName)
    {
        const auto name = memberName.toLowerCase();

        if (isSecretName (name) || looksLikeKey (text) || (isKeyLikeName (name) && looksLikeUngroupedToken (text)))
            return removed;

        // Comes after the key tests, so a text that they recognise is removed without its length
        // being told. A state of 16 characters or fewer stays readable.
        if (name.contains ("state") && text.length() > 16)
            return "(" + juce::String (text.length()) + " characters of settings, not included)";

        return text;
    }

    // Decides whether the TOLVEN at position at is to be replaced. Inside longer words, paths and
    // hyphenated names, or between matching quotes, it is kept: "open TOLVEN now" is changed,
    // "/TOLVEN" and "TOLVEN-x" are not. A neighbour beyond either end of the text is read as 0,
    // which the tests treat as no character.
    bool stripsProductWord (const std::u32string& s, size_t at)
    {
        constexpr size_t wordLength = 6;
        const char32_t before = at > 0 ? s[at - 1] : 0;
        const char32_t after = at + wordLength < s.size() ? s[at + wordLength] : 0;
        const char32_t afterNext = at + wordLength + 1 < s.size() ? s[at + wordLength + 1] : 0;

        auto isJoiner = [] (char32_t c) { return c == '-' || c == '/' || c == '\\' || c == '_'; };

        if (before != 0 && (isLetterOrDigit (before) || isJoiner (before) || before == '.'))
            return false;

        if (after != 0 && (isLetterOrDigit (after) || isJoiner (after)))
            return false;

        // A full stop counts as the end of a sentence unless a letter or digit follows: "TOLVEN."
        // is changed, "TOLVEN.log" is kept.
        if (after == '.' && afterNext != 0 && isLetterOrDigit (afterNext))
            return false;

        const bool quoted = (before == '"' && after == '"') || (before == '\'' && after == '\'') ||
                            (before == 0x201c && after == 0x201d) || (before == 0x2018 && after == 0x2019);

        if (quoted)
            return false;

        const std::u32string noLonger = U"no longer ";

        // The size test has to come first, because the unsigned subtraction would wrap round near
        // the start of the line.
        if (at >= noLonger.size() && s.compare (at - noLonger.size(), noLonger.size(), noLonger) == 0)
            return false;

        // A number behind a blank keeps the word, as in "TOLVEN 3".
        if (after == ' ' && afterNext != 0 && afterNext >= '0' && afterNext <= '9')
            return false;

        const std::u32string drasp = U" Drasp";
        // The start position is at most s.size(), which compare accepts. At the end of the text it
        // compares an empty rest, which differs, so the word is changed.
        return s.compare (at + wordLength, drasp.size(), drasp) != 0;
    }
} // namespace

juce::String supportReportText (const SupportReportInput& input)
{
    juce::MemoryOutputStream text;
    text << "HALVERIN support report\n";
    text << "Written: " << localDateTimeText (juce::Time::getCurrentTime()) << "\n";

    const auto megabytes = platform::physicalMemoryBytes() / 1048576 + 1;
    addSection (text, "App and PC",
                {input.programLine, "Windows: " + platform::operatingSystemText(),
                 "PC: " + platform::deviceDescriptionText() + ", " + juce::SystemStats::getCpuModel() + ", " +
                     juce::String (juce::SystemStats::getNumCpus()) + " cores, " + juce::String (megabytes) + " MB",
                 "Data folder: " + input.dataFolder.getFullPathName()});
    addSection (text, "Interface", input.interfaceLines);
    addSection (text, "DAW link", input.dawLinkLines);
    addSection (text, "Armed tracks and their chains", input.armedChainLines);
    addSection (text, "Plug-ins that didn't load", input.notLoadedLines);

    // The armed chains are passed on as one text, in which the plug-in names of the scan index are
    // looked up.
    text << "\n== Settings ==\n" << settingsSection (input.dataFolder, input.armedChainLines.joinIntoString ("\n"));

    juce::StringArray log;

    for (auto& line : readLogTail (input.dataFolder, logLines))
        log.add (renameProductWord (redactLogLine (line)));

    addSection (text, "Log, the last " + juce::String (logLines) + " lines", log);
    return text.toUTF8();
}

// Creates the parent folder when it is absent, and gives up before building the report if that
// fails.
bool writeSupportReport (const juce::File& output, const SupportReportInput& input)
{
    const auto folder = output.getParentDirectory();

    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;

    return writeTextFileSafely (output, supportReportText (input));
}

juce::String reportFileText (const juce::File& file, const juce::String& armedChainText)
{
    // A budget for this one file; settingsSection instead shares a single budget among all the
    // files it prints.
    NameBudget fileNames;
    return reportFileText (file, armedChainText, fileNames);
}

juce::String reportFileText (const juce::File& file, const juce::String& armedChainText, NameBudget& reportNames)
{
    const NameBudget::Scope names (reportNames);
    // The size is checked before anything is read, so a huge file is not loaded just to be left
    // out. 8388608 bytes are still read, 8388609 are not.
    const auto size = file.getSize();

    if (size > fileLimitBytes)
        return "(" + juce::String (size) + " bytes, too large; not included)";

    juce::var parsed;

    // The program's own stores hold more members than an outside file may: read in their form.
    if (parseJson (quorlin::tolven::textOfUtf8File (file), parsed, OwnStores::keyedPathsOfFile (file.getFileName()))
            .failed())
        return "(not readable as JSON; not included)";

    // An empty summary means that the index has no modules array; it is then printed like the
    // other files.
    if (file.getFileName() == "installed-vst3.json")
        if (const auto summary = summariseInstalledVst3 (parsed, armedChainText); summary.isNotEmpty())
            return summary;

    // The root has no member name, so a bare string there is judged by its shape alone.
    return JsonWriter::indented (redactSecrets (parsed, {}));
}

// Rebuilds the value level by level. Each member is judged under its own name and array elements
// under the name of their array, so in "tokens": ["a", "b"] both strings are removed. Only strings
// are judged; numbers and booleans pass unchanged.
juce::var redactSecrets (const juce::var& value, const juce::String& memberName)
{
    if (auto* object = value.getDynamicObject())
    {
        return withMembersMapped (*object, [] (const juce::Identifier& name, const juce::var& member)
                                  { return redactSecrets (member, name.toString()); });
    }

    if (auto* keyed = KeyedObject::of (value))
    {
        auto copy = KeyedObject::make();

        for (const auto& member : keyed->members())
            KeyedObject::of (copy)->set (member.name, redactSecrets (member.value, member.name));

        return copy;
    }

    if (auto* array = value.getArray())
    {
        juce::Array<juce::var> copy;

        for (auto& element : *array)
            copy.add (redactSecrets (element, memberName));

        return copy;
    }

    if (value.isString())
        return redactedString (value.toString(), memberName);

    return value;
}

// Recognises a UUID, or at least four groups of four to six letters or digits joined by dashes,
// with a digit somewhere. "AB12-CD34-EF56-GH78" passes; "some-file-name-here" has the right groups
// but no digit and fails.
bool looksLikeKey (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto length = trimmed.length();

    if (length < 16 || length > 64)
        return false;

    // Split at every dash, empty groups kept.
    juce::StringArray groups;

    // Two dashes in a row, or one at either end, give an empty group, which the length test
    // further down rejects.
    for (int from = 0;;)
    {
        const int dash = trimmed.indexOfChar (from, '-');
        groups.add (trimmed.substring (from, dash < 0 ? trimmed.length() : dash));

        if (dash < 0)
            break;

        from = dash + 1;
    }

    const int groupCount = groups.size();

    if (groupCount < 4)
        return false;

    // The UUID form is tested first, since its groups of 8 and 12 characters would fail the limit
    // of six below. It needs no digit.
    const bool uuidShape = groupCount == 5 && groups[0].length() == 8 && groups[1].length() == 4 &&
                           groups[2].length() == 4 && groups[3].length() == 4 && groups[4].length() == 12;

    if (uuidShape && trimmed.containsOnly ("0123456789abcdefABCDEF-"))
        return true;

    bool hasDigit = false;

    for (auto& group : groups)
    {
        if (group.length() < 4 || group.length() > 6)
            return false;

        for (auto p = group.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (!juce::CharacterFunctions::isLetterOrDigit (c))
                return false;

            hasDigit = hasDigit || juce::CharacterFunctions::isDigit (c);
        }
    }

    return hasDigit;
}

// Sixteen hex digits are enough by themselves; other text needs 20 characters with both a digit
// and a letter, so a long plain word is not taken for a token.
bool looksLikeUngroupedToken (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.length() < 16)
        return false;

    bool allHex = true, hasDigit = false, hasLetter = false;
    int padding = 0;

    for (auto p = trimmed.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '=')
        {
            ++padding;
            // The sign is no hex digit, so padded text has to meet the stricter rule at the end.
            allHex = false;
            continue;
        }

        // Padding only at the end.
        if (padding > 0)
            return false;

        // JUCE's character tests can also accept letters beyond ASCII; the range check keeps those
        // from counting as token characters.
        const bool ascii = c < 128;
        const bool digit = ascii && juce::CharacterFunctions::isDigit (c);
        const bool letter = ascii && juce::CharacterFunctions::isLetter (c);

        if (!(digit || letter || c == '+' || c == '/' || c == '_' || c == '-' || c == '.'))
            return false;

        allHex = allHex && isHexDigit (c);
        hasDigit = hasDigit || digit;
        hasLetter = hasLetter || letter;
    }

    // Base64 text ends in at most two padding signs.
    if (padding > 2)
        return false;

    if (allHex)
        return true;

    return trimmed.length() >= 20 && hasDigit && hasLetter;
}

// Splits the line into runs of letters, digits and dashes and replaces the runs that look like a
// key. In "id AB12-CD34-EF56-GH78, ok" the middle run becomes "(removed)", while the comma and the
// blanks are copied.
juce::String redactLogLine (const juce::String& line)
{
    const auto points = codePoints (line);
    std::u32string result;
    size_t runStart = 0;

    auto inRun = [] (char32_t c) { return isLetterOrDigit (c) || c == '-'; };

    // The extra round at i == points.size() closes a run that reaches the end of the line.
    for (size_t i = 0; i <= points.size(); ++i)
    {
        if (i < points.size() && inRun (points[i]))
            continue;

        // Two separators in a row leave an empty run between them, with nothing to test or copy.
        if (i > runStart)
        {
            if (looksLikeKey (textOfCodePoints (std::u32string_view (points).substr (runStart, i - runStart))))
                appendText (result, removed);
            else
                result.append (points, runStart, i - runStart);
        }

        if (i < points.size())
            result += points[i];

        runStart = i + 1;
    }

    return textOfCodePoints (result);
}

juce::String renameProductWord (const juce::String& line)
{
    const auto points = codePoints (line);
    const std::u32string word = U"TOLVEN";
    std::u32string result;
    size_t from = 0;

    for (;;)
    {
        const auto at = points.find (word, from);

        if (at == std::u32string::npos)
            break;

        result.append (points, from, at - from);
        // The neighbours are read from points, which stays unchanged, so an earlier replacement
        // neither shifts nor alters what is tested here.
        result += stripsProductWord (points, at) ? U"HALVERIN" : U"TOLVEN";
        from = at + word.size();
    }

    result.append (points, from, points.size() - from);
    return textOfCodePoints (result);
}

// A name counts wherever it occurs in the chain text, so a short name inside a longer one matches
// too; the module is then printed in full instead of as a name.
bool moduleInArmedChain (const juce::var& module, const juce::String& armedChainText)
{
    if (auto* classes = module.getProperty ("classes", {}).getArray())
        for (auto& entry : *classes)
            if (const auto name = entry.getProperty ("name", {}).toString();
                name.isNotEmpty() && armedChainText.contains (name))
                return true;

    return false;
}

// Returns an empty text when there is no modules array. Modules that have an error, were not
// examined or are in an armed chain are printed in full; the others are reduced to names grouped
// by vendor.
juce::String summariseInstalledVst3 (const juce::var& index, const juce::String& armedChainText)
{
    // Held in a local variable so that the array stays alive for the pointer taken from it.
    const auto modulesValue = index.getProperty ("modules", {});
    auto* modules = modulesValue.getArray();

    if (modules == nullptr)
        return {};

    int plugins = 0, inFull = 0;
    juce::StringArray fullTexts;
    std::map<juce::String, juce::StringArray> namesByVendor; // juce::String orders by code point: UTF-8 byte order

    for (auto& module : *modules)
    {
        const auto classesValue = module.getProperty ("classes", {});
        auto* classes = classesValue.getArray();
        // Counts the classes of each module, including modules printed in full and classes without
        // a name.
        plugins += classes != nullptr ? classes->size() : 0;

        // A missing "examined" counts as true, so its absence alone does not put a module among
        // those in full.
        const bool shownInFull = module.getProperty ("error", {}).toString().isNotEmpty() ||
                                 !static_cast<bool> (module.getProperty ("examined", true)) ||
                                 moduleInArmedChain (module, armedChainText);

        if (shownInFull)
        {
            ++inFull;
            fullTexts.add (JsonWriter::indented (redactSecrets (module, {})));
            continue;
        }

        if (classes == nullptr)
            continue;

        for (auto& entry : *classes)
        {
            const auto name = entry.getProperty ("name", {}).toString();
            const auto vendor = entry.getProperty ("vendor", {}).toString().trim();

            if (name.isNotEmpty())
                namesByVendor[vendor.isNotEmpty() ? vendor : juce::String ("(no vendor)")].add (name);
        }
    }

    juce::StringArray lines;
    // With 120 modules of which 3 are printed in full, the line gives 120 files, 3 in full and 117
    // more as names.
    lines.add ("(the scan of installed plug-ins, shortened: " + juce::String (modules->size()) + " VST3 files, " +
               juce::String (plugins) + " plug-ins found; " + juce::String (inFull) +
               " in full below because they failed to load, have an error or are in an armed chain; " +
               juce::String (modules->size() - inFull) + " more as names under their vendor)");
    lines.addArray (fullTexts);

    for (auto& [vendor, names] : namesByVendor)
    {
        auto sorted = names;
        // The stable sort leaves names that differ only in letter case in the order of the scan.
        std::stable_sort (sorted.begin(), sorted.end(),
                          [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });
        lines.add ("VST3 / " + vendor + ": " + sorted.joinIntoString (", "));
    }

    return lines.joinIntoString ("\n");
}

} // namespace quorlin::tolven
