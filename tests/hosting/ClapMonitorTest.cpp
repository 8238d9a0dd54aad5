#include "engine/MonitorEngine.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"
#include "tests/support/SimulatedAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;

namespace
{
float inputOf (int channel, juce::int64 position)
{
    return channel == 0 ? 0.3f * std::sin ((float)position * 0.01f) : 0.25f * std::cos ((float)position * 0.013f);
}
} // namespace

// A CLAP plug-in plays in a monitor lane like any processor: the engine's slot prepares it,
// its audio thread runs it, and the lane hears the input through it.
TEST (ClapMonitor, ALaneHoldingTheTestGainAtHalfPlaysHalfTheInput)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    auto& control = ClapTree::control (file);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    for (const auto& plugin : pluginsOfClapFile (file))
        if (plugin.id == test::testGainId)
        {
            juce::String error;
            instance = createClapInstance (plugin, 48000.0, 64, error);
        }
    ASSERT_NE (instance, nullptr);
    instance->getParameters()[0]->setValue (0.5f);

    test::SimulatedAudioSource::Options options;
    auto owned = std::make_unique<test::SimulatedAudioSource> (options);
    auto* source = owned.get();
    source->setSignal (inputOf);
    MonitorEngine engine (std::move (owned));
    ASSERT_EQ (engine.start ({}), "");

    auto slot = std::make_shared<MonitorSlot> (std::move (instance), "Halverin Clap Gain");
    engine.setLanes (
        {std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>{slot}, 0, true, "Lane")});
    ASSERT_TRUE (source->deliverAndWait (40));
    engine.stop();

    EXPECT_EQ (control.activations, 1);
    EXPECT_GT (control.process_calls, 0);
    const auto left = source->recorded (0);
    const auto right = source->recorded (1);
    ASSERT_EQ (left.size(), 40u * 64u);

    // After the lane's fade-in and the first blocks, the plug-in's gain alone.
    for (size_t k = 1024; k < left.size(); ++k)
    {
        ASSERT_NEAR (left[k], inputOf (0, (juce::int64)k) * 0.5f, 1e-6f) << k;
        ASSERT_NEAR (right[k], inputOf (1, (juce::int64)k) * 0.5f, 1e-6f) << k;
    }
}
