// The designer window over real projects: every shipped project opens and
// draws, a damaged one opens nothing, fields dragged into a table print,
// moves and deletions undo and redo, faulty formulas are refused with their
// position, and closing asks about unsaved changes.
#include "designer_fixture.h"
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/designer/designerdialogs.h"
#include "reports/designer/designerscene.h"
#include "reports/designer/fieldlist.h"
#include "reports/designer/formulaedit.h"
#include "reports/designer/objectitem.h"
#include "reports/designer/propertypanel.h"
#include "reports/designer/tableeditor.h"
#include "reports/engine/shippedprojects.h"
#include "tests/support/typing.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace rpt;
using namespace dtest;

namespace {

// Each test starts with the shipped projects in a temporary Reports folder. The designer runner is
// cleared at construction and restored in TearDown, and every scripted answer must be used.
class DesignerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallShippedProjects(Reports(), &written, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        SetDesignerRunner(m_previousRunner);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
    }

    QString Reports() const { return m_dir.filePath(QStringLiteral("Reports")); }
    QString Shipped(const char* name) const { return QDir(Reports()).filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    ScopedScriptedPrompts m_prompts;
    // Initialized before SetUp, so no earlier designer runner is active during a test.
    DesignerRunner m_previousRunner = SetDesignerRunner(nullptr);
};

// List is the starting value, and the call's return value is ignored, so no suffix is rejected
// here.
ProjectKind KindOf(const QString& file)
{
    ProjectKind kind = ProjectKind::List;
    ProjectKindFromExtension(QFileInfo(file).suffix(), &kind);
    return kind;
}

// Empty when the file cannot be opened, so a missing file and an empty file compare equal.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(DesignerWindow, OpensAndDrawsEveryShippedProject)
{
    // Each shipped project opens with the kind its extension names.
    for (const QString& name : ShippedProjectNames()) {
        SCOPED_TRACE(name.toStdString());
        auto w = OpenWindow(QDir(Reports()).filePath(name), KindOf(name));
        ASSERT_TRUE(w);
        const CReportProject& p = w->Document()->Project();
        // One scene item per object, plus one for the container when the project has one.
        EXPECT_EQ(w->Scene()->Items().size(), p.objects.size() + (p.hasContainer ? 1 : 0));
        EXPECT_TRUE(w->windowTitle().contains(name));
        for (CObjectItem* item : w->Scene()->Items()) {
            // Each item is rendered, and any ErrorText it leaves fails the case.
            item->RenderAt(0.01);
            EXPECT_TRUE(item->ErrorText().isEmpty()) << item->ErrorText().toStdString();
        }
        // The page paints with the engine's pictures of the objects.
        const QImage shot = w->View()->viewport()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // Opening and drawing must leave the document unmodified.
        EXPECT_FALSE(w->Document()->IsModified());
        // Inserting a container is offered only for a list that has none yet.
        EXPECT_EQ(w->Action(QStringLiteral("insertContainer"))->isEnabled(),
                  p.kind == ProjectKind::List && !p.hasContainer);
    }
}

TEST_F(DesignerWindow, DamagedProjectIsReportedAndNothingOpens)
{
    const QString path = QDir(Reports()).filePath(QStringLiteral("Broken.lst"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header is well formed but objects is a number rather than a list. The reported message
    // must name that key.
    f.write(
        "{\"format\": \"Marrowdale report project\", \"version\": 1, \"kind\": \"list\", \"objects\": 7}");
    f.close();
    const QByteArray before = FileBytes(path);
    bool opened = false;
    SetDesignerRunner([&opened](CDesignerWindow&) { opened = true; });
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is damaged"));
    // The load fails before any window exists, so the runner must never run.
    EXPECT_EQ(OpenDesigner(nullptr, path, ProjectKind::List, DeclarationsFor(ProjectKind::List)),
              kJobBadProject);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(m_prompts.Questions().last().text.contains(QStringLiteral("\"objects\"")));
    EXPECT_EQ(FileBytes(path), before) << "a damaged file is left as it was";
}

TEST_F(DesignerWindow, FieldsDroppedIntoTableColumnsPrint)
{
    auto w = OpenWindow(QString(), ProjectKind::List);
    ASSERT_TRUE(w);
    // The container comes first, so the drops below land inside its frame.
    w->Action(QStringLiteral("insertContainer"))->trigger();
    const CReportProject& p = w->Document()->Project();
    ASSERT_TRUE(p.hasContainer);
    const QRect frame = p.container.frame;
    QWidget* vp = w->View()->viewport();
    auto dropAt = [&](const QString& name, qint32 x) {
        // x is measured from the container's left edge, and y is 5000 units below its top.
        const QPoint at = ViewPoint(*w, QPointF(frame.left() + x, frame.top() + 5000));
        Drop(vp, at, NamesMime(*w, {name}));
    };
    // The first drop creates the table's first column.
    dropAt(QStringLiteral("BankNote.Country"), 1000);
    dropAt(QStringLiteral("BankNote.SerialNumber1"), 150000); // right of the first column: the end
    dropAt(QStringLiteral("BankNote.Denomination"), 29000);   // right half of the first: between the two
    // Expected order after the three drops is Country, Denomination, SerialNumber1, because the
    // third drop fell between the first two columns.
    const ReportTable& t = w->Document()->Project().container.tables.first();
    ASSERT_EQ(t.dataLines.first().cells.size(), 3);
    EXPECT_EQ(t.dataLines.first().cells[0].contents, QStringLiteral("BankNote.Country"));
    EXPECT_EQ(t.dataLines.first().cells[1].contents, QStringLiteral("BankNote.Denomination"));
    EXPECT_EQ(t.dataLines.first().cells[2].contents, QStringLiteral("BankNote.SerialNumber1"));
    // The header cell gets the field name without its table prefix, as a quoted string.
    EXPECT_EQ(t.headerLines.first().cells[1].contents, QStringLiteral("'Denomination'"));
    EXPECT_EQ(w->Tables()->Grid()->rowCount(), 3) << "the table pane shows the data line";

    // A field dropped on the paper outside the container is a text object.
    Drop(vp, ViewPoint(*w, QPointF(20000, 12000)),
         NamesMime(*w, {QStringLiteral("Marrowdale_Report_Title")}));
    // The drop outside the container adds the project's first object, not a column.
    ASSERT_EQ(w->Document()->Project().objects.size(), 1);
    EXPECT_EQ(w->Document()->Project().objects[0].paragraphs[0].contents,
              QStringLiteral("Marrowdale_Report_Title"));

    const QString path = QDir(Reports()).filePath(QStringLiteral("Dropped.lst"));
    // The new project has no path, so save asks for one. The scripted answer supplies Dropped.lst.
    m_prompts.AnswerSaveFile(path);
    w->Action(QStringLiteral("save"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(w->Document()->IsModified());

    const QString pdf = m_dir.filePath(QStringLiteral("dropped.pdf"));
    CReportJob job;
    // The saved file is printed to PDF by a real job with 12 generated notes in BankNote and no
    // rows in the other tables.
    rtest::StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf, QStringLiteral("Dropped fields"));
    ASSERT_FALSE(HasFatalFailure());
    rtest::PushTables(job, [](const QString& table, const rtest::Row*) {
        return table == QLatin1String("BankNote") ? rtest::NoteRows(12) : QList<rtest::Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    const QString text = rtest::PdfText(pdf, true);
    // For the third heading only the prefix SerialNumbe is required.
    for (const char* expected :
         {"All Notes", "Country", "Denomination", "SerialNumbe", "Mexico", "A10000011B"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n"
                                                            << text.left(600).toStdString();
    // Heading and values share their column.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A row is located by one serial number, and its country must appear on the same extracted
    // line.
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("A10000003B"))) {
            EXPECT_TRUE(line.contains(QLatin1String("Mexico"))) << line.toStdString();
        }
    }
}

TEST_F(DesignerWindow, MovesAndDeletionsUndoAndRedo)
{
    auto w = OpenWindow(Shipped("NoteLabels3x10.lbl"), ProjectKind::Label);
    ASSERT_TRUE(w);
    CDesignerDocument* doc = w->Document();
    // A full copy of the project as opened. The final undo loop must restore it exactly.
    const CReportProject original = doc->Project();
    const QRect first = original.objects[0].frame;
    // Frames are stored relative to this origin. Scene coordinates add it, as the grab point and
    // the ItemFor check show.
    const QPoint origin = ObjectOrigin(original);

    // A drag with the mouse moves the object and snaps it to the grid.
    const QPointF grab(origin.x() + first.left() + 10000, origin.y() + first.top() + 2500);
    // Grabs the scene point 10000 right of and 2500 below the first object's top-left corner.
    DragOnPage(*w, grab, grab + QPointF(20000, 10000));
    const QRect moved = doc->Project().objects[0].frame;
    // The move may differ from the drag by up to 500 units through snapping, but the left edge
    // must land on a multiple of kSnap.
    EXPECT_NEAR(moved.left() - first.left(), 20000, 500);
    EXPECT_NEAR(moved.top() - first.top(), 10000, 500);
    EXPECT_EQ(moved.left() % CDesignerScene::kSnap, 0);
    EXPECT_EQ(moved.size(), first.size());
    EXPECT_EQ(doc->Project().objects[1].frame, original.objects[1].frame) << "only the dragged object moves";
    EXPECT_TRUE(doc->IsModified());

    // Undo restores the document, the scene item, drawn at the frame offset by origin, and the
    // unmodified state.
    w->Action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(doc->Project().objects[0].frame, first);
    EXPECT_EQ(w->Scene()->ItemFor(ItemRef::Object(0))->Frame(), first.translated(origin));
    EXPECT_FALSE(doc->IsModified());
    w->Action(QStringLiteral("redo"))->trigger();
    EXPECT_EQ(doc->Project().objects[0].frame, moved);

    // The keys move the selection by a millimetre.
    w->View()->setFocus();
    // Per the expectation, Right moves 1000 units and Shift+Down moves 100. Each key press is its
    // own undo step, so two undos return to moved.
    QTest::keyClick(w->View(), Qt::Key_Right);
    QTest::keyClick(w->View(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(doc->Project().objects[0].frame.topLeft(), moved.topLeft() + QPoint(1000, 100));
    w->Action(QStringLiteral("undo"))->trigger();
    w->Action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(doc->Project().objects[0].frame, moved);

    // Delete the second object with the key, then bring it back.
    w->Scene()->SelectRefs({ItemRef::Object(1)});
    // Every selection made by hand in these tests is followed by an explicit selectionChanged
    // before the window acts on it.
    emit w->Scene()->selectionChanged();
    QTest::keyClick(w->View(), Qt::Key_Delete);
    ASSERT_EQ(doc->Project().objects.size(), original.objects.size() - 1);
    // Later objects shift down by one: the original third object is now second.
    EXPECT_EQ(doc->Project().objects[1].name, original.objects[2].name);
    EXPECT_EQ(w->Scene()->Items().size(), original.objects.size() - 1);
    w->Action(QStringLiteral("undo"))->trigger();
    ASSERT_EQ(doc->Project().objects.size(), original.objects.size());
    EXPECT_EQ(doc->Project().objects[1].name, original.objects[1].name);
    EXPECT_EQ(w->Scene()->SelectedRefs(), Selection{ItemRef::Object(1)}) << "undo selects what it restored";
    w->Action(QStringLiteral("redo"))->trigger();
    EXPECT_EQ(doc->Project().objects.size(), original.objects.size() - 1);
    // All the way back: the project as it was opened.
    while (doc->UndoStack()->canUndo())
        doc->UndoStack()->undo();
    // Undoing to the bottom of the stack must give back the exact JSON of the opened project,
    // across the drag, the key moves and the delete.
    EXPECT_EQ(doc->Project().ToJson(), original.ToJson());
}

TEST_F(DesignerWindow, ResizeHandleChangesTheFrame)
{
    // A new card project. The inserted rectangle becomes the object the handle drag acts on.
    auto w = OpenWindow(QString(), ProjectKind::Card);
    ASSERT_TRUE(w);
    w->Action(QStringLiteral("insertRectangle"))->trigger();
    const QRect before = w->Document()->Project().objects[0].frame;
    // The bottom-right handle of the selected rectangle.
    const QPointF corner(before.right() + 1, before.bottom() + 1);
    // right()+1 and bottom()+1 give the corner just outside the frame, because QRect's right and
    // bottom are its last inside coordinates.
    DragOnPage(*w, corner, corner + QPointF(15000, 5000));
    const QRect after = w->Document()->Project().objects[0].frame;
    // A corner drag keeps the top-left fixed. The size changes may differ from the drag by up to
    // 500 units for snapping.
    EXPECT_EQ(after.topLeft(), before.topLeft());
    EXPECT_NEAR(after.width() - before.width(), 15000, 500);
    EXPECT_NEAR(after.height() - before.height(), 5000, 500);
    // The resize is one undo step named Resize.
    EXPECT_EQ(w->Document()->UndoStack()->undoText(), QStringLiteral("Resize"));
}

TEST_F(DesignerWindow, FaultyFormulasAreRefusedWithTheirPosition)
{
    auto w = OpenWindow(QString(), ProjectKind::Label);
    ASSERT_TRUE(w);
    w->Action(QStringLiteral("insertText"))->trigger();
    CPropertyPanel* panel = w->Properties();
    CFormulaEdit* edit = panel->ParagraphEdit();
    // The project's JSON before any edit. Every refused formula must leave it unchanged.
    const QByteArray before = w->Document()->Project().ToJson();

    // ErrorPosition counts from zero and the message from one: 12 against 13, 18 against 19, 0
    // against 1.
    const struct
    {
        const char* formula;
        const char* fault;
        int position;
    } cases[] = {
        {"'Serial ' + BankNote.SerialNumbr1",
         "Unknown field or variable \"BankNote.SerialNumbr1\" at position 13", 12},
        {"BankNote.Country +", "at position 19", 18},
        {"Sum(BankNote.Cost)", "at position 1", 0}, // no sums on labels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        edit->setText(QLatin1String(c.formula));
        // Validate sets IsValid and ErrorPosition. Commit is what puts the fault text into the
        // panel's ErrorText.
        edit->Validate();
        EXPECT_FALSE(edit->IsValid());
        EXPECT_EQ(edit->ErrorPosition(), c.position);
        edit->Commit();
        EXPECT_TRUE(panel->ErrorText().contains(QLatin1String(c.fault))) << panel->ErrorText().toStdString();
        EXPECT_EQ(w->Document()->Project().ToJson(), before) << "a faulty formula never reaches the project";
    }
    // A condition must be true or false.
    panel->ConditionEdit()->setText(QStringLiteral("BankNote.Country"));
    // BankNote.Country parses but is not a truth value, so the condition is refused and the
    // project is unchanged.
    panel->ConditionEdit()->Commit();
    EXPECT_TRUE(panel->ErrorText().contains(QStringLiteral("true or false")));
    EXPECT_EQ(w->Document()->Project().ToJson(), before);

    // The corrected field name commits and clears the panel's error.
    edit->setText(QStringLiteral("'Serial ' + BankNote.SerialNumber1"));
    edit->Commit();
    EXPECT_TRUE(panel->ErrorText().isEmpty());
    EXPECT_EQ(w->Document()->Project().objects[0].paragraphs[0].contents,
              QStringLiteral("'Serial ' + BankNote.SerialNumber1"));

    // The table pane refuses a faulty cell formula the same way.
    auto list = OpenWindow(Shipped("BankNoteList.lst"), ProjectKind::List);
    ASSERT_TRUE(list);
    // Addresses the first data line of the container's first table, which SelectNode loads into
    // the grid.
    TableNode data;
    data.kind = TableNode::Kind::Line;
    data.table = {0};
    data.section = TableNode::Section::Data;
    data.line = 0;
    list->Tables()->SelectNode(data);
    ASSERT_GT(list->Tables()->Grid()->rowCount(), 0);
    const QByteArray listBefore = list->Document()->Project().ToJson();
    // The cell is edited directly and committed once events are processed. In the text, L of
    // LastPag is at index 19, so the message says position 20.
    list->Tables()
        ->Grid()
        ->item(0, CCellGrid::kContents)
        ->setText(QStringLiteral("BankNote.Country + LastPag()"));
    QApplication::processEvents();
    EXPECT_TRUE(list->Tables()->ErrorText().contains(QStringLiteral("at position 20")))
        << list->Tables()->ErrorText().toStdString();
    EXPECT_EQ(list->Document()->Project().ToJson(), listBefore);
    // The refused text is replaced in the cell by the project's contents.
    EXPECT_EQ(list->Tables()->Grid()->item(0, CCellGrid::kContents)->text(),
              QStringLiteral("BankNote.Country"));
    // A sound one is taken; the sums of a list are allowed.
    list->Tables()->Grid()->item(0, CCellGrid::kContents)->setText(QStringLiteral("CStr$(Count())"));
    // Count() is an aggregate; in a list cell it is taken into the project.
    QApplication::processEvents();
    EXPECT_EQ(list->Document()->Project().container.tables[0].dataLines[0].cells[0].contents,
              QStringLiteral("CStr$(Count())"));
}

TEST_F(DesignerWindow, ClosingAsksAboutUnsavedChanges)
{
    const QString path = Shipped("itemdetail.crd");
    const QByteArray original = FileBytes(path);
    auto w = OpenWindow(path, ProjectKind::Card);
    ASSERT_TRUE(w);
    w->Scene()->SelectRefs({ItemRef::Object(0)});
    emit w->Scene()->selectionChanged();
    // Moves the selected object 5000 units right, which marks the document modified.
    w->Nudge(5000, 0);
    ASSERT_TRUE(w->Document()->IsModified());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("itemdetail.crd")));

    // Cancelling the unsaved-changes question keeps the window open and visible. The question
    // names the file.
    m_prompts.Cancel(PromptKind::Message);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m_prompts.Questions().last().text.contains(QStringLiteral("itemdetail.crd")));
    // No closes the window without writing. The bytes are compared with those read before opening.
    m_prompts.AnswerMessage(IDNO, QStringLiteral("Save the changes"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(FileBytes(path), original) << "No leaves the file alone";

    // A new window on the same file, this time answered Yes. The saved frame must be the nudged
    // one.
    w = OpenWindow(path, ProjectKind::Card);
    const QRect before = w->Document()->Project().objects[0].frame;
    w->Scene()->SelectRefs({ItemRef::Object(0)});
    emit w->Scene()->selectionChanged();
    w->Nudge(5000, 0);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Save the changes"));
    EXPECT_TRUE(w->close());
    CReportProject saved;
    QString error;
    ASSERT_TRUE(CReportProject::Load(path, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.objects[0].frame, before.translated(5000, 0));

    // Unchanged: no question.
    w = OpenWindow(path, ProjectKind::Card);
    // No answer is scripted, since an unmodified window closes without a question.
    EXPECT_TRUE(w->close());

    // A new project asks for its name when it is saved on closing; a cancelled
    // name keeps the window open.
    w = OpenWindow(QString(), ProjectKind::Label);
    // One line object makes the new project modified, so closing asks to save.
    w->Action(QStringLiteral("insertLine"))->trigger();
    // Yes to saving, then a cancelled file dialog: the close is refused and the window stays.
    m_prompts.AnswerMessage(IDYES).Cancel(PromptKind::SaveFile);
    EXPECT_FALSE(w->close());
    const QString fresh = QDir(Reports()).filePath(QStringLiteral("Fresh"));
    // The name is given without an extension, and the file is expected as Fresh.lbl.
    m_prompts.AnswerMessage(IDYES).AnswerSaveFile(fresh);
    EXPECT_TRUE(w->close());
    ASSERT_TRUE(CReportProject::Load(fresh + QStringLiteral(".lbl"), &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.kind, ProjectKind::Label);
    EXPECT_EQ(saved.objects.size(), 1);
}

TEST_F(DesignerWindow, CopyPasteAndAlign)
{
    auto w = OpenWindow(Shipped("NoteLabels3x10.lbl"), ProjectKind::Label);
    ASSERT_TRUE(w);
    CDesignerDocument* doc = w->Document();
    const int count = static_cast<int>(doc->Project().objects.size());
    w->Scene()->SelectRefs({ItemRef::Object(0), ItemRef::Object(1)});
    emit w->Scene()->selectionChanged();
    // Spread them, then line their right edges up.
    CReportProject p = doc->Project();
    // Object 1 is narrowed to 30000 through Change, an undoable edit. Alignment must then give
    // both selected objects the same left plus width.
    p.objects[1].frame.setWidth(30000);
    doc->Change(p, QStringLiteral("Narrow"));
    w->Action(QStringLiteral("alignRight"))->trigger();
    const CReportProject& aligned = doc->Project();
    EXPECT_EQ(aligned.objects[0].frame.left() + aligned.objects[0].frame.width(),
              aligned.objects[1].frame.left() + aligned.objects[1].frame.width());

    // Copy then paste appends the two selected objects after the existing count, the first copy
    // offset by 5000 in x and y from its source.
    w->Action(QStringLiteral("copy"))->trigger();
    ASSERT_TRUE(w->Action(QStringLiteral("paste"))->isEnabled());
    w->Action(QStringLiteral("paste"))->trigger();
    ASSERT_EQ(doc->Project().objects.size(), count + 2);
    EXPECT_EQ(doc->Project().objects[count].paragraphs[0].contents,
              aligned.objects[0].paragraphs[0].contents);
    EXPECT_EQ(doc->Project().objects[count].frame.topLeft(),
              aligned.objects[0].frame.topLeft() + QPoint(5000, 5000));
    EXPECT_EQ(w->Scene()->SelectedRefs().size(), 2) << "the pasted objects are selected";

    // Cut removes the two pasted objects, which are still selected. Pasting again must put the
    // first at the same offset position.
    w->Action(QStringLiteral("cut"))->trigger();
    EXPECT_EQ(doc->Project().objects.size(), count);
    w->Action(QStringLiteral("paste"))->trigger();
    EXPECT_EQ(doc->Project().objects[count].frame.topLeft(),
              aligned.objects[0].frame.topLeft() + QPoint(5000, 5000))
        << "a cut pastes back where it was";
}

TEST_F(DesignerWindow, PageSetupAndLabelGridAreChecked)
{
    auto w = OpenWindow(Shipped("NoteLabels3x10.lbl"), ProjectKind::Label);
    ASSERT_TRUE(w);
    const LabelGrid before = w->Document()->Project().grid;
    int shown = 0;
    // The runner edits the dialog's spin boxes directly. Five columns must be refused with a
    // status text; two columns by four rows must be acceptable.
    const DialogRunner previous = SetDialogRunner([&shown](QDialog& d) {
        // A reference dynamic_cast throws if any other dialog is shown.
        auto& grid = dynamic_cast<CLabelGridDialog&>(d);
        ++shown;
        grid.ColumnsSpin()->setValue(5); // 5 x 63.5 mm do not fit on A4
        EXPECT_FALSE(grid.IsAcceptable());
        EXPECT_TRUE(grid.StatusLabel()->text().contains(QStringLiteral("do not fit")));
        grid.ColumnsSpin()->setValue(2);
        grid.RowsSpin()->setValue(4);
        EXPECT_TRUE(grid.IsAcceptable());
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("labelGrid"))->trigger();
    SetDialogRunner(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->Document()->Project().grid.columns, 2);
    EXPECT_EQ(w->Document()->Project().grid.rows, 4);
    // The grid change is one undo step, and the columns return to the opened value.
    w->Action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(w->Document()->Project().grid.columns, before.columns);

    auto list = OpenWindow(Shipped("BankNoteList.lst"), ProjectKind::List);
    // The dialog is never shown. Project() is read after the landscape button is checked.
    CPageSetupDialog dlg(list.get(), list->Document()->Project());
    dlg.LandscapeButton()->setChecked(true);
    const CReportProject wide = dlg.Project();
    EXPECT_TRUE(wide.page.landscape);
    EXPECT_TRUE(wide.Validate().isEmpty()) << "the container keeps to the turned paper";
    EXPECT_LE(wide.container.frame.bottom(), wide.page.Height());
}

TEST_F(DesignerWindow, PreviewPrintsSamplesOrTheCallersRows)
{
    CReportProject project;
    QString error;
    ASSERT_TRUE(CReportProject::Load(Shipped("BankNoteList.lst"), &project, &error));
    const CReportDeclarations decl = DeclarationsFor(ProjectKind::List);
    const QString samples = m_dir.filePath(QStringLiteral("samples.pdf"));
    // With an empty data source the preview prints sample values, such as the sample serial text
    // checked below.
    ASSERT_TRUE(PreviewProject(project, decl, {}, nullptr, QLatin1String(kTargetPdf), samples, &error))
        << error.toStdString();
    const QString sampleText = rtest::PdfText(samples);
    EXPECT_TRUE(sampleText.contains(QStringLiteral("Marrowdale Report Title")));
    EXPECT_TRUE(sampleText.contains(QStringLiteral("Serial #1")));

    const QString real = m_dir.filePath(QStringLiteral("real.pdf"));
    // This source pushes five generated notes into BankNote and returns PushTables' last answer as
    // its status.
    DesignerDataSource rows = [](CReportJob& job, QWidget*) {
        return rtest::PushTables(job,
                                 [](const QString& t, const rtest::Row*) {
                                     return t == QLatin1String("BankNote") ? rtest::NoteRows(5)
                                                                           : QList<rtest::Row>();
                                 })
            .lastAnswer;
    };
    ASSERT_TRUE(PreviewProject(project, decl, rows, nullptr, QLatin1String(kTargetPdf), real, &error))
        << error.toStdString();
    const QString realText = rtest::PdfText(real);
    EXPECT_TRUE(realText.contains(QStringLiteral("A10000004B")));
    // With real rows, no sample text may appear.
    EXPECT_FALSE(realText.contains(QStringLiteral("Serial #1")));

    // The preview target shows the engine's preview of the run.
    int previews = 0;
    // Counts every dialog shown. The label preview must show exactly one.
    const DialogRunner previous = SetDialogRunner([&previews](QDialog&) {
        ++previews;
        return int(QDialog::Accepted);
    });
    auto w = OpenWindow(Shipped("NoteLabels3x10.lbl"), ProjectKind::Label);
    w->Action(QStringLiteral("preview"))->trigger();
    SetDialogRunner(previous);
    EXPECT_EQ(previews, 1);
}

TEST_F(DesignerWindow, TabWalksThroughTheObjects)
{
    auto w = OpenWindow(Shipped("NoteLabels3x10.lbl"), ProjectKind::Label);
    ASSERT_TRUE(w);
    w->activateWindow();
    w->View()->setFocus();
    // From no selection, the first Tab selects object 0 and the second object 1. The document's
    // selection follows the scene's.
    QTest::keyClick(w->View(), Qt::Key_Tab);
    EXPECT_EQ(w->Scene()->SelectedRefs(), Selection{ItemRef::Object(0)});
    QTest::keyClick(w->View(), Qt::Key_Tab);
    EXPECT_EQ(w->Scene()->SelectedRefs(), Selection{ItemRef::Object(1)});
    EXPECT_EQ(w->Document()->CurrentSelection(), Selection{ItemRef::Object(1)});
    EXPECT_FALSE(w->View()->accessibleName().isEmpty());
    EXPECT_FALSE(w->FieldList()->View()->accessibleName().isEmpty());
}

// The paragraph's font is taken only when the typed text names an installed
// family (case ignored); the start of a family's name is not completed to it
// and leaves the paragraph's font as it was.
TEST_F(DesignerWindow, ATypedFontIsTakenOnlyWhenItNamesAFamily)
{
    auto w = OpenWindow(QString(), ProjectKind::Label);
    ASSERT_TRUE(w);
    w->Action(QStringLiteral("insertText"))->trigger();
    auto* family = w->Properties()->findChild<QFontComboBox*>();
    ASSERT_NE(family, nullptr);
    // The paragraph's family before typing, which a refused name must leave as it is.
    const QString before = w->Document()->Project().objects[0].paragraphs[0].font.family;
    // A family other than the paragraph's whose name less its last letter
    // names no family.
    QString other;
    // Looks for a family whose name, less its last letter, matches no family with case ignored.
    // For example, Abcd qualifies only if no family is named Abc.
    for (int i = 0; i < family->count() && other.isEmpty(); ++i) {
        const QString name = family->itemText(i);
        if (name.size() > 3 && name.compare(family->currentText(), Qt::CaseInsensitive) != 0 &&
            family->findText(name.chopped(1), Qt::MatchFixedString) < 0)
            other = name;
    }
    ASSERT_FALSE(other.isEmpty()) << "no font to try";

    // The shortened name is typed and Tab pressed. It names no family, so the paragraph keeps its
    // font and the box shows that font again.
    ASSERT_TRUE(typing::TypeIntoComboAndTab(*family, other.chopped(1)));
    EXPECT_EQ(w->Document()->Project().objects[0].paragraphs[0].font.family.toStdString(),
              before.toStdString());
    EXPECT_EQ(family->currentText().toStdString(), family->currentFont().family().toStdString())
        << "the field shows the paragraph's font again";

    // The full name in lower case is taken, and the project stores the family as the list spells
    // it.
    ASSERT_TRUE(typing::TypeIntoComboAndTab(*family, other.toLower()));
    EXPECT_EQ(w->Document()->Project().objects[0].paragraphs[0].font.family.toStdString(),
              other.toStdString());
}
