/*
 * Tests two ways of exchanging messages with a script: a folder in which "reaper.json" is read and
 * "hello.json" written, and OSC packets over UDP on 127.0.0.1. The folder tests share a fixture
 * that opens a channel on a temporary REAPER folder and plays the script's part by writing
 * "reaper.json". The packet tests build raw bytes with small helpers, so malformed input can be
 * spelt out. The socket tests bind real ports and poll, since a datagram may arrive a little after
 * it was sent. One test sets the global scriptEndpointsBlocked and has to clear it again for
 * whatever runs next.
 */
#include "app/base/JsonParser.h"
#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptGuards.h"
#include "links/scripts/ScriptMessages.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
// Turns each message back into its JSON text, so a whole batch can be compared in one check and a
// failure prints readable text.
juce::StringArray texts (const std::vector<juce::var>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        out.add (messageText (m));
    return out;
}

/** A REAPER resource folder with its exchange folder, under a temporary folder. */
struct FileChannelTest : ::testing::Test
{
    // Makes the resource folder but not the exchange folder below it: open() refuses without the
    // first and creates the second itself. The ASSERTs stop a test here, before it would use a
    // null or unopened channel.
    void SetUp() override
    {
        resources.createDirectory();
        channel = makeFileChannel (folder);
        ASSERT_NE (channel, nullptr);
        juce::String error;
        ASSERT_TRUE (channel->open (error)) << error;
    }

    void TearDown() override { root.deleteRecursively(); }

    /** Writes "reaper.json" with the run, the messages of these seqs and a state, last modified
        ageMs ago. */
    void write (const juce::String& run, std::initializer_list<int> seqs, juce::int64 ageMs = 0)
    {
        // The state carries a counter that goes up with each call, so two writes in a test never
        // hold the same text, even with the same run and seqs.
        juce::String text = "{\"run\":\"" + run + "\",\"messages\":[";
        juce::StringArray items;
        for (int seq : seqs)
            items.add ("{\"event\":\"tolven_debug\",\"seq\":" + juce::String (seq) + "}");
        text << items.joinIntoString (",") << "],\"state\":{\"event\":\"tolven_tracks\",\"n\":" << ++writes << "}}";
        reaperJson().replaceWithText (text);
        // Has to come after the write, which would set the time to now again. An ageMs of 20000
        // makes the file look twenty seconds old without any waiting.
        reaperJson().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::milliseconds (ageMs));
    }

    /** The seqs handed out, a state as "state". */
    juce::StringArray received()
    {
        // Does one receive() and keeps the order in which it hands things out, so the tests can
        // check that the state comes before the messages.
        std::vector<juce::var> messages;
        channel->receive (messages);
        juce::StringArray out;
        for (const auto& m : messages)
            out.add (m["event"].toString() == "tolven_tracks" ? juce::String ("state") : m["seq"].toString());
        return out;
    }

    juce::File reaperJson() const { return folder.getChildFile ("reaper.json"); }

    // createTempFile only picks an unused name and makes nothing. The next two paths are built
    // from this one, so the three must stay declared in this order.
    juce::File root = juce::File::createTempFile ("reaper-link");
    juce::File resources = root.getChildFile ("REAPER");
    // The exchange folder lies three levels below the resource folder. The channel is given this
    // path alone and works out the resource folder from it.
    juce::File folder = resources.getChildFile ("Scripts/Quorlin/tolven-link");
    std::unique_ptr<ScriptDawLink::Channel> channel;
    int writes = 0;
};
} // namespace

TEST_F (FileChannelTest, OpenNeedsTheResourceFolderAndMakesTheExchangeFolder)
{
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (channel->portTaken());

    // Three levels up from this path is "missing", which was never made. The error names that
    // folder and not the exchange folder.
    const auto elsewhere = root.getChildFile ("missing/Scripts/Quorlin/tolven-link");
    auto missing = makeFileChannel (elsewhere);
    juce::String error;
    EXPECT_FALSE (missing->open (error));
    EXPECT_EQ (error, root.getChildFile ("missing").getFullPathName() + " isn't there");

    // A file where the exchange folder belongs.
    const auto blocked = root.getChildFile ("blocked");
    blocked.getChildFile ("Scripts/Quorlin").createDirectory();
    blocked.getChildFile ("Scripts/Quorlin/tolven-link").replaceWithText ("x");
    auto unmakeable = makeFileChannel (blocked.getChildFile ("Scripts/Quorlin/tolven-link"));
    EXPECT_FALSE (unmakeable->open (error));
    EXPECT_EQ (error, "can't make " + blocked.getChildFile ("Scripts/Quorlin/tolven-link").getFullPathName());
}

TEST_F (FileChannelTest, AStaleFileAtTheFirstReadWaitsForTheScriptToWriteAgain)
{
    // Twenty seconds is too old for a first read, while the next test shows five seconds to be
    // fresh enough. An old file may come from a script that no longer runs.
    write ("r1", {1, 2}, 20000);
    EXPECT_TRUE (received().isEmpty());
    EXPECT_TRUE (received().isEmpty()) << "still the first read";

    // Written again: taken, without what it held before this channel opened.
    write ("r1", {1, 2, 3});
    // Seq 3 isn't handed out either, though it was not in the stale file: the first read that is
    // accepted counts everything it finds as old.
    EXPECT_EQ (received(), juce::StringArray ("state"));
}

TEST_F (FileChannelTest, AFreshFileAtTheFirstReadGivesItsStateButNotItsOldMessages)
{
    // Seqs 4 to 6 are in the file at the first read, so they are noted as seen and dropped. The
    // state describes how things stand now and is still handed out.
    write ("r1", {4, 5, 6}, 5000);
    EXPECT_EQ (received(), juce::StringArray ("state"));
    EXPECT_TRUE (received().isEmpty()) << "unchanged";
}

TEST_F (FileChannelTest, EachSeqIsHandedOutOncePerRunInTheFileOrder)
{
    write ("r1", {5, 6});
    // Uses up the first read, which marks 5 and 6 as seen. Without it 7 and 8 below would count as
    // old too.
    received();
    write ("r1", {5, 6, 7, 8});
    EXPECT_EQ (received(), juce::StringArray ({"state", "7", "8"}));
    // Seq 5 stands a second time, after 8. It was seen in this run, so the changed file yields
    // nothing but its state.
    write ("r1", {5, 6, 7, 8, 5});
    EXPECT_EQ (received(), juce::StringArray ("state"));

    // The script started again: everything of the new run is new, whatever its seq.
    write ("r2", {1, 2});
    EXPECT_EQ (received(), juce::StringArray ({"state", "1", "2"}));

    std::vector<juce::var> messages;
    // The state object written by the fixture has no "run" of its own, so the value checked below
    // must have been added by the channel from the top level of the file.
    write ("r2", {1, 2, 3});
    channel->receive (messages);
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages.front()["run"].toString(), "r2") << "the state carries the run";
}

TEST_F (FileChannelTest, AnEmptyRunAtTheFirstReadHandsOutItsMessages)
{
    // Unlike a named run, an empty one doesn't have its messages treated as old at the first read:
    // both 1 and 2 come out.
    write ("", {1, 2});
    EXPECT_EQ (received(), juce::StringArray ({"state", "1", "2"}));
}

TEST_F (FileChannelTest, BrokenEmptyAndOversizedFilesGiveNothing)
{
    // Three kinds of bad content: JSON cut off in the middle, no content at all, and valid JSON
    // that is an array instead of an object.
    reaperJson().replaceWithText ("{\"run\":\"r1\",\"messa");
    EXPECT_TRUE (received().isEmpty());
    reaperJson().replaceWithText ("");
    EXPECT_TRUE (received().isEmpty());
    reaperJson().replaceWithText ("[1,2]");
    EXPECT_TRUE (received().isEmpty());

    // This one is well-formed, with a proper run and state. The padding alone is
    // maxReaperFileBytes long, so the file is over the limit and its size is the one reason to
    // refuse it.
    juce::String big = "{\"run\":\"r1\",\"messages\":[],\"state\":{\"event\":\"tolven_tracks\",\"pad\":\"";
    big << juce::String::repeatedString ("x", (int)maxReaperFileBytes) << "\"}}";
    reaperJson().replaceWithText (big);
    EXPECT_TRUE (received().isEmpty());

    // The refused files must not leave the channel stuck: the next good one is read as usual.
    write ("r1", {});
    EXPECT_EQ (received(), juce::StringArray ("state"));
}

TEST_F (FileChannelTest, TheHelloIsOneLineAndAReaderNeverSeesItHalfWritten)
{
    // The time has more digits than a double can hold and the name has letters outside ASCII, so
    // the comparison below covers long numbers and the UTF-8 encoding of the file.
    auto hello = parseJson (R"({"cmd":"tolven_hello","time":1766822400.123456789012345678,"name":"Gesang – Ä"})");
    channel->send (hello);
    const auto written = folder.getChildFile ("hello.json").loadFileAsString();
    EXPECT_EQ (written, messageText (hello));
    EXPECT_FALSE (written.containsAnyOf ("\r\n"));

    // Python polls the file while it is replaced 1000 times; every read must be a whole object.
    const auto sendNumbered = [this] (int i)
    {
        auto message = parseJson (R"({"cmd":"tolven_hello","monitoring":[]})");
        message.getDynamicObject()->setProperty ("id", i);
        message.getDynamicObject()->setProperty ("pad", juce::String::repeatedString ("y", i * 7));
        channel->send (message);
    };
    // The reader starts on a numbered one: the hello above has no id.
    sendNumbered (0);
    // The reader loops until a file of this name exists in the exchange folder. What the file
    // holds doesn't matter.
    const auto done = folder.getChildFile ("done");
    // Prints two numbers: the reads that parsed and the bad ones. A missing "hello.json" counts as
    // bad as well, so replacing the file by deleting it first and then writing it anew would be
    // caught.
    test::ChildProgram reader (juce::File ("/usr/bin/python3"),
                               {"-c",
                                "import json,os,sys\n"
                                "folder=sys.argv[1]; reads=0; bad=0\n"
                                "while not os.path.exists(os.path.join(folder,'done')):\n"
                                "  try:\n"
                                "    text=open(os.path.join(folder,'hello.json'),encoding='utf-8').read()\n"
                                "  except FileNotFoundError:\n"
                                "    bad+=1; continue\n"
                                "  try:\n"
                                "    value=json.loads(text); reads+=1\n"
                                "    if not isinstance(value,dict) or 'id' not in value: bad+=1\n"
                                "  except ValueError:\n"
                                "    bad+=1\n"
                                "print(reads, bad)\n",
                                folder.getFullPathName()},
                               {});
    ASSERT_TRUE (reader.start());

    for (int i = 1; i < 1000; ++i)
        sendNumbered (i);

    done.replaceWithText ("");
    ASSERT_EQ (reader.waitForExit (60000), 0);
    const auto counts = juce::StringArray::fromTokens (reader.output().trim(), " ", "");
    ASSERT_EQ (counts.size(), 2) << reader.output();
    // If the reader never got to read anything, a count of zero bad reads would prove nothing.
    EXPECT_GT (counts[0].getIntValue(), 0);
    EXPECT_EQ (counts[1], "0") << "broken reads";
}

TEST_F (FileChannelTest, AnExchangeFolderTakenAwayWhileOpenComesBackWithTheNextHello)
{
    // The user takes the script's folder away and puts the script back while the link runs.
    folder.getParentDirectory().deleteRecursively();
    channel->send (parseJson (R"({"cmd":"tolven_hello","id":1})"));
    EXPECT_EQ (folder.getChildFile ("hello.json").loadFileAsString(), R"({"cmd":"tolven_hello","id":1})");

    // The script's answers are read from there again.
    write ("r1", {4});
    // This is the channel's first read in this test, so seq 4 counts as old and the state alone
    // comes out. That is enough to show that the new folder is being read.
    EXPECT_EQ (received(), juce::StringArray ("state"));

    // Where REAPER itself is gone, nothing is made for it.
    resources.deleteRecursively();
    channel->send (parseJson (R"({"cmd":"tolven_hello","id":2})"));
    EXPECT_FALSE (resources.exists());
}

TEST (FileChannel, TheBlockingSwitchKeepsTheRealFolderAlone)
{
    // Has to stand before the paths are asked for, so that REAPER's folder resolves to a place
    // under the temporary home. The isAChildOf check confirms it.
    test::TemporaryHome home;
    EXPECT_EQ (reaperResourceFolder(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("REAPER"));
    EXPECT_TRUE (reaperResourceFolder().isAChildOf (home.home()));
    EXPECT_EQ (reaperLinkFolder(), reaperResourceFolder().getChildFile ("Scripts/Quorlin/tolven-link"));

    // With the switch on, the real link folder is refused, and so is a port pair with 47258 as its
    // first or 47257 as its second number. Other folders and ports still get a channel.
    scriptEndpointsBlocked.store (true);
    EXPECT_EQ (makeFileChannel (reaperLinkFolder()), nullptr);
    EXPECT_NE (makeFileChannel (home.home().getChildFile ("a/b/c/d")), nullptr);
    EXPECT_EQ (makeOscChannel (47258, 40001), nullptr);
    EXPECT_EQ (makeOscChannel (40000, 47257), nullptr);
    EXPECT_NE (makeOscChannel (40000, 40001), nullptr);
    // The checks above are EXPECTs, so a failing one can't skip this line and leave the switch on
    // for later tests.
    scriptEndpointsBlocked.store (false);
    EXPECT_NE (makeFileChannel (reaperLinkFolder()), nullptr);
}

//==============================================================================
namespace
{
// Joins the parts byte for byte. The callers pass std::string literals or give a length, because a
// plain literal turned into a string_view would end at its first zero.
std::vector<uint8_t> bytes (std::initializer_list<std::string_view> parts)
{
    std::vector<uint8_t> out;
    for (auto part : parts)
        out.insert (out.end(), part.begin(), part.end());
    return out;
}

// Puts the length in front as four bytes, highest first, as OSC wants for an element of a bundle.
// A content of 16 bytes gets 0, 0, 0, 16.
std::vector<uint8_t> element (const std::vector<uint8_t>& content)
{
    const auto n = (uint32_t)content.size();
    std::vector<uint8_t> out{(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n};
    out.insert (out.end(), content.begin(), content.end());
    return out;
}

// The header is the eight bytes of "#bundle" with its zero, then an eight-byte time tag whose
// value of 1 means "immediately" in OSC. Each content follows as an element with its own length.
std::vector<uint8_t> bundle (std::initializer_list<std::vector<uint8_t>> contents)
{
    auto out = bytes ({std::string_view ("#bundle\0", 8), std::string_view ("\0\0\0\0\0\0\0\1", 8)});
    for (const auto& c : contents)
    {
        const auto e = element (c);
        out.insert (out.end(), e.begin(), e.end());
    }
    return out;
}

std::vector<uint8_t> packetOf (const juce::String& json)
{
    const auto block = oscPacket (json);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return {data, data + block.getSize()};
}

// Keeps "nothing found" apart from an empty text, which is a valid result: the packet of "" reads
// back as "".
juce::String read (const std::vector<uint8_t>& packet)
{
    const auto text = oscStrings (packet.data(), packet.size());
    return text ? *text : juce::String ("<none>");
}

using namespace std::string_literals;
} // namespace

// The address takes 8 bytes and the type tag 4, so the text starts at byte 12. "{}" gets two zeros
// and makes 16 bytes; "{  }" already fills four bytes and gets four more zeros, which makes 20.
TEST (OscPacket, TheTextEndsWithOneToFourZerosOnAFourByteBoundary)
{
    struct Case
    {
        const char* json;
        size_t size;
    } cases[] = {{"", 16}, {"{}", 16}, {"{ }", 16}, {"{  }", 20}, {"{\"a\":1}", 20}, {"{\"ab\":1}", 24}};

    for (const auto& c : cases)
    {
        const auto packet = packetOf (c.json);
        ASSERT_EQ (packet.size(), c.size) << c.json;
        EXPECT_EQ (std::memcmp (packet.data(), "/tolven\0,s\0\0", 12), 0);
        EXPECT_EQ (packet.back(), 0);
        EXPECT_EQ (read (packet), c.json);
    }

    const auto text = juce::String::fromUTF8 ("{\"name\":\"S\xc3\xa4nger \xf0\x9f\x8e\xa4\"}");
    // The length counts UTF-8 bytes and not characters. This text has 23 of them: 12 + 23 + 4 - 3
    // = 36.
    EXPECT_EQ (packetOf (text).size(), 12 + (size_t)text.getNumBytesAsUTF8() + 4 - text.getNumBytesAsUTF8() % 4);
    EXPECT_EQ (read (packetOf (text)), text);
}

TEST (OscPacket, OnlyOurAddressWithAStringFirstIsRead)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        const char* text;
    } cases[] = {
        {"two strings", bytes ({"/tolven\0,ss\0"s, "{}\0\0"s, "x\0\0\0"s}), "{}"},
        {"a longer address", bytes ({"/tolvenx\0\0\0\0,s\0\0"s, "{}\0\0"s}), "<none>"},
        {"an integer", bytes ({"/tolven\0,i\0\0"s, "\0\0\0\1"s}), "<none>"},
        {"no tag", bytes ({"/tolven\0"s, "{}\0\0"s}), "<none>"},
        {"an unended string", bytes ({"/tolven\0,s\0\0"s, "{}{}"s}), "<none>"},
        {"padding past the end", bytes ({"/tolven\0,s\0\0"s, "{}\0"s}), "<none>"},
        {"too short", bytes ({"/tolv\0\0"s}), "<none>"},
        {"a bundle in a bundle", bundle ({bundle ({packetOf ("{\"in\":2}")})}), "{\"in\":2}"},
        {"the first of ours wins",
         bundle ({bytes ({"/other\0\0,s\0\0"s, "{}\0\0"s}), packetOf ("[1]"), packetOf ("[2]")}), "[1]"},
        {"an element past the end",
         []
         {
             // The element holds 16 bytes and says so in its length. Cutting four off leaves 12,
             // so the length now points past the end of the packet.
             auto b = bundle ({packetOf ("{}")});
             b.resize (b.size() - 4);
             return b;
         }(),
         "<none>"},
        {"a bundle too short", bytes ({std::string_view ("#bundle\0", 8), std::string_view ("\0\0\0\0\0\0\0\1", 8)}),
         "<none>"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (read (c.packet), c.text) << c.what;

    EXPECT_FALSE (oscStrings (nullptr, 0).has_value());
}

//==============================================================================
namespace
{
// Polls up to 1000 times with 5 ms between tries, about five seconds in all. When that runs out it
// returns what it has, so the caller must check the contents.
std::vector<juce::var> receiveFor (ScriptDawLink::Channel& channel, size_t atLeast)
{
    std::vector<juce::var> messages;
    for (int i = 0; i < 1000 && messages.size() < atLeast; ++i)
    {
        channel.receive (messages);
        if (messages.size() < atLeast)
            juce::Thread::sleep (5);
    }
    return messages;
}
} // namespace

TEST (OscChannel, TwoChannelsTalkOverLoopback)
{
    // The first port is the one a channel binds, the second the one it sends to. Crossing them
    // makes each channel the other's partner.
    const int a = test::FakeLiveScript::freePort(), b = test::FakeLiveScript::freePort();
    auto first = makeOscChannel (a, b), second = makeOscChannel (b, a);
    juce::String error;
    ASSERT_TRUE (first->open (error)) << error;
    ASSERT_TRUE (second->open (error)) << error;

    first->send (parseJson (R"({"cmd":"tolven_hello","id":1})"));
    first->send (parseJson (R"({"cmd":"tolven_hello","id":2})"));
    EXPECT_EQ (texts (receiveFor (*second, 2)),
               juce::StringArray ({R"({"cmd":"tolven_hello","id":1})", R"({"cmd":"tolven_hello","id":2})"}));

    // Closed, it neither sends nor receives.
    second->close();
    second->send (parseJson ("{}"));
    std::vector<juce::var> none;
    second->receive (none);
    EXPECT_TRUE (none.empty());
}

TEST (OscChannel, APortHeldElsewhereIsTakenUntilItIsFree)
{
    const int port = test::FakeLiveScript::freePort();
    auto holder = std::make_unique<juce::DatagramSocket> (false);
    ASSERT_TRUE (holder->bindToPort (port, "127.0.0.1"));

    auto channel = makeOscChannel (port, port + 1);
    juce::String error;
    EXPECT_FALSE (channel->open (error));
    EXPECT_EQ (error, "port " + juce::String (port) + " is taken");
    EXPECT_TRUE (channel->portTaken());

    // Destroying the socket frees the port. The same channel object can then be opened again, and
    // a successful open clears portTaken().
    holder.reset();
    EXPECT_TRUE (channel->open (error));
    EXPECT_FALSE (channel->portTaken());

    // Held by us, nobody else may bind it, with or without asking for reuse.
    juce::DatagramSocket second (false);
    second.setEnablePortReuse (true);
    EXPECT_FALSE (second.bindToPort (port, "127.0.0.1"));
}

TEST (OscChannel, DropsWhatIsNotOurMessageAndWhatComesFromOffTheMachine)
{
    const int port = test::FakeLiveScript::freePort();
    auto channel = makeOscChannel (port, port + 1);
    juce::String error;
    ASSERT_TRUE (channel->open (error));

    juce::DatagramSocket local (false);
    ASSERT_TRUE (local.bindToPort (0, "127.0.0.1"));
    // Plain bytes that aren't OSC, then a proper packet whose JSON is an array. Both come from the
    // loopback address, so they must be dropped for their content.
    const auto noise = bytes ({"hello"s});
    local.write ("127.0.0.1", port, noise.data(), (int)noise.size());
    const auto notAnObject = packetOf ("[1,2]");
    local.write ("127.0.0.1", port, notAnObject.data(), (int)notAnObject.size());

    // Looks for an IPv4 address of this machine outside 127.*. With several, the last one found is
    // used.
    juce::String outside;
    for (const auto& address : juce::IPAddress::getAllAddresses (false))
        if (!address.isNull() && !address.toString().startsWith ("127."))
            outside = address.toString();

    if (outside.isNotEmpty())
    {
        juce::DatagramSocket remote (false);
        // Binding to that address gives the packet a sender that isn't loopback. Its content is a
        // proper message, so the sender is the one reason to drop it.
        ASSERT_TRUE (remote.bindToPort (0, outside));
        const auto fromOutside = packetOf (R"({"from":"outside"})");
        remote.write ("127.0.0.1", port, fromOutside.data(), (int)fromOutside.size());
    }

    // Sent last on purpose: if anything before it got through, it would show up in the text
    // compared below or in the second receive().
    const auto last = packetOf (R"({"from":"here"})");
    local.write ("127.0.0.1", port, last.data(), (int)last.size());

    EXPECT_EQ (texts (receiveFor (*channel, 1)).joinIntoString (" "), R"({"from":"here"})") << outside;
    std::vector<juce::var> more;
    channel->receive (more);
    EXPECT_TRUE (more.empty());

    // Skips at the very end, so the checks on loopback packets have run and their failures still
    // count.
    if (outside.isEmpty())
        GTEST_SKIP() << "no address off the loopback interface to send from";
}
