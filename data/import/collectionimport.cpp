#include "data/import/collectionimport.h"

#include "data/file/collectionfile.h"
#include "data/file/idmarks.h"
#include "data/file/specialcollections.h"
#include "data/import/importlists.h"
#include "data/import/importpictures.h"
#include "data/import/importsource.h"
#include "data/pictures/notepicturename.h"
#include "data/pictures/picturelimits.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "data/work/writeworker.h"
#include "platform/core/regularfile.h"
#include "platform/core/shownname.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

using services::VarLong;
using services::VarText;

namespace import {

namespace {

constexpr qint32 kNoteAttachment = 0;
constexpr qint32 kVarietyAttachment = 9;
constexpr qint32 kTypeAttachment = 10;
// The first slice of notes a paced copy writes.
constexpr qint64 kFirstNotesSlice = 256;

class ImportRun
{
public:
    ImportRun(CCollectionFile& file, CDaoDatabase& db, ImportSource& source, PictureStage& pictures,
              IImportProgress* progress, ImportSummary& summary)
        : m_file(file), m_db(db), m_source(source), m_pictures(pictures), m_progress(progress),
          m_summary(summary)
    {
    }

    void Run();
    // The pictures of the notes added, read into their stage: the last
    // step before the commit. False when there are none to put.
    bool StagePictures();

    ImportedRange m_range;

private:
    void Step(const QString& status)
    {
        if (m_progress && !m_progress->Step(status))
            throw ImportCancelled();
    }
    void Turn()
    {
        if (m_progress && !m_progress->Turn())
            throw ImportCancelled();
    }
    qint32 LastNoteId()
    {
        return qint32(QueryNumber(m_db, QStringLiteral("SELECT MAX([ID]) FROM [My Collection]")));
    }
    // The notes an insert added past first: counted, since the counter may
    // have handed out (and the file deleted) ids above the largest one.
    qint32 NotesAfter(qint32 first, qint32 last)
    {
        return qint32(QueryNumber(
            m_db, QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [ID] > ? AND [ID] <= ?"),
            {first, last}));
    }
    // work(after, upTo) over the notes in (first, last], a slice of ids at
    // a time, each slice followed by a turn.
    void EachNoteSlice(qint32 first, qint32 last, const std::function<void(qint32 after, qint32 upTo)>& work)
    {
        slices::ForEachIn(
            m_db, QStringLiteral("[My Collection]"), QStringLiteral("[ID]"), qint64(first) + 1, last,
            DefaultSlicePacing(), [&](qint64 lo, qint64 hi) { work(qint32(lo - 1), qint32(hi)); },
            [this](int) {
                Turn();
                return true;
            });
    }
    // The notes in (first, last] take the new keys of the column's
    // references (RekeyNotes), a slice at a time.
    void Rekey(KeyKind kind, const QString& column, qint32 last, bool clearUnknown)
    {
        EachNoteSlice(m_range.before, last, [&](qint32 after, qint32 upTo) {
            RekeyNotes(m_db, kind, column, after, upTo, clearUnknown);
        });
    }
    void CopyNotes(const QString& table, qint32 collectionId);
    void ReadLegacyPictures(const QString& table, qint32 first, qint32 last);
    void MergeList(const ReferenceList& list);
    void CopyNotebookItems();
    void WantListAndOrphans();

    CCollectionFile& m_file;
    CDaoDatabase& m_db;
    ImportSource& m_source;
    // Legacy pictures are staged as they are read.
    PictureStage& m_pictures;
    IImportProgress* m_progress;
    ImportSummary& m_summary;
    QStringList m_noteColumns;
};

void ImportRun::Run()
{
    CreateKeyMap(m_db);

    // The marks of an earlier import go; this import's rows are known by
    // their identifier range.
    ClearImportMarks(m_db, DefaultSlicePacing(), [this] { Turn(); });

    m_noteColumns = ColumnsOf(m_db, QStringLiteral("My Collection"));
    m_range.before = LastNoteId();
    m_summary.tablesSkipped << m_source.TablesLeftOut();
    m_summary.columnsSkipped << m_source.ColumnsLeftOut();

    Step(QStringLiteral("Importing Table 'My Collection'"));
    if (m_source.Has(QStringLiteral("My Collection")))
        CopyNotes(QStringLiteral("My Collection"), 0);
    m_range.mainLast = LastNoteId();
    m_summary.notes = NotesAfter(m_range.before, m_range.mainLast);

    // Notes of the old one-table-per-collection layout join a collection
    // named after their table.
    for (const QString& table : m_source.Tables()) {
        if (IsProgramTable(table))
            continue;
        const QStringList columns = m_source.Columns(table);
        if (!IsAcceptableLegacyName(table) || !ContainsColumn(columns, QStringLiteral("ID")) ||
            !ContainsColumn(columns, QStringLiteral("NationalCity"))) {
            m_summary.tablesSkipped << table;
            continue;
        }
        Step(QStringLiteral("Importing Table '%1'").arg(table));
        QString name = table;
        name.remove(QLatin1Char('*'));
        const qint32 first = LastNoteId();
        CopyNotes(table, FindOrAddCollection(m_db, name, 0));
        m_summary.legacyNotes += NotesAfter(first, LastNoteId());
    }
    m_range.last = LastNoteId();

    for (const ReferenceList& list : ReferenceLists()) {
        Step(QStringLiteral("Importing Table '%1'").arg(QLatin1String(list.table)));
        MergeList(list);
    }

    // TODO: the notes are written again once for each key column moved
    // after their copy (the reference lists' above, the catalogue's here).
    // Their memory stays within the copy's, but each rewrites a large memo
    // again; moving the keys in the copy of the notes itself would write
    // each note once.
    Step(QStringLiteral("Importing Table 'Types'"));
    ImportTypesAndVarieties(m_db, m_source, m_summary, false);
    Rekey(KeyKind::Type, QStringLiteral("TypeID"), m_range.last, false);
    Rekey(KeyKind::Variety, QStringLiteral("VarietyID"), m_range.last, false);

    Step(QStringLiteral("Importing Table 'ValueTables'"));
    ImportValueTables(m_db, m_source, m_summary);

    Step(QStringLiteral("Importing Table 'NotebookItems'"));
    CopyNotebookItems();
    Step(QStringLiteral("Importing Table 'Attachments'"));
    CopyAttachments(m_db, m_source, m_summary, true);

    Step(QStringLiteral("Moving Want List Items to new Want List"));
    WantListAndOrphans();

    ImportQueries(m_db, m_source, m_summary, [this] { Turn(); });
    DropKeyMap(m_db);
    Step(QString());
}

bool ImportRun::StagePictures()
{
    Step(QStringLiteral("Copying Pictures"));
    return m_pictures.Finish(m_db, m_range, m_summary, [this] { Turn(); });
}

void ImportRun::CopyNotes(const QString& table, qint32 collectionId)
{
    static const QStringList kPictureColumns{QStringLiteral("Bitmap"), QStringLiteral("Bitmap1"),
                                             QStringLiteral("Bitmap2")};
    const QStringList other = m_source.Columns(table);
    QStringList except = kPictureColumns;
    except << QStringLiteral("ID") << QStringLiteral("ImportOldID");
    if (collectionId > 0)
        except << QStringLiteral("CollectionId");
    const QStringList common = CommonColumns(m_noteColumns, other, except);
    for (const QString& c : other) {
        if (!ContainsColumn(m_noteColumns, c) && !ContainsColumn(except, c))
            m_summary.columnsSkipped << table + u'.' + c;
    }

    QString columns = NameList(common);
    QString values = NameList(common, QStringLiteral("s."));
    columns += (common.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("[ImportOldID]");
    values += (common.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("s.[ID]");
    QList<QVariant> bound;
    if (collectionId > 0) {
        columns += QStringLiteral(", [CollectionId]");
        values += QStringLiteral(", ?");
        bound << collectionId;
    }
    const qint32 first = LastNoteId();
    // A slice of notes at a time, in the other file's order: each note
    // written updates every index of the notes (a tenth of a millisecond at
    // a million notes), and the window's events get through between slices.
    const QString source = m_source.Qualified(table);
    const QString insert = QStringLiteral("INSERT INTO [My Collection] (%1) SELECT %2 FROM %3 AS s")
                               .arg(columns, values, source);
    // A table of the old layout keeps whatever its ids are: one statement.
    if (table != QLatin1String("My Collection")) {
        Exec(m_db, insert + QStringLiteral(" ORDER BY s.[ID]"), bound);
        RefuseIdsPastLargest(m_db, QStringLiteral("My Collection"), QStringLiteral("ID"));
        if (std::any_of(kPictureColumns.cbegin(), kPictureColumns.cend(),
                        [&](const QString& c) { return ContainsColumn(other, c); }))
            EachNoteSlice(first, LastNoteId(),
                          [&](qint32 after, qint32 upTo) { ReadLegacyPictures(table, after, upTo); });
        return;
    }
    // Each slice's notes get their rows of the key map and have their
    // pictures read with it (the notes of the old layout take no map rows).
    // A paced run starts from a smaller first slice: each note writes every
    // index of the notes, and on a large file the default first slice alone
    // may hold the window's events for a quarter of a second.
    SlicePacing pacing = DefaultSlicePacing();
    if (pacing.sliceMs > 0)
        pacing.firstSlice = std::min<qint64>(pacing.firstSlice, kFirstNotesSlice);
    slices::Query copy(m_db, insert + QStringLiteral(" WHERE s.[ID] >= ? AND s.[ID] <= ? ORDER BY s.[ID]"));
    slices::ForEach(
        m_db, source, QStringLiteral("[ID]"), pacing,
        [&](qint64 lo, qint64 hi) {
            const qint32 after = LastNoteId();
            copy.Run(QVariantList(bound) << lo << hi);
            RefuseIdsPastLargest(m_db, QStringLiteral("My Collection"), QStringLiteral("ID"));
            const qint32 upTo = LastNoteId();
            MapNotesAfter(m_db, after);
            ReadLegacyPictures(table, after, upTo);
        },
        [&](int) {
            Turn();
            return true;
        });
}

void ImportRun::ReadLegacyPictures(const QString& table, qint32 first, qint32 last)
{
    // A picture may be tens of megabytes: each is read by itself, staged
    // and let go before the next. Bitmap2 is read before Bitmap1, and wins
    // for the same picture.
    const QStringList other = m_source.Columns(table);
    const QString joined =
        QStringLiteral("FROM [My Collection] AS n INNER JOIN %1 AS s ON s.[ID] = n.[ImportOldID] WHERE ")
            .arg(m_source.Qualified(table));
    QSet<std::pair<qint32, int>> read;
    for (const auto& [column, number] :
         {std::pair{QStringLiteral("Bitmap"), 1}, std::pair{QStringLiteral("Bitmap2"), 2},
          std::pair{QStringLiteral("Bitmap1"), 2}}) {
        if (!ContainsColumn(other, column))
            continue;
        const QString value = QStringLiteral("s.") + jet::quoteName(column);
        QList<qint32> notes;
        slices::Query(
            m_db,
            QStringLiteral("SELECT n.[ID] ") + joined +
                QStringLiteral("n.[ID] > ? AND n.[ID] <= ? AND %1 IS NOT NULL ORDER BY n.[ID]").arg(value))
            .Each({first, last}, [&](const dao::Statement& row) { notes << row.Int(0); });
        slices::Query picture(m_db, QStringLiteral("SELECT %1 ").arg(value) + joined +
                                        QStringLiteral("n.[ID] = ?"));
        for (const qint32 note : std::as_const(notes)) {
            if (read.contains({note, number}))
                continue;
            QByteArray bytes;
            picture.Start({note});
            if (picture.Next() && picture.Row().ColumnStorage(0) == dao::Statement::Storage::Blob)
                bytes = picture.Row().Blob(0);
            // SQLite lets go of its copy of the row.
            picture.Stop();
            if (bytes.isEmpty())
                continue;
            read.insert({note, number});
            m_pictures.AddLegacy(note, number, bytes, m_summary);
            Turn();
        }
    }
}

void ImportRun::MergeList(const ReferenceList& list)
{
    MergeReferenceList(m_db, m_source, list, m_summary, [this] { Turn(); });
    for (const QString& column : list.noteColumns) {
        // The collections of legacy notes are their tables' own.
        Rekey(list.kind, column, list.kind == KeyKind::Collection ? m_range.mainLast : m_range.last, true);
    }
}

// The source expression of each local column of a child table: the column of
// the same name, or "Date" for "ItemDate" in files of the older layout.
std::pair<QStringList, QStringList> ChildColumns(const QStringList& local, const QStringList& other,
                                                 const QString& table, QStringList& skipped)
{
    static const QStringList kOwn{QStringLiteral("ItemID"), QStringLiteral("ParentItemID"),
                                  QStringLiteral("Imported")};
    QStringList columns;
    QStringList values;
    for (const QString& c : local) {
        if (ContainsColumn(kOwn, c))
            continue;
        if (ContainsColumn(other, c)) {
            columns << c;
            values << QStringLiteral("s.") + jet::quoteName(c);
        } else if (c.compare(QLatin1String("ItemDate"), Qt::CaseInsensitive) == 0 &&
                   ContainsColumn(other, QStringLiteral("Date"))) {
            columns << c;
            values << QStringLiteral("s.[Date]");
        }
    }
    for (const QString& c : other) {
        if (!ContainsColumn(local, c) && !ContainsColumn(kOwn, c) &&
            !(c.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 &&
              ContainsColumn(local, QStringLiteral("ItemDate"))))
            skipped << table + u'.' + c;
    }
    return {columns, values};
}

void ImportRun::CopyNotebookItems()
{
    const QString table = QStringLiteral("NotebookItems");
    if (!m_source.Has(table))
        return;
    const auto [columns, values] =
        ChildColumns(ColumnsOf(m_db, table), m_source.Columns(table), table, m_summary.columnsSkipped);
    const qint32 total =
        qint32(QueryNumber(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_source.Qualified(table))));
    const qint32 before = qint32(QueryNumber(m_db, QStringLiteral("SELECT COUNT(*) FROM [NotebookItems]")));
    Exec(m_db,
         QStringLiteral("INSERT INTO [NotebookItems] (%1[ParentItemID], [Imported]) SELECT %2m.[NewID], 0 "
                        "FROM %3 AS s INNER JOIN [ImportKeyMap] AS m ON m.[OldID] = s.[ParentItemID] WHERE "
                        "m.[Kind] = ? ORDER BY s.[ItemID]")
             .arg(columns.isEmpty() ? QString() : NameList(columns) + QStringLiteral(", "),
                  values.isEmpty() ? QString() : values.join(QLatin1String(", ")) + QStringLiteral(", "),
                  m_source.Qualified(table)),
         {qint32(KeyKind::Note)});
    RefuseIdsPastLargest(m_db, table, QStringLiteral("ItemID"));
    const qint32 added =
        qint32(QueryNumber(m_db, QStringLiteral("SELECT COUNT(*) FROM [NotebookItems]"))) - before;
    m_summary.notebookItems += added;
    m_summary.childRowsSkipped += total - added;
}

void ImportRun::WantListAndOrphans()
{
    // Two passes over the imported notes, a slice at a time; each finds (or
    // adds) its collection at the first slice that needs it.
    qint32 want = 0;
    EachNoteSlice(m_range.before, m_range.last, [&](qint32 after, qint32 upTo) {
        if (want == 0 && HasWantedNotes(m_db, after, upTo)) {
            want = services::CollectionIdOfType(m_db, kWantListType);
            if (want == 0)
                want = FindOrAddCollection(m_db, QStringLiteral("Want List"), kWantListType);
        }
        if (want != 0)
            MoveWantedNotes(m_db, want, after, upTo);
    });
    qint32 orphans = 0;
    EachNoteSlice(m_range.before, m_range.last, [&](qint32 after, qint32 upTo) {
        if (orphans == 0 && HasOrphansIn(m_db, after, upTo))
            orphans = FindOrAddCollection(m_db, QStringLiteral("Orphaned Records"), 0);
        if (orphans != 0)
            MoveOrphansIn(m_db, orphans, after, upTo);
    });
}

} // namespace

void CopyAttachments(CDaoDatabase& db, ImportSource& source, ImportSummary& summary, bool withNotes)
{
    const QString table = QStringLiteral("Attachments");
    if (!source.Has(table) || !ContainsColumn(source.Columns(table), QStringLiteral("ParentItemID")))
        return;
    const QStringList other = source.Columns(table);
    const bool typed = ContainsColumn(other, QStringLiteral("AttachmentType"));
    const auto [columns, values] = ChildColumns(ColumnsOf(db, table), other, table, summary.columnsSkipped);
    const qint32 total =
        qint32(QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(source.Qualified(table))));
    const qint32 before = qint32(QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [Attachments]")));

    // A note's attachments follow the note; a type's or a variety's follow
    // it when it came with this file, and are not added twice.
    const std::pair<qint32, KeyKind> kinds[] = {{kNoteAttachment, KeyKind::Note},
                                                {kVarietyAttachment, KeyKind::Variety},
                                                {kTypeAttachment, KeyKind::Type}};
    for (const auto& [type, kind] : kinds) {
        if ((!typed && type != kNoteAttachment) || (!withNotes && type == kNoteAttachment))
            continue;
        QString where = QStringLiteral("m.[Kind] = ?");
        QList<QVariant> bound{qint32(kind)};
        if (typed) {
            where += type == kNoteAttachment
                         ? QStringLiteral(" AND (s.[AttachmentType] = 0 OR s.[AttachmentType] IS NULL)")
                         : QStringLiteral(" AND s.[AttachmentType] = ?");
            if (type != kNoteAttachment)
                bound << type;
        }
        if (type != kNoteAttachment) {
            where += QStringLiteral(
                " AND NOT EXISTS (SELECT * FROM [Attachments] AS a WHERE a.[ParentItemID] = "
                "m.[NewID] AND a.[AttachmentType] = s.[AttachmentType] AND a.[Path] = s.[Path])");
        }
        Exec(db,
             QStringLiteral("INSERT INTO [Attachments] (%1[ParentItemID], [Imported]) SELECT %2m.[NewID], 0 "
                            "FROM %3 AS s INNER JOIN [ImportKeyMap] AS m ON m.[OldID] = s.[ParentItemID] "
                            "WHERE %4 ORDER BY s.[ItemID]")
                 .arg(columns.isEmpty() ? QString() : NameList(columns) + QStringLiteral(", "),
                      values.isEmpty() ? QString() : values.join(QLatin1String(", ")) + QStringLiteral(", "),
                      source.Qualified(table), where),
             bound);
    }
    RefuseIdsPastLargest(db, table, QStringLiteral("ItemID"));
    const qint32 added =
        qint32(QueryNumber(db, QStringLiteral("SELECT COUNT(*) FROM [Attachments]"))) - before;
    summary.attachments += added;
    summary.childRowsSkipped += total - added;
}

QString ImportSummary::Text() const
{
    QStringList lines;
    lines << QStringLiteral("Notes imported: %1").arg(notes + legacyNotes);
    if (legacyNotes > 0)
        lines << QStringLiteral("Notes from collection tables of the older layout: %1").arg(legacyNotes);
    lines << QStringLiteral("Notebook entries: %1, attachments: %2").arg(notebookItems).arg(attachments);
    if (referenceRowsAdded > 0)
        lines << QStringLiteral(
                     "Collections, dealers, customers, sets, locations and grading services added: %1")
                     .arg(referenceRowsAdded);
    if (typesAdded + varietiesAdded > 0)
        lines << QStringLiteral("Types added: %1, varieties added: %2").arg(typesAdded).arg(varietiesAdded);
    if (valueTablesAdded > 0)
        lines << QStringLiteral("Value tables added: %1").arg(valueTablesAdded);
    lines << QStringLiteral("Pictures copied: %1").arg(picturesCopied);
    if (notesWithoutPictures > 0)
        lines << QStringLiteral("Notes without a picture in the folder chosen for the pictures: %1")
                     .arg(notesWithoutPictures);
    if (picturesSkipped > 0)
        lines << QStringLiteral("Pictures left out (a file of that name exists or it could not be read): %1")
                     .arg(picturesSkipped);
    if (picturesLinkedOut > 0)
        lines << QStringLiteral("Pictures left out (a link to a file outside the other pictures folder): %1")
                     .arg(picturesLinkedOut);
    if (picturesTooLarge > 0)
        lines << QStringLiteral("Pictures left out (larger than %1, the most a restore takes): %2")
                     .arg(regularfile::SizeText(picturelimits::kMaxFileSize))
                     .arg(picturesTooLarge);
    if (childRowsSkipped > 0)
        lines << QStringLiteral(
                     "Notebook entries and attachments left out (no such note, or already present): %1")
                     .arg(childRowsSkipped);
    if (!queriesSkipped.isEmpty())
        lines << QStringLiteral("Saved queries not imported (only single read-only queries are): %1")
                     .arg(queriesSkipped.join(QLatin1String(", ")));
    if (!queriesUnread.isEmpty())
        lines << QStringLiteral("Saved queries that could not be read and were not imported: %1")
                     .arg(queriesUnread.join(QLatin1String("; ")));
    if (!columnsSkipped.isEmpty()) {
        QStringList shown;
        for (const QString& column : columnsSkipped)
            shown << shownname::Quoted(column);
        lines << QStringLiteral("Columns of the other file with no place in this one: %1")
                     .arg(shown.join(QLatin1String(", ")));
    }
    if (!tablesSkipped.isEmpty()) {
        QStringList shown;
        for (const QString& table : tablesSkipped)
            shown << shownname::Quoted(table);
        lines << QStringLiteral("Tables passed over: %1").arg(shown.join(QLatin1String(", ")));
    }
    return lines.join(u'\n');
}

void RefuseNonPlainFile(const QString& path)
{
    if (QString why; !regularfile::IsPlainFile(path, &why))
        throw ImportRefused(QStringLiteral("%1 cannot be imported: %2, so nothing was imported.")
                                .arg(QDir::toNativeSeparators(path), why)
                                .toStdString());
}

namespace {

std::function<void()>& SyncHook()
{
    static std::function<void()> hook;
    return hook;
}

// The commit of a large import syncs every page it wrote, long enough to
// hold a caller that turns its events: what is written so far is synced on
// a thread of its own first, the caller turning meanwhile, and the commit
// finds little left.
void SyncBeside(CDaoDatabase& db, IImportProgress* progress)
{
    const std::shared_ptr<dao::Connection> connection = db.connection();
    if (!connection)
        return;
    const writeworker::Outcome outcome = writeworker::RunTurning(
        [&] {
            if (SyncHook())
                SyncHook()();
            connection->SyncWritten();
        },
        [&] { return !progress || progress->Turn(); });
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if (outcome.cancelled)
        throw ImportCancelled();
}

ImportResult RunImport(CCollectionFile& file, CDaoDatabase& db, const QString& otherPath,
                       const ImportOptions& options, IImportProgress* progress, bool syncBeside)
{
    RefuseNonPlainFile(otherPath);
    if (QFileInfo(otherPath).canonicalFilePath() == QFileInfo(db.GetName()).canonicalFilePath())
        throw ImportRefused("The open collection file cannot be imported into itself.");
    const QString password = file.PasswordInEffectOrStored();
    std::unique_ptr<ImportSource> read;
    if (!options.source)
        read = std::make_unique<ImportSource>(otherPath, password, progress);
    ImportSource& source = options.source ? *options.source : *read;
    for (const char* needed : {"Types", "Varieties"}) {
        if (!source.Has(QLatin1String(needed)))
            throw ImportRefused(QStringLiteral("%1 does not appear to be a Marrowdale collection file.")
                                    .arg(otherPath)
                                    .toStdString());
    }

    ImportResult result;
    // Gone with what it holds when the transaction rolls back.
    auto pictures = std::make_unique<PictureStage>(options, otherPath);
    ImportRun run(file, db, source, *pictures, progress, result.summary);
    bool staged = false;
    InImportTransaction(db, source, [&] {
        idmarks::RaiseToCounters(db, file);
        run.Run();
        staged = run.StagePictures();
        if (syncBeside)
            SyncBeside(db, progress);
    });
    result.range = run.m_range;
    if (staged)
        result.pictures = std::move(pictures);
    return result;
}

} // namespace

void SetCommitSyncHookForTests(std::function<void()> hook)
{
    SyncHook() = std::move(hook);
}

ImportResult ImportIntoDatabase(CCollectionFile& file, CDaoDatabase& db, const QString& otherPath,
                                const ImportOptions& options, IImportProgress* progress)
{
    return RunImport(file, db, otherPath, options, progress, false);
}

ImportSummary FinishImport(CCollectionFile& file, ImportResult& result)
{
    // New user types, varieties and value tables raised the file's marks.
    file.LoadIDSeeds();
    if (result.pictures)
        result.pictures->Put(result.summary);
    result.pictures.reset();
    return result.summary;
}

ImportSummary ImportCollectionFile(CCollectionFile& file, const QString& otherPath,
                                   const ImportOptions& options, IImportProgress* progress)
{
    ImportResult result = RunImport(file, services::OpenDb(file), otherPath, options, progress, true);
    return FinishImport(file, result);
}

} // namespace import
