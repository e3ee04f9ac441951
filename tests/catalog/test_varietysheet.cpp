// The variety sheet: Apply stores a new variety and starts the next one with
// the same entries and a fresh id, attachments made meanwhile are given to
// the stored variety, Cancel of a new variety leaves no attachments behind,
// and a save that fails keeps the sheet open with the edits.
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "catalog/varietysheet.h"
#include "catalog/yearslistctrl.h"
#include "data/file/collectionfile.h"
#include "tests/catalog/catalog_fixture.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace catalogtest;

class VarietySheetTest : public CatalogDb
{
protected:
    // Uses ASSERT inside a void helper. That ends only the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    static void Type(CVarietySheet& sheet, const QString& column, const QString& text)
    {
        QLineEdit* edit = sheet.GetInfoPage()->GetEdit(column);
        ASSERT_NE(edit, nullptr) << qPrintable(column);
        edit->setText(text);
    }
    // Sets the description the fake attachments pane uses for the next OnNew, creates the
    // attachment from the attachments page, then returns to the first page.
    static void AddAttachment(CVarietySheet& sheet, const QString& description)
    {
        sheet.SetActivePage(sheet.GetPageIndex(sheet.GetAttachmentsPage()));
        FakeAttachmentsPane::NextDescription() = description;
        sheet.GetAttachmentsPage()->OnNew();
        sheet.SetActivePage(0);
    }
    // Uses the Jet '*' wildcard in LIKE. Results are ordered, so they compare directly with a
    // QList.
    static QList<qint32> AttachmentParents(const QString& like)
    {
        return Column(
            QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE [Description] LIKE '%1' ORDER "
                           "BY [ParentItemID]")
                .arg(like));
    }
};

TEST_F(VarietySheetTest, ApplyStoresAndStartsTheNextVarietyWithTheSameEntries)
{
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kDollarType, false));
    // The page is given the type, and the sheet gets this page, so the test can check the page's
    // list after Apply.
    CAddCoinPage varieties(theSession().Context(), Hooks());
    varieties.SetTypeSet(&type);
    CVarietySheet sheet(theSession().Context(), Hooks(), true, QStringLiteral("New Variety"), nullptr, 0,
                        &varieties);
    ASSERT_TRUE(sheet.OpenForNew(kDollarType));
    sheet.show();
    // The id is assigned when the sheet opens for a new variety, before anything is stored.
    const qint32 first = sheet.GetRecordset()->m_VarietyID;
    ASSERT_NO_FATAL_FAILURE(Type(sheet, QStringLiteral("[FRNum]"), QStringLiteral("1902")));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, QStringLiteral("[Series]"), QStringLiteral("1928B")));
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("first-certificate")));
    ASSERT_TRUE(sheet.DoApply());
    const qint32 second = sheet.GetRecordset()->m_VarietyID;
    // Apply stores the current variety and opens the next one with the following id.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(sheet.isVisible());
    // The page that opened the sheet shows the stored variety, selected.
    EXPECT_EQ(varieties.GetList()->GetItemCount(), 3);
    EXPECT_EQ(varieties.GetList()->GetSelectedVarietyID(), first);

    ASSERT_NO_FATAL_FAILURE(Type(sheet, QStringLiteral("[FRNum]"), QStringLiteral("1903")));
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("second-certificate")));
    ASSERT_TRUE(sheet.DoApply());
    EXPECT_EQ(sheet.GetRecordset()->m_VarietyID, second + 1);

    // Only FRNum was retyped for the second variety, so both rows carry Series 1928B, which shows
    // the entries are kept across Apply.
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] WHERE [Series] = '1928B' ORDER BY "
                                    "[VarietyID]")),
              (QList<qint32>{first, second}));
    EXPECT_EQ(Text(QStringLiteral("SELECT [FRNum] FROM [Varieties] WHERE [VarietyID] = %1").arg(second)),
              QStringLiteral("1903"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [TypeID] FROM [Varieties] WHERE [VarietyID] = %1").arg(second)),
              kDollarType);
    // Each attachment belongs to the variety that was current when it was made.
    EXPECT_EQ(AttachmentParents(QStringLiteral("first-*")), QList<qint32>{first});
    EXPECT_EQ(AttachmentParents(QStringLiteral("second-*")), QList<qint32>{second});

    // Cancel of the third, new variety: its attachment goes, nothing is stored.
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("third-certificate")));
    // The attachment row exists in the table before the variety is saved.
    EXPECT_EQ(AttachmentParents(QStringLiteral("third-*")).size(), 1);
    sheet.reject();
    EXPECT_TRUE(AttachmentParents(QStringLiteral("third-*")).isEmpty());
    // The fixture's two dollar varieties plus the two applied ones; the cancelled third adds
    // nothing.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [TypeID] = 101")), 4);
    // Its id was burnt: the next variety gets a higher one.
    EXPECT_GT(theSession().File().NextVarietyID(), second + 1);
}

// Whatever entry the user types first, Apply becomes available: a variety
// may have no FR number at all.
TEST_F(VarietySheetTest, TypingIntoAnyEntryMakesApplyAvailable)
{
    // Each column is tried in its own fresh sheet, so one entry alone is shown to enable Apply.
    const char* const columns[] = {"[Date]",   "[Variety]", "[Series]", "[KLNum]", "[PickNum]",
                                   "[CatNum]", "[City]",    "[Seal]",   "[Color]", "[FRNum]"};
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        CVarietySheet sheet(theSession().Context(), Hooks(), true, QStringLiteral("New Variety"));
        ASSERT_TRUE(sheet.OpenForNew(kIvoryType));
        sheet.show();
        QPushButton* apply = sheet.GetButtonBox()->button(QDialogButtonBox::Apply);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->isEnabled()) << "nothing typed yet";
        QLineEdit* edit = sheet.GetInfoPage()->GetEdit(QString::fromLatin1(column));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Sends real key events rather than setText, so the edit reacts as it does to user typing.
        QTest::keyClicks(edit, QStringLiteral("P12"));
        EXPECT_TRUE(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        // Orders by id descending, so Text reads the newest variety of the type, the one the click
        // just stored.
        EXPECT_EQ(
            Text(QStringLiteral("SELECT %1 FROM [Varieties] WHERE [TypeID] = %2 ORDER BY [VarietyID] DESC")
                     .arg(QString::fromLatin1(column))
                     .arg(kIvoryType)),
            QStringLiteral("P12"));
        // Discards the next new variety that Apply opened.
        sheet.reject();
    }
}

TEST_F(VarietySheetTest, CancelOfANewVarietyLeavesNoAttachments)
{
    CVarietySheet sheet(theSession().Context(), Hooks(), true, QStringLiteral("New Variety"));
    ASSERT_TRUE(sheet.OpenForNew(kIvoryType));
    sheet.show();
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("dropped-%1").arg(1)));
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("dropped-%1").arg(2)));
    // The sheet keeps its own list of the attachments made for the unsaved variety.
    EXPECT_EQ(sheet.GetNewAttachments().size(), 2);
    const qint32 before = Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties]"));
    sheet.reject();
    EXPECT_TRUE(AttachmentParents(QStringLiteral("dropped-*")).isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties]")), before);
    // Five attachments come from the fixture and are kept after the cancel.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Attachments]")), 5) << "the fixture's stay";
}

TEST_F(VarietySheetTest, AFailedSaveKeepsTheSheetOpenWithTheEdits)
{
    CVarietySheet sheet(theSession().Context(), Hooks(), true, QStringLiteral("New Variety"));
    ASSERT_TRUE(sheet.OpenForNew(kIvoryType));
    sheet.setModal(true);
    sheet.show();
    const qint32 id = sheet.GetRecordset()->m_VarietyID;
    ASSERT_NO_FATAL_FAILURE(AddAttachment(sheet, QStringLiteral("kept-1")));
    // Another writer takes the id meanwhile: the insert fails.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID], [FRNum]) VALUES (%1, 102, 'x')")
                 .arg(id)));
    ASSERT_NO_FATAL_FAILURE(Type(sheet, QStringLiteral("[FRNum]"), QStringLiteral("9999")));
    sheet.DoOK();
    EXPECT_TRUE(sheet.isVisible());
    // After the failure the dialog's result is not IDOK and the sheet stays shown.
    EXPECT_NE(sheet.result(), IDOK);
    EXPECT_EQ(sheet.GetInfoPage()->GetEdit(QStringLiteral("[FRNum]"))->text(), QStringLiteral("9999"));
    EXPECT_EQ(Text(QStringLiteral("SELECT [FRNum] FROM [Varieties] WHERE [VarietyID] = %1").arg(id)),
              QStringLiteral("x"));
    // The attachment was not given to the other writer's row.
    EXPECT_EQ(sheet.GetNewAttachments().size(), 1);
    // The attachment row keeps the id taken at open, and the sheet still lists it as new.
    EXPECT_EQ(AttachmentParents(QStringLiteral("kept-*")), QList<qint32>{id});
    sheet.reject();
}

TEST_F(VarietySheetTest, EditStoresTheChangedFieldsOnOK)
{
    CVarietySheet sheet(theSession().Context(), Hooks(), false, QStringLiteral("Edit"));
    ASSERT_TRUE(sheet.OpenForEdit(kSlash));
    sheet.setModal(true);
    sheet.show();
    EXPECT_EQ(sheet.GetInfoPage()->GetEdit(QStringLiteral("[FRNum]"))->text(), QStringLiteral("A/B"));
    // The value contains single quotes, so storing it also checks SQL quoting.
    ASSERT_NO_FATAL_FAILURE(Type(sheet, QStringLiteral("[Seal]"), QStringLiteral("Red 'small'")));
    sheet.DoOK();
    EXPECT_EQ(sheet.result(), IDOK);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Seal] FROM [Varieties] WHERE [VarietyID] = 1001")),
              QStringLiteral("Red 'small'"));
    CVarietySheet missing(theSession().Context(), Hooks(), false, QStringLiteral("Edit"));
    // An id with no row makes OpenForEdit return false.
    EXPECT_FALSE(missing.OpenForEdit(4242));
}
