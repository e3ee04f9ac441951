// The edits of the designer as plain functions on a project: placing new
// objects and table columns, moving, aligning, deleting, copying and
// pasting. The window turns each into one undoable step.
#pragma once

#include "reports/designer/designerdocument.h"

#include <QByteArray>
#include <QList>
#include <QRect>

namespace rpt {

// A table of the container: its index in container.tables, then the
// indices through childTables.
using TablePath = QList<int>;

ReportTable* TableAt(CReportProject* project, const TablePath& path);
const ReportTable* TableAt(const CReportProject& project, const TablePath& path);
// Every table of the container, parents before their children.
QList<TablePath> AllTables(const CReportProject& project);
// The declared table whose rows a table prints ("NotebookItem" for
// "BankNote.Asset2NotebookItems"); empty when it names nothing declared.
QString DeclaredTableOf(const CReportProject& project, const TablePath& path,
                        const CReportDeclarations& decl);

// Where free objects are measured from: the first label's corner on a label
// sheet, else the paper's corner.
QPoint ObjectOrigin(const CReportProject& project);
// An item's frame on the paper (label objects: on the first label).
QRect ItemFrame(const CReportProject& project, const ItemRef& ref);
void SetItemFrame(CReportProject* project, const ItemRef& ref, const QRect& paperFrame);
bool IsValidRef(const CReportProject& project, const ItemRef& ref);

// A text constant of the formula language ("it's" -> 'it''s').
QString QuotedText(const QString& text);
// "Country" of "BankNote.Country".
QString HeadingOf(const QString& name);

// A new object of the type with the designer's defaults.
ReportObject NewObject(ReportObject::Type type, const QRect& frame);
// An object that prints a declared name: a picture for pictures, a bar code
// for bar codes, HTML for HTML, else a text; topLeft is measured as frames are.
ReportObject ObjectForName(const DeclaredName& name, const QPoint& topLeft);
// The container a list project gets: the area inside the margins below room
// for a title, one table on the first declared root table.
ReportContainer NewContainer(const CReportProject& project, const CReportDeclarations& decl);
// A table cell printing the declared name.
TableCell CellForName(const DeclaredName& name);

// The column a point falls into: x from the container's left edge; the
// count of data cells whose middle lies left of it.
int ColumnAtX(const ReportTable& table, qint32 x);
// Inserts a column for the name: its heading in the first header line and
// the name in the first data line (made when missing), at column (clamped).
// Answers the column's index.
int InsertColumn(CReportProject* project, const TablePath& path, int column, const DeclaredName& name);
// The table a name belongs in: the preferred one when it reads the name's
// table, else the first that does, else the preferred one, else the first.
TablePath TableForName(const CReportProject& project, const QString& name, const CReportDeclarations& decl,
                       const TablePath& preferred);

void DeleteItems(CReportProject* project, const Selection& selection);
void MoveItems(CReportProject* project, const Selection& selection, qint32 dx, qint32 dy);

enum class Alignment { Left, HCenter, Right, Top, VCenter, Bottom };
// Aligns the selected items on the edge or centre of their common frame.
void AlignItems(CReportProject* project, const Selection& selection, Alignment how);

// The clipboard's form of the selected items: a project holding them.
QByteArray CopyItems(const CReportProject& project, const Selection& selection);
extern const char* const kItemsMimeType;
// Adds the items of a copied project, moved by offset; *pasted selects
// them. False with *error when the data is no project or holds nothing
// this project can take.
bool PasteItems(CReportProject* project, const QByteArray& data, qint32 offset, Selection* pasted,
                QString* error);

} // namespace rpt
