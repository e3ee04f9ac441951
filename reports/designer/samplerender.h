// Pictures of the designer's objects drawn by the engine itself, with the
// declared sample values in place of data, so that the page shows them as
// they will print.
#pragma once

#include "reports/designer/designerdocument.h"

#include <QImage>

namespace rpt {

// One item (a free object, or the container with three sample rows of each
// table) drawn at pxPerUnit pixels per 1/1000 mm; the image covers the
// item's frame on the paper. A null image and *error when a formula of the
// item does not compile.
QImage RenderItemSample(const CReportProject& project, const ItemRef& ref, const CReportDeclarations& decl,
                        double pxPerUnit, QString* error);
// One label of a label project with all its objects; the image covers the
// label's frame.
QImage RenderLabelSample(const CReportProject& project, const CReportDeclarations& decl, double pxPerUnit,
                         QString* error);

// Fills a job with declarations (tables, relations, sort orders, fields,
// variables) as the program would declare them.
class CReportJob;
void DeclareInto(CReportJob& job, const CReportDeclarations& decl);
// Pushes sample rows through a started job: three rows of every table the
// project asks for (lists), a sheet of labels, or one card. Answers the
// last result (kJobUserAbort when cancelled).
int PushSampleRows(CReportJob& job, const CReportDeclarations& decl, ProjectKind kind, int labelsPerSheet);

} // namespace rpt
