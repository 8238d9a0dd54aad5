/*
 * Checks presets from their JSON form to the chain of devices they play as. The first tests write
 * a sample preset, read it back and look at its keys; the next ones feed hand-written JSON to the
 * reader to settle what is refused, dropped or repaired. The rest cover base64 states, the choice
 * of file stems and the conversion between preset entries and chain devices. Three tests share
 * samplePreset and address its plug-ins by position, so the order in which it adds them matters.
 */
#include "model/Preset.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "model/records/StateBase64.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Takes ints so that values above 127 can be listed without a cast; each one is narrowed to a
// single byte. Zero bytes are kept, since the block grows by count and not up to a terminator.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (const int v : values)
    {
        const auto b = (char)v;
        block.append (&b, 1);
    }

    return block;
}

// The byte count leaves out the terminating zero, so the block holds just the characters of the
// text.
juce::MemoryBlock textBlock (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The reverse of textBlock. The size has to be passed along because the block has no terminator to
// stop at.
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int)block.getSize());
}

// GoogleTest's ASSERT macros need a function that returns void, so a text that does not parse is
// recorded as a failure and the test carries on with whatever value there is.
juce::var json (const char* text)
{
    juce::var value;
    EXPECT_TRUE (parseJson (juce::String (juce::CharPointer_UTF8 (text)), value).wasOk()) << text;
    return value;
}

PresetPlugin vst3 (const juce::String& name)
{
    PresetPlugin p;
    p.name = name;
    p.maker = "Valhalla DSP";
    p.kind = kindVst3;
    p.id = "0123456789abcdef0123456789abcdef";
    p.module = utf8 ("/usr/lib/vst3/Valhalla Räum.vst3");
    // Zero, 255, line breaks, a quote and a backslash would all suffer if the state were written
    // as plain text, so the round trip shows that they survive the encoding.
    p.state = bytes ({0, 255, 128, 10, 13, 0, '"', '\\'});
    p.controllerState = bytes ({1, 2, 3});
    return p;
}

// One plug-in of each kind the file format knows, in the order VST3, Audio Unit, CLAP, own effect.
// Tests use the positions 0 to 3, so new entries belong at the end, and the key test also checks
// the count of four.
Preset samplePreset()
{
    Preset preset;
    preset.stem = "lead-vox-0a1b2c";
    // The quotes need escaping in JSON, and the emoji takes four bytes in UTF-8, so both the
    // writer's escaping and the file's encoding are put to use.
    preset.name = utf8 ("Lead Vox \xf0\x9f\x8e\xa4 \"Hall\"");
    preset.nameWords = {"lead vox", "vocal", "vocal"}; // duplicates stay

    preset.plugins.push_back (vst3 ("Room"));

    PresetPlugin au;
    au.name = "AUDelay";
    au.maker = "Apple";
    au.kind = kindAudioUnit;
    au.type = "aufx";
    au.subType = "dely";
    au.manufacturer = "appl";
    // Six bytes make two groups of three, hence eight base64 characters without padding; the key
    // test compares them literally.
    au.state = bytes ({'b', 'p', 'l', 'i', 's', 't'});
    preset.plugins.push_back (au);

    // The maker is left unset on purpose of the key test, which expects an entry without a maker
    // to have no such key.
    PresetPlugin clap;
    clap.name = "Surge";
    clap.kind = kindClap;
    clap.id = "org.surge-synth-team.surge-xt";
    clap.state = bytes ({9, 8, 7});
    preset.plugins.push_back (clap);

    PresetPlugin own;
    own.name = "HALVERIN's Reverb";
    own.maker = ownEffectMaker;
    own.kind = kindDawDevice;
    // An own effect keeps its settings as JSON text in the state. The round trip compares bytes,
    // so this text must already look as the reader gives it back: on one line, without blanks and
    // with its keys in the same order.
    own.state = textBlock ("{\"kind\":2,\"values\":{\"decay\":1.5,\"mix\":0.25},\"word\":\"reverb\"}");
    own.standIn = true;
    own.on = false;
    preset.plugins.push_back (own);

    return preset;
}

// Uses EXPECT throughout, so one run reports every field that differs. The round trip notices only
// the fields listed here; a new one needs its own line.
void expectSamePlugin (const PresetPlugin& read, const PresetPlugin& written)
{
    EXPECT_EQ (read.name, written.name);
    EXPECT_EQ (read.maker, written.maker);
    EXPECT_EQ (read.kind, written.kind);
    EXPECT_EQ (read.id, written.id);
    EXPECT_EQ (read.module, written.module);
    EXPECT_EQ (read.type, written.type);
    EXPECT_EQ (read.subType, written.subType);
    EXPECT_EQ (read.manufacturer, written.manufacturer);
    EXPECT_EQ (read.state, written.state);
    EXPECT_EQ (read.controllerState, written.controllerState);
    EXPECT_EQ (read.standIn, written.standIn);
    EXPECT_EQ (read.on, written.on);
}

// A DynamicObject keeps its properties in the order they were set, so comparing this list checks
// the order of the keys as well as their presence. A value that is no object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* dynamic = object.getDynamicObject())
        for (const auto& member : dynamic->getProperties())
            keys.add (member.name.toString());

    return keys;
}
} // namespace

TEST (PresetTest, APresetSurvivesWritingAndReadingThroughAFile)
{
    const auto written = samplePreset();
    const auto text = JsonWriter::indented (presetToJson (written));

    // The temporary file is deleted when this object goes out of scope, so it must outlive both
    // readers below.
    juce::TemporaryFile file (".json");
    ASSERT_TRUE (file.getFile().replaceWithText (text));
    // Another reader sees the same file.
    EXPECT_FALSE (test::pythonJson (file.getFile()).startsWith ("failed"));

    Preset read;
    // The target starts with old content to show that reading replaces both lists; appending would
    // leave five plug-ins where four were written.
    read.nameWords = {"stale"};
    read.plugins.push_back (vst3 ("stale"));
    ASSERT_TRUE (presetFromJson (parseJson (file.getFile().loadFileAsString()), read));

    // The stem is not compared: it is not among the keys of the file.
    EXPECT_EQ (read.name, written.name);
    EXPECT_EQ (read.nameWords, written.nameWords);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ (read.plugins.size(), written.plugins.size());

    for (size_t i = 0; i < written.plugins.size(); ++i)
    {
        SCOPED_TRACE (written.plugins[i].name);
        expectSamePlugin (read.plugins[i], written.plugins[i]);
    }
}

TEST (PresetTest, TheFileHasItsKeysInOrderAndOnlyTheKeysOfEachFormat)
{
    const auto root = presetToJson (samplePreset());
    EXPECT_EQ (keysOf (root), juce::StringArray::fromTokens ("format version name nameWords plugins", false));
    EXPECT_EQ (root["format"].toString(), "Quorlin TOLVEN preset");
    EXPECT_EQ ((int)root["version"], 2);

    // Points into the array held by root, so root has to stay alive while the entries are read.
    const auto* plugins = root["plugins"].getArray();
    ASSERT_EQ (plugins->size(), 4);
    EXPECT_EQ (keysOf ((*plugins)[0]),
               juce::StringArray::fromTokens ("name maker format classId module state controllerState", false));
    EXPECT_EQ (keysOf ((*plugins)[1]),
               juce::StringArray::fromTokens ("name maker format type subType manufacturer state", false));
    EXPECT_EQ (keysOf ((*plugins)[2]), juce::StringArray::fromTokens ("name format id state", false));
    // Own effects carry "settings" as a nested object where the other formats carry "state" as
    // base64.
    EXPECT_EQ (keysOf ((*plugins)[3]), juce::StringArray::fromTokens ("name maker format standIn on settings", false));
    EXPECT_EQ ((*plugins)[1]["state"].toString(), "YnBsaXN0"); // RFC 4648 with padding rules
    EXPECT_TRUE ((*plugins)[3]["settings"].getDynamicObject() != nullptr);

    // A VST3 entry keeps an empty class id; an own effect that is on and no stand-in says neither.
    PresetPlugin bare;
    bare.name = "Bare";
    // Apart from its name this entry is all defaults, which shows that the default kind is VST3
    // and that an empty maker, module and state leave no key behind.
    EXPECT_EQ (JsonWriter::compact (presetPluginToJson (bare)),
               "{\"name\":\"Bare\",\"format\":\"VST3\",\"classId\":\"\"}");

    PresetPlugin own;
    own.kind = kindDawDevice;
    own.name = "HALVERIN's EQ";
    // Text that cannot be parsed is written as null, so the file stays valid JSON.
    own.state = textBlock ("not json");
    EXPECT_EQ (JsonWriter::compact (presetPluginToJson (own)),
               "{\"name\":\"HALVERIN's EQ\",\"format\":\"TOLVEN\",\"settings\":null}");

    // Kinds without a format of their own are written as VST3.
    PresetPlugin vst2;
    vst2.kind = kindVst2;
    EXPECT_EQ (presetPluginToJson (vst2)["format"].toString(), "VST3");
}

TEST (PresetTest, FilesThatHoldNoPresetAreRefusedWithAReason)
{
    // Each row pairs a file with a piece of the reason it must give. The format text has to match
    // in case too, a name of blanks counts as none, and a version given as text is still read as a
    // number: "2.5" is past 2 and so newer.
    const struct
    {
        const char* file;
        const char* reasonHas;
    } refused[] = {
        {"[1, 2]", "no JSON object"},
        {"{\"format\": \"quorlin tolven preset\", \"name\": \"A\"}", "format"},
        {"{\"format\": \"Other Product preset\", \"name\": \"A\"}", "format"},
        {"{\"name\": \"A\"}", "format"},
        {"{\"format\": \"Quorlin TOLVEN preset\", \"name\": \" \\t \"}", "no name"},
        {"{\"format\": \"Quorlin TOLVEN preset\"}", "no name"},
        {"{\"format\": \"Quorlin TOLVEN preset\", \"version\": 3, \"name\": \"A\"}", "newer version"},
        {"{\"format\": \"Quorlin TOLVEN preset\", \"version\": \"2.5\", \"name\": \"A\"}", "newer version"},
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.file);
        Preset preset;
        // The old entry shows that a refused file still clears the preset, so a caller is not left
        // with plug-ins from an earlier read.
        preset.plugins.push_back (vst3 ("stale"));
        EXPECT_FALSE (presetFromJson (json (c.file), preset));
        EXPECT_TRUE (preset.plugins.empty());
        EXPECT_TRUE (presetJsonProblem (json (c.file)).contains (c.reasonHas)) << presetJsonProblem (json (c.file));
    }

    // Only a file with the right format text can count as newer; the same version under another
    // format does not.
    EXPECT_TRUE (isNewerPresetFile (json ("{\"format\": \"Quorlin TOLVEN preset\", \"version\": 3, \"name\": \"A\"}")));
    EXPECT_FALSE (isNewerPresetFile (json ("{\"format\": \"Other\", \"version\": 3, \"name\": \"A\"}")));

    // A version with an exponent past int's range is past any version, as text or as a number.
    // An exponent that wraps round to 0 once read as a plain 1, and one that wraps to 0 the other
    // way round once read as a plain 3.
    for (const char* version : {"\"1e4294967297\"", "\"1e4294967296\"", "\"9e99999999999999999999\"", "1e400", "\"3\""})
    {
        // The version goes into the JSON as it stands, so entries with inner quotes become strings
        // while 1e400 is a bare number, beyond the largest double of about 1.8e308.
        SCOPED_TRACE (version);
        EXPECT_TRUE (isNewerPresetFile (json (
            (juce::String ("{\"format\": \"Quorlin TOLVEN preset\", \"version\": ") + version + ", \"name\": \"A\"}")
                .toRawUTF8())));
    }
    // These are close to zero, negative, exactly 2 or no number at all, so none is past 2. The
    // exponent 4294967296 is 2 to the power of 32; cut to 32 bits it would be 0 and turn the tiny
    // second value into 3.
    for (const char* version : {"\"1e-4294967297\"", "\"3e-4294967296\"", "\"-1e4294967297\"", "\"2\"", "\"two\""})
    {
        SCOPED_TRACE (version);
        EXPECT_FALSE (isNewerPresetFile (json (
            (juce::String ("{\"format\": \"Quorlin TOLVEN preset\", \"version\": ") + version + ", \"name\": \"A\"}")
                .toRawUTF8())));
    }

    // Version 1, 2 or none at all reads like any other.
    for (const char* accepted : {"{\"format\": \"Quorlin TOLVEN preset\", \"version\": 1, \"name\": \" A \"}",
                                 "{\"format\": \"Quorlin TOLVEN preset\", \"name\": \" A \"}",
                                 "{\"format\": \"Quorlin TOLVEN preset\", \"version\": 2, \"name\": \" A \", "
                                 "\"nameWords\": \"vox\", \"plugins\": {}}"})
    {
        // The last of these files has a text for nameWords and an object for plugins. A wrong type
        // there reads as an empty list and does not refuse the file.
        SCOPED_TRACE (accepted);
        Preset preset;
        ASSERT_TRUE (presetFromJson (json (accepted), preset));
        EXPECT_EQ (preset.name, "A");
        EXPECT_TRUE (preset.nameWords.isEmpty());
        EXPECT_TRUE (preset.plugins.empty());
        EXPECT_TRUE (presetJsonProblem (json (accepted)).isEmpty());
    }
}

TEST (PresetTest, NameWordsAreTrimmedAndEmptyOnesDropped)
{
    Preset preset;
    ASSERT_TRUE (presetFromJson (json ("{\"format\": \"Quorlin TOLVEN preset\", \"name\": \"A\", "
                                       "\"nameWords\": [\" lead vox \", \"\", \"  \", 7, \"vox\", \"vox\"]}"),
                                 preset));
    // The number 7 turns into the text "7", and the repeated "vox" stays, unlike in
    // parseNameWords, which drops repeats from typed text.
    EXPECT_EQ (preset.nameWords, juce::StringArray ("lead vox", "7", "vox", "vox"));
}

TEST (PresetTest, PluginEntriesAreKeptOrDroppedByTheirFormat)
{
    // Format names must match in case, and a missing one drops the entry, whereas an empty class
    // ID does not. An own effect needs a real object as its settings: JSON packed in a string, a
    // number, null or no value drops it. The kind of a dropped row is just a filler and is not
    // compared.
    const struct
    {
        const char* entry;
        bool kept;
        int kind;
    } cases[] = {
        {"{\"name\": \"A\", \"format\": \"VST3\", \"classId\": \"\"}", true, kindVst3},
        {"{\"name\": \"A\", \"format\": \"vst3\", \"classId\": \"0123456789abcdef0123456789abcdef\"}", false, 0},
        {"{\"name\": \"A\", \"classId\": \"0123456789abcdef0123456789abcdef\"}", false, 0},
        {"{\"name\": \"A\", \"format\": \"VST2\"}", false, 0},
        {"{\"name\": \"A\", \"format\": \"AudioUnit\"}", true, kindAudioUnit},
        {"{\"name\": \"A\", \"format\": \"CLAP\"}", true, kindClap},
        {"{\"name\": \"A\", \"format\": \"TOLVEN\", \"settings\": {\"kind\": 3}}", true, kindDawDevice},
        {"{\"name\": \"A\", \"format\": \"TOLVEN\", \"settings\": \"{\\\"kind\\\": 3}\"}", false, 0},
        {"{\"name\": \"A\", \"format\": \"TOLVEN\", \"settings\": 3}", false, 0},
        {"{\"name\": \"A\", \"format\": \"TOLVEN\", \"settings\": null}", false, 0},
        {"{\"name\": \"A\", \"format\": \"TOLVEN\"}", false, 0},
        {"\"VST3\"", false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        PresetPlugin plugin;
        EXPECT_EQ (presetPluginFromJson (json (c.entry), plugin), c.kept);

        if (c.kept)
        {
            EXPECT_EQ (plugin.kind, c.kind);
        }
    }

    // A dropped entry leaves the preset its other plug-ins.
    Preset preset;
    // Two of the four entries are dropped: the one whose format is in lower case and the bare
    // number 5. The other two keep their order.
    ASSERT_TRUE (presetFromJson (json ("{\"format\": \"Quorlin TOLVEN preset\", \"name\": \"A\", \"plugins\": ["
                                       "{\"name\": \"one\", \"format\": \"CLAP\", \"id\": \"x\"},"
                                       "{\"name\": \"bad\", \"format\": \"clap\"}, 5,"
                                       "{\"name\": \"two\", \"format\": \"CLAP\", \"id\": \"y\"}]}"),
                                 preset));
    ASSERT_EQ (preset.plugins.size(), 2u);
    EXPECT_EQ (preset.plugins[0].name, "one");
    EXPECT_EQ (preset.plugins[1].name, "two");
}

TEST (PresetTest, OwnEffectsReadTheirSettingsAsOneLineJsonAndTheirOwnMaker)
{
    PresetPlugin plugin;
    // The entry gives a maker and a state that an own effect must ignore; the maker is set by the
    // reader and the state comes from the settings.
    ASSERT_TRUE (presetPluginFromJson (json ("{\"name\": \"TOLVEN's Delay\", \"maker\": \"Someone\", "
                                             "\"format\": \"TOLVEN\", \"standIn\": true, \"on\": false, "
                                             "\"state\": \"AAAA\", \"settings\": {\"time\": 0.30000000000000004, "
                                             "\"parts\": [1, 2], \"word\": \"delay\", \"tiny\": 1e-20}}"),
                                       plugin));
    EXPECT_EQ (plugin.name, "HALVERIN's Delay");
    EXPECT_EQ (plugin.maker, "HALVERIN's own");
    EXPECT_TRUE (plugin.standIn);
    EXPECT_FALSE (plugin.on);
    // Numbers keep at most 15 decimal places; "state" is not read for own effects.
    EXPECT_EQ (textOf (plugin.state), "{\"time\":0.3,\"parts\":[1,2],\"word\":\"delay\",\"tiny\":0.0}");

    // The three plug-in formats never read the own effects' switches.
    ASSERT_TRUE (presetPluginFromJson (
        json ("{\"name\": \"A\", \"format\": \"VST3\", \"standIn\": true, \"on\": false}"), plugin));
    EXPECT_FALSE (plugin.standIn);
    EXPECT_TRUE (plugin.on);
    EXPECT_TRUE (plugin.state.isEmpty());

    // An own effect whose settings text is not JSON is written with null and then dropped.
    PresetPlugin broken;
    broken.kind = kindDawDevice;
    broken.state = textBlock ("{broken");
    EXPECT_FALSE (presetPluginFromJson (parseJson (JsonWriter::compact (presetPluginToJson (broken))), plugin));
}

TEST (PresetTest, EarlierProductNamesAreRenamedOnlyWhenSpelledExactly)
{
    // The old prefix is replaced only at the very start, with the same capitals and apostrophe,
    // and only if a name follows it. The prefix alone, or one in the middle of a name, stays as
    // stored.
    const std::pair<const char*, const char*> names[] = {
        {"FENWIX's Reverb", "HALVERIN's Reverb"},
        {"TOLVEN's EQ Eight", "HALVERIN's EQ Eight"},
        {"fenwix's Reverb", "fenwix's Reverb"},
        {"FENWIXs Reverb", "FENWIXs Reverb"},
        {"FENWIX's", "FENWIX's"},
        {"My FENWIX's Reverb", "My FENWIX's Reverb"},
    };

    for (const auto& [stored, read] : names)
    {
        PresetPlugin plugin;
        // Wrapping the raw pointer in a juce::var below hands over ownership: the object is
        // reference counted and freed with the last var that holds it.
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", stored);
        entry->setProperty ("format", "CLAP");
        ASSERT_TRUE (presetPluginFromJson (juce::var (entry), plugin));
        EXPECT_EQ (plugin.name, read) << stored;
    }
}

TEST (PresetTest, StatesAreStrictBase64AndAnythingElseReadsAsEmpty)
{
    // Three bytes fill four characters; two bytes need one padding sign and a single byte needs
    // two.
    EXPECT_EQ (stateFromBase64 ("aGkh"), bytes ({'h', 'i', '!'}));
    EXPECT_EQ (stateFromBase64 ("aGk="), bytes ({'h', 'i'}));
    EXPECT_EQ (stateFromBase64 ("aA=="), bytes ({'h'}));
    // The first three bytes, 0, 255 and 128, split into the six-bit values 0, 15, 62 and 0, which
    // are A, P, + and A. The 62 shows that the standard alphabet is in use, not the one for web
    // addresses.
    EXPECT_EQ (stateToBase64 (bytes ({0, 255, 128, 10, 13, 0})), "AP+ACg0A");
    EXPECT_EQ (stateFromBase64 ("AP+ACg0A"), bytes ({0, 255, 128, 10, 13, 0}));
    EXPECT_TRUE (stateToBase64 ({}).isEmpty());

    // Covers missing or misplaced padding, text after the padding, foreign characters and blanks
    // or line breaks at the ends. Nothing is decoded in part: one wrong character empties the
    // whole state.
    for (const char* invalid :
         {"", "aGk", "aGkhx", "a===", "aG=h", "aA==aA==", "aGk!", "%%%not base64", "aGkh\n", " aGkh", "YW\xc3\xa4="})
    {
        SCOPED_TRACE (invalid);
        EXPECT_TRUE (stateFromBase64 (utf8 (invalid)).isEmpty());

        PresetPlugin plugin;
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", "A");
        entry->setProperty ("format", "VST3");
        entry->setProperty ("state", utf8 (invalid));
        // A bad state does not drop the entry. The plug-in is kept with an empty state, and its
        // chain device says so through stateEmpty.
        ASSERT_TRUE (presetPluginFromJson (juce::var (entry), plugin));
        EXPECT_TRUE (plugin.state.isEmpty());
        EXPECT_TRUE (chainDeviceOfPresetPlugin (plugin).stateEmpty);
    }
}

TEST (PresetTest, StemsAreLowerCaseLettersAndDigitsWithARandomSuffix)
{
    // Every run of other characters becomes one dash, and dashes at the ends go. The base is cut
    // at 32 characters: the 40 letters of the long name leave the alphabet and "abcdef", 26 + 6.
    // If nothing is left, the base is "preset".
    const struct
    {
        const char* name;
        const char* base;
    } cases[] = {
        {"Lead Vox #2", "lead-vox-2"},
        {"!!! ...", "preset"},
        {"", "preset"},
        {"M\xc3\xbcller Gesang", "m-ller-gesang"},
        {"--Drums--", "drums"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "abcdefghijklmnopqrstuvwxyzabcdef"},
        {"Bass\xc2\xa0\xf0\x9f\x8e\xb8 DI", "bass-di"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto stem = newPresetStem (utf8 (c.name), {}, {});
        // The suffix is 7 characters long, a dash and six hex digits. It is random here, so only
        // its shape can be checked.
        EXPECT_EQ (stem.dropLastCharacters (7), c.base);
        // A question mark stands for any one character, so this checks the dash and the length;
        // the next line narrows the six characters to hex digits.
        EXPECT_TRUE (stem.getLastCharacters (7).matchesWildcard ("-??????", false));
        EXPECT_TRUE (stem.getLastCharacters (6).containsOnly ("0123456789abcdef")) << stem;
    }
}

TEST (PresetTest, ANewStemIsNeverOneInUse)
{
    // Used only for an unused path, at which a folder is then made.
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // The same seed gives the same first draw: taken by a file, then by a listed preset,
    // the stem moves on to the next draws.
    juce::Random first (1234);
    const auto firstStem = newPresetStem ("Vox", folder, {}, first);
    // Goes on with the same generator while nothing is taken yet, so the two stems are the first
    // and second draws of this seed. The checks below rely on that order.
    const auto secondStem = newPresetStem ("Vox", folder, {}, first);
    ASSERT_NE (firstStem, secondStem);

    // The name of the file is what makes the stem taken; its content is no valid preset.
    ASSERT_TRUE (folder.getChildFile (firstStem + ".json").replaceWithText ("{}"));
    juce::Random again (1234);
    EXPECT_EQ (newPresetStem ("Vox", folder, {}, again), secondStem);

    Preset listed;
    listed.stem = secondStem;
    juce::Random third (1234);
    // The first draw is blocked by the file and the second by the listed preset, so this has to be
    // a later one.
    const auto stem = newPresetStem ("Vox", folder, {listed}, third);
    EXPECT_NE (stem, firstStem);
    EXPECT_NE (stem, secondStem);
    EXPECT_TRUE (stem.startsWith ("vox-"));

    // Without a folder only the list counts.
    juce::Random fourth (1234);
    // The file from above still exists, but with no folder given it is not looked at, and the
    // first draw is free again.
    EXPECT_EQ (newPresetStem ("Vox", {}, {}, fourth), firstStem);
}

TEST (PresetTest, APresetPlaysAsAChain)
{
    auto preset = samplePreset();
    // Its kind stays at the default, VST3, whose id has to be a class ID in hex; this text is not
    // one. Added behind the four sample plug-ins, it becomes device 4.
    PresetPlugin noClass;
    noClass.name = "No class";
    noClass.id = "not a class id";
    preset.plugins.push_back (noClass);
    PresetPlugin noClapId;
    noClapId.name = "No id";
    noClapId.kind = kindClap;
    preset.plugins.push_back (noClapId);

    const auto chain = chainOfPreset (preset);
    EXPECT_EQ (chain.kind, "Preset");
    // A preset has no id from a DAW, so its stem takes that place. The index of -1 and the tempo
    // of 120 are fixed values, as the sample sets neither.
    EXPECT_EQ (chain.dawId, preset.stem);
    EXPECT_EQ (chain.name, preset.name);
    EXPECT_EQ (chain.index, -1);
    EXPECT_EQ (chain.tempo, 120.0);
    EXPECT_TRUE (chain.readInFull);
    // Four sample plug-ins and the two incomplete ones: an entry without a usable id still gets a
    // device. The test must stop here if the count is wrong, because the lines below index up to
    // 5.
    ASSERT_EQ (chain.devices.size(), 6u);

    const auto& room = chain.devices[0];
    EXPECT_EQ (room.kind, kindVst3);
    EXPECT_EQ (room.kindTag, "Preset");
    EXPECT_EQ (room.name, "Room");
    EXPECT_TRUE (room.hasStates);
    // The class ID is optional, so it is checked before the next line dereferences it.
    ASSERT_TRUE (room.classId.has_value());
    EXPECT_EQ (classIdToHex (*room.classId), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (room.processorState, preset.plugins[0].state);
    EXPECT_EQ (room.controllerState, preset.plugins[0].controllerState);
    EXPECT_FALSE (room.stateEmpty);
    EXPECT_TRUE (room.note.isEmpty());

    const auto& au = chain.devices[1];
    EXPECT_EQ (au.kind, kindAudioUnit);
    EXPECT_EQ (au.auType, "aufx");
    EXPECT_EQ (au.auSubType, "dely");
    EXPECT_EQ (au.auManufacturer, "appl");
    EXPECT_EQ (au.maker, "Apple");

    const auto& clap = chain.devices[2];
    EXPECT_EQ (clap.kind, kindClap);
    EXPECT_EQ (clap.clapId, "org.surge-synth-team.surge-xt");
    EXPECT_TRUE (clap.note.isEmpty());

    const auto& own = chain.devices[3];
    EXPECT_EQ (own.kind, kindDawDevice);
    EXPECT_EQ (own.kindTag, "TolvenOwnEffect");
    // The state of an own effect is passed on as settings text, not as a processor state.
    EXPECT_EQ (own.ownSettings, textOf (preset.plugins[3].state));
    // Being on is optional in a device, so the expected value is wrapped to tell a known "off"
    // from an unknown one.
    EXPECT_EQ (own.isOn, std::optional<bool> (false));
    EXPECT_TRUE (own.hasStates);

    EXPECT_FALSE (chain.devices[4].classId.has_value());
    // The note explains why the device has no class ID. The complete plug-ins checked above have
    // an empty note.
    EXPECT_EQ (chain.devices[4].note, "The preset gives no class ID for this plug-in.");
    EXPECT_TRUE (chain.devices[4].stateEmpty);
    EXPECT_EQ (chain.devices[5].note, "The preset gives no id for this CLAP plug-in.");
}

TEST (PresetTest, ADeviceOfALoadedChainBecomesAPresetEntryWithoutStates)
{
    ChainDevice own;
    own.kind = kindDawDevice;
    own.name = "HALVERIN's Reverb";
    own.ownSettings = "{\"kind\":2}";
    // Set to show that it is ignored: the entry's state must come from ownSettings.
    own.processorState = bytes ({1});

    ChainDevice au;
    au.kind = kindAudioUnit;
    au.name = "AUDelay";
    au.auType = "aufx";
    au.auSubType = "dely";
    au.auManufacturer = "appl";
    au.maker = "Apple";

    ChainDevice clap;
    clap.kind = kindClap;
    clap.name = "Surge";
    clap.clapId = "org.surge";
    clap.vendor = "Surge Team";

    ChainDevice vst;
    vst.kind = kindVst3;
    vst.name = "Room";
    // Given in capitals, while the entry below has small letters: the ID is stored as a value and
    // its text is made anew.
    vst.classId = classIdFromHex ("0123456789ABCDEF0123456789ABCDEF");
    // These bytes must not reach the entry, whose state is expected to be empty.
    vst.processorState = bytes ({1, 2});

    ChainDevice noClass;
    // Presets have no format for VST2, so this device becomes a VST3 entry with an empty id.
    noClass.kind = kindVst2;
    noClass.name = "Old";

    const auto ownEntry = presetPluginOfDevice (own);
    EXPECT_EQ (ownEntry.kind, kindDawDevice);
    EXPECT_EQ (ownEntry.maker, "HALVERIN's own");
    EXPECT_EQ (textOf (ownEntry.state), own.ownSettings);

    const auto auEntry = presetPluginOfDevice (au);
    EXPECT_EQ (auEntry.kind, kindAudioUnit);
    EXPECT_EQ (auEntry.type + auEntry.subType + auEntry.manufacturer, "aufxdelyappl");
    EXPECT_EQ (auEntry.maker, "Apple");

    const auto clapEntry = presetPluginOfDevice (clap);
    EXPECT_EQ (clapEntry.kind, kindClap);
    EXPECT_EQ (clapEntry.id, "org.surge");
    EXPECT_EQ (clapEntry.maker, "Surge Team");

    const auto vstEntry = presetPluginOfDevice (vst);
    EXPECT_EQ (vstEntry.kind, kindVst3);
    EXPECT_EQ (vstEntry.id, "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE (vstEntry.state.isEmpty());
    EXPECT_TRUE (vstEntry.module.isEmpty());
    EXPECT_TRUE (vstEntry.on);

    const auto oldEntry = presetPluginOfDevice (noClass);
    EXPECT_EQ (oldEntry.kind, kindVst3);
    EXPECT_TRUE (oldEntry.id.isEmpty());

    // Round trip through the chain gives the same identity back.
    Preset preset;
    // The entry made from the VST2 device is left out, as it has no id that could be compared.
    preset.plugins = {ownEntry, auEntry, clapEntry, vstEntry};
    const auto chain = chainOfPreset (preset);

    for (size_t i = 0; i < chain.devices.size(); ++i)
    {
        // Goes from entry to device and back to an entry. Kind, id and name are compared; states
        // are not, since a device's plug-in state is not copied into the entry.
        const auto again = presetPluginOfDevice (chain.devices[i]);
        EXPECT_EQ (again.kind, preset.plugins[i].kind);
        EXPECT_EQ (again.id, preset.plugins[i].id);
        EXPECT_EQ (again.name, preset.plugins[i].name);
    }
}
