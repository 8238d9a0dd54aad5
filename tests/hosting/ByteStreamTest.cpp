/*
 * Exercises a byte stream held in memory behind the VST3 IBStream interface, and the two functions
 * that carry a component's state through such a stream. The stream tests build a stream over known
 * bytes and follow its position through reads, writes and seeks, then check refused arguments and
 * the reference count. The state tests use a fake component whose state writer and setState answer
 * are set by each test, so both the bytes handed over and the answer passed back can be checked.
 */
#include "hosting/ByteStream.h"
#include "hosting/StateHandOver.h"
#include "tests/hosting/FakeComponent.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;
using namespace Steinberg;

namespace
{
juce::MemoryBlock bytes (const char* text)
{
    // strlen leaves out the terminating zero, so "abc" makes a block of exactly 3 bytes; the sizes
    // and end positions expected below count on that.
    return juce::MemoryBlock (text, std::strlen (text));
}

juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int)block.getSize());
}
} // namespace

TEST (ByteStream, ReadsWritesAndSeeksAsAStreamOverMemory)
{
    ByteStreamReference stream (new ByteStream (bytes ("abcdef")));
    char buffer[16] = {};
    int32 count = -1;

    EXPECT_EQ (stream->read (buffer, 4, &count), kResultOk);
    EXPECT_EQ (count, 4);
    EXPECT_EQ (std::string (buffer, 4), "abcd");

    // Only what lies after the position is read, and none past the end.
    EXPECT_EQ (stream->read (buffer, 10, &count), kResultOk);
    EXPECT_EQ (count, 2);
    int64 position = -1;
    EXPECT_EQ (stream->seek (10, IBStream::kIBSeekSet, &position), kResultOk);
    EXPECT_EQ (position, 10);
    EXPECT_EQ (stream->read (buffer, 4, &count), kResultOk);
    EXPECT_EQ (count, 0);

    // A write past the end fills the gap with zeros.
    char tail[] = "XY";
    EXPECT_EQ (stream->write (tail, 2, &count), kResultOk);
    EXPECT_EQ (count, 2);
    const auto contents = stream->contents();
    ASSERT_EQ (contents.getSize(), 12u);
    // Six original bytes, four zeros at positions 6 to 9 and two bytes written at 10 make 12.
    // memcmp is given the length because a string comparison would stop at the first zero.
    EXPECT_EQ (std::memcmp (contents.getData(), "abcdef\0\0\0\0XY", 12), 0);

    EXPECT_EQ (stream->seek (-3, IBStream::kIBSeekEnd, &position), kResultOk);
    // The offset counts from the end after the write: 12 - 3 = 9.
    EXPECT_EQ (position, 9);
    EXPECT_EQ (stream->seek (1, IBStream::kIBSeekCur, &position), kResultOk);
    EXPECT_EQ (position, 10);
    EXPECT_EQ (stream->tell (&position), kResultOk);
    EXPECT_EQ (position, 10);
}

TEST (ByteStream, RefusesWhatNoStreamCanDo)
{
    ByteStreamReference stream (new ByteStream (bytes ("abc")));
    char buffer[4] = {};
    int64 position = 7;

    EXPECT_EQ (stream->read (nullptr, 1, nullptr), kInvalidArgument);
    EXPECT_EQ (stream->read (buffer, -1, nullptr), kInvalidArgument);
    EXPECT_EQ (stream->write (nullptr, 1, nullptr), kInvalidArgument);
    EXPECT_EQ (stream->write (buffer, -1, nullptr), kInvalidArgument);
    EXPECT_EQ (stream->seek (0, 3, &position), kInvalidArgument);
    // Three bytes and an offset of -4 would put the position at -1, before the start.
    EXPECT_EQ (stream->seek (-4, IBStream::kIBSeekEnd, &position), kInvalidArgument);
    // The size plus this offset doesn't fit in an int64, so the sum has to be refused, not wrapped
    // to a negative position.
    EXPECT_EQ (stream->seek (std::numeric_limits<int64>::max(), IBStream::kIBSeekEnd, &position), kInvalidArgument);
    EXPECT_EQ (stream->tell (nullptr), kInvalidArgument);

    // A refused seek leaves the position where it was.
    EXPECT_EQ (stream->tell (&position), kResultOk);
    EXPECT_EQ (position, 0);

    // A position far past the end is allowed, but no state is written that far.
    EXPECT_EQ (stream->seek (int64 (1) << 40, IBStream::kIBSeekSet, nullptr), kResultOk);
    EXPECT_EQ (stream->write (buffer, 1, nullptr), kOutOfMemory);
    EXPECT_EQ (stream->contents().getSize(), 3u);
}

TEST (ByteStream, AnswersForItsOwnInterfacesOnlyAndCountsReferences)
{
    // A raw pointer, so the test itself owns the first reference and the counts below are exact.
    auto* stream = new ByteStream();
    void* object = nullptr;

    EXPECT_EQ (stream->queryInterface (IBStream_iid, &object), kResultOk);
    EXPECT_EQ (object, static_cast<IBStream*> (stream));
    EXPECT_EQ (stream->queryInterface (FUnknown_iid, &object), kResultOk);
    EXPECT_EQ (stream->queryInterface (ISizeableStream_iid, &object), kNoInterface);
    // The successful queries left a pointer in object, so null here shows that a refused query
    // clears it.
    EXPECT_EQ (object, nullptr);

    // 1 to begin with, 2 handed out by the queries: the third release deletes it.
    EXPECT_EQ (stream->addRef(), 4u);
    EXPECT_EQ (stream->release(), 3u);
    EXPECT_EQ (stream->release(), 2u);
    EXPECT_EQ (stream->release(), 1u);
    EXPECT_EQ (stream->release(), 0u);
}

TEST (ComponentState, ReadingKeepsEveryByteWrittenWhereverThePluginLeftThePosition)
{
    test::FakeComponent component;
    component.writeState = [] (IBStream& stream)
    {
        char head[] = "head-";
        char body[] = "body";
        char mark[] = "H";
        stream.write (head, 5, nullptr);
        stream.write (body, 4, nullptr);
        // A plug-in that goes back to mend its header, and leaves the position there.
        stream.seek (0, IBStream::kIBSeekSet, nullptr);
        stream.write (mark, 1, nullptr);
        return kResultOk;
    };

    juce::MemoryBlock out = bytes ("old");
    // The block already holds "old", which shows that a read replaces the contents and doesn't
    // append to them.
    EXPECT_EQ (readComponentState (component, out), kResultOk);
    EXPECT_EQ (textOf (out), "Head-body");

    // The plug-in's answer is handed on, with whatever it wrote.
    component.writeState = [] (IBStream&) { return kResultFalse; };
    EXPECT_EQ (readComponentState (component, out), kResultFalse);
    // The block still held "Head-body" from the first read; a component that writes nothing leaves
    // it empty, not stale.
    EXPECT_TRUE (out.isEmpty());
}

TEST (ComponentState, GivingHandsACopyAtTheStartAndThePluginsAnswer)
{
    test::FakeComponent component;
    const auto state = bytes ("a state longer than one read");

    EXPECT_EQ (giveComponentState (component, state), kResultOk);
    EXPECT_EQ (component.givenAtPosition, 0);
    EXPECT_EQ (component.given, state);

    component.setStateAnswer = kInternalError;
    EXPECT_EQ (giveComponentState (component, {}), kInternalError);
    // The fake still held the first state, so an empty result shows that an empty state is handed
    // over too.
    EXPECT_TRUE (component.given.isEmpty());
}
