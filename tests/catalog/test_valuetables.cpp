// The values manager and the storage of value tables: loading, numbering,
// creating, copying, updating, dropping, the default table and the look-ups.
#include "catalog/valueitemsset.h"
#include "catalog/valuesmgr.h"
#include "data/context/appcontext.h"
#include "display/notepage.h"
#include "platform/core/settings.h"
#include "platform/jetsql/jetsql.h"
#include "support/testsession.h"
#include "values_fixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

using namespace catalogtest;

namespace {

// Collects the label of each table in the order GetTables returns them, so a test can compare the
// whole list, order included, in one check.
QStringList Labels(const CValuesMgr& mgr)
{
    QStringList labels;
    for (const CValueTable* pTable : mgr.GetTables())
        labels << pTable->GetLabel();
    return labels;
}

// The window side as a fill sees it: only the status bar lines are kept.
class StatusBarViews : public IAppViews
{
public:
    // Registers itself as the session's views when built and unregisters when destroyed, so status
    // text from a fill reaches this object only while it lives.
    StatusBarViews() { theSession().Run().SetViews(this); }
    ~StatusBarViews() override { theSession().Run().SetViews(nullptr); }
    void ReleaseRecordsets() override {}
    void ReloadAll() override {}
    void UpdateAllViews(int) override {}
    void ShowHtml(const QString&) override {}
    bool IsViewByPaneActive() const override { return false; }
    bool IsDatabasePaneActive() const override { return true; }
    // Only status text is recorded; every other view call does nothing and gives the answers of an
    // active database pane.
    void ShowStatusText(const QString& text) override { lines << text; }

    // Status lines in the order they were shown; the test sorts them before comparing because it
    // does not depend on the order of types.
    QStringList lines;
};

} // namespace

TEST_F(ValuesDb, LoadListsOnlyTablesWithTheStorageLayout)
{
    // "Prices" names a table without the grade columns: it is no value table.
    EXPECT_EQ(Labels(Mgr()), QStringList{QStringLiteral("Dealer's Prices")});
    // ASSERT rather than EXPECT, so the checks below never dereference a null Dealer().
    ASSERT_NE(Dealer(), nullptr);
    EXPECT_EQ(Dealer()->GetTableName(), kDealerStorage);
    EXPECT_EQ(Dealer()->GetDescription(), QStringLiteral("spring list"));
    EXPECT_EQ(Dealer()->GetKind(), CCoinCollObject::kKindValueType);
}

TEST_F(ValuesDb, ReloadListsEachTableOnceAndRebindsByNumber)
{
    // Both the current table and the selection are set, so the test can check that each one
    // follows the reload to the new node.
    Mgr().SetCurrentTable(Dealer());
    Mgr().SetCurrentObject(Dealer());
    int refills = 0;
    // Counts each call of the replaced-tables handler; two successful reloads are expected to give
    // exactly 2.
    Mgr().SetTablesReplacedHandler([&] { ++refills; });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Mgr().Reload());
        // A second reload must replace the list and not append to it, so the count stays 1 on each
        // pass.
        EXPECT_EQ(Mgr().GetTables().size(), 1);
    }
    EXPECT_EQ(refills, 2);
    // The current table and the selection follow to the new nodes.
    EXPECT_EQ(Mgr().GetCurrentTable(), Dealer());
    EXPECT_EQ(Mgr().GetSelectedNode(), Dealer());

    // A table dropped behind the manager's back is cleared on reload.
    Exec(QStringLiteral("DELETE * FROM [ValueTables] WHERE [TableID] = 2"));
    ASSERT_TRUE(Mgr().Reload());
    EXPECT_TRUE(Mgr().GetTables().isEmpty());
    EXPECT_EQ(Mgr().GetCurrentTable(), nullptr);
    EXPECT_EQ(Mgr().GetSelectedNode(), nullptr);
    EXPECT_TRUE(Mgr().GetCurrentTableName().isEmpty());
}

TEST_F(ValuesDb, NewNumbersStartAtTheFloorAndNeverRepeat)
{
    struct Case
    {
        const char* setup; // extra [ValueTables] row, or null
        qint32 first;
    };
    // Worked cases: with no extra row the first number is the floor, 1100; with a listed row
    // numbered 2024 it is 2024 + 1 = 2025.
    const Case cases[] = {
        {nullptr, 1100},
        {"INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2024, 'High', 'MDVal~2024')",
         2025},
    };
    for (const Case& c : cases) {
        if (c.setup)
            Exec(QString::fromLatin1(c.setup));
        // The seeds are read again after each setup, so the number given reflects the rows present
        // at that moment.
        theSession().File().LoadIDSeeds();
        const qint32 first = theSession().File().NextValueTableNumber();
        EXPECT_EQ(first, c.first);
        // A cancelled sheet uses up its number: the next one skips it.
        EXPECT_EQ(theSession().File().NextValueTableNumber(), first + 1);
    }
}

TEST_F(ValuesDb, CreateEmptyTableHasOneRowPerVariety)
{
    const qint32 number = theSession().File().NextValueTableNumber();
    // The template is the source here, and the new storage table is named after the number: for
    // example, 1100 gives "MDVal~1100".
    CValueTable* pTable = Mgr().CreateTableFrom(number, QStringLiteral("O'Brien's list"), QStringLiteral("d"),
                                                QStringLiteral("ValueTemplate"));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetTableName(), QStringLiteral("MDVal~%1").arg(number));
    // A newly created table goes to the front of the manager's list.
    EXPECT_EQ(Mgr().GetTables().first(), pTable);
    // Compares the two counts: the empty table gets exactly one row per variety, and none of its
    // prices are filled yet.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [Varieties]")),
              Count(QStringLiteral("SELECT Count(*) FROM [MDVal~%1]").arg(number)));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM [MDVal~%1] WHERE [VF] IS NOT NULL OR [GEM CU] IS NOT "
                             "NULL")
                  .arg(number)),
        0);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Name] FROM [ValueTables] WHERE [TableID] = %1").arg(number)),
              QStringLiteral("O'Brien's list"));
    EXPECT_TRUE(CValuesMgr::HasStorageLayout(*Db(), pTable->GetTableName()));
}

TEST_F(ValuesDb, CopyKeepsTheSourceRowsAndPrices)
{
    const qint32 number = theSession().File().NextValueTableNumber();
    // The source is the dealer's storage, not the template, so the copy takes that table's rows
    // and prices.
    CValueTable* pTable =
        Mgr().CreateTableFrom(number, QStringLiteral("Copy"), QString(), Dealer()->GetTableName());
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~%1] ORDER BY [VarietyID]").arg(number)),
              (QList<qint32>{1000, 1001, 1003, 1100}));
    EXPECT_EQ(PriceText(pTable->GetTableName(), 1100, "UNC"), PriceText(kDealerStorage, 1100, "UNC"));
    // A price that is empty in the source stays empty in the copy and reads back as an empty
    // string.
    EXPECT_EQ(PriceText(pTable->GetTableName(), 1001, "F"), QString());
}

TEST_F(ValuesDb, StorageNameInUseTakesTheNextNumber)
{
    const qint32 number = theSession().File().NextValueTableNumber();
    // Takes the storage name that the next number would use before any [ValueTables] row exists
    // for it, so CreateTableFrom has to move on.
    ASSERT_TRUE(
        theSession().File().CopyTable(QStringLiteral("ValueTemplate"), CValuesMgr::StorageName(number)));
    CValueTable* pTable =
        Mgr().CreateTableFrom(number, QStringLiteral("Next"), QString(), QStringLiteral("ValueTemplate"));
    ASSERT_NE(pTable, nullptr);
    EXPECT_GT(pTable->GetNumber(), number);
    EXPECT_EQ(pTable->GetTableName(), CValuesMgr::StorageName(pTable->GetNumber()));
    // No listing row is left under the number that was skipped.
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [ValueTables] WHERE [TableID] = %1").arg(number)),
              0);
}

TEST_F(ValuesDb, FailedCopyLeavesNeitherRowNorTable)
{
    const qint32 number = theSession().File().NextValueTableNumber();
    // The failing copy shows an error message; the scripted answer dismisses it with OK so the
    // call can return.
    prompts.AnswerMessage(IDOK);
    EXPECT_EQ(
        Mgr().CreateTableFrom(number, QStringLiteral("Broken"), QString(), QStringLiteral("NoSuchTable")),
        nullptr);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [ValueTables] WHERE [TableID] = %1").arg(number)),
              0);
    EXPECT_FALSE(theSession().File().TableExists(CValuesMgr::StorageName(number)));
    // The list still holds only the dealer's table, so nothing half-made was added.
    EXPECT_EQ(Mgr().GetTables().size(), 1);
}

TEST_F(ValuesDb, UpdateAddsMissingVarietiesDropsGoneOnesAndIsIdempotent)
{
    // A row goes when its variety is gone, whatever its type (or none); a
    // row stays while its variety is there, whatever type it names.
    const char* rows[] = {
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF]) VALUES (100, 9999, 1)", // type still there
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF]) VALUES (NULL, 9998, 1)",
        "INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF]) VALUES (777, 1002, 2)", // no such type
    };
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    ASSERT_TRUE(Mgr().UpdateTable(kDealerStorage));
    const QList<qint32> once =
        Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~2] ORDER BY [VarietyID]"));
    // Worked result: 9999 and 9998 have no variety and are removed; 1002 stays even though its
    // type 777 does not exist; the missing varieties 1004 and 1101 are added to the dealer's 1000,
    // 1001, 1003 and 1100.
    EXPECT_EQ(once, (QList<qint32>{1000, 1001, 1002, 1003, 1004, 1100, 1101}));
    EXPECT_EQ(PriceText(kDealerStorage, 1002, "VF"), QStringLiteral("2"));
    // Prices already there stay.
    EXPECT_EQ(PriceText(kDealerStorage, 1100, "CH CU"), QStringLiteral("150"));
    // A second update on the same data must change nothing.
    ASSERT_TRUE(Mgr().UpdateTable(kDealerStorage));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~2] ORDER BY [VarietyID]")), once);
}

TEST_F(ValuesDb, DropRemovesStorageAndRow)
{
    CValueTable* pTable = Dealer();
    Mgr().SetCurrentTable(pTable);
    Mgr().SetCurrentObject(pTable);
    // The table is current and selected when deleted, so the test can check that both references
    // are cleared along with the storage.
    ASSERT_TRUE(pTable->DeleteNode());
    EXPECT_FALSE(theSession().File().TableExists(kDealerStorage));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [ValueTables] WHERE [TableID] = 2")), 0);
    EXPECT_TRUE(Mgr().GetTables().isEmpty());
    EXPECT_EQ(Mgr().GetCurrentTable(), nullptr);
    EXPECT_EQ(Mgr().GetSelectedNode(), nullptr);
    // Once the only table is gone, the combo box fill lists nothing.
    QComboBox combo;
    Mgr().FillComboBox(combo, true);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(ValuesDb, RenameKeepsTheStorage)
{
    // Renaming changes the label and description but keeps the storage table name.
    ASSERT_TRUE(Mgr().RenameTable(Dealer(), QStringLiteral("Autumn's list"), QStringLiteral("new")));
    EXPECT_EQ(Dealer()->GetLabel(), QStringLiteral("Autumn's list"));
    // After a reload the label is read back from the database, which shows the rename was stored
    // and not only held in memory.
    ASSERT_TRUE(Mgr().Reload());
    ASSERT_NE(Dealer(), nullptr);
    EXPECT_EQ(Dealer()->GetLabel(), QStringLiteral("Autumn's list"));
    EXPECT_EQ(Dealer()->GetTableName(), kDealerStorage);
    QComboBox combo;
    Mgr().FillComboBox(combo, false);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Autumn's list"));
}

TEST_F(ValuesDb, DefaultTableFromTheSettings)
{
    struct Case
    {
        QString stored;
        bool found;
    };
    // Cases: the exact label is found; the same text in another case is not; an unknown name is
    // not.
    const Case cases[] = {{QStringLiteral("Dealer's Prices"), true},
                          {QStringLiteral("dealer's prices"), false},
                          {QStringLiteral("Nothing"), false}};
    for (const Case& c : cases) {
        // The current table is cleared before each Load, so a table left current by an earlier
        // case cannot count as found.
        Mgr().SetCurrentTable(nullptr);
        Settings::WriteProfileString(QString(), QStringLiteral("DefaultValueTable"), c.stored);
        ASSERT_TRUE(Mgr().Load());
        EXPECT_EQ(Mgr().GetCurrentTable() != nullptr, c.found) << c.stored.toStdString();
    }
    // Saved at exit under the table's label.
    Mgr().SetCurrentTable(Dealer());
    Mgr().SaveDefaultTable();
    EXPECT_EQ(Settings::ReadString(QString(), QStringLiteral("DefaultValueTable")).value_or(QString()),
              QStringLiteral("Dealer's Prices"));
}

TEST(ValueGrades, OnlyTheExactNamesAreGrades)
{
    // Only exact grade names pass: lower case, a trailing space, a missing inner space or an added
    // quote all fail.
    const std::pair<const char*, bool> cases[] = {
        {"POOR", true}, {"VF", true}, {"CH CU", true}, {"GEM CU", true}, {"vf", false},
        {"g", false},   {"", false},  {"VF ", false},  {"CHCU", false},  {"AU'", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CValuesMgr::IsGradeName(QString::fromLatin1(text)), expected) << text;
}

TEST_F(ValuesDb, LookupGradeValueAnswersOnlyForAPrice)
{
    struct Case
    {
        qint32 variety;
        const char* grade;
        bool found;
        qint64 cents;
    };
    // Worked cases: 1000 VF holds 1250 cents; 1001 VF holds zero but still counts as found; 1001 F
    // is empty; 1002 has no row; a lower-case or empty grade is no grade.
    const Case cases[] = {
        {1000, "VF", true, 1250}, {1001, "VF", true, 0}, {1001, "F", false, 0},        {1002, "VF", false, 0},
        {1000, "vf", false, 0},   {1000, "", false, 0},  {1100, "CH CU", true, 15000},
    };
    for (const Case& c : cases) {
        COleCurrency value;
        // A sentinel, so a found zero price shows up as 0 rather than as an untouched value.
        value.m_cur = -1;
        const bool found = Mgr().LookupGradeValue(c.variety, QString::fromLatin1(c.grade), Dealer(), value);
        EXPECT_EQ(found, c.found) << c.variety << ' ' << c.grade;
        if (found && c.found) {
            // COleCurrency stores amounts scaled by 10,000, so cents times 100 gives m_cur: 1250
            // cents is 12.50, which is 125000.
            EXPECT_EQ(value.m_cur, c.cents * 100) << c.variety << ' ' << c.grade;
        }
    }
    COleCurrency value;
    // The cast picks the form of the call that takes a table pointer; a null table always answers
    // false.
    EXPECT_FALSE(
        Mgr().LookupGradeValue(1000, QStringLiteral("VF"), static_cast<CValueTable*>(nullptr), value));
}

TEST_F(ValuesDb, ValuesBlockOfAVariety)
{
    Mgr().SetCurrentTable(Dealer());
    // The string starts non-empty to show that the block is appended and does not replace what was
    // there.
    QString html = QStringLiteral("before");
    ASSERT_TRUE(Mgr().AppendVarietyValuesHtml(1100, html));
    EXPECT_TRUE(html.startsWith(QStringLiteral(
        "before<TABLE cellpadding=2 cellspacing=0 border=1 bordercolor=\"#999999\" width=\"100%\">\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<td bgcolor=\"#000099\" height=\"20\" colspan=\"8\" align=\"center\" width=\"100%\"><font "
        "color=\"#FFFFFF\" face=\"Arial, Verdana, Helvetica, sans-serif\" size=\"2\"><b>Values</"
        "b></font></td></tr><tr>")));
    // The title has one colour, and a view shows it white on the navy header.
    static const QRegularExpression fontTag(QStringLiteral("<font [^>]*>"));
    // The word boundary stops "bgcolor=" from matching, and case is ignored, so only a real color
    // attribute of the font tag counts.
    static const QRegularExpression colourAttribute(QStringLiteral("\\bcolor="),
                                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tag = fontTag.match(html);
    ASSERT_TRUE(tag.hasMatch());
    EXPECT_EQ(tag.captured().count(colourAttribute), 1) << tag.captured().toStdString();
    {
        QTextDocument document;
        document.setHtml(html);
        const QTextCursor title = document.find(QStringLiteral("Values"));
        ASSERT_FALSE(title.isNull());
        QTextCursor first(&document);
        // A cursor's charFormat is the format of the character before it, so the start plus one
        // reads the format of the "V" itself.
        first.setPosition(title.selectionStart() + 1);
        EXPECT_EQ(first.charFormat().foreground().color().name(), QColor(Qt::white).name());
    }
    EXPECT_TRUE(html.endsWith(QStringLiteral("</tr></TABLE>\r\n</br>")));
    // Three prices in grade order; no row break before the fourth.
    const qsizetype vf = html.indexOf(QStringLiteral("VF"));
    const qsizetype unc = html.indexOf(QStringLiteral("UNC"));
    const qsizetype chcu = html.indexOf(QStringLiteral("CH CU"));
    EXPECT_TRUE(vf > 0 && vf < unc && unc < chcu);
    // The only row break is the one after the title row, since three prices fit on one row.
    EXPECT_EQ(html.count(QStringLiteral("</tr><tr>")), 1);

    // Zero prices and empty cells give no block; no current table gives nothing.
    QString none;
    // 1001 has only a zero price and 1003 only empty cells; both give false and leave the string
    // untouched.
    EXPECT_FALSE(Mgr().AppendVarietyValuesHtml(1001, none));
    EXPECT_FALSE(Mgr().AppendVarietyValuesHtml(1003, none));
    EXPECT_TRUE(none.isEmpty());
    Mgr().SetCurrentTable(nullptr);
    // With no current table there is nothing to look up, even for a variety that has prices.
    EXPECT_FALSE(Mgr().AppendVarietyValuesHtml(1100, none));
}

TEST_F(ValuesDb, NotePageShowsTheValuesOfTheCurrentTable)
{
    // Captures the page HTML in place of a real view.
    struct Page : IHtmlView
    {
        QString html;
        void ShowHtml(const QString& text) override { html = text; }
    };
    // Opens the collection set filtered to a single note, renders that note's page, closes the set
    // and returns the HTML.
    const auto pageOfNote = [](qint32 noteId) {
        CCollectionItemsSet notes(theSession().Context(), Db());
        notes.Open(dbOpenDynaset,
                   notes.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[ID] = %1").arg(noteId));
        Page page;
        CNotePage(notes, PageLook()).GetHtmlPage(&page);
        notes.Close();
        return page.html;
    };
    Mgr().SetCurrentTable(nullptr);
    EXPECT_FALSE(pageOfNote(3).contains(QStringLiteral("<b>Values</b>")));
    Mgr().SetCurrentTable(Dealer());
    const QString page = pageOfNote(3);
    ASSERT_TRUE(page.contains(QStringLiteral("<b>Values</b>")));
    // The block comes last, right before the page's end.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</TABLE>\r\n</br></BODY></HTML>")));
    // Note 1's variety has a price too; note 2's variety only a zero.
    EXPECT_TRUE(pageOfNote(1).contains(QStringLiteral("<b>Values</b>")));
    EXPECT_FALSE(pageOfNote(2).contains(QStringLiteral("<b>Values</b>")));
}

TEST_F(ValuesDb, BuildingTypeNodesShowsEachTypeInTheStatusBar)
{
    StatusBarViews views;
    // Building the type nodes reports each type to the status bar through the session's views.
    ASSERT_TRUE(Dealer()->BuildTypeNodes());
    // One line per type with rows in the table, as its country, denomination
    // and description read; type 102 has no row.
    QStringList lines = views.lines;
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("C\u00f4te d'Ivoire -> 500 Francs -> Bank Note"),
                                  QStringLiteral("United States -> 1 Dollar d'<b>Argent</b> -> Silver "
                                                 "Certificate <i>O'Hara</i>")}));

    // Without the window nothing is shown and the nodes are still built.
    theSession().Run().SetViews(nullptr);
    // The children are cleared before rebuilding, so the country count reflects this build only.
    Dealer()->ClearChildren();
    ASSERT_TRUE(Dealer()->BuildTypeNodes());
    EXPECT_EQ(Dealer()->GetCountries().size(), 2);
    // Still the two lines from the first build.
    EXPECT_EQ(views.lines.size(), 2);
}

// The manager is found on the context it was made for while it lives; one
// that goes, by Destroy or dropped, leaves nothing installed behind it.
TEST_F(ValuesDb, TheManagerIsFoundOnItsContextOnlyWhileItLives)
{
    CAppContext& context = theSession().Context();
    EXPECT_EQ(CValuesMgr::Of(context), m_pValues.get());
    EXPECT_EQ(theSession().Run().GetValueTables(), m_pValues.get());
    // Destroy is given the fixture's own pointer; afterwards neither the context nor the session
    // finds a manager.
    CValuesMgr::Destroy(m_pValues);
    EXPECT_EQ(CValuesMgr::Of(context), nullptr);
    EXPECT_EQ(theSession().Run().GetValueTables(), nullptr);

    // A manager created for the context is found there at once, and it loads the tables.
    std::unique_ptr<CValuesMgr> dropped = CValuesMgr::CreateFor(context);
    ASSERT_EQ(CValuesMgr::Of(context), dropped.get());
    ASSERT_FALSE(dropped->GetTables().isEmpty());
    // Dropping the pointer without Destroy must uninstall the manager just as Destroy does.
    dropped.reset();
    EXPECT_EQ(CValuesMgr::Of(context), nullptr);
    EXPECT_EQ(theSession().Run().GetValueTables(), nullptr);
}
