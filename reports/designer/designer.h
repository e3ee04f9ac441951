// The report designer: a window of the program in which the user makes and
// changes list reports, label sheets and file cards with the names the
// program declared. The report commands open it through DefineLayout on
// their job; OpenDesigner opens it on a project file directly.
#pragma once

#include "reports/engine/declarations.h"
#include "reports/engine/reportproject.h"

#include <QString>
#include <functional>

class QWidget;

namespace rpt {

class CReportJob;
class CDesignerWindow;

// Pushes the program's real rows through a started job: the command's own
// print loop (tables and child tables for lists, one Print per note for
// labels and cards). Answers the last result of the job.
using DesignerDataSource = std::function<int(CReportJob& job, QWidget* parent)>;

struct DesignerOptions
{
    QString title = QStringLiteral("Designer");
    // The description a new project starts with.
    QString newProjectDescription;
    // Where "Save As" proposes new projects; empty: the project's own folder.
    QString reportsFolder;
    // The collection file the program has open (empty: none): a project is
    // never saved into it or into a file kept beside it.
    QString openCollection;
    // The preview prints these rows; without one it prints the declared samples.
    DesignerDataSource dataSource;
};

// Opens the designer on projectPath, or on a new project of the kind when
// the path is empty, and returns when the window is closed: kJobOk (0). A
// missing or damaged project is reported in a message box and nothing opens:
// kJobBadProject.
int OpenDesigner(QWidget* parent, const QString& projectPath, ProjectKind kind,
                 const CReportDeclarations& decl, const DesignerOptions& options = DesignerOptions());

// The designer on a job, as the report commands call it: the job's
// declarations, the project type (1 labels, 2 list, 3 file card; plus
// kTypeNewFlag for a new project, which text option 31 or 29 describes) and
// the project's path. Answers kJobOk, kJobBadArgument for an unknown type or
// a closed job, kJobBadProject when the project cannot be opened.
int DefineLayout(CReportJob& job, QWidget* parent, const QString& title, int type, const QString& path,
                 const DesignerOptions& options = DesignerOptions());
// What the report commands tell when DefineLayout fails.
inline constexpr const char* kDesignerFailedText = "The report designer could not open the project.";

// Runs the modal designer window. Tests install a runner that works the
// window and closes it; by default the window runs until it is closed.
using DesignerRunner = std::function<void(CDesignerWindow& window)>;
DesignerRunner SetDesignerRunner(DesignerRunner runner);

// Prints a project through a job of its own: the samples (or the data
// source's rows) to the target ("PRV" shows the engine's preview; "PDF"
// and the other file outputs write file). False with *error on failure.
bool PreviewProject(const CReportProject& project, const CReportDeclarations& decl,
                    const DesignerDataSource& source, QWidget* parent, const QString& target,
                    const QString& file, QString* error);

} // namespace rpt
