/*
 * Joins what a strips report says into one text, which a caller can compare with the last one to
 * see whether the report is news.
 */
#include "links/controller/ReportSignature.h"

namespace quorlin::tolven
{

juce::String stripsReportText (const LiveArmReport& report, const juce::StringArray& names,
                               const juce::String& setUpLine)
{
    juce::String text = report.project + "\n";

    // Without a project the names are left out, so a change of names alone makes no new text.
    if (report.project.isNotEmpty())
        text << names.joinIntoString ("|") << "\n";

    for (const auto& track : report.tracks)
        text << track.index << "|" << track.name << "|" << track.id << "|" << (track.armed ? "A" : "-")
             << (track.selected ? "S" : "-") << (track.muted ? "M" : "-") << (track.solo ? "O" : "-")
             << (track.volumeKnown ? "L" : "-") << "|" << track.inputChannel << "\n";

    for (const auto& h : report.heldTracks)
        text << "held " << h.index << "|" << h.name << "\n";

    text << (int)report.tracks.size() << "\nset-up " << setUpLine;
    return text;
}

} // namespace quorlin::tolven
