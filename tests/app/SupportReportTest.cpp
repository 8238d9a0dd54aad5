/*
 * Checks what a support report shows and what it holds back. The first tests take the text rules
 * one at a time: secrets and long plug-in states in JSON, key-like words, log lines, and the
 * shortened index of installed plug-ins. The next ones read single files through reportFileText(),
 * where a file's name and size decide how it is treated. The fixture then builds a data folder and
 * compares the whole written report, in which those rules must work together without changing the
 * folder.
 */
#include "app/SupportReport.h"

#include "app/base/JsonWriter.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Reads the literal as UTF-8, which juce::String doesn't assume for a plain char pointer; without
// it the accented letters in these tests would be garbled.
juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String (juce::CharPointer_UTF8 (json)));
}

// Goes through parsing and compact writing, so a match also proves that the members keep their
// order and that untouched values survive.
juce::String redacted (const char* json)
{
    return JsonWriter::compact (redactSecrets (parse (json), {}));
}
} // namespace

TEST (SupportReportTest, SecretMembersAndLongStatesAreTakenOut)
{
    struct Case
    {
        const char* json;
        // Expected texts containing "(removed)" need the ~ delimiter, because a bracket followed
        // by a quote would end a plain raw string.
        const char* expected;
    };

    // Names match without regard to case, and "key" counts at the end of a name: "monkey" is
    // removed, "keyboard" and "keys" stay. A list passes its name on to the strings directly in it
    // but not to objects inside, so "x" under "serials" stays. States are cut above 16 characters,
    // counted as characters: seventeen é are reported as 17 though they take 34 bytes. A token
    // without dashes goes under "keyData" but stays under "cid".
    const Case cases[] = {
        {R"({"licenceCode":"abc","LICENSE":"abc","Key":"abc","apiKEY":"abc","monkey":"abc"})",
         R"~({"licenceCode":"(removed)","LICENSE":"(removed)","Key":"(removed)","apiKEY":"(removed)","monkey":"(removed)"})~"},
        {R"({"serialNumber":"abc","PassWord":"abc","accessTOKEN":"abc","keyboard":"abc","keys":"abc"})",
         R"~({"serialNumber":"(removed)","PassWord":"(removed)","accessTOKEN":"(removed)","keyboard":"abc","keys":"abc"})~"},
        // Only strings are secrets; numbers and flags under such names stay.
        {R"({"serial":5,"token":true,"password":null})", R"({"serial":5,"token":true,"password":null})"},
        {R"({"serials":["a","b",{"name":"x","id":"y"},7]})",
         R"~({"serials":["(removed)","(removed)",{"name":"x","id":"y"},7]})~"},
        {R"({"pluginState":"12345678901234567","pluginSTATE":"1234567890123456"})",
         R"~({"pluginState":"(17 characters of settings, not included)","pluginSTATE":"1234567890123456"})~"},
        {R"({"stateA":"ééééééééééééééééé"})", R"~({"stateA":"(17 characters of settings, not included)"})~"},
        {R"({"states":["12345678901234567",{"inner":"12345678901234567"}]})",
         R"~({"states":["(17 characters of settings, not included)",{"inner":"12345678901234567"}]})~"},
        // A text in the form of a key goes under any name.
        {R"({"name":"0f8fad5b-d9cb-469f-a165-70867728950e","other":"AB12C-DE34F-GH56I-JK78L"})",
         R"~({"name":"(removed)","other":"(removed)"})~"},
        {R"(["ABCD-EFGH-IJKL-MNOP","2024-01-15","Big-Room-Hall-Verb"])",
         R"(["ABCD-EFGH-IJKL-MNOP","2024-01-15","Big-Room-Hall-Verb"])"},
        // Tokens without dashes in members that say they hold keys.
        {R"({"keyData":"9f86d081884c7d659a2feaa0c55ad015","clientSecret":"dGhpcyBpcyBhIHNlY3JldCB0b2tlbjE=",)"
         R"("authorization":"Bearer abc","keyName":"C major","cid":"9f86d081884c7d659a2feaa0c55ad015"})",
         R"~({"keyData":"(removed)","clientSecret":"(removed)","authorization":"Bearer abc","keyName":"C major",)~"
         R"("cid":"9f86d081884c7d659a2feaa0c55ad015"})"},
    };

    for (auto& c : cases)
        EXPECT_EQ (redacted (c.json), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.json;
}

TEST (SupportReportTest, WhatLooksLikeAKey)
{
    struct Case
    {
        const char* text;
        bool key;
    };

    // Apart from UUIDs, a key here has at least four groups of four to six letters or digits, with
    // a digit somewhere. The rows on length sit on both sides of the limit: thirteen groups of
    // four and twelve dashes make 64 characters and pass, one more group makes 69 and fails. The
    // UUID with a final g shows both rules failing, since its groups of eight and twelve are too
    // long for an ordinary key.
    const Case cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},     // a UUID
        {"  0F8FAD5B-D9CB-469F-A165-70867728950E  ", true}, // trimmed first
        {"0f8fad5b-d9cb-469f-a165-70867728950g", false},    // not hexadecimal, and its groups are too long
        {"AB12C-DE34F-GH56I-JK78L", true},                  // four groups of five with digits
        {"ABCD12-EF34-GH56-IJ78", true},
        {"ABCD-EFGH-IJKL-MNOP", false},                                                   // no digit
        {"2024-01-15", false},                                                            // three groups
        {"AB1-CDEF-GHIJ-KLMN", false},                                                    // a group of three
        {"ABCDEF1-GHIJ-KLMN-OPQR", false},                                                // a group of seven
        {"AB12-CD34--EF56-GH78", false},                                                  // an empty group
        {"AB1C-DE2F-GH3I", false},                                                        // too short
        {"AB1C-DE2F-GH3I-JK4L-AB1C-DE2F-GH3I-JK4L-AB1C-DE2F-GH3I-JK4L-AB1C", true},       // 64 characters
        {"AB1C-DE2F-GH3I-JK4L-AB1C-DE2F-GH3I-JK4L-AB1C-DE2F-GH3I-JK4L-AB1C-DE2F", false}, // 69
        {"AB1C-DE2F-GH3I-JK#L", false},
        {"ÄB1C-DE2F-GH3I-JK4L", true}, // letters need not be ASCII
    };

    for (auto& c : cases)
        EXPECT_EQ (looksLikeKey (juce::String (juce::CharPointer_UTF8 (c.text))), c.key) << c.text;

    // The rule for undashed text asks for at least sixteen characters, a digit and no spaces; dots
    // are allowed, and equals signs only at the end. It is looser than the grouped form, which is
    // why the redaction above applies it only where the member's name hints at a key.
    const Case tokens[] = {
        {"9f86d081884c7d65", true},                     // sixteen hexadecimal digits
        {"9f86d081884c7d6", false},                     // fifteen
        {"dGhpcyBpcyBhIHNlY3JldA==", true},             // Base64 with padding
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0", true}, // a signed token
        {"GermanQwertzKeyboardLayout", false},          // no digit
        {"Bearer dGhpcyBpcyBhIHNlY3JldA", false},       // a space
        {"abc=def=ghi0123456789", false},               // padding in the middle
    };

    for (auto& c : tokens)
        EXPECT_EQ (looksLikeUngroupedToken (c.text), c.key) << c.text;
}

TEST (SupportReportTest, LogLinesAreMadeSafeAndNamedForTheProduct)
{
    struct Case
    {
        const char* line;
        const char* expected;
    };

    // Only the key itself is replaced, so the braces and full stop round the UUID stay. A
    // timestamp survives because its date has three groups, and a dashed plug-in name because it
    // has no digit.
    const Case redactions[] = {
        {"2024-01-15 10:00:00.123  TOLVEN: start, 1.1.0", "2024-01-15 10:00:00.123  TOLVEN: start, 1.1.0"},
        {"licence AB12C-DE34F-GH56I-JK78L accepted", "licence (removed) accepted"},
        {"id {0f8fad5b-d9cb-469f-a165-70867728950e}.", "id {(removed)}."},
        {"loads Big-Room-Hall-Verb", "loads Big-Room-Hall-Verb"},
        {"", ""},
    };

    for (auto& c : redactions)
        EXPECT_EQ (redactLogLine (c.line), c.expected) << c.line;

    // Occurrences are judged one by one, so a line can keep one and change another. The word stays
    // inside longer words, paths and file names, before " 2" or " Drasp", after "no longer", and
    // when quoted alone. A full stop followed by a space ends a sentence and allows the change,
    // while the one in "TOLVEN.json" doesn't. A quote on one side only, as in "TOLVEN driver",
    // doesn't protect it either.
    const Case renames[] = {
        {"TOLVEN: start", "HALVERIN: start"},
        {"x TOLVEN y TOLVEN", "x HALVERIN y HALVERIN"},
        {"TOLVEN 2 is the old one", "TOLVEN 2 is the old one"},
        {"wrote C:\\Users\\me\\TOLVEN\\tolven.log", "wrote C:\\Users\\me\\TOLVEN\\tolven.log"},
        {"see tolven-settings.json and TOLVEN.json", "see tolven-settings.json and TOLVEN.json"},
        {"TOLVEN. Then", "HALVERIN. Then"},
        {"TOLVEN Drasp and TOLVENDrasp", "TOLVEN Drasp and TOLVENDrasp"},
        {"the \"TOLVEN\" driver, 'TOLVEN'", "the \"TOLVEN\" driver, 'TOLVEN'"},
        {"the \xe2\x80\x9cTOLVEN\xe2\x80\x9d and \xe2\x80\x98TOLVEN\xe2\x80\x99 words",
         "the \xe2\x80\x9cTOLVEN\xe2\x80\x9d and \xe2\x80\x98TOLVEN\xe2\x80\x99 words"},
        {"a \"TOLVEN driver\"", "a \"HALVERIN driver\""},
        {"it is no longer TOLVEN, but TOLVEN", "it is no longer TOLVEN, but HALVERIN"},
        {"MY_TOLVEN TOLVEN_X 2TOLVEN TOLVENS", "MY_TOLVEN TOLVEN_X 2TOLVEN TOLVENS"},
        {"TOLVENTOLVEN", "TOLVENTOLVEN"},
        {"TOLVEN", "HALVERIN"},
    };

    for (auto& c : renames)
        EXPECT_EQ (renameProductWord (juce::String (juce::CharPointer_UTF8 (c.line))),
                   juce::String (juce::CharPointer_UTF8 (c.expected)))
            << c.line;
}

TEST (SupportReportTest, TheInstalledIndexIsShortened)
{
    EXPECT_EQ (summariseInstalledVst3 (parse (R"({"modules":[]})"), {}),
               "(the scan of installed plug-ins, shortened: 0 VST3 files, 0 plug-ins found; 0 in full below because "
               "they failed to load, have an error or are in an armed chain; 0 more as names under their vendor)");
    // An empty list still produces the heading with zeros, but "modules" that isn't an array, or a
    // root that isn't an object, gives an empty string.
    EXPECT_EQ (summariseInstalledVst3 (parse (R"({"modules":{}})"), {}), "");
    EXPECT_EQ (summariseInstalledVst3 (parse ("[1]"), {}), "");

    // The classes add up to 0 + 0 + 1 + 4 + 1 = 6 plug-ins. Broken has an error, Unseen wasn't
    // examined and Armed is in a chain, which makes 3 in full and leaves Many and Other as names.
    // The empty error text in Other doesn't count as an error.
    const auto index = parse (R"({"modules":[
        {"path":"/p/Broken.vst3","error":"no factory","classes":[]},
        {"path":"/p/Unseen.vst3","examined":false},
        {"path":"/p/Armed.vst3","classes":[{"cid":"AA","name":"Armed Verb","vendor":"Zeta","licenseKey":"s"}]},
        {"path":"/p/Many.vst3","classes":[{"name":"beta","vendor":" Zeta "},{"name":"Alpha","vendor":"Zeta"},
                                          {"name":"gamma","vendor":"Ärger"},{"name":"Lone","vendor":""}]},
        {"path":"/p/Other.vst3","examined":true,"error":"","classes":[{"name":"Delta","vendor":"Acme"}]}
    ]})");

    const auto summary = summariseInstalledVst3 (index, "Vocal: Armed Verb, EQ\nGuitar: dry");
    juce::StringArray lines;
    lines.addLines (summary);

    EXPECT_EQ (lines[0], "(the scan of installed plug-ins, shortened: 5 VST3 files, 6 plug-ins found; 3 in full below "
                         "because they failed to load, have an error or are in an armed chain; 2 more as names "
                         "under their vendor)");

    // The modules in full, redacted; then one line per vendor, vendors in byte order.
    EXPECT_TRUE (summary.contains ("\"path\": \"/p/Broken.vst3\""));
    EXPECT_TRUE (summary.contains ("\"path\": \"/p/Unseen.vst3\""));
    // Modules shown in full pass through the same redaction as other JSON.
    EXPECT_TRUE (summary.contains ("\"licenseKey\": \"(removed)\""));
    EXPECT_FALSE (summary.contains ("/p/Many.vst3"));

    // "(" sorts before the letters, and the UTF-8 bytes of Ä sort after Z. " Zeta " and "Zeta" are
    // trimmed into one vendor whose names are sorted without regard to case. Armed Verb is missing
    // from that line because its module is already shown in full.
    const juce::StringArray vendorLines{"VST3 / (no vendor): Lone", "VST3 / Acme: Delta", "VST3 / Zeta: Alpha, beta",
                                        juce::String (juce::CharPointer_UTF8 ("VST3 / \xc3\x84rger: gamma"))};
    // Stops the test before a short summary could make the loop below start at a negative index.
    ASSERT_GE (lines.size(), 4);
    juce::StringArray last;
    for (int i = lines.size() - 4; i < lines.size(); ++i)
        last.add (lines[i]);
    EXPECT_EQ (last, vendorLines);

    // Only an exact name in an armed chain counts.
    EXPECT_TRUE (moduleInArmedChain (index["modules"][2], "Armed Verb"));
    EXPECT_FALSE (moduleInArmedChain (index["modules"][2], "armed verb"));
    // A module without classes has no name to find, so it can't be in a chain.
    EXPECT_FALSE (moduleInArmedChain (index["modules"][0], "anything"));
}

// The program's own stores hold more tracks and projects than an outside file's object may:
// they are shown whole, their states taken out as anywhere else.
TEST (SupportReportTest, TheProgramsOwnStoresAreShownWhole)
{
    test::TemporaryHome home;
    juce::MemoryOutputStream table;
    table << "{";
    // Writes 5000 members, one per project, each holding a track with a 24-character state. That
    // is over the 16 characters a state may have, so the length has to appear in its place.
    for (int i = 0; i < 5000; ++i)
        table << (i == 0 ? "" : ",") << "\"/music/song " << i << ".als\":{\"id:" << i
              << "||Comp#0\":{\"class\":\"own:comp\",\"state\":\"aGVsbG8gd29ybGQgYWdhaW4h\"}}";
    // The file name is what earns the wider limit; the content is identical in both halves of this
    // test.
    const auto file = home.home().getChildFile ("tolven-device-stand-ins.json");
    table << "}";
    ASSERT_TRUE (file.replaceWithText (table.toString()));

    const auto shown = reportFileText (file, {});
    EXPECT_TRUE (shown.contains ("\"/music/song 4999.als\": {")) << shown.substring (0, 200);
    EXPECT_TRUE (shown.contains ("\"state\": \"(24 characters of settings, not included)\""));
    EXPECT_FALSE (shown.contains ("aGVsbG8"));

    // The same text under another name is outside data, and keeps its limits.
    const auto other = home.home().getChildFile ("other.json");
    ASSERT_TRUE (other.replaceWithText (table.toString()));
    // Going over the limit refuses the whole file with the same message as broken JSON; it isn't
    // cut to a shorter object.
    EXPECT_EQ (reportFileText (other, {}), "(not readable as JSON; not included)");
}

TEST (SupportReportTest, FilesThatCantBeShownAreNamedWithTheirReason)
{
    test::TemporaryHome home;
    const auto folder = home.home();

    const auto large = folder.getChildFile ("large.json");
    {
        // The scope closes the stream, so the bytes are on disk before the size is read.
        juce::FileOutputStream out (large);
        // One byte more than 8 * 1024 * 1024 = 8388608, and the message gives this exact size.
        out.writeRepeatedByte (' ', 8388609);
    }
    EXPECT_EQ (reportFileText (large, {}), "(8388609 bytes, too large; not included)");

    const auto broken = folder.getChildFile ("broken.json");
    broken.replaceWithText ("{\"a\": ");
    EXPECT_EQ (reportFileText (broken, {}), "(not readable as JSON; not included)");

    // An index without a "modules" array is shown as any other file.
    const auto index = folder.getChildFile ("installed-vst3.json");
    index.replaceWithText (R"({"modules":"none","token":"t"})");
    // The one-letter token is removed too: under such a name the length of the text doesn't
    // matter.
    EXPECT_EQ (reportFileText (index, {}), "{\n  \"modules\": \"none\",\n  \"token\": \"(removed)\"\n}");
}

namespace
{
/** A data folder as a user's might look after a crash, and the report written over it. */
struct SupportReportFileTest : ::testing::Test
{
    // Must stay the first member, since the two below are initialised from it in order of
    // declaration.
    test::TemporaryHome home;
    juce::File folder = home.dataFolder();
    // SetUp() doesn't create the "out" folder, so writing the report has to.
    juce::File output = home.home().getChildFile ("out/report.txt");

    void SetUp() override
    {
        folder.getChildFile ("tolven-presets").createDirectory();
        folder.getChildFile ("tolven-settings.json")
            .replaceWithText (R"({"interface":"Scarlett 2i2","licenceKey":"AB12C-DE34F-GH56I-JK78L","buffer":64})");
        // Ten times "QUJD" makes a state of 40 characters, the number the report must show.
        folder.getChildFile ("tolven-presets/Vocal.json")
            .replaceWithText (R"({"format":"Quorlin TOLVEN preset","plugins":[{"name":"Verb","state":")" +
                              juce::String::repeatedString ("QUJD", 10) + "\"}]}");
        folder.getChildFile ("tolven-loading.json")
            .replaceWithText (R"({"class":"vst3:K","name":"Keyed","step":"settings","steps":[]})");
        folder.getChildFile ("tolven-crash.txt").replaceWithText ("HALVERIN crash\ncode C0000005\n");
        // Takes part in two checks: the extension in capitals must still be recognised, and the
        // unreadable content must be named with its reason.
        folder.getChildFile ("Tolven-Window.JSON").replaceWithText ("not json");
        // Valid JSON under a .txt name, to show that the extension and not the content puts a file
        // under Settings.
        folder.getChildFile ("tolven-presets/notes.txt").replaceWithText ("{}");
        // The empty line and the one holding only spaces must disappear from the report's log
        // section.
        folder.getChildFile ("tolven.log")
            .replaceWithText ("2024-01-15 10:00:00.000  TOLVEN: start\n\n   \n"
                              "2024-01-15 10:00:01.000  TOLVEN: serial 0f8fad5b-d9cb-469f-a165-70867728950e\n");
    }

    // Describes an entry by path, size, modification time and text. The time matters because a
    // file rewritten with the same text would otherwise look untouched.
    juce::StringArray folderContents() const
    {
        juce::StringArray entries;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            entries.add (f.getRelativePathFrom (folder) + " " + juce::String (f.getSize()) + " " +
                         juce::String (f.getLastModificationTime().toMilliseconds()) + " " +
                         (f.isDirectory() ? juce::String() : f.loadFileAsString()));
        // The order in which a folder is listed isn't guaranteed, so two snapshots can be compared
        // only after sorting.
        entries.sort (false);
        return entries;
    }
};
} // namespace

TEST_F (SupportReportFileTest, TheReportHoldsItsSectionsAndChangesNothing)
{
    const auto before = folderContents();

    SupportReportInput input;
    input.programLine = "HALVERIN 1.1.0";
    input.dataFolder = folder;
    input.interfaceLines = {"Interface: Scarlett 2i2, chosen by hand"};
    input.armedChainLines = {"Vocal: Verb"};
    ASSERT_TRUE (writeSupportReport (output, input));

    EXPECT_EQ (folderContents(), before);

    const auto bytes = output.loadFileAsString();
    // Taking out the complete pairs first means that any \r or \n still left is a stray one.
    EXPECT_FALSE (bytes.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends in \\r\\n";
    const auto text = bytes.replace ("\r\n", "\n");

    juce::StringArray lines;
    // Empty tokens are kept, so the indexes below count blank lines as well.
    lines.addTokens (text, "\n", "");
    EXPECT_EQ (lines[0], "HALVERIN support report");
    EXPECT_TRUE (lines[1].matchesWildcard ("Written: ?? ??? ???? ??:??:??", false)) << lines[1];
    EXPECT_EQ (lines[2], "");
    EXPECT_EQ (lines[3], "== App and PC ==");
    EXPECT_EQ (lines[4], "HALVERIN 1.1.0");
    EXPECT_TRUE (lines[5].startsWith ("Windows: ")) << lines[5];
    // The values depend on the machine running the test, so only the shape of the line is checked.
    EXPECT_TRUE (lines[6].matchesWildcard ("PC: *, * cores, * MB", false)) << lines[6];
    EXPECT_EQ (lines[7], "Data folder: " + folder.getFullPathName());

    // Sections whose lines weren't set in the input say "(none)" instead of being left out. The
    // folder's tolven-loading.json doesn't fill the section on plug-ins that didn't load; it
    // appears only as a file under Settings.
    EXPECT_TRUE (text.contains ("\n\n== Interface ==\nInterface: Scarlett 2i2, chosen by hand\n"
                                "\n== DAW link ==\n(none)\n"
                                "\n== Armed tracks and their chains ==\nVocal: Verb\n"
                                "\n== Plug-ins that didn't load ==\n(none)\n"
                                "\n== Settings ==\n"));

    // The JSON files in the order of their paths, letter case ignored; the crash text is not JSON.
    const auto settings = text.fromFirstOccurrenceOf ("\n== Settings ==\n", false, false)
                              .upToFirstOccurrenceOf ("\n== Log", false, false);
    // Ignoring case is what puts Tolven-Window.JSON last; in byte order its capital T would come
    // first. Files in subfolders are named by their path with forward slashes.
    EXPECT_EQ (settings,
               "--- tolven-loading.json ---\n"
               "{\n  \"class\": \"vst3:K\",\n  \"name\": \"Keyed\",\n  \"step\": \"settings\",\n"
               "  \"steps\": []\n}\n"
               "--- tolven-presets/Vocal.json ---\n"
               "{\n  \"format\": \"Quorlin TOLVEN preset\",\n  \"plugins\": [\n    {\n"
               "      \"name\": \"Verb\",\n      \"state\": \"(40 characters of settings, not included)\"\n"
               "    }\n  ]\n}\n"
               "--- tolven-settings.json ---\n"
               "{\n  \"interface\": \"Scarlett 2i2\",\n  \"licenceKey\": \"(removed)\",\n  \"buffer\": 64\n}\n"
               "--- Tolven-Window.JSON ---\n(not readable as JSON; not included)\n");

    // Both log rules must act on the same line: the product word is renamed and the UUID after
    // "serial" is removed, while the timestamp stays.
    EXPECT_TRUE (text.endsWith ("\n== Log, the last 500 lines ==\n"
                                "2024-01-15 10:00:00.000  HALVERIN: start\n"
                                "2024-01-15 10:00:01.000  HALVERIN: serial (removed)\n"));
    // Looks through the whole report, so a key that escaped into another section would be noticed
    // as well.
    EXPECT_FALSE (text.contains ("AB12C-DE34F"));
    EXPECT_FALSE (text.contains ("HALVERIN crash"));
}

TEST_F (SupportReportFileTest, EmptyAndMissingDataFolders)
{
    SupportReportInput input;
    // A folder that doesn't exist is told apart from an empty one: "(no data folder)" here,
    // "(none)" once it has been made again below. A missing log reads "(none)".
    input.dataFolder = home.home().getChildFile ("nowhere");
    ASSERT_TRUE (writeSupportReport (output, input));
    auto text = output.loadFileAsString().replace ("\r\n", "\n");
    EXPECT_TRUE (text.contains ("\n== Settings ==\n(no data folder)\n\n== Log, the last 500 lines ==\n(none)\n"));

    folder.deleteRecursively();
    folder.createDirectory();
    input.dataFolder = folder;
    ASSERT_TRUE (writeSupportReport (output, input));
    text = output.loadFileAsString().replace ("\r\n", "\n");
    EXPECT_TRUE (text.contains ("\n== Settings ==\n(none)\n"));

    // An output folder that can't be made: nothing written, false.
    const auto blocker = home.home().getChildFile ("blocker");
    // With a plain file in the place of the output folder, neither the folder nor the report in it
    // can be created on any system.
    blocker.replaceWithText ("a file");
    EXPECT_FALSE (writeSupportReport (blocker.getChildFile ("r.txt"), input));
}
