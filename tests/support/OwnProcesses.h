#pragma once

#include "app/platform/ProcessQueries.h"

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <optional>
#include <vector>

namespace quorlin::tolven::test
{

/** The machine's processes that this parent started; nothing when /proc can't be read. A case
    that looks at running programs looks at these: on a shared machine other tests beside it run
    fake DAWs of their own. */
inline std::optional<std::vector<platform::ProcessEntry>> processesStartedBy (pid_t parent)
{
    auto all = platform::processSnapshot();

    if (!all)
        return all;

    const auto wanted = juce::String (parent);
    std::vector<platform::ProcessEntry> started;

    for (auto& process : *all)
    {
        // The parent's id is the second field after the command's closing bracket.
        const auto stat = juce::File ("/proc/" + juce::String (process.pid) + "/stat").loadFileAsString();
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() > 1 && fields[1] == wanted)
            started.push_back (process);
    }

    return started;
}

/** The machine's processes that this test started. */
inline std::optional<std::vector<platform::ProcessEntry>> ownChildProcesses()
{
    return processesStartedBy (::getpid());
}

} // namespace quorlin::tolven::test
