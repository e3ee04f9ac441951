// The rows a report loop prints, read beside the window: a chunk of rows at
// a time on the report's own connection (CReportReader::Gather), each row's
// values kept as the definer would have given them to the job. The loop on
// the window's thread hands a row to the job only after its chunk came
// whole, so a Cancel or a failure while reading leaves no row half printed.
#pragma once

#include "reports/drivers/reportfields.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class CAppContext;
class CDaoDatabase;
class CDisplayRecord;
class CQueryDisplaySet;
class QWidget;

namespace reports {

class CReportReader;

// The values one row gave a definer, in the order given.
class CRecordedRow : public IReportDefiner
{
public:
    // used answers whether the job prints a name (asked on the reading
    // thread); beside: what a row read beside the window takes from it.
    CRecordedRow(std::function<bool(const QString&)> used, bool variables, CReportBeside* beside = nullptr);

    bool IsUsed(const QString& name) override { return m_used(name); }
    void Define(const QString& name, const QString& text) override;
    void DefineTyped(const QString& name, const QString& text, quint32 typeCode) override;
    void DefineAmount(const QString& name, const QString& text) override;
    bool ForVariables() const override { return m_variables; }
    CReportBeside* Beside() const override { return m_pBeside; }

    // Gives out the values as they came.
    void ReplayInto(IReportDefiner& out) const;

    // The text a loop shows over the row's page (a variety's name).
    QString caption;
    // The row's key, where a loop reads the rows of its child tables by it.
    qint32 key = 0;
    // The rows of child tables read with the row, by table and sort order.
    struct Child
    {
        QString table;
        QString sort;
        std::vector<CRecordedRow> rows;
    };
    std::shared_ptr<std::vector<Child>> children;
    // The rows read of table in sort order with the row; null when they
    // were not read with it.
    const std::vector<CRecordedRow>* ChildRows(const QString& table, const QString& sort) const;

private:
    enum class Kind : quint8 { Plain, Typed, Amount };
    struct Value
    {
        Kind kind;
        quint32 type;
        QString name;
        QString text;
    };
    std::function<bool(const QString&)> m_used;
    bool m_variables;
    CReportBeside* m_pBeside;
    std::vector<Value> m_values;
};

// Reads the rows of a loop a chunk at a time and hands them out one by one.
class CRowFeed
{
public:
    // Reads the next chunk into rows (made by make), answering false once no
    // row follows it. Runs where the feed's runner runs it.
    using ChunkReader =
        std::function<bool(std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make)>;
    // Where a chunk's reading runs. start begins it (or keeps it for
    // wait); wait waits for it, false when the user cancelled, throwing
    // what the reading threw; drop stops a reading started and not waited
    // for, and waits for its end. ahead: the next chunk is started as soon
    // as one is handed out, and read while its rows are laid out.
    struct Runner
    {
        std::function<void(std::function<void()>)> start;
        std::function<bool()> wait;
        std::function<void()> drop;
        bool ahead = false;
    };

    CRowFeed(Runner run, ChunkReader read, std::function<CRecordedRow()> make);
    // A chunk still being read is stopped and waited for.
    ~CRowFeed();
    CRowFeed(const CRowFeed&) = delete;
    CRowFeed& operator=(const CRowFeed&) = delete;

    // The row to print, reading its chunk when none is left; null at the end
    // or after a cancel. Throws what the reading threw.
    const CRecordedRow* Current();
    // The row was printed: the next one becomes current.
    void Advance();
    // The rows of the chunk in hand from the current one on.
    qsizetype Left() const { return qsizetype(m_rows.size() - m_next); }
    bool Cancelled() const { return m_cancelled; }

private:
    void StartChunk();

    Runner m_run;
    ChunkReader m_read;
    std::function<CRecordedRow()> m_make;
    std::vector<CRecordedRow> m_rows;
    size_t m_next = 0;
    bool m_more = true;
    bool m_cancelled = false;
    // The chunk being read, written by the reading only until it is waited
    // for.
    bool m_reading = false;
    std::vector<CRecordedRow> m_incoming;
    bool m_incomingMore = false;
};

// A runner that reads beside the window through reader. ahead: the next
// chunk is read while the window lays out the rows of the last one; false
// for a loop that reads through reader's connection between its rows (a
// table's child rows).
CRowFeed::Runner BesideRunner(CReportReader& reader, QWidget* parent, bool ahead = true);
// A runner that reads on the calling thread (a list's own set).
CRowFeed::Runner HereRunner();

// Chunks of a set already open on its first row: define gives a row's
// values, caption (when given) its caption; each row is read and the set
// stepped past it in the chunk. Rows a chunk at first, doubling while a
// chunk is short of a turn's time.
CRowFeed::ChunkReader SetChunks(CDisplayRecord& set,
                                std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                                std::function<QString(CDisplayRecord&)> caption = {});

// Chunks of the rows of ids, in the order of ids, read on db through sets
// of kind's class (besiderows::Prepare), a thousand ids a statement: each
// statement's rows read forward once, in its own order, and handed out in
// the order of ids. Where kind's rows are given by their lead keys (a value
// list's: besiderows::RowIds), ids are those keys and each chunk's record
// ids are read from them first; idsOfKeysSql, when given, is the statement
// that reads them (a variety list's). An id of no row gives no row.
CRowFeed::ChunkReader IdChunks(CDaoDatabase& db, CDisplayRecord& kind, QList<qint32> ids,
                               std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                               const QString& idsOfKeysSql = {});

// Chunks of the rows of a list's own set at positions, in their order, read
// where the list lives; the set is moved to each (its pictures loaded again
// when reloadImages) and its record id set from its key.
CRowFeed::ChunkReader PositionChunks(CDisplayRecord& set, QList<int> positions,
                                     std::function<void(IReportDefiner&, CDisplayRecord&)> define,
                                     bool reloadImages);

// Chunks of the saved queries at positions (the saved-queries list's rows),
// in their order, read on db a thousand positions a statement, each defined
// on holder (made on the window's thread with
// CQueryDisplaySet::NewHolderBeside). A position that holds no query (the
// list changed since it was filled) throws "No current record." (3021).
CRowFeed::ChunkReader QueryPositionChunks(CDaoDatabase& db, std::shared_ptr<CQueryDisplaySet> holder,
                                          QList<int> positions,
                                          std::function<void(IReportDefiner&, CDisplayRecord&)> define);

} // namespace reports
