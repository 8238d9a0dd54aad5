#include "ui/controller/FaceWindowWords.h"

namespace quorlin::tolven::ui
{

void addWindowWords (FaceState& state, const WindowTexts& texts, const TolvenWindowFacts& facts)
{
    // While the DAW's own chain is heard, or HALVERIN is muted, "… you hear yourself after" would
    // tell of a sound that isn't heard: the ring's words fall back to the headline, which says
    // what is.
    state.caption = facts.comparing || facts.muted ? juce::String() : texts.statusLine;
    // "… you hear yourself after" reads whole only with the delay after it.
    state.longCaption = texts.delayBoxShown && texts.delayNumber.isNotEmpty() && state.caption.isNotEmpty()
                            ? (texts.statusLine + " " + texts.delayNumber + " " + texts.delayUnit).trimEnd()
                            : juce::String();

    // A source sentence with a project link is the project line's, which draws it with its
    // link zones; the why block takes the sentence only otherwise, so it is never drawn twice.
    const bool projectShown = state.projectLine.isNotEmpty() || state.projectLink.isNotEmpty();
    state.whyText = projectShown ? juce::String() : state.sourceText;
    state.whyHighlight = projectShown ? juce::String() : state.sourceName;
    state.whyLink = projectShown ? juce::String() : state.sourceButton;
    state.secondWhy = projectShown ? juce::String() : state.sourceQuestion;
    state.secondWhyName = projectShown ? juce::String() : state.sourceFile;
    // A file offered in place of the open one makes the line long: it may take two lines.
    state.secondWhyTwoLines = !projectShown && state.sourceFlag;
    state.whyHeading = {};
    const auto* lane = facts.lanes.size() == 1 ? &facts.lanes.front() : nullptr;
    state.dry = lane != nullptr && lane->entryLoaded && lane->presetKind == 4;
    state.plainStatus = state.sourceHidden;
    // The set-up page says nothing about a chain yet.
    state.statusKind = texts.page == 0 ? 2 : 0;
}

} // namespace quorlin::tolven::ui
