#pragma once

#include "app/base/JsonParser.h"
#include "tests/support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quorlin::tolven::test
{

/** The program's own Live script from the built program's resources, put the requests of `set`
    under Debian's Python (tests/data/links/scripts/ask_shipped_live_script.py) over the Set it
    describes. Each answer the script sent, parsed, in order; the script's output when it failed. */
inline juce::Array<juce::var> askShippedLiveScript (const juce::var& set, juce::String* failure = nullptr)
{
    const auto folder = ChildProgram::builtProgram ("Resources/Remote Scripts/HALVERIN");
    const auto helper = juce::File (juce::String (std::getenv ("HALVERIN_TEST_DATA")))
                            .getChildFile ("links/scripts/ask_shipped_live_script.py");
    juce::TemporaryFile file (".json");
    file.getFile().replaceWithText (juce::JSON::toString (set));

    const auto [code, output] =
        runToEnd (juce::File ("/usr/bin/python3"),
                  {helper.getFullPathName(), folder.getFullPathName(), file.getFile().getFullPathName()}, {});
    juce::Array<juce::var> answers;

    if (code != 0)
    {
        if (failure != nullptr)
            *failure = "exit " + juce::String (code) + ": " + output;
        return answers;
    }

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trim().isNotEmpty())
            answers.add (parseJson (line));

    return answers;
}

} // namespace quorlin::tolven::test
