#include "readers/ProToolsPlugins.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
ChainDevice byName (const juce::String& name, const juce::String& vendor = {}, int kind = kindVst3)
{
    ChainDevice device;
    device.kind = kind;
    device.name = name;
    device.vendor = vendor;
    device.lookUpByName = true;
    return device;
}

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
    chain.devices = {byName ("Pro-Q 3"),   byName ("Pro-Q 3"), known, plain, byName ("Echo", {}, kindClap),
                     byName ("Air", "Sky")};

    EXPECT_EQ (proToolsPluginsToFind (chain), juce::StringArray ("Pro-Q 3", "Air"));
}

TEST (ProToolsPluginsTest, ADeviceGetsTheClassOfTheInstalledPlugInOfItsNameAndVendor)
{
    const std::vector<InstalledVst3Module> installed = {
        moduleWith ({{classIdOf (1), "Pro-Q 3", "FabFilter", "3.0", "Fx|EQ", {}},
                     {classIdOf (2), "Air", "Cloud", "1.0", "Fx", {}},
                     {classIdOf (3), "Air", "Sky", "1.0", "Fx", {}}}),
    };

    TrackChain chain;
    chain.devices = {byName ("pro q 3"), byName ("Air", "SKY"), byName ("Nowhere")};

    EXPECT_EQ (resolveProToolsPlugins (chain, installed), 1) << "Nowhere stays unfound";
    EXPECT_EQ (resolveProToolsPlugins (chain, installed), 1) << "and is still unfound the second time";
    EXPECT_EQ (chain.devices[0].classId, std::optional<Vst3ClassId> (classIdOf (1)));
    EXPECT_EQ (chain.devices[1].classId, std::optional<Vst3ClassId> (classIdOf (3))) << "the vendor the device names";
    EXPECT_FALSE (chain.devices[2].classId.has_value());
    EXPECT_EQ (proToolsPluginsToFind (chain), juce::StringArray ("Nowhere"));
}
