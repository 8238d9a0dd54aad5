/*
 * Checks how devices known by name are matched to the plug-ins installed here. proToolsNamesToFind
 * lists the names still to be looked for, findInstalledForProTools settles one name and maker, and
 * resolveProToolsPlugins applies such matches to a chain in place and returns how many devices
 * stay unfound. The plug-ins are made up by the helpers, so nothing on the machine is scanned.
 */
#include "readers/ProToolsPlugins.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Sets lookUpByName and leaves the class empty, the two conditions, beside the VST3 kind, for a
// device to be looked for.
ChainDevice byName (const juce::String& name, const juce::String& vendor = {}, int kind = kindVst3)
{
    ChainDevice device;
    device.kind = kind;
    device.name = name;
    device.vendor = vendor;
    device.lookUpByName = true;
    return device;
}

// One word is enough to tell the test classes apart; the others keep their default.
Vst3ClassId classIdOf (std::uint32_t first)
{
    Vst3ClassId id;
    id.words[0] = first;
    return id;
}

InstalledVst3Module moduleWith (std::vector<InstalledVst3Class> classes)
{
    InstalledVst3Module module;
    module.path = "/vst3/Test.vst3";
    // Needed for the classes to count: a module that wasn't examined offers none, as the last test
    // shows.
    module.examined = true;
    module.classes = std::move (classes);
    return module;
}
} // namespace

TEST (ProToolsPluginsTest, OnlyVst3DevicesToBeFoundByNameAndWithoutAClassAreLookedFor)
{
    TrackChain chain;
    auto known = byName ("Squash");
    known.classId = classIdOf (9);
    auto plain = byName ("Verb");
    plain.lookUpByName = false;
    // Pro-Q 3 is listed once though two devices ask for it. The known one already has a class,
    // plain isn't to be looked up, and Echo isn't a VST3. The names left keep the order of the
    // chain.
    chain.devices = {byName ("Pro-Q 3"),   byName ("Pro-Q 3"), known, plain, byName ("Echo", {}, kindClap),
                     byName ("Air", "Sky")};

    EXPECT_EQ (proToolsNamesToFind (chain), juce::StringArray ("Pro-Q 3", "Air"));
}

TEST (ProToolsPluginsTest, ADeviceGetsTheClassOfTheInstalledPlugInOfItsNameAndVendor)
{
    const std::vector<InstalledVst3Module> installed = {
        moduleWith ({{classIdOf (1), "Pro-Q 3", "FabFilter", "3.0", "Fx|EQ", {}},
                     {classIdOf (2), "Air", "Cloud", "1.0", "Fx", {}},
                     {classIdOf (3), "Air", "Sky", "1.0", "Fx", {}}}),
    };

    TrackChain chain;
    // "pro q 3" finds "Pro-Q 3", since case and the hyphen don't matter. Two plug-ins are called
    // Air, so there the vendor decides, again without regard to case.
    chain.devices = {byName ("pro q 3"), byName ("Air", "SKY"), byName ("Nowhere")};

    EXPECT_EQ (resolveProToolsPlugins (chain, installed), 1) << "Nowhere stays unfound";
    EXPECT_EQ (resolveProToolsPlugins (chain, installed), 1) << "and is still unfound the second time";
    EXPECT_EQ (chain.devices[0].classId, std::optional<Vst3ClassId> (classIdOf (1)));
    EXPECT_EQ (chain.devices[1].classId, std::optional<Vst3ClassId> (classIdOf (3))) << "the vendor the device names";
    EXPECT_FALSE (chain.devices[2].classId.has_value());
    EXPECT_EQ (proToolsNamesToFind (chain), juce::StringArray ("Nowhere"));
}

namespace
{
InstalledVst3Class vst3 (std::uint32_t id, const juce::String& name, const juce::String& vendor)
{
    return {classIdOf (id), name, vendor, "1.0", "Fx", "/vst3/" + name + ".vst3"};
}

// The id of the VST3 a Pro Tools name and maker find, 0 for none; and the note otherwise.
std::pair<std::uint32_t, juce::String> lookUp (const juce::String& name, const juce::String& maker,
                                               const std::vector<InstalledVst3Class>& classes)
{
    // No Audio Units are passed and hosting is off, so these lookups can end in a VST3 or a
    // message.
    const auto match = findInstalledForProTools (name, maker, classes, {}, false);
    return {match.vst3.has_value() ? match.vst3->classId.words[0] : 0u, match.message};
}
} // namespace

TEST (PtPluginMatch, NamesAndMakers)
{
    const std::vector<InstalledVst3Class> installed{
        vst3 (1, "Pro-Q 3", "FabFilter"), vst3 (2, "Squash", "Cloud"),
        vst3 (3, "Squash", "Sky Audio"),  vst3 (4, "Twin", "Echo"),
        vst3 (5, "Twin", "Echo"),         vst3 (6, "Verb", "Alpha"),
        vst3 (7, "Verb", "Beta"),         vst3 (8, "Verb", "Gamma"),
        vst3 (9, "Wide", "Waves"),        vst3 (10, "Wide", "Waves Audio Ltd"),
        vst3 (11, "Wide", "Other"),       vst3 (12, "Soundtoys Decapitator", "Soundtoys"),
    };

    struct Case
    {
        const char* name;
        const char* maker;
        // 0 means no match, which is why the ids of the installed classes start at 1.
        std::uint32_t found;
        const char* message;
    };

    // The maker may stand in front of either name: "FabFilter Pro-Q 3" finds "Pro-Q 3", and
    // "Decapitator" finds "Soundtoys Decapitator". Both Twins agree in name and maker, so the
    // first is taken. "Waves Audio" fits "Waves" and "Waves Audio Ltd" but not "Other", which
    // leaves 2 to choose from. Delta fits no Verb, so all 3 are counted. In both cases nothing is
    // picked.
    for (const auto& c : std::vector<Case>{
             {"FabFilter Pro-Q 3", "FabFilter", 1, ""},
             {"pro q 3", "", 1, ""},
             {"Squash", "Sky", 3, ""},
             {"Twin", "", 4, ""},
             {"Decapitator", "Soundtoys", 12, ""},
             {"Verb", "Delta", 0,
              "3 installed plug-ins are called Verb, and HALVERIN can't tell which one Pro Tools plays."},
             {"Wide", "Waves Audio", 0,
              "2 installed plug-ins are called Wide, and HALVERIN can't tell which one Pro Tools plays."},
             {"Nowhere", "", 0, "No VST3 plug-in called Nowhere is installed here."},
             {"---", "", 0, "No VST3 plug-in called --- is installed here."},
         })
    {
        const auto [found, message] = lookUp (c.name, c.maker, installed);
        EXPECT_EQ (found, c.found) << c.name;
        EXPECT_EQ (message, juce::String (c.message)) << c.name;
    }

    // A shorter form of a maker's name matches a longer one, but an empty maker matches none here.
    // In the lookups above an empty maker just doesn't narrow the choice.
    EXPECT_TRUE (proToolsMakersMatch ("Waves", "Waves Audio Ltd"));
    EXPECT_FALSE (proToolsMakersMatch ("", "Waves"));
    EXPECT_FALSE (proToolsNamesMatch ("Squash", "", "Cloud"));
}

TEST (PtPluginMatch, AudioUnitsOnlyWhereTheyAreHosted)
{
    const std::vector<InstalledAudioUnit> units{{"aufx", "Sqsh", "Clod", "Squash", "Cloud"}};

    // Resolving changes the chain itself, so each scenario below starts from its own copy of this
    // one.
    TrackChain chain;
    auto saved = byName ("Squash", "Cloud");
    saved.processorState = juce::MemoryBlock ("state", 5);
    saved.settingsForm = 2;
    chain.devices = {saved, byName ("Nowhere")};

    // Here no Audio Unit is hosted, so none is named in the note either.
    auto here = chain;
    // Hosting is off by default, so both devices stay unfound.
    EXPECT_EQ (resolveProToolsPlugins (here, {}, {}), 2);
    EXPECT_EQ (here.devices[1].note, "No VST3 plug-in called Nowhere is installed here.");

    auto hosted = chain;
    EXPECT_EQ (resolveProToolsPlugins (hosted, {}, units, true), 1);
    const auto& unit = hosted.devices[0];
    EXPECT_EQ (unit.kind, kindAudioUnit);
    EXPECT_EQ (unit.auType + "/" + unit.auSubType + "/" + unit.auManufacturer, "aufx/Sqsh/Clod");
    EXPECT_EQ (unit.maker, "Cloud");
    EXPECT_TRUE (unit.processorState.isEmpty()) << "Pro Tools' VST3 state isn't handed to an Audio Unit";
    // Becoming an Audio Unit costs the device its saved settings: the state is cleared, the form
    // goes from 2 back to 0, and the reason is kept for display. Its note stays empty because the
    // plug-in itself was found.
    EXPECT_TRUE (unit.stateEmpty && unit.settingsMissing);
    EXPECT_EQ (unit.settingsForm, 0);
    EXPECT_EQ (unit.settingsMissingReason,
               "HALVERIN hands Pro Tools' settings only to a VST3, and only its Audio Unit is installed here");
    EXPECT_TRUE (unit.note.isEmpty());
    EXPECT_EQ (hosted.devices[1].note, "No VST3 plug-in or Audio Unit called Nowhere is installed here.");

    // A VST3 of the name wins over the unit; an unexamined module gives nothing.
    auto withVst3 = chain;
    // It contains a class called Nowhere, so the second device would be found if the module
    // counted. The result of 1 shows that it doesn't.
    auto unexamined = moduleWith ({vst3 (5, "Nowhere", "")});
    unexamined.examined = false;
    EXPECT_EQ (resolveProToolsPlugins (withVst3, {moduleWith ({vst3 (4, "Squash", "Cloud")}), unexamined}, units, true),
               1);
    EXPECT_EQ (withVst3.devices[0].kind, kindVst3);
    EXPECT_EQ (withVst3.devices[0].classId, std::optional<Vst3ClassId> (classIdOf (4)));
    // With a VST3 found, the saved state stays on the device, unlike in the Audio Unit case.
    EXPECT_FALSE (withVst3.devices[0].processorState.isEmpty());
}
