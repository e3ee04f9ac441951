// bench_bigsel [--notes N] [--road delete|move|copy|move-cancel] [--timebox S]
//
// Delete, Move and Copy of a scattered half (every other row) of the largest
// collection folder ("My Collection" when there is one) of a generated file,
// each through the notes list's own command with its selection model, the
// list shown: Del answered Yes (the notes go into "Deleted Items"), Move/Copy
// Notes into another collection. For each: the longest time the window's
// thread went without turning, the whole time (the list read again after a
// delete or a move, every row in), the peak resident size of the program
// while it ran, and the bare side: the same change of the same notes in one
// transaction on bare SQLite (the ids into a temporary table, then one
// statement; a copy copies no picture there, as the generated notes have
// none). The file is put back as generated before each road and each bare
// side. --timebox S presses the progress window's Cancel after S seconds
// (a road without a window runs to its end); the notes done by then are
// counted and the whole time worked out from their pace. The road
// move-cancel presses Cancel once the progress shows the first chunk done:
// nothing moves, and the list is read again keeping its selection; its
// line gives the stall and the time from the press to every row in, against
// the bare read of the list's keys in order. After a move, a copy or a
// delete, the branches read again as the collections tree does on the
// change's hint (a move's or copy's target's, and the source of a move or
// delete read before the road), timed on their own: the program here runs
// without that tree, so a document keeps the hints the road sent (with the
// types a move or copy read beside the window) and they are replayed on the
// branches. Their bare side asks, a thousand types to a statement,
// which of the types each collection still holds, in two ways: each type's
// notes sought until one of the collection turns up (EXISTS), and the
// collection's notes walked for the types (DISTINCT). First, the
// translation of one statement binding n ids ("IN (?, ?, ...)"), against the
// bare tokenising of its text. Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/bareroads.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/progresscancel.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/collection.h"
#include "collection/model/treeitem.h"
#include "data/session/document.h"
#include "data/session/view.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace {

using bench::BareChange;
using bench::BareKeys;
using bench::BareTypesHeld;
using bench::Clock;
using bench::HeldBy;
using bench::Millis;
using bench::Scalar;
using bench::TypesOfNotes;

QString g_road;
int g_timeboxS = 0;

// Turns the window's events until the list shows every row.
void SettleList(CMDListView& list)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (list.HasAllRows())
            break;
        QThread::msleep(1);
    }
    list.EnsureAllRows();
}

// The document of the road: it keeps the hints about notes that it hears,
// as the collections tree would hear them.
class HintDocument : public CDocument, public CView
{
public:
    HintDocument()
    {
        theApp().Run().SetDocument(this);
        AddView(this);
    }
    ~HintDocument() override
    {
        RemoveView(this);
        theApp().Run().SetDocument(nullptr);
    }
    void RegisterNotesList(CView*) override {}
    CView* GetActiveListView() const override { return nullptr; }
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (const auto* pChange = dynamic_cast<const CNotesChange*>(hint.GetObject());
            pChange && lHint == kHintNotesChanged)
            changes.append({pChange->collectionId, pChange->typeIds, pChange->typesHeld});
    }

    struct Change
    {
        qint32 collectionId;
        QSet<qint32> typeIds;
        std::optional<QSet<qint32>> typesHeld;
    };
    QList<Change> changes;
};

struct Figures
{
    double stall = 0;
    double whole = 0;
    qint64 peakKb = 0;
    qint64 done = 0;
    bool cancelled = false;
    qint64 cancelMs = 0;
    double stallAfterCancel = 0;
    double afterCancel = 0;
    // The branches read again after the road: the target's, a move's source's.
    double targetBranch = -1;
    double sourceBranch = -1;
};

} // namespace

int main(int argc, char** argv)
{
    // Our own arguments are taken out before the sizes are read.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--road") == 0) {
            g_road = QString::fromLatin1(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--timebox") == 0) {
            g_timeboxS = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = int(rest.size());
    return bench::Main(
        restCount, rest.data(), "bench_bigsel", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions&) {
            const QString path = fixture.DatabasePath();
            const QString generated = fixture.FilePath(QStringLiteral("generated.mdb"));
            theApp().File().GetDatabase()->Close();
            if (!QFile::copy(path, generated))
                return 1;
            const auto putBack = [&] {
                QFile::remove(path);
                return QFile::copy(generated, path);
            };
            const QString quotedNotes = QStringLiteral("\"My Collection\"");
            qint64 folder = Scalar(
                path, QStringLiteral("SELECT CollectionID FROM Collections WHERE Name = 'My Collection'"));
            if (folder < 0)
                folder =
                    Scalar(path, QStringLiteral("SELECT CollectionId FROM ") + quotedNotes +
                                     QStringLiteral(" GROUP BY CollectionId ORDER BY Count(*) DESC LIMIT 1"));
            const qint64 trash =
                Scalar(path, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type = 666"));
            const qint64 target = Scalar(
                path, QStringLiteral("SELECT CollectionID FROM Collections WHERE Type NOT IN (666, 7777) AND "
                                     "CollectionID <> %1 ORDER BY CollectionID LIMIT 1")
                          .arg(folder));
            const qint64 total = Scalar(path, QStringLiteral("SELECT Count(*) FROM ") + quotedNotes);
            const qint64 inFolder = Scalar(path, QStringLiteral("SELECT Count(*) FROM ") + quotedNotes +
                                                     QStringLiteral(" WHERE CollectionId = %1").arg(folder));
            std::printf("%lld notes, %lld in the folder (collection %lld); trash %lld, target %lld\n",
                        static_cast<long long>(total), static_cast<long long>(inFolder),
                        static_cast<long long>(folder), static_cast<long long>(trash),
                        static_cast<long long>(target));
            std::printf("%-34s %10s %12s\n", "'?' in one statement", "bare s", "translate s");
            for (const int n : {10000, 40000, 100000}) {
                QString sql =
                    QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [ID] IN (?");
                for (int i = 1; i < n; ++i)
                    sql += QStringLiteral(", ?");
                sql += u')';
                const double bare = bench::Time([&] { jet::tokenize(sql, true); });
                const double translate = bench::Time([&] { jet::translate(sql); });
                std::printf("%-34d %10.3f %12.3f\n", n, bare / 1000, translate / 1000);
            }
            const bench::DefaultColumns columns;
            std::printf("%-34s %10s %12s %12s %8s %9s %9s\n", "road (scattered half)", "stall", "whole",
                        "bare", "ratio", "peak MB", "notes");

            const QStringList roads = g_road.isEmpty()
                                          ? QStringList{QStringLiteral("delete"), QStringLiteral("move"),
                                                        QStringLiteral("copy"), QStringLiteral("move-cancel")}
                                          : QStringList{g_road};
            for (const QString& road : roads) {
                if (!putBack() || !theApp().File().OpenDatabase(true))
                    return 1;
                CDaoDatabase& db = *theApp().File().GetDatabase();
                std::vector<qint64> keys;
                Figures ours;
                {
                    CCoinListView list(theApp().Context());
                    bench::ShowNotes(list, theApp().Context(), db,
                                     QStringLiteral("[My Collection].[CollectionId] = %1").arg(folder));
                    SettleList(list);
                    bench::SelectScatteredHalf(list);
                    keys = list.KeepSelection().keys;
                    CCollection targetNode(theApp().Context(), QStringLiteral("Target"), QString(), 0,
                                           qint32(target));
                    const bool copy = road == QLatin1String("copy");
                    const bool cancelFirst = road == QLatin1String("move-cancel");
                    const bool branches =
                        road == QLatin1String("move") || copy || road == QLatin1String("delete");
                    const bool sourceBranch =
                        road == QLatin1String("move") || road == QLatin1String("delete");
                    CCollection sourceNode(theApp().Context(), QStringLiteral("Source"), QString(), 0,
                                           qint32(folder));
                    if (sourceBranch)
                        sourceNode.LoadTypes(CTreeItemRef(), false);
                    list.SetMoveCopyDialog([&](CCollection*& pTarget, bool& bCopy) {
                        pTarget = &targetNode;
                        bCopy = copy;
                        return true;
                    });
                    QCoreApplication::processEvents();

                    std::optional<HintDocument> hints;
                    if (branches)
                        hints.emplace();
                    bench::ProgressCanceller watcher(cancelFirst ? bench::ProgressCanceller::When::FirstChunk
                                                     : g_timeboxS > 0
                                                         ? bench::ProgressCanceller::When::AfterBox
                                                         : bench::ProgressCanceller::When::Never,
                                                     g_timeboxS);
                    bench::ResetPeakResident();
                    bench::StallMeter meter;
                    meter.Start();
                    const auto t0 = Clock::now();
                    if (road == QLatin1String("delete"))
                        list.DeleteSelected(false);
                    else
                        list.MoveCopySelected();
                    SettleList(list);
                    const auto t1 = Clock::now();
                    ours.whole = Millis(t1 - t0);
                    ours.stall = meter.Stop();
                    ours.stallAfterCancel = watcher.StallSinceCancel();
                    ours.afterCancel = watcher.Cancelled() ? Millis(t1 - watcher.Pressed()) : 0;
                    ours.peakKb = qint64(bench::PeakResidentMb() * 1024.0);
                    ours.cancelled = watcher.Cancelled();
                    ours.cancelMs = watcher.CancelMs();
                    if (branches) {
                        // As the tree takes each hint: the target's branch,
                        // the source's (a delete's names any collection).
                        for (const HintDocument::Change& change : std::as_const(hints->changes)) {
                            const bool isTarget =
                                change.collectionId == qint32(target) && road != QLatin1String("delete");
                            const bool isSource = sourceBranch && (change.collectionId == qint32(folder) ||
                                                                   change.collectionId == 0);
                            if (!isTarget && !isSource)
                                continue;
                            CCollection& node = isTarget ? targetNode : sourceNode;
                            const auto t = Clock::now();
                            node.ReadBranchAgain(change.typeIds,
                                                 change.typesHeld ? &*change.typesHeld : nullptr);
                            (isTarget ? ours.targetBranch : ours.sourceBranch) = Millis(Clock::now() - t);
                        }
                        hints.reset();
                    }
                    list.SetRecordSets(nullptr, nullptr);
                }
                db.Close();
                const qint64 half = qint64(keys.size());
                if (road == QLatin1String("copy"))
                    ours.done = Scalar(path, QStringLiteral("SELECT Count(*) FROM ") + quotedNotes) - total;
                else
                    ours.done =
                        Scalar(path, QStringLiteral("SELECT Count(*) FROM ") + quotedNotes +
                                         QStringLiteral(" WHERE CollectionId = %1")
                                             .arg(road == QLatin1String("delete") ? trash : target)) -
                        Scalar(generated, QStringLiteral("SELECT Count(*) FROM ") + quotedNotes +
                                              QStringLiteral(" WHERE CollectionId = %1")
                                                  .arg(road == QLatin1String("delete") ? trash : target));

                if (!putBack())
                    return 1;
                if (road == QLatin1String("move-cancel")) {
                    // Nothing moved: the list was read again with the notes it held.
                    const double bare = BareKeys(path, folder);
                    std::printf("%-34s %7.1f ms %9.1f ms %9.1f ms %7.2fx %9.1f %9lld of %lld\n",
                                "reload after Move's Cancel", ours.stallAfterCancel, ours.afterCancel, bare,
                                bare > 0 ? ours.afterCancel / bare : 0.0, double(ours.peakKb) / 1024.0,
                                static_cast<long long>(ours.done), static_cast<long long>(half));
                    std::printf(
                        "  the Cancel pressed after %lld ms (%s); the longest stall of the road %.1f ms\n",
                        static_cast<long long>(ours.cancelMs), ours.cancelled ? "pressed" : "not pressed",
                        ours.stall);
                    std::fflush(stdout);
                    continue;
                }
                const QStringList statements = bench::BareRoadStatements(road, trash, target);
                const double bare = BareChange(path, keys, statements);
                std::printf("%-34s %7.1f ms %9.1f ms %9.1f ms %7.2fx %9.1f %9lld of %lld\n",
                            qPrintable(road + QStringLiteral(" of a scattered half")), ours.stall, ours.whole,
                            bare, bare > 0 ? ours.whole / bare : 0.0, double(ours.peakKb) / 1024.0,
                            static_cast<long long>(ours.done), static_cast<long long>(half));
                if (ours.targetBranch >= 0 || ours.sourceBranch >= 0) {
                    // On the file the bare change left as the road did.
                    const QList<qint32> types = TypesOfNotes(generated, folder);
                    std::printf("  branch read again for %lld types:", static_cast<long long>(types.size()));
                    const auto line = [&](const char* which, double ms, qint64 collectionId) {
                        if (ms < 0)
                            return;
                        std::printf(" %s %.1f ms (bare EXISTS %.1f ms, DISTINCT %.1f ms)", which, ms,
                                    BareTypesHeld(path, collectionId, types, HeldBy::Exists),
                                    BareTypesHeld(path, collectionId, types, HeldBy::Distinct));
                    };
                    line("target", ours.targetBranch, target);
                    line("source", ours.sourceBranch, folder);
                    std::printf("\n");
                }
                if (ours.cancelled) {
                    const double pace =
                        ours.cancelMs > 0 ? double(ours.done) * 1000.0 / double(ours.cancelMs) : 0;
                    std::printf(
                        "  cancelled after %lld ms: %lld notes done (%.1f notes/s), the whole at that pace "
                        "%.0f s; the cancel itself %.1f ms\n",
                        static_cast<long long>(ours.cancelMs), static_cast<long long>(ours.done), pace,
                        pace > 0 ? double(half) / pace : 0.0, ours.whole - double(ours.cancelMs));
                }
                std::fflush(stdout);
            }
            return 0;
        });
}
