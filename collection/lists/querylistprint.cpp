/*
 * Reads the printed rows of the saved-queries list on a workspace and database of their own,
 * opened through writeworker::OpenWriter. The query holder is made from the list's holder by
 * NewHolderBeside. QueryRows bundles the connection, that holder and the printed row positions.
 * QueryRowTexts turns each visited row into cut cell texts, and QueryRecordRows hands each row on
 * as a CDisplayRecord. Both public openers return null when the connection cannot be opened, and
 * each Visit reads one slice of the stored positions through queryrowsbeside::ReadSteps.
 */
#include "collection/lists/querylistprint.h"

#include "data/records/querydisplayset.h"
#include "data/records/queryrowsbeside.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <algorithm>

namespace listprint {

namespace {

// A connection of its own and a holder made on the window's thread; the
// printing worker reads through both, and nothing of the window's.
class QueryRows
{
public:
    // The holder is made here, on the caller's thread. m_workspace is declared before m_db, so the
    // database is destroyed before the workspace it was opened in.
    QueryRows(std::unique_ptr<CDaoWorkspace> workspace, std::unique_ptr<CDaoDatabase> db,
              CQueryDisplaySet& list, QList<int> rows)
        : m_workspace(std::move(workspace)), m_db(std::move(db)), m_holder(list.NewHolderBeside()),
          m_rows(std::move(rows))
    {
    }
    ~QueryRows()
    {
        // A destructor must not throw, so a failing Close is swallowed and the caught exception
        // released through its Delete.
        try {
            m_db->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    QueryRows(const QueryRows&) = delete;
    QueryRows& operator=(const QueryRows&) = delete;

    // Visits the printed rows first to first + count - 1; a query gone since
    // the list was filled throws "No current record." (3021).
    void Visit(int first, int count, const queryrowsbeside::Visit& visit)
    {
        // Clamps the slice to the stored positions. With 10 rows, first 8 and count 5 reads 2, and
        // first 12 gives 0, so nothing is read. The step callback answers true for every step.
        count = std::max(0, std::min<int>(count, int(m_rows.size()) - first));
        if (count > 0)
            queryrowsbeside::ReadSteps(*m_db, *m_holder, m_rows.mid(first, count), visit,
                                       [](qint64) { return true; });
    }

private:
    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_db;
    std::unique_ptr<CQueryDisplaySet> m_holder;
    // Positions in the queries' file order, kept in print order; Visit's first and count index
    // this list, not the file.
    const QList<int> m_rows;
};

class QueryRowTexts : public IRowTexts
{
public:
    QueryRowTexts(std::unique_ptr<QueryRows> rows, QList<int> codes, int cellSize)
        : m_rows(std::move(rows)), m_codes(std::move(codes)), m_cellSize(cellSize)
    {
    }
    std::vector<QStringList> Read(int first, int count) override
    {
        std::vector<QStringList> texts;
        // Builds one QStringList per visited row, with cells in m_codes order and each cut to
        // m_cellSize - 1 characters, as PrintCellText cuts the window's cells.
        m_rows->Visit(first, count, [&](CQueryDisplaySet& row, qsizetype) {
            QStringList cells;
            for (const int code : m_codes)
                cells.append(row.GetFieldText(quint16(code)).left(m_cellSize - 1));
            texts.push_back(std::move(cells));
        });
        return texts;
    }

private:
    std::unique_ptr<QueryRows> m_rows;
    const QList<int> m_codes;
    const int m_cellSize;
};

class QueryRecordRows : public IRecordRows
{
public:
    explicit QueryRecordRows(std::unique_ptr<QueryRows> rows) : m_rows(std::move(rows)) {}
    void Visit(int first, int count,
               const std::function<void(CDisplayRecord& row, int index)>& visit) override
    {
        // The index is narrowed from qsizetype to int for the record layouts' callback.
        m_rows->Visit(first, count, [&](CQueryDisplaySet& row, qsizetype index) { visit(row, int(index)); });
    }

private:
    std::unique_ptr<QueryRows> m_rows;
};

// The workspace is made first and moved in alongside the database so that it outlives it. A null
// database means no connection of its own, and the caller then gets null.
std::unique_ptr<QueryRows> OpenQueryRows(CCollectionFile& file, CQueryDisplaySet& list, QList<int> rows)
{
    auto workspace = std::make_unique<CDaoWorkspace>();
    std::unique_ptr<CDaoDatabase> db = writeworker::OpenWriter(file, *workspace);
    if (!db)
        return nullptr;
    return std::make_unique<QueryRows>(std::move(workspace), std::move(db), list, std::move(rows));
}

} // namespace

std::unique_ptr<IRowTexts> OpenQueryRowTexts(CCollectionFile& file, CQueryDisplaySet& list, QList<int> rows,
                                             QList<int> codes, int cellSize)
{
    std::unique_ptr<QueryRows> read = OpenQueryRows(file, list, std::move(rows));
    if (!read)
        return nullptr;
    return std::make_unique<QueryRowTexts>(std::move(read), std::move(codes), cellSize);
}

std::unique_ptr<IRecordRows> OpenQueryRecordRows(CCollectionFile& file, CQueryDisplaySet& list,
                                                 QList<int> rows)
{
    std::unique_ptr<QueryRows> read = OpenQueryRows(file, list, std::move(rows));
    if (!read)
        return nullptr;
    return std::make_unique<QueryRecordRows>(std::move(read));
}

} // namespace listprint
