// The reference lists' merge of an import: the other file's rows read a
// slice at a time, each name looked up among the local names and those
// added so far.
#include "data/import/importlists.h"

#include "data/file/specialcollections.h"
#include "data/import/importstatements.h"
#include "data/session/referencetables.h"
#include "data/statements/services_db.h"
#include "data/work/keyslices.h"
#include "platform/core/shownname.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <limits>

using services::VarLong;
using services::VarText;

namespace import {

namespace {

// Names are compared in their case-folded form, so "Acme" and "ACME" count as one name.
QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

// One row of the other file's list as the merge needs it.
struct OtherRow
{
    // The row's key in the other file, which ImportKeyMap maps to a local key.
    qint32 key = 0;
    QString name;
    // Stays 0 unless the list is collections and the other table has a Type column.
    qint32 type = 0;
};

// work(lo, hi) for the slices of a table's keys, turn() after each.
void EachSlice(CDaoDatabase& db, const QString& table, const QString& key,
               const std::function<void(qint64 lo, qint64 hi)>& work, const std::function<void()>& turn)
{
    // The slice index passed to the callback is ignored, and the callback always returns true
    // after calling turn().
    slices::ForEach(db, table, jet::quoteName(key), DefaultSlicePacing(), work, [&](int) {
        turn();
        return true;
    });
}

} // namespace

namespace {

// A reference list by its one description (data/session/referencetables.h):
// the table, its key and name columns, the note columns that refer to it.
ReferenceList Described(KeyKind kind, ReferenceTable table, QStringList sourceNames, bool clean)
{
    // Only the kind, the other file's name columns and the clean flag come from the caller; the
    // rest comes from the table's description.
    const ReferenceDescription& d = Describe(table);
    return {kind, d.table, d.keyColumn, d.nameColumn, std::move(sourceNames), d.noteColumns, clean};
}

} // namespace

const QList<ReferenceList>& ReferenceLists()
{
    // Built once, on first call. The collections entry is written out in full, and only the
    // customers entry has clean false, so asterisks stay in customer names.
    static const QList<ReferenceList> lists{
        {KeyKind::Collection,
         "Collections",
         "CollectionID",
         "Name",
         {QStringLiteral("Name")},
         {QStringLiteral("CollectionId")},
         true},
        Described(KeyKind::Dealer, ReferenceTable::Dealers,
                  {QStringLiteral("DealerName"), QStringLiteral("Name")}, true),
        Described(KeyKind::GradingService, ReferenceTable::GradingServices,
                  {QStringLiteral("GradingServiceName"), QStringLiteral("Name")}, true),
        Described(KeyKind::Customer, ReferenceTable::Customers,
                  {QStringLiteral("CustomerName"), QStringLiteral("CompanyName"), QStringLiteral("Name")},
                  false),
        Described(KeyKind::Set, ReferenceTable::Sets, {QStringLiteral("Name")}, true),
        Described(KeyKind::Location, ReferenceTable::Locations,
                  {QStringLiteral("LocationName"), QStringLiteral("Name")}, true),
    };
    return lists;
}

qint32 FindOrAddCollection(CDaoDatabase& db, const QString& name, qint32 type)
{
    const QString folded = Folded(name);
    CDaoRecordset set(&db);
    // Rows are scanned in key order, so of several collections whose names fold alike, the one
    // with the lowest CollectionID is found.
    set.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Collections] ORDER BY [CollectionID]"));
    for (; !set.IsEOF(); set.MoveNext()) {
        if (Folded(VarText(set.GetFieldValue(QStringLiteral("Name")))) == folded)
            break;
    }
    // Reaching the end means no name matched, so a row is added.
    if (set.IsEOF()) {
        set.AddNew();
        set.SetFieldValue(QStringLiteral("Name"), COleVariant(name));
        // A type of 0 leaves the Type column unset.
        if (type != 0)
            set.SetFieldValue(QStringLiteral("Type"), COleVariant(type));
        set.Update();
        // Moves to the added row so that its new CollectionID can be read.
        set.SetBookmark(set.GetLastModifiedBookmark());
        const qint32 id = VarLong(set.GetFieldValue(QStringLiteral("CollectionID")));
        set.Close();
        RefuseAddedId(db, QStringLiteral("Collections"), QStringLiteral("CollectionID"), id);
        return id;
    }
    const qint32 id = VarLong(set.GetFieldValue(QStringLiteral("CollectionID")));
    set.Close();
    return id;
}

void MergeReferenceList(CDaoDatabase& db, ImportSource& source, const ReferenceList& list,
                        ImportSummary& summary, const std::function<void()>& turn)
{
    const QString table = QLatin1String(list.table);
    // A table the other file lacks is skipped, and none of its keys are mapped.
    if (!source.Has(table))
        return;
    const QString key = QLatin1String(list.key);
    const QString localName = QLatin1String(list.localName);
    const bool collections = list.kind == KeyKind::Collection;
    const QStringList other = source.Columns(table);
    QStringList nameColumns;
    // Keeps the other file's name columns in the list's order of preference.
    for (const QString& c : list.sourceNames) {
        if (ContainsColumn(other, c))
            nameColumns << c;
    }
    if (!ContainsColumn(other, key) || nameColumns.isEmpty())
        throw ImportRefused(QStringLiteral("The table %1 of the other file has no key or name column.")
                                .arg(shownname::Quoted(table))
                                .toStdString());
    // The insert below names the local name column itself and leaves the key to the open file, so
    // neither may appear among the copied columns.
    const QStringList copied = CommonColumns(ColumnsOf(db, table), other, {key, localName});
    const bool typed = collections && ContainsColumn(other, QStringLiteral("Type"));
    const QString qTable = jet::quoteName(table);
    const QString qKey = jet::quoteName(key);
    const QString src = source.Qualified(table);

    NameMap names(db);
    KeyMapRows keys(db);
    // The local names first, a slice at a time; the first key of a name
    // (names compare without case) stands for it.
    {
        // The name is read as column 1 and the key as column 0.
        slices::Query read(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 >= ? AND %1 <= ? ORDER BY %1")
                                   .arg(qKey, jet::quoteName(localName), qTable));
        EachSlice(
            db, qTable, key,
            [&](qint64 lo, qint64 hi) {
                // A slice's rows are gathered first and added to the names map after the read has
                // finished.
                QList<std::pair<qint32, QString>> rows;
                read.Each({lo, hi}, [&](const dao::Statement& row) {
                    rows.append({row.Int(0), Folded(row.Text(1))});
                });
                for (const auto& [localKey, name] : rows) {
                    // Keeps only the first key of each folded name: with local rows 3 "Acme" and 9
                    // "ACME", "acme" maps to 3.
                    if (!name.isEmpty() && names.Find(name) == 0)
                        names.Add(name, localKey);
                }
            },
            turn);
    }

    // Then the other file's rows, in the order of their keys. A name the
    // open file lacks adds a row: the other row's columns, its name cleaned.
    slices::Query read(db, QStringLiteral("SELECT s.%1, %2%3 FROM %4 AS s WHERE s.%1 >= ? AND s.%1 <= ? "
                                          "ORDER BY s.%1")
                               .arg(qKey, NameList(nameColumns, QStringLiteral("s.")),
                                    typed ? QStringLiteral(", s.[Type]") : QString(), src));
    // Parameters are bound as the name, then the other key. With copied = [Phone], this reads
    // INSERT INTO t ([Phone], [Name]) SELECT s.[Phone], ? FROM src AS s WHERE s.key = ?.
    slices::Query add(
        db, QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%5? FROM %6 AS s WHERE s.%7 = ?")
                .arg(qTable, NameList(copied),
                     (copied.isEmpty() ? QString() : QStringLiteral(", ")) + jet::quoteName(localName),
                     NameList(copied, QStringLiteral("s.")),
                     copied.isEmpty() ? QString() : QStringLiteral(", "), src, qKey));
    // Finds the key just added, taken as the largest key in the table.
    slices::Query added(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(qKey, qTable));
    EachSlice(
        db, src, key,
        [&](qint64 lo, qint64 hi) {
            QList<OtherRow> rows;
            read.Each({lo, hi}, [&](const dao::Statement& row) {
                // The Type column follows the key and the name columns: with two name columns,
                // Type is column 3.
                OtherRow r{row.Int(0), QString(), typed ? row.Int(int(nameColumns.size()) + 1) : 0};
                // The first name column that holds a name.
                for (int c = 0; c < nameColumns.size() && r.name.isEmpty(); ++c)
                    r.name = row.Text(c + 1).trimmed();
                // Removes asterisks from the name after trimming.
                if (list.clean)
                    r.name.remove(QLatin1Char('*'));
                rows.append(r);
            });
            for (const OtherRow& row : std::as_const(rows)) {
                qint32 newKey = 0;
                // The want list and trash can map to the local collection of the same type,
                // whatever their name.
                if (row.type == kWantListType || row.type == kTrashCanType) {
                    // The special collections meet their local counterparts.
                    newKey = services::CollectionIdOfType(db, row.type);
                    // If there is no local one, the want list is added as "Want List", and the
                    // trash can under the other row's name.
                    if (newKey == 0)
                        newKey = FindOrAddCollection(
                            db, row.type == kWantListType ? QStringLiteral("Want List") : row.name, row.type);
                } else if (!row.name.isEmpty()) {
                    const QString folded = Folded(row.name);
                    newKey = names.Find(folded);
                    if (newKey == 0) {
                        add.Run({row.name, row.key});
                        // The row just added holds the largest key.
                        added.Start({});
                        const qint64 id = added.Next() ? added.Row().Int64(0) : 0;
                        added.Stop();
                        // A key beyond the range of qint32 is refused rather than truncated.
                        if (id > std::numeric_limits<qint32>::max())
                            RefuseIdsPastLargest(db, table, key);
                        newKey = qint32(id);
                        // Records the added name, so a later row with the same folded name maps to
                        // this new row instead of adding another.
                        names.Add(folded, newKey);
                        ++summary.referenceRowsAdded;
                    }
                }
                // Every row of the other file is mapped, including those with key 0.
                keys.Add(list.kind, row.key, newKey);
            }
        },
        turn);
    // Drops the names work table once the list is merged.
    names.Drop();
}

} // namespace import
