/*
 * Opens the report designer window and prints projects for its preview. OpenDesigner loads or
 * creates the CDesignerDocument and runs a CDesignerWindow until it closes, through the runner
 * SetDesignerRunner installed or else a local event loop. DefineLayout turns a report job's type
 * code and text options into DesignerOptions before calling OpenDesigner. PreviewProject saves a
 * project into a temporary folder and prints it through a job of its own, with the data source's
 * rows or the declared samples.
 */
#include "reports/designer/designer.h"

#include "platform/ui/prompt.h"
#include "reports/designer/designerwindow.h"
#include "reports/designer/samplerender.h"
#include "reports/engine/reportjob.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

namespace rpt {

namespace {

DesignerRunner& Runner()
{
    // Empty by default, so RunWindow runs its own loop.
    static DesignerRunner runner;
    return runner;
}

void RunWindow(CDesignerWindow& window)
{
    if (Runner()) {
        Runner()(window);
        return;
    }
    // Modal to the program, as the engine's other dialogs are.
    QEventLoop loop;
    // The window lives on OpenDesigner's stack, so the loop blocks until Closed and the window is
    // destroyed only after that.
    QObject::connect(&window, &CDesignerWindow::Closed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
}

} // namespace

DesignerRunner SetDesignerRunner(DesignerRunner runner)
{
    // The previous runner is returned so a test can put it back.
    DesignerRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

int OpenDesigner(QWidget* parent, const QString& projectPath, ProjectKind kind,
                 const CReportDeclarations& decl, const DesignerOptions& options)
{
    std::unique_ptr<CDesignerDocument> doc;
    if (projectPath.isEmpty()) {
        doc = std::make_unique<CDesignerDocument>(
            CDesignerDocument::NewProject(kind, options.newProjectDescription), QString(), decl);
    } else {
        QString error;
        doc = CDesignerDocument::Open(projectPath, decl, &error);
        if (!doc) {
            Prompts().MessageBox(error, options.title, MB_OK | MB_ICONWARNING);
            return kJobBadProject;
        }
        // A project of another kind is refused even though the file opened.
        if (doc->Kind() != kind) {
            Prompts().MessageBox(QStringLiteral("The project file %1 is not a project of the kind asked for")
                                     .arg(QDir::toNativeSeparators(projectPath)),
                                 options.title, MB_OK | MB_ICONWARNING);
            return kJobBadProject;
        }
    }
    CDesignerWindow window(std::move(doc), options, parent);
    RunWindow(window);
    // kJobOk whatever the user did in the window.
    return kJobOk;
}

int DefineLayout(CReportJob& job, QWidget* parent, const QString& title, int type, const QString& path,
                 const DesignerOptions& options)
{
    if (!job.IsOpen())
        return kJobBadArgument;
    // The low eight bits give the kind, and only kTypeLabel to kTypeCard pass; higher bits carry
    // flags such as kTypeNewFlag.
    const int kind = type & 0xff;
    if (kind < kTypeLabel || kind > kTypeCard)
        return kJobBadArgument;
    const bool fresh = (type & kTypeNewFlag) != 0;
    DesignerOptions o = options;
    if (!title.isEmpty())
        o.title = title;
    if (o.openCollection.isEmpty())
        o.openCollection = job.OpenCollection();
    // A new list starts with the job's report title; new labels and cards start with the label
    // title.
    if (fresh && o.newProjectDescription.isEmpty())
        o.newProjectDescription = job.GetTextOption(kind == kTypeList ? kTextReportTitle : kTextLabelTitle);
    // A new project ignores path.
    return OpenDesigner(parent, fresh ? QString() : path, static_cast<ProjectKind>(kind), job.Declarations(),
                        o);
}

bool PreviewProject(const CReportProject& project, const CReportDeclarations& decl,
                    const DesignerDataSource& source, QWidget* parent, const QString& target,
                    const QString& file, QString* error)
{
    // The folder and the project saved in it are removed when dir goes out of scope at return.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("The preview's temporary folder cannot be created");
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("preview.") + ProjectExtension(project.kind));
    if (!project.Save(path, error))
        return false;
    CReportJob job;
    if (job.OpenJob(-1) < 0) {
        *error = job.LastErrorText();
        return false;
    }
    DeclareInto(job, decl);
    job.SetTextOption(kTextExportTarget, target);
    job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    if (!file.isEmpty())
        job.SetExportOption(QString(), QStringLiteral("Export.File"), file);
    const int type = static_cast<int>(project.kind);
    int r = job.StartPrinting(type, path, 0x800, 0, nullptr, project.description);
    if (r < 0) {
        *error = job.LastErrorText();
        job.CloseJob();
        return false;
    }
    r = source ? source(job, parent) : PushSampleRows(job, decl, project.kind, project.grid.LabelsPerSheet());
    // Ended even when pushing rows failed, so the job is not left printing.
    const int end = job.EndPrinting(0);
    // A user abort is not a failure, but it shows no preview.
    if (end < 0 || (r < 0 && r != kJobUserAbort)) {
        *error = job.LastErrorText().isEmpty()
                     ? QStringLiteral("The preview could not be printed (%1)").arg(r)
                     : job.LastErrorText();
        job.CloseJob();
        return false;
    }
    if (target == QLatin1String(kTargetPreview) && r != kJobUserAbort) {
        job.ShowPreview(path, QString(), parent);
        // The preview files go once the preview window returns.
        job.DeletePreviewFiles(path, QString());
    }
    // Closed on every path after OpenJob succeeded.
    job.CloseJob();
    return true;
}

} // namespace rpt
