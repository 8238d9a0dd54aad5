#include "tests/support/StudioSongBuilder.h"

#include "tests/support/ChildProgram.h"

namespace quorlin::tolven::test
{
namespace
{
    // Arguments: the zip, then for each entry its name, its data file, "stored" or "deflated" and
    // the size to claim (-1 for the true one). A claimed size is patched into the central
    // directory afterwards, as a damaged or hostile song would carry it.
    const char* const writer = R"PY(
import struct, sys, zipfile
out = sys.argv[1]
rest = sys.argv[2:]
claims = {}
with zipfile.ZipFile(out, 'w') as z:
    for i in range(0, len(rest), 4):
        name, path, method, claim = rest[i:i + 4]
        info = zipfile.ZipInfo(name, date_time=(2026, 12, 27, 6, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED if method == 'deflated' else zipfile.ZIP_STORED
        with open(path, 'rb') as f:
            z.writestr(info, f.read())
        if int(claim) >= 0:
            claims[name.encode('utf-8')] = int(claim)
data = bytearray(open(out, 'rb').read())
at = data.find(b'PK\x01\x02')
while at >= 0:
    name_length, extra_length, comment_length = struct.unpack_from('<HHH', data, at + 28)
    name = bytes(data[at + 46:at + 46 + name_length])
    if name in claims:
        struct.pack_into('<I', data, at + 24, claims[name])
    at = data.find(b'PK\x01\x02', at + 46 + name_length + extra_length + comment_length)
open(out, 'wb').write(bytes(data))
)PY";
} // namespace

bool writeSongZip (const juce::File& file, const std::vector<SongEntry>& entries)
{
    juce::StringArray arguments{"-c", writer, file.getFullPathName()};
    std::vector<std::unique_ptr<juce::TemporaryFile>> dataFiles;

    for (const auto& entry : entries)
    {
        dataFiles.push_back (std::make_unique<juce::TemporaryFile> (".entry"));
        // An empty block would delete the file rather than write it.
        const auto dataFile = dataFiles.back()->getFile();
        if (!dataFile.create() ||
            (!entry.data.isEmpty() && !dataFile.replaceWithData (entry.data.getData(), entry.data.getSize())))
            return false;
        arguments.addArray ({entry.name, dataFiles.back()->getFile().getFullPathName(),
                             entry.deflated ? "deflated" : "stored", juce::String (entry.declaredSize.value_or (-1))});
    }

    // Debian's own Python: the first python3 on PATH may be another one.
    const auto [code, output] = runToEnd (juce::File ("/usr/bin/python3"), arguments, {});
    return code == 0 && file.existsAsFile();
}

juce::MemoryBlock songZipBytes (const std::vector<SongEntry>& entries)
{
    juce::TemporaryFile zip (".song");
    juce::MemoryBlock bytes;

    if (writeSongZip (zip.getFile(), entries))
        zip.getFile().loadFileAsData (bytes);

    return bytes;
}

SongEntry textEntry (const juce::String& name, const juce::String& text, bool deflated)
{
    const auto utf8 = text.toStdString();
    return {name, juce::MemoryBlock (utf8.data(), utf8.size()), deflated, {}};
}

} // namespace quorlin::tolven::test
