/*
 * Checks how diffChainDevices maps the devices of a new chain to those of the old one, or refuses
 * when the mapping would be a guess. Each case gives two short lists and the whole expected
 * result. Status 0 means no change, 1 a change that could be mapped, 2 one that is ambiguous and 3
 * a device that can't be compared. For 2 and 3 the mapping and the removed list stay empty and the
 * text gives the reason.
 */
#include "model/DeviceListDiff.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// "A" is a device of key "p:A" and kind "p"; "A*" the same, named by the DAW; "c:A" of kind
// "c"; "?" a device without a key; "A~" one of empty kind.
ComparedDevice device (const juce::String& spec)
{
    if (spec == "?")
        return {};

    // The whole spec is the key here, prefix included, and such a device never counts as named by
    // the DAW.
    if (spec.startsWith ("c:"))
        return {spec, "c", false};

    // The marks are cut off the name, so \"B*\" and \"B~\" both get the key \"p:B\" and differ
    // only in the other two fields.
    const auto name = spec.trimCharactersAtEnd ("*~");
    return {"p:" + name, spec.endsWithChar ('~') ? juce::String() : juce::String ("p"), spec.endsWithChar ('*')};
}

std::vector<ComparedDevice> devices (std::initializer_list<const char*> specs)
{
    std::vector<ComparedDevice> list;
    for (const auto* s : specs)
        list.push_back (device (s));
    return list;
}
} // namespace

TEST (DeviceListDiff, ChangesAreMappedOrRefusedInWords)
{
    struct Case
    {
        const char* what;
        std::vector<ComparedDevice> oldList, newList;
        bool anyMayBeRenamed;
        int status;
        // mapping has an entry for each new device, holding its place in the old list or -1 if it
        // was added. removed holds places in the old list. From A B C to A C they are {0, 2} and
        // {1}.
        std::vector<int> mapping, removed;
        bool moved;
        const char* text;
    };

    // A removal beside an addition is refused if it could be a rename: either the DAW named the
    // old device or any device may be renamed. Different kinds rule that out, and so does kind
    // \"c\" on both sides, but an empty kind rules out nothing. Devices with equal keys can be
    // told apart only by their order, so a change in their number or their place among the others
    // is refused, while X A X followed by a new B still maps to {0, 1, 2, -1}.
    const Case cases[] = {
        {"two empty lists", {}, {}, false, 0, {}, {}, false, ""},
        {"the same", devices ({"A", "B"}), devices ({"A", "B"}), false, 0, {0, 1}, {}, false, ""},
        {"one added", devices ({"A", "B"}), devices ({"A", "B", "C"}), false, 1, {0, 1, -1}, {}, false, ""},
        {"one removed", devices ({"A", "B", "C"}), devices ({"A", "C"}), false, 1, {0, 2}, {1}, false, ""},
        {"swapped", devices ({"A", "B"}), devices ({"B", "A"}), false, 1, {1, 0}, {}, true, ""},
        {"renamed by the DAW's name",
         devices ({"A", "B*"}),
         devices ({"A", "D"}),
         false,
         2,
         {},
         {},
         false,
         "a device removed while another was added: it may be one renamed"},
        {"not named by the DAW", devices ({"A", "B"}), devices ({"A", "D"}), false, 1, {0, -1}, {1}, false, ""},
        {"any may be renamed",
         devices ({"A", "B"}),
         devices ({"A", "D"}),
         true,
         2,
         {},
         {},
         false,
         "a device removed while another was added: it may be one renamed"},
        {"two stock classes", devices ({"A", "c:X"}), devices ({"A", "c:Y"}), true, 1, {0, -1}, {1}, false, ""},
        {"an old device of empty kind",
         devices ({"B~"}),
         devices ({"c:Y"}),
         true,
         2,
         {},
         {},
         false,
         "a device removed while another was added: it may be one renamed"},
        {"an added device of empty kind",
         devices ({"c:X"}),
         devices ({"B~"}),
         true,
         2,
         {},
         {},
         false,
         "a device removed while another was added: it may be one renamed"},
        {"a class against a plug-in", devices ({"c:X"}), devices ({"B"}), true, 1, {-1}, {0}, false, ""},
        {"a copy removed",
         devices ({"X", "X"}),
         devices ({"X"}),
         false,
         2,
         {},
         {},
         false,
         "a copy of X was added or removed beside another"},
        {"copies changed place",
         devices ({"X", "A", "X"}),
         devices ({"A", "X", "X"}),
         false,
         2,
         {},
         {},
         false,
         "one of two copies of X changed place"},
        {"copies kept in order",
         devices ({"X", "A", "X"}),
         devices ({"X", "A", "X", "B"}),
         false,
         1,
         {0, 1, 2, -1},
         {},
         false,
         ""},
        {"a device without a key",
         devices ({"A"}),
         devices ({"A", "?"}),
         false,
         3,
         {},
         {},
         false,
         "a device that can't be compared"},
        {"an old device without a key",
         devices ({"?"}),
         devices ({"?"}),
         false,
         3,
         {},
         {},
         false,
         "a device that can't be compared"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto diff = diffChainDevices (c.oldList, c.newList, c.anyMayBeRenamed);
        EXPECT_EQ (diff.status, c.status);
        EXPECT_EQ (diff.mapping, c.mapping);
        EXPECT_EQ (diff.removed, c.removed);
        EXPECT_EQ (diff.moved, c.moved);
        EXPECT_EQ (diff.text, c.text);
    }
}

TEST (DeviceListDiff, AKeyWithoutAColonNamesNoDevice)
{
    // The text names a device by the part of its key after the colon. This key has none, so the
    // name comes out empty and two blanks meet in the sentence.
    const auto diff = diffChainDevices ({{"X", "p", false}, {"X", "p", false}}, {{"X", "p", false}}, false);
    EXPECT_EQ (diff.text, "a copy of  was added or removed beside another");
}
