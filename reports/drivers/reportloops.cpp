// The data loops of the report drivers: table by table (projects with
// tables), row by row (list selections, folder nodes) and note by note
// (cards and labels). Each answers the engine's page-full, child-table and
// abort codes.

#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/besiderows.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/notestatements.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/prompt.h"
#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportkeyedrows.h"
#include "reports/drivers/reportreader.h"
#include "reports/drivers/reportrowfeed.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/reportjob.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <climits>
#include <memory>

namespace reports {

namespace {

const QString kTitleVariable = QStringLiteral("Marrowdale_Report_Title");
constexpr int kMaxPageRetries = 3;

QString PrinterText(rpt::CReportJob& job)
{
    QString name;
    QString port;
    job.GetPrinter(name, port);
    return QStringLiteral("printing on %1 %2").arg(name, port);
}

LoopEnd Abort(rpt::CReportJob& job)
{
    job.EndPrinting(0);
    job.CloseJob();
    return LoopEnd::Aborted;
}

// Cancelled while the rows were gathered: the job closes without output.
LoopEnd Cancelled(rpt::CReportJob& job)
{
    job.CloseJob();
    return LoopEnd::Aborted;
}

// The rows sql gives with values bound to its '?', for the progress; -1 when
// they cannot be counted.
qint32 CountRows(CDaoDatabase* pDb, const QString& sql, const QList<QVariant>& values = {})
{
    try {
        CDaoRecordset count(pDb);
        count.OpenWithValues(dbOpenSnapshot, notestatements::RowCountSql(sql), values, dbReadOnly);
        const qint32 n = count.IsEOF() ? -1 : count.GetFieldValue(0).lVal;
        count.Close();
        return n;
    } catch (CDaoException* e) {
        e->Delete();
        return -1;
    }
}

// The percent of a progress share for row counter of number (unknown: 0).
int Percent(qint64 counter, qint64 number)
{
    return number > 0 ? int(counter * 100 / number) : 0;
}

// Steps set past the current row, read the read-th of rowCount. The step
// that ends a sorted statement frees its sort (a third of a second at a
// million rows): it runs on the reader's worker. False when it was
// cancelled there.
bool MoveNextOff(CReportReader* pReader, QWidget* parent, CDaoRecordset& set, qint64 read, qint64 rowCount)
{
    if (!pReader || set.GetType() != dbOpenForwardOnly || rowCount < 0 || read < rowCount) {
        set.MoveNext();
        return true;
    }
    return pReader->Gather(parent, [&] { set.MoveNext(); });
}

// Points drivers' rows reader at a reader while a loop reads its rows.
class RowsReader
{
public:
    RowsReader(CReportReader*& slot, CReportReader& reader) : m_slot(slot) { m_slot = &reader; }
    ~RowsReader() { m_slot = nullptr; }
    RowsReader(const RowsReader&) = delete;
    RowsReader& operator=(const RowsReader&) = delete;

private:
    CReportReader*& m_slot;
};

// Restores the list's position and painting on every way out of a loop.
class RowsGuard
{
public:
    RowsGuard(IReportRows& rows, CDisplayRecord* pSet, bool reloadImages)
        : m_rows(rows), m_pSet(pSet), m_reload(reloadImages)
    {
        m_position = pSet && pSet->IsOpen() ? pSet->GetAbsolutePosition() : -1;
        m_rows.SetRedraw(false);
    }
    ~RowsGuard()
    {
        RunReported(DaoReport::Own, [&] {
            if (m_pSet && m_position != -1 && m_pSet->IsOpen()) {
                m_pSet->SetAbsolutePosition(m_position);
                if (m_reload)
                    m_pSet->ReloadImages();
            }
        });
        m_rows.SetRedraw(true);
    }
    RowsGuard(const RowsGuard&) = delete;
    RowsGuard& operator=(const RowsGuard&) = delete;

private:
    IReportRows& m_rows;
    CDisplayRecord* m_pSet;
    bool m_reload;
    qint32 m_position = -1;
};

// Rows recorded for the job's fields or variables.
std::function<CRecordedRow()> RecordedRows(const rpt::CReportJob& job, bool variables)
{
    const rpt::CReportJob* pJob = &job;
    return [pJob, variables] {
        return CRecordedRow(
            [pJob, variables](const QString& name) {
                return variables ? pJob->IsVariableUsed(name) : pJob->IsFieldUsed(name);
            },
            variables);
    };
}

// Pages for a line that did not fit; bounded, since a line taller than a
// page would ask for pages forever.
int PrintLineWithPages(rpt::CReportJob& job)
{
    int answer = job.PrintDataLine();
    for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i) {
        job.Print();
        answer = job.PrintDataLine();
    }
    return answer;
}

int FooterWithPages(rpt::CReportJob& job)
{
    int answer = job.TableFooter();
    for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i)
        answer = job.TableFooter();
    return answer;
}

} // namespace

QString CReportDrivers::SelectionTitle(IReportRows& rows)
{
    return AfxFormatStrings(LoadString(str::kSelectedItemsFrom),
                            {QString::number(rows.SelectedRows().size()), m_host.CaptionBarText()});
}

void CReportDrivers::Footer(rpt::CReportJob& job)
{
    if (job.TableFooter() == rpt::kJobPageFull && job.TableFooter() == rpt::kJobPageFull)
        MessageBox(QStringLiteral("Error because table is too small for footer!"),
                   QStringLiteral("Marrowdale"), MB_OK | MB_ICONWARNING);
}

// ---- the table loop

int CReportDrivers::PrintTables(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    // The report's sets read through a connection of its own; the root
    // tables are opened off the window's thread.
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    CReportTables tables(m_host.Context(), reader.Database(), m_catalog);
    m_pReadTables = &tables;
    const RowsReader rowsReader(m_pRowsReader, reader);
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

int CReportDrivers::PrintTableRows(rpt::CReportJob& job, CDisplayRecord* pSet, const QString& table,
                                   CCoinCollObject* pNode, int tableIndex, int rootCount, qint32 rowCount,
                                   CKeyedNoteRows* pKeyed)
{
    const int lastPage = job.GetPrintOption(rpt::kPrnLastPage);
    int aborted = 0;
    // A root table's rows come read beside the window a chunk at a time; a
    // child table's few rows, and the slices of a page range, are read here.
    std::unique_ptr<CRowFeed> feed;
    const bool read = RunReported(DaoReport::Own, [&] {
        if (!pSet || pSet->IsEOF())
            return;
        // A child table's few rows are counted here; a root table's come
        // counted, read forward only.
        if (pSet->GetType() != dbOpenForwardOnly) {
            pSet->MoveLast();
            rowCount = pSet->GetRecordCount();
            pSet->MoveFirst();
        }
        const int share = 100 / (rootCount > 0 ? rootCount : 1);
        qint32 position = 0;
        CReportReader* pReader = pSet->GetType() == dbOpenForwardOnly ? m_pRowsReader : nullptr;
        if (pReader && !pKeyed)
            feed = std::make_unique<CRowFeed>(BesideRunner(*pReader, m_host.ReportParent(), false),
                                              SetChunks(*pSet,
                                                        [this](IReportDefiner& out, CDisplayRecord& row) {
                                                            DefineTableRow(out, row, m_catalog);
                                                            static_cast<CRecordedRow&>(out).key = row.GetID();
                                                        }),
                                              RecordedRows(job, false));
        CJobDefiner out(job, false);
        const auto more = [&] { return feed ? feed->Current() != nullptr : !pSet->IsEOF(); };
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
            if (feed) {
                feed->Current()->ReplayInto(out);
                key = feed->Current()->key;
            } else {
                DefineRecordFields(job, *pSet, table);
                key = pSet->GetID();
            }
            int answer = PrintLineWithPages(job);
            while (answer == rpt::kJobTableWanted) {
                const QString child = job.CurrentTable();
                CDisplayRecord* pChild = OpenReportTable(child, pNode, job.CurrentSortOrder(), key, table);
                // The child's rows, then its footer; a child without a set
                // prints its footer alone.
                // TODO: a child table's rows are still opened and read on the
                // window's thread, a row's few at a time, through the report's
                // connection (so the root rows are not read ahead meanwhile);
                // reading them beside would need the project's child tables
                // known before the row.
                answer = PrintTableRows(job, pChild, child, pNode, tableIndex, rootCount, -1);
                CloseReportTable(pChild);
            }
            if (answer == rpt::kJobUserAbort) {
                aborted = answer;
                return;
            }
            if (feed) {
                feed->Advance();
                continue;
            }
            if (!MoveNextOff(pReader, m_host.ReportParent(), *pSet, position + 1, rowCount)) {
                Cancelled(job);
                aborted = rpt::kJobUserAbort;
                return;
            }
            if (pKeyed && pSet->IsEOF())
                pKeyed->NextSlice();
        }
    });
    // A Cancel or a failure while a root table's rows were read: nothing is
    // output, and the failure was told once.
    if (feed && (!read || feed->Cancelled())) {
        Cancelled(job);
        return rpt::kJobUserAbort;
    }
    if (aborted)
        return aborted;
    return FooterWithPages(job);
}

// ---- rows of a list

namespace {

// Every position of a list of count rows, or the selected ones.
QList<int> ListPositions(IReportRows& rows, bool selectedOnly)
{
    if (selectedOnly)
        return rows.SelectedRows();
    QList<int> positions;
    const int count = rows.ItemCount();
    positions.reserve(count);
    for (int i = 0; i < count; ++i)
        positions.append(i);
    return positions;
}

} // namespace

LoopEnd CReportDrivers::PrintFedRows(rpt::CReportJob& job, CRowFeed& feed, qint64 first, qint64 number)
{
    const QString printer = PrinterText(job);
    const int lastPage = job.GetPrintOption(rpt::kPrnLastPage);
    CJobDefiner out(job, false);
    bool aborted = false;
    const bool read = ReportFailures(DaoReport::Own, false, [&] {
        qint64 counter = first;
        int answer = 0;
        int emptyPasses = 0;
        const CRecordedRow* row = feed.Current();
        while (row && job.CurrentPage() <= lastPage && (answer == 0 || answer == rpt::kJobPageFull)) {
            const qint64 before = counter;
            job.DefineVariable(kTitleVariable, row->caption);
            answer = job.Print();
            while (row && answer == 0 && job.CurrentPage() <= lastPage) {
                row->ReplayInto(out);
                if (job.Progress(printer, Percent(counter, number)) == rpt::kJobUserAbort) {
                    aborted = true;
                    return true;
                }
                answer = job.PrintDataLine();
                if (answer == 0) {
                    job.DataLineDone();
                    ++counter;
                    feed.Advance();
                    row = feed.Current();
                }
            }
            // A record that fits on no page would start pages forever.
            emptyPasses = counter == before ? emptyPasses + 1 : 0;
            if (emptyPasses >= kMaxPageRetries)
                break;
        }
        return true;
    });
    // A Cancel or a failure while rows were read: nothing is output, and
    // the failure was told once, above.
    if (!read || feed.Cancelled())
        return Cancelled(job);
    if (aborted)
        return Abort(job);
    Footer(job);
    return LoopEnd::Done;
}

LoopEnd CReportDrivers::PrintFedCards(rpt::CReportJob& job, CRowFeed& feed, qint64 first, qint64 number,
                                      bool wholeNode)
{
    const QString printer = PrinterText(job);
    // A folder's cards print every note; a selection's stop at the range.
    const int lastPage = wholeNode ? INT_MAX : job.GetPrintOption(rpt::kPrnLastPage);
    CJobDefiner out(job, true);
    bool aborted = false;
    const bool read = ReportFailures(DaoReport::Own, false, [&] {
        qint64 counter = first;
        int answer = 0;
        const CRecordedRow* row = feed.Current();
        while (row && job.CurrentPage() <= lastPage &&
               (answer == 0 || (!wholeNode && answer == rpt::kJobPageFull))) {
            job.DefineVariable(kTitleVariable, row->caption);
            answer = 0;
            while (row && answer == 0 && job.CurrentPage() <= lastPage) {
                row->ReplayInto(out);
                if (job.Progress(printer, Percent(counter, number)) == rpt::kJobUserAbort) {
                    aborted = true;
                    return true;
                }
                answer = job.Print();
                ++counter;
                feed.Advance();
                row = feed.Current();
            }
        }
        return true;
    });
    if (!read || feed.Cancelled())
        return Cancelled(job);
    // Printing ends once, in the driver.
    return aborted ? Abort(job) : LoopEnd::Done;
}

LoopEnd CReportDrivers::PrintSelectedRows(rpt::CReportJob& job, IReportRows& rows, bool selectedOnly,
                                          const RowDefiner& define)
{
    CDisplayRecord* pSet = rows.RecordSet();
    const QList<int> positions = ListPositions(rows, selectedOnly);
    if (!pSet || positions.isEmpty()) {
        AfxMessageBox(QStringLiteral("There is no Data to print"));
        return LoopEnd::Done;
    }
    const QString title = SelectionTitle(rows);
    const auto titled = [&define, title](IReportDefiner& out, CDisplayRecord& set) {
        define(out, set);
        static_cast<CRecordedRow&>(out).caption = title;
    };
    QList<qint32> ids;
    if (rows.NoteIds(selectedOnly, ids)) {
        // The notes by key on the report's own connection, beside the window.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CCollectionItemsSet notes(m_host.Context(), reader.Database());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), notes, ids, titled), RecordedRows(job, false));
        return PrintFedRows(job, feed, 0, ids.size());
    }
    if (rows.IsValuesList() && besiderows::CanRead(*pSet)) {
        // A value list's rows by their keys, read as the notes are: sets of
        // the list's class on the report's own connection, beside the window.
        const QList<qint32> keys = besiderows::RowIds(*pSet, positions);
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), *pSet, keys, titled), RecordedRows(job, false));
        return PrintFedRows(job, feed, 0, keys.size());
    }
    // A list whose rows are read through its own set here (a variety
    // list's) gets its row and its painting back on every way out, the
    // abort too.
    RowsGuard guard(rows, pSet, false);
    CRowFeed feed(HereRunner(), PositionChunks(*pSet, positions, titled, false), RecordedRows(job, false));
    return PrintFedRows(job, feed, 0, positions.size());
}

LoopEnd CReportDrivers::PrintVarietyListRows(rpt::CReportJob& job, IReportRows& rows)
{
    return PrintSelectedRows(job, rows, false, [this](IReportDefiner& out, CDisplayRecord& set) {
        m_catalog.DefineVarietyFields(out, set);
    });
}

LoopEnd CReportDrivers::PrintListCtrlRows(rpt::CReportJob& job, IReportItems& items)
{
    QList<CCollectionItemsSet*> sets;
    for (int i = 0; i < items.ItemCount(); ++i)
        if (CCollectionItemsSet* pSet = items.ItemSet(i))
            sets.append(pSet);
    if (sets.isEmpty()) {
        AfxMessageBox(QStringLiteral("There is no Data to print"));
        return LoopEnd::Done;
    }
    // Each item's set stands on its note already: nothing is moved.
    const QString title = m_host.CaptionBarText();
    qsizetype next = 0;
    CRowFeed feed(
        HereRunner(),
        [&](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>& make) {
            for (; next < sets.size(); ++next) {
                rows.push_back(make());
                DefineNoteValues(rows.back(), *sets[next]);
                rows.back().caption = title;
            }
            return false;
        },
        RecordedRows(job, false));
    return PrintFedRows(job, feed, 0, sets.size());
}

LoopEnd CReportDrivers::PrintSelectedCards(rpt::CReportJob& job, IReportRows& rows)
{
    CDisplayRecord* pSet = rows.RecordSet();
    const QList<int> positions = rows.SelectedRows();
    if (!pSet || positions.isEmpty()) {
        AfxMessageBox(QStringLiteral("There is no Data to print"));
        return LoopEnd::Done;
    }
    const QString title = SelectionTitle(rows);
    const auto define = [title](IReportDefiner& out, CDisplayRecord& set) {
        if (auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set))
            DefineNoteValues(out, *pNotes);
        static_cast<CRecordedRow&>(out).caption = title;
    };
    QList<qint32> ids;
    if (rows.NoteIds(true, ids)) {
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CCollectionItemsSet notes(m_host.Context(), reader.Database());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), notes, ids,
                               [&define](IReportDefiner& out, CDisplayRecord& set) {
                                   set.ReloadImages();
                                   define(out, set);
                               }),
                      RecordedRows(job, true));
        return PrintFedCards(job, feed, 0, ids.size(), false);
    }
    RowsGuard guard(rows, pSet, true);
    CRowFeed feed(HereRunner(), PositionChunks(*pSet, positions, define, true), RecordedRows(job, true));
    return PrintFedCards(job, feed, 0, positions.size(), false);
}

// ---- notes of a folder node

namespace {

// How the opening of a folder's rows ended: Failed after the error's message.
enum class Opened { Rows, NoRows, Failed, Cancelled };

// Opens set over sql (values bound to its '?') off the window's thread,
// forward only, and counts its rows for the progress; NoRows for an empty
// statement or no rows.
Opened OpenNodeRows(CReportReader& reader, QWidget* parent, CDisplayRecord& set, const QString& sql,
                    const QList<QVariant>& values, qint32& rowCount)
{
    if (sql.isEmpty())
        return Opened::NoRows;
    bool opened = false;
    const bool gathered = ReportFailures(DaoReport::Own, true, [&] {
        return reader.Gather(parent, [&] {
            set.OpenWithValues(dbOpenForwardOnly, sql, values, dbReadOnly);
            opened = true;
            if (!set.IsEOF())
                rowCount = CountRows(reader.Database(), sql, values);
        });
    });
    if (gathered && opened && !set.IsEOF())
        return Opened::Rows;
    if (set.IsOpen())
        set.Close();
    if (!gathered)
        return Opened::Cancelled;
    return opened ? Opened::NoRows : Opened::Failed;
}

// Opens a notes set over the node's notes; NoRows after the message when it
// has no rows.
Opened OpenNodeNotes(CReportReader& reader, QWidget* parent, CCollectionItemsSet& set, CCoinCollObject* pNode,
                     qint32& rowCount)
{
    const NotesQuery query =
        ReportFailures(DaoReport::Own, NotesQuery(), [&] { return NodeNotesQuery(pNode, set, nullptr); });
    const QString sql = query.ToSql();
    const Opened opened = OpenNodeRows(reader, parent, set, sql, query.GetValues(), rowCount);
    if (opened == Opened::NoRows && !sql.isEmpty())
        AfxMessageBox(QStringLiteral("There is no Data to print"));
    return opened;
}

// Opens a catalogue or value table over a folder's rows; the message when
// there is no such table, the statement fails or it has no rows.
Opened OpenNodeTable(CReportReader& reader, QWidget* parent, CDisplayRecord& set, const QString& table,
                     CCoinCollObject* pNode, qint32& rowCount, const IReportCatalog& catalog)
{
    const NotesQuery query = ReportFailures(DaoReport::Own, NotesQuery(), [&] {
        return ReportTableQuery(set, table, pNode, QString(), 0, QString(), catalog);
    });
    // A table that failed to open has nothing to print either.
    const Opened opened = OpenNodeRows(reader, parent, set, query.ToSql(), query.GetValues(), rowCount);
    if (opened == Opened::NoRows || opened == Opened::Failed)
        AfxMessageBox(QStringLiteral("There is no Data to print"));
    return opened;
}

} // namespace

LoopEnd CReportDrivers::PrintNodeRows(rpt::CReportJob& job, CReportReader& reader, CDisplayRecord& set,
                                      qint32 rowCount, const std::function<QString(CDisplayRecord&)>& title,
                                      const RowDefiner& define)
{
    LoopEnd end = LoopEnd::Done;
    {
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()), SetChunks(set, define, title),
                      RecordedRows(job, false));
        end = PrintFedRows(job, feed, 1, qint64(rowCount) + 1);
    }
    set.Close();
    return end;
}

LoopEnd CReportDrivers::PrintNodeNotes(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    CCollectionItemsSet set(m_host.Context(), reader.Database());
    qint32 rowCount = -1;
    const Opened opened = OpenNodeNotes(reader, m_host.ReportParent(), set, pNode, rowCount);
    if (opened != Opened::Rows)
        return opened == Opened::Cancelled ? Cancelled(job) : LoopEnd::Done;
    const QString title = pNode ? pNode->GetCaption() : QStringLiteral("All Collections");
    return PrintNodeRows(
        job, reader, set, rowCount, [title](CDisplayRecord&) { return title; },
        [](IReportDefiner& out, CDisplayRecord& set) {
            DefineNoteValues(out, static_cast<CCollectionItemsSet&>(set));
        });
}

LoopEnd CReportDrivers::PrintNodeVarieties(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    const std::unique_ptr<CDisplayRecord> pSet = m_catalog.MakeVarieties(m_host.Context(), reader.Database());
    CDisplayRecord& set = *pSet;
    qint32 rowCount = -1;
    const Opened opened = OpenNodeTable(reader, m_host.ReportParent(), set, QStringLiteral("Database"), pNode,
                                        rowCount, m_catalog);
    if (opened != Opened::Rows)
        return opened == Opened::Cancelled ? Cancelled(job) : LoopEnd::Done;
    // The title is the variety that starts each page.
    return PrintNodeRows(
        job, reader, set, rowCount, [](CDisplayRecord& row) { return row.GetDisplayName(); },
        [this, &set](IReportDefiner& out, CDisplayRecord&) { m_catalog.DefineVarietyFields(out, set); });
}

LoopEnd CReportDrivers::PrintNodeValues(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    const std::unique_ptr<CDisplayRecord> pSet = m_catalog.MakeValues(m_host.Context(), reader.Database());
    CDisplayRecord& set = *pSet;
    qint32 rowCount = -1;
    const Opened opened = OpenNodeTable(reader, m_host.ReportParent(), set, QStringLiteral("Values"), pNode,
                                        rowCount, m_catalog);
    if (opened != Opened::Rows)
        return opened == Opened::Cancelled ? Cancelled(job) : LoopEnd::Done;
    const IValueTables* pTables = m_host.Context().Run().GetValueTables();
    const QString title =
        pTables ? pTables->GetTableCaption(CCollectionModels::Of(m_host.Context()).ValueTableOfNode(pNode))
                : QString();
    return PrintNodeRows(
        job, reader, set, rowCount, [title](CDisplayRecord&) { return title; },
        [this, &set](IReportDefiner& out, CDisplayRecord&) { m_catalog.DefineValueFields(out, set); });
}

LoopEnd CReportDrivers::PrintNodeCards(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    CCollectionItemsSet set(m_host.Context(), reader.Database());
    qint32 rowCount = -1;
    const Opened opened = OpenNodeNotes(reader, m_host.ReportParent(), set, pNode, rowCount);
    if (opened != Opened::Rows)
        return opened == Opened::Cancelled ? Cancelled(job) : LoopEnd::Done;
    const QString title = m_host.CaptionBarText();
    LoopEnd end = LoopEnd::Done;
    {
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      SetChunks(
                          set,
                          [](IReportDefiner& out, CDisplayRecord& row) {
                              row.ReloadImages();
                              DefineNoteValues(out, static_cast<CCollectionItemsSet&>(row));
                          },
                          [title](CDisplayRecord&) { return title; }),
                      RecordedRows(job, true));
        end = PrintFedCards(job, feed, 1, qint64(rowCount) + 1, true);
    }
    set.Close();
    return end;
}

} // namespace reports
