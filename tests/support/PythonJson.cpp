/*
 * Has Python parse and rewrite JSON, so tests can compare a file's content as one line of ASCII
 * text.
 */
#include "tests/support/PythonJson.h"

#include "tests/support/ChildProgram.h"

namespace quorlin::tolven::test
{

juce::String pythonJson (const juce::File& file)
{
    // Debian's own Python: the first python3 on PATH may be another one.
    const auto [code, output] = runToEnd (
        juce::File ("/usr/bin/python3"),
        {"-c",
         "import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8')), ensure_ascii=True, "
         "separators=(',', ':')))",
         file.getFullPathName()},
        {});
    // trimEnd drops the newline that print adds; exit code 1 gives "failed: 1".
    return code == 0 ? output.trimEnd() : "failed: " + juce::String (code);
}

juce::String pythonJsonOfText (const juce::String& json)
{
    juce::TemporaryFile file (".json");
    // Plain UTF-8 without a byte order mark, which json.load would reject here.
    file.getFile().replaceWithText (json, false, false, nullptr);
    return pythonJson (file.getFile());
}

} // namespace quorlin::tolven::test
