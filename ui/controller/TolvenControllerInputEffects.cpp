// The window's reach into the input effects and the printed takes: every hook the set-up record
// leaves empty acts on the session and its take prints.

#include "ui/controller/TolvenController.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    /** An installed class as the input effect to add: an Audio Unit when its module names one
        ("AudioUnit:type/subtype/maker", four characters each). */
    PresetPlugin inputEffectOf (const InstalledVst3Class& installed)
    {
        auto plugin = presetPluginOfClass (installed);

        if (installed.module.startsWith ("AudioUnit:"))
        {
            const auto codes =
                juce::StringArray::fromTokens (installed.module.fromFirstOccurrenceOf (":", false, false), "/", {});

            if (codes.size() == 3 && codes[0].length() == 4 && codes[1].length() == 4 && codes[2].length() == 4)
            {
                plugin.kind = kindAudioUnit;
                plugin.type = codes[0];
                plugin.subType = codes[1];
                plugin.manufacturer = codes[2];
                plugin.id.clear();
                plugin.module.clear();
            }
        }

        return plugin;
    }
} // namespace

InputEffectsFacts windowInputEffects (const TolvenSession::InputEffectsFacts& inputs, bool canRetry)
{
    InputEffectsFacts window;
    // They play only in Live; elsewhere the settings offer no switch for them.
    window.active = inputs.inputEffectsOn && inputs.isLive;
    window.switchShown = inputs.isLive;
    window.switchOn = inputs.inputEffectsOn;
    window.printAfterStop = inputs.printsIntoTakes;
    window.canRetry = canRetry;
    window.canAdd = inputs.canAdd;
    window.title = inputs.inputName;
    window.note = inputs.message;

    for (const auto& row : inputs.rows)
    {
        InputEffectFacts effect;
        effect.name = row.name;
        effect.on = row.on;
        effect.latencyMs = row.latencyMs;
        effect.loading = row.waiting;
        effect.didNotLoad = row.failed;
        effect.message = row.problem;
        effect.note = row.note;
        window.effects.push_back (std::move (effect));
    }

    return window;
}

void addInputEffectsDelay (TolvenWindowFacts& facts)
{
    const auto& input = facts.inputEffects;
    // A note stands while they don't play (off, not Live, no script, nothing armed).
    if (!input.active || input.note.isNotEmpty())
        return;

    double delay = 0.0;
    for (const auto& effect : input.effects)
        if (effect.on && !effect.loading && !effect.didNotLoad && std::isfinite (effect.latencyMs))
            delay += std::max (0.0, effect.latencyMs);

    // The effects listed are those of the first audio lane's input; lanes on it play copies.
    const auto first = std::find_if (facts.lanes.begin(), facts.lanes.end(),
                                     [] (const LaneFacts& lane) { return !lane.midiInput; });
    if (delay <= 0.0 || first == facts.lanes.end())
        return;

    const auto channel = std::max (0, first->laneValue1);
    const auto stereo = first->laneValue2;
    for (auto& lane : facts.lanes)
        if (!lane.midiInput && std::max (0, lane.laneValue1) == channel && lane.laneValue2 == stereo)
            lane.latencyMs += delay;
}

void TolvenController::connectInputEffects()
{
    auto& s = theSetup;
    const auto fill = [] (auto& hook, auto made)
    {
        if (!hook)
            hook = std::move (made);
    };

    fill (s.inputEffectsFacts,
          [this] (TolvenSession::InputEffectsFacts& facts, std::vector<TakeFact>& takes)
          {
              facts = session.inputEffectsStatus();
              takes = session.pendingTakes();
          });
    fill (s.addInputEffect,
          [this] (const InstalledVst3Class& installed, juce::String& reason)
          {
              if (session.addInputEffect (inputEffectOf (installed), -1))
                  return true;

              // Only a full input is refused for being full; otherwise the input effects can't
              // be changed now, and the status says why.
              const auto status = session.inputEffectsStatus();
              if (!status.canEdit)
                  reason = status.message;
              else if ((int)status.rows.size() >= InputEffects::pluginLimit)
                  reason = installed.name + " wasn't added, because this input already has as many input effects "
                                            "as HALVERIN holds. Remove one first.";
              else
                  reason = installed.name + " wasn't added.";
              return false;
          });
    fill (s.removeInputEffect, [this] (int index) { session.removeInputEffect (index); });
    fill (s.moveInputEffect, [this] (int from, int to) { session.moveInputEffect (from, to); });
    fill (s.setInputEffectOn, [this] (int index, bool on) { session.setInputEffectOn (index, on); });
    fill (s.openInputEffectEditor,
          [this] (int index)
          {
              juce::String name;

              if (auto slot = session.inputEffectSlot (index, name))
                  openEditor (slot, name);
          });
    fill (s.retryInputEffect, [this] (int index) { session.tryInputEffectAgain (index); });
    fill (s.setPrintsIntoTakes, [this] (bool on) { session.setPrintsIntoTakes (on); });
    fill (s.setInputEffects, [this] (bool on) { session.setInputEffects (on); });
    fill (s.restoreTake, [this] (const juce::String& take) { session.takePrints().restore (take); });
    fill (s.printTakeAgain, [this] (const juce::String& take) { session.takePrints().printAgain (take); });
    fill (s.cancelTakePrint, [this] (const juce::String& take) { session.takePrints().cancel (take); });
    fill (s.swapTakeAgain, [this] (const juce::String& take) { session.takePrints().swapAgain (take); });
}

} // namespace quorlin::tolven::ui
