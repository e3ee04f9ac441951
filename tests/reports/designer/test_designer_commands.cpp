// The six designer commands: each makes or edits a project of its kind in
// the reports folder it is given, with the declarations of its kind, and
// leaves the current folder alone.
#include "designer_fixture.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/designer/designercommands.h"
#include "reports/designer/designerscene.h"
#include "reports/engine/engineui.h"
#include "reports/engine/shippedprojects.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;
using namespace dtest;

namespace {

// One row of the table that drives EachCommandMakesOrEditsItsKind: the command, the kind it must
// produce, and whether it edits a shipped project or creates a new one.
struct CommandCase
{
    // The command entry point under test. Its job status is compared with kJobOk.
    int (*run)(const DesignerCommandContext&);
    ProjectKind kind;
    // When true, existing names the file to pick and description is null. When false, it is the
    // other way round.
    bool edit;
    const char* existing;    // the project the edit command chooses
    const char* description; // a new project's description
};

// Two rows per kind, create then edit. The edit rows name projects that SetUp installs with
// InstallShippedProjects.
const CommandCase kCases[] = {
    {&CreateNewReport, ProjectKind::List, false, nullptr, "Marrowdale Report"},
    {&EditReport, ProjectKind::List, true, "BankNoteList.lst", nullptr},
    {&CreateLabels, ProjectKind::Label, false, nullptr, "Marrowdale Labels"},
    {&EditLabels, ProjectKind::Label, true, "NoteLabels3x10.lbl", nullptr},
    {&CreateFileCard, ProjectKind::Card, false, nullptr, "Marrowdale File Cards"},
    {&EditFileCards, ProjectKind::Card, true, "itemdetail.crd", nullptr},
};

// Each test gets a temporary Reports folder holding the shipped projects, plus scripted prompts.
// The designer and dialog runners are cleared at construction and restored in TearDown.
class DesignerCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallShippedProjects(Reports(), &written, &error));
        m_context.reportsFolder = Reports();
    }
    void TearDown() override
    {
        // Restoring the saved runners keeps a runner installed by one test out of the next.
        SetDesignerRunner(m_previousRunner);
        SetDialogRunner(m_previousDialogs);
        // Every scripted answer must be consumed, so an answer queued for a prompt that never
        // appeared fails the test.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
    }

    QString Reports() const { return m_dir.filePath(QStringLiteral("Reports")); }

    QTemporaryDir m_dir;
    ScopedScriptedPrompts m_prompts;
    DesignerCommandContext m_context;
    // Member initializers run before SetUp, so the earlier runners are saved and nulled before any
    // test body installs its own.
    DesignerRunner m_previousRunner = SetDesignerRunner(nullptr);
    DialogRunner m_previousDialogs = SetDialogRunner(nullptr);
};

// Picks the named project in the engine's selection dialog; records what it listed.
DialogRunner Choose(const QString& name, QStringList* listed)
{
    // The runner holds listed by pointer, so that list must outlive every dialog the runner
    // handles.
    return [name, listed](QDialog& d) {
        auto* dlg = dynamic_cast<CProjectSelectDialog*>(&d);
        if (!dlg) {
            ADD_FAILURE() << "unexpected dialog " << d.metaObject()->className();
            return int(QDialog::Rejected);
        }
        // Every entry is recorded, not just the chosen one, so the caller can check that only
        // files of the right extension were offered.
        for (int i = 0; i < dlg->List()->count(); ++i) {
            listed->append(dlg->List()->item(i)->text());
            if (dlg->List()->item(i)->text() == name)
                dlg->List()->setCurrentRow(i);
        }
        // Accepted even when name is not listed. The current row is then whatever the dialog had.
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(DesignerCommands, EachCommandMakesOrEditsItsKind)
{
    // Taken once, so the folder can be compared inside the designer and again after each command
    // returns.
    const QString cwd = QDir::currentPath();
    for (const CommandCase& c : kCases) {
        const QString ext = ProjectExtension(c.kind);
        SCOPED_TRACE(ext.toStdString() + (c.edit ? " edit" : " create"));
        QStringList listed;
        // Only the edit commands show the project selection dialog, so only they get a chooser.
        if (c.edit)
            SetDialogRunner(Choose(QLatin1String(c.existing), &listed));
        // Edits save back into the chosen shipped file. Creations save to Mine.<ext>, which is
        // removed at the end of the case so later cases start without it.
        const QString target = c.edit ? QDir(Reports()).filePath(QLatin1String(c.existing))
                                      : QDir(Reports()).filePath(QStringLiteral("Mine.") + ext);
        int designed = 0;
        QRect before;
        // The runner takes the place of interactive use. It runs with the window, makes one
        // change, saves and closes, and designed counts how often it ran.
        SetDesignerRunner([&](CDesignerWindow& w) {
            ++designed;
            CDesignerDocument* doc = w.Document();
            EXPECT_EQ(doc->Kind(), c.kind);
            EXPECT_EQ(QDir::currentPath(), cwd) << "the designer runs without a change of folder";
            EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Designer - ")));
            // Lists get the report data, labels and cards the note variables.
            const DeclaredName* country = doc->Declarations().FindName(QStringLiteral("BankNote.Country"));
            ASSERT_TRUE(country);
            // Lists declare BankNote.Country as a table field and the other kinds as a variable.
            // Only lists declare tables, eight of them.
            EXPECT_EQ(country->variable, c.kind != ProjectKind::List);
            EXPECT_EQ(doc->Declarations().Tables().size(), c.kind == ProjectKind::List ? 8 : 0);
            if (c.edit) {
                EXPECT_EQ(QDir::cleanPath(doc->Path()), QDir::cleanPath(target));
                // The first frame is kept for the check after the command returns. Object 0 is
                // then selected and announced, so Nudge moves it 2000 units down.
                before = doc->Project().objects[0].frame;
                w.Scene()->SelectRefs({ItemRef::Object(0)});
                emit w.Scene()->selectionChanged();
                w.Nudge(0, 2000);
                EXPECT_TRUE(w.Save());
            } else {
                EXPECT_TRUE(doc->Path().isEmpty());
                EXPECT_EQ(doc->Project().description, QLatin1String(c.description));
                // One text object is inserted, so the saved file must hold exactly one object.
                w.Action(QStringLiteral("insertText"))->trigger();
                // The save dialog's recorded question must propose the reports folder and the
                // kind's extension.
                m_prompts.AnswerSaveFile(target);
                EXPECT_TRUE(w.Save());
                EXPECT_EQ(m_prompts.Questions().last().file.initialDir, Reports())
                    << "a new project is proposed in the reports folder";
                EXPECT_EQ(m_prompts.Questions().last().file.defaultExt, ext);
            }
            EXPECT_TRUE(w.close());
        });
        // Returns after the runner has closed the window, so designed must be exactly 1 by now.
        EXPECT_EQ(c.run(m_context), kJobOk);
        EXPECT_EQ(designed, 1);
        EXPECT_EQ(QDir::currentPath(), cwd);
        CReportProject saved;
        QString error;
        ASSERT_TRUE(CReportProject::Load(target, &saved, &error)) << error.toStdString();
        EXPECT_EQ(saved.kind, c.kind);
        if (c.edit) {
            // The edit must have reached the file: the first frame is the recorded one moved 2000
            // units down.
            EXPECT_EQ(saved.objects[0].frame, before.translated(0, 2000));
            EXPECT_FALSE(listed.isEmpty());
            for (const QString& f : listed)
                EXPECT_TRUE(f.endsWith(QLatin1Char('.') + ext)) << f.toStdString();
        } else {
            EXPECT_EQ(saved.objects.size(), 1);
            EXPECT_EQ(saved.description, QLatin1String(c.description));
            QFile::remove(target);
        }
    }
}

TEST_F(DesignerCommands, CancelledChoiceOpensNothingAndSaysNothing)
{
    // Every dialog is rejected, which cancels each edit command's project choice.
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    bool designed = false;
    SetDesignerRunner([&designed](CDesignerWindow&) { designed = true; });
    // Each edit command must report kJobUserAbort without opening the designer or showing a
    // message.
    for (auto run : {&EditReport, &EditLabels, &EditFileCards})
        EXPECT_EQ(run(m_context), kJobUserAbort);
    EXPECT_FALSE(designed);
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(DesignerCommands, DesignerFailureIsReported)
{
    // The shipped list project is overwritten with bytes that are not a project, so loading fails
    // after it is chosen.
    const QString path = QDir(Reports()).filePath(QStringLiteral("BankNoteList.lst"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a project");
    f.close();
    QStringList listed;
    SetDialogRunner(Choose(QStringLiteral("BankNoteList.lst"), &listed));
    bool designed = false;
    SetDesignerRunner([&designed](CDesignerWindow&) { designed = true; });
    // Two messages are expected in this order: the load error naming the file, then the designer's
    // failure notice. TearDown fails if either is left unused.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("BankNoteList.lst is damaged"))
        .AnswerMessage(IDOK, QStringLiteral("The report designer could not open the project."));
    EXPECT_EQ(EditReport(m_context), kJobBadProject);
    EXPECT_FALSE(designed);
}

TEST_F(DesignerCommands, MenuTable)
{
    // Only the first and last of the six entries are checked for id, menu text and handler.
    const QList<DesignerCommand> commands = rpt::DesignerCommands();
    ASSERT_EQ(commands.size(), 6);
    EXPECT_EQ(commands[0].id, 32835);
    EXPECT_STREQ(commands[0].menuText, "Create New Report...");
    EXPECT_EQ(commands[0].run, &CreateNewReport);
    EXPECT_EQ(commands[5].id, 32841);
    EXPECT_STREQ(commands[5].menuText, "Edit File Cards...");
    EXPECT_EQ(commands[5].run, &EditFileCards);
}
