// Changing properties of several selected notes at once: the dialog's
// assignments, the one statement over exactly the selected notes, and the
// Properties command on a list.
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotals.h"
#include "collection/model/notesquery.h"
#include "data/file/tabledefs.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "notes/bulkchange.h"
#include "notes/limitedtextedit.h"
#include "notes/propertiesdlg.h"
#include "platform/dao/daoconnection.h"
#include "platform/ui/optionaldatectrl.h"
#include "platform/values/oledatetime.h"
#include "tests/notes/notesfixture.h"
#include "tests/support/statementtrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

using notestest::NotesListDb;

// Fixture for the bulk-change tests on the notes list: Column reads one stored value back, and
// Selected sets the list's selection and then takes it as a NoteSelection.
class BulkChange : public NotesListDb
{
protected:
    // Returns the text of one column of the note with this ID. The column name goes inside
    // brackets as given, so a name with spaces such as "Date Sold" works.
    QString Column(const char* column, qint32 id)
    {
        return Text(QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] = %2")
                        .arg(QLatin1String(column))
                        .arg(id));
    }
    // The selection of the list's rows.
    NoteSelection Selected(const QList<int>& rows)
    {
        // The selection must be set on the view before FromList reads it. FromList takes what the
        // view holds at that moment, so the two steps cannot be swapped.
        Select(rows);
        return NoteSelection::FromList(*view);
    }
};

// A fresh dialog shows its selection count in the header, starts with OK disabled and no date
// bought, and hides the Want check. Its dealer and set combos are already filled with the known
// names.
TEST_F(BulkChange, DialogStartsWithTheHeaderAndOkOff)
{
    // The second argument is the number of selected notes; it appears as "7" in the header text.
    CPropertiesDlg dialog(theSession().Context(), 7);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(dialog.GetHeader()->text(),
              QStringLiteral("Note:  You have selected 7 note records.  All these records "
                             "will be updated with the information you specify in this "
                             "dialog."));
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    EXPECT_FALSE(dialog.GetDateBought()->HasDate());
    EXPECT_FALSE(dialog.GetWantCheck()->isVisibleTo(&dialog));
    EXPECT_GE(dialog.GetDealerCombo()->findText(QStringLiteral("Joe's Notes")), 0);
    EXPECT_GE(dialog.GetSetCombo(2)->findText(QStringLiteral("Star Notes")), 0);
    EXPECT_TRUE(dialog.GetLocationCombo()->currentText().isEmpty());
}

// Any input enables OK, Sold To alone too (a customer is a change like any
// other).
TEST_F(BulkChange, EveryInputEnablesOk)
{
    // Each case is a label, one edit applied to a new dialog, and whether OK should then be
    // enabled.
    const struct
    {
        const char* label;
        std::function<void(CPropertiesDlg&)> change;
        bool enables;
    } kCases[] = {
        {"nothing", [](CPropertiesDlg&) {}, false},
        {"sold to", [](CPropertiesDlg& d) { d.GetCustomerCombo()->setEditText(QStringLiteral("x")); }, true},
        {"dealer", [](CPropertiesDlg& d) { d.GetDealerCombo()->setEditText(QStringLiteral("x")); }, true},
        {"set 3", [](CPropertiesDlg& d) { d.GetSetCombo(2)->setCurrentIndex(0); }, true},
        {"location", [](CPropertiesDlg& d) { d.GetLocationCombo()->setEditText(QStringLiteral("x")); }, true},
        {"field 2", [](CPropertiesDlg& d) { d.GetField2()->setText(QStringLiteral("x")); }, true},
        {"comments", [](CPropertiesDlg& d) { d.GetComments()->setPlainText(QStringLiteral("x")); }, true},
        {"sell", [](CPropertiesDlg& d) { d.GetSellCheck()->click(); }, true},
        {"date sold", [](CPropertiesDlg& d) { d.GetDateSold()->GetCheckBox()->click(); }, true},
        {"date set by the program",
         [](CPropertiesDlg& d) { d.GetDateSold()->SetTime(QDateTime::currentDateTime()); }, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // Each case builds its own dialog, so one case's edit cannot enable OK for the next.
        CPropertiesDlg dialog(theSession().Context(), 2);
        c.change(dialog);
        EXPECT_EQ(dialog.GetOkButton()->isEnabled(), c.enables);
    }
}

TEST_F(BulkChange, OkTurnsInputsIntoAssignmentsAndAddsNewNames)
{
    // The current default locale is kept and restored before the first assertion. An ASSERT that
    // returns early then cannot leave German as the default for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CPropertiesDlg dialog(theSession().Context(), 2);
    // The lowercase spelling must match the existing dealer: the expected assignments carry
    // DealerId 1 and the stored spelling "Joe's Notes".
    dialog.GetDealerCombo()->setEditText(QStringLiteral("joe's notes"));
    // An unknown customer name is added on OK. Its new id is looked up below and expected to be
    // above 4.
    dialog.GetCustomerCombo()->setEditText(QStringLiteral("New Buyer"));
    dialog.GetSetCombo(1)->setEditText(QStringLiteral("Free Set"));
    dialog.GetComments()->setPlainText(QStringLiteral("Bob's pick"));
    dialog.GetSellCheck()->click();
    // The date is given with a time of 13:05, but the expected "Date Purchased" value holds only
    // the date.
    dialog.GetDateBought()->SetTime(QDateTime(QDate(2024, 3, 15), QTime(13, 5)));
    dialog.OnOK();
    QLocale::setDefault(previous);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const qint32 buyer = CCustomersSet(theSession().Context(), Db()).FindByName(QStringLiteral("New Buyer"));
    ASSERT_GT(buyer, 4);
    const BulkAssignments expected = {
        {QStringLiteral("DealerId"), COleVariant(qint32(1))},
        {QStringLiteral("Dealer"), COleVariant(QStringLiteral("Joe's Notes"))},
        {QStringLiteral("CustomerId"), COleVariant(buyer)},
        {QStringLiteral("Sold To"), COleVariant(QStringLiteral("New Buyer"))},
        {QStringLiteral("SetId2"), COleVariant(qint32(3))},
        {QStringLiteral("Comments"), COleVariant(QStringLiteral("Bob's pick"))},
        {QStringLiteral("Sell"), COleVariant(true)},
        {QStringLiteral("Date Purchased"), COleVariant(COleDateTime(QDate(2024, 3, 15)))},
    };
    // Only the inputs that were touched appear. Each name given for a reference yields two
    // assignments, the id column and the name column.
    EXPECT_EQ(dialog.GetAssignments(), expected);

    // Nothing given, or a field typed and emptied again: no assignment.
    CPropertiesDlg empty(theSession().Context(), 2);
    // Typing into a field and clearing it again must yield no assignment, and OnOK still
    // completes.
    empty.GetField1()->setText(QStringLiteral("x"));
    empty.GetField1()->clear();
    empty.OnOK();
    EXPECT_TRUE(empty.GetAssignments().isEmpty());
}

TEST_F(BulkChange, OnlyTheSelectedNotesChangeAllOrNone)
{
    // Fills the list, so rows 0 and 2 are notes 1 and 3, as the checks below show.
    ShowCollection();
    const BulkAssignments assignments = {
        {QStringLiteral("DealerId"), COleVariant(qint32(2))},
        {QStringLiteral("Dealer"), COleVariant(QStringLiteral("50% Off"))},
        {QStringLiteral("Comments"), COleVariant(QStringLiteral("O'Hara's"))},
        {QStringLiteral("Sell"), COleVariant(true)},
        {QStringLiteral("Date Sold"), COleVariant(COleDateTime(QDate(2024, 12, 31)))},
    };
    // A note added after the list was read is not shown, so not chosen.
    Exec(QStringLiteral(
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
        "[DealerId]) SELECT 900, [TypeID], [VarietyID], [CollectionId], 1, 1 FROM [My Collection] "
        "WHERE [ID] = 3"));
    // The return value is the number of notes changed, here 2. Note 900 was inserted after the
    // list was read and keeps its DealerId 1 and empty Comments. The values with quotes and a
    // percent sign check that they are stored literally.
    EXPECT_EQ(ApplyBulkChange(*Db(), assignments, Selected({0, 2})), 2);
    EXPECT_EQ(Column("DealerId", 900), QStringLiteral("1"));
    EXPECT_TRUE(Column("Comments", 900).isEmpty());
    for (qint32 id : {1, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Column("DealerId", id), QStringLiteral("2"));
        EXPECT_EQ(Column("Dealer", id), QStringLiteral("50% Off"));
        EXPECT_EQ(Column("Comments", id), QStringLiteral("O'Hara's"));
        EXPECT_EQ(
            Ints(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [ID] = %1 AND [Sell] = True AND "
                                "[Date Sold] = #12/31/2024#")
                     .arg(id)),
            QList<qint32>{1});
    }
    // Note 2, on the unselected row 1, keeps its old values.
    EXPECT_EQ(Column("DealerId", 2), QStringLiteral("1"));
    EXPECT_TRUE(Column("Comments", 2).isEmpty());
    // The list stays on its row; the scratch table is gone.
    EXPECT_FALSE(HasTable(Db(), QLatin1String(noteselection::kTableName)));

    // Nothing assigned or nothing selected: nothing runs.
    EXPECT_EQ(ApplyBulkChange(*Db(), {}, Selected({0})), 0);
    // An empty assignment list and an empty selection each return 0 without running a statement.
    EXPECT_EQ(ApplyBulkChange(*Db(), assignments, Selected({})), 0);

    // A failing statement changes no note and is reported.
    m_prompts.AnswerMessage(IDOK);
    const BulkAssignments broken = {{QStringLiteral("Comments"), COleVariant(QStringLiteral("changed"))},
                                    {QStringLiteral("NoSuchColumn"), COleVariant(qint32(1))}};
    // One unknown column makes the whole statement fail. -1 is returned, the valid Comments
    // assignment is not applied to any note, and exactly one message is shown.
    EXPECT_EQ(ApplyBulkChange(*Db(), broken, Selected({0, 1, 2})), -1);
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [Comments] = 'changed'")),
              QList<qint32>{0});
    EXPECT_EQ(Messages().size(), 1);
}

// Reading the selected rows moves the list's set; it goes back to its row
// afterwards, also when a row cannot be reached.
TEST_F(BulkChange, ReadingTheSelectedRowsPutsTheSetBack)
{
    ShowCollection();
    const NoteSelection selection = Selected({0, 2});
    ASSERT_NE(selection.pRows, nullptr);
    CDisplayRecord& rows = *selection.pRows;
    // Puts the set on row 1, so the tests can check that each read returns the set to this row.
    rows.SetAbsolutePosition(1);
    const qint32 current = rows.GetID();

    // Rows 0 and 2 give ids 1 and 3, and the set is back on row 1 afterwards. SumRows counts the
    // same 2 rows and restores the position too.
    EXPECT_EQ(noteselection::ReadIds(rows, selection.rows), (QList<qint32>{1, 3}));
    EXPECT_EQ(rows.GetAbsolutePosition(), 1);
    EXPECT_EQ(notetotals::SumRows(rows, selection.rows).rows, 2);
    EXPECT_EQ(rows.GetAbsolutePosition(), 1);

    // Row 2 is valid, but the second row lies 5 past the end, so each read fails partway through.
    const QList<int> pastTheEnd{2, view->GetItemCount() + 5};
    const std::function<void()> reads[] = {[&] { noteselection::ReadIds(rows, pastTheEnd); },
                                           [&] { notetotals::SumRows(rows, pastTheEnd); }};
    for (const auto& read : reads) {
        bool thrown = false;
        try {
            read();
        } catch (CDaoException* e) {
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        // After the throw the set stands on row 1 again with the same current id.
        EXPECT_EQ(rows.GetAbsolutePosition(), 1);
        EXPECT_EQ(rows.GetID(), current);
    }
}

// Every row of a long list selected (the list's statement carries them) and
// all but a few (the few are read one by one): exactly those change.
TEST_F(BulkChange, ManySelectedNotesReachTheStatement)
{
    // A list large enough to take the many-rows path; 40000 rows are built by doubling instead of
    // one insert each.
    constexpr int kMany = 40000;
    Exec(QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Many', 0)"));
    // Notes 1000 .. 1000 + kMany - 1, the rows doubled by each statement.
    Exec(QStringLiteral(
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
        "VALUES (1000, 1, 10, 5, 1)"));
    // Each statement copies the first min(have, kMany - have) notes with their ids shifted by
    // have. This gives batches of 1, 2, 4, up to 16384, which reaches have = 32768. The last batch
    // copies 40000 - 32768 = 7232 notes, and then have is 40000 and the loop stops.
    for (int have = 1; have < kMany; have += qMin(have, kMany - have))
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                            "[Quantity]) SELECT [ID] + %1, 1, 10, 5, 1 FROM [My Collection] WHERE "
                            "[CollectionId] = 5 AND [ID] < %2")
                 .arg(have)
                 .arg(1000 + qMin(have, kMany - have)));
    ShowCollection(5);
    ASSERT_EQ(view->GetItemCount(), kMany);
    view->selectAll();
    // With every row selected, all 40000 notes change.
    EXPECT_EQ(ApplyBulkChange(*Db(), {{QStringLiteral("UDF1"), COleVariant(QStringLiteral("all"))}},
                              NoteSelection::FromList(*view)),
              kMany);
    EXPECT_EQ(Ints(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [UDF1] = 'all'")),
              QList<qint32>{kMany});

    // All but rows 0, 5 and the last.
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(5, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(kMany - 1, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(ApplyBulkChange(*Db(), {{QStringLiteral("UDF2"), COleVariant(QStringLiteral("most"))}},
                              NoteSelection::FromList(*view)),
              kMany - 3);
    EXPECT_EQ(
        Ints(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 5 AND [UDF2] Is Null "
                            "ORDER BY [ID]")),
        (QList<qint32>{1000, 1005, 1000 + kMany - 1}));
}

// A list whose statement binds values: the ids of most of its rows come
// from that statement with its values.
TEST_F(BulkChange, MostRowsOfAListWithBoundValuesFillTheTable)
{
    Exec(QStringLiteral("INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Bound', 0)"));
    for (int id = 1000; id < 1005; ++id)
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                            "[Quantity]) VALUES (%1, 1, 10, 5, 1)")
                 .arg(id));
    CCollectionItemsSet rows(theSession().Context(), Db());
    NotesQuery query(rows);
    // The "?" is bound to 5 when the query opens, so the selected rows' ids can only be found
    // again with that bound value.
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = ?"), {5});
    query.SetOrderBy(QStringLiteral("[My Collection].[ID]"));
    query.Open(rows, dbOpenDynaset);
    // Moving to the last record makes the record count cover all 5 rows, not just those already
    // read.
    rows.MoveLast();
    ASSERT_EQ(rows.GetRecordCount(), 5);
    // The selection is built by hand from the query, the item count, the chosen rows and the open
    // set. Rows 0, 1, 2 and 4 of ids 1000..1004 should put 1000, 1001, 1002 and 1004 in the table.
    NoteSelection selection;
    selection.query = query;
    selection.itemCount = 5;
    selection.rows = {0, 1, 2, 4};
    selection.pRows = &rows;
    EXPECT_EQ(noteselection::FillTable(*Db(), selection), 4);
    EXPECT_EQ(Ints(QStringLiteral("SELECT [ID] FROM [MSysSelectedNotes] ORDER BY [ID]")),
              (QList<qint32>{1000, 1001, 1002, 1004}));
    // The scratch table is dropped before the set is closed.
    noteselection::DropTable(*Db());
    rows.Close();
}

// A list of dealers (or any records but notes) gives no selection: their ids
// never reach an UPDATE of the notes.
TEST_F(BulkChange, ListsOfOtherRecordsChangeNoNote)
{
    // Dealer sets stand in for the list's display and selection sets. The view takes both through
    // release.
    auto display = std::make_unique<CDealersSet>(theSession().Context(), Db());
    auto sel = std::make_unique<CDealersSet>(theSession().Context(), Db());
    display->Open();
    sel->Open();
    view->SetRecordSets(display.release(), sel.release());
    view->SetItemCount(3);
    view->selectAll();
    const NoteSelection selection = NoteSelection::FromList(*view);
    // Rows of dealers give an empty selection with no row set. ChangeSelectedProperties returns
    // false and dealer 1 keeps DealerId 1.
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(selection.pRows, nullptr);
    EXPECT_FALSE(ChangeSelectedProperties(*view, nullptr));
    EXPECT_EQ(Column("DealerId", 1), QStringLiteral("1"));
}

// The command end to end: the dialog answered, the rows read again with the
// same rows selected and showing the new values.
TEST_F(BulkChange, PropertiesCommandChangesTheSelectedRowsAndKeepsThemSelected)
{
    ShowCollection();
    Select({1, 2});
    bool seen = false;
    // The zero-time timer fires once the modal dialog's event loop runs, so the lambda finds the
    // dialog as the active modal widget. An ASSERT there leaves only the lambda, and seen then
    // stays false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(dialog->GetHeader()->text().contains(QStringLiteral("selected 2 note records")));
        dialog->GetLocationCombo()->setEditText(QStringLiteral("Bank's Safe"));
        dialog->GetOkButton()->click();
    });
    EXPECT_TRUE(ChangeSelectedProperties(*view, nullptr));
    EXPECT_TRUE(seen);
    // Rows 1 and 2 are notes 2 and 3. Note 1 must already hold LocationId 1, since only these two
    // were selected.
    EXPECT_EQ(Ints(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [LocationId] = 1 ORDER BY [ID]")),
              (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(Column("Location", 2), QStringLiteral("Bank's Safe"));
    // After the rows are read again, the same two rows are still selected.
    EXPECT_EQ(view->GetSelectedRows(), (QList<int>{1, 2}));
}

// Which changes may move rows of a list: an assigned column, or the list a
// reference names, in the conditions or the ORDER BY. The others leave every
// row where it stands.
TEST(BulkChangeRows, OnlyAChangeOfWhatTheListFiltersOrSortsOnMayMoveRows)
{
    // The collection list filters on CollectionId and sorts on a location name. byDealer filters
    // on DealerId. wanted filters on Want and sorts on a set name.
    const NotesQuery collection = NotesQuery(QStringLiteral("*"), QStringLiteral("[My Collection]"))
                                      .AddCondition(QStringLiteral("[My Collection].[CollectionId] = ?"), {1})
                                      .SetOrderBy(QStringLiteral("BankNote.Location DESC"));
    const NotesQuery byDealer = NotesQuery(QStringLiteral("*"), QStringLiteral("[My Collection]"))
                                    .AddCondition(QStringLiteral("[My Collection].[DealerId] = ?"), {2});
    const NotesQuery wanted = NotesQuery(QStringLiteral("*"), QStringLiteral("[My Collection]"))
                                  .AddCondition(QStringLiteral("[Want] = TRUE"))
                                  .SetOrderBy(QStringLiteral("[Sets].[SetName]"));
    const BulkAssignment location{QStringLiteral("LocationId"), COleVariant(qint32(1))};
    const BulkAssignment locationName{QStringLiteral("Location"), COleVariant(QStringLiteral("Safe"))};
    const BulkAssignment dealer{QStringLiteral("DealerId"), COleVariant(qint32(2))};
    const BulkAssignment field{QStringLiteral("UDF1"), COleVariant(QStringLiteral("x"))};
    const BulkAssignment want{QStringLiteral("Want"), COleVariant(true)};
    // SetId2 is a reference whose name the wanted list sorts on, so assigning it may move rows.
    const BulkAssignment set2{QStringLiteral("SetId2"), COleVariant(qint32(3))};
    const struct
    {
        const char* name;
        NotesQuery query;
        BulkAssignments assignments;
        bool mayMove;
    } cases[] = {
        {"the sort's column", collection, {location, locationName}, true},
        {"a column the list neither filters nor sorts on", collection, {field, dealer}, false},
        {"a folder's condition", byDealer, {dealer}, true},
        {"another reference than the folder's", byDealer, {location, field}, false},
        {"a condition on the column", wanted, {want}, true},
        {"the sort on a reference's names", wanted, {set2}, true},
        {"a saved statement",
         NotesQuery::FromStatement(QStringLiteral("SELECT * FROM [My Collection]")),
         {field},
         true},
        {"no query", NotesQuery(), {field}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssignmentsMayMoveRows(c.query, c.assignments), c.mayMove);
    }
}

// A change that moves no row: the rows shown read their new values, the
// same rows stay selected, and the list's keys are not read again.
TEST_F(BulkChange, AChangeThatMovesNoRowReadsOnlyTheRowsAgain)
{
    // Reopening the list makes it fetch rows a block at a time, as it does when it opens its sets.
    ShowCollection();
    // As a list opens its sets: the rows come a block at a time.
    view->Requery();
    Select({1, 2});
    // Column 17 of the list shows the location.
    constexpr int kLocation = 17;
    const QString before = view->GetCellText(1, kLocation);
    ASSERT_NE(before, QStringLiteral("Bank's Safe"));
    const QString firstBefore = view->GetCellText(0, kLocation);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->GetLocationCombo()->setEditText(QStringLiteral("Bank's Safe"));
        dialog->GetOkButton()->click();
    });
    // The trace starts after the timer is set and before the command runs, so it records only the
    // statements the command runs.
    testsupport::StatementTrace trace(Db()->connection()->handle());
    EXPECT_TRUE(ChangeSelectedProperties(*view, nullptr));
    EXPECT_EQ(view->GetCellText(1, kLocation), QStringLiteral("Bank's Safe"));
    EXPECT_EQ(view->GetCellText(2, kLocation), QStringLiteral("Bank's Safe"));
    // Row 0 was not selected and keeps the text it showed before.
    EXPECT_EQ(view->GetCellText(0, kLocation), firstBefore);
    EXPECT_EQ(view->GetSelectedRows(), (QList<int>{1, 2}));
    // The keys come in the list's order; a row is read by its key.
    for (const QString& sql : trace.Statements())
        EXPECT_FALSE(sql.contains(QStringLiteral("My Collection")) &&
                     sql.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive))
            << qPrintable(sql);
}

} // namespace
