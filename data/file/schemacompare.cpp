#include "data/file/schemacompare.h"

#include "data/file/programschema.h"
#include "platform/core/companions.h"
#include "platform/core/regularfile.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daocatalogue.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daocopy.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daosqliterows.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"
#include "res/schema/storedfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace schemacompare {
namespace {

struct Column
{
    QString name;
    QString type;      // declared, simplified, upper case
    QString dflt;      // the default's text; null for none
    QString collation; // upper case
    bool notNull = false;
    bool key = false;
    bool autoIncrement = false;
    bool generated = false;
};

struct Index
{
    QString name;
    bool unique = false;
    bool partial = false;
    QStringList keys; // "column COLLATION [DESC]", in index order
};

struct Table
{
    QString name;
    QString sql;
    QStringList indexSql;
    bool withoutRowid = false;
    bool strict = false;
    QList<Column> columns;
    QList<Index> indexes;
};

using dao::ColumnText;
using dao::EachRow;

QString Quoted(const QString& name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// A file of an earlier storage keeps its texts under NOCASE; the open
// rewrites them to the program's collation.
QString Collation(const QString& name, bool olderStorage)
{
    const QString upper = name.toUpper();
    if (olderStorage && upper == QLatin1String("NOCASE"))
        return QString::fromLatin1(jet::kTextCollation);
    return upper;
}

Column ColumnOf(const dao::CatalogueColumn& from, bool olderStorage)
{
    Column c;
    c.name = from.name;
    c.type = from.type.simplified().toUpper();
    c.notNull = from.notNull;
    c.dflt = from.dflt;
    c.key = from.key;
    c.generated = from.generated;
    if (from.metaRead) {
        c.collation = Collation(from.collation, olderStorage);
        c.autoIncrement = from.autoIncrement;
    }
    return c;
}

// An index's keys as "column COLLATION [DESC]".
Index IndexOf(const dao::CatalogueIndex& from, bool olderStorage)
{
    Index index;
    index.name = from.name;
    index.unique = from.unique;
    index.partial = from.partial;
    for (const dao::CatalogueIndexKey& key : from.keys) {
        const QString column = key.cid < 0 ? QStringLiteral("<expression>") : key.column.toLower();
        index.keys << column + u' ' + Collation(key.collation, olderStorage) +
                          (key.desc ? QStringLiteral(" DESC") : QString());
    }
    return index;
}

// A table of the catalogue, its indexes in the order of their names; its
// options and columns only withShape.
Table TableOf(const dao::Catalogue& catalogue, const QString& name, bool olderStorage, bool withShape = true)
{
    Table table;
    table.name = name;
    const auto parts = catalogue.tables.constFind(name);
    if (parts == catalogue.tables.constEnd())
        return table;
    if (withShape) {
        table.withoutRowid = parts->withoutRowid;
        table.strict = parts->strict;
        for (const dao::CatalogueColumn& column : parts->columns)
            table.columns << ColumnOf(column, olderStorage);
    }
    QList<dao::CatalogueIndex> indexes = parts->indexes;
    std::stable_sort(indexes.begin(), indexes.end(),
                     [](const dao::CatalogueIndex& a, const dao::CatalogueIndex& b) {
                         return a.name.toUtf8() < b.name.toUtf8();
                     });
    for (const dao::CatalogueIndex& index : indexes)
        table.indexes << IndexOf(index, olderStorage);
    return table;
}

QStringList TableNames(const dao::Catalogue& catalogue)
{
    QStringList names;
    for (const dao::CatalogueObject& o : catalogue.objects) {
        if (o.type == QLatin1String("table"))
            names << o.name;
    }
    return names;
}

// The tables of a new file as the program makes it (with the layer's own
// tables), by lower-case name; read once.
const QHash<QString, Table>& Reference()
{
    static const QHash<QString, Table> tables = [] {
        QHash<QString, Table> made;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            jet::registerFunctions(db);
            const dao::ProgramSchema schema = CollectionProgramSchema();
            bool ok = sqlite3_exec(db, schema.script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                      dao::SetPasswordVerifier(db, QString());
            for (const QString& statement : schema.jetStatements) {
                try {
                    const QByteArray sql = jet::translate(statement).sql.toUtf8();
                    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
                } catch (const std::exception&) {
                    ok = false;
                }
            }
            if (ok) {
                const dao::Catalogue catalogue = dao::ReadCatalogue(db);
                for (const QString& name : TableNames(catalogue)) {
                    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                        continue;
                    Table table = TableOf(catalogue, name, false);
                    EachRow(
                        db,
                        "SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL",
                        {name}, [&](sqlite3_stmt* st) {
                            if (ColumnText(st, 0) == QLatin1String("table"))
                                table.sql = ColumnText(st, 1);
                            else if (ColumnText(st, 0) == QLatin1String("index"))
                                table.indexSql << ColumnText(st, 1);
                        });
                    made.insert(name.toLower(), table);
                }
            }
        }
        sqlite3_close_v2(db);
        return made;
    }();
    return tables;
}

const storedfields::Field* StoredField(const QString& table, const QString& column)
{
    for (const storedfields::Field& field : storedfields::FieldsOf(table)) {
        if (column.compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// The reference lists' name column of the first layout, which the upgrade
// moves into the column named after the list.
bool IsOldNameColumn(const QString& table, const Column& column)
{
    static const char* const kLists[] = {"Customers", "Dealers", "GradingServices"};
    bool list = false;
    for (const char* l : kLists)
        list = list || table.compare(QLatin1String(l), Qt::CaseInsensitive) == 0;
    static const QRegularExpression text(QStringLiteral("^TEXT\\s*\\(\\s*\\d+\\s*\\)$"));
    return list && column.name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 &&
           text.match(column.type).hasMatch() && !column.notNull && column.dflt.isNull() && !column.key &&
           !column.generated;
}

QString DefaultText(const QString& dflt)
{
    return dflt.isNull() ? QStringLiteral("no default") : QStringLiteral("DEFAULT %1").arg(dflt);
}

QString ColumnDifference(const Table& file, const Column& got, const Column& want, bool isPriceTable)
{
    const QString where =
        QStringLiteral("The column %1 of its table %2").arg(Quoted(got.name), Quoted(file.name));
    auto differs = [&](const QString& has, const QString& program) {
        return QStringLiteral("%1 has %2 where the program's has %3.").arg(where, has, program);
    };
    if (got.generated)
        return QStringLiteral("%1 is a generated column.").arg(where);
    if (got.type != want.type)
        return differs(QStringLiteral("the type \"%1\"").arg(got.type),
                       QStringLiteral("\"%1\"").arg(want.type));
    if (got.dflt != want.dflt)
        return differs(DefaultText(got.dflt), DefaultText(want.dflt));
    if (got.collation != want.collation)
        return differs(QStringLiteral("COLLATE %1").arg(got.collation),
                       QStringLiteral("COLLATE %1").arg(want.collation));
    // The import copies a price table's columns without their NOT NULL: the
    // unique index still holds its key.
    const bool droppedOnCopy = isPriceTable && !got.notNull && want.notNull;
    if (got.notNull != want.notNull && !droppedOnCopy)
        return differs(got.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("no NOT NULL"),
                       want.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("none"));
    if (got.key != want.key || got.autoIncrement != want.autoIncrement) {
        auto keyText = [](const Column& c) {
            return c.key
                       ? (c.autoIncrement ? QStringLiteral("an AUTOINCREMENT key") : QStringLiteral("a key"))
                       : QStringLiteral("no key");
        };
        return differs(keyText(got), keyText(want));
    }
    return {};
}

// A sort's index ("T.By <column>"), which the program makes when a file
// that lacks it (or holds an older make of it) opens.
bool MadeWhenOpened(const QString& indexName)
{
    const qsizetype dot = indexName.indexOf(u'.');
    return dot > 0 && indexName.mid(dot + 1).startsWith(QLatin1String("By "));
}

QString IndexDifference(const Table& file, const QList<Index>& want, bool namesMatter)
{
    auto same = [](const Index& a, const Index& b) {
        return a.unique == b.unique && a.partial == b.partial && a.keys == b.keys;
    };
    for (const Index& w : want) {
        bool found = false;
        for (const Index& g : file.indexes) {
            if (namesMatter && g.name.compare(w.name, Qt::CaseInsensitive) != 0)
                continue;
            if (same(g, w)) {
                found = true;
                break;
            }
            // An older make of a sort's index is made again when the file opens.
            if (namesMatter && MadeWhenOpened(w.name) && g.unique == w.unique && !g.partial) {
                found = true;
                break;
            }
            if (namesMatter)
                return QStringLiteral("Its index %1 is not made as the program makes it (%2 on %3).")
                    .arg(Quoted(g.name), g.unique ? QStringLiteral("unique") : QStringLiteral("not unique"),
                         g.keys.join(QLatin1String(", ")));
        }
        // TODO: a price table made by the import has no index of its key (the
        // copy of the template's indexes misses it); until it has, its lack is
        // not held against a price table.
        if (!found && namesMatter && !MadeWhenOpened(w.name))
            return QStringLiteral("Its table %1 lacks the index %2 the program makes.")
                .arg(Quoted(file.name), Quoted(w.name));
    }
    for (const Index& g : file.indexes) {
        bool known = false;
        for (const Index& w : want)
            known = known || (namesMatter ? g.name.compare(w.name, Qt::CaseInsensitive) == 0 : same(g, w));
        if (!known)
            return QStringLiteral("It has an index %1 on its table %2 the program does not make.")
                .arg(Quoted(g.name), Quoted(file.name));
    }
    return {};
}

// The difference in a table's options and columns.
QString ShapeDifference(const Table& file, const Table& want, bool isPriceTable)
{
    if (file.withoutRowid != want.withoutRowid)
        return QStringLiteral("Its table %1 is %2 WITHOUT ROWID, where the program's is %3.")
            .arg(Quoted(file.name), file.withoutRowid ? QString() : QStringLiteral("not"),
                 want.withoutRowid ? QString() : QStringLiteral("not"))
            .simplified();
    if (file.strict != want.strict)
        return QStringLiteral("Its table %1 is %2 STRICT, where the program's is %3.")
            .arg(Quoted(file.name), file.strict ? QString() : QStringLiteral("not"),
                 want.strict ? QString() : QStringLiteral("not"))
            .simplified();
    for (const Column& w : want.columns) {
        const Column* got = nullptr;
        for (const Column& c : file.columns) {
            if (c.name.compare(w.name, Qt::CaseInsensitive) == 0)
                got = &c;
        }
        if (!got) {
            // A column of a later layout is added by the upgrade, the saved
            // queries' ids by the layer when it opens the file.
            const storedfields::Field* field = StoredField(want.name, w.name);
            if (field && field->since != storedfields::kFirst)
                continue;
            if (want.name == QLatin1String("MSysQueryDefs") && w.name == QLatin1String("Id"))
                continue;
            return QStringLiteral("Its table %1 has no column %2.").arg(Quoted(file.name), Quoted(w.name));
        }
        if (const QString d = ColumnDifference(file, *got, w, isPriceTable); !d.isEmpty())
            return d;
    }
    for (const Column& c : file.columns) {
        bool known = false;
        for (const Column& w : want.columns)
            known = known || c.name.compare(w.name, Qt::CaseInsensitive) == 0;
        if (!known && !IsOldNameColumn(want.name, c))
            return QStringLiteral("Its table %1 has a column %2 the program does not make.")
                .arg(Quoted(file.name), Quoted(c.name));
    }
    return {};
}

bool IsOlderStorage(sqlite3* db, const QString& schema)
{
    int version = dao::kStorageVersion;
    const QByteArray sql = "PRAGMA \"" + schema.toUtf8().replace('"', "\"\"") + "\".user_version";
    EachRow(db, sql.constData(), {}, [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    return version < dao::kStorageVersion;
}

// The name of a file as SQLite reads it read-only: nothing is written. A
// file with nothing beside it (beside the file a link leads to) is read as
// it is, so that no WAL files are left next to a file in WAL mode; one with
// a journal or WAL files is read through them (a hot journal makes it
// unreadable until the open rolls it back).
QByteArray ReadOnlyUri(const QString& path)
{
    QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    if (!companions::AnyOf(path))
        uri += "&immutable=1";
    return uri;
}

// Why the path is no file SQLite may open: a folder, or a pipe or a device
// (opening a pipe waits for a writer for ever); empty for a plain file, and
// for nothing at all (the caller's open says that).
QString RefusalOfKind(const QString& path)
{
    QString why;
    if (regularfile::IsPlainFile(path, &why) || !QFileInfo::exists(path))
        return QString();
    return why.left(1).toUpper() + why.mid(1) + u'.';
}

// Why the file at path cannot be opened with the journal or log beside it:
// SQLite applies one whoever's it is, so it is applied to a copy first and
// the copy checked. Empty when none lies there, when the copy passes, and
// when no copy can be made or read (the open then says what it meets). The
// copy keeps the file's holes; watch follows it and the check, and stops
// them (CopyStopped, the copy removed).
QString RefusalOfCompanions(const QString& path, dao::CopyWatch* watch)
{
    const QString file = companions::FileOf(path);
    const char* const applied[] = {companions::kJournal, companions::kLog};
    if (std::none_of(std::begin(applied), std::end(applied),
                     [&](const char* suffix) { return QFileInfo::exists(file + QLatin1String(suffix)); }))
        return {};
    CWorkFolder folder(QDir::tempPath(), QLatin1String(workfolder::kImportCopy));
    const QString copy = folder.filePath(QLatin1String(workfolder::kImportedFile));
    if (watch)
        watch->Begin(dao::CopyWatch::Stage::Copying, 0);
    if (!folder.isValid() || dao::CopyKeepingHoles(file, copy, watch))
        return {};
    for (const char* suffix : applied) {
        const QString companion = file + QLatin1String(suffix);
        if (QFileInfo::exists(companion) &&
            (!regularfile::IsPlainFile(companion) ||
             dao::CopyKeepingHoles(companion, copy + QLatin1String(suffix), watch)))
            return {};
    }
    const char* failed = nullptr;
    try {
        failed = dao::Connection::SettleCopy(copy, watch);
    } catch (CDaoException* e) {
        e->Delete();
    }
    if (!failed)
        return {};
    return QStringLiteral("With %1 beside it, %2, the file does not pass SQLite's check of its pages: the %3 "
                          "file may be left by another collection file copied there by hand.")
        .arg(companions::Described(failed), QDir::toNativeSeparators(companions::Of(path, failed)),
             QLatin1String(failed));
}

// A read-only handle on the file at path whose schema could be read, or
// nullptr.
sqlite3* OpenForReading(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ReadOnlyUri(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    dao::ApplyDefences(db);
    jet::registerFunctions(db);
    return db;
}

// The first difference between the program's tables and those of the file
// whose catalogue this is.
QString DifferenceIn(const dao::Catalogue& file, bool olderStorage)
{
    const QHash<QString, Table>& reference = Reference();
    if (reference.isEmpty())
        return QStringLiteral("The program's own schema could not be made to compare it with.");
    static const QRegularExpression priceTable(QStringLiteral("^mdval~[0-9]+$"));
    // Tables of one shape (the price tables) differ in options and columns
    // alike: one that passed stands for the others.
    QSet<QString> shapesPassed;
    for (const QString& name : TableNames(file)) {
        const QString lower = name.toLower();
        const bool isPrice = priceTable.match(lower).hasMatch();
        const auto want = reference.constFind(isPrice ? QStringLiteral("valuetemplate") : lower);
        // A table the program does not make is never read by it.
        if (want == reference.constEnd())
            continue;
        const auto parts = file.tables.constFind(name);
        const int shape = parts == file.tables.constEnd() ? -1 : parts->shape;
        const QString shapeKey = QStringLiteral("%1 %2 %3").arg(shape).arg(want->name).arg(isPrice);
        const bool shapePassed = shape >= 0 && shapesPassed.contains(shapeKey);
        const Table table = TableOf(file, name, olderStorage, !shapePassed);
        if (!shapePassed) {
            if (const QString d = ShapeDifference(table, *want, isPrice); !d.isEmpty())
                return d;
            if (shape >= 0)
                shapesPassed.insert(shapeKey);
        }
        if (const QString d = IndexDifference(table, want->indexes, !isPrice); !d.isEmpty())
            return d;
    }
    return {};
}

} // namespace

QString RefusalOfWrittenFile(const QString& path)
{
    if (QString why = RefusalOfKind(path); !why.isEmpty())
        return why;
    sqlite3* db = OpenForReading(path);
    if (!db)
        return {};
    const QString refusal = dao::ForeignSchemaObject(db, CollectionProgramSchema());
    sqlite3_close_v2(db);
    return refusal;
}

QString RefusalOfOpenFile(sqlite3* db)
{
    // One reading of the catalogue serves every part of the check.
    const dao::Catalogue catalogue = dao::ReadCatalogue(db);
    QString refusal = dao::ForeignSchemaObject(catalogue, CollectionProgramSchema());
    if (refusal.isEmpty()) {
        const QStringList present = TableNames(catalogue);
        for (const storedfields::Table& table : storedfields::Tables()) {
            const QString name = QLatin1String(table.name);
            if (table.required && !present.contains(name, Qt::CaseInsensitive)) {
                refusal = QStringLiteral("It has no table %1.").arg(Quoted(name));
                break;
            }
        }
    }
    if (refusal.isEmpty())
        refusal = DifferenceIn(catalogue, IsOlderStorage(db, QStringLiteral("main")));
    return refusal;
}

FileStamps StampsOf(const QString& path)
{
    auto stamp = [](const QString& name) {
        FileStamp s;
        struct stat st = {};
        if (::stat(QFile::encodeName(name).constData(), &st) != 0)
            return s;
        s.exists = true;
        s.device = qint64(st.st_dev);
        s.inode = qint64(st.st_ino);
        s.size = qint64(st.st_size);
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // The change time cannot be set back by a writer, as the
        // modification time can.
        s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        // Only a plain file is read: opening a pipe waits for a writer.
        QFile file(name);
        if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
            s.head = file.read(100);
        return s;
    };
    return {stamp(path), stamp(companions::Of(path, companions::kJournal)),
            stamp(companions::Of(path, companions::kLog))};
}

FileCheck CheckFile(const QString& path, dao::CopyWatch* watch)
{
    FileCheck check;
    check.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Taken before the file is read: a change while it is read leaves the
    // stamps behind, and the check is made again.
    check.stamps = StampsOf(check.path);
    QString why = RefusalOfKind(path);
    if (why.isEmpty())
        why = RefusalOfCompanions(path, watch);
    if (!why.isEmpty()) {
        check.read = true;
        check.refusal = why;
        return check;
    }
    // A file that cannot be read is left to the open, which says so or
    // repairs it, and checks it once it is open.
    sqlite3* db = OpenForReading(path);
    if (!db)
        return check;
    check.read = true;
    check.refusal = RefusalOfOpenFile(db);
    sqlite3_close_v2(db);
    return check;
}

bool CheckCopiesFile(const QString& path)
{
    if (!RefusalOfKind(path).isEmpty())
        return false;
    const QString file = companions::FileOf(path);
    return QFileInfo::exists(file + QLatin1String(companions::kJournal)) ||
           QFileInfo::exists(file + QLatin1String(companions::kLog));
}

namespace {

// A journal or log as a writer leaves it: SQLite run as root gives the one
// it opens the file's owner, which moves its change time at every open (the
// check's own read of the file too), so that time is left out.
bool SameCompanion(FileStamp a, FileStamp b)
{
    a.changedNs = b.changedNs = 0;
    return a == b;
}

} // namespace

bool StillHolds(const FileCheck& check, const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!check.stamps.file.exists || check.path != absolute)
        return false;
    const FileStamps now = StampsOf(absolute);
    return now.file == check.stamps.file && SameCompanion(now.journal, check.stamps.journal) &&
           SameCompanion(now.wal, check.stamps.wal);
}

QString RefusalOfFile(const QString& path)
{
    return CheckFile(path).refusal;
}

QString TableStatement(const QString& table)
{
    return Reference().value(table.toLower()).sql;
}

QStringList IndexStatements(const QString& table)
{
    return Reference().value(table.toLower()).indexSql;
}

QString RefusalMessage(const QString& path, const QString& why)
{
    return QStringLiteral(
               "%1 is not a Marrowdale collection file that can be opened, so it was not opened and "
               "nothing was written into it.\n\n%2")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace schemacompare
