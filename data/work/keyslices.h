// Work over a table's rows that would hold the window's thread for long,
// done a slice of rows at a time in the order of a key: each slice is sized
// to take about SlicePacing::sliceMs, and between slices the caller shows
// progress (its window turns the event loop) and may stop. Values reach the statements
// bound to their '?' parameters, in order.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class CDaoDatabase;

namespace dao {
class Statement;
}

struct SlicePacing
{
    // Rows in the first slice.
    qint64 firstSlice = 1024;
    // What a slice aims at; 0 keeps every slice as large as the first.
    int sliceMs = 40;
    // How long a read may take before its progress window comes up.
    int showAfterMs = 80;
    // Rows in a slice at most, whatever the pace asks; 0: no bound.
    qint64 maxSlice = 0;
};

// The pacing of every sliced work from now on; tests make slices small and
// the window show at once.
SlicePacing& DefaultSlicePacing();

// Sets DefaultSlicePacing for its lifetime.
class ScopedSlicePacing
{
public:
    explicit ScopedSlicePacing(const SlicePacing& pacing) : m_saved(DefaultSlicePacing())
    {
        DefaultSlicePacing() = pacing;
    }
    ~ScopedSlicePacing() { DefaultSlicePacing() = m_saved; }
    ScopedSlicePacing(const ScopedSlicePacing&) = delete;
    ScopedSlicePacing& operator=(const ScopedSlicePacing&) = delete;

private:
    SlicePacing m_saved;
};

namespace slices {

// Calls work(lo, hi) for slices of the table's rows in the order of an
// integer key column with unique values (hi included; rows without a key
// are in none), then step with the thousandths of the key span done; false
// as soon as step answers false. The first slice holds the pacing's
// firstSlice rows, the next ones as many as should take its sliceMs.
bool ForEach(CDaoDatabase& db, const QString& table, const QString& column, const SlicePacing& pacing,
             const std::function<void(qint64 lo, qint64 hi)>& work,
             const std::function<bool(int permille)>& step);
// As ForEach, over the rows whose key lies in [from, to] only: a pass over
// part of a large table reads no key outside it.
bool ForEachIn(CDaoDatabase& db, const QString& table, const QString& column, qint64 from, qint64 to,
               const SlicePacing& pacing, const std::function<void(qint64 lo, qint64 hi)>& work,
               const std::function<bool(int permille)>& step);

// The ids from from on as a statement of perStep '?' parameters binds them:
// a short last chunk repeats its last id, so that one prepared statement
// serves every chunk.
QVariantList ChunkValues(const QList<qint32>& ids, qsizetype from, int perStep);

// A statement of the program's own, in Jet SQL, prepared once and run for
// each slice with values bound to its parameters in order. Throws
// CDaoException*.
class Query
{
public:
    Query(CDaoDatabase& db, const QString& jetSql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // A SELECT: hands each row to row.
    void Each(const QVariantList& values, const std::function<void(const dao::Statement& row)>& row);
    // A SELECT a row at a time: Start, Next while it answers true (Row is
    // the current row), and Stop to let go of the rows before the end.
    void Start(const QVariantList& values);
    bool Next();
    const dao::Statement& Row() const { return *m_pStatement; }
    void Stop();
    // An action statement: answers the rows it changed.
    int Run(const QVariantList& values);

private:
    void Bind(const QVariantList& values);

    std::unique_ptr<dao::Statement> m_pStatement;
    QString m_table;
    int m_nParameters = 0;
    bool m_bSelect = false;
};

} // namespace slices
