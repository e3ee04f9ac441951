// The table loop of the report drivers: the root tables of a project read
// beside the window a chunk at a time, the child tables of a row read with
// its chunk once a row asked for them (else beside the window on their
// own), the slices of a page range read by their keys.

#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "reports/drivers/reportbeside.h"
#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportkeyedrows.h"
#include "reports/drivers/reportloopparts.h"
#include "reports/drivers/reportreader.h"
#include "reports/drivers/reportrowfeed.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/reportjob.h"

#include <climits>
#include <memory>

namespace reports {

using loopparts::Cancelled;
using loopparts::CountRows;
using loopparts::FooterWithPages;
using loopparts::PrintLineWithPages;
using loopparts::RecordedRows;

namespace {

// Points drivers' rows reader (and what its rows took from the window) at
// a reader while a loop reads its rows.
class RowsReader
{
public:
    RowsReader(CReportReader*& slot, CReportReader& reader, CReportBeside*& besideSlot, CReportBeside& beside)
        : m_slot(slot), m_besideSlot(besideSlot)
    {
        m_slot = &reader;
        m_besideSlot = &beside;
    }
    ~RowsReader()
    {
        m_slot = nullptr;
        m_besideSlot = nullptr;
    }
    RowsReader(const RowsReader&) = delete;
    RowsReader& operator=(const RowsReader&) = delete;

private:
    CReportReader*& m_slot;
    CReportBeside*& m_besideSlot;
};

// Reads the rows of query into rows through set (a child table's, on the
// report's connection), each row's fields and key; the set closed after.
void ReadChildRows(CDisplayRecord& set, const NotesQuery& query, const IReportCatalog& catalog,
                   const std::function<CRecordedRow()>& make, std::vector<CRecordedRow>& rows)
{
    query.Open(set, dbOpenForwardOnly, dbReadOnly);
    for (; !set.IsEOF(); set.MoveNext()) {
        rows.push_back(make());
        DefineTableRow(rows.back(), set, catalog);
        rows.back().key = set.GetID();
    }
    set.Close();
}

// Where a child table's statement is made of its set's own texts alone
// (no folder or window part), so it may be made beside the window.
bool PlainChildTable(const QString& table)
{
    return !ReportTableFrom(table).isEmpty();
}

} // namespace

int CReportDrivers::PrintTables(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    // The report's sets read through a connection of its own; the root
    // tables are opened off the window's thread.
    CReportBeside beside(m_host.Context().Settings());
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    CReportTables tables(m_host.Context(), reader.Database(), m_catalog);
    m_pReadTables = &tables;
    const RowsReader rowsReader(m_pRowsReader, reader, m_pRowsBeside, beside);
    struct Restore
    {
        CReportTables*& pTables;
        ~Restore() { pTables = nullptr; }
    } restore{m_pReadTables};

    int result = 0;
    int tableIndex = 0;
    QString table;
    QString sortText;
    const int rootCount = job.RootTableCount();
    const bool range = job.GetPrintOption(rpt::kPrnLastPage) != INT_MAX;
    do {
        const QString current = job.CurrentTable();
        if (!current.isEmpty())
            table = current;
        const QString sort = job.CurrentSortOrder();
        if (!sort.isEmpty())
            sortText = sort;
        CDisplayRecord* pSet = tables.Find(table);
        if (!pSet)
            break;
        const NotesQuery query = ReportTableQuery(*pSet, table, pNode, sortText, 0, QString(), m_catalog);
        if (query.IsEmpty())
            break;
        qint32 rowCount = -1;
        bool opened = false;
        // A page range needs only its first rows: the notes' keys are
        // sorted alone and the rows read as the pages take them, and the
        // rows are not counted (the progress goes by the pages).
        std::unique_ptr<CKeyedNoteRows> keyed;
        if (range && table == QLatin1String("BankNote") && !pSet->IsOpen() && CKeyedNoteRows::Fits(query))
            keyed = std::make_unique<CKeyedNoteRows>(reader.Database(), *pSet, query);
        const bool gathered = ReportFailures(DaoReport::Own, true, [&] {
            return reader.Gather(m_host.ReportParent(), [&] {
                if (keyed)
                    keyed->Open();
                else if (!pSet->IsOpen())
                    query.Open(*pSet, dbOpenForwardOnly, dbReadOnly);
                opened = true;
                if (!range && !pSet->IsEOF())
                    rowCount = CountRows(reader.Database(), query.ToUnorderedSql(), query.GetValues());
            });
        });
        if (!gathered) {
            keyed.reset();
            CloseReportTable(pSet);
            Cancelled(job);
            return rpt::kJobUserAbort;
        }
        if (!opened)
            break;
        result = PrintTableRows(job, pSet, table, pNode, tableIndex, rootCount, rowCount, keyed.get());
        keyed.reset();
        CloseReportTable(pSet);
        ++tableIndex;
    } while (result == rpt::kJobTableWanted && tableIndex <= rootCount);
    return result;
}

CDisplayRecord* CReportDrivers::OpenReportTable(const QString& table, CCoinCollObject* pNode,
                                                const QString& sortText, qint32 parentKey,
                                                const QString& parentTable)
{
    CDisplayRecord* pSet = (m_pReadTables ? *m_pReadTables : Tables()).Find(table);
    if (!pSet)
        return nullptr;
    if (pSet->IsOpen())
        return pSet;
    const NotesQuery query =
        ReportTableQuery(*pSet, table, pNode, sortText, parentKey, parentTable, m_catalog);
    if (query.IsEmpty())
        return nullptr;
    return ReportFailures(DaoReport::Own, static_cast<CDisplayRecord*>(nullptr), [&] {
        query.Open(*pSet, dbOpenDynaset);
        return pSet;
    });
}

void CReportDrivers::CloseReportTable(CDisplayRecord* pSet)
{
    if (pSet && pSet->IsOpen())
        pSet->Close();
}

void CReportDrivers::DefineRecordFields(rpt::CReportJob& job, CDisplayRecord& set, const QString& table)
{
    // The set's class names its table; the name plays no part.
    Q_UNUSED(table);
    CJobDefiner out(job, false);
    DefineTableRow(out, set, m_catalog);
}

void CReportDrivers::ReadPlannedChildren(CRecordedRow& row, const ChildPlan& plan,
                                         const std::function<CRecordedRow()>& make, CCoinCollObject* pNode,
                                         const QString& table) const
{
    for (const auto& [child, sort] : plan) {
        CDisplayRecord* pChild = m_pReadTables ? m_pReadTables->Find(child) : nullptr;
        if (!pChild || pChild->IsOpen())
            continue;
        const NotesQuery query = ReportTableQuery(*pChild, child, pNode, sort, row.key, table, m_catalog);
        if (query.IsEmpty())
            continue;
        if (!row.children)
            row.children = std::make_shared<std::vector<CRecordedRow::Child>>();
        row.children->push_back({child, sort, {}});
        ReadChildRows(*pChild, query, m_catalog, make, row.children->back().rows);
    }
}

int CReportDrivers::PrintChildTable(rpt::CReportJob& job, const QString& child, const QString& sortText,
                                    CCoinCollObject* pNode, qint32 parentKey, const QString& parentTable,
                                    int tableIndex, int rootCount, const CRecordedRow* pParentRow,
                                    ChildPlan* pPlan)
{
    if (const std::vector<CRecordedRow>* pRead =
            pParentRow ? pParentRow->ChildRows(child, sortText) : nullptr) {
        // Read with the parent's row.
        CRowFeed feed(
            HereRunner(),
            [pRead](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>&) {
                rows = *pRead;
                return false;
            },
            RecordedRows(job, false));
        return PrintTableRows(job, nullptr, child, pNode, tableIndex, rootCount, -1, nullptr, &feed);
    }
    // The next rows of the parent's table read this child's rows with them.
    const std::pair<QString, QString> planned{child, sortText};
    if (pPlan && PlainChildTable(child) && !pPlan->contains(planned))
        pPlan->append(planned);
    CDisplayRecord* pSet = m_pReadTables && m_pRowsReader ? m_pReadTables->Find(child) : nullptr;
    if (!pSet || pSet->IsOpen()) {
        // No set of its own to read (none, or the one being read above).
        CDisplayRecord* pChild = OpenReportTable(child, pNode, sortText, parentKey, parentTable);
        const int answer = PrintTableRows(job, pChild, child, pNode, tableIndex, rootCount, -1);
        CloseReportTable(pChild);
        return answer;
    }
    const NotesQuery query = ReportFailures(DaoReport::Own, NotesQuery(), [&] {
        return ReportTableQuery(*pSet, child, pNode, sortText, parentKey, parentTable, m_catalog);
    });
    // Without a statement only the footer prints.
    if (query.IsEmpty())
        return PrintTableRows(job, nullptr, child, pNode, tableIndex, rootCount, -1);
    // A child's few rows are read whole, beside the window, through the
    // report's connection (its root rows are not read ahead meanwhile).
    CRowFeed feed(
        BesideRunner(*m_pRowsReader, m_host.ReportParent(), false),
        [this, &set = *pSet, query](std::vector<CRecordedRow>& rows,
                                    const std::function<CRecordedRow()>& make) {
            ReadChildRows(set, query, m_catalog, make, rows);
            return false;
        },
        RecordedRows(job, false, m_pRowsBeside));
    const int answer = PrintTableRows(job, pSet, child, pNode, tableIndex, rootCount, -1, nullptr, &feed);
    CloseReportTable(pSet);
    return answer;
}

int CReportDrivers::PrintTableRows(rpt::CReportJob& job, CDisplayRecord* pSet, const QString& table,
                                   CCoinCollObject* pNode, int tableIndex, int rootCount, qint32 rowCount,
                                   CKeyedNoteRows* pKeyed, CRowFeed* pFed)
{
    const int lastPage = job.GetPrintOption(rpt::kPrnLastPage);
    int aborted = 0;
    // A root table's rows come read beside the window a chunk at a time (a
    // page range's a slice of keys at a time), a child table's whole
    // (pFed).
    // The child tables the rows asked for so far: a root table's next
    // rows are read with theirs.
    ChildPlan plan;
    const std::function<CRecordedRow()> makeChild = RecordedRows(job, false, m_pRowsBeside);
    std::unique_ptr<CRowFeed> feed;
    CRowFeed* pFeed = pFed;
    const bool read = RunReported(DaoReport::Own, [&] {
        if (pFed) {
            // Its rows all come in its first reading.
            if (!pFed->Current())
                return;
            rowCount = qint32(pFed->Left());
        } else if (!pSet || pSet->IsEOF()) {
            return;
        }
        // A scrollable set's rows are counted here; a root table's come
        // counted, read forward only.
        if (!pFed && pSet->GetType() != dbOpenForwardOnly) {
            pSet->MoveLast();
            rowCount = pSet->GetRecordCount();
            pSet->MoveFirst();
        }
        const int share = 100 / (rootCount > 0 ? rootCount : 1);
        qint32 position = 0;
        CReportReader* pReader = !pFed && pSet->GetType() == dbOpenForwardOnly ? m_pRowsReader : nullptr;
        if (pReader) {
            CRowFeed::ChunkReader chunks = SetChunks(
                *pSet, [this, &plan, &makeChild, pNode, &table](IReportDefiner& out, CDisplayRecord& row) {
                    DefineTableRow(out, row, m_catalog);
                    auto& recorded = static_cast<CRecordedRow&>(out);
                    recorded.key = row.GetID();
                    ReadPlannedChildren(recorded, plan, makeChild, pNode, table);
                });
            if (pKeyed)
                chunks = pKeyed->Chunks(std::move(chunks));
            feed = std::make_unique<CRowFeed>(BesideRunner(*pReader, m_host.ReportParent(), false),
                                              std::move(chunks), RecordedRows(job, false, m_pRowsBeside));
            pFeed = feed.get();
        }
        CJobDefiner out(job, false);
        const auto more = [&] { return pFeed ? pFeed->Current() != nullptr : !pSet->IsEOF(); };
        for (; rowCount != 0 && more(); ++position) {
            // Rows not counted for a page range: the share of its pages.
            float fraction = 0.0f;
            if (rowCount > 0)
                fraction = static_cast<float>(position) / static_cast<float>(rowCount);
            else if (lastPage != INT_MAX)
                fraction =
                    static_cast<float>(qMin(job.CurrentPage() - 1, lastPage)) / static_cast<float>(lastPage);
            job.Progress(QStringLiteral("Printing report..."),
                         static_cast<int>(static_cast<float>(share * tableIndex) +
                                          static_cast<float>(share) * fraction));
            qint32 key = 0;
            if (pFeed) {
                pFeed->Current()->ReplayInto(out);
                key = pFeed->Current()->key;
            } else {
                DefineRecordFields(job, *pSet, table);
                key = pSet->GetID();
            }
            int answer = PrintLineWithPages(job);
            // The child's rows, then its footer; a child without a set
            // prints its footer alone.
            while (answer == rpt::kJobTableWanted)
                answer = PrintChildTable(job, job.CurrentTable(), job.CurrentSortOrder(), pNode, key, table,
                                         tableIndex, rootCount, pFeed ? pFeed->Current() : nullptr,
                                         feed ? &plan : nullptr);
            if (answer == rpt::kJobUserAbort) {
                aborted = answer;
                return;
            }
            if (pFeed)
                pFeed->Advance();
            else
                pSet->MoveNext();
        }
    });
    // A Cancel or a failure while the rows were read beside the window:
    // nothing is output, and the failure was told once.
    if (pFeed && (!read || pFeed->Cancelled())) {
        Cancelled(job);
        return rpt::kJobUserAbort;
    }
    if (aborted)
        return aborted;
    return FooterWithPages(job);
}

} // namespace reports
