// Cells as places: the click that selects or edits, the editor over a cell,
// the tool of a cell and its tip, and the drag a list offers.
#include "collection/model/collectionmodels.h"
#include "platform/ui/inplaceedit.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <algorithm>

using namespace listtest;

namespace {

// A notes list whose chosen columns edit in place and record what is written.
class EditableNotes : public CCoinListView
{
public:
    EditableNotes() : CCoinListView(theSession().Context()) {}
    bool IsCellEditable(int row, int column) override { return editable.contains(column); }
    QString GetCellEditText(int row, int column) override
    {
        return QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    void SetCellEditText(int row, int column, const QString& text) override
    {
        written.append({QStringLiteral("%1,%2").arg(row).arg(column), text});
    }

    QSet<int> editable;
    QList<QPair<QString, QString>> written;
};

// A list of notes that cannot hand out its selected notes.
class PlainNotes : public CMDListView
{
public:
    PlainNotes() : CMDListView(theSession().Context()) {}
};

class ListCells : public ListFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ListFixture::SetUp());
        cells = std::make_unique<EditableNotes>();
        BuildHeader();
        ShowCollection(kBulkCollection);
        cells->resize(700, 400);
        doc->AddView(cells.get());
        CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
            .BuildNotesHeader(cells->GetListModel(), CCoinCollObject::kKindCollection, true, true);
        OpenOn(*cells, kBulkCollection);
        for (int c = 0; c < cells->GetListModel()->GetColumnCount(); ++c)
            cells->setColumnWidth(c, 80);
        cells->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cells.get()));
        // The editor ends when the focus leaves it: the window must take it.
        cells->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(cells.get()));
    }
    void TearDown() override
    {
        // Before the session it was made with goes.
        cells.reset();
        ListFixture::TearDown();
    }

    void OpenOn(CMDListView& list, qint32 collectionId)
    {
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(collectionId))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        const QString sql = query.ToSql();
        auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        display->Open(dbOpenDynaset, sql);
        sel->Open(dbOpenDynaset, sql);
        display->MoveLast();
        const int count = display->GetRecordCount();
        list.ResetRecordPositions();
        list.SetRecordSets(display.release(), sel.release(), query);
        list.SetItemCount(count);
    }

    QPoint CellCentre(int row, int column) const
    {
        return cells->visualRect(cells->GetListModel()->index(row, column)).center();
    }
    void Click(int row, int column, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(cells->viewport(), Qt::LeftButton, keys, CellCentre(row, column));
    }
    // The editor that is open over the list, when there is one.
    CInPlaceEdit* OpenEditor() const
    {
        CInPlaceEdit* editor = cells->GetEditor();
        return editor && editor->isVisible() ? editor : nullptr;
    }

    // Made once the test's session is: a list keeps the context it
    // was made with.
    std::unique_ptr<EditableNotes> cells;
};

} // namespace

// The steps run in order and build on each other: a click opens the editor only on an editable
// cell of the row that is already current, so each step's outcome depends on the rows the earlier
// steps left current.
TEST_F(ListCells, AClickSelectsARowAndASecondClickOnAnEditableCellEditsIt)
{
    // Columns 0, 2 and 3 report themselves editable and column 1 does not; the row plays no part,
    // so every row of those columns qualifies.
    cells->editable = {0, 2, 3};
    cells->SetLabelEditing(true);
    struct Step
    {
        const char* label;
        int row, column;
        Qt::KeyboardModifiers keys;
        bool editor;
    };
    // Traced: row 4 is made current, then the same cell opens the editor; column 0 is editable yet
    // opens none; column 1 is not editable; row 6 is only selected, then opened; with Ctrl no
    // editor opens even on the current row.
    const Step steps[] = {
        {"first click on a row", 4, 2, {}, false},
        {"second click on an editable cell", 4, 2, {}, true},
        {"the first column of the focused row", 4, 0, {}, false},
        {"a column that does not edit", 4, 1, {}, false},
        {"another row", 6, 3, {}, false},
        {"that row again", 6, 3, {}, true},
        {"Ctrl on the focused row", 6, 3, Qt::ControlModifier, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Focus goes back to the list before each click, since the previous step may have left it
        // on a closed editor.
        cells->setFocus();
        QApplication::processEvents();
        Click(step.row, step.column, step.keys);
        CInPlaceEdit* editor = OpenEditor();
        EXPECT_EQ(editor != nullptr, step.editor);
        if (editor) {
            EXPECT_EQ(editor->GetItem(), step.row);
            EXPECT_EQ(editor->GetSubItem(), step.column);
            EXPECT_EQ(editor->text(), QStringLiteral("r%1c%2").arg(step.row).arg(step.column));
            EXPECT_EQ(cells->GetEditRow(), step.row);
            EXPECT_EQ(cells->GetEditColumn(), step.column);
            // The editor is closed before the next click so that click lands on the list, not on
            // the editor.
            editor->close();
        } else if (!(step.keys & Qt::ControlModifier)) {
            EXPECT_EQ(cells->GetSelectedRows(), QList<int>{step.row});
            EXPECT_EQ(cells->currentIndex().row(), step.row);
        }
    }
    // Without the label-editing style the focused row's cell only selects.
    cells->SetLabelEditing(false);
    // The first click makes row 8 current; the second would open an editor if label editing were
    // still on.
    Click(8, 2);
    Click(8, 2);
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(cells->GetSelectedRows(), QList<int>{8});
}

TEST_F(ListCells, TheEditorSitsOverItsCellAndRefusesCellsThatCannotShowIt)
{
    // The cases below use column 3, so the header must have at least four columns.
    const int last = cells->GetListModel()->GetColumnCount() - 1;
    ASSERT_GE(last, 3);
    // Columns squeezed to almost nothing, as a stored width may leave them.
    cells->horizontalHeader()->setMinimumSectionSize(1);
    cells->setColumnWidth(1, 4);
    cells->setColumnWidth(2, 5);
    ASSERT_EQ(cells->columnWidth(1), 4);
    struct Case
    {
        int row, column;
        bool opens;
    };
    // Column 2 at 5 pixels still opens, with an editor 5 - 3 = 2 pixels wide, while column 1 at 4
    // pixels is refused; rows -1 and kBulkCount and columns -1 and last + 1 lie outside the list
    // and are refused too.
    const Case cases[] = {
        {0, 0, true},  {0, 2, true},           {kBulkCount - 1, 3, true}, {-1, 3, false},
        {0, 1, false}, {kBulkCount, 3, false}, {0, last + 1, false},      {0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        CInPlaceEdit* editor = cells->EditCell(c.row, c.column);
        ASSERT_EQ(editor != nullptr, c.opens);
        if (!editor)
            continue;
        // Scrolled into view, 4 pixels into the cell, 3 narrower than the column.
        const QRect cell = cells->visualRect(cells->GetListModel()->index(c.row, c.column));
        EXPECT_TRUE(cells->viewport()->rect().intersects(cell));
        // With the 80-pixel columns from SetUp, a cell starting at x = 160 gives an editor from x
        // = 164 that is 77 pixels wide and as tall as the row.
        EXPECT_EQ(editor->geometry(),
                  QRect(cell.left() + 4, cell.top(), cells->columnWidth(c.column) - 3, cell.height()));
        EXPECT_EQ(editor->parentWidget(), cells->viewport());
        editor->close();
    }
    // A column wider than the viewport: the editor ends at its right edge.
    cells->setColumnWidth(3, 2000);
    CInPlaceEdit* wide = cells->EditCell(0, 3);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->geometry().right(), cells->viewport()->rect().right());
    wide->close();
}

TEST_F(ListCells, AClosedEditorWritesOnlyAChangedText)
{
    struct Case
    {
        const char* label;
        QString typed;
        bool escape;
        bool written;
    };
    // The unchanged case types nothing, so the editor keeps its loaded text "r5c2"; the escaped
    // case types "9" and then cancels; only the first should reach SetCellEditText.
    const Case cases[] = {
        {"changed", QStringLiteral("12.50"), false, true},
        {"unchanged", QString(), false, false},
        {"escaped", QStringLiteral("9"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared each case so a write from an earlier case cannot satisfy a later one.
        cells->written.clear();
        CInPlaceEdit* editor = cells->EditCell(5, 2);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QApplication::processEvents();
        if (!c.typed.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, c.typed);
        }
        if (c.escape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            cells->setFocus();
        QApplication::processEvents();
        if (c.written) {
            ASSERT_EQ(cells->written.size(), 1);
            // The write names cell 5,2 and carries exactly the typed text, not the text the editor
            // started with.
            EXPECT_EQ(cells->written.first(), qMakePair(QStringLiteral("5,2"), c.typed));
        } else {
            EXPECT_TRUE(cells->written.isEmpty());
        }
    }
}

TEST_F(ListCells, EachCellHasItsOwnToolAndNoneBesideTheRows)
{
    const CMDListModel* model = cells->GetListModel();
    struct Case
    {
        int row, column, id;
    };
    // The ids follow row * 1024 + column + 1: row 1, column 0 gives 1025 and row 2, column 5 gives
    // 2048 + 5 + 1 = 2054, so no cell gets id 0.
    const Case cases[] = {{0, 0, 1}, {1, 0, 1025}, {0, 3, 4}, {2, 5, 2 * 1024 + 5 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        CMDListView::ToolInfo tool;
        // The return value and the id filled into the tool must agree, and the tool's rect must be
        // the cell's own rect.
        EXPECT_EQ(cells->OnToolHitTest(CellCentre(c.row, c.column), &tool), c.id);
        EXPECT_EQ(tool.id, c.id);
        EXPECT_EQ(tool.row, c.row);
        EXPECT_EQ(tool.column, c.column);
        EXPECT_EQ(tool.rect, cells->visualRect(model->index(c.row, c.column)));
        EXPECT_EQ(CMDListView::CellToolId(c.row, c.column), c.id);
    }
    // The last visible column's tool is cut at the viewport's right edge.
    cells->setColumnWidth(1, 2000);
    CMDListView::ToolInfo cut;
    const QPoint inCut = cells->visualRect(model->index(0, 1)).topLeft() + QPoint(5, 5);
    ASSERT_NE(cells->OnToolHitTest(inCut, &cut), -1);
    EXPECT_EQ(cut.rect.right(), cells->viewport()->rect().right());
    EXPECT_EQ(cut.rect.left(), cells->visualRect(model->index(0, 1)).left());
    // Restored so the sum of widths below measures the normal 80-pixel layout.
    cells->setColumnWidth(1, 80);

    // Right of the last column and below the last row: no cell.
    int right = 0;
    for (int c = 0; c < model->GetColumnCount(); ++c)
        right += cells->columnWidth(c);
    cells->resize(right + 200, 400);
    QApplication::processEvents();
    EXPECT_EQ(cells->OnToolHitTest(QPoint(right + 50, CellCentre(0, 0).y()), nullptr), -1);
    // Collection 1 holds fewer than ten notes, so a point just above the bottom of the 400-pixel
    // list lies below the last row.
    OpenOn(*cells, 1);
    ASSERT_LT(cells->GetItemCount(), 10);
    EXPECT_EQ(cells->OnToolHitTest(QPoint(10, cells->viewport()->height() - 3), nullptr), -1);
}

TEST_F(ListCells, ATipShowsTheWholeTextOfACellTooNarrowForIt)
{
    const CMDListModel* model = cells->GetListModel();
    // A column whose row 0 shows a text.
    int column = -1;
    QString text;
    for (int c = 0; c < model->GetColumnCount() && column < 0; ++c) {
        text = model->data(model->index(0, c)).toString();
        if (text.size() >= 3)
            column = c;
    }
    ASSERT_GE(column, 0);
    struct Case
    {
        const char* label;
        int width;
        bool tip;
    };
    const Case cases[] = {{"narrow", 12, true}, {"wide", 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        cells->setColumnWidth(column, c.width);
        QApplication::processEvents();
        const QPoint at = cells->visualRect(model->index(0, column)).topLeft() + QPoint(3, 3);
        // The help event is sent straight to the viewport; the view accepts it only when it shows
        // a tip, which is what the expectation reads.
        QHelpEvent help(QEvent::ToolTip, at, cells->viewport()->mapToGlobal(at));
        QApplication::sendEvent(cells->viewport(), &help);
        EXPECT_EQ(help.isAccepted(), c.tip);
        EXPECT_EQ(cells->GetToolTipText(0, column), c.tip ? text : QString());
        if (c.tip) {
            EXPECT_EQ(QToolTip::text(), text);
        }
    }
    // Below the rows nothing is shown.
    OpenOn(*cells, 1);
    const QPoint below(5, cells->viewport()->height() - 3);
    QHelpEvent help(QEvent::ToolTip, below, cells->viewport()->mapToGlobal(below));
    QApplication::sendEvent(cells->viewport(), &help);
    EXPECT_FALSE(help.isAccepted());
    // Hidden so a tip left from this test cannot show up in a later one.
    QToolTip::hideText();
}

TEST_F(ListCells, OnlyAListThatHandsOutItsNotesOffersThemToADrag)
{
    // The notes list: the private type, naming this process and the drag,
    // which the list knows as its own until the drag ends.
    CMDListModel* model = cells->GetListModel();
    // The model offers exactly one type, the list's private notes type.
    EXPECT_EQ(model->mimeTypes(), QStringList{QString::fromLatin1(kNotesDragMimeType)});
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(2, 0), model->index(2, 1)}));
    ASSERT_NE(data, nullptr);
    // The payload starts with "pid", this process's id and "drag", so a drop can tell whether the
    // data came from this process.
    EXPECT_TRUE(
        data->data(QString::fromLatin1(kNotesDragMimeType))
            .startsWith(QStringLiteral("pid %1 drag ").arg(QCoreApplication::applicationPid()).toLatin1()));
    EXPECT_TRUE(cells->IsOwnDrag(data.get()));
    // The next drag's data differs; the first one's is no longer the list's.
    std::unique_ptr<QMimeData> next(model->mimeData({model->index(1, 0)}));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->data(QString::fromLatin1(kNotesDragMimeType)),
              data->data(QString::fromLatin1(kNotesDragMimeType)));
    EXPECT_FALSE(cells->IsOwnDrag(data.get()));
    EXPECT_TRUE(cells->IsOwnDrag(next.get()));
    // Once the drag ends, even with no drop, the list no longer claims its payload.
    cells->OnDragFinished(Qt::IgnoreAction);
    EXPECT_FALSE(cells->IsOwnDrag(next.get()));
    // With no cells chosen there is nothing to drag, so no data is made.
    EXPECT_EQ(model->mimeData({}), nullptr);

    // A list that cannot hand out its selected notes offers nothing.
    PlainNotes plain;
    OpenOn(plain, kBulkCollection);
    // Here the header is built after the record sets are given, the reverse of the fixture's
    // order.
    CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
        .BuildNotesHeader(plain.GetListModel(), CCoinCollObject::kKindCollection, true, true);
    EXPECT_TRUE(plain.GetListModel()->mimeTypes().isEmpty());
    EXPECT_EQ(plain.GetListModel()->mimeData({plain.GetListModel()->index(0, 0)}), nullptr);
}

TEST_F(ListCells, AMoveReadsTheRowsAgainAndACopyLeavesTheList)
{
    cells->SelectRow(3);
    ASSERT_EQ(cells->GetItemCount(), kBulkCount);
    // The drop moved ten notes elsewhere.
    Exec(
        QStringLiteral("UPDATE [My Collection] SET [CollectionId] = 1 WHERE [ID] < %1").arg(kBulkFirst + 10));
    struct Case
    {
        Qt::DropAction result;
        int count;
        bool cleared;
    };
    // Ignore and Copy leave the count at kBulkCount and send no clear hint; only Move reads the
    // rows again, dropping the count by ten and clearing; Move comes last since after it the count
    // is no longer stale.
    const Case cases[] = {
        {Qt::IgnoreAction, kBulkCount, false},
        {Qt::CopyAction, kBulkCount, false},
        {Qt::MoveAction, kBulkCount - 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.result));
        // Cleared before each case so only the hints sent by this OnDragFinished are counted.
        recorder.hints.clear();
        cells->OnDragFinished(c.result);
        EXPECT_EQ(cells->GetItemCount(), c.count);
        const bool cleared = std::any_of(recorder.hints.begin(), recorder.hints.end(),
                                         [](const auto& hint) { return hint.first == int(kHintClear); });
        EXPECT_EQ(cleared, c.cleared);
    }
}
