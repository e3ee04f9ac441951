/*
 * Serves the cell texts of a printed list's rows from a connection of its own, a chunk at a time.
 * OpenRowTexts checks that the set kind can be read this way, opens a workspace and a writer
 * connection on the file, and hands both, with the prepared reading, to a RowTexts that owns them
 * until it is destroyed. Each Read answers from the chunk held and reads a fresh chunk starting at
 * the asked row only when the asked rows fall outside it. The field-based overload makes each
 * row's texts from the fields' codes through one shared CRowCellTexts.
 */
#include "collection/lists/listprintrows.h"

#include "collection/lists/rowcelltexts.h"
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/work/writeworker.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoworkspace.h"

#include <algorithm>
#include <memory>

namespace listprint {

namespace {

// Each field's code maps to its field name; a code given twice keeps the later name, since insert
// replaces.
QHash<int, QString> ExpressionsOf(const QList<CellField>& fields)
{
    QHash<int, QString> expressions;
    for (const CellField& field : fields)
        expressions.insert(field.code, field.name);
    return expressions;
}

// Rows are read a chunk ahead of the page that wants them: pages go
// forward, and a statement brings a chunk's rows at once.
class RowTexts : public IRowTexts
{
public:
    RowTexts(std::unique_ptr<CDaoWorkspace> workspace, std::unique_ptr<CDaoDatabase> db, CDisplayRecord& kind,
             QList<qint32> ids, RowTextMaker texts)
        : m_workspace(std::move(workspace)), m_db(std::move(db)), m_reading(besiderows::Prepare(*m_db, kind)),
          m_ids(std::move(ids)), m_texts(std::move(texts))
    {
    }
    ~RowTexts() override
    {
        // The prepared set goes before its connection closes, and a failure to close is dropped,
        // so the destructor throws nothing.
        m_reading.set.reset();
        try {
            m_db->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }

    std::vector<QStringList> Read(int first, int count) override
    {
        // The count is clipped to the ids left: with 10 ids, first 8 and count 5 give 2, and a
        // first at or past the end gives 0.
        count = std::max(0, std::min<int>(count, int(m_ids.size()) - first));
        // A chunk is read again only when the asked rows are not all held: with rows 0 to 99 held,
        // first 95 and count 10 end at 105, so reading restarts at 95.
        if (first < m_first || first + count > m_first + int(m_rows.size()))
            ReadFrom(first, std::max(count, besiderows::kIdsPerChunk));
        return std::vector<QStringList>(m_rows.begin() + (first - m_first),
                                        m_rows.begin() + (first - m_first + count));
    }

private:
    void ReadFrom(int first, int count)
    {
        const QList<qint32> ids = m_ids.mid(first, count);
        // A row gone since the list was read prints empty.
        std::vector<QStringList> rows(size_t(ids.size()));
        // Each row's texts go to its own index, and the second callback always answers true.
        besiderows::ReadSteps(
            m_reading, ids, [&](CDisplayRecord& row, qsizetype index) { rows[size_t(index)] = m_texts(row); },
            [](qint64) { return true; }, besiderows::Fill::OnDemand);
        // The new chunk replaces the old one whole, so asking for earlier rows reads them again.
        m_rows = std::move(rows);
        m_first = first;
    }

    std::unique_ptr<CDaoWorkspace> m_workspace;
    std::unique_ptr<CDaoDatabase> m_db;
    // Made on the window's thread, where the list's set lives.
    besiderows::Reading m_reading;
    const QList<qint32> m_ids;
    const RowTextMaker m_texts;
    int m_first = 0;
    std::vector<QStringList> m_rows;
};

} // namespace

std::unique_ptr<IRowTexts> OpenRowTexts(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids,
                                        QList<CellField> fields, int cellSize)
{
    // The maker is shared so that every copy of the lambda uses the same one.
    auto texts = std::make_shared<CRowCellTexts>(ExpressionsOf(fields));
    return OpenRowTexts(file, kind, std::move(ids), [texts, fields, cellSize](CDisplayRecord& row) {
        QStringList cells;
        for (const CellField& field : fields)
            cells.append(texts->Text(row, field.code, cellSize));
        return cells;
    });
}

std::unique_ptr<IRowTexts> OpenRowTexts(CCollectionFile& file, CDisplayRecord& kind, QList<qint32> ids,
                                        RowTextMaker texts)
{
    // Null when the kind cannot be read this way or no connection opens; no workspace is kept
    // then.
    if (!besiderows::CanRead(kind))
        return nullptr;
    auto workspace = std::make_unique<CDaoWorkspace>();
    std::unique_ptr<CDaoDatabase> db = writeworker::OpenWriter(file, *workspace);
    if (!db)
        return nullptr;
    return std::make_unique<RowTexts>(std::move(workspace), std::move(db), kind, std::move(ids),
                                      std::move(texts));
}

} // namespace listprint
