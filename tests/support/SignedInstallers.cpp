/*
 * Runs the script that makes the signed installers and hands out their folder and trust files. The
 * work happens on the first call that needs the folder, whichever method that is.
 */
#include "tests/support/SignedInstallers.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

namespace quorlin::tolven::test
{

juce::File SignedInstallers::folder()
{
    // The static keeps a failure too: later calls get the same invalid file and the script isn't
    // run again.
    static const juce::File made = []
    {
        // In this test program's own home: test programs run side by side.
        const auto target = processHome().getChildFile ("signed-installers");
        target.deleteRecursively();
        const char* data = std::getenv ("HALVERIN_TEST_DATA");
        const juce::File script =
            juce::File (data != nullptr ? data : "").getChildFile ("updates/make-signed-installers.sh");
        const auto [code, output] =
            runToEnd (juce::File ("/bin/bash"),
                      {script.getFullPathName(), target.getFullPathName(), issuerPrefix(), signerName()}, {}, 120000);
        if (code != 0)
        {
            // Callers see only an invalid file, so the script's output is shown here.
            std::fprintf (stderr, "making the signed installers failed: %s\n", output.toRawUTF8());
            return juce::File();
        }
        return target;
    }();
    return made;
}

updates::TrustAnchors SignedInstallers::anchors()
{
    // Goes through folder(), so this may be the call that makes the files.
    return {file ("anchors.pem"), {file ("crl.pem")}};
}

} // namespace quorlin::tolven::test
