/*
 * Drives the list view through the shared fixture: its view, the document whose current object
 * picks the columns, and the recorder that keeps every hint the view sends. Most tests first build
 * the header, then show a collection or a query, and then read cells by row and column code.
 * Reading a cell moves the display set to that row's absolute position; the separate selection set
 * follows only the selection. Around that, the tests check the Qt model contract, how failures
 * during painting or sorting are absorbed, how cell values become text, header arrows and stored
 * sort columns, and the hints, totals, trash moves and drag data the view produces. Each test that
 * makes a local folder the document's current object sets the fixture's other object back before
 * returning.
 */
#include "collection/lists/listheader.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "data/file/collectionfile.h"
#include "platform/dao/daoexception.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTest>
#include <algorithm>

using namespace listtest;

namespace {

// Collects the model tester's complaints instead of aborting the run.
QStringList g_modelWarnings;
// Installed as the process-wide message handler while the tester lives. It keeps non-debug
// messages from the qt.modeltest category and drops every other message, because it never passes
// them on to the previous handler.
void CollectModelWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && context.category && QByteArray(context.category) == "qt.modeltest")
        g_modelWarnings.append(message);
}

// The bulk collection's expected quantity column in sorted order: each bulk note's BulkQuantity,
// sorted ascending and then reversed for descending. Only the values are compared, so equal
// quantities match in either direction.
QList<int> SortedQuantities(bool descending)
{
    QList<int> q;
    for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id)
        q.append(BulkQuantity(id));
    std::sort(q.begin(), q.end());
    if (descending)
        std::reverse(q.begin(), q.end());
    return q;
}

} // namespace

TEST_F(ListFixture, ModelPassesQtModelTesterThroughFillsHeadersAndRequeries)
{
    // The list is a global that outlives any one test, so it is cleared before collecting.
    g_modelWarnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(CollectModelWarnings);
    {
        // Warning mode makes the tester report through qt.modeltest messages instead of failing,
        // so its reports land in the collected list. The inner block destroys the tester before
        // the old handler is restored, so anything it reports up to then is still caught.
        QAbstractItemModelTester tester(view->GetListModel(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        // The sequence covers a header build, a 300-row fill, a requery, a header of another kind,
        // a sort, a clear and a refill, all under the tester's watch.
        BuildHeader();
        ShowCollection(kBulkCollection);
        view->Requery();
        BuildHeader(CCoinCollObject::kKindDenomination);
        view->SortByColumn(ColumnOfCode(18), true, false);
        view->ClearList();
        ShowCollection(1);
    }
    qInstallMessageHandler(old);
    EXPECT_TRUE(g_modelWarnings.isEmpty()) << qPrintable(g_modelWarnings.join(QLatin1Char('\n')));
    // Collection 1 holds four notes, so the last fill leaves four rows.
    EXPECT_EQ(view->GetListModel()->rowCount(), 4);
}

TEST_F(ListFixture, RowCountIsTheRecordCountAndCellsReadByPosition)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    CMDListModel* model = view->GetListModel();
    // These are ASSERTs because every later step indexes rows and columns by these values.
    ASSERT_EQ(model->rowCount(), kBulkCount);
    ASSERT_GE(ColumnOfCode(18), 0);

    // A row far down is read without touching the rows before it.
    EXPECT_EQ(Cell(250, 18), QString::number(BulkQuantity(kBulkFirst + 250)));
    // A single source read places the display set straight at absolute position 250 and records
    // 250 as the current record.
    EXPECT_EQ(model->GetSourceReads(), 1);
    EXPECT_EQ(view->GetRecordSet()->GetAbsolutePosition(), 250);
    EXPECT_EQ(view->GetCrntRecord(), 250);

    // Every column of a painted row comes from the one read.
    EXPECT_EQ(Cell(250, 5), QStringLiteral("G%1").arg((kBulkFirst + 250) % 7));
    // Row 250 is note 350, and 350 % 7 is 0, so the grade cell reads G0. It comes from the read
    // already made, so the count stays at 1.
    EXPECT_EQ(model->GetSourceReads(), 1);

    // Scrolling back moves by the difference and still reads the right notes.
    for (int row : {248, 3, 299, 0}) {
        EXPECT_EQ(Cell(row, 18), QString::number(BulkQuantity(kBulkFirst + row))) << "row " << row;
        EXPECT_EQ(view->GetRecordSet()->GetAbsolutePosition(), row);
    }
    // Four more rows at one read each: 1 + 4 = 5.
    EXPECT_EQ(model->GetSourceReads(), 5);
}

TEST_F(ListFixture, EmptyResultHasNoRowsAndAsksForNoCell)
{
    BuildHeader();
    // No note belongs to collection 12345, so the list shows no rows.
    ShowCollection(12345);
    EXPECT_EQ(view->GetListModel()->rowCount(), 0);
    EXPECT_EQ(view->GetListModel()->GetSourceReads(), 0);
    // A cell asked for on an empty list yields an empty string and triggers no read of the set.
    EXPECT_EQ(view->GetCellText(0, 18), QString());
}

TEST_F(ListFixture, PaintingAfterAReopenStartsFromTheFirstRecord)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(Cell(10, 18), QString::number(BulkQuantity(kBulkFirst + 10)));
    // A new order on reopen: the stale cursor must not be trusted.
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID] DESC"));
    // The reopen drops the remembered position to -1. The next cell is then found by absolute
    // position in the new order, not by a difference from the old row.
    EXPECT_EQ(view->GetCrntRecord(), -1);
    // In descending order, row 10 holds note 100 + 300 - 1 - 10 = 389.
    EXPECT_EQ(Cell(10, 18), QString::number(BulkQuantity(kBulkFirst + kBulkCount - 1 - 10)));
}

TEST_F(ListFixture, PaintingDuringCompactionOrEmptyingTrashShowsNothing)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    // The display set is closed directly, under the view.
    view->GetRecordSet()->Close();
    // A closed set answers nothing instead of throwing out of painting.
    EXPECT_EQ(view->GetCellText(5, 18), QString());
}

TEST_F(ListFixture, DatabaseErrorWhilePaintingGoesToTheStatusTextAndResetsCursors)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_FALSE(Cell(3, 18).isEmpty());
    // The selection set is synced before the delete, so the later check shows that the error
    // leaves both cursors at -1.
    view->SyncSelRecordSet();
    // A note that was deleted under the open keyset cannot be read.
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = %1").arg(kBulkFirst + 4));
    // Row 4 is note 104, which the delete has just removed.
    EXPECT_TRUE(view->GetCellText(4, 18).isEmpty());
    EXPECT_FALSE(view->GetLastStatusText().isEmpty());
    EXPECT_EQ(view->GetCrntRecord(), -1);
    EXPECT_EQ(view->GetCrntSelRecord(), -1);
    // The next cell positions the set again from the first record.
    EXPECT_EQ(view->GetCellText(7, 18), QString::number(BulkQuantity(kBulkFirst + 7)));
}

TEST_F(ListFixture, VariantToTextFormatsEachTypeAndCutsLongText)
{
    struct Case
    {
        COleVariant value;
        QString text;
    };
    // A VT_BOOL built from a nonzero short prints as TRUE. The false built from a plain bool
    // prints as FALSE.
    COleVariant boolTrue(qint16(1), VT_BOOL);
    COleVariant errorValue(qint32(7), VT_ERROR);
    COleVariant nullValue;
    nullValue.SetNull();
    // Width 5 keeps at most four characters, one fewer than the width: abcde and abcdefgh both
    // become abcd, while abcd stays whole. Doubles print with six decimals, VT_ERROR prints as
    // Error, and null or empty variants give an empty string.
    const QList<Case> cases{
        {COleVariant(qint16(-12)), QStringLiteral("-12")},
        {COleVariant(qint32(123456)), QStringLiteral("123456")},
        {COleVariant(quint8(200)), QStringLiteral("200")},
        {COleVariant(2.5), QStringLiteral("2.500000")},
        {boolTrue, QStringLiteral("TRUE")},
        {COleVariant(false), QStringLiteral("FALSE")},
        {errorValue, QStringLiteral("Error")},
        {nullValue, QString()},
        {COleVariant(), QString()},
        {COleVariant(QStringLiteral("abc")), QStringLiteral("abc")},
        {COleVariant(QStringLiteral("abcd")), QStringLiteral("abcd")},
        {COleVariant(QStringLiteral("abcde")), QStringLiteral("abcd")},
        {COleVariant(QStringLiteral("abcdefgh")), QStringLiteral("abcd")},
        {COleVariant(COleDateTime(2024, 3, 5, 0, 0, 0)), QStringLiteral("Mar 05 2024")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CListCells::VariantToText(c.value, 5), c.text) << "vt " << c.value.vt;
}

TEST_F(ListFixture, NullCurrencyCellIsEmptyNotAZeroAmount)
{
    BuildHeader();
    // Row 0 is note 100, whose amount stays null; row 1 is note 101, the only note given an amount
    // here.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 12.5 WHERE [ID] = 101"));
    ShowCollection(kBulkCollection);
    EXPECT_EQ(Cell(0, 9), QString());
    EXPECT_FALSE(Cell(1, 9).isEmpty());
    // The amount is formatted with two decimals, 12.50. The failure message shows the whole cell
    // text.
    EXPECT_TRUE(Cell(1, 9).contains(QStringLiteral("12.50"))) << qPrintable(Cell(1, 9));
}

// ------------------------------------------------------------ selection

TEST_F(ListFixture, SelectingARowSendsHintOneWithThatNoteOnce)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    // Hints sent while building and showing are dropped, so only those caused by the selection are
    // counted.
    recorder.hints.clear();
    view->selectionModel()->setCurrentIndex(view->GetListModel()->index(42, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Row 42 of the bulk list is note 142. Exactly one show-record hint carries that id, and the
    // selection set moves onto the note.
    ASSERT_EQ(recorder.hints.size(), 1);
    EXPECT_EQ(recorder.hints.first(), qMakePair(int(kHintShowRecord), qint32(kBulkFirst + 42)));
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + 42);
    // Painting never moves the selection set.
    Cell(7, 18);
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + 42);

    // The same row again: no second hint.
    view->SyncSelRecordSet();
    // Syncing again while the selection set already stands on the selected row sends nothing new.
    EXPECT_EQ(recorder.hints.size(), 1);

    // Another row, then nothing selected: hint 1 for the new note, then hint 2.
    view->selectionModel()->setCurrentIndex(view->GetListModel()->index(40, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->clearSelection();
    // Three hints in all: the first one, note 140's, and the clear hint. After the clear, no
    // selected record remains.
    ASSERT_EQ(recorder.hints.size(), 3);
    EXPECT_EQ(recorder.hints.at(1), qMakePair(int(kHintShowRecord), qint32(kBulkFirst + 40)));
    EXPECT_EQ(recorder.hints.at(2).first, int(kHintClear));
    EXPECT_EQ(view->GetCrntSelRecord(), -1);
}

TEST_F(ListFixture, ClickOnARowSelectsItAndClickBelowTheRowsClears)
{
    BuildHeader();
    ShowCollection(1);
    view->show();
    // Mouse positions come from laid-out rows, so the view must be shown and exposed before
    // clicking.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    recorder.hints.clear();
    // Row 1 of collection 1 is note 2. The click lands in the middle of its second cell.
    const QRect second = view->visualRect(view->GetListModel()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_FALSE(recorder.hints.isEmpty());
    EXPECT_EQ(recorder.hints.last(), qMakePair(int(kHintShowRecord), qint32(2)));
    // Three pixels above the viewport's bottom lies empty space below the four rows. A click there
    // clears the selection and sends the clear hint.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(second.center().x(), view->viewport()->height() - 3));
    EXPECT_EQ(recorder.hints.last().first, int(kHintClear));
    EXPECT_EQ(view->GetCrntSelRecord(), -1);
}

TEST_F(ListFixture, SelectRecordFindsTheRowOfANoteAndFindByCatalogueNumberFallsBackBeforeTheDash)
{
    BuildHeader();
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID] DESC"));
    // In descending id order, note 105 sits at row 300 - 1 - 5 = 294.
    view->SelectRecord(kBulkFirst + 5, true, false);
    EXPECT_EQ(view->GetSelectedRows(), QList<int>{kBulkCount - 1 - 5});
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + 5);

    // Collection 1 holds notes of varieties 10, 11, 13, 14; give them numbers.
    Exec(QStringLiteral("UPDATE [Varieties] SET [FRNum] = '1234' WHERE [VarietyID] = 13"));
    // The doubled apostrophe is SQL's escape for a single quote inside a string literal.
    Exec(QStringLiteral("UPDATE [Varieties] SET [FRNum] = 'O''Neil' WHERE [VarietyID] = 14"));
    ShowCollection(1);
    // 1234-B is not there: the part before the dash is.
    EXPECT_EQ(view->FindItemByFrNum(QStringLiteral("1234-B")), 2);
    // A successful find also moves the selection set onto the found note.
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), 5);
    // An apostrophe is a character of the text, not the end of the criteria.
    EXPECT_EQ(view->FindItemByFrNum(QStringLiteral("O'Neil")), 3);
    // Nothing found: the selection stays where it was.
    EXPECT_EQ(view->FindItemByFrNum(QStringLiteral("777-X")), -1);
    // Row 3 and note 6 come from the last successful find, the O'Neil one.
    EXPECT_EQ(view->GetSelectedRows(), QList<int>{3});
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), 6);
}

// ------------------------------------------------------------- sorting

TEST_F(ListFixture, HeaderClickSortsAndTheArrowFollows)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    CMDListModel* model = view->GetListModel();
    QHeaderView* header = view->horizontalHeader();
    const int quantity = ColumnOfCode(18);
    const int grade = ColumnOfCode(5);
    ASSERT_GE(quantity, 0);
    ASSERT_GE(grade, 0);

    // Note 177 is selected before sorting so that its row can be followed through the reopen.
    view->SelectRecord(kBulkFirst + 77, true, false);
    view->OnColumnClick(quantity);
    QList<int> shown;
    // Reading every row by position checks the whole reopened order, not just the first cells.
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(Cell(row, 18).toInt());
    EXPECT_EQ(shown, SortedQuantities(false));
    // The model's header format and the header view's indicator must agree: an up arrow,
    // ascending, on the clicked section.
    EXPECT_TRUE(model->GetHeaderItemFormat(quantity) & hdf::kSortUp);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), quantity);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The selected note stays selected, at its new row.
    ASSERT_EQ(view->GetSelectedRows().size(), 1);
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + 77);
    // The selection is found again by note, so the selected row's quantity cell shows note 177's
    // quantity.
    EXPECT_EQ(Cell(view->GetSelectedRows().first(), 18), QString::number(BulkQuantity(kBulkFirst + 77)));

    // The same column again: descending, arrow down.
    view->OnColumnClick(quantity);
    shown.clear();
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(Cell(row, 18).toInt());
    EXPECT_EQ(shown, SortedQuantities(true));
    EXPECT_TRUE(model->GetHeaderItemFormat(quantity) & hdf::kSortDown);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(view->GetSelRecordSet()->GetID(), kBulkFirst + 77);

    // Another column: ascending there, the old arrow gone.
    view->OnColumnClick(grade);
    // Moving to another column resets the old column to plain kString and marks the new one as
    // clicked-up.
    EXPECT_EQ(model->GetHeaderItemFormat(quantity), hdf::kString);
    EXPECT_EQ(model->GetHeaderItemFormat(grade), hdf::kClickedUp);
    EXPECT_EQ(header->sortIndicatorSection(), grade);
    QStringList grades;
    for (int row = 0; row < model->rowCount(); ++row)
        grades.append(Cell(row, 5));
    EXPECT_TRUE(std::is_sorted(grades.begin(), grades.end()));
    // The two ends differ, so a column of equal or empty cells cannot pass the sorted check by
    // accident.
    EXPECT_FALSE(grades.first() == grades.last());
}

TEST_F(ListFixture, RebuiltHeaderShowsTheStoredDirectionSoTheNextClickReversesIt)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    const int quantity = ColumnOfCode(18);
    view->OnColumnClick(quantity);
    view->OnColumnClick(quantity); // now descending
    // Rebuilding the header reads the stored sort back, so the down arrow and the selected column
    // survive.
    BuildHeader();
    CMDListModel* model = view->GetListModel();
    EXPECT_TRUE(model->GetHeaderItemFormat(quantity) & hdf::kSortDown);
    EXPECT_EQ(model->GetSelectedColumn(), quantity);
    // Because the stored direction is descending, this click switches to ascending, and row 0
    // holds the smallest quantity.
    view->OnColumnClick(quantity);
    EXPECT_EQ(Cell(0, 18).toInt(), SortedQuantities(false).first());
    EXPECT_TRUE(model->GetHeaderItemFormat(quantity) & hdf::kSortUp);
}

TEST_F(ListFixture, PictureColumnShiftsTheArrowAndIsNotASortColumn)
{
    // With thumbnails on, the header gains a picture column in front, titled Image and 64 pixels
    // wide.
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    CMDListModel* model = view->GetListModel();
    ASSERT_GT(model->GetColumnCount(), 1);
    EXPECT_EQ(model->GetColumnCode(0), kPictureColumnCode);
    EXPECT_EQ(model->GetColumnTitle(0), QStringLiteral("Image"));
    EXPECT_EQ(model->GetColumnWidth(0), 64);
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    // The manager's sort index counts only real columns. With the picture column in front, the
    // arrow sits one position to the right, and the unshifted position stays plain.
    const qint32 sortIndex = mgr->GetSortColumnIndex(CCoinCollObject::kKindCollection);
    EXPECT_TRUE(model->GetHeaderItemFormat(sortIndex + 1) & hdf::kSortUp);
    EXPECT_EQ(model->GetHeaderItemFormat(sortIndex), hdf::kString);

    CListHeaders headers(*mgr);
    // A click on the picture position sorts nothing: it returns null and leaves the stored sort
    // column as it was.
    EXPECT_EQ(headers.OnHeaderClick(model, CCoinCollObject::kKindCollection, 0), nullptr);
    EXPECT_EQ(mgr->GetSortColumnIndex(CCoinCollObject::kKindCollection), sortIndex);

    // An attachment list never shows the picture column.
    CListHeaders(*mgr).BuildHeader(kKindAttachments, model, true, true, 0, -1);
    EXPECT_TRUE(model->GetColumnCount() == 0 || model->GetColumnCode(0) != kPictureColumnCode);
}

TEST_F(ListFixture, SaveColumnWidthsStoresDraggedWidthsForSavedKindsOnly)
{
    BuildHeader();
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    const int quantity = ColumnOfCode(18);
    // Resizing the quantity section to 133 pixels stands in for a drag by the user.
    view->horizontalHeader()->resizeSection(quantity, 133);
    CListHeaders headers(*mgr);
    // Saving copies the shown section widths into the manager's column array for the collection
    // kind.
    headers.SaveColumnWidths(CCoinCollObject::kKindCollection, view->GetListModel());
    const CColumnArray* set = mgr->GetColumnArray(CCoinCollObject::kKindCollection);
    ASSERT_NE(set, nullptr);
    const auto stored =
        std::find_if(set->begin(), set->end(), [](CColumnInfo* c) { return c && c->GetCode() == 18; });
    ASSERT_NE(stored, set->end());
    EXPECT_EQ((*stored)->GetWidth(), 133);
    // The other columns keep the widths the list shows for them.
    const int grade = ColumnOfCode(5);
    const auto gradeColumn =
        std::find_if(set->begin(), set->end(), [](CColumnInfo* c) { return c && c->GetCode() == 5; });
    ASSERT_NE(gradeColumn, set->end());
    EXPECT_EQ((*gradeColumn)->GetWidth(), view->horizontalHeader()->sectionSize(grade));
    // Kinds whose widths are not kept.
    EXPECT_FALSE(CListHeaders::IsWidthSavedKind(15));
    EXPECT_FALSE(CListHeaders::IsWidthSavedKind(14));
    EXPECT_TRUE(CListHeaders::IsWidthSavedKind(22));
}

TEST_F(ListFixture, SortFailureIsReportedAndDoesNotEscape)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    // A broken statement behind the display set: the reopen fails.
    Exec(QStringLiteral("DROP INDEX [By Grade] ON [My Collection]"));
    Exec(QStringLiteral("ALTER TABLE [My Collection] DROP COLUMN [Grade]"));
    QStringList reported;
    // The reporter records each DAO error message and returns 0. The previous reporter is restored
    // before the checks run.
    const DaoErrorReporter old = SetDaoErrorReporter([&reported](const QString& message, unsigned) {
        reported.append(message);
        return 0;
    });
    const int grade = ColumnOfCode(5);
    // The failing sort returns false instead of throwing and reports exactly once. It leaves the
    // painting cursor at -1, so the next cell positions the set afresh.
    EXPECT_FALSE(view->SortByColumn(grade, true, true));
    SetDaoErrorReporter(old);
    EXPECT_EQ(view->GetCrntRecord(), -1);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(ListFixture, SortingKeepsTheFoldersOwnConditionsAndReplacesOnlyTheOrder)
{
    // "A;B" notes: 5 in My Collection, 4 in the trash can.
    CSeries series(QStringLiteral("A;B"));
    // The document now points at a local series; it is pointed back at the fixture's other object
    // before the series goes out of scope.
    doc->SetCurrentObject(&series);
    BuildHeader(CCoinCollObject::kKindViewBy);
    auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
    // Built with the trash can's id, the folder's query yields a single row, note 5.
    const NotesQuery shown = ViewByFolderQuery(series, *display, nodetest::kTrash);
    ShowQuery(std::move(display), std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()), shown);
    ASSERT_EQ(view->GetItemCount(), 1);

    // Two clicks on one column, ascending then descending. Each keeps every condition of the
    // folder's query and swaps in the manager's order for the view-by kind.
    for (int click = 0; click < 2; ++click) {
        view->OnColumnClick(ColumnOfCode(0));
        EXPECT_EQ(view->GetQuery().GetConditions(), shown.GetConditions());
        EXPECT_EQ(view->GetQuery().GetOrderBy(), CCollectionModels::Of(theSession().Context())
                                                     .Columns()
                                                     ->GetOrderByColumns(CCoinCollObject::kKindViewBy));
        EXPECT_FALSE(view->GetQuery().GetOrderBy().isEmpty());
        ASSERT_EQ(view->GetItemCount(), 1);
        // With a single row, either direction puts note 5 at position 0.
        view->GetRecordSet()->SetAbsolutePosition(0);
        EXPECT_EQ(view->GetRecordSet()->GetID(), 5);
    }
    doc->SetCurrentObject(other.get());
}

TEST_F(ListFixture, ListWithoutAQueryDoesNotSort)
{
    BuildHeader();
    auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
    auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
    display->Open(dbOpenDynaset, display->GetSelectSQL());
    sel->Open(dbOpenDynaset, sel->GetSelectSQL());
    // release hands both sets to the view. Opened directly on their select statement, they come
    // with no notes query.
    view->SetRecordSets(display.release(), sel.release());
    EXPECT_TRUE(view->GetQuery().IsEmpty());
    // With no query, there is no statement to rebuild, so the sort refuses and returns false.
    EXPECT_FALSE(view->SortByColumn(ColumnOfCode(18), true, false));
}

// ------------------------------------------------------------- hints

TEST_F(ListFixture, HintOneRebuildsTheColumnsForTheSelectedFolderKind)
{
    CCollection mine(theSession().Context(), QStringLiteral("My Collection"), QString(), 0, 1);
    mine.AddType(1, QStringLiteral("United States"), QStringLiteral("$1"), false);
    CCountry* country = mine.FindCountry(QStringLiteral("United States"));
    ASSERT_NE(country, nullptr);
    // A country becomes the current object. The show-record hint then rebuilds the columns for the
    // country kind.
    doc->SetCurrentObject(country);
    view->OnUpdate(nullptr, kHintShowRecord, CHintObject());
    const CColumnArray* set = CCollectionModels::Of(theSession().Context())
                                  .Columns()
                                  ->GetColumnArray(CCoinCollObject::kKindCountry);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(view->GetListModel()->GetColumnCount(), set->size());
    // The columns carry the same codes, in the same order, as the manager's column set for
    // countries.
    for (int i = 0; i < set->size(); ++i)
        EXPECT_EQ(view->GetListModel()->GetColumnCode(i), set->at(i)->GetCode());
    // Money columns are centred.
    const int value = ColumnOfCode(7);
    ASSERT_GE(value, 0);
    // The value column, code 7, is centred like the other money columns.
    EXPECT_EQ(view->GetListModel()->GetColumns().at(value).align, Qt::AlignHCenter);
    doc->SetCurrentObject(other.get());
}

TEST_F(ListFixture, TrashEmptiedClearsTheListOnlyWhenItShowsTheTrashCan)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    // While the bulk collection is shown, the trash-emptied hint leaves all 300 rows in place.
    view->OnUpdate(nullptr, kHintTrashEmptied, CHintObject());
    EXPECT_EQ(view->GetItemCount(), kBulkCount);
    CCollection trash(theSession().Context(), QStringLiteral("Deleted Items"), QString(),
                      CCollection::kTrashCanType, nodetest::kTrash);
    // With the trash can collection as the current object, the same hint empties the list.
    doc->SetCurrentObject(&trash);
    view->OnUpdate(nullptr, kHintTrashEmptied, CHintObject());
    EXPECT_EQ(view->GetItemCount(), 0);
    doc->SetCurrentObject(other.get());
}

TEST_F(ListFixture, RequeryAdjustCountSendsHintTwoWhenTheListEmpties)
{
    BuildHeader();
    ShowCollection(1);
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [CollectionId] = 1"));
    recorder.hints.clear();
    // All four notes were deleted under the open list. The requery with an adjustment of -4 finds
    // none and sends a single clear hint.
    view->RequeryAdjustCount(-4);
    EXPECT_EQ(view->GetItemCount(), 0);
    ASSERT_EQ(recorder.hints.size(), 1);
    EXPECT_EQ(recorder.hints.first().first, int(kHintClear));
}

// ---------------------------------------------------- totals, trash, drag

TEST_F(ListFixture, TotalsAddCostOnceAndValueTimesQuantity)
{
    BuildHeader();
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 3, [Amount Paid] = 10, [Current Value] = 20 "
                        "WHERE [ID] = 1"));
    Exec(QStringLiteral(
        "UPDATE [My Collection] SET [Quantity] = 2, [Amount Paid] = 1.25, [Current Value] = Null "
        "WHERE [ID] = 2"));
    Exec(
        QStringLiteral("UPDATE [My Collection] SET [Quantity] = 1, [Amount Paid] = Null, [Current Value] = 5 "
                       "WHERE [ID] = 5"));
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 0 WHERE [ID] = 6"));
    ShowCollection(1);
    // The painting cursor is placed on row 2 first, so the later cell check shows that the totals
    // walk does not leave the cursor wrong.
    Cell(2, 18);
    ASSERT_EQ(view->UpdateTotals(), 1);
    // Quantity is 3 + 2 + 1 + 0 = 6. Note 2's null value and note 6's zero quantity add nothing to
    // the value.
    EXPECT_EQ(view->Totals().Quantity(), 6);
    // COleCurrency keeps ten-thousandths in m_cur, so 11.25 is stored as 112500 and 65.00 as
    // 650000.
    EXPECT_EQ(view->Totals().Cost().m_cur, 112500);  // 10.00 + 1.25
    EXPECT_EQ(view->Totals().Value().m_cur, 650000); // 20.00 * 3 + 5.00 * 1
    // The painting cursor is still right after the walk.
    EXPECT_EQ(Cell(3, 18), QStringLiteral("0"));

    ShowCollection(12345);
    ASSERT_EQ(view->UpdateTotals(), 1);
    EXPECT_EQ(view->Totals().Quantity(), 0);
    // An empty list gives zero pieces but a null cost, not a zero amount.
    EXPECT_EQ(view->Totals().Cost().GetStatus(), COleCurrency::null);
}

TEST_F(ListFixture, TrashingACollectionOrATypeFolderMovesOnlyItsNotes)
{
    // Trash moves here go to the collection registered as the trash can.
    theSession().File().SetTrashCanID(nodetest::kTrash);
    // Type 1 has notes in collection 1 (ids 1, 2) and in the bulk collection.
    CCollection mine(theSession().Context(), QStringLiteral("My Collection"), QString(), 0, 1);
    mine.AddType(1, QStringLiteral("United States"), QStringLiteral("$1"), false);
    CType* type = mine.FindCountry(QStringLiteral("United States"))
                      ->FindDenomination(QStringLiteral("$1"))
                      ->FindType(1);
    ASSERT_NE(type, nullptr);
    // Only the type's notes in collection 1, ids 1 and 2, join collection 99, which then holds 1,
    // 2 and 4. The bulk collection keeps all 300 notes even though some of them are type-1 notes.
    ASSERT_TRUE(view->TrashNodeItems(type));
    EXPECT_EQ(Sorted(Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 99"))),
              (QList<qint32>{1, 2, 4}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 3")),
              kBulkCount);

    // Trashing the fixture's other object empties collection 3 into collection 99, which then
    // holds 3 + 300 notes. Collection 2's note 3 stays where it is.
    ASSERT_TRUE(view->TrashNodeItems(other.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 3")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 99")),
              3 + kBulkCount);
    EXPECT_EQ(Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 2")),
              QList<qint32>{3});
    // Country folders move their notes through their own delete.
    EXPECT_TRUE(view->TrashNodeItems(mine.FindCountry(QStringLiteral("United States"))));
    // After the country's own delete, collection 1 still holds notes 5 and 6.
    EXPECT_EQ(Sorted(Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 1"))),
              (QList<qint32>{5, 6}));
}

TEST_F(ListFixture, DragOffersThePrivateNotesTypeAndTheListRefusesDrops)
{
    BuildHeader();
    ShowCollection(1);
    CMDListModel* model = view->GetListModel();
    EXPECT_TRUE(model->mimeTypes().contains(QString::fromLatin1(kNotesDragMimeType)));
    // Two cells of row 1 give mime data in the private notes format.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(1, 0), model->index(1, 2)}));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kNotesDragMimeType)));
    // Neither the view nor any item accepts drops.
    EXPECT_FALSE(view->acceptDrops());
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsDropEnabled);

    // The move/copy walk sees the selected rows in list order.
    view->SelectRow(3);
    view->SelectRow(1);
    EXPECT_EQ(view->GetSelectedCount(), 2);
    // Starting from -1, the walk returns 1, then 3, then -1 at the end, even though row 3 was
    // selected first.
    EXPECT_EQ(view->GetNextSelectedItem(-1), 1);
    EXPECT_EQ(view->GetNextSelectedItem(1), 3);
    EXPECT_EQ(view->GetNextSelectedItem(3), -1);
}

TEST_F(ListFixture, TypeListHeaderClicksStoreTheSortInTheTypeRow)
{
    CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
    CListHeaders headers(*mgr);
    CMDListModel* model = view->GetListModel();
    int own = 0;
    int typeSort = 0;
    // The header shows the type's own columns followed by the type kind's columns. own returns how
    // many are the type's own, and typeSort comes back -1 at this point.
    headers.ShowTypeHeader(1, model, own, typeSort, true);
    const int kind3 = int(mgr->GetColumnArray(CCoinCollObject::kKindType)->size());
    ASSERT_GT(own, 1);
    EXPECT_EQ(typeSort, -1);
    ASSERT_EQ(model->GetColumnCount(), own + kind3);

    struct Click
    {
        int position;
        int storedColumn;
        bool descending;
        int format;
    };
    // Each click stores its position in the Types row. A second click on column 1 flips it to
    // descending, and a new column starts ascending, including one at own + 2 in the type kind's
    // part.
    const QList<Click> clicks{
        {1, 1, false, hdf::kClickedUp},
        {1, 1, true, hdf::kClickedDown},
        {0, 0, false, hdf::kClickedUp},
        {own + 2, own + 2, false, hdf::kClickedUp},
    };
    for (const Click& click : clicks) {
        ASSERT_NE(headers.OnTypeHeaderClick(model, 1, click.position), nullptr) << click.position;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortColumn] FROM [Types] WHERE [TypeID] = 1")),
                  click.storedColumn);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT [SortDescending] FROM [Types] WHERE [TypeID] = 1")) != 0,
                  click.descending);
        // After each click, only the clicked position carries a format; every other column is back
        // to plain kString.
        for (int i = 0; i < model->GetColumnCount(); ++i)
            EXPECT_EQ(model->GetHeaderItemFormat(i), i == click.position ? click.format : hdf::kString)
                << "click " << click.position << " column " << i;
    }
    // Past the last column: nothing.
    EXPECT_EQ(headers.OnTypeHeaderClick(model, 1, own + kind3), nullptr);

    // Rebuilt, the header puts the arrow on the stored kind-3 column.
    headers.ShowTypeHeader(1, model, own, typeSort, true);
    // The stored own + 2 comes back as the sort position, carrying the ascending arrow.
    EXPECT_EQ(typeSort, own + 2);
    EXPECT_TRUE(model->GetHeaderItemFormat(own + 2) & hdf::kSortUp);
}
