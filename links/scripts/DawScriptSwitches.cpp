/*
 * Reads the two script switches from the command line and supplies the installed-copy test and the
 * log line that go with them. wantsDawScripts works on what switchTokens returns, so a quoted
 * switch counts like a bare one.
 */
#include "links/scripts/DawScriptSwitches.h"

#include "app/CommandLineTokens.h"
#include "app/platform/InstalledCopy.h"

namespace quorlin::tolven
{
namespace
{
    juce::String withoutSurroundingQuotes (const juce::String& token)
    {
        // The length test keeps a lone quote as it is, since that one character both starts and
        // ends the token.
        if (token.length() >= 2 && token.startsWithChar ('\'') && token.endsWithChar ('\''))
            return token.substring (1, token.length() - 1);

        return token;
    }
} // namespace

juce::StringArray switchTokens (const juce::String& commandLine)
{
    juce::StringArray tokens;

    for (const auto& token : commandLineTokens (commandLine))
        tokens.add (withoutSurroundingQuotes (token));

    return tokens;
}

bool wantsDawScripts (const juce::String& commandLine, bool byDefault)
{
    bool install = false;

    for (const auto& bare : switchTokens (commandLine))
    {
        // A refusal ends the search at once, while an install switch is merely remembered, so the
        // refusal wins in either order.
        if (bare == "--no-daw-scripts")
            return false;

        install = install || bare == "--install-daw-scripts";
    }

    return install || byDefault;
}

bool hasUninstaller (const juce::File& executable)
{
    return platform::isInstalledCopy (executable);
}

juce::String buildFolderNote()
{
    return "HALVERIN: run from its build folder, so it leaves the DAWs' script folders alone (start it with "
           "--install-daw-scripts to have it put its scripts in place)";
}

} // namespace quorlin::tolven
