/*
 * Checks how plug-ins of several formats are named, keyed and gathered into one installed list.
 * Small builders make the classes, index and bundles that listInstalledPlugins takes, and the
 * tests compare its rows in order. Names and makers are matched through matchKey, and the maker of
 * a file that was not examined is guessed from examined plug-ins of the same name together with
 * the file's bundle identifier. The last tests work on real temporary folders, to check the search
 * for files and the reading of property lists.
 */
#include "model/records/InstalledVst3Index.h"
#include "model/records/PluginIdentity.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The last id word is a hash of the name, so classes of the same name also share an id. Tests that
// use one name several times therefore rely on the list keeping them apart by entry, not by id.
InstalledVst3Class vst3Class (const char* name, const char* vendor, const char* subCategories = "Fx")
{
    InstalledVst3Class c;
    c.classId.words = {1, 2, 3, (std::uint32_t)juce::String (name).hashCode()};
    c.name = name;
    c.vendor = vendor;
    c.subCategories = subCategories;
    return c;
}

// Puts all the classes in one examined module. An id a test needs can be read back through
// modules()[0], in the order given.
InstalledVst3Index indexOf (std::vector<InstalledVst3Class> classes)
{
    InstalledVst3Module module;
    module.path = "/vst3/Module.vst3";
    module.examined = true;
    module.classes = std::move (classes);
    InstalledVst3Index index;
    index.put (module);
    return index;
}

// The default path is only a filler for tests that look at the name and the identifier.
BundleInfo bundle (const char* name, const char* identifier, const char* path = "/plugins/file")
{
    return BundleInfo{name, identifier, juce::File (path)};
}

// The body goes straight into the top dictionary, and the bundle's folders are created along the
// way. The header has the usual DOCTYPE, so the reader must accept one that declares no entities
// itself.
void writePlist (const juce::File& bundleFolder, const juce::String& body)
{
    const auto file = bundleFolder.getChildFile ("Contents/Info.plist");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>" +
                          body + "</dict></plist>\n");
}
} // namespace

TEST (PluginIdentity, TheMakersOwnPlugInsAreToldByTheirFirstWord)
{
    // Leading spaces and case don't matter, but the word has to come first and be complete: Quorli
    // is not enough.
    EXPECT_TRUE (isMakersPlugIn ("  quorlin Echo"));
    EXPECT_TRUE (isMakersPlugIn ("QUORLIN"));
    EXPECT_TRUE (isMakersPlugIn ("Quorlin Plug-in Probe.vst3"));
    EXPECT_FALSE (isMakersPlugIn ("Echo Quorlin"));
    EXPECT_FALSE (isMakersPlugIn ("Quorli"));
    EXPECT_FALSE (isMakersPlugIn (""));
}

TEST (PluginIdentity, MatchKeysKeepOnlyLettersAndDigits)
{
    EXPECT_EQ (matchKey ("Pro-Q 3"), "proq3");
    // The accented letter is dropped altogether, not turned into a plain e, so the key is cafverb
    // and not cafeverb.
    EXPECT_EQ (matchKey (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Verb"))), "cafverb");
    // A name without letters or digits gives an empty key, so two such names have equal keys.
    EXPECT_EQ (matchKey (" _-. "), "");
}

TEST (PluginIdentity, FourCharacterCodes)
{
    // The highest byte is the first character: 61, 75, 66 and 78 are a, u, f and x.
    EXPECT_EQ (fourCharText (0x61756678u), "aufx");
    EXPECT_EQ (fourCharText (1), "0x00000001");
    // 7f is a control character, so the whole code is written in hex although its other three
    // bytes are the letters A, B and C.
    EXPECT_EQ (fourCharText (0x7f414243u), "0x7f414243");

    struct Case
    {
        const char* text;
        std::optional<std::uint32_t> code;
    };

    // Two spellings are accepted: 0x with exactly eight hex digits, in either case, or exactly
    // four printable characters. That is why 0x1234567g and the nine digits of 0x123456789 fail,
    // and why three letters are too few.
    const Case cases[] = {
        {"0x0000ABcd", 0xabcdu},
        {"aufx", 0x61756678u},
        {"0x12", 0x30783132u}, // four printable characters,
                               // packed like any others
        {"auf", std::nullopt},
        {"0x1234567g", std::nullopt},
        {"0x123456789", std::nullopt},
        {"", std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseFourChar (c.text), c.code);
    }

    // A tab and three letters make four characters, but the tab is not printable, so length alone
    // is not enough.
    EXPECT_FALSE (parseFourChar (juce::String::charToString (9) + "abc").has_value());
}

TEST (PluginIdentity, AudioUnitKeysAndDescriptions)
{
    ChainDevice device;
    device.auType = "aufx";
    device.auSubType = "Rvb1";
    // Two parts of three are no key at all; a partial one could otherwise match the wrong unit.
    EXPECT_EQ (audioUnitKey (device), "");
    device.auManufacturer = "Acme";
    EXPECT_EQ (audioUnitKey (device), "aufx/Rvb1/Acme");

    const auto d = audioUnitDescription ({"aufx", "Rvb1", "Acme", "Reverb", "Acme Inc", "1.2"});
    EXPECT_EQ (d.pluginFormatName, "AudioUnit");
    EXPECT_EQ (d.fileOrIdentifier, "AudioUnit:Effects/aufx,Rvb1,Acme");
    EXPECT_EQ (d.descriptiveName, "Reverb");
    EXPECT_EQ (d.manufacturerName, "Acme Inc");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
    // The description can be built all the same on a platform that can't host Audio Units, as
    // here.
    EXPECT_FALSE (canHostAudioUnits());
}

TEST (PluginIdentity, TheInstalledListKeepsItsGroupsInOrder)
{
    const auto index = indexOf ({vst3Class ("Echo", "Tapeworks"), vst3Class ("Keys", "Acme", "Instrument|Synth")});
    // Three units go in, but the generator, type augn, is missing from the expected rows: the list
    // takes effects and instruments.
    const std::vector<AudioUnitIdentity> units = {{"aufx", "Ver1", "Acme", "Verb", "Acme", "1"},
                                                  {"augn", "Gen1", "Acme", "Generator", "Acme", "1"},
                                                  {"aumu", "Syn1", "Acme", "Synth", "Acme", "1"}};
    // The capitalised Instrument feature marks the second plug-in as an instrument; the first has
    // only an effect feature.
    const std::vector<InstalledClapPlugin> claps = {{"com.acme.comp", "Comp", "Acme", {"audio-effect"}},
                                                    {"com.acme.piano", "Piano", "Acme", {"Instrument", "instrument"}}};

    const auto list = listInstalledPlugins (
        index, units, claps, {bundle ("Echo", "com.tapeworks.echo", "/c/Echo.clap")},
        {bundle ("Old Echo", "", "/v2/Old Echo.so")}, {bundle ("Echo", "com.tapeworks.echo", "/v3/Echo.vst3")});

    struct Expected
    {
        int format;
        const char* name;
        const char* maker;
        const char* id;
        bool instrument;
        bool notExamined;
    };

    // Examined plug-ins come first, as VST3, Audio Unit and CLAP, followed by the bare files as
    // CLAP, VST2 and VST3. The Echo bundles get their maker from the examined Echo, since
    // tapeworks in their identifier matches it. Old Echo has no identifier, so its maker is empty,
    // and as a VST2 file it is not marked as unexamined. A null id means that the loop skips that
    // check.
    const Expected expected[] = {
        {formatVst3, "Echo", "Tapeworks", nullptr, false, false},
        {formatVst3, "Keys", "Acme", nullptr, true, false},
        {formatAudioUnit, "Verb", "Acme", "aufx/Ver1/Acme", false, false},
        {formatAudioUnit, "Synth", "Acme", "aumu/Syn1/Acme", true, false},
        {formatClap, "Comp", "Acme", "com.acme.comp", false, false},
        {formatClap, "Piano", "Acme", "com.acme.piano", true, false},
        {formatClap, "Echo", "Tapeworks", "clap-bundle:com.tapeworks.echo", false, true},
        {formatVst2, "Old Echo", "", "vst2:/v2/Old Echo.so", false, false},
        {formatVst3, "Echo", "Tapeworks", "vst3-bundle:/v3/Echo.vst3", false, true},
    };

    // Fatal on purpose: a longer list would make the loop read past the end of the expected rows.
    ASSERT_EQ (list.size(), std::size (expected));

    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (list[i].format, expected[i].format);
        EXPECT_EQ (list[i].name, expected[i].name);
        EXPECT_EQ (list[i].maker, expected[i].maker);
        if (expected[i].id != nullptr)
        {
            EXPECT_EQ (list[i].id, expected[i].id);
        }
        EXPECT_EQ (list[i].instrument, expected[i].instrument);
        EXPECT_EQ (list[i].notExamined, expected[i].notExamined);
        EXPECT_EQ (list[i].nameKey, matchKey (expected[i].name));
        EXPECT_EQ (list[i].makerKey, matchKey (expected[i].maker));
    }

    // This id comes from a hash of the name, so it is compared with the index's own value and not
    // with a written one.
    EXPECT_EQ (list[0].id, classIdToHex (index.modules()[0].classes[0].classId));
}

TEST (PluginIdentity, TheMakersOwnPlugInsAreNeverListed)
{
    // The first class is dropped for its vendor, the second for its name although its vendor is
    // another, and only Verb remains.
    const auto index = indexOf (
        {vst3Class ("Echo", " quorlin audio"), vst3Class ("Quorlin Tuner", "Other"), vst3Class ("Verb", "Acme")});
    // Each of these is caught by a different field: the unit by its maker, the CLAP plug-in by its
    // name, the VST2 file by its file name although it is called Old, and the VST3 bundle by its
    // name although its file is not.
    const auto list = listInstalledPlugins (
        index, {{"aufx", "Q1", "Qrln", "Q", "Quorlin", "1"}}, {{"com.quorlin.x", "QUORLIN X", "", {}}}, {},
        {bundle ("Old", "", "/v2/Quorlin Old.so")}, {bundle ("Quorlin Probe", "", "/v3/Probe.vst3")});
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "Verb");
}

TEST (PluginIdentity, AFilesMakerIsGuessedOnlyFromExaminedPlugInsOfItsName)
{
    // The keys are names as matchKey writes them, and each holds the makers known for that name.
    MakersByName makers;
    makers["tapeworksecho"] = {"Tapeworks Audio"};
    // The empty maker must be passed over explicitly, since an empty key is contained in every
    // vendor key and would win as the first entry.
    makers["echo"] = {"", "Other Echoes", "Tapeworks"};
    makers["verb"] = {"Acme", "Zenith"};

    struct Case
    {
        const char* name;
        const char* identifier;
        const char* maker;
    };

    // The vendor key is the second piece of the identifier, so com.zenith.verb gives zenith, which
    // picks Zenith over Acme. The group is looked up by the file's whole name, then by the name
    // without the vendor. A vendor that fits no maker in the group leaves the maker empty; a lone
    // candidate is not taken for want of a better one.
    const Case cases[] = {
        {"Tapeworks Echo", "com.tapeworks.echo", "Tapeworks Audio"},
        {"Tapeworks Echoes", "com.tapeworks.echo", ""},       // no group of its name, none without the vendor
        {"TapeworksEcho2", "com.tapeworks.x", ""},            // group tapeworksecho2 is not there
        {"Echo", "com.tape.echo", "Tapeworks"},               // the maker's key contains the vendor key
        {"Echo", "com.tapeworksaudiolabs.echo", "Tapeworks"}, // the vendor key contains the maker's
        {"Verb", "com.zenith.verb", "Zenith"},
        {"Verb", "com.ze.verb", ""}, // vendor key shorter than 3
        {"Verb", "com.zenith", ""},  // one dot
        {"Verb", "zenith", ""},      // no dots
        {"Verb", "com..zenith", ""}, // empty second piece
        {"Verb", "com.nobody.verb", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.identifier);
        EXPECT_EQ (makerFromBundleId (bundle (c.name, c.identifier), makers), c.maker);
    }
}

TEST (PluginIdentity, TwoVendorsOfOneNameShareAGroupAndTheFileGetsTheOneItsIdNames)
{
    const auto index =
        indexOf ({vst3Class ("Comp", "Acme Audio"), vst3Class ("Comp", "Zenith"), vst3Class ("Comp", "")});
    const auto list = listInstalledPlugins (index, {}, {}, {}, {bundle ("Comp", "", "/v2/Comp.so")},
                                            {bundle ("Comp", "com.zenith.comp", "/v3/Comp.vst3")});
    // Three classes with the same name and id stay three rows, and the two files follow at 3 and
    // 4.
    ASSERT_EQ (list.size(), 5u);
    EXPECT_EQ (list[3].maker, ""); // a VST2 file has no bundle identifier
    EXPECT_EQ (list[4].maker, "Zenith");
}

TEST (PluginIdentity, FilesOfAnExtensionAreFoundFiveLevelsDownAndNotBehindLinks)
{
    const auto root = juce::File::createTempFile ("files");
    // createTempFile only picks an unused name, so the folder still has to be made.
    root.createDirectory();
    const auto at = [&] (const char* path) { return root.getChildFile (path); };

    at ("A.DLL").create();
    // The folders a to e are five levels below the root, the deepest that is searched; f is a
    // sixth.
    at ("a/b/c/d/e/Five.dll").create();
    at ("a/b/c/d/e/f/Six.dll").create();
    at (".hidden/Hidden.dll").create();
    at ("a/Other.so").create();
    at ("elsewhere/Linked.dll").create();
    // The link is made at the path in the argument and points to elsewhere. Its file must turn up
    // once, under the real path; following links could also lead a walk round in circles.
    at ("elsewhere").createSymbolicLink (at ("link"), true);

    juce::StringArray found;
    // The extension is given without its dot and matches A.DLL as well. The folder that doesn't
    // exist adds nothing.
    for (const auto& f : findFilesWithExtension ({root, at ("missing")}, "dll"))
        found.add (f.getRelativePathFrom (root));
    found.sort (false);

    EXPECT_TRUE (found.contains ("A.DLL"));
    EXPECT_TRUE (found.contains ("a/b/c/d/e/Five.dll"));
    EXPECT_TRUE (found.contains (".hidden/Hidden.dll"));
    EXPECT_TRUE (found.contains ("elsewhere/Linked.dll"));
    EXPECT_FALSE (found.contains ("a/b/c/d/e/f/Six.dll"));
    EXPECT_FALSE (found.contains ("link/Linked.dll"));
    EXPECT_EQ (found.size(), 4);
    // The checks above are all EXPECT, which does not leave the test when it fails, so this
    // cleanup is still reached.
    root.deleteRecursively();
}

TEST (PluginIdentity, BundlesSayTheirNameAndIdentifierInTheirPropertyList)
{
    const auto root = juce::File::createTempFile ("bundles");
    const auto plain = root.getChildFile ("Named.vst3");
    // The spaces around the name are trimmed, and the identifier is found although its key is
    // spelt in lower case.
    writePlist (plain, "<key>CFBundleName</key><string> Tape Echo </string>"
                       "<key>cfbundleidentifier</key><string>com.tape.echo</string>");
    // A name of nothing but spaces counts as none, so the file name without its extension stands
    // in for it. The same happens for a folder without a property list and for a plain file.
    const auto blank = root.getChildFile ("Blank Name.clap");
    writePlist (blank, "<key>CFBundleName</key><string>   </string>");
    const auto missing = root.getChildFile ("No List.vst3");
    missing.createDirectory();
    const auto dll = root.getChildFile ("Old.dll");
    dll.create();

    const auto named = readBundleInfo (plain);
    EXPECT_EQ (named.name, "Tape Echo");
    EXPECT_EQ (named.identifier, "com.tape.echo");
    EXPECT_EQ (named.path, plain);
    EXPECT_EQ (readBundleInfo (blank).name, "Blank Name");
    EXPECT_EQ (readBundleInfo (missing).name, "No List");
    EXPECT_EQ (readBundleInfo (dll).name, "Old");
    EXPECT_EQ (readBundleInfo (dll).identifier, "");
    root.deleteRecursively();
}

TEST (PluginIdentity, PropertyListsKeepOnlyTheTopDictionarysTexts)
{
    const auto root = juce::File::createTempFile ("plist");
    // Two entries remain, Name and Empty. The integer is no text and uses up its key, so the
    // string after it belongs to nothing. The two spellings of Name are one key and the later
    // value wins. What lies inside the nested dictionary and the array is left out.
    writePlist (root, "<key>Count</key><integer>3</integer><string>lost</string>"
                      "<key>Name</key><string>first</string><key>name</key><string>second</string>"
                      "<key>Inner</key><dict><key>Deep</key><string>x</string></dict>"
                      "<key>List</key><array><string>y</string></array>"
                      "<key>Empty</key><string></string>");
    const auto strings = plistStrings (root.getChildFile ("Contents/Info.plist"));
    EXPECT_EQ (strings.size(), 2);
    EXPECT_EQ (strings["NAME"], "second");
    EXPECT_EQ (strings["count"], "");
    // An empty text reads the same as an absent key, as Count shows, so only containsKey can tell
    // that Empty was kept.
    EXPECT_TRUE (strings.containsKey ("Empty"));
    EXPECT_FALSE (strings.containsKey ("Deep"));

    // Not XML, or a document that declares entities, gives nothing.
    const auto bad = root.getChildFile ("bad.plist");
    bad.replaceWithText ("<plist><dict><key>a</key>");
    EXPECT_EQ (plistStrings (bad).size(), 0);
    // Unlike the text before it, this is well-formed XML, so it is the entity declaration that
    // makes the reader give nothing.
    bad.replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\">]>"
                         "<plist><dict><key>a</key><string>&a;</string></dict></plist>");
    EXPECT_EQ (plistStrings (bad).size(), 0);
    root.deleteRecursively();
}

TEST (PluginIdentity, PropertyListsReadOnlyTheirOwnTags)
{
    // A property list's tags are case-sensitive: an element spelt otherwise is none of its own.
    const struct
    {
        const char* what;
        const char* list;
    } cases[] = {
        {"a Dict before the dict", "<plist><Dict><key>CFBundleName</key><string>Planted</string></Dict>"
                                   "<dict><key>CFBundleName</key><string>Real</string></dict></plist>"},
        {"a Key after the key", "<plist><dict><key>CFBundleName</key><string>Real</string>"
                                "<Key>CFBundleName</Key><string>Planted</string></dict></plist>"},
        {"a String after the string", "<plist><dict><key>CFBundleName</key><string>Real</string>"
                                      "<key>CFBundleName</key><String>Planted</String></dict></plist>"},
    };

    // plistStrings takes the path of the list itself, so no bundle folder is needed around it.
    const auto file = juce::File::createTempFile ("plist");
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (c.list));
        EXPECT_EQ (plistStrings (file)["CFBundleName"], "Real") << c.what;
    }
    file.deleteFile();
}
