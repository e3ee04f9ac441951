// The data loops of the report drivers row by row (list selections, folder
// nodes) and note by note (cards and labels); the table loop of projects
// with tables is in reporttableloop.cpp. Each answers the engine's page-full
// and abort codes.

#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/besiderows.h"
#include "data/records/collectionitemsset.h"
#include "data/records/querydisplayset.h"
#include "data/records/referenceset.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/notestatements.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/prompt.h"
#include "reports/drivers/reportbeside.h"
#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportloopparts.h"
#include "reports/drivers/reportreader.h"
#include "reports/drivers/reportrowfeed.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/reportjob.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <climits>
#include <memory>
#include <optional>

namespace reports {

using loopparts::Cancelled;
using loopparts::CountRows;
using loopparts::kMaxPageRetries;
using loopparts::RecordedRows;

namespace {

const QString kTitleVariable = QStringLiteral("Marrowdale_Report_Title");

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

// The percent of a progress share for row counter of number (unknown: 0).
int Percent(qint64 counter, qint64 number)
{
    return number > 0 ? int(counter * 100 / number) : 0;
}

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

// The keys a list's rows are read by beside the window, and the statement
// reading their record ids where the keys are not those ids.
struct RowKeys
{
    QList<qint32> keys;
    QString idsOfKeys;
};

// The keys of a list's rows at positions, in their order, from what its set
// holds in memory: a value list's rows and a reference list's (View By >
// Dealers, Customers, Sets ...) are keyed by their own records, a variety
// list's by its [Varieties] rows, whose varieties the list's statement
// reads. Nothing for a set that holds no such keys or whose class cannot be
// read on another connection.
std::optional<RowKeys> KeysOfRows(IReportRows& rows, CDisplayRecord& set, const QList<int>& positions)
{
    if (!set.HasLeadKeys() || !besiderows::CanRead(set))
        return std::nullopt;
    if (rows.IsValuesList() || dynamic_cast<CReferenceSet*>(&set))
        return RowKeys{besiderows::RowIds(set, positions), {}};
    RowKeys keyed{{}, rows.IdsOfKeysSql(besiderows::kIdsPerChunk)};
    if (keyed.idsOfKeys.isEmpty())
        return std::nullopt;
    keyed.keys.reserve(positions.size());
    for (const qint64 key : set.LeadKeysAt(positions))
        keyed.keys.append(qint32(key));
    return keyed;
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
    // Taken here, on the window's thread, for the rows read beside it.
    CReportBeside beside(m_host.Context().Settings());
    QList<qint32> ids;
    if (rows.NoteIds(selectedOnly, ids)) {
        // The notes by key on the report's own connection, beside the window.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CCollectionItemsSet notes(m_host.Context(), reader.Database());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), notes, ids, titled), RecordedRows(job, false, &beside));
        return PrintFedRows(job, feed, 0, ids.size());
    }
    if (const std::optional<RowKeys> keyed = KeysOfRows(rows, *pSet, positions)) {
        // Sets of the list's class on the report's own connection, beside
        // the window.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), *pSet, keyed->keys, titled, keyed->idsOfKeys),
                      RecordedRows(job, false, &beside));
        return PrintFedRows(job, feed, 0, keyed->keys.size());
    }
    if (auto* pQueries = dynamic_cast<CQueryDisplaySet*>(pSet)) {
        // The saved queries, whose rows are positions in the file's order of
        // the queries: read by position on the report's own connection,
        // beside the window.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      QueryPositionChunks(*reader.Database(), pQueries->NewHolderBeside(), positions, titled),
                      RecordedRows(job, false, &beside));
        return PrintFedRows(job, feed, 0, positions.size());
    }
    // TODO: a list whose set holds no keys of its rows (a snapshot) is still
    // read through its own set here, on the window's thread; it gets its
    // row and its painting back on every way out, the abort too.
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
    // Taken here, on the window's thread, for the rows read beside it.
    CReportBeside beside(m_host.Context().Settings());
    QList<qint32> ids;
    if (rows.NoteIds(true, ids)) {
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CCollectionItemsSet notes(m_host.Context(), reader.Database());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), notes, ids,
                               [&define, &beside](IReportDefiner& out, CDisplayRecord& set) {
                                   // The pictures a card's page shows, from
                                   // the folders taken from the window.
                                   beside.UseFoldersIn(set);
                                   set.ReloadImages();
                                   define(out, set);
                               }),
                      RecordedRows(job, true, &beside));
        return PrintFedCards(job, feed, 0, ids.size(), false);
    }
    if (const std::optional<RowKeys> keyed = KeysOfRows(rows, *pSet, positions)) {
        // Rows of no notes give their caption alone: no picture is loaded.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      IdChunks(*reader.Database(), *pSet, keyed->keys, define, keyed->idsOfKeys),
                      RecordedRows(job, true, &beside));
        return PrintFedCards(job, feed, 0, keyed->keys.size(), false);
    }
    if (auto* pQueries = dynamic_cast<CQueryDisplaySet*>(pSet)) {
        // As in PrintSelectedRows: the saved queries by position, beside the
        // window; their cards give their caption alone.
        CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()),
                      QueryPositionChunks(*reader.Database(), pQueries->NewHolderBeside(), positions, define),
                      RecordedRows(job, true, &beside));
        return PrintFedCards(job, feed, 0, positions.size(), false);
    }
    // TODO: as in PrintSelectedRows, a list without the keys of its rows.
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

LoopEnd CReportDrivers::PrintNodeRows(rpt::CReportJob& job, CReportReader& reader, CReportBeside& beside,
                                      CDisplayRecord& set, qint32 rowCount,
                                      const std::function<QString(CDisplayRecord&)>& title,
                                      const RowDefiner& define)
{
    LoopEnd end = LoopEnd::Done;
    {
        CRowFeed feed(BesideRunner(reader, m_host.ReportParent()), SetChunks(set, define, title),
                      RecordedRows(job, false, &beside));
        end = PrintFedRows(job, feed, 1, qint64(rowCount) + 1);
    }
    set.Close();
    return end;
}

LoopEnd CReportDrivers::PrintNodeNotes(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportBeside beside(m_host.Context().Settings());
    CReportReader reader(m_host.Context().Database(), m_host.Context().File().PasswordInEffectOrStored());
    CCollectionItemsSet set(m_host.Context(), reader.Database());
    qint32 rowCount = -1;
    const Opened opened = OpenNodeNotes(reader, m_host.ReportParent(), set, pNode, rowCount);
    if (opened != Opened::Rows)
        return opened == Opened::Cancelled ? Cancelled(job) : LoopEnd::Done;
    const QString title = pNode ? pNode->GetCaption() : QStringLiteral("All Collections");
    return PrintNodeRows(
        job, reader, beside, set, rowCount, [title](CDisplayRecord&) { return title; },
        [](IReportDefiner& out, CDisplayRecord& set) {
            DefineNoteValues(out, static_cast<CCollectionItemsSet&>(set));
        });
}

LoopEnd CReportDrivers::PrintNodeVarieties(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportBeside beside(m_host.Context().Settings());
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
        job, reader, beside, set, rowCount, [](CDisplayRecord& row) { return row.GetDisplayName(); },
        [this, &set](IReportDefiner& out, CDisplayRecord&) { m_catalog.DefineVarietyFields(out, set); });
}

LoopEnd CReportDrivers::PrintNodeValues(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportBeside beside(m_host.Context().Settings());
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
        job, reader, beside, set, rowCount, [title](CDisplayRecord&) { return title; },
        [this, &set](IReportDefiner& out, CDisplayRecord&) { m_catalog.DefineValueFields(out, set); });
}

LoopEnd CReportDrivers::PrintNodeCards(rpt::CReportJob& job, CCoinCollObject* pNode)
{
    CReportBeside beside(m_host.Context().Settings());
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
                          [&beside](IReportDefiner& out, CDisplayRecord& row) {
                              beside.UseFoldersIn(row);
                              row.ReloadImages();
                              DefineNoteValues(out, static_cast<CCollectionItemsSet&>(row));
                          },
                          [title](CDisplayRecord&) { return title; }),
                      RecordedRows(job, true, &beside));
        end = PrintFedCards(job, feed, 1, qint64(rowCount) + 1, true);
    }
    set.Close();
    return end;
}

} // namespace reports
