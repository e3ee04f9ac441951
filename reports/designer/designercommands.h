// The six designer commands of the Reporting menu: create or edit a list
// report, a label project or a file-card project in the reports folder.
// Each runs one job from open to close: options, declarations of the
// program's data (report data for lists, note variables for labels and
// cards), the project choice for the edit commands, then the designer.
// The reports folder is passed in; the process's current folder is never
// changed.
#pragma once

#include "reports/designer/designer.h"
#include "reports/engine/reportdata.h"

#include <QList>
#include <QString>

class QWidget;

namespace rpt {

struct DesignerCommandContext
{
    QWidget* parent = nullptr;
    // The reports folder, where new projects are proposed and existing ones chosen.
    QString reportsFolder;
    // The collection file the program has open: no project is saved into it.
    QString openCollection;
    // What the list declarations take from the program (date range, check-box picture).
    ReportDataContext reportData;
    // Real rows for the designer's preview; without them it prints the samples.
    DesignerDataSource listData;
    DesignerDataSource cardData;
};

int CreateNewReport(const DesignerCommandContext& context); // "Create New Report..."
int EditReport(const DesignerCommandContext& context);      // "Edit Report..."
int CreateLabels(const DesignerCommandContext& context);    // "Create Labels..."
int EditLabels(const DesignerCommandContext& context);      // "Edit Labels..."
int CreateFileCard(const DesignerCommandContext& context);  // "Create File Card..."
int EditFileCards(const DesignerCommandContext& context);   // "Edit File Cards..."

// The commands with their ids and menu texts, for the main frame's menus.
struct DesignerCommand
{
    int id;
    const char* menuText;
    int (*run)(const DesignerCommandContext& context);
};
QList<DesignerCommand> DesignerCommands();

} // namespace rpt
