#pragma once

// Writes Bitwig Studio projects for the tests and benchmarks: the object stream and the header
// from the format's tables, and the plug-in states archive with Python's zipfile (run with
// /usr/bin/python3, so that an independent writer makes the archive). Header-only, so that the
// benchmarks use it without the test support library.

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven::test::bitwig
{

/** Big-endian bytes as the object stream holds them. */
class StreamBytes
{
public:
    StreamBytes& u8 (int value)
    {
        const auto byte = (char)value;
        return raw (&byte, 1);
    }

    StreamBytes& u16 (int value) { return u8 (value >> 8).u8 (value); }

    StreamBytes& u32 (juce::uint32 value) { return u16 ((int)(value >> 16)).u16 ((int)(value & 0xFFFF)); }

    StreamBytes& u64 (juce::uint64 value) { return u32 ((juce::uint32) (value >> 32)).u32 ((juce::uint32)value); }

    StreamBytes& raw (const void* data, size_t size)
    {
        out.append (data, size);
        return *this;
    }

    StreamBytes& raw (const juce::MemoryBlock& block) { return raw (block.getData(), block.getSize()); }

    /** A UTF-8 text: its byte count, then the bytes. */
    StreamBytes& text (const juce::String& value)
    {
        const auto bytes = (juce::uint32)value.getNumBytesAsUTF8();
        return u32 (bytes).raw (value.toRawUTF8(), bytes);
    }

    /** A UTF-16 text: its unit count with the top bit set, then the units. */
    StreamBytes& text16 (const juce::String& value)
    {
        const auto units = utf16Of (value);
        u32 (0x80000000u | (juce::uint32)units.size());
        for (auto unit : units)
            u16 (unit);
        return *this;
    }

    size_t size() const { return out.getSize(); }
    juce::MemoryBlock block() const { return out; }

    static std::vector<int> utf16Of (const juce::String& value)
    {
        std::vector<int> units;
        for (auto p = value.getCharPointer(); !p.isEmpty();)
        {
            const auto c = (juce::uint32)p.getAndAdvance();
            if (c >= 0x10000)
            {
                units.push_back (0xD800 + (int)((c - 0x10000) >> 10));
                units.push_back (0xDC00 + (int)((c - 0x10000) & 0x3FF));
            }
            else
            {
                units.push_back ((int)c);
            }
        }
        return units;
    }

private:
    juce::MemoryBlock out;
};

struct Node;

/** One item of a list field: an object written inline, or a reference to a labelled object. */
struct Item
{
    std::shared_ptr<Node> node;
    juce::String reference;
};

/** One field value, written with its tag. */
struct Value
{
    int tag = 10;
    juce::int64 integer = 0;
    double real = 0.0;
    juce::String text;
    juce::MemoryBlock rawBytes; // tag 0: written after the given tag byte as they are
    int rawTag = 0;
    std::vector<Item> items; // tag 9: one inline object; tag 18: the list
    juce::String reference;  // tag 11
};

/** An object of the stream with its fields in order; a label lets references find it. */
struct Node
{
    int classId = 0;
    juce::String label;
    std::vector<std::pair<int, Value>> fields;

    explicit Node (int cls, juce::String name = {}) : classId (cls), label (std::move (name)) {}

    Node& integer (int id, juce::int64 value)
    {
        return add (id, tagged (3, [&] (Value& v) { v.integer = value; }));
    }

    Node& real (int id, double value)
    {
        return add (id, tagged (7, [&] (Value& v) { v.real = value; }));
    }

    Node& flag (int id, bool value)
    {
        return add (id, tagged (5, [&] (Value& v) { v.integer = value ? 1 : 0; }));
    }

    Node& text (int id, const juce::String& value)
    {
        return add (id, tagged (8, [&] (Value& v) { v.text = value; }));
    }

    Node& object (int id, Node child)
    {
        Value v;
        v.tag = 9;
        v.items.push_back ({std::make_shared<Node> (std::move (child)), {}});
        return add (id, std::move (v));
    }

    Node& ref (int id, const juce::String& target)
    {
        Value v;
        v.tag = 11;
        v.reference = target;
        return add (id, std::move (v));
    }

    Node& list (int id, std::vector<Node> children)
    {
        Value v;
        v.tag = 18;
        for (auto& child : children)
            v.items.push_back ({std::make_shared<Node> (std::move (child)), {}});
        return add (id, std::move (v));
    }

    /** A list of items, some of them references by label. */
    Node& items (int id, std::vector<Item> entries)
    {
        Value v;
        v.tag = 18;
        v.items = std::move (entries);
        return add (id, std::move (v));
    }

    /** A byte array (tag 13): its count, then the bytes. */
    Node& bytes (int id, const juce::MemoryBlock& content)
    {
        return rawField (id, 13, StreamBytes().u32 ((juce::uint32)content.getSize()).raw (content).block());
    }

    /** Any tag, with the bytes that follow it as given. */
    Node& rawField (int id, int tag, const juce::MemoryBlock& bytes)
    {
        Value v;
        v.tag = 0;
        v.rawTag = tag;
        v.rawBytes = bytes;
        return add (id, std::move (v));
    }

    template <typename Fill>
    static Value tagged (int tag, Fill fill)
    {
        Value v;
        v.tag = tag;
        fill (v);
        return v;
    }

    Node& add (int id, Value value)
    {
        fields.emplace_back (id, std::move (value));
        return *this;
    }
};

inline Item inlineItem (Node node)
{
    return {std::make_shared<Node> (std::move (node)), {}};
}
inline Item referenceItem (const juce::String& label)
{
    return {nullptr, label};
}

/** Writes a node tree as the stream holds it. Object numbers count from 1 in the order objects
    begin, so references are resolved by writing twice. */
class TreeWriter
{
public:
    static juce::MemoryBlock write (const Node& root)
    {
        TreeWriter first;
        first.node (root);
        TreeWriter second;
        second.numbers = first.numbers;
        second.node (root);
        return second.out.block();
    }

private:
    StreamBytes out;
    std::map<juce::String, int> numbers;
    int next = 0;

    void node (const Node& n)
    {
        ++next;
        if (n.label.isNotEmpty())
            numbers[n.label] = next;

        out.u32 ((juce::uint32)n.classId);
        for (const auto& [id, value] : n.fields)
        {
            out.u32 ((juce::uint32)id);
            if (id == 1)
                out.text ("name");
            field (value);
        }
        out.u32 (0);
    }

    int numberOf (const juce::String& label) const
    {
        const auto found = numbers.find (label);
        return found != numbers.end() ? found->second : 0;
    }

    void field (const Value& v)
    {
        if (v.tag == 0)
        {
            out.u8 (v.rawTag).raw (v.rawBytes);
            return;
        }

        out.u8 (v.tag);
        switch (v.tag)
        {
        case 3:
            out.u32 ((juce::uint32)v.integer);
            break;
        case 5:
            out.u8 ((int)v.integer);
            break;
        case 7:
        {
            juce::uint64 word = 0;
            std::memcpy (&word, &v.real, 8);
            out.u64 (word);
            break;
        }
        case 8:
            out.text (v.text);
            break;
        case 9:
            node (*v.items.front().node);
            break;
        case 11:
            out.u32 ((juce::uint32)numberOf (v.reference));
            break;
        case 18:
            for (const auto& item : v.items)
            {
                if (item.node != nullptr)
                    node (*item.node);
                else
                    out.u32 (1).u32 ((juce::uint32)numberOf (item.reference));
            }
            out.u32 (3);
            break;
        default:
            break;
        }
    }
};

/** One track of a project as the tests describe it; the object ids are the reader's. */
struct TrackSpec
{
    juce::String label; // for sends to it
    juce::String name;  // the user's name; empty when Bitwig names the track
    bool instrument = false;
    bool group = false;
    std::optional<bool> armed;
    std::optional<double> volume, pan;
    std::optional<bool> muted;
    std::vector<std::pair<juce::String, double>> sends; // target label, level
    std::vector<Node> devices;                          // device objects; a class of 0 is a slot without one
    std::vector<Node> tracks, effects;                  // a group's own
};

inline Node parameter (double value)
{
    return Node (200).real (712, value);
}

inline Node trackNode (const TrackSpec& spec)
{
    Node track (spec.group ? 110 : spec.instrument ? 111 : 112, spec.label);

    if (spec.name.isNotEmpty())
        track.text (347, spec.name);

    track.integer (2343, spec.instrument ? 0 : 1);

    if (spec.armed)
        track.flag (242, *spec.armed);

    Node channel (202);
    if (spec.volume)
        channel.object (420, parameter (*spec.volume));
    if (spec.pan)
        channel.object (421, parameter (*spec.pan));
    if (spec.muted)
        channel.object (422, Node (203).flag (210, *spec.muted));

    std::vector<Node> sends;
    for (const auto& [target, level] : spec.sends)
        sends.push_back (std::move (Node (204).ref (3024, target).object (2739, parameter (level))));
    channel.list (165, std::move (sends));
    track.object (357, std::move (channel));

    std::vector<Node> slots;
    for (const auto& device : spec.devices)
        slots.push_back (device.classId == 0 ? Node (205) : std::move (Node (205).object (407, device)));
    track.object (356, std::move (Node (206).list (324, std::move (slots))));

    if (spec.group)
        track.list (1246, spec.tracks).list (1247, spec.effects);

    return track;
}

/** A VST3 plug-in device with its class id digits and state id. */
inline Node vst3Device (const juce::String& name, const juce::String& classId, const juce::String& stateId)
{
    Node device (300);
    device.text (154, name).flag (163, true).text (3300, classId);
    if (stateId.isNotEmpty())
        device.text (3045, stateId);
    return device;
}

/** One of Bitwig's own devices. */
inline Node bitwigDevice (const juce::String& name)
{
    Node device (301);
    if (name.isNotEmpty())
        device.text (154, name);
    return device.flag (163, true);
}

/** The parts of a VST2 plug-in device as Bitwig Studio 2.x writes it; an empty part is left out. */
struct Vst2DeviceSpec
{
    juce::String name;
    juce::String modulePath; // in an object of a list of the device: the device's plug-in info
    juce::String idText;     // "vst:<id>:<n>", in the preset the device embeds as a byte array
    juce::String stateId;    // the bank in the plug-in states: "<hash>.fxb"
};

inline juce::MemoryBlock projectFileOfRoot (const Node& root, const juce::String& version);

/** A VST2 plug-in device laid out as in Bitwig Studio 2.x: the module's path two steps away
    through a list item, the plug-in id only inside the embedded preset, the state id a bank. */
inline Node bitwig2Vst2Device (const Vst2DeviceSpec& spec)
{
    Node device (302);
    device.text (154, spec.name).flag (163, true);

    if (spec.stateId.isNotEmpty())
        device.text (3045, spec.stateId);

    if (spec.modulePath.isNotEmpty())
    {
        Node info (303);
        info.integer (5371, 1).object (5372, std::move (Node (304).text (5373, spec.modulePath).integer (5374, 64)));
        device.list (5370, {info});
    }

    if (spec.idText.isNotEmpty())
    {
        const auto preset = Node (305)
                                .text (5380, spec.name)
                                .object (5381, std::move (Node (306).text (5382, spec.idText).integer (5383, 0)));
        device.bytes (5390, projectFileOfRoot (preset, "2.3.5"));
    }

    return device;
}

/** The root object with the main object's tracks and effect tracks. */
inline Node projectRoot (std::vector<Node> tracks, std::vector<Node> effects)
{
    return std::move (
        Node (1).object (1245, std::move (Node (2).list (1246, std::move (tracks)).list (1247, std::move (effects)))));
}

/** A node of the header summary: class 643 for a group (and the root), 647 audio, 648 instrument. */
inline Node headerNode (int cls, const juce::String& shownName, std::vector<Node> tracks = {},
                        std::vector<Node> effects = {})
{
    Node node (cls);
    node.text (2769, shownName);
    if (!tracks.empty() || !effects.empty())
        node.list (2766, std::move (tracks)).list (2767, std::move (effects));
    return node;
}

/** The parts of a project file. */
struct ProjectParts
{
    juce::String version = "5.2.7";
    std::optional<Node> headerSummary;
    std::optional<Node> root;
    juce::MemoryBlock stream;                    // used when there is no root
    juce::MemoryBlock states;                    // the archive
    std::optional<juce::String> streamStartText; // the 8 characters, in place of the real offset
    std::optional<juce::String> statesStartText;
};

inline juce::String headerHex (size_t value)
{
    return juce::String::toHexString ((juce::int64)value).paddedLeft ('0', 8);
}

/** The whole file: the fixed header, the version tag, the header summary, the stream, the states. */
inline juce::MemoryBlock projectFile (const ProjectParts& parts)
{
    StreamBytes area;
    if (parts.version.isNotEmpty())
    {
        area.raw ("application_version_name", 24).u8 (8).text (parts.version);
    }
    if (parts.headerSummary)
        area.raw (TreeWriter::write (*parts.headerSummary));

    const auto stream = parts.root ? TreeWriter::write (*parts.root) : parts.stream;
    const auto streamStart = 40 + area.size();
    const auto statesStart = streamStart + stream.getSize();

    StreamBytes file;
    file.raw ("BtWg", 4).raw ("000200000000", 12);
    file.raw (parts.streamStartText.value_or (headerHex (streamStart)).toRawUTF8(), 8).raw ("00000000", 8);
    file.raw (parts.statesStartText.value_or (headerHex (statesStart)).toRawUTF8(), 8);
    file.raw (area.block()).raw (stream).raw (parts.states);
    return file.block();
}

/** A file of Bitwig's layout (a project, or a preset a device embeds) around one root object. */
inline juce::MemoryBlock projectFileOfRoot (const Node& root, const juce::String& version)
{
    ProjectParts parts;
    parts.version = version;
    parts.root = root;
    return projectFile (parts);
}

/** A whole project from its tracks, with an archive of states (may be empty). */
inline juce::MemoryBlock projectOf (std::vector<Node> tracks, std::vector<Node> effects = {},
                                    juce::MemoryBlock states = {}, std::optional<Node> header = {})
{
    ProjectParts parts;
    parts.root = projectRoot (std::move (tracks), std::move (effects));
    parts.states = std::move (states);
    parts.headerSummary = std::move (header);
    return projectFile (parts);
}

/** One entry of the states archive. */
struct ZipEntry
{
    juce::String name;
    juce::MemoryBlock bytes;
    bool deflated = false;
    juce::int64 claimedSize = -1; // the uncompressed size the archive's headers tell, when it lies
};

/** The archive as Python's zipfile writes it; empty when Python failed. */
inline juce::MemoryBlock pythonZip (const std::vector<ZipEntry>& entries)
{
    const auto folder = juce::File::createTempFile ("bitwig-zip");
    folder.createDirectory();
    juce::String manifest;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto content = folder.getChildFile ("entry" + juce::String ((int)i));
        content.replaceWithData (entries[i].bytes.getData(), entries[i].bytes.getSize());
        manifest << entries[i].name << "\t" << content.getFullPathName() << "\t" << (entries[i].deflated ? 1 : 0)
                 << "\t" << juce::String (entries[i].claimedSize) << "\n";
    }

    const auto manifestFile = folder.getChildFile ("manifest.txt");
    const auto zipFile = folder.getChildFile ("states.zip");
    manifestFile.replaceWithText (manifest);

    // The lying sizes are written over the local and central headers after the archive is made.
    const char* script = R"PY(
import sys, zipfile, struct
manifest, target = sys.argv[1], sys.argv[2]
rows = [line.rstrip('\n').split('\t') for line in open(manifest, encoding='utf-8') if line.strip()]
with zipfile.ZipFile(target, 'w') as z:
    for name, path, deflated, claimed in rows:
        info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED if deflated == '1' else zipfile.ZIP_STORED
        z.writestr(info, open(path, 'rb').read())
data = bytearray(open(target, 'rb').read())
with zipfile.ZipFile(target) as z:
    infos = z.infolist()
for (name, path, deflated, claimed), info in zip(rows, infos):
    if int(claimed) < 0:
        continue
    struct.pack_into('<I', data, info.header_offset + 22, int(claimed))
    at = data.find(b'PK\x01\x02')
    while at >= 0:
        n = struct.unpack_from('<H', data, at + 28)[0]
        if struct.unpack_from('<I', data, at + 42)[0] == info.header_offset and data[at + 46:at + 46 + n] == name.encode('utf-8'):
            struct.pack_into('<I', data, at + 24, int(claimed))
        at = data.find(b'PK\x01\x02', at + 4)
open(target, 'wb').write(data)
)PY";

    juce::ChildProcess python;
    juce::MemoryBlock archive;

    if (python.start (juce::StringArray{"/usr/bin/python3", "-c", script, manifestFile.getFullPathName(),
                                        zipFile.getFullPathName()}))
    {
        python.readAllProcessOutput();
        if (python.waitForProcessToFinish (120000) && python.getExitCode() == 0)
            zipFile.loadFileAsData (archive);
    }

    folder.deleteRecursively();
    return archive;
}

} // namespace quorlin::tolven::test::bitwig
