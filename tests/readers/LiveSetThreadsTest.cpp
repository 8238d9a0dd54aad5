#include "readers/LiveSetReader.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A packed Set of the track count asked, each track with a reverb whose value is its number, and
// padding enough for the unpacked text to span many of the pieces inflated ahead of the walk.
juce::MemoryBlock packedSet (int tracks, const std::string& fault = {})
{
    std::string text = "<?xml version=\"1.0\"?><Ableton Creator=\"Test\"><LiveSet><Tracks>" + fault;
    const std::string padding (200, '\t');

    for (int t = 0; t < tracks; ++t)
        text += "<AudioTrack Id=\"" + std::to_string (t) + "\"><Name><EffectiveName Value=\"T" + std::to_string (t) +
                "\"/></Name>" + padding +
                "<DeviceChain><DeviceChain><Devices><Reverb Id=\"1\"><Decay><Manual Value=\"" + std::to_string (t) +
                "\"/></Decay></Reverb></Devices></DeviceChain></DeviceChain></AudioTrack>\n";

    text += "</Tracks></LiveSet></Ableton>";

    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zip (packed, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.write (text.data(), text.size());
    }
    return packed.getMemoryBlock();
}

ReadResult readPacked (const juce::MemoryBlock& bytes, const ReadOptions& options)
{
    return LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (bytes, false), options);
}
} // namespace

// The walk takes the bytes a second thread inflates: every track arrives whole and in order, and
// a walk that stops early, at a fault, leaves that thread stopped with nothing read after it.
TEST (LiveSetThreads, ThePackedSetIsInflatedAheadOfTheWalk)
{
    const auto whole = packedSet (3000);
    ReadOptions every;
    every.mode = ReadOptions::readEveryTrack;

    for (int round = 0; round < 3; ++round)
    {
        const auto result = readPacked (whole, every);
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (result.project.tracks.size(), 3000u);

        for (const auto t : {0, 1234, 2999})
        {
            const auto& track = result.project.tracks[(size_t)t];
            EXPECT_EQ (track.name, "T" + juce::String (t));
            ASSERT_EQ (track.devices.size(), 1u);
            ASSERT_NE (track.devices[0].stockParamsXml, nullptr);
            EXPECT_EQ (
                track.devices[0].stockParamsXml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
                "<Reverb><Decay><Manual Value=\"" + juce::String (t) + "\"/></Decay></Reverb>");
        }
    }

    const auto faulty = packedSet (3000, "</Ableton>");
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ (readPacked (faulty, every).error,
                   "The Live Set's XML is damaged: </Ableton> closes an element that is not open.");
}
