/*
 * Makes property lists by running outside tools that write to a temporary file, then loads that
 * file into memory. A non-zero exit code gives an empty block, which callers must take as failure.
 */
#include "tests/support/PropertyListWriters.h"

#include "tests/support/ChildProgram.h"

namespace quorlin::tolven::test
{

juce::MemoryBlock plistlibBytes (const juce::String& pythonLiteral, bool binary)
{
    // The file is deleted when this object goes, so its bytes are loaded before returning.
    // literal_eval takes literals only, so a datetime can't be written this way; sort_keys=False
    // keeps the literal's key order.
    juce::TemporaryFile out (".plist");
    // Debian's own Python: the first python3 on PATH may be another one.
    const auto [code, output] =
        runToEnd (juce::File ("/usr/bin/python3"),
                  {"-c",
                   "import ast,plistlib,sys; plistlib.dump(ast.literal_eval(sys.argv[1]), open(sys.argv[2], 'wb'), "
                   "fmt=plistlib.FMT_BINARY if sys.argv[3] == 'binary' else plistlib.FMT_XML, sort_keys=False)",
                   pythonLiteral, out.getFile().getFullPathName(), binary ? "binary" : "xml"},
                  {});

    juce::MemoryBlock bytes;

    if (code == 0)
        out.getFile().loadFileAsData (bytes);

    return bytes;
}

juce::MemoryBlock plistutilConverted (const juce::MemoryBlock& list, bool toBinary)
{
    juce::TemporaryFile in (".plist"), out (".plist");
    in.getFile().replaceWithData (list.getData(), list.getSize());
    const auto [code, output] = runToEnd (
        juce::File ("/usr/bin/plistutil"),
        {"-i", in.getFile().getFullPathName(), "-o", out.getFile().getFullPathName(), "-f", toBinary ? "bin" : "xml"},
        {});
    juce::MemoryBlock bytes;

    if (code == 0)
        out.getFile().loadFileAsData (bytes);

    return bytes;
}

bool writePlistlibFile (const juce::File& file, const juce::String& pythonLiteral, bool binary)
{
    const auto bytes = plistlibBytes (pythonLiteral, binary);
    // An empty result stops here, before the folder is made or an existing file replaced.
    return !bytes.isEmpty() && file.getParentDirectory().createDirectory() &&
           file.replaceWithData (bytes.getData(), bytes.getSize());
}

} // namespace quorlin::tolven::test
