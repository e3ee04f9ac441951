// A note whose quantity column is NULL: the sheet, the list's text and the
// note's page show no number the layer keeps in place of the null.
#include "data/values/nullnumbers.h"
#include "display/notepage.h"
#include "tests/notes/notesheetfixture.h"

using namespace notesheettest;

namespace {

const QString kMarker = QString::number(AFX_RFX_LONG_PSEUDO_NULL);
constexpr qint32 kNote = 2;

} // namespace

class NullQuantityTest : public NoteSheetDb
{
protected:
    void SetUp() override
    {
        NoteSheetDb::SetUp();
        Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = NULL WHERE [ID] = %1").arg(kNote));
    }
};

TEST_F(NullQuantityTest, TheSheetShowsNoneForAStoredNoteWithoutQuantity)
{
    CCollectionItemsSet note(theSession().Context(), Db());
    ASSERT_TRUE(note.OpenByID(kNote));
    ASSERT_TRUE(nullnumbers::IsNull(note.m_Quantity));
    opener.OpenForRecord(&note);
    CCoinFormSheet* pSheet = opener.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->IsEditMode());
    EXPECT_EQ(General(pSheet)->GetQuantityEdit()->value(), 0);
}

TEST_F(NullQuantityTest, TheListAndThePageShowNoMarker)
{
    CCollectionItemsSet note(theSession().Context(), Db());
    ASSERT_TRUE(note.OpenByID(kNote));
    EXPECT_EQ(note.GetFieldText(18), QString());
    QString html;
    CNotePage(note, PageLook()).WriteHtmlFile(html);
    EXPECT_FALSE(html.isEmpty());
    EXPECT_FALSE(html.contains(kMarker));
    // A quantity it has is shown.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 4 WHERE [ID] = %1").arg(kNote));
    CCollectionItemsSet again(theSession().Context(), Db());
    ASSERT_TRUE(again.OpenByID(kNote));
    EXPECT_EQ(again.GetFieldText(18), QStringLiteral("4"));
}
