// The note sheet's add and edit roads: several varieties make several notes
// in one transaction, the children and pictures go to the first, Apply
// leaves a fresh record, an edit touches its own note only, Cancel deletes
// exactly what was added for the unsaved note, one sheet at a time.
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "data/records/displayrecord.h"
#include "data/values/money.h"
#include "notes/coin2page.h"
#include "notes/notebookitemdlgs.h"
#include "tests/notes/notesheetfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <limits>
#include <memory>

using namespace notesheettest;

namespace {

// Uses the note-sheet fixture as it is.
class NoteSheetTest : public NoteSheetDb
{
};

// A 16 by 8 dark green picture. Only whether its file exists for each note is checked, never its
// pixels.
std::shared_ptr<CImage> Picture()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return std::make_shared<CImage>(image);
}

} // namespace

TEST_F(NoteSheetTest, ThreeVarietiesWriteThreeNotesWithChildrenAndPictureOnTheFirst)
{
    // OpenAdd opens a sheet in add mode. Its set already holds a pending id, so children can be
    // written before the note itself exists.
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    QPointer<CCoinFormSheet> alive(pSheet);
    EXPECT_EQ(pSheet->windowTitle(), QStringLiteral("Add Note(s)"));
    ASSERT_GE(pSheet->GetPageCount(), 1);
    EXPECT_EQ(pSheet->GetPage(0)->GetCaption(), QStringLiteral("General"));
    // The sheet has the General page plus the later pages.
    EXPECT_EQ(pSheet->GetPageCount(), 1 + int(pSheet->GetLaterPages().size()));
    // OK and Apply stay off until a variety is chosen.
    EXPECT_FALSE(pSheet->IsOkEnabled());
    EXPECT_FALSE(pSheet->IsApplyEnabled());
    CCollectionItemsSet* pSet = pSheet->GetItemSet();
    const qint32 pending = pSet->m_ID;
    // The pending id lies above the existing notes' ids.
    ASSERT_GT(pending, 3);

    // Picks rows 0, 1 and 2 of kType's variety list, which the checks below read as varieties 201,
    // 202 and 203.
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0, 1, 2}));
    EXPECT_TRUE(pSheet->IsOkEnabled());
    EXPECT_TRUE(pSheet->IsApplyEnabled());
    CCoin1Page* page = General(pSheet);
    page->GetConditionCombo()->setCurrentText(QStringLiteral("F"));
    page->GetCostEdit()->setText(QStringLiteral("2.50"));
    // The value is cleared so each note takes its own catalogue price for grade F: 7, 8 and 9.
    page->GetValueEdit()->clear();
    // Two notebook items and an attachment written for the unsaved note.
    pSheet->AddNewNotebookItemId(AddChild("NotebookItems", pending, QStringLiteral("bought")));
    pSheet->AddNewNotebookItemId(AddChild("NotebookItems", pending, QStringLiteral("graded")));
    pSheet->AddNewAttachmentId(AddChild("Attachments", pending, QStringLiteral("Joe's receipt")));
    pSet->SetImage(1, Picture(), true);
    // A dealer typed on the Additional Info page becomes a new dealer.
    auto* pInfo = pSheet->GetPageCount() > 1 ? dynamic_cast<CCoin2Page*>(pSheet->GetPage(1)) : nullptr;
    if (pInfo) {
        // The page is made active before its combo is used, since its controls are built the first
        // time it is needed.
        ASSERT_TRUE(pSheet->SetActivePage(1));
        pInfo->GetDealerCombo()->setEditText(QStringLiteral("Ann's Notes"));
        ASSERT_TRUE(pSheet->SetActivePage(0));
    }

    const qint32 before = NoteCount();
    // DoOK saves all three notes. Flush then lets the sheet's deletion happen, which the QPointer
    // shows.
    pSheet->DoOK();
    Flush();
    EXPECT_TRUE(alive.isNull()) << "the sheet closes after a good save";
    ASSERT_EQ(NoteCount(), before + 3);

    // Ordered by ID, the rows follow the selection: varieties 201, 202 and 203.
    const QList<qint32> ids =
        Ints(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [TypeID] = %1 ORDER BY [ID]").arg(kType));
    ASSERT_EQ(ids.size(), 3);
    const struct
    {
        qint32 variety;
        int price;
    } expected[] = {{201, 7}, {202, 8}, {203, 9}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString where = QStringLiteral(" FROM [My Collection] WHERE [ID] = %1").arg(ids.at(i));
        EXPECT_EQ(Count(QStringLiteral("SELECT [VarietyID]") + where), expected[i].variety);
        EXPECT_EQ(Count(QStringLiteral("SELECT [CollectionId]") + where), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT [Current Value]") + where), expected[i].price);
        EXPECT_EQ(Text(QStringLiteral("SELECT [Grade]") + where), QStringLiteral("F"));
        // Amount Paid is compared in cents as an integer: the typed 2.50 becomes 250.
        EXPECT_EQ(Count(QStringLiteral("SELECT [Amount Paid] * 100") + where), 250);
        EXPECT_EQ(Count(QStringLiteral("SELECT [Quantity]") + where), 1);
        if (pInfo) {
            // Every note of the add carries the Additional Info fields.
            EXPECT_EQ(Text(QStringLiteral("SELECT [Dealer]") + where), QStringLiteral("Ann's Notes"));
            EXPECT_EQ(Count(QStringLiteral("SELECT [DealerId]") + where),
                      Count(QStringLiteral(
                          "SELECT [DealerId] FROM [Dealers] WHERE [DealerName] = 'Ann''s Notes'")));
        }
    }
    // The first note takes the pending id, so its children still point to it without being
    // rewritten.
    EXPECT_EQ(ids.first(), pending) << "the first note keeps the id its children were written with";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [ParentItemID] = %1")
                        .arg(ids.first())),
              2);
    // Both notebook items and the attachment belong to the first note.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Attachments] WHERE [ParentItemID] = %1 AND "
                                   "[AttachmentType] = 0")
                        .arg(ids.first())),
              1);
    // A probe set gives the image path for any id without loading a note.
    CCollectionItemsSet probe(theSession().Context(), Db());
    probe.m_ID = ids.first();
    EXPECT_TRUE(QFile::exists(probe.GetImagePath(1)));
    for (int i = 1; i < 3; ++i) {
        probe.m_ID = ids.at(i);
        EXPECT_FALSE(QFile::exists(probe.GetImagePath(1))) << "pictures go to the first note only";
    }
    // The type of this add is stored under LastDlgTypeID for the next sheet.
    EXPECT_EQ(Settings::ReadInt(QString(), QStringLiteral("LastDlgTypeID")).value_or(-1), kType);
    // The shell saw one add of three notes and no selection, with one begin and one end, and one
    // sheet closed.
    EXPECT_EQ(shell.added, QList<int>{3});
    EXPECT_FALSE(shell.selected);
    EXPECT_EQ(shell.begun, 1);
    EXPECT_EQ(shell.ended, 1);
    EXPECT_EQ(shell.closed.size(), 1);

    // The next sheet preselects the type of the last notes added.
    CCoinFormSheet* pNext = OpenAdd();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(General(pNext)->GetSelectedTypeId(), kType);
}

TEST_F(NoteSheetTest, ApplyLeavesAFreshRecordAndCloseOnTheCancelButton)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {3}));
    CCoin1Page* page = General(pSheet);
    page->GetValueEdit()->setText(QStringLiteral("4.00"));
    page->GetCostEdit()->setText(QStringLiteral("1.00"));
    // Before any save the button reads Cancel; after an Apply it reads Close.
    EXPECT_EQ(pSheet->GetCancelText(), QStringLiteral("Cancel"));
    const qint32 first = pSheet->GetItemSet()->m_ID;

    // Apply saves and keeps the same sheet open.
    ASSERT_TRUE(pSheet->DoApply());
    EXPECT_EQ(opener.GetOpenSheet(), pSheet);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [VarietyID] = 204")), 1);
    EXPECT_EQ(pSheet->GetCancelText(), QStringLiteral("Close"));
    // The value, the cost and the variety selection are reset for the next note, which turns OK
    // off again.
    EXPECT_TRUE(page->GetValueEdit()->text().isEmpty());
    EXPECT_TRUE(page->GetCostEdit()->text().isEmpty());
    EXPECT_FALSE(page->GetVarietyList()->HasSelection());
    EXPECT_FALSE(pSheet->IsOkEnabled());
    CCollectionItemsSet* pSet = pSheet->GetItemSet();
    // The set is back in add mode with a new pending id.
    EXPECT_EQ(pSet->GetEditMode(), dbEditAdd);
    EXPECT_NE(pSet->m_ID, first);
    EXPECT_EQ(shell.added, QList<int>{1});
    // A single added note is the one case where the shell also selects it.
    EXPECT_TRUE(shell.selected) << "one note added shows and selects it";
    // The same note again: a second note, not an overwrite.
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {3}));
    ASSERT_TRUE(pSheet->DoApply());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [VarietyID] = 204")), 2);
}

TEST_F(NoteSheetTest, EditWritesItsOwnNoteThoughTheListMovedOn)
{
    // Row 0 of the list is note 1, and EditSelected opens its properties.
    ShowCollection();
    ClickRow(0);
    view->Commands().EditSelected();
    CCoinFormSheet* pSheet = opener.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_TRUE(pSheet->IsEditMode());
    EXPECT_EQ(pSheet->windowTitle(), QStringLiteral("Note Properties"));
    // An edit sheet has no Apply button.
    EXPECT_EQ(pSheet->GetButtonBox()->button(QDialogButtonBox::Apply), nullptr);
    EXPECT_EQ(pSheet->GetItemSet()->m_ID, 1);
    CCoin1Page* page = General(pSheet);
    EXPECT_EQ(page->GetQuantityEdit()->value(), 3);
    EXPECT_EQ(page->GetSelectedVarietyIds(), QList<qint32>{10});
    EXPECT_TRUE(pSheet->IsOkEnabled());
    // An edit covers a single note, so only one variety can be chosen.
    EXPECT_EQ(page->GetVarietyList()->selectionMode(), QAbstractItemView::SingleSelection);

    // Meanwhile the list reads its rows again (its sets are replaced) and
    // another row is selected.
    ShowCollection();
    ClickRow(2);

    page->GetQuantityEdit()->setValue(9);
    page->GetOtherEdit()->setText(QStringLiteral("O'Brien #1"));
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(opener.GetOpenSheet(), nullptr);
    // Only note 1 changes: its quantity goes from 3 to 9, while notes 2 and 3 keep 2 and 1.
    EXPECT_EQ(
        Ints(QStringLiteral("SELECT [Quantity] FROM [My Collection] WHERE [ID] IN (1, 2, 3) ORDER BY [ID]")),
        (QList<qint32>{9, 2, 1}));
    // The apostrophe is stored as typed, which shows the text is not broken by the SQL quoting.
    EXPECT_EQ(Text(QStringLiteral("SELECT [CatalogNumber] FROM [My Collection] WHERE [ID] = 1")),
              QStringLiteral("O'Brien #1"));
    EXPECT_EQ(shell.edited, QList<qint32>{1});
}

TEST_F(NoteSheetTest, AChangedTypeInEditModeMovesTheNoteInItsOwnCollection)
{
    CCollectionItemsSet note(theSession().Context(), Db());
    // Note 2 is opened directly; choosing row 1 of kType gives it that type and variety 202, and
    // it keeps collection 1.
    ASSERT_TRUE(note.OpenByID(2));
    opener.OpenForRecord(&note);
    CCoinFormSheet* pSheet = opener.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {1}));
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(Ints(QStringLiteral("SELECT [TypeID] FROM [My Collection] WHERE [ID] = 2")),
              QList<qint32>{kType});
    EXPECT_EQ(Ints(QStringLiteral("SELECT [VarietyID] FROM [My Collection] WHERE [ID] = 2")),
              QList<qint32>{202});
    EXPECT_EQ(Ints(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = 2")),
              QList<qint32>{1});
}

TEST_F(NoteSheetTest, ANoteThatIsGoneOpensNoSheet)
{
    CCollectionItemsSet note(theSession().Context(), Db());
    // The note is read before its row is deleted. When the opener reads it again, it finds nothing
    // and shows the expected message.
    ASSERT_TRUE(note.OpenByID(3));
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 3"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The note cannot be found"));
    opener.OpenForRecord(&note);
    EXPECT_EQ(opener.GetOpenSheet(), nullptr);
    // No sheet is opened, and the shell is never told of one.
    EXPECT_TRUE(shell.opened.isEmpty());
}

// The opener asks for the context at each opening: a sheet reads its note
// from the collection file of the context current then.
TEST_F(NoteSheetTest, EachSheetReadsTheFileOfTheContextItOpenedOn)
{
    // A second session with its own fresh database in a subfolder.
    TestSession other;
    const QString otherDir = home().dataDir() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(otherDir));
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenFreshDatabase(other, otherDir, false));
    CAppContext* pCurrent = &other.Context();
    // The opener calls this function at every opening, so changing pCurrent between openings
    // switches which file is read.
    CNoteSheetOpener sheets([&pCurrent]() -> CAppContext& { return *pCurrent; });
    CCollectionItemsSet note(theSession().Context(), Db());
    ASSERT_TRUE(note.OpenByID(3));

    // Note 3 is this file's; the other file has none.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The note cannot be found"));
    // Note 3 exists only in the first file, so opening it against the other file fails with the
    // message.
    sheets.OpenForRecord(&note);
    EXPECT_EQ(sheets.GetOpenSheet(), nullptr);

    pCurrent = &theSession().Context();
    sheets.OpenForRecord(&note);
    CCoinFormSheet* pSheet = sheets.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    // The sheet keeps the context it opened on, and its set reads note 3.
    EXPECT_EQ(&pSheet->Context(), &theSession().Context());
    EXPECT_EQ(pSheet->GetItemSet()->m_ID, 3);
    // This opener is local to the test, so the test deletes the sheet itself.
    delete pSheet;
}

TEST_F(NoteSheetTest, AConditionSelectsItsOwnPriceLineBeforeAPrefix)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    CCoin1Page* page = General(pSheet);
    // Prices of 201: FAIR 3, F 7, VF 0 (not listed).
    ASSERT_EQ(page->GetPriceList()->count(), 2);
    const struct
    {
        const char* condition;
        const char* line; // grade of the selected line, "" for none
        const char* value;
    } cases[] = {
        {"F", "F", "7"}, {"f", "F", "7"}, {"FAIR", "FAIR", "3"}, {"fa", "FAIR", "3"}, {"VF", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        // The value is cleared each time so the price comes from the newly selected line.
        page->GetValueEdit()->clear();
        page->GetConditionCombo()->setCurrentText(QString::fromLatin1(c.condition));
        QListWidgetItem* item = page->GetPriceList()->currentItem();
        // The grade is the text before the first tab of the line's text.
        const QString grade = item ? item->text().section(QLatin1Char('\t'), 0, 0) : QString();
        EXPECT_EQ(grade, QString::fromLatin1(c.line));
        COleCurrency value;
        ASSERT_TRUE(Money::Parse(page->GetValueEdit()->text(), value));
        // An empty expected value means the value stays a null currency.
        if (*c.value)
            EXPECT_EQ(value, COleCurrency(QString::fromLatin1(c.value).toInt(), 0));
        else
            EXPECT_EQ(value.GetStatus(), COleCurrency::null);
    }
}

TEST_F(NoteSheetTest, QuantityShowsOneOnlyWhileANewNoteHasNone)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    CCoin1Page* page = General(pSheet);
    // A new note starts with quantity 1. A quantity the user typed must survive leaving the page
    // and coming back.
    EXPECT_EQ(page->GetQuantityEdit()->value(), 1);
    page->GetQuantityEdit()->setValue(5);
    // A visit to the next page and back (the page's own steps when it is alone).
    if (pSheet->GetPageCount() > 1) {
        ASSERT_TRUE(pSheet->SetActivePage(1));
        ASSERT_TRUE(pSheet->SetActivePage(0));
    } else {
        ASSERT_TRUE(page->OnKillActive());
        page->OnSetActive();
    }
    EXPECT_EQ(page->GetQuantityEdit()->value(), 5) << "a quantity given survives a visit to another page";
}

TEST_F(NoteSheetTest, ASaveWithoutAVarietySaysSoAndWritesNothing)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    // A type is chosen with no variety.
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {}));
    EXPECT_FALSE(pSheet->IsOkEnabled());
    EXPECT_FALSE(pSheet->IsApplyEnabled());
    const qint32 before = NoteCount();
    // SaveNotes refuses with the message and writes nothing, and the sheet stays open.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Please select a variety"));
    EXPECT_FALSE(General(pSheet)->SaveNotes());
    EXPECT_EQ(NoteCount(), before);
    EXPECT_EQ(opener.GetOpenSheet(), pSheet);
    // Another type in the tree drops the buttons again after a variety.
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    EXPECT_TRUE(pSheet->IsOkEnabled());
    // Choosing another type drops the variety selection, so OK turns off.
    ASSERT_TRUE(General(pSheet)->SelectType(kOtherType));
    EXPECT_FALSE(pSheet->IsOkEnabled());
}

TEST_F(NoteSheetTest, ATypedValueIsTheFirstNotesOnly)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0, 1}));
    CCoin1Page* page = General(pSheet);
    page->GetConditionCombo()->setCurrentText(QStringLiteral("FAIR"));
    page->GetValueEdit()->setText(QStringLiteral("12.00"));
    // OnValueEdited marks the value as typed by the user.
    page->OnValueEdited();
    pSheet->DoOK();
    Flush();
    // The typed 12 goes to the first note only; the second note takes its FAIR price of 4.
    EXPECT_EQ(
        Ints(QStringLiteral("SELECT [Current Value] FROM [My Collection] WHERE [TypeID] = %1 ORDER BY [ID]")
                 .arg(kType)),
        (QList<qint32>{12, 4}));
    // UserValue is -1 for the note with the typed value and 0 for the note priced from the
    // catalogue.
    EXPECT_EQ(Ints(QStringLiteral("SELECT [UserValue] FROM [My Collection] WHERE [TypeID] = %1 ORDER BY [ID]")
                       .arg(kType)),
              (QList<qint32>{-1, 0}));
}

TEST_F(NoteSheetTest, MoneyIsReadInTheUsersLocaleAndNonsenseIsRefused)
{
    // Each case gives the default locale, the cost typed, whether it is accepted and the cents
    // stored. A point is the decimal separator in the US locale and groups thousands in the German
    // one, and the French locale groups with a space.
    const struct
    {
        QLocale locale;
        const char* cost;
        bool accepted;
        qint32 storedCents;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "12,50", true, 1250},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.50", true, 1250},
        {QLocale(QLocale::English, QLocale::UnitedStates), "abc", false, 0},
        {QLocale(QLocale::German, QLocale::Germany), "1,2,3x", false, 0},
        // A group separator only between groups of three digits: never an
        // amount read 10 or 100 times over.
        {QLocale(QLocale::German, QLocale::Germany), "1.234,56 \u20AC", true, 123456},
        {QLocale(QLocale::German, QLocale::Germany), "1234.56", false, 0},
        {QLocale(QLocale::German, QLocale::Germany), "12.5", false, 0},
        {QLocale(QLocale::French, QLocale::France), "1 234,56", true, 123456},
        {QLocale(QLocale::French, QLocale::France), "12 5,5", false, 0},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,234.56", true, 123456},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12,5", false, 0},
    };
    // The current default locale is kept so it can be restored after the loop.
    const QLocale previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        // The sheet reads amounts in the default locale, so the locale is set before the sheet
        // opens.
        QLocale::setDefault(c.locale);
        CCoinFormSheet* pSheet = OpenAdd();
        ASSERT_NE(pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {3}));
        General(pSheet)->GetCostEdit()->setText(QString::fromUtf8(c.cost));
        const qint32 before = NoteCount();
        // A refused amount must show exactly this message, with the typed text quoted.
        if (!c.accepted)
            m_prompts.AnswerMessage(
                IDOK,
                QStringLiteral("The Cost \"%1\" is not an amount of money.").arg(QString::fromUtf8(c.cost)));
        pSheet->DoOK();
        Flush();
        if (c.accepted) {
            EXPECT_EQ(NoteCount(), before + 1);
            // These are the cents of the newest row, so "1.234,56 €" in German is stored as
            // 123456.
            EXPECT_EQ(Count(QStringLiteral("SELECT [Amount Paid] * 100 FROM [My Collection] WHERE [ID] = "
                                           "(SELECT MAX([ID]) FROM [My Collection])")),
                      c.storedCents);
        } else {
            EXPECT_EQ(NoteCount(), before);
            ASSERT_EQ(opener.GetOpenSheet(), pSheet) << "a refused amount keeps the sheet open";
            // A refused sheet stays open, so it is rejected here to let the next case open its
            // own.
            pSheet->reject();
            Flush();
        }
    }
    QLocale::setDefault(previous);
}

// The ends of what the column holds, typed into the sheet, are stored to
// their last ten-thousandth; one past either end is no amount.
TEST_F(NoteSheetTest, TheLargestAmountsAreStoredExactly)
{
    // m_cur counts ten-thousandths in a 64-bit integer, so 922337203685477.5807 is
    // 9223372036854775807, the largest qint64, and the negative case is the smallest. One past the
    // top is refused. The middle case's digits 9007199254740993 are 2^53 + 1, a number no double
    // can hold.
    const struct
    {
        const char* cost;
        bool accepted;
        qint64 stored;
    } cases[] = {
        {"922337203685477.5807", true, std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", true, std::numeric_limits<qint64>::min()},
        {"900719925474099.3", true, 9007199254740993000},
        {"922337203685477.5808", false, 0},
    };
    const QLocale previous;
    // The US locale makes the point the decimal separator.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        CCoinFormSheet* pSheet = OpenAdd();
        ASSERT_NE(pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {3}));
        General(pSheet)->GetCostEdit()->setText(QString::fromLatin1(c.cost));
        const qint32 before = NoteCount();
        if (!c.accepted)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("The Cost \"%1\" is not an amount of money.")
                                              .arg(QString::fromLatin1(c.cost)));
        pSheet->DoOK();
        Flush();
        if (c.accepted) {
            ASSERT_EQ(NoteCount(), before + 1);
            // The amount is read back straight from the database, so the raw ten-thousandths can
            // be compared.
            CDaoRecordset stored(Db());
            stored.Open(dbOpenSnapshot,
                        QStringLiteral("SELECT [Amount Paid] FROM [My Collection] WHERE [ID] = "
                                       "(SELECT MAX([ID]) FROM [My Collection])"));
            ASSERT_FALSE(stored.IsEOF());
            const COleCurrency amount(stored.GetFieldValue(0));
            stored.Close();
            EXPECT_EQ(amount.GetStatus(), COleCurrency::valid);
            EXPECT_EQ(amount.m_cur, c.stored);
        } else {
            EXPECT_EQ(NoteCount(), before);
            ASSERT_EQ(opener.GetOpenSheet(), pSheet) << "a refused amount keeps the sheet open";
            pSheet->reject();
            Flush();
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(NoteSheetTest, ATypeFolderPreselectsItsTypeAndFillsTheRecord)
{
    CCollectionMgr* pMgr = CCollectionModels::Of(theSession().Context()).Manager();
    CType* pType = nullptr;
    // Walks every country, denomination and type of the catalogue to find kType's node.
    for (CCountry* pCountry : pMgr->GetCatalog().GetCountries())
        for (CDenomination* pDenomination : pCountry->GetDenominations())
            for (CType* pCandidate : pDenomination->GetTypes())
                if (pCandidate->GetID() == kType)
                    pType = pCandidate;
    ASSERT_NE(pType, nullptr);
    // The stored last type is the other one, so the folder has to win over it.
    Settings::WriteProfileInt(QString(), QStringLiteral("LastDlgTypeID"), kOtherType);
    CCoinFormSheet* pSheet = OpenAdd(pType);
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(General(pSheet)->GetSelectedTypeId(), kType) << "the folder wins over the last type";
    EXPECT_EQ(pSheet->GetItemSet()->m_TypeID, kType);
    // The sheet records that it was opened on a type folder; kType has four varieties.
    EXPECT_EQ(pSheet->GetFolder().kind, NoteSheetFolder::kType);
    EXPECT_EQ(General(pSheet)->GetVarietyList()->GetItemCount(), 4);
}

// The catalogue node of a country, denomination or type by its caption.
CCoinCollObject* CatalogNode(const QString& country, const QString& denomination = QString(),
                             qint32 typeId = -1)
{
    // Returns the country when no denomination is given. It returns the denomination when no type
    // id is given or the denomination is not found, and otherwise the type found under it. It
    // returns null when no country has that caption.
    for (CCountry* pCountry :
         CCollectionModels::Of(theSession().Context()).Manager()->GetCatalog().GetCountries()) {
        if (pCountry->GetCountryName() != country)
            continue;
        if (denomination.isEmpty())
            return pCountry;
        CDenomination* pDenomination = pCountry->FindDenomination(denomination);
        if (!pDenomination || typeId < 0)
            return pDenomination;
        return pDenomination->FindType(typeId);
    }
    return nullptr;
}

// The tree's country item of that name, 0 when none.
CAddDlgTypesTree::Handle CountryItem(const CAddDlgTypesTree& tree, const QString& country)
{
    // Compares the text in column 0 of each top-level item; 0 is the handle for no item.
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (tree.topLevelItem(i)->text(0) == country)
            return CAddDlgTypesTree::HandleOf(tree.topLevelItem(i));
    }
    return 0;
}

TEST_F(NoteSheetTest, TheTypeTreeFillsTheCountriesTheFolderOpens)
{
    const QString oneil = QStringLiteral("O'Neil Land");
    const QString elsewhere = QStringLiteral("Elsewhere");
    // Each case gives a folder or none, the stored last type and the type expected to be selected.
    // It also says which of the two countries should be filled and whether the denomination opens.
    const struct
    {
        const char* name;
        CCoinCollObject* folder;
        qint32 lastType;
        qint32 selectedType;
        bool oneilFilled;
        bool elsewhereFilled;
        bool denominationExpanded;
    } cases[] = {
        {"no folder: the last type's country", nullptr, kType, kType, true, false, false},
        {"no folder, the other last type", nullptr, kOtherType, kOtherType, false, true, false},
        {"no folder, a last type that is gone", nullptr, 999, -1, false, false, false},
        {"a country folder", CatalogNode(oneil), kOtherType, -1, true, false, false},
        {"a denomination folder", CatalogNode(oneil, QStringLiteral("5 Shillings")), kOtherType, -1, true,
         false, true},
        {"a type folder", CatalogNode(oneil, QStringLiteral("5 Shillings"), kType), kOtherType, kType, true,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only cases named "no folder" may lack a folder, so a node CatalogNode failed to find
        // cannot pass silently as the no-folder case.
        ASSERT_TRUE(c.folder || std::string(c.name).rfind("no folder", 0) == 0);
        Settings::WriteProfileInt(QString(), QStringLiteral("LastDlgTypeID"), c.lastType);
        CCoinFormSheet* pSheet = OpenAdd(c.folder);
        ASSERT_NE(pSheet, nullptr);
        CCoin1Page* page = General(pSheet);
        CAddDlgTypesTree* tree = page->GetTypeTree();
        EXPECT_EQ(page->GetSelectedTypeId(), c.selectedType);
        // kType has 4 varieties, kOtherType has 1, and no selection shows 0.
        EXPECT_EQ(page->GetVarietyList()->GetItemCount(),
                  c.selectedType == kType ? 4 : (c.selectedType == kOtherType ? 1 : 0));
        ASSERT_EQ(tree->topLevelItemCount(),
                  CCollectionModels::Of(theSession().Context()).Manager()->GetCatalog().GetCountries().size())
            << "every country is listed";
        const CAddDlgTypesTree::Handle oneilItem = CountryItem(*tree, oneil);
        const CAddDlgTypesTree::Handle elsewhereItem = CountryItem(*tree, elsewhere);
        ASSERT_NE(oneilItem, 0u);
        ASSERT_NE(elsewhereItem, 0u);
        // A country is filled only when it holds the selected type or the folder; every other
        // country stays pending.
        EXPECT_EQ(tree->IsCountryPending(oneilItem), !c.oneilFilled);
        EXPECT_EQ(tree->IsCountryPending(elsewhereItem), !c.elsewhereFilled);
        EXPECT_EQ(CAddDlgTypesTree::ItemOf(oneilItem)->childCount(), c.oneilFilled ? 1 : 0);
        EXPECT_EQ(CAddDlgTypesTree::ItemOf(elsewhereItem)->childCount(), c.elsewhereFilled ? 1 : 0);
        // A pending country still shows an expand mark, even though it has no child items yet.
        EXPECT_TRUE(tree->ItemHasChildren(oneilItem)) << "a country not filled still offers to expand";
        EXPECT_TRUE(tree->ItemHasChildren(elsewhereItem));
        // A country or denomination folder opens its country.
        if (c.folder && c.selectedType < 0) {
            EXPECT_TRUE(tree->IsExpanded(oneilItem));
        }
        if (c.oneilFilled) {
            QTreeWidgetItem* denomination = CAddDlgTypesTree::ItemOf(oneilItem)->child(0);
            EXPECT_EQ(denomination->text(0), QStringLiteral("5 Shillings"));
            // The denomination is open when it is the folder or when it holds the selected type.
            EXPECT_EQ(denomination->isExpanded(), c.denominationExpanded || c.selectedType == kType);
            ASSERT_EQ(denomination->childCount(), 1);
            EXPECT_EQ(tree->GetItemData(CAddDlgTypesTree::HandleOf(denomination->child(0)))->GetID(), kType);
        }

        // The user opens the other country: its branch appears once.
        tree->Expand(elsewhereItem);
        tree->Collapse(elsewhereItem);
        tree->Expand(elsewhereItem);
        EXPECT_FALSE(tree->IsCountryPending(elsewhereItem));
        ASSERT_EQ(CAddDlgTypesTree::ItemOf(elsewhereItem)->childCount(), 1);
        QTreeWidgetItem* crown = CAddDlgTypesTree::ItemOf(elsewhereItem)->child(0);
        EXPECT_EQ(crown->text(0), QStringLiteral("1 Crown"));
        ASSERT_EQ(crown->childCount(), 1);
        EXPECT_EQ(tree->GetItemData(CAddDlgTypesTree::HandleOf(crown->child(0)))->GetID(), kOtherType);
        // Selecting the type in the branch just filled loads its single variety.
        EXPECT_TRUE(page->SelectType(kOtherType));
        EXPECT_EQ(page->GetVarietyList()->GetItemCount(), 1);
        pSheet->reject();
        Flush();
    }
}

TEST_F(NoteSheetTest, ATypeAddedToTheCatalogueShowsInTheTree)
{
    const QString oneil = QStringLiteral("O'Neil Land");
    // Type 400 goes under a new denomination of the first country, with one variety, and type 500
    // under the other country's crown denomination. Both exist only in the tables until AddType
    // puts them in the catalogue.
    Exec(QStringLiteral(
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
        "[DenomWeight], [SortColumn]) VALUES (400, 'O''Neil Land', '10 Shillings', 'Later Note', "
        "1, 10, -1)"));
    Exec(
        QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [KLNum]) VALUES (401, 400, "
                       "'1960', 'K40')"));
    Exec(QStringLiteral(
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
        "[DenomWeight], [SortColumn]) VALUES (500, 'Elsewhere', '1 Crown', 'Second Crown', "
        "2, 1, -1)"));
    CCollection& catalog = CCollectionModels::Of(theSession().Context()).Manager()->GetCatalog();

    // Between two openings: the next sheet finds it.
    Settings::WriteProfileInt(QString(), QStringLiteral("LastDlgTypeID"), kType);
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    // The in-memory catalogue lacks type 400 until AddType is called, even though its row exists.
    EXPECT_FALSE(General(pSheet)->SelectType(400)) << "not in the catalogue yet";
    pSheet->reject();
    Flush();
    catalog.AddType(400, oneil, QStringLiteral("10 Shillings"), false);
    pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    CCoin1Page* page = General(pSheet);
    ASSERT_TRUE(page->SelectType(400));
    EXPECT_EQ(page->GetVarietyList()->GetItemCount(), 1);
    const CAddDlgTypesTree::Handle country = CountryItem(*page->GetTypeTree(), oneil);
    ASSERT_NE(country, 0u);
    // The first country now lists both of its denominations, each once.
    EXPECT_EQ(CAddDlgTypesTree::ItemOf(country)->childCount(), 2) << "both denominations, once each";

    // While the sheet is open, to a country it has not filled: shown when it is opened.
    CAddDlgTypesTree* tree = page->GetTypeTree();
    const CAddDlgTypesTree::Handle elsewhere = CountryItem(*tree, QStringLiteral("Elsewhere"));
    ASSERT_TRUE(tree->IsCountryPending(elsewhere));
    catalog.AddType(500, QStringLiteral("Elsewhere"), QStringLiteral("1 Crown"), false);
    tree->Expand(elsewhere);
    ASSERT_EQ(CAddDlgTypesTree::ItemOf(elsewhere)->childCount(), 1);
    // The crown denomination now holds two types.
    EXPECT_EQ(CAddDlgTypesTree::ItemOf(elsewhere)->child(0)->childCount(), 2);
    EXPECT_TRUE(page->SelectType(500));
    EXPECT_EQ(page->GetSelectedTypeId(), 500);
}

TEST_F(NoteSheetTest, AKLNumberOfAnotherTypeSwitchesTheTree)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {}));
    CCoin1Page* page = General(pSheet);
    // A catalogue number from the other type: leaving the field moves the tree to that type,
    // selects its variety 301 and fills the other number.
    page->GetKLEdit()->setText(QStringLiteral("K-9"));
    page->OnKLLeft();
    EXPECT_EQ(page->GetSelectedTypeId(), kOtherType);
    EXPECT_EQ(page->GetSelectedVarietyIds(), QList<qint32>{301});
    EXPECT_EQ(page->GetFREdit()->text(), QStringLiteral("F-99"));
    // Going back the other way, F-3 belongs to variety 203 of kType, and the first number is
    // filled in.
    page->GetFREdit()->setText(QStringLiteral("F-3"));
    page->OnFRLeft();
    EXPECT_EQ(page->GetSelectedTypeId(), kType);
    EXPECT_EQ(page->GetSelectedVarietyIds(), QList<qint32>{203});
    EXPECT_EQ(page->GetKLEdit()->text(), QStringLiteral("K3"));
}

TEST_F(NoteSheetTest, CancelDeletesExactlyTheRowsAddedForTheUnsavedNote)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    QPointer<CCoinFormSheet> alive(pSheet);
    const qint32 pending = pSheet->GetItemSet()->m_ID;
    // Written for the new note and recorded: New, Add... and three dropped files.
    const qint32 item = AddChild("NotebookItems", pending, QStringLiteral("bought"));
    pSheet->AddNewNotebookItemId(item);
    QList<qint32> attachments;
    // Four attachments are recorded: one from New and three from dropped files.
    for (const char* name : {"new", "drop1", "drop2", "drop3"})
        attachments << AddChild("Attachments", pending, QString::fromLatin1(name));
    for (qint32 id : attachments)
        pSheet->AddNewAttachmentId(id);
    // Not recorded by the sheet: stays whatever its parent number.
    const qint32 stranger = AddChild("Attachments", pending, QStringLiteral("someone else's"));
    const qint32 notes = NoteCount();

    // reject is Cancel: it deletes only the ids the sheet recorded and closes the sheet.
    pSheet->reject();
    Flush();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [ItemID] = %1").arg(item)), 0);
    EXPECT_EQ(
        Ints(QStringLiteral("SELECT [ItemID] FROM [Attachments] WHERE [ParentItemID] = %1").arg(pending)),
        QList<qint32>{stranger});
    // No note row was ever written, so the note count is unchanged.
    EXPECT_EQ(NoteCount(), notes);
    EXPECT_EQ(shell.closed.size(), 1);
}

TEST_F(NoteSheetTest, CancelAfterApplyKeepsTheSavedNotesChildren)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    const qint32 first = pSheet->GetItemSet()->m_ID;
    pSheet->AddNewNotebookItemId(AddChild("NotebookItems", first, QStringLiteral("kept")));
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    // Apply saves the first note with its child, and the set moves on to a new pending id.
    ASSERT_TRUE(pSheet->DoApply());
    const qint32 next = pSheet->GetItemSet()->m_ID;
    // A child of the next note, which is never saved.
    pSheet->AddNewNotebookItemId(AddChild("NotebookItems", next, QStringLiteral("dropped")));
    pSheet->reject();
    Flush();
    // The saved note's child survives Cancel; only the child of the unsaved note is deleted.
    EXPECT_EQ(
        Text(
            QStringLiteral("SELECT [Description] FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(first)),
        QStringLiteral("kept"));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM [NotebookItems] WHERE [ParentItemID] = %1").arg(next)), 0);
}

TEST_F(NoteSheetTest, AFailureOnTheSecondOfThreeNotesWritesNoneAndARetryWritesThree)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    const qint32 pending = pSheet->GetItemSet()->m_ID;
    const qint32 item = AddChild("NotebookItems", pending, QStringLiteral("bought"));
    pSheet->AddNewNotebookItemId(item);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0, 1, 2}));
    General(pSheet)->GetConditionCombo()->setCurrentText(QStringLiteral("FAIR"));
    // The trigger aborts the insert of variety 202, the second of the three, in the middle of the
    // save.
    AddTrigger("CREATE TRIGGER no_202 BEFORE INSERT ON \"My Collection\" WHEN new.VarietyID = 202 "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    const qint32 before = NoteCount();

    // The OK answers the failure message.
    m_prompts.AnswerMessage(IDOK);
    pSheet->DoOK();
    Flush();
    ASSERT_EQ(opener.GetOpenSheet(), pSheet) << "a failed save keeps the sheet open";
    EXPECT_EQ(NoteCount(), before);
    // No note was written, and the child still has the pending id as its parent.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] WHERE [ItemID] = %1").arg(item)),
        pending);
    // Every begin has its matching end, even on a failed save.
    EXPECT_EQ(shell.begun, shell.ended);
    // The selection is kept, so a retry can use it.
    EXPECT_EQ(General(pSheet)->GetSelectedVarietyIds(), (QList<qint32>{201, 202, 203}));

    // With the trigger gone, the same OK writes all three notes once each.
    AddTrigger("DROP TRIGGER no_202;");
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(opener.GetOpenSheet(), nullptr);
    EXPECT_EQ(NoteCount(), before + 3) << "no duplicates after the retry";
    const qint32 firstNew =
        Count(QStringLiteral("SELECT MIN([ID]) FROM [My Collection] WHERE [TypeID] = %1").arg(kType));
    // The child now belongs to the first of the new notes.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT [ParentItemID] FROM [NotebookItems] WHERE [ItemID] = %1").arg(item)),
        firstNew);
    // The FAIR prices of varieties 201, 202 and 203 are 3, 4 and 5.
    EXPECT_EQ(
        Ints(QStringLiteral("SELECT [Current Value] FROM [My Collection] WHERE [TypeID] = %1 ORDER BY [ID]")
                 .arg(kType)),
        (QList<qint32>{3, 4, 5}));
}

TEST_F(NoteSheetTest, ASecondOpenerRaisesTheFirstSheet)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ShowCollection();
    ClickRow(0);
    // Three ways of opening a sheet while one is already open; each must only raise that sheet.
    const struct
    {
        const char* opener;
        std::function<void()> open;
    } openers[] = {
        {"add", [&] { EXPECT_FALSE(opener.OpenForNewNotes(nullptr, nullptr)); }},
        {"bar code", [&] { EXPECT_FALSE(opener.OpenForBarCode(QStringLiteral("AB'12"), nullptr)); }},
        {"properties", [&] { view->Commands().EditSelected(); }},
    };
    int raised = 0;
    for (const auto& o : openers) {
        SCOPED_TRACE(o.opener);
        o.open();
        Flush();
        EXPECT_EQ(opener.GetOpenSheet(), pSheet);
        // Each attempt adds one to the raise count, and the first sheet stays visible.
        EXPECT_EQ(opener.GetRaiseCount(), ++raised);
        EXPECT_TRUE(pSheet->isVisible());
    }
    int sheets = 0;
    // Counts the top-level sheets to show that no second one was created.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        sheets += qobject_cast<CCoinFormSheet*>(pWidget) ? 1 : 0;
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(NoteSheetTest, ABarCodeOpenerCarriesTheCodeIntoTheNote)
{
    // An apostrophe plus 48 sevens: the code must be stored as given, quote and length included.
    const QString code = QStringLiteral("X'") + QString(48, QLatin1Char('7'));
    ASSERT_TRUE(opener.OpenForBarCode(code, nullptr));
    CCoinFormSheet* pSheet = opener.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pSheet->GetBarCode(), code);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(Text(QStringLiteral("SELECT [BarCode] FROM [My Collection] WHERE [TypeID] = %1").arg(kType)),
              code);
}

TEST_F(NoteSheetTest, TheAdditionalInfoPageShowsItsControlsWhenFirstOpened)
{
    const QString code = QStringLiteral("B-1234");
    // A sheet whose page is built (the first of the program builds it).
    QSize builtMinimum;
    {
        // In a first sheet, page 1 is built by asking for its bar code edit, and the sheet's
        // minimum size is kept for comparison.
        ASSERT_TRUE(opener.OpenForBarCode(code, nullptr));
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        auto* pInfo = dynamic_cast<CCoin2Page*>(pSheet->GetPage(1));
        ASSERT_NE(pInfo, nullptr);
        ASSERT_NE(pInfo->GetBarCodeEdit(), nullptr);
        builtMinimum = pSheet->minimumSizeHint();
        EXPECT_GE(builtMinimum.height(), pInfo->minimumSizeHint().height());
        pSheet->reject();
        Flush();
    }
    for (const bool bShown : {true, false}) {
        SCOPED_TRACE(bShown ? "opened by its tab" : "saved without being opened");
        ASSERT_TRUE(opener.OpenForBarCode(code, nullptr));
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        auto* pInfo = dynamic_cast<CCoin2Page*>(pSheet->GetPage(1));
        ASSERT_NE(pInfo, nullptr);
        // In the later sheets, page 1 starts without any child widgets.
        EXPECT_TRUE(pInfo->findChildren<QWidget*>().isEmpty()) << "nothing is built before it is needed";
        // The sheet needs the same room as with the page built.
        const QSize minimum = pSheet->minimumSizeHint();
        // The sheet already reserves the room of the built page before the page is built.
        EXPECT_EQ(minimum, builtMinimum);
        if (bShown) {
            // No event is processed in between: the controls show at once.
            ASSERT_TRUE(pSheet->SetActivePage(1));
            ASSERT_TRUE(pInfo->isVisible());
            EXPECT_EQ(pSheet->minimumSizeHint(), minimum) << "the sheet keeps its room";
            EXPECT_TRUE(pInfo->GetBarCodeEdit()->isVisible());
            EXPECT_TRUE(pInfo->GetDealerCombo()->isVisible());
            EXPECT_TRUE(pInfo->GetSellCheck()->isVisible());
            // The want box stays hidden even after the page is shown.
            EXPECT_FALSE(pInfo->GetWantCheck()->isVisible()) << "the want box stays hidden";
            EXPECT_EQ(pInfo->GetBarCodeEdit()->text(), code);
            // A serial typed on page 1 must reach the saved note.
            pInfo->GetSerialEdit(0)->setText(QStringLiteral("A 123"));
            ASSERT_TRUE(pSheet->SetActivePage(0));
        }
        ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
        pSheet->DoOK();
        Flush();
        EXPECT_EQ(Text(QStringLiteral("SELECT [BarCode] FROM [My Collection] WHERE [ID] = "
                                      "(SELECT MAX([ID]) FROM [My Collection])")),
                  code);
        // When the page is never opened, no serial is written; the bar code is stored either way.
        EXPECT_EQ(Text(QStringLiteral("SELECT [Serial Number] FROM [My Collection] WHERE [ID] = "
                                      "(SELECT MAX([ID]) FROM [My Collection])")),
                  bShown ? QStringLiteral("A 123") : QString());
    }
}
