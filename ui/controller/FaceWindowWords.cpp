#include "ui/controller/FaceWindowWords.h"

namespace quorlin::tolven::ui
{

void addWindowWords (FaceState& state, const WindowTexts& texts, const TolvenWindowFacts& facts)
{
    state.caption = texts.statusLine;

    state.whyText = state.sourceText;
    state.whyHighlight = state.sourceName;
    state.whyLink = state.sourceButton;
    state.secondWhy = state.sourceQuestion;
    state.secondWhyName = state.sourceFile;
    // A file offered in place of the open one makes the line long: it may take two lines.
    state.secondWhyTwoLines = state.sourceFlag;
    state.whyHeading = {};
    const auto* lane = facts.lanes.size() == 1 ? &facts.lanes.front() : nullptr;
    state.dry = lane != nullptr && lane->entryLoaded && lane->presetKind == 4;
    state.plainStatus = state.sourceHidden;
    // The set-up page says nothing about a chain yet.
    state.statusKind = texts.page == 0 ? 2 : 0;
}

} // namespace quorlin::tolven::ui
