// The values of the report data, row by row: the fields of list projects
// and the variables of label and file-card projects. Every routine asks
// first whether the loaded project uses a name and computes only those
// (the picture look-ups, HTML pages and owned-quantity queries cost).
#pragma once

#include <QString>
#include <QtGlobal>

class CCollectionItemsSet;
class CAttachmentsSet;
class CCustomersSet;
class CDealersSet;
class CDisplayRecord;
class CNationalDataSet;
class CNotebookItemSet;
class CAppContext;
class COleCurrency;
class COleDateTime;

namespace rpt {
class CReportJob;
}

namespace reports {

class CReportBeside;
class IReportCatalog;

// Where the values of a row go.
class IReportDefiner
{
public:
    virtual ~IReportDefiner() = default;
    virtual bool IsUsed(const QString& name) = 0;
    // A value without a type code (plain text).
    virtual void Define(const QString& name, const QString& text) = 0;
    virtual void DefineTyped(const QString& name, const QString& text, quint32 typeCode) = 0;
    // An amount of money (CurrencyText): a number the report shows and sums
    // as money.
    virtual void DefineAmount(const QString& name, const QString& text) = 0;
    // Variables (cards and labels) rather than fields.
    virtual bool ForVariables() const = 0;
    // What a row read beside the window takes from the window instead of
    // the window's settings (taken as its loop started); null for a row
    // defined on the window's thread, which reads the window's own.
    virtual CReportBeside* Beside() const { return nullptr; }
};

// The fields or the variables of a running job.
class CJobDefiner : public IReportDefiner
{
public:
    CJobDefiner(rpt::CReportJob& job, bool variables) : m_job(job), m_variables(variables) {}
    bool IsUsed(const QString& name) override;
    void Define(const QString& name, const QString& text) override;
    void DefineTyped(const QString& name, const QString& text, quint32 typeCode) override;
    void DefineAmount(const QString& name, const QString& text) override;
    bool ForVariables() const override { return m_variables; }

private:
    rpt::CReportJob& m_job;
    bool m_variables;
};

// Currency as the engine reads typed numbers: the shortest decimal form in
// the user's locale, no symbol.
QString CurrencyText(const COleCurrency& value);
// "%Y%m%d", empty for a null or invalid date.
QString ReportDateText(const COleDateTime& date);
// True when the amount counts as none: null, invalid or exactly 0.
bool IsZeroAmount(const COleCurrency& value);

// "BankNote" of the note the set stands on, as fields or as variables (by
// the definer).
void DefineNoteValues(IReportDefiner& out, CCollectionItemsSet& set);

// The other tables, from the row their record set stands on (those of the
// catalogue: IReportCatalog).
void DefineCustomerFields(IReportDefiner& out, CCustomersSet& set);
void DefineDealerFields(IReportDefiner& out, CDealersSet& set);
void DefineAttachmentFields(IReportDefiner& out, CAttachmentsSet& set);
void DefineNotebookItemFields(IReportDefiner& out, CNotebookItemSet& set);
void DefineNationalNoteFields(IReportDefiner& out, CNationalDataSet& set);

// The fields of a list's row when its set is of the routine's class (the
// notes, a catalogue or a value table); nothing for any other set.
void DefineNoteRow(IReportDefiner& out, CDisplayRecord& set);
// The catalogue fields of a list's row: a catalogue row's own, a note's or a
// value row's from its variety (read in the context's collection file).
void DefineVarietyRow(IReportDefiner& out, CDisplayRecord& set, const IReportCatalog& catalog,
                      CAppContext& context);

// The fields of a report table's row, by the class of its record set; false
// for a set of no report table.
bool DefineTableRow(IReportDefiner& out, CDisplayRecord& set, const IReportCatalog& catalog);

} // namespace reports
