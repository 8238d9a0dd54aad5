#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace quorlin::tolven::test
{

/** The fake Live script (tests/data/links/scripts/fake_live_script.py) run under Debian's
    Python, its orders written to its standard input and its lines kept as they come. */
class FakeLiveScript
{
public:
    /** A port on 127.0.0.1 that was free a moment ago. */
    static int freePort();

    FakeLiveScript (int port, juce::StringArray arguments);

    /** The program's own Live script from the built program's resources, run outside Live
        (tests/data/links/scripts/run_shipped_live_script.py) with these tracks, the first armed,
        and that script's options before them ("--set", "--devices"). */
    static FakeLiveScript shipped (int port, const juce::StringArray& trackNames, const juce::StringArray& options = {});
    ~FakeLiveScript();

    /** Starts the script and waits until it listens. */
    bool start();
    /** One order: a JSON object on a line. */
    void order (const juce::String& json);

    /** Every "got" line's JSON so far, in order. */
    juce::StringArray received();
    /** The messages received whose "cmd" (or "event") is this name, parsed. */
    juce::Array<juce::var> receivedNamed (const juce::String& name);

    /** The JSON of the newest line the script printed after this word ("clips"), parsed; void
        when it printed none. */
    juce::var lastShown (const juce::String& word);

    int port() const { return scriptPort; }

private:
    int scriptPort;
    juce::StringArray arguments;
    juce::String scriptName = "fake_live_script.py";
    bool portFirst = true; // "--port <n>" before the arguments, else the arguments alone
    pid_t pid = -1;
    int inputFd = -1;
    int outputFd = -1;
    std::string pending;
    juce::StringArray lines;

    void drain();
};

} // namespace quorlin::tolven::test
