/*
 * Checks that a single value can be looked up by key in a property list, in binary as well as XML
 * form, and that damaged or hostile lists give a void value. Lists written by plistlib and
 * plistutil show that both forms agree, while hand-built bytes and short XML texts reach the
 * limits those tools would not write. The lookUp overloads bring each source to the pointer and
 * size that plistValue takes. The last tests cover the refusals of the XML parser and the size
 * limit for lists read from a Logic package.
 */
#include "readers/PropertyList.h"

#include "app/base/XmlParser.h"
#include "tests/support/PropertyListWriters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace quorlin::tolven;

namespace
{
juce::var lookUp (const juce::MemoryBlock& list, const juce::String& key)
{
    return plistValue (list.getData(), list.getSize(), key);
}

juce::var lookUp (const std::vector<std::uint8_t>& list, const juce::String& key)
{
    return plistValue (list.data(), list.size(), key);
}

// The size comes from strlen, so this overload suits text only; binary lists contain zero bytes
// and need the overloads above.
juce::var lookUp (const char* xml, const juce::String& key)
{
    return plistValue (xml, std::strlen (xml), key);
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// A binary list of the objects given at offset 8, with a one-byte offset table behind them.
std::vector<std::uint8_t> binaryList (const std::vector<std::vector<std::uint8_t>>& objects, std::uint64_t top = 0,
                                      int referenceSize = 1)
{
    std::vector<std::uint8_t> list{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;

    for (const auto& object : objects)
    {
        // Each offset is stored in a single byte, so every object must start below 256. The first
        // starts at 8, and a three-byte object there puts the second at 11.
        offsets.push_back ((std::uint8_t)list.size());
        list.insert (list.end(), object.begin(), object.end());
    }

    // Taken before the table is appended, as the trailer must point at the table's first byte.
    const auto tableOffset = list.size();
    list.insert (list.end(), offsets.begin(), offsets.end());

    // Writes eight bytes with the highest first: 300 becomes six zeros, then 1 and 44.
    const auto bigEndian = [&list] (std::uint64_t value)
    {
        for (int i = 7; i >= 0; --i)
            list.push_back ((std::uint8_t) (value >> (8 * i)));
    };

    // The 32-byte trailer: six zeros, the width of an offset, the width of a reference, then the
    // object count, the top object and the table's position. referenceSize is only recorded here;
    // the references inside the objects are bytes the caller has written.
    list.insert (list.end(), 6, 0);
    list.push_back (1);
    list.push_back ((std::uint8_t)referenceSize);
    bigEndian (objects.size());
    bigEndian (top);
    bigEndian (tableOffset);
    return list;
}

// A Python literal, with escapes doubled so that Python resolves them rather than C++. The
// integers need one, two, four and eight bytes in turn. With 19 entries the count no longer fits
// the low half of the dictionary's marker byte. Huge is 2^64 - 1, beyond a signed 64-bit integer,
// and must read as void rather than wrap to -1.
const char* const pythonList =
    "{'Small': 7, 'Two': 300, 'Four': 70000, 'Eight': 1099511627776, 'Minus': -1, 'Tempo': 120.5, 'Name': 'Song',"
    " 'Wide': 'Caf\\u00e9 \\u266b', '\\U0001F3B5 Beat': 'note', 'K1': 1, 'K2': 2, 'K3': 3, 'K4': 4, 'K5': 5,"
    " 'K6': 6, 'K7': 7, 'Flag': True, 'List': [1, 2], 'Huge': 18446744073709551615}";
} // namespace

TEST (Plist, WhatPlistlibAndPlistutilWriteReadsInBothForms)
{
    const auto binary = test::plistlibBytes (pythonList, true);
    const auto xml = test::plistlibBytes (pythonList, false);
    ASSERT_FALSE (binary.isEmpty());
    ASSERT_FALSE (xml.isEmpty());
    // Makes sure the first list really is binary, or the two forms would not both be tested.
    ASSERT_EQ (std::memcmp (binary.getData(), "bplist00", 8), 0);

    const struct
    {
        const char* why;
        juce::MemoryBlock list;
    } forms[] = {
        {"plistlib binary", binary},
        {"plistlib XML", xml},
        {"plistutil binary", test::plistutilConverted (xml, true)},
        {"plistutil XML", test::plistutilConverted (binary, false)},
    };

    for (const auto& form : forms)
    {
        SCOPED_TRACE (form.why);
        ASSERT_FALSE (form.list.isEmpty());

        const std::pair<const char*, juce::int64> integers[] = {
            {"Small", 7}, {"Two", 300}, {"Four", 70000}, {"Eight", (juce::int64)1 << 40}, {"Minus", -1}, {"K7", 7},
        };

        for (const auto& [key, value] : integers)
        {
            const auto found = lookUp (form.list, key);
            // Even 7 must come back as a 64-bit integer, so that callers meet one integer type
            // whatever width the list used.
            EXPECT_TRUE (found.isInt64()) << key;
            EXPECT_EQ ((juce::int64)found, value) << key;
        }

        EXPECT_TRUE (lookUp (form.list, "Tempo").isDouble());
        EXPECT_DOUBLE_EQ ((double)lookUp (form.list, "Tempo"), 120.5);
        EXPECT_EQ (lookUp (form.list, "Name").toString(), "Song");
        EXPECT_EQ (lookUp (form.list, "Wide").toString(), utf8 ("Caf\xC3\xA9 \xE2\x99\xAB"));
        // This character lies outside the 16-bit range, so in a binary list the key is stored as a
        // surrogate pair.
        EXPECT_EQ (lookUp (form.list, utf8 ("\xF0\x9F\x8E\xB5 Beat")).toString(), "note");

        // Values of other kinds, keys that differ in case, a key not there.
        for (const auto* key : {"Flag", "List", "name", "Missing", "Huge"})
            EXPECT_TRUE (lookUp (form.list, key).isVoid()) << key;
    }
}

// In the bytes below, the high half of a marker gives the kind and the low half a count or size:
// 0xD1 is a dictionary of one entry, 0x51 an ASCII string of one character, 0x61 a UTF-16 string
// of one unit, and 0x10 an integer of one byte. References count the objects from 0.
TEST (Plist, BinaryEdgeCases)
{
    // {A: 5} is dict, key, value; refs 1 and 2.
    const std::vector<std::uint8_t> dict{0xD1, 1, 2}, keyA{0x51, 'A'}, five{0x10, 5};

    auto cutShort = binaryList ({dict, keyA, five});
    // One byte less than the smallest possible list, an 8-byte header plus a 32-byte trailer.
    // Uncut it has 50 bytes.
    cutShort.resize (39);

    // 40 bytes in all: the header is a UTF-16 key of two units ("pl", "is"), the dictionary sits in
    // the trailer's unused bytes, and the two-entry table just after it.
    std::vector<std::uint8_t> forty{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 0, 0, 0, 8};
    // The 13 bytes so far end with the offset table {0, 8}. One more zero completes the six bytes
    // before the two widths, and the loop then writes two objects, top object 1 and a table at 11,
    // which makes 13 + 3 + 24 = 40.
    forty.insert (forty.end(), 1, 0);
    forty.push_back (1);
    forty.push_back (1);
    for (const auto value : {2, 1, 11})
    {
        for (int i = 0; i < 7; ++i)
            forty.push_back (0);
        forty.push_back ((std::uint8_t)value);
    }
    // The letter 'b' is 0x62 in ASCII, so the header still reads bplist00 while it doubles as an
    // object. The dictionary uses it as both key and value.
    forty[0] = 0x62; // the key object at offset 0: UTF-16, 2 units
    const auto fortyKey = juce::String::charToString (0x706C) + juce::String::charToString (0x6973);

    // A low half of 15 means the count follows as an integer object, here 0x10 0x03 for three
    // entries. The three key references come first and then the three value references, so Z is
    // object 3 and its value is object 6, which holds 30.
    std::vector<std::vector<std::uint8_t>> fifteen{{0xDF, 0x10, 0x03, 1, 2, 3, 4, 5, 6}};
    for (const auto* key : {"X", "Y", "Z"})
        fifteen.push_back ({0x51, (std::uint8_t)key[0]});
    for (const auto value : {10, 20, 30})
        fifteen.push_back ({0x10, (std::uint8_t)value});

    // 120.5 is exact in single precision, so it can be compared with the double. Its bits are
    // 0x42F10000, and the case below writes them highest byte first.
    float single = 120.5f;
    std::uint32_t bits;
    std::memcpy (&bits, &single, 4);

    // Eight bytes are read as signed, so all FF is -1, while four bytes are unsigned and give
    // 4294967295. References are valid below the object count: with three objects, a top of 3 is
    // already outside. The long string claims 2^63 - 1 characters, so a bounds check that adds the
    // length to a position could overflow.
    const struct
    {
        const char* why;
        std::vector<std::uint8_t> list;
        const char* key;
        juce::var expected;
    } cases[] = {
        {"39 bytes", cutShort, "A", {}},
        {"a valid list of exactly 40 bytes", forty, "", {}},
        {"the 15-entry count follows the marker", binaryList (fifteen), "Z", (juce::int64)30},
        {"an array at the top", binaryList ({{0xA1, 1}, keyA}), "A", {}},
        {"an empty dictionary", binaryList ({{0xD0}}), "A", {}},
        {"a UTF-16 key", binaryList ({dict, {0x61, 0, 'A'}, five}), "A", (juce::int64)5},
        {"a key that is not UTF-8", binaryList ({dict, {0x51, 0xE9}, five}), "A", {}},
        {"8 bytes FF", binaryList ({dict, keyA, {0x13, 255, 255, 255, 255, 255, 255, 255, 255}}), "A", (juce::int64)-1},
        {"4 bytes FF", binaryList ({dict, keyA, {0x12, 255, 255, 255, 255}}), "A", (juce::int64)4294967295},
        {"a 16-byte integer",
         binaryList ({dict, keyA, {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}),
         "A",
         {}},
        {"a single-precision real",
         binaryList ({dict,
                      keyA,
                      {0x22, (std::uint8_t) (bits >> 24), (std::uint8_t) (bits >> 16), (std::uint8_t) (bits >> 8),
                       (std::uint8_t)bits}}),
         "A", 120.5},
        {"a reference past the objects", binaryList ({{0xD1, 1, 9}, keyA}), "A", {}},
        {"a top reference past the objects", binaryList ({dict, keyA, five}, 3), "A", {}},
        {"a string length past the data",
         binaryList ({dict, {0x5F, 0x13, 0x7F, 255, 255, 255, 255, 255, 255, 255}, five}),
         "A",
         {}},
        {"a UTF-16 surrogate pair key", binaryList ({dict, {0x62, 0xD8, 0x3C, 0xDF, 0xB5}, five}), "\xF0\x9F\x8E\xB5",
         (juce::int64)5},
        {"a lone surrogate half", binaryList ({dict, keyA, {0x62, 0xD8, 0x3C, 0, 'x'}}), "A",
         juce::String::charToString (0xFFFD) + "x"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // An empty key in the table marks the 40-byte list, whose real key is built from its
        // UTF-16 units at run time.
        const auto key = c.key[0] == 0 ? fortyKey : utf8 (c.key);

        if (c.key[0] == 0)
            EXPECT_EQ (lookUp (c.list, key).toString(), fortyKey);
        else
        {
            const auto found = lookUp (c.list, key);
            // Void has to match void first. The next check then compares the type as well, so a
            // double 5.0 would not pass for the integer 5.
            EXPECT_EQ (found.isVoid(), c.expected.isVoid());
            EXPECT_TRUE (found.equalsWithSameType (c.expected) || c.expected.isVoid()) << found.toString();
        }
    }

    // Guards the hand-counted bytes: at any other size the case would no longer test the lower
    // limit.
    EXPECT_EQ (forty.size(), 40u);
    EXPECT_TRUE (plistValue (nullptr, 10, "A").isVoid());
    EXPECT_TRUE (plistValue (forty.data(), 0, "A").isVoid());
}

TEST (Plist, XmlEdgeCases)
{
    const auto* const head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";

    const auto list = [head] (const char* entries) { return juce::String (head) + entries + "</dict></plist>"; };
    const auto overlapping = list ("<key>A</key><string>B</string><key>C</key><integer>5</integer>");

    // Blanks are trimmed around an integer but kept in a string. The first matching key decides
    // even when its value has an unsupported kind, so the later 3 is not reached. Tag names are
    // compared with their case, at the root as well as inside it.
    const struct
    {
        const char* why;
        juce::String xml;
        const char* key;
        juce::var expected;
    } cases[] = {
        {"C of the overlapping pairs", overlapping, "C", (juce::int64)5},
        {"A of the overlapping pairs", overlapping, "A", "B"},
        {"B is no key", overlapping, "B", {}},
        {"blanks around an integer", list ("<key>N</key><integer> 12 </integer>"), "N", (juce::int64)12},
        {"a value of another kind", list ("<key>N</key><true/>"), "N", {}},
        {"a real", list ("<key>T</key><real>99.25</real>"), "T", 99.25},
        {"a string kept as it is", list ("<key>S</key><string> a b </string>"), "S", " a b "},
        {"the first match decides", list ("<key>N</key><true/><key>N</key><integer>3</integer>"), "N", {}},
        {"an integer that is not one", list ("<key>N</key><integer>12abc</integer>"), "N", {}},
        {"no dict", "<plist><array/></plist>", "N", {}},
        {"another root", "<list><dict><key>N</key><integer>1</integer></dict></list>", "N", {}},
        {"a key as the last child", list ("<key>N</key>"), "N", {}},
        {"text between the elements is no child", list ("<key>N</key> stray <integer>3</integer>"), "N",
         (juce::int64)3},
        {"a key tag in other letters is no key", list ("<Key>N</Key><integer>3</integer>"), "N", {}},
        {"a value tag in other letters is another kind", list ("<key>N</key><Integer>3</Integer>"), "N", {}},
        {"a root in other letters", "<PLIST><dict><key>N</key><integer>1</integer></dict></PLIST>", "N", {}},
        {"a dict in other letters", "<plist><Dict><key>N</key><integer>1</integer></Dict></plist>", "N", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Kept in a variable because plistValue gets a bare pointer and length, which must stay
        // valid during the call.
        const auto text = c.xml.toStdString();
        const auto found = plistValue (text.data(), text.size(), c.key);
        EXPECT_EQ (found.isVoid(), c.expected.isVoid()) << found.toString();
        EXPECT_TRUE (found.equalsWithSameType (c.expected) || c.expected.isVoid()) << found.toString();
    }
}

TEST (XmlSafety, ListsThatCouldExpandOrRecurseAreRefusedAtOnce)
{
    // Each entity multiplies the one before: a is 10 characters, b 80, c 640 and d 5120, so the
    // string would grow to 40960. More levels would grow it without bound, which is why declaring
    // an entity is enough for refusal.
    const char* const bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist><dict><key>A</key><string>&d;&d;&d;&d;&d;&d;&d;&d;</string></dict></plist>";
    EXPECT_TRUE (lookUp (bomb, "A").isVoid());

    juce::String error;
    EXPECT_EQ (parseXml (bomb, &error), nullptr);
    EXPECT_EQ (error, "The XML is refused: it declares entities.");

    // A hundred thousand levels would overflow the stack in a recursive parse and in its free.
    const auto deep = "<plist><dict><key>A</key>" + juce::String::repeatedString ("<array>", 100000) +
                      juce::String::repeatedString ("</array>", 100000) + "</dict></plist>";
    EXPECT_EQ (parseXml (deep, &error), nullptr);
    EXPECT_EQ (error, "The XML is refused: it is nested deeper than 256 levels.");
    const auto deepText = deep.toStdString();
    EXPECT_TRUE (plistValue (deepText.data(), deepText.size(), "A").isVoid());

    // The document type line of every property list is accepted and nothing is fetched.
    const auto xml = test::plistlibBytes ("{'ActiveVariant': 1, 'LastSavedFrom': 'Logic Pro 11.1'}", false);
    // Without this line in the text, the lookups below would not show that a document type is
    // accepted.
    ASSERT_TRUE (xml.toString().contains ("<!DOCTYPE plist PUBLIC"));
    EXPECT_EQ ((juce::int64)lookUp (xml, "ActiveVariant"), 1);
    EXPECT_EQ (lookUp (xml, "LastSavedFrom").toString(), "Logic Pro 11.1");
}

TEST (Plist, InformationListsOfAPackage)
{
    juce::TemporaryFile folder;
    const auto package = folder.getFile().getChildFile ("Song.logicx");
    const auto info = package.getChildFile ("Resources/ProjectInformation.plist");
    ASSERT_TRUE (test::writePlistlibFile (info, "{'ActiveVariant': 2}", true));
    EXPECT_EQ ((juce::int64)logicProjectInfoValue (package, "ActiveVariant"), 2);

    // Blanks after the list keep it readable; one byte over the limit and it is not read at all.
    auto padded = test::plistlibBytes ("{'ActiveVariant': 3}", false);
    ASSERT_FALSE (padded.isEmpty());
    // Fills the file up to exactly maxPlistFileBytes, so the limit itself is still allowed.
    const auto blanks = (size_t)maxPlistFileBytes - padded.getSize();
    padded.append (juce::String::repeatedString (" ", (int)blanks).toRawUTF8(), blanks);
    ASSERT_TRUE (info.replaceWithData (padded.getData(), padded.getSize()));
    EXPECT_EQ ((juce::int64)logicProjectInfoValue (package, "ActiveVariant"), 3);
    padded.append (" ", 1);
    ASSERT_TRUE (info.replaceWithData (padded.getData(), padded.getSize()));
    // 1048577 is 1024 * 1024 + 1, which pins the limit to a fixed number instead of only to the
    // constant.
    EXPECT_EQ (info.getSize(), 1048577);
    EXPECT_TRUE (logicProjectInfoValue (package, "ActiveVariant").isVoid());

    EXPECT_TRUE (info.deleteFile());
    EXPECT_TRUE (logicProjectInfoValue (package, "ActiveVariant").isVoid());
    // The temporary path was used as a folder, and one that still has contents needs a recursive
    // delete.
    folder.getFile().deleteRecursively();
}
