#include "ui/widgets/ChainListNotes.h"

#include "ui/TextStyles.h"
#include "ui/texts/Notices.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/LineFitting.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListShared.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SetupPictures.h"

#include <cmath>

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListNotes::ChainListNotes (TolvenChainList& owner) : list (owner) {}

void TolvenChainList::ChainListNotes::foldNotes()
{
    if (openedNotes.isEmpty())
        return;

    openedNotes.clear();
    list.chainRows->layout();
    list.repaint();
}

bool TolvenChainList::ChainListNotes::isClosedFoldedNote (const ListRow& row) const
{
    return row.kind == note && row.foldable && row.folded && !openedNotes.contains (row.title);
}

} // namespace quorlin::tolven::ui
