// Helpers of the designer's tests: the program's declarations, designer
// windows shown offscreen, and drags and drops sent as the window system
// would send them.
#pragma once

#include "reports/designer/designerwindow.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"

#include <QMimeData>
#include <QPoint>
#include <QString>
#include <memory>

namespace dtest {

// What the report commands declare: the report data for lists, the note
// variables for labels and cards.
rpt::CReportDeclarations DeclarationsFor(rpt::ProjectKind kind);

// A designer window over a project file (or a new project when path is
// empty), shown at a known size. Null when the file does not open.
std::unique_ptr<rpt::CDesignerWindow> OpenWindow(const QString& path, rpt::ProjectKind kind);

// The drag data the field list gives for names.
QMimeData* NamesMime(rpt::CDesignerWindow& window, const QStringList& names);
// Enter, move and drop of mime on a widget at pos (the mime is consumed).
void Drop(QWidget* target, const QPoint& pos, QMimeData* mime);
// A left-button drag on the page from one point of the paper to another.
void DragOnPage(rpt::CDesignerWindow& window, const QPointF& from, const QPointF& to);
// The point of the view's viewport that shows a point of the paper.
QPoint ViewPoint(rpt::CDesignerWindow& window, const QPointF& scene);

// Where screenshots for the documentation go (empty: nowhere).
QString ScreenshotDir();
void KeepScreenshot(QWidget& widget, const QString& name);

} // namespace dtest
