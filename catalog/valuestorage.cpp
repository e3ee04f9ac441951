// The statements of the value tables' storage: creating a table (its
// [ValueTables] row, its storage copied from the template or another table,
// its rows), bringing it up to date, dropping it, and applying a table to
// collections. Each change runs in one transaction: a failure leaves nothing.
// Applying goes a slice of note ids at a time under its progress window (up
// once the run takes a while), in one transaction still: a Cancel rolls
// every slice back, so no note is left priced by half a run, and no other
// reader of the file ever sees one.
#include "catalog/valuesmgr.h"
#include "catalog/valuetableset.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/file/schemacompare.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/view.h"
#include "data/statements/boundsql.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "data/work/writeworker.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/grades.h"
#include "res/stringids.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace {

const QString kTemplate = QStringLiteral("ValueTemplate");

// Apply reports the hundredths of the note ids done.
constexpr int kApplySteps = 100;

// The worker's connection while it applies. Its cache holds the run's
// lookups (the table's rows by variety, a few MB) beside the pages a slice
// dirties; the notes are read through it, not through a memory map, where
// every page of every note read would stay resident until the run ends.
constexpr writeworker::WriterMemory kApplyMemory{32768, 0};

// Notes a slice prices at most, however fast the slices go: the statement
// keeps a slice's new values until it writes them.
constexpr qint64 kApplySliceRows = 16384;

void Run(CDaoDatabase& db, const QString& sql)
{
    services::Execute(db, sql);
}

// The price a note takes from the table: the cell of the grade its [Grade]
// names exactly, else Null; a cell of 0 is Null too unless bSetZero. [Grade]
// compares without case: the equality narrows cheaply, the binary StrComp
// makes the match exact (one call, and only for the grade that matched).
QString GradePriceExpr(const QString& quotedTable, bool bSetZero)
{
    QString expr = QStringLiteral("Null");
    for (int grade = grades::kCount - 1; grade >= 0; --grade) {
        const QString name = jet::quoteText(grades::Name(grade));
        const QString cell = quotedTable + QLatin1Char('.') + jet::quoteName(grades::Name(grade));
        const QString price = bSetZero ? cell
                                       : QStringLiteral("IIf(") + cell + QStringLiteral(" <> 0, ") + cell +
                                             QStringLiteral(", Null)");
        expr = QStringLiteral("IIf([My Collection].[Grade] = ") + name +
               QStringLiteral(" AND StrComp([My Collection].[Grade], ") + name +
               QStringLiteral(", 0) = 0, ") + price + QStringLiteral(", ") + expr + QLatin1Char(')');
    }
    return expr;
}

// The statement that prices the notes of the listed collections whose ids
// lie in a slice: the slice's first and last note id, then each collection
// id, are its parameters. The id range leads the scan; the collection ids
// are compared as values so that their index does not scatter it, and each
// variety is looked up by key. A note without a price keeps its value: the
// price, the dearest part of a row, is worked out once a note, where a
// condition on it would work it out a second time.
QString ApplySliceSql(const QString& quotedTable, int collections, bool bSetZero, bool bOverwrite)
{
    QStringList marks;
    for (int i = 0; i < collections; ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("UPDATE [My Collection] INNER JOIN ") + quotedTable +
                  QStringLiteral(" ON [My Collection].[VarietyID] = ") + quotedTable +
                  QStringLiteral(".[VarietyID] SET [My Collection].[Current Value] = Nz(") +
                  GradePriceExpr(quotedTable, bSetZero) +
                  QStringLiteral(", [My Collection].[Current Value])") +
                  QStringLiteral(" WHERE [My Collection].[ID] >= ? AND [My Collection].[ID] <= ?") +
                  QStringLiteral(" AND [My Collection].[CollectionId] + 0 IN (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!bOverwrite)
        sql += QStringLiteral(" AND [My Collection].[UserValue] = 0");
    return sql;
}

} // namespace

CValueTable* CValuesMgr::CreateTableFrom(qint32 number, const QString& name, const QString& description,
                                         const QString& source)
{
    CCollectionFile& file = m_context.File();
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb)
        return nullptr;
    CWaitCursor wait;
    // A storage name already taken by a table in the file takes the next number.
    QString tableName = StorageName(number);
    while (file.TableExists(tableName)) {
        number = m_context.NextValueTableNumber();
        tableName = StorageName(number);
    }
    const bool created = ReportFailures(DaoReport::Own, false, [&] {
        services::ScopedTransaction transaction(*pDb);
        CValueTableSet set(pDb);
        set.Open();
        set.AddNew();
        set.m_TableID = number;
        set.m_Name = name;
        set.m_Description = description;
        set.m_LastUpdated = COleDateTime::GetCurrentTime();
        set.m_TableName = tableName;
        set.Update();
        set.Close();
        // CopyTable reports its own failure; the row goes with the rollback.
        if (source.isEmpty() || !file.CopyTable(source, tableName))
            return false;
        if (source == kTemplate)
            FillFromVarieties(*pDb, tableName);
        transaction.Commit();
        return true;
    });
    if (!created)
        return nullptr;
    auto* pTable = new CValueTable(name, description, number, tableName);
    AddTable(pTable);
    if (m_onTablesReplaced)
        m_onTablesReplaced();
    return pTable;
}

void CValuesMgr::FillFromVarieties(CDaoDatabase& db, const QString& tableName)
{
    const QString t = jet::quoteName(tableName);
    Run(db, QStringLiteral("INSERT INTO ") + t +
                QStringLiteral(
                    " ([TypeID], [VarietyID]) SELECT [Varieties].[TypeID], [Varieties].[VarietyID] FROM "
                    "Varieties;"));
}

bool CValuesMgr::UpdateTable(const QString& tableName)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb || !HasStorageLayout(*pDb, tableName))
        return false;
    CWaitCursor wait;
    const QString t = jet::quoteName(tableName);
    return ReportFailures(DaoReport::Own, false, [&] {
        services::ScopedTransaction transaction(*pDb);
        Run(*pDb,
            QStringLiteral("INSERT INTO ") + t +
                QStringLiteral(" ([TypeID], [VarietyID]) SELECT [TypeID], [VarietyID] FROM Varieties WHERE "
                               "NOT EXISTS (SELECT * FROM ") +
                t + QStringLiteral(" WHERE ") + t + QStringLiteral(".[VarietyID] = Varieties.[VarietyID])"));
        // Every variety now has a row, and variety ids are unique: more rows
        // with an id than varieties means rows of varieties that are gone.
        // Counting costs far less than looking every row up.
        const qint64 keyed = services::FirstLong(*pDb, QStringLiteral("SELECT Count(*) FROM ") + t +
                                                           QStringLiteral(" WHERE ") + t +
                                                           QStringLiteral(".[VarietyID] IS NOT NULL"));
        const qint64 varieties = services::FirstLong(
            *pDb, QStringLiteral("SELECT Count(*) FROM Varieties WHERE [VarietyID] IS NOT NULL"));
        // Each row looks its variety up by key rather than against a list of
        // every variety; a row without a variety id stays, as with NOT IN.
        if (keyed > varieties)
            Run(*pDb,
                QStringLiteral("DELETE * FROM ") + t + QStringLiteral(" WHERE ") + t +
                    QStringLiteral(".[VarietyID] IS NOT NULL AND NOT EXISTS (SELECT * FROM Varieties WHERE "
                                   "Varieties.[VarietyID] = ") +
                    t + QStringLiteral(".[VarietyID]);"));
        transaction.Commit();
        return true;
    });
}

bool CValuesMgr::DropValueTable(qint32 number, const QString& tableName)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb)
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        services::ScopedTransaction transaction(*pDb);
        if (HasStorageLayout(*pDb, tableName))
            Run(*pDb, QStringLiteral("DROP TABLE ") + jet::quoteName(tableName) + QLatin1Char(';'));
        boundsql::Execute(*pDb, QStringLiteral("DELETE * FROM [ValueTables] WHERE TableID = ?;"), {number});
        transaction.Commit();
        return true;
    });
}

bool CValuesMgr::DeleteTypeFromTables(qint32 typeId)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb)
        return false;
    catalogstatements::DeleteTypeFromValueTables(*pDb, m_context.File(), typeId);
    return true;
}

bool CValuesMgr::RenameTable(CValueTable* pTable, const QString& name, const QString& description)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pTable || !pDb)
        return false;
    CWaitCursor wait;
    const bool saved = ReportFailures(DaoReport::Own, false, [&] {
        CValueTableSet set(pDb);
        set.Open();
        if (!set.FindFirst(QStringLiteral("TableID = ?"), {pTable->GetNumber()})) {
            set.Close();
            return false;
        }
        set.Edit();
        set.m_Name = name;
        set.m_Description = description;
        set.Update();
        set.Close();
        return true;
    });
    if (!saved)
        return false;
    pTable->SetName(name);
    pTable->SetDescription(description);
    return true;
}

// ---------------------------------------------------------------- apply values

namespace {

CValuesMgr::ApplySliceHook& SliceHook()
{
    static CValuesMgr::ApplySliceHook hook;
    return hook;
}

const QString kCurrentValueIndex = QStringLiteral("My Collection.By Current Value");

// The statement that makes the index of Current Value, when the file has it
// (empty otherwise: a file that lacks it gets it when it opens).
QString CurrentValueIndexStatement(CDaoDatabase& db)
{
    bool present = false;
    for (const dao::IndexDef& x : dao::TableIndexes(*db.connection(), QStringLiteral("My Collection")))
        present = present || x.sqlName == kCurrentValueIndex;
    if (!present)
        return {};
    for (const QString& sql : schemacompare::IndexStatements(QStringLiteral("My Collection"))) {
        if (sql.contains(u'[' + kCurrentValueIndex + u']'))
            return sql;
    }
    return {};
}

// Whether the collections hold a sixteenth of the notes or more: then the
// index is made again after the run rather than kept up.
bool RewritesManyNotes(CDaoDatabase& db, const QVariantList& collectionIds)
{
    QStringList marks;
    for (qsizetype i = 0; i < collectionIds.size(); ++i)
        marks << QStringLiteral("?");
    qint64 applied = 0;
    qint64 all = 0;
    slices::Query count(db, QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] IN (") +
                                marks.join(QStringLiteral(", ")) + u')');
    count.Each(collectionIds, [&](const dao::Statement& row) { applied = row.Int64(0); });
    slices::Query total(db, QStringLiteral("SELECT Count(*) FROM [My Collection]"));
    total.Each({}, [&](const dao::Statement& row) { all = row.Int64(0); });
    return applied > 0 && applied * 16 >= all;
}

// What an apply runs: its statement, the collection ids bound after the
// slice's bounds, the collections' labels and the pacing of its slices.
struct ApplyRun
{
    QString sql;
    QVariantList ids;
    QString label;
    SlicePacing pacing;
};

// The apply of the table to the collections; nothing when the table cannot
// be read (the user is told).
std::optional<ApplyRun> PrepareApply(CDaoDatabase& db, CValueTable& table,
                                     const QList<CCoinCollObject*>& collections, bool bSetZero,
                                     bool bOverwrite)
{
    if (!CValuesMgr::HasStorageLayout(db, table.GetTableName())) {
        AfxMessageBox(QStringLiteral("The value table \"%1\" cannot be read.").arg(table.GetLabel()),
                      MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    ApplyRun run;
    const QString t = jet::quoteName(table.GetTableName());
    QStringList labels;
    for (CCoinCollObject* pCollection : collections) {
        run.ids << pCollection->GetID();
        labels << pCollection->GetLabel();
    }
    run.label = labels.join(QStringLiteral(", "));
    run.sql = ApplySliceSql(t, int(run.ids.size()), bSetZero, bOverwrite);
    run.pacing = DefaultSlicePacing();
    run.pacing.maxSlice =
        run.pacing.maxSlice > 0 ? std::min(run.pacing.maxSlice, kApplySliceRows) : kApplySliceRows;
    return run;
}

// Prices the notes on db in one transaction, a slice of note ids at a time,
// step told the hundredths done; false once step answers false, every slice
// rolled back (the last one included). Throws on a failure, rolled back.
// Runs on whichever thread owns db: nothing here talks to the user.
bool ApplyInTransaction(CDaoDatabase& db, const ApplyRun& run, const std::function<bool(int step)>& step)
{
    services::ScopedTransaction transaction(db);
    if (!step(0))
        return false;
    // Kept up note by note, the index of Current Value costs far more than
    // made again once the run has rewritten the notes. In the transaction:
    // a cancel or a failure brings it back with the notes' old values.
    QString index = CurrentValueIndexStatement(db);
    if (!index.isEmpty() && !RewritesManyNotes(db, run.ids))
        index.clear();
    if (!index.isEmpty())
        db.connection()->Exec(QStringLiteral("DROP INDEX ") + dao::QuoteIdent(kCurrentValueIndex));
    slices::Query apply(db, run.sql);
    if (!slices::ForEach(
            db, QStringLiteral("[My Collection]"), QStringLiteral("[ID]"), run.pacing,
            [&](qint64 lo, qint64 hi) {
                if (SliceHook())
                    SliceHook()(db, lo, hi);
                apply.Run(QVariantList{lo, hi} + run.ids);
            },
            [&](int permille) { return step(permille * kApplySteps / 1000); }))
        return false;
    if (!index.isEmpty())
        db.connection()->Exec(index);
    transaction.Commit();
    return true;
}

} // namespace

void CValuesMgr::SetApplySliceHookForTests(ApplySliceHook hook)
{
    SliceHook() = std::move(hook);
}

CValuesMgr::ApplyResult CValuesMgr::ApplyValues(CValueTable* pTable,
                                                const QList<CCoinCollObject*>& collections, bool bSetZero,
                                                bool bOverwrite, const ApplyProgress& progress)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pTable || !pDb)
        return ApplyResult::Failed;
    const std::optional<ApplyRun> run = PrepareApply(*pDb, *pTable, collections, bSetZero, bOverwrite);
    if (!run)
        return ApplyResult::Failed;
    if (run->ids.isEmpty())
        return ApplyResult::Done;
    ApplyResult result = ApplyResult::Failed;
    ReportFailures(DaoReport::Own, false, [&] {
        const bool applied =
            ApplyInTransaction(*pDb, *run, [&](int step) { return !progress || progress(run->label, step); });
        result = applied ? ApplyResult::Done : ApplyResult::Cancelled;
        return applied;
    });
    return result;
}

CValuesMgr::ApplyResult CValuesMgr::ApplyOnWorker(CDaoDatabase& writer, CValueTable* pTable,
                                                  const QList<CCoinCollObject*>& collections, bool bSetZero,
                                                  bool bOverwrite, SliceProgress& progress)
{
    CDaoDatabase* pDb = m_context.Database();
    if (!pTable || !pDb)
        return ApplyResult::Failed;
    const std::optional<ApplyRun> run = PrepareApply(*pDb, *pTable, collections, bSetZero, bOverwrite);
    if (!run)
        return ApplyResult::Failed;
    if (run->ids.isEmpty())
        return ApplyResult::Done;
    progress.SetStatus(run->label);
    std::atomic<int> position{0};
    std::atomic<bool> stop{false};
    bool applied = false;
    const writeworker::Outcome outcome = writeworker::Run(
        writer,
        [&] {
            applied = ApplyInTransaction(writer, *run, [&](int step) {
                position = step;
                return !stop;
            });
        },
        [&] {
            // Once up, the window lets the windows handle their events.
            if (progress.Step(position))
                return true;
            stop = true;
            return false;
        });
    // Its page cache is let go of beside the window.
    writeworker::CloseBeside(writer);
    if (outcome.failure) {
        // The interrupted statement's error is the user's cancel.
        if (outcome.cancelled) {
            RunReported(DaoReport::Quiet, [&] { std::rethrow_exception(outcome.failure); });
            return ApplyResult::Cancelled;
        }
        RunReported(DaoReport::Own, [&] { std::rethrow_exception(outcome.failure); });
        return ApplyResult::Failed;
    }
    if (!applied)
        return ApplyResult::Cancelled;
    progress.Finish(position);
    return ApplyResult::Done;
}

bool CValuesMgr::ApplyValuesToCollections(CValueTable* pTable, const QList<CCoinCollObject*>& collections,
                                          bool bSetZero, bool bOverwrite)
{
    SliceProgress progress(str::kApplyValuesStatus, DefaultSlicePacing().showAfterMs, [](CProgressDlg& dlg) {
        dlg.SetRange(0, kApplySteps);
        dlg.SetStep(1);
    });
    // The transaction and its commit go on a connection of their own off the
    // window's thread; where none can be opened, on the window's.
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(m_context.File(), workspace, kApplyMemory);
    const ApplyResult result =
        writer ? ApplyOnWorker(*writer, pTable, collections, bSetZero, bOverwrite, progress)
               : ApplyValues(pTable, collections, bSetZero, bOverwrite, [&](const QString& label, int step) {
                     progress.SetStatus(label);
                     return progress.Step(step);
                 });
    progress.Close();
    if (result != ApplyResult::Done)
        return false;
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintValuesApplied);
    return true;
}
