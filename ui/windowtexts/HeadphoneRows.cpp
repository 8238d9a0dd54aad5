#include "ui/windowtexts/HeadphoneRows.h"

#include "ui/sharedwords/LevelWords.h"

namespace quorlin::tolven
{

void addSettingRow (std::vector<ListRow>& rows, const juce::String& title, const juce::String& value, int action)
{
    ListRow row;
    row.kind = 5;
    row.title = title;
    row.value = value;
    row.action = action;
    rows.push_back (row);
}

void addNoteRow (std::vector<ListRow>& rows, const juce::String& sentence)
{
    ListRow row;
    row.kind = 7;
    row.title = sentence;
    row.noteKind = 2;
    rows.push_back (row);
}

std::vector<ListRow> headphonePageRows (const SettingsFacts& facts, const juce::String& levelTitle, bool withTuner)
{
    std::vector<ListRow> rows;
    addSettingRow (rows, levelTitle, signedDbText (facts.moreMeDb), 11);
    addNoteRow (rows, "How loud you hear yourself. Your DAW's fader stays where it is.");
    addSettingRow (rows, "Limiter", stepDbText (facts.limiterDb), 15);
    addNoteRow (rows, "Nothing HALVERIN plays gets louder than this. Lower it if your headphones are loud.");

    if (facts.reverbOffered)
        addSettingRow (rows, "Reverb", percentOrOffText (facts.reverbPercent), 12);
    if (withTuner)
        addSettingRow (rows, "Tuner", facts.tunerOn ? "On" : "Off", 13);

    addSettingRow (rows, "Tuner pitch", tunerReferenceText (facts.tunerReferenceHz), 14);
    addNoteRow (rows, "All of this is only in your headphones. None of it is recorded.");
    return rows;
}

} // namespace quorlin::tolven
