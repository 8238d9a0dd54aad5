/*
 * Checks how a hosted CLAP plug-in's parameters appear as JUCE parameters, and that what goes in
 * through JUCE reaches the plug-in in its own units. The fixture copies the gain module into a
 * ClapTree, and make() creates an instance from that copy. The control struct lives inside the
 * loaded module, so a test can steer the plug-in through it and see what arrived. Settings the
 * plug-in should see from the start go into control before make().
 */
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
// The member order matters: tree has to exist before file is placed, and control is bound from
// file. Destruction runs backwards, so the instance goes while the tree and its CLAP_PATH are
// still there.
struct ClapParameterTest : ::testing::Test
{
    ClapTree tree;
    juce::File file = tree.place ("halverin-clap-gain", "gain.clap");
    halverin_test_clap& control = ClapTree::control (file);
    std::unique_ptr<juce::AudioPluginInstance> instance;

    void make()
    {
        for (const auto& plugin : pluginsOfClapFile (file))
            if (plugin.id == test::testGainId)
            {
                juce::String error;
                instance = createClapInstance (plugin, 48000.0, 64, error);
            }
        ASSERT_NE (instance, nullptr);
    }

    // Looks up by ID, so the tests don't depend on the order of the list; nullptr when nothing has
    // that ID.
    juce::HostedAudioProcessorParameter* byId (const juce::String& id)
    {
        for (auto* parameter : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
                hosted->getParameterID() == id)
                return hosted;
        return nullptr;
    }
};
} // namespace

TEST_F (ClapParameterTest, EachParameterShowsItsRangeStepsAndFlags)
{
    struct Case
    {
        const char* id;
        const char* name;
        int steps;
        bool discrete, boolean, automatable;
        float defaultValue;
    };
    const int continuous = juce::AudioProcessor::getDefaultNumParameterSteps();
    const Case cases[] = {
        {"0", "Gain", continuous, false, false, true, 1.0f},
        {"1", "Bypass", 2, true, true, true, 0.0f},
        {"7", "Mode", 4, true, false, true, 0.0f},
        {"3", "Fixed", continuous, false, false, false, 0.0f},
    };

    make();
    ASSERT_EQ (instance->getParameters().size(), 4);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = byId (c.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), c.name);
        EXPECT_EQ (parameter->getName (2), juce::String (c.name).substring (0, 2));
        EXPECT_EQ (parameter->getNumSteps(), c.steps);
        EXPECT_EQ (parameter->isDiscrete(), c.discrete);
        EXPECT_EQ (parameter->isBoolean(), c.boolean);
        EXPECT_EQ (parameter->isAutomatable(), c.automatable);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), c.defaultValue);
        EXPECT_EQ (parameter->getLabel(), "");
    }

    // Compares pointers: the bypass must be the very object in the list, not a second one for the
    // same ID.
    EXPECT_EQ (instance->getBypassParameter(), byId ("1"));
}

TEST_F (ClapParameterTest, ValuesMapOntoThePlugInsRangeAndSteps)
{
    make();
    auto* mode = byId ("7");
    // Mode's four steps are 0 to 3, so 0.5 becomes 0.5 * 3 = 1.5 and is sent as 2. Reading gives
    // 2/3, the step taken, not the 0.5 that was set.
    mode->setValue (0.5f); // 1.5 rounds away from zero
    EXPECT_DOUBLE_EQ (control.mode, 2.0);
    EXPECT_FLOAT_EQ (mode->getValue(), 2.0f / 3.0f);
    mode->setValue (0.4f); // 1.2
    EXPECT_DOUBLE_EQ (control.mode, 1.0);
    // Beyond the normalised range, so it ends at the top step 3 and not at 7 * 3 = 21.
    mode->setValue (7.0f);
    EXPECT_DOUBLE_EQ (control.mode, 3.0);

    auto* fixed = byId ("3");
    EXPECT_EQ (fixed->getValue(), 0.0f);
    fixed->setValue (0.7f);
    EXPECT_EQ (fixed->getValue(), 0.0f);
    EXPECT_EQ (fixed->getText (0.7f, 100), "0.50"); // the minimum, with two decimals

    EXPECT_EQ (mode->getText (1.0f / 3.0f, 100), "Mode 1");
    EXPECT_EQ (mode->getText (1.0f, 3), "Mod");
    EXPECT_FLOAT_EQ (mode->getValueForText ("Mode 3"), 1.0f);
    // A bare number is read as a plain value, not a normalised one: 2 of 3 gives 2/3.
    EXPECT_FLOAT_EQ (mode->getValueForText ("2"), 2.0f / 3.0f);

    auto* gain = byId ("0");
    EXPECT_EQ (gain->getText (0.25f, 100), "0.25");
    EXPECT_FLOAT_EQ (gain->getValueForText ("0.75"), 0.75f);
    // 3 lies above the gain's range and is held at its upper end.
    EXPECT_FLOAT_EQ (gain->getValueForText ("3"), 1.0f);
}

TEST_F (ClapParameterTest, TextsThatFillTheirArraysAreReadNoFurther)
{
    control.long_names = 1;
    make();
    auto* parameter = byId ("9");
    ASSERT_NE (parameter, nullptr);
    // Asking for 1000 characters keeps the caller's limit out of play, so the 256 can only come
    // from the size of the plug-in's array.
    EXPECT_EQ (parameter->getName (1000), juce::String::repeatedString ("n", 256));
    EXPECT_EQ (parameter->getText (0.5f, 1000), juce::String::repeatedString ("t", 256));
}
