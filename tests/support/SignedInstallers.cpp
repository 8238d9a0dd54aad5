#include "tests/support/SignedInstallers.h"

#include "tests/support/ChildProgram.h"

namespace quorlin::tolven::test
{

juce::File SignedInstallers::folder()
{
    static const juce::File made = []
    {
        const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("halverin-signed-installers", "");
        const char* data = std::getenv ("HALVERIN_TEST_DATA");
        const juce::File script = juce::File (data != nullptr ? data : "").getChildFile ("updates/make-signed-installers.sh");
        const auto [code, output] = runToEnd (juce::File ("/bin/bash"),
                                              {script.getFullPathName(), target.getFullPathName(), issuerPrefix(),
                                               signerName()},
                                              {}, 120000);
        if (code != 0)
        {
            std::fprintf (stderr, "making the signed installers failed: %s\n", output.toRawUTF8());
            return juce::File();
        }

        // Gone with the test program.
        static const struct Remover
        {
            juce::File folder;
            ~Remover() { folder.deleteRecursively(); }
        } remover {target};
        return target;
    }();
    return made;
}

updates::TrustAnchors SignedInstallers::anchors()
{
    return {file ("anchors.pem"), {file ("crl.pem")}};
}

} // namespace quorlin::tolven::test
