// The table pane: sort order, filter, a group, a footer line with sums and a
// sum variable, made with the pane's own controls, print as the engine
// prints them.
#include "designer_fixture.h"
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/designer/designerdialogs.h"
#include "reports/designer/formulaedit.h"
#include "reports/designer/tableeditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rpt;
using namespace dtest;

namespace {

// Returns the first child of type T whose accessible name matches. A miss records a non-fatal
// failure and gives nullptr, so the test is marked failed but goes on.
template <class T> T* Named(QWidget* root, const QString& accessibleName)
{
    for (T* w : root->findChildren<T*>()) {
        if (w->accessibleName() == accessibleName)
            return w;
    }
    ADD_FAILURE() << "no widget named " << accessibleName.toStdString();
    return nullptr;
}

// Builds a tree node for table 0. By default it points at the header section with line -1, the
// value used when the node is a table or a section rather than a line.
TableNode Node(TableNode::Kind kind, TableNode::Section section = TableNode::Section::Header, int line = -1)
{
    TableNode n;
    n.kind = kind;
    n.table = {0};
    n.section = section;
    n.line = line;
    return n;
}

} // namespace

TEST(TablePane, SortFilterGroupAndSumsPrint)
{
    // Scripted prompts answer the message boxes the pane raises; the last check requires that no
    // queued answer is left over.
    ScopedScriptedPrompts prompts;
    QTemporaryDir dir;
    auto w = OpenWindow(QString(), ProjectKind::List);
    ASSERT_TRUE(w);
    // The container gets a table first, because the pane's controls act on table 0.
    w->Action(QStringLiteral("insertContainer"))->trigger();
    CTableEditor* pane = w->Tables();
    pane->AddColumns({QStringLiteral("BankNote.Country"), QStringLiteral("BankNote.Value")}, {0}, -1);

    pane->SelectNode(Node(TableNode::Kind::Table));
    QComboBox* sort = Named<QComboBox>(pane, QStringLiteral("Sort order"));
    ASSERT_TRUE(sort);
    // findData looks the entry up by its data, the sort order's id; requiring an index above 0
    // keeps the first entry out of the match.
    const int country = sort->findData(QStringLiteral("BankNote.Country"));
    ASSERT_GT(country, 0) << "the declared sort orders of the table are offered";
    sort->setCurrentIndex(country);
    // setCurrentIndex does not emit activated, the signal the pane reacts to, so it is sent by
    // hand.
    emit sort->activated(country);
    CFormulaEdit* filter = Named<CFormulaEdit>(pane, QStringLiteral("Filter"));
    // A bare number is refused with an error asking for a true or false value; the condition
    // committed next is the one that is kept.
    filter->setText(QStringLiteral("BankNote.Quantity"));
    filter->Commit();
    EXPECT_TRUE(pane->ErrorText().contains(QStringLiteral("true or false"))) << "a filter is a condition";
    filter->setText(QStringLiteral("BankNote.Quantity > 1"));
    filter->Commit();
    // The group's expression is checked further down to be BankNote.Country, the sort order chosen
    // above.
    Named<QToolButton>(pane, QStringLiteral("Add Group"))->click();

    // A footer line: a name dropped on its cells, then its formula.
    pane->SelectNode(Node(TableNode::Kind::Section, TableNode::Section::Footer));
    Named<QToolButton>(pane, QStringLiteral("Add Line"))->click();
    ASSERT_EQ(pane->CurrentNode().kind, TableNode::Kind::Line);
    QWidget* grid = pane->Grid()->viewport();
    // Dropping a field name on the new line's empty grid creates one cell for it.
    Drop(grid, QPoint(10, 10), NamesMime(*w, {QStringLiteral("BankNote.Value")}));
    ASSERT_EQ(pane->Grid()->rowCount(), 1);
    pane->Grid()
        ->item(0, CCellGrid::kContents)
        ->setText(QStringLiteral("'Total ' + LocCurr$(Sum(BankNote.Value))"));
    // The edit goes through the event loop before the next step reads the model.
    QApplication::processEvents();

    // A sum variable, then a cell that prints it.
    const DialogRunner previous = SetDialogRunner([](QDialog& d) {
        auto& dlg = dynamic_cast<CSumVariablesDialog&>(d);
        QTableWidget* t = dlg.Table();
        t->insertRow(0);
        t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("@Total")));
        t->setItem(0, 1, new QTableWidgetItem(QStringLiteral("BankNote.Value")));
        auto* page = new QTableWidgetItem;
        page->setCheckState(Qt::Unchecked);
        t->setItem(0, 2, page);
        // Check gives an empty string when the rows are valid, so the message shows what it
        // rejected.
        EXPECT_TRUE(dlg.Check().isEmpty()) << dlg.Check().toStdString();
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("sumVariables"))->trigger();
    SetDialogRunner(previous);
    ASSERT_EQ(w->Document()->SumVariableNames(), QStringList{QStringLiteral("@Total")});
    pane->SelectNode(Node(TableNode::Kind::Line, TableNode::Section::Footer, 0));
    Named<QToolButton>(pane, QStringLiteral("Add Cell"))->click();
    ASSERT_EQ(pane->Grid()->rowCount(), 2);
    pane->Grid()->item(1, CCellGrid::kContents)->setText(QStringLiteral("'Variable ' + LocCurr$(@Total)"));
    QApplication::processEvents();
    // The width is entered as 60 and stored as 60000, as the check below shows.
    pane->Grid()->item(1, CCellGrid::kWidth)->setData(Qt::EditRole, 60.0);
    QApplication::processEvents();
    EXPECT_TRUE(pane->ErrorText().isEmpty()) << pane->ErrorText().toStdString();

    // Everything done through the controls must now be in the project itself.
    const ReportTable& t = w->Document()->Project().container.tables.first();
    EXPECT_EQ(t.sortOrderId, QStringLiteral("BankNote.Country"));
    EXPECT_EQ(t.filter, QStringLiteral("BankNote.Quantity > 1"));
    ASSERT_EQ(t.groups.size(), 1);
    EXPECT_EQ(t.groups[0].expression, QStringLiteral("BankNote.Country"));
    ASSERT_EQ(t.footerLines.size(), 1);
    ASSERT_EQ(t.footerLines[0].cells.size(), 2);
    EXPECT_EQ(t.footerLines[0].cells[1].width, 60000);

    const QString path = dir.filePath(QStringLiteral("sums.lst"));
    QString error;
    ASSERT_TRUE(w->Document()->SaveTo(path, &error)) << error.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("sums.pdf"));
    // The saved file is printed by the engine as the program would print it, so the PDF shows that
    // the pane's settings take effect.
    CReportJob job;
    rtest::StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(job.CurrentSortOrder(), QStringLiteral("BankNote.Country"));
    // Only the BankNote table gets rows, twelve of them; any other table asked for is empty.
    rtest::PushTables(job, [](const QString& table, const rtest::Row*) {
        return table == QLatin1String("BankNote") ? rtest::NoteRows(12) : QList<rtest::Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    const QString text = rtest::PdfText(pdf, true);
    // Quantity above one: notes 1, 2, 4, 5, 7, 8, 10 and 11, worth 522 together.
    EXPECT_TRUE(text.contains(QStringLiteral("Total 522.00"))) << text.toStdString();
    // The sum variable over the same field must reach the same total as the Sum() in the first
    // cell.
    EXPECT_TRUE(text.contains(QStringLiteral("Variable 522.00"))) << text.toStdString();
    // Rows 5 and 10 are Canadian and pass the filter, so the country appears in the output.
    EXPECT_TRUE(text.contains(QStringLiteral("Canada")));
    EXPECT_EQ(prompts.PendingAnswers(), 0);
}
