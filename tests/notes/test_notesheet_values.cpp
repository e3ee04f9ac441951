// The General page's amounts and what the save writes beside them: prices
// from the value table chosen in the page, zero amounts kept through an
// edit, a bar code longer than its field and the legacy picture blocks;
// the variety list's column widths.
#include "catalog/valuesmgr.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "data/file/collectionfile.h"
#include "notes/coin2page.h"
#include "tests/notes/notesheetfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace notesheettest;

namespace {

// Tests the General page of the note sheet against the database rows the save writes. The helpers
// read single values back through Count and Text. They add a note through the sheet, reopen a note
// and press OK unchanged, or write through a separate sqlite3 connection where literals are
// needed. Each test then compares money columns in cents, the UserValue flag, the bar code, the
// legacy picture blocks or the catalogue list's column widths with what it expects.
class NoteSheetValues : public NoteSheetDb
{
protected:
    // The last note written for the fixture's type.
    static qint32 LastNote()
    {
        // The highest ID among the type's notes is taken as the newest, which holds while IDs grow
        // with each insert.
        return Count(QStringLiteral("SELECT MAX([ID]) FROM [My Collection] WHERE [TypeID] = %1").arg(kType));
    }
    // A money column of a note in cents; -1 when it is NULL.
    static qint32 Cents(const char* column, qint32 id)
    {
        const QString where = QStringLiteral(" FROM [My Collection] WHERE [ID] = %1").arg(id);
        const QString name = QString::fromLatin1(column);
        // NULL is checked first with a COUNT, so -1 can stand for NULL apart from any stored
        // amount, zero included.
        if (Count(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND %1 IS NULL").arg(name)) >
            0)
            return -1;
        // Multiplying in SQL turns an amount such as 2.25 into 225 before Count reads it as a
        // whole number.
        return Count(QStringLiteral("SELECT %1 * 100").arg(name) + where);
    }
    static qint32 UserValue(qint32 id)
    {
        return Count(QStringLiteral("SELECT [UserValue] FROM [My Collection] WHERE [ID] = %1").arg(id));
    }

    // Adds one note of the first variety with that condition and value text.
    void AddNote(const QString& condition, const QString& value, bool typed)
    {
        CCoinFormSheet* pSheet = OpenAdd();
        ASSERT_NE(pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
        CCoin1Page* page = General(pSheet);
        page->GetConditionCombo()->setCurrentText(condition);
        page->GetValueEdit()->setText(value);
        // setText does not emit the edit signal a keystroke would, so the handler is called
        // directly; with it, the save treats the text as the collector's own value, as the
        // typed-zero test expects.
        if (typed)
            page->OnValueEdited();
        pSheet->DoOK();
        Flush();
        // No open sheet afterwards means DoOK closed it; a refused save would leave it open and
        // fail here.
        ASSERT_EQ(opener.GetOpenSheet(), nullptr) << "the save went through";
    }

    // Opens the note in the sheet and presses OK without a change.
    void EditAndOk(qint32 id)
    {
        CCollectionItemsSet note(theSession().Context(), Db());
        ASSERT_TRUE(note.OpenByID(id));
        opener.OpenForRecord(&note);
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        pSheet->DoOK();
        Flush();
        ASSERT_EQ(opener.GetOpenSheet(), nullptr) << "the save went through";
    }

    // Raw access for what the SQL layer does not write as literals.
    void Raw(const QString& sql)
    {
        sqlite3* raw = nullptr;
        // A separate connection to the fixture's file at m_path, so the statement reaches the file
        // exactly as written.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // sqlite3_free accepts the null pointer left when no error was reported.
        sqlite3_free(error);
        sqlite3_close(raw);
    }
};

// Matching is case-blind and ignores surrounding spaces, so "fair" and " f " find FAIR and F. A
// zero price is written as 0, while an unset grade, a prefix such as "Fa" and an empty condition
// leave the value NULL. UserValue stays 0 because no value was typed.
TEST_F(NoteSheetValues, AnEmptyValueTakesThePriceOfTheConditionsGrade)
{
    // Prices of variety 201: FAIR 3, F 7, VF 0, the others not set.
    const struct
    {
        const char* condition;
        qint32 cents; // -1 for NULL
    } cases[] = {
        {"Fair", 300}, {"fair", 300}, {"F", 700}, {" f ", 700}, {"VF", 0}, {"EF", -1}, {"Fa", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        ASSERT_NO_FATAL_FAILURE(AddNote(QString::fromLatin1(c.condition), QString(), false));
        EXPECT_EQ(Cents("[Current Value]", LastNote()), c.cents);
        EXPECT_EQ(UserValue(LastNote()), 0);
    }
}

TEST_F(NoteSheetValues, AZeroPriceIsNotListedButATypedZeroIsTheNotesValue)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    CCoin1Page* page = General(pSheet);
    QStringList grades;
    // Each price list row holds the grade before a tab, and section 0 takes it.
    for (int row = 0; row < page->GetPriceList()->count(); ++row)
        grades << page->GetPriceList()->item(row)->text().section(QLatin1Char('\t'), 0, 0);
    // VF's zero price is left out of the list, so only FAIR and F appear.
    EXPECT_EQ(grades, (QStringList{QStringLiteral("FAIR"), QStringLiteral("F")}));
    // The sheet is deleted without pressing OK, so nothing is saved before AddNote opens another.
    delete pSheet;
    Flush();

    // A typed "0" is the note's value, not a price to look up.
    ASSERT_NO_FATAL_FAILURE(AddNote(QStringLiteral("F"), QStringLiteral("0"), true));
    EXPECT_EQ(Cents("[Current Value]", LastNote()), 0);
    // A set UserValue marks the stored 0 as typed by the collector, not looked up.
    EXPECT_NE(UserValue(LastNote()), 0);
}

// Each case stores a value and an amount paid directly, then saves the note unchanged through the
// sheet. Zeros, NULLs and the flag must come back exactly, so an untouched 0 never becomes NULL or
// the reverse.
TEST_F(NoteSheetValues, ZeroAmountsSurviveAnEditThatLeavesThemAlone)
{
    const struct
    {
        const char* value;
        const char* paid;
        bool userValue;
        qint32 valueCents, paidCents;
    } cases[] = {
        {"0", "0", true, 0, 0},
        {"0", "NULL", false, 0, -1},
        {"NULL", "0", false, -1, 0},
        {"2.25", "10.5", true, 225, 1050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every case reuses note 1, overwriting all three columns the case before set.
        Exec(QStringLiteral("UPDATE [My Collection] SET [Current Value] = %1, [Amount Paid] = %2, "
                            "[UserValue] = %3 WHERE [ID] = 1")
                 .arg(QString::fromLatin1(c.value), QString::fromLatin1(c.paid),
                      c.userValue ? QStringLiteral("True") : QStringLiteral("False")));
        ASSERT_NO_FATAL_FAILURE(EditAndOk(1));
        EXPECT_EQ(Cents("[Current Value]", 1), c.valueCents);
        EXPECT_EQ(Cents("[Amount Paid]", 1), c.paidCents);
        EXPECT_EQ(UserValue(1) != 0, c.userValue);
    }
}

// A second value table is made by copying ValueTemplate, and MDVal~1 is made current. The page's
// combo is then switched to the new table: the price list and the saved value must follow the
// page's choice, not the current table.
TEST_F(NoteSheetValues, TheValueTableChosenInThePageGivesThePrices)
{
    ASSERT_TRUE(theSession().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~2")));
    // The doubled quote in the SQL literal stores the name Auction '24, which findText looks for
    // below; the row gives variety 201 prices F 70 and UNC 120.
    const char* rows[] = {
        "INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2, 'Auction ''24', 'MDVal~2')",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [F], [UNC]) VALUES (200, 201, 70, 120)",
    };
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    // The tables are reloaded so the manager sees the inserted one.
    ASSERT_TRUE(valueTables->Load());
    CValueTable* pDealer = nullptr;
    for (CValueTable* pTable : valueTables->GetTables())
        if (pTable->GetTableName() == QLatin1String("MDVal~1"))
            pDealer = pTable;
    ASSERT_NE(pDealer, nullptr);
    valueTables->SetCurrentTable(pDealer);

    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    CCoin1Page* page = General(pSheet);
    QComboBox* tables = page->GetValueTableCombo();
    ASSERT_EQ(tables->count(), 2);
    // The current table is listed first, whatever its ID.
    EXPECT_EQ(tables->currentText(), QStringLiteral("Dealer's Prices")) << "the current table comes first";
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    EXPECT_EQ(page->GetPriceList()->count(), 2);

    tables->setCurrentIndex(tables->findText(QStringLiteral("Auction '24")));
    ASSERT_EQ(page->GetPriceList()->count(), 2);
    // Under the new table the list holds F and UNC, in that order.
    EXPECT_EQ(page->GetPriceList()->item(0)->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("F"));
    EXPECT_EQ(page->GetPriceList()->item(1)->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("UNC"));
    page->GetConditionCombo()->setCurrentText(QStringLiteral("UNC"));
    // With the value cleared, the save looks up UNC in the chosen table: 120, stored as 12000
    // cents.
    page->GetValueEdit()->clear();
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(Cents("[Current Value]", LastNote()), 12000);
}

// A value table's long name shows whole in the page's combo.
TEST_F(NoteSheetValues, TheValueTableComboShowsALongNameWhole)
{
    ASSERT_TRUE(theSession().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~2")));
    const QString name = QStringLiteral("Sample values (not market data)");
    const char* rows[] = {"INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2, "
                          "'Sample values (not market data)', 'MDVal~2')"};
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    ASSERT_TRUE(valueTables->Load());
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    // The sheet is shown so that layout and style metrics apply to real widget sizes.
    pSheet->show();
    QApplication::processEvents();
    QComboBox* tables = General(pSheet)->GetValueTableCombo();
    tables->setCurrentIndex(tables->findText(name));
    ASSERT_EQ(tables->currentText(), name);
    // The page's layout grows the combo when its posted layout request runs.
    const auto textWidth = [tables] {
        // The edit field's width comes from the style's sub-control rectangle, the room the text
        // gets inside the frame and arrow.
        QStyleOptionComboBox option;
        option.initFrom(tables);
        return tables->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, tables)
            .width();
    };
    // The name's pixel width in the combo's own font is what the field must hold.
    const int needed = tables->fontMetrics().horizontalAdvance(name);
    (void)QTest::qWaitFor([&] { return textWidth() >= needed; }, 2000);
    // The wait's result is ignored above, so a timeout shows up here, with the combo's actual
    // width.
    EXPECT_GE(textWidth(), needed) << "the combo is " << tables->width() << " wide";
}

TEST_F(NoteSheetValues, ABarCodeLongerThanItsFieldKeepsWhatTheFieldHolds)
{
    // Two characters plus 49 nines make 51, one more than the 50 the column keeps; the apostrophe
    // must also survive quoting.
    const QString code = QStringLiteral("A'") + QString(49, QLatin1Char('9'));
    ASSERT_EQ(code.size(), 51);
    ASSERT_TRUE(opener.OpenForBarCode(code, nullptr));
    CCoinFormSheet* pSheet = opener.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    // The sheet's record already holds the code cut to the page's kBarCodeLength.
    EXPECT_EQ(pSheet->GetItemSet()->m_BarCode, code.left(CCoin2Page::kBarCodeLength));
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0}));
    const qint32 before = NoteCount();
    // The Additional Info page is never shown: the record carries the code.
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(opener.GetOpenSheet(), nullptr);
    ASSERT_EQ(NoteCount(), before + 1);
    // The stored code is the first 50 characters, apostrophe included.
    EXPECT_EQ(Text(QStringLiteral("SELECT [BarCode] FROM [My Collection] WHERE [ID] = %1").arg(LastNote())),
              code.left(50));
}

// Each case writes the two picture blocks directly, then saves note 1 unchanged. A non-empty block
// must come back with its length, and an empty or NULL one as NULL.
TEST_F(NoteSheetValues, LegacyPictureBlocksAreWrittenAsTheyStandEmptyOnesAsNull)
{
    const struct
    {
        const char* blocks;
        int frontNull, frontLength, backNull, backLength;
    } cases[] = {
        {"[Bitmap] = x'0102ff', [Bitmap2] = x''", 0, 3, 1, 0},
        {"[Bitmap] = x'', [Bitmap2] = x'07'", 1, 0, 0, 1},
        {"[Bitmap] = NULL, [Bitmap2] = x'0809'", 1, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        ASSERT_NO_FATAL_FAILURE(
            Raw(QStringLiteral("UPDATE [My Collection] SET %1 WHERE [ID] = 1").arg(QLatin1String(c.blocks))));
        ASSERT_NO_FATAL_FAILURE(EditAndOk(1));

        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw,
                                     "SELECT [Bitmap] IS NULL, LENGTH([Bitmap]), [Bitmap2] IS NULL, "
                                     "LENGTH([Bitmap2]) FROM [My Collection] WHERE [ID] = 1",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        // LENGTH of a NULL block is NULL, which sqlite3_column_int reads as 0, so a NULL block
        // expects 1 and then 0.
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), c.frontNull);
        EXPECT_EQ(sqlite3_column_int(statement, 1), c.frontLength);
        EXPECT_EQ(sqlite3_column_int(statement, 2), c.backNull);
        EXPECT_EQ(sqlite3_column_int(statement, 3), c.backLength);
        // The statement is finalized before closing, because sqlite3_close does not close a
        // connection that still has unfinalized statements.
        sqlite3_finalize(statement);
        sqlite3_close(raw);
    }
}

// Widths changed in the sheet's variety list, which is set up with the catalogue list's columns,
// go back to those columns when the page is left, and a catalogue list built later shows them.
TEST_F(NoteSheetValues, TheVarietyListsColumnWidthsGoToTheCatalogueListsColumns)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    CYearsListCtrl* list = General(pSheet)->GetVarietyList();
    // The list with the catalogue list's own columns.
    ASSERT_TRUE(list->SetupColumns(kKindCountrySeries));
    IListHeader* header = list->GetHeader();
    CHeaderMgr& columns = *CCollectionModels::Of(theSession().Context()).Columns();
    const CColumnArray* catalogue = columns.GetColumnArray(kKindCountrySeries);
    ASSERT_NE(catalogue, nullptr);
    // The catalogue list's column of a code; null when it has none.
    const auto catalogueColumn = [&](int code) -> const CColumnInfo* {
        for (const CColumnInfo* column : *catalogue)
            if (column && column->GetCode() == code)
                return column;
        return nullptr;
    };
    // Two columns the catalogue list also shows get new widths.
    QList<int> positions;
    // Only the first two header columns whose code the catalogue also has are taken.
    for (int i = 0; i < header->GetColumnCount() && positions.size() < 2; ++i)
        if (catalogueColumn(header->GetColumnCode(i)))
            positions.append(i);
    ASSERT_EQ(positions.size(), 2);
    QMap<int, int> widths; // code -> width given
    for (int i = 0; i < positions.size(); ++i) {
        const int code = header->GetColumnCode(positions[i]);
        // Each new width differs from the stored one, by 23 for the first and 34 for the second,
        // so a width left unchanged cannot pass.
        const int width = catalogueColumn(code)->GetWidth() + 23 + 11 * i;
        list->horizontalHeader()->resizeSection(positions[i], width);
        widths.insert(code, width);
    }

    // Leaving the page stores them in the catalogue list's columns.
    ASSERT_TRUE(General(pSheet)->OnKillActive());
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        EXPECT_EQ(catalogueColumn(it.key())->GetWidth(), it.value()) << it.key();

    // A catalogue list built afterwards shows them.
    CYearsListCtrl catalogueList(theSession().Context());
    // A fresh list's header is built from the column manager, so it reads the widths now held in
    // the catalogue columns.
    CListHeaders(columns).BuildHeader(kKindCountrySeries, catalogueList.GetHeader(), true, false, 0, -1);
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        // -1 stays when the code is missing from the built header, and no given width is -1, so
        // that case fails.
        int shown = -1;
        for (int i = 0; i < catalogueList.GetHeader()->GetColumnCount(); ++i)
            if (catalogueList.GetHeader()->GetColumnCode(i) == it.key())
                shown = catalogueList.GetHeader()->GetColumnWidth(i);
        EXPECT_EQ(shown, it.value()) << it.key();
    }
}

} // namespace
