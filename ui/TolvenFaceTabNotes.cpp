#include "ui/TolvenFace.h"
#include "ui/TolvenFaceHintLines.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFacePageHeaderBar.h"
#include "ui/TolvenFaceRingReadout.h"
#include "ui/TolvenFaceSettingsView.h"
#include "ui/TolvenFaceWalkCard.h"

namespace quorlin::tolven::ui
{

// A tab's note on the notice card: its button switches the rows it names, or puts it away.

void TolvenFace::switchCardRows()
{
    const auto* note = noticeCard->shownTabNote();
    if (note == nullptr || !onRowSwitch)
        return;
    // Copies: a switch may refresh the face and replace its state before the next one.
    const auto rows = noticeCard->tabNoteRows (*note);
    const auto call = onRowSwitch;
    for (const auto& row : rows)
        call (row);
}

} // namespace quorlin::tolven::ui
