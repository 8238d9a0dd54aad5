#pragma once

#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

/** What an open page of the face shows: a list page (rows in the chain list) or the page of
    one effect. A value the controller builds and moves into the face. */
struct FacePage
{
    enum class Effect
    {
        none = 0,    // a list page
        ofChain = 1, // an effect of the chain
        own = 2,     // an own effect by its identity
        builtInReverb = 3
    };

    juce::String title;
    juce::String identity; // tells two pages of one title apart
    int pageIndex = -1;    // its place among the chain's pages, -1 none
    int pageCount = 0;

    Effect effect = Effect::none;
    int reverbAmount = 0;           // the built-in reverb, 0..100
    std::optional<bool> showsPlays; // the page's "plays" action, when it has a say
    bool secondView = false;
    bool showsReplace = false;

    bool hasList = false;
    juce::String listId;
    std::vector<ListRow> rows;

    /** A choice between pages; under two entries it is no choice. */
    std::vector<juce::String> choices;
    bool hasChoices = false;

    std::vector<SetUpStep> walkSteps; // a set-up walk shown under the page
    int walkStep = -1;
    // One whole row list a step of that walk: a step chosen on the page shows its rows at once.
    std::vector<std::vector<ListRow>> walkSections;

    bool showsEffect() const noexcept { return effect != Effect::none; }
    /** The page's key in the face's view key: its identity, else its title. */
    juce::String key() const { return identity.isNotEmpty() ? identity : title; }
};

} // namespace quorlin::tolven::ui
