/*
 * Takes rows from dawPageRows(), as built for two kinds of DAW page, and checks what the chain
 * list makes of them. Facts go in, rows come out, and the list lays them out, answers presses and
 * names its elements for screen readers. One test follows a guide picture from its row through a
 * click into the larger view. The others look at failure rows, with the folder line and button and
 * without them.
 */
#include "tests/ui/widgets/ChainListFixture.h"

#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/DawPage.h"

namespace quorlin::tolven::ui
{
namespace
{
    using namespace chainlisttest;

    // A DAW page as the window builds it for Studio Pro with every step of its guide shown.
    std::vector<ListRow> studioGuideRows()
    {
        DawPageFacts facts;
        facts.dawId = "studio-one";
        facts.onWindows = false;
        facts.stepsShown = true;
        facts.everyStepOnOnePage = true;
        return dawPageRows (facts);
    }

    // Bitwig's page after its script could not be copied.
    std::vector<ListRow> failedCopyRows()
    {
        DawPageFacts facts;
        facts.dawId = "bitwig";
        facts.stepsShown = true;
        facts.everyStepOnOnePage = true;
        facts.copyFailedFolder = "/home/me/Bitwig Studio/Controller Scripts";
        // The label is worded differently from the path, so a test can tell which of the two the
        // row shows.
        facts.copyFailedFolderLabel = "Bitwig Studio > Controller Scripts";
        facts.copyFailedFolderPath = facts.copyFailedFolder;
        return dawPageRows (facts);
    }

    // Gives the first match or -1. Callers assert that the result is not negative before using it
    // as an index, since -1 cast to size_t would be far out of range.
    int firstOfKind (const std::vector<ListRow>& rows, int kind)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind)
                return (int)i;
        return -1;
    }

    TEST_F (ListFixture, ADawPagesGuidePicturesShowAndOpen)
    {
        auto rows = studioGuideRows();
        // Found before `rows` is moved into the list; from then on the row is read through
        // list.rows(). A row of kind 8 carries the picture's name as its title.
        const int at = firstOfKind (rows, 8);
        ASSERT_GE (at, 0) << "the guide shows a picture";
        const auto picture = setupPicture (rows[(size_t)at].title);
        ASSERT_TRUE (picture.isValid()) << rows[(size_t)at].title;

        list.setSize (360, 4000);
        list.setRows (std::move (rows));
        EXPECT_GT (laid (at).height, 12.0f);
        // The picture is fitted to the text width, 360 less the margins of 18 and 2 and a further
        // 10, which makes 330, and keeps its proportions. One of 660 by 400 would be 200 high
        // here.
        EXPECT_NEAR (laid (at).text.getHeight(), std::round ((float)picture.getHeight() * 330.0f / picture.getWidth()),
                     0.01f);

        // Its click reaches the controller, and the view made of the clicked row shows the picture.
        list.pressPart (at, TolvenChainList::Part::row, laid (at).text.getCentre(), false);
        ASSERT_EQ (clicks.size(), 1u);
        TolvenSetupPictureView view (list.rows()[(size_t)at], paletteFor (Appearance::dark));
        // The view gives the picture at least its own height and 48 more, where the list fits it
        // to the column.
        EXPECT_GE (view.getHeight(), picture.getHeight() + 48);
        EXPECT_TRUE (view.getCaption().startsWith ("Step "));

        // A row can have several elements, so the row and the title must match on the same one.
        bool titled = false;
        for (auto* element : list.elements())
            titled = titled || (element->row == at && element->title.endsWith (", open it larger"));
        EXPECT_TRUE (titled);
    }

    TEST_F (ListFixture, AFailedScriptCopyShowsItsFolderLineAndButton)
    {
        auto rows = failedCopyRows();
        const int at = firstOfKind (rows, 9);
        ASSERT_GE (at, 0);
        list.setSize (360, 4000);
        list.setRows (std::move (rows));

        // The label may be broken into lines to fit the width. Joined with a space, "Bitwig Studio
        // >" and "Controller Scripts" give the whole label again.
        EXPECT_EQ (laid (at).thirdLines.joinIntoString (" "), "Bitwig Studio > Controller Scripts");
        ASSERT_FALSE (laid (at).folder.isEmpty());
        // The hit test must agree with the layout: the middle of the button's own rectangle has to
        // lead back to this row and this part.
        EXPECT_EQ (list.partAt (laid (at).folder.getCentre()), std::pair (at, TolvenChainList::Part::folder));

        bool folderElement = false, folderRead = false;
        for (auto* element : list.elements())
        {
            folderElement = folderElement || (element->row == at && element->title == "Show folder");
            // Only the ending is compared, and both the label and the full path end this way.
            folderRead = folderRead || (element->row == at && element->title.endsWith ("Controller Scripts"));
        }
        EXPECT_TRUE (folderElement);
        EXPECT_TRUE (folderRead);
    }

    // Without a main button a failure row reads its sentence after its name.
    TEST_F (ListFixture, AFailureWithoutAButtonReadsItsDetail)
    {
        auto failure = rowOf (9, "The script");
        failure.text = "HALVERIN couldn't copy it.";
        list.setSize (360, 400);
        list.setRows ({failure});
        // One element holds both the name and the sentence, joined by a comma, so the reader says
        // them in one go.
        ASSERT_EQ (list.elements().size(), 1u);
        EXPECT_EQ (list.elements()[0]->title, "The script, HALVERIN couldn't copy it.");
    }
} // namespace
} // namespace quorlin::tolven::ui
