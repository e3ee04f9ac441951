/*
 * Runs the six designer menu commands through one shared path. Each public entry point passes a
 * Command to Run, which opens a report job and applies that command's options through SetOptions.
 * For an edit command, Run then lets the user pick an existing project; after that it declares the
 * program's data and opens the layout designer. Every path that gets past the open check closes
 * the job before returning. DesignerCommands pairs each entry point with its menu id and menu text
 * so that a menu can be built from the list.
 */
#include "reports/designer/designercommands.h"

#include "platform/ui/prompt.h"
#include "reports/engine/reportjob.h"
#include "res/commands.h"

#include <QDir>

namespace rpt {

namespace {

// Create commands start a new project and Edit commands first let the user choose one. Run maps
// the three pairs onto the list, label and card project types.
enum class Command { CreateReport, EditReport, CreateLabels, EditLabels, CreateCard, EditCards };

// The numeric option ids are passed on as they stand. Only the create commands set titles, apart
// from EditReport, which also sets the document title.
void SetOptions(CReportJob& job, Command c)
{
    // Shared by both report commands: it sets the export option named for sending as mail to "0".
    auto mail = [&job] {
        job.SetExportOption(QString(), QStringLiteral("Export.SendAsMailAvailable"), QStringLiteral("0"));
    };
    switch (c) {
    case Command::CreateReport:
        job.SetOption(100, 1);
        job.SetOption(0, 1);
        job.SetOption(20, 1);
        mail();
        job.SetTextOption(kTextDocumentTitle, QStringLiteral("Marrowdale Report"));
        job.SetTextOption(kTextReportTitle, QStringLiteral("Marrowdale Report"));
        job.SetOption(9, 1);
        job.SetOption(99, 2);
        job.SetOption(22, 1);
        break;
    case Command::EditReport:
        job.SetOption(100, 1);
        job.SetOption(0, 1);
        job.SetOption(20, 1);
        mail();
        job.SetOption(22, 1);
        job.SetTextOption(kTextDocumentTitle, QStringLiteral("Marrowdale Report"));
        job.SetOption(9, 1);
        break;
    case Command::CreateLabels:
    // Labels and cards get the same options and differ only in their title, which goes to both the
    // document title and the label title.
    case Command::CreateCard: {
        const QString title = c == Command::CreateLabels ? QStringLiteral("Marrowdale Labels")
                                                         : QStringLiteral("Marrowdale File Cards");
        job.SetOption(100, 1);
        job.SetOption(0, 1);
        job.SetOption(22, 1);
        job.SetOption(9, 1);
        job.SetTextOption(kTextDocumentTitle, title);
        job.SetTextOption(kTextLabelTitle, title);
        break;
    }
    case Command::EditLabels:
    case Command::EditCards:
        job.SetOption(100, 1);
        job.SetOption(0, 1);
        job.SetOption(9, 1);
        break;
    }
}

// Returns the designer's result. It returns early with the OpenJob code when the job cannot be
// initialised, or with the project dialog's result when that result is negative.
int Run(const DesignerCommandContext& ctx, Command c)
{
    // Both values come from the command alone; for example, EditLabels gives edit true and type
    // kTypeLabel.
    const bool edit = c == Command::EditReport || c == Command::EditLabels || c == Command::EditCards;
    const int type = c == Command::CreateReport || c == Command::EditReport   ? kTypeList
                     : c == Command::CreateLabels || c == Command::EditLabels ? kTypeLabel
                                                                              : kTypeCard;
    CReportJob job;
    // Only EditReport passes 1 to OpenJob; every other command passes -1.
    const int opened = job.OpenJob(c == Command::EditReport ? 1 : -1);
    // Only kJobCannotInit stops here, and since no job was opened there is nothing to close.
    if (opened == kJobCannotInit) {
        Prompts().MessageBox(OpenJobFailureText(opened), QStringLiteral("Marrowdale"), MB_OK | MB_ICONERROR);
        return opened;
    }
    SetOptions(job, c);
    QString path;
    if (edit) {
        // The edit dialog starts from this kind's project file pattern inside the reports folder,
        // so the process's current folder plays no part.
        path = QDir(ctx.reportsFolder).filePath(ProjectPattern(static_cast<ProjectKind>(type)));
        // kTypeEditFlag is or-ed into the type for choosing an existing project. A negative choice
        // closes the job and skips the designer.
        const int chosen = job.SelectProjectDialog(ctx.parent, QString(), type | kTypeEditFlag, path);
        if (chosen < 0) {
            job.CloseJob();
            return chosen;
        }
    }
    DesignerOptions options;
    options.reportsFolder = ctx.reportsFolder;
    options.openCollection = ctx.openCollection;
    // List projects get the report data declarations and the list rows; label and card projects
    // share the card declarations and the card rows.
    if (type == kTypeList) {
        DeclareReportData(job, ctx.reportData);
        options.dataSource = ctx.listData;
    } else {
        DeclareCardData(job);
        options.dataSource = ctx.cardData;
    }
    // A new project carries kTypeNewFlag, and its path is still empty here.
    const int r = DefineLayout(job, ctx.parent, QStringLiteral("Designer"), edit ? type : type | kTypeNewFlag,
                               path, options);
    // A failure only shows a warning; the job is still closed and r is returned unchanged.
    if (r < 0)
        Prompts().MessageBox(QString::fromLatin1(kDesignerFailedText), QStringLiteral("Marrowdale"),
                             MB_OK | MB_ICONWARNING);
    job.CloseJob();
    return r;
}

} // namespace

int CreateNewReport(const DesignerCommandContext& context)
{
    return Run(context, Command::CreateReport);
}

int EditReport(const DesignerCommandContext& context)
{
    return Run(context, Command::EditReport);
}

int CreateLabels(const DesignerCommandContext& context)
{
    return Run(context, Command::CreateLabels);
}

int EditLabels(const DesignerCommandContext& context)
{
    return Run(context, Command::EditLabels);
}

int CreateFileCard(const DesignerCommandContext& context)
{
    return Run(context, Command::CreateCard);
}

int EditFileCards(const DesignerCommandContext& context)
{
    return Run(context, Command::EditCards);
}

// Each entry ties a command id from res/commands.h and its menu text to the function that runs it.
QList<DesignerCommand> DesignerCommands()
{
    return {
        {cmd::ID_REPORT_CREATE, "Create New Report...", &CreateNewReport},
        {cmd::ID_REPORT_EDIT, "Edit Report...", &EditReport},
        {cmd::ID_LABELS_CREATE, "Create Labels...", &CreateLabels},
        {cmd::ID_LABELS_EDIT, "Edit Labels...", &EditLabels},
        {cmd::ID_FILECARD_CREATE, "Create File Card...", &CreateFileCard},
        {cmd::ID_FILECARD_EDIT, "Edit File Cards...", &EditFileCards},
    };
}

} // namespace rpt
