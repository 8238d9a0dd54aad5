/*
 * Checks the size limit of readProToolsSessionFile at its exact edge: a golden session grown to
 * maxProToolsSessionBytes still gives its three tracks, and one more byte gives the size error.
 */
#include "readers/protools/ProToolsSessionFile.h"

#include "../../support/TemporaryHome.h"
#include "PtGoldenSession.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorlin::tolven;
using quorlin::tolven::test::goldenSession;

TEST (PtSessionFile, LargestFileIsReadOneByteMoreIsNot)
{
    const test::TemporaryHome home;
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Big.ptx");
    const auto golden = goldenSession (false);
    ASSERT_TRUE (file.replaceWithData (golden.getData(), golden.getSize()));

    // Sparse zeros after the golden session: scrambled padding, so no blocks appear in it.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), maxProToolsSessionBytes);
    EXPECT_EQ (readProToolsSessionFile (file).tracks.size(), 3u);

    // The same file grows by a single byte, so its size is all that differs between the two reads.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), maxProToolsSessionBytes + 1);
    EXPECT_EQ (readProToolsSessionFile (file).error, "Pro Tools' session file is larger than HALVERIN reads");
}
