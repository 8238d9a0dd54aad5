// texts_corpus <facts file>...: every text the window's builders make, one a line, from each facts
// file and from every DAW's page in each of its layouts and states, for spelling checks by other
// programs. Exit 0, or 2 with a sentence on standard error for a file that is not a facts object.

#include "app/base/SettingsFileStore.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/FactsJson.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <limits>

namespace
{
using namespace quorlin::tolven;

void say (const juce::String& text)
{
    if (text.isNotEmpty())
        std::cout << text.replace ("\n", " ") << "\n";
}

void sayRows (const ListRows& rows)
{
    for (const auto& row : rows)
    {
        if (row.kind == 8)
            continue; // a picture's key, not words

        say (row.title);
        say (row.text);
        if (row.kind == 5 || row.kind == 9)
            say (row.value);
    }
}

void saySteps (const std::vector<SetUpStep>& steps)
{
    for (const auto& step : steps)
    {
        say (step.title);
        say (step.text);
        say (step.button);
        for (const auto& detail : step.details)
            say (detail.first);
    }
}

void sayTexts (const WindowTexts& t)
{
    for (const auto* text : {&t.statusLine, &t.headline, &t.sentence, &t.detail, &t.actionButton, &t.moreNotices,
                             &t.routeLine, &t.stateWord, &t.moreMeValue, &t.reverbValue, &t.header.title})
        say (*text);

    for (const auto& notice : t.notices)
    {
        say (notice.title);
        say (notice.text);
        say (notice.button);
    }

    for (const auto& line : t.laneLines)
        say (line.status);

    saySteps (t.steps);
}

// Every DAW of the table in each layout, with the states that change its words.
void sayDawPages()
{
    for (const auto& daw : dawTable())
        for (int variant = 0; variant < 8; ++variant)
        {
            DawPageFacts f;
            f.dawId = daw.id;
            f.usesOwnScript = daw.id == "fl-studio" || daw.id == "cubase";
            f.units = 1 + variant % 4;
            f.scriptState = variant % 7;
            f.linked = variant == 3;
            f.everyStepOnOnePage = variant == 1;
            f.stepsShown = variant == 3;
            f.moreHelpOpen = true;
            f.dawRuns = variant >= 4;
            f.proToolsSilent = variant == 5;
            f.dawUsesDriver = variant == 6;
            f.restartToFindScript = variant == 7;
            f.scriptPutInPlace = variant == 2;
            f.scriptCopyFailed = variant == 1;
            f.copyFailedFolder = variant == 1 ? "Scripts" : "";
            f.projectKnown = true;
            f.videoProblem = variant % 4;

            for (const auto& item : dawPageStepList (f))
                say (item.text);

            sayRows (dawPageRows (f));
            saySteps (dawPageSteps (f));
            say (scriptStatusWords (f).words);
            for (const auto& tip : dawPageContent (f).tips)
                say (tip);
        }
}
} // namespace

int main (int argc, char* argv[])
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    for (int i = 1; i < argc; ++i)
    {
        if (!juce::CharPointer_UTF8::isValidString (argv[i], std::numeric_limits<int>::max()))
            return 2;

        const juce::File file (
            juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[i]))));
        auto parsed = readSettingsFile (file, 16 * 1024 * 1024, false);

        if (parsed.hasProperty ("facts"))
        {
            const juce::var inner = parsed["facts"]; // a copy: the object goes with the assignment
            parsed = inner;
        }

        if (!parsed.isObject())
        {
            std::cerr << "texts_corpus: " << file.getFullPathName() << " holds no facts object" << std::endl;
            return 2;
        }

        TolvenWindowFacts facts;
        fromVar (parsed, facts);
        sayTexts (windowTexts (facts));
        say (tryItStep (facts).text);

        for (auto& lane : facts.lanes)
            say (waitingWords (facts, lane));
    }

    sayDawPages();

    for (int code = 1; code <= 3; ++code)
        say (videoErrorText (code));

    std::cout.flush();
    return 0;
}
