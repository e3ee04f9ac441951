// The program's report data as the engine learns it: the eight tables, the
// two relations, the variables and the forty sort orders of list projects,
// every field with its type code and sample, and the variables of label and
// file-card projects. Kept as data so that the designer, the declaring code
// and the tests read one table.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rpt {

class CReportJob;

struct ReportFieldDecl
{
    const char* name;
    quint32 typeCode;
    const char* sample; // the declared sample; nullptr: not declared for list projects
};

struct ReportSortOrderDecl
{
    const char* table;
    const char* id;
    const char* display; // nullptr: the identifier itself
};

// What the declarations take from the running program.
struct ReportDataContext
{
    QString startDate; // "%Y%m%d", or empty for a null date
    QString endDate;
    QString notCheckedPath; // the empty check-box picture, sample of "NationalNote.Checkbox"
};

// Declares everything a list project may use, in the program's order.
void DeclareReportData(CReportJob& job, const ReportDataContext& context);
// Declares the variables of label and file-card projects.
void DeclareCardData(CReportJob& job);

// The names whose use decides which rows "Output Report Using" prints.
QStringList CountedNoteFields();
QStringList CountedVarietyFields();
QStringList CountedValueFields();
// Adds 1 to a counter for each of its names the loaded project uses.
void CountUsedFields(const CReportJob& job, int* notes, int* varieties, int* values);

} // namespace rpt
