// The catalogue's side of the reports: its record sets and their fields as
// the report loops read them, and the rows of a variety list for the
// selection loops.
#pragma once

#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportdrivers.h"

class CValueItemsSet;
class CVarietiesSet;
class CYearsListCtrl;

namespace reports {

// The varieties ("Database") and value rows ("Values") of the report loops.
class CCatalogReportTables : public IReportCatalog
{
public:
    std::unique_ptr<CDisplayRecord> MakeVarieties(CAppContext& context,
                                                  CDaoDatabase* pDatabase) const override;
    std::unique_ptr<CDisplayRecord> MakeValues(CAppContext& context, CDaoDatabase* pDatabase) const override;
    bool VarietiesQuery(CDisplayRecord& set, CCoinCollObject* pNode, NotesQuery& query) const override;
    bool ValuesQuery(CDisplayRecord& set, CCoinCollObject* pNode, NotesQuery& query) const override;
    bool DefineVarietyFields(IReportDefiner& out, CDisplayRecord& set) const override;
    bool DefineValueFields(IReportDefiner& out, CDisplayRecord& set) const override;
    void DefineVarietyOf(IReportDefiner& out, CAppContext& context, CDaoDatabase* pDatabase,
                         qint32 varietyId) const override;
};

// The fields of the row the set stands on.
void DefineVarietyFields(IReportDefiner& out, CVarietiesSet& set);
void DefineValueFields(IReportDefiner& out, CValueItemsSet& set);

// The rows of a variety list for the loops: its record set, rows and
// selection; painting stops while a loop moves the set.
class CVarietyListRows : public IReportRows
{
public:
    explicit CVarietyListRows(CYearsListCtrl& list) : m_list(list) {}
    CDisplayRecord* RecordSet() override;
    QList<int> SelectedRows() override;
    int ItemCount() override;
    bool IsNotesList() override { return false; }
    bool IsValuesList() override { return false; }
    void SetRedraw(bool on) override;
    // Its set keeps the [Varieties] rows' keys.
    QString IdsOfKeysSql(int count) override;

private:
    CYearsListCtrl& m_list;
};

} // namespace reports
