/*
 * Checks how a device from a DAW's chain is matched to an installed plug-in, or refused with a
 * phrase that says why. The main table gives resolveChainDevice hand-made lists of plug-ins, so
 * its cases don't depend on the machine. The DAW's own effects are read from folders, which their
 * test builds in a temporary home and names through an environment variable. The last test takes
 * the helpers for makers, formats and name keys one by one.
 */
#include "model/DeviceMatching.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
InstalledPlugin plugin (int format, const char* name, const char* maker, const char* id, bool instrument = false,
                        bool notExamined = false)
{
    InstalledPlugin p;
    p.format = format;
    p.name = name;
    p.maker = maker;
    p.id = id;
    p.instrument = instrument;
    p.notExamined = notExamined;
    // The keys are filled in from the texts, so that the table tests plug-ins with their keys set.
    // The last test clears them to cover the other way.
    p.nameKey = matchKey (name);
    p.makerKey = matchKey (maker);
    return p;
}

// The two contexts differ only in the DAW's name, so a different outcome for the same plug-ins
// comes from the DAW alone.
const DawMatchContext live{"live", false, false};
const DawMatchContext reaper{"reaper", false, false};
} // namespace

TEST (DeviceMatching, DevicesAreFoundOrRefusedWithAPhrase)
{
    const auto echo = plugin (formatVst3, "Echo", "Acme Inc.", "0001");
    const auto acmeEcho = plugin (formatVst3, "Acme Echo", "Acme", "0002");

    struct Case
    {
        const char* what;
        const char* name;
        const char* kindTag;
        DawMatchContext context;
        std::vector<InstalledPlugin> installed;
        // 0 is a match, 1 a device that isn't looked for, 2 a name nothing installed has, 3 a
        // plug-in present only in a form that can't be used, 4 several candidates and 5 an
        // instrument.
        int status;
        const char* text;
        // Null where no plug-in may be chosen.
        const char* chosenId;
        // True only if the name led to a single class. The same id listed twice still counts as
        // one, but a further file with another id makes it false even when a choice was made.
        bool unique;
    };

    // The maker's name may stand in front on either side: \" Acme Echo \" finds Echo by \"Acme
    // Inc.\", and \"Echo\" finds Acme Echo. CLAP plug-ins are passed over for Live but count for
    // REAPER, where an examined VST3 goes before a CLAP and a CLAP before a VST3 not yet examined.
    // When several remain, \"Acme\" and \"Acme Audio Ltd\" are taken as one maker, so the phrase
    // speaks of two plug-ins. With \"Zenith\" or a blank maker it speaks of more than one maker.
    const Case cases[] = {
        {"the maker's own",
         "  quorlin Echo",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Quorlin Echo", "", "9")},
         1,
         "Quorlin's own",
         nullptr,
         false},
        {"no plug-in kind",
         "Echo",
         "AuPluginDevice",
         live,
         {echo},
         1,
         "class AuPluginDevice names no plug-in here",
         nullptr,
         false},
        {"no plug-in kind in this DAW",
         "Echo",
         "CubaseInsert",
         live,
         {echo},
         1,
         "class CubaseInsert names no plug-in here",
         nullptr,
         false},
        {"only as CLAP in Live",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatClap, "Comp", "Acme", "com.acme.comp")},
         2,
         "nothing installed is called Comp",
         nullptr,
         false},
        {"maker in front in the DAW",
         " Acme Echo ",
         "PluginDevice",
         live,
         {echo},
         0,
         "Acme Echo is Acme Inc.'s Echo (VST3)",
         "0001",
         true},
        {"maker in front in the plug-in",
         "Echo",
         "PluginDevice",
         live,
         {acmeEcho},
         0,
         "Echo is Acme's Acme Echo (VST3)",
         "0002",
         true},
        {"one class in two files",
         "Echo",
         "PluginDevice",
         live,
         {echo, echo},
         0,
         "Echo is Acme Inc.'s Echo (VST3)",
         "0001",
         true},
        {"VST3 before CLAP",
         "Echo",
         "PluginDevice",
         reaper,
         {plugin (formatClap, "Echo", "Acme", "com.acme.echo"), echo},
         0,
         "Echo is Acme Inc.'s Echo (VST3), also installed in 1 other file(s)",
         "0001",
         false},
        {"one maker in two spellings",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Comp", "Acme", "0003"), plugin (formatVst3, "Comp", "Acme Audio Ltd", "0004")},
         4,
         "2 VST3 plug-ins are called Comp",
         nullptr,
         false},
        {"two makers",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Comp", "Acme", "0003"), plugin (formatVst3, "Comp", "Zenith", "0004")},
         4,
         "2 installed files are called Comp, of more than one maker",
         nullptr,
         false},
        {"a maker not known",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Comp", "Acme", "0003"), plugin (formatVst2, "Comp", "", "vst2:/Comp.so")},
         4,
         "2 installed files are called Comp, of more than one maker (or one not known)",
         nullptr,
         false},
        {"only a VST3 not examined",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Comp", "Acme", "vst3-bundle:/Comp.vst3", false, true)},
         3,
         "Comp is installed only in a format HALVERIN doesn't host or as a plug-in HALVERIN hasn't looked at yet (a "
         "CLAP, "
         "or a VST3 not examined)",
         nullptr,
         false},
        {"only a VST2",
         "Comp",
         "PluginDevice",
         live,
         {plugin (formatVst2, "Comp", "Acme", "vst2:x")},
         3,
         "Comp is installed only in a format HALVERIN doesn't host",
         nullptr,
         false},
        {"an instrument",
         "Keys",
         "PluginDevice",
         live,
         {plugin (formatVst3, "Keys", "Acme", "0005", true)},
         5,
         "Keys is an instrument",
         nullptr,
         false},
        {"nothing", "Nothing", "PluginDevice", live, {echo}, 2, "nothing installed is called Nothing", nullptr, false},
        {"an empty name", "  ", "PluginDevice", live, {echo}, 2, "nothing installed is called ", nullptr, false},
        {"a VST3 not examined beside an examined CLAP",
         "Echo",
         "PluginDevice",
         reaper,
         {plugin (formatVst3, "Echo", "Acme", "vst3-bundle:/Echo.vst3", false, true),
          plugin (formatClap, "Echo", "Acme", "com.acme.echo")},
         0,
         "Echo is Acme's Echo (CLAP), also installed in 1 other file(s)",
         "com.acme.echo",
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The list of the DAW's own effects is left empty, so no case is refused on its account.
        const auto r = resolveChainDevice (c.name, c.kindTag, c.context, c.installed, {});
        EXPECT_EQ (r.status, c.status);
        EXPECT_EQ (r.text, c.text);
        EXPECT_EQ (r.plugin.has_value(), c.chosenId != nullptr);
        // EXPECT does not stop the test, so this keeps a wrong result from reading an empty
        // optional or a null id.
        if (r.plugin.has_value() && c.chosenId != nullptr)
        {
            EXPECT_EQ (r.plugin->id, c.chosenId);
        }
        EXPECT_EQ (r.unique, c.unique);
    }
}

TEST (DeviceMatching, TheDawsOwnEffectsAreNeverLookedFor)
{
    test::TemporaryHome home;
    const auto programFiles = home.home().getChildFile ("Program Files");
    // Frequency.vst3 is a folder here and StudioEQ.vst3 below a plain file, and both forms must be
    // found. The folder inside the bundle gives a name of its own as well.
    programFiles.getChildFile ("Steinberg/Cubase 13/VST3/Frequency.vst3/Contents/Resources/VST XMLs/Frequency Preset")
        .createDirectory();
    programFiles.getChildFile ("Steinberg/Cubase 13/VST3/StudioEQ.vst3").create();
    // Lies beside Cubase under the same maker's folder and must not turn up in Cubase's list.
    programFiles.getChildFile ("Steinberg/Nuendo 12/VST3/NuendoOnly.vst3").create();
    programFiles.getChildFile ("Image-Line/FL Studio 21/Plugins/Fruity/Effects/Fruity Limiter").createDirectory();
    ::setenv ("HALVERIN_PROGRAM_FILES", programFiles.getFullPathName().toRawUTF8(), 1);

    // The variable has to be set before this, as it tells where the folders are looked for.
    const auto cubase = dawOwnEffectNames ("cubase");
    EXPECT_TRUE (cubase.contains ("Frequency"));
    EXPECT_TRUE (cubase.contains ("StudioEQ"));
    EXPECT_TRUE (cubase.contains ("Frequency Preset"));
    EXPECT_FALSE (cubase.contains ("NuendoOnly"));
    EXPECT_EQ (dawOwnEffectNames ("fl-studio"), juce::StringArray ("Fruity Limiter"));
    EXPECT_TRUE (dawOwnEffectNames ("live").isEmpty());

    // The device is written with a blank and the file without one, yet they match. An installed
    // plug-in of the same name is on offer, so this also shows that the DAW's own effect is ruled
    // out before the installed ones are considered.
    const auto r = resolveChainDevice ("Studio EQ", "CubaseInsert", {"cubase", false, false},
                                       {plugin (formatVst3, "StudioEQ", "Steinberg", "0001")}, cubase);
    EXPECT_EQ (r.status, 1);
    EXPECT_EQ (r.text, "one of the DAW's own effects");
    ::unsetenv ("HALVERIN_PROGRAM_FILES");
}

TEST (DeviceMatching, HelpersOfTheMatch)
{
    // The hyphen parts two words, and company forms such as GmbH, Co. and KG fall away. A name
    // made of nothing else leaves an empty list, as the next line shows.
    EXPECT_EQ (normaliseMakerName ("Acme-Audio GmbH & Co. KG"), juce::StringArray ("acme", "audio"));
    EXPECT_TRUE (normaliseMakerName (" Inc. ").isEmpty());

    // For this DAW the last argument decides whether format 2 is in the list. The tag
    // \"AuPluginDevice\" gives format 2 alone in REAPER and nothing in Bitwig.
    EXPECT_EQ (formatsForDeviceTag ("fl-studio", "PluginDevice", true), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ (formatsForDeviceTag ("fl-studio", "PluginDevice", false), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ (formatsForDeviceTag ("reaper", "AuPluginDevice", true), (std::vector<int>{2}));
    EXPECT_TRUE (formatsForDeviceTag ("bitwig", "AuPluginDevice", true).empty());
    EXPECT_EQ (formatsForDeviceTag ("cubase", "CubaseInsert", false), (std::vector<int>{0, 3}));
    // A number that is no known format gives a word all the same.
    EXPECT_EQ (formatWord (7), "?");

    auto p = plugin (formatVst3, "Echo", "Acme", "1");
    p.nameKey.clear(); // keys are made from the texts when the list did not set them
    p.makerKey.clear();
    // Name and maker give the keys \"echo\" and \"acme\". The bare name matches, and so does maker
    // then name, but not the other way round, and an empty key matches nothing.
    EXPECT_TRUE (namesMatch ("acmeecho", p));
    EXPECT_TRUE (namesMatch ("echo", p));
    EXPECT_FALSE (namesMatch ("", p));
    EXPECT_FALSE (namesMatch ("echoacme", p));
    // makerKey is already empty, so no maker is left to put in front and only the bare name could
    // still match.
    p.maker.clear();
    EXPECT_FALSE (namesMatch ("acmeecho", p));
}
