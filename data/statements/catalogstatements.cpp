// The catalogue statements (data/statements/catalogstatements.h).
//
// Values are bound (data/statements/boundsql.h); only the names of value tables, read
// from the file, are written into the text, through jet::quoteName.

#include "data/statements/catalogstatements.h"

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "data/session/runstate.h"
#include "data/statements/boundsql.h"
#include "data/statements/savedqueries.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/services_db.h"
#include "data/values/catalognumber.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/daotabledef.h"
#include "platform/dao/daoworkspace.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QCursor>
#include <QGuiApplication>

using services::InTransaction;
using services::OpenDb;
using services::VarLong;
using services::VarText;

namespace {

// Attachment kinds whose parent is a variety and a note type; a note's own
// attachments carry the kind of the notes list they were added from.
constexpr qint32 kVarietyAttachment = 9;
constexpr qint32 kTypeAttachment = 10;
// These kinds fill an IN list as bound values. DeleteTypeRows appends the type id after them,
// matching the order of the placeholders in its statement.
const QList<QVariant> kNoteAttachmentKinds = {0, 11, 12};

// A condition on [Types] and the values of its '?'.
struct TypesWhere
{
    // Begins with " WHERE", so it is appended straight after "FROM [Types]", either in a whole
    // statement or in the sub-select of CountNotesOfTypes.
    QString sql;
    // One value for each '?' in sql, in the same order.
    QList<QVariant> values;
};

// Called only after the deleting transaction has returned, so the model does not hear of a type
// whose rows were rolled back.
void TellTypesDeleted(const CAppContext& app, const QList<qint32>& typeIds)
{
    ICollectionModel* pModel = app.Run().GetCollectionModel();
    // With no collection model installed, no one is told; the rows are deleted all the same.
    if (!pModel)
        return;
    for (qint32 typeId : typeIds)
        pModel->OnTypeDeleted(typeId);
}

// The number of notes of the types the condition on [Types] picks.
qint64 CountNotesOfTypes(CDaoDatabase& db, const TypesWhere& typesWhere)
{
    // The sub-select picks the type ids by the condition, so a whole country or denomination is
    // counted in one query. The result is 0 if no row comes back.
    return boundsql::FirstInt(db,
                              QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [TypeID] IN (SELECT "
                                             "[TypeID] FROM [Types]") +
                                  typesWhere.sql + QLatin1Char(')'),
                              typesWhere.values);
}

// The delete question with the number of notes that go with the types; true
// for Yes. A count that cannot be read is reported and answers false.
bool AskBeforeDelete(const CAppContext& app, int stringId, const TypesWhere& typesWhere)
{
    qint64 notes = 0;
    // ReportFailures shows the error itself; a false answer here abandons the delete instead of
    // treating it as confirmed.
    if (!ReportFailures(app.File(), false, [&] {
            notes = CountNotesOfTypes(OpenDb(app.File()), typesWhere);
            return true;
        }))
        return false;
    QString text = LoadString(stringId);
    // Makes sure the note count stands in its own paragraph: "Delete?" becomes "Delete?\n\n3 notes
    // will be deleted ...".
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    // Only exactly one note takes the singular sentence; zero takes the plural, as in "0 notes
    // will be deleted ...".
    text += notes == 1
                ? QStringLiteral("\n1 note will be deleted with its notebook items and attachments.")
                : QStringLiteral("\n%1 notes will be deleted with their notebook items and attachments.")
                      .arg(notes);
    return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

TypesWhere TypeIdWhere(qint32 typeId)
{
    return {QStringLiteral(" WHERE [TypeID] = ?"), {typeId}};
}

// A null denomination picks every type of the country. A given one, even an empty string, adds a
// second condition and value.
TypesWhere CountryWhere(const QString& country, const QString* denomination)
{
    TypesWhere where{QStringLiteral(" WHERE [Country] = ?"), {country}};
    if (denomination) {
        where.sql += QStringLiteral(" AND [Denomination] = ?");
        where.values.append(*denomination);
    }
    return where;
}

QStringList ValueTableNames(CDaoDatabase& db)
{
    QStringList names;
    CDaoRecordset set(&db);
    // Opened forward-only and read-only, since the names are only collected. Empty names are
    // dropped so they never reach DeleteTypeFromTable.
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT [TableName] FROM [ValueTables]"),
             dbReadOnly | dbForwardOnly);
    for (; !set.IsEOF(); set.MoveNext()) {
        const QString name = VarText(set.GetFieldValue(0));
        if (!name.isEmpty())
            names.append(name);
    }
    set.Close();
    return names;
}

// The rows of one type, without a transaction of its own: its notes with
// their notebook items and attachments, its value rows, attachments,
// varieties, expanded-tree rows and the type itself are deleted.
void DeleteTypeRows(const CAppContext& app, CDaoDatabase& db, qint32 typeId)
{
    const QList<QVariant> id = {typeId};
    // This sub-select is spliced as text into the next two statements, each binding the type id
    // for its own '?'. The notebook items and note attachments are therefore found through the
    // notes before the notes go.
    const QString notes = QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [TypeID] = ?");
    boundsql::Execute(
        db, QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (%1)").arg(notes), id);
    // The kinds' placeholders come first in the text, so the values are the kinds followed by the
    // type id: for type 7 the bound values are 0, 11, 12, 7.
    boundsql::Execute(db,
                      QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] IN (%1) AND "
                                     "[ParentItemID] IN (%2)")
                          .arg(boundsql::Placeholders(kNoteAttachmentKinds.size()), notes),
                      kNoteAttachmentKinds + id);
    // The notes go only after the items and attachments that were found through their ids.
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [My Collection] WHERE [TypeID] = ?"), id);
    // The value-table manager deletes its rows; where none is installed
    // (tests, start-up) the file's value tables lose them here.
    IValueTables* pTables = app.Run().GetValueTables();
    // A manager that answers false is treated like no manager, and the file's own value tables are
    // cleared instead.
    if (!pTables || !pTables->DeleteTypeFromTables(typeId))
        catalogstatements::DeleteTypeFromValueTables(db, app.File(), typeId);
    // Variety attachments are found through [Varieties], so this must run before the varieties are
    // deleted below. The type's own attachments match its id directly. The values follow the '?'
    // order: variety kind, type id, type kind, type id.
    boundsql::Execute(
        db,
        QStringLiteral("DELETE * FROM [Attachments] WHERE ([AttachmentType] = ? AND [ParentItemID] IN "
                       "(SELECT [VarietyID] FROM [Varieties] WHERE [TypeID] = ?)) OR "
                       "([AttachmentType] = ? AND [ParentItemID] = ?)"),
        {kVarietyAttachment, typeId, kTypeAttachment, typeId});
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [Varieties] WHERE [TypeID] = ?"), id);
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [TypesToExpand] WHERE [TypeId] = ?"), id);
    // The type row goes last, after every row that refers to it.
    boundsql::Execute(db, QStringLiteral("DELETE * FROM [Types] WHERE [TypeID] = ?"), id);
}

// Every type of a country (and denomination when one is given), in one transaction.
bool DeleteTypesWhere(const CAppContext& app, const QString& country, const QString* denomination)
{
    return ReportFailures(app.File(), false, [&] {
        CDaoDatabase& db = OpenDb(app.File());
        const TypesWhere where = CountryWhere(country, denomination);
        QList<qint32> typeIds;
        // The ids are read before the transaction starts, so each type can be cleared by id and
        // later reported to the model.
        boundsql::ForEachRow(db, QStringLiteral("SELECT [TypeID] FROM [Types]") + where.sql, where.values,
                             [&](const dao::Statement& st) { typeIds.append(st.Int(0)); });
        InTransaction(db, [&] {
            for (qint32 typeId : std::as_const(typeIds))
                DeleteTypeRows(app, db, typeId);
            // Binds the same condition and values as the read above.
            boundsql::Execute(db, QStringLiteral("DELETE * FROM [Types]") + where.sql, where.values);
        });
        // Reached only if the transaction returned without an exception. The ids are the ones read
        // before it.
        TellTypesDeleted(app, typeIds);
        return true;
    });
}

bool IsValueTable(CDaoDatabase& db, const QString& tableName)
{
    bool found = false;
    // Any returned row sets found; no column is read.
    boundsql::ForEachRow(db, QStringLiteral("SELECT [TableID] FROM [ValueTables] WHERE [TableName] = ?"),
                         {tableName}, [&](const dao::Statement&) { found = true; });
    return found;
}

// The rows of the variety owned: neither in the trash can nor wanted.
const char kOwnedRowsWhere[] = " WHERE [CollectionId] <> ? AND [CollectionId] <> ? AND [VarietyID] = ?";

// The values follow the order of kOwnedRowsWhere's three '?': trash can id, want list id, variety
// id. The two special ids are looked up on db at each call.
QList<QVariant> OwnedRowsValues(CCollectionFile& file, CDaoDatabase& db, qint32 varietyId)
{
    return {services::TrashCanId(file, db), services::WantListId(file, db), varietyId};
}

// Seeks a variety on one index of the [Varieties] table and hands the row to read.
template <class Read>
bool SeekVariety(const CAppContext& app, const QString& index, const COleVariant& key, Read&& read)
{
    // Answers false both when no row matches and when a failure is reported; read runs only on a
    // found row.
    return ReportFailures(app.File(), false, [&] {
        CDaoRecordset set(&OpenDb(app.File()));
        set.Open(dbOpenTable, QStringLiteral("Varieties"));
        // The chosen index decides which column Seek compares the key with.
        set.SetCurrentIndex(index);
        COleVariant seekKey = key;
        const bool found = set.Seek(QStringLiteral("="), &seekKey);
        if (found)
            read(set);
        set.Close();
        return found;
    });
}

} // namespace

bool CCatalogStatements::MoveVarietyToTrashCan(qint32 varietyId, const QString& tableName)
{
    return ReportFailures(m_context.File(), false, [&] {
        // The name only gates the move: the variety's notes of every collection go.
        if (!m_context.File().TableNameInUse(tableName, false))
            return true;
        CDaoDatabase& db = OpenDb(m_context.File());
        // Every note of the variety gets the trash can's collection id, whatever collection held
        // it.
        boundsql::Execute(
            db, QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ? WHERE [VarietyID] = ?"),
            {services::TrashCanId(m_context.File(), db), varietyId});
        return true;
    });
}

namespace catalogstatements {

void DeleteTypeFromTable(CDaoDatabase& db, CCollectionFile& file, qint32 typeId, const QString& tableName)
{
    // A table merely named like a collection may hold notes: only price rows
    // are ever deleted here. A listed table whose storage is gone holds none.
    if (!file.TableExists(tableName) || !IsValueTable(db, tableName))
        return;
    // A table name cannot be bound, so it is quoted into the text through jet::quoteName; only the
    // type id is bound.
    boundsql::Execute(
        db, QStringLiteral("DELETE * FROM %1 WHERE [TypeID] = ?").arg(jet::quoteName(tableName)), {typeId});
}

void DeleteTypeFromValueTables(CDaoDatabase& db, CCollectionFile& file, qint32 typeId)
{
    // Each listed name passes through DeleteTypeFromTable, so its existence and listing checks
    // apply table by table.
    for (const QString& table : ValueTableNames(db))
        DeleteTypeFromTable(db, file, typeId, table);
}

} // namespace catalogstatements

bool CCatalogStatements::RenameTable(const QString& oldName, const QString& newName)
{
    // A taken name answers false without a report, before the database is opened.
    if (m_context.File().TableExists(newName))
        return false;
    return ReportFailures(m_context.File(), false, [&] {
        CDaoTableDef def(&OpenDb(m_context.File()));
        // The rename goes through the table definition, so the table's rows are left as they are.
        def.Open(oldName);
        def.SetName(newName);
        def.Close();
        return true;
    });
}

bool CCatalogStatements::DeleteType(qint32 typeId, bool bConfirm)
{
    // With bConfirm false, no count is read and no question is shown.
    if (bConfirm && !AskBeforeDelete(m_context, str::kDeleteTypeQuestion, TypeIdWhere(typeId)))
        return false;
    return ReportFailures(m_context.File(), false, [&] {
        CDaoDatabase& db = OpenDb(m_context.File());
        // TellTypesDeleted runs only after InTransaction returns. An exception leaves the model
        // untold, and ReportFailures answers false.
        InTransaction(db, [&] { DeleteTypeRows(m_context, db, typeId); });
        TellTypesDeleted(m_context, {typeId});
        return true;
    });
}

bool CCatalogStatements::DeleteDenomination(const QString& country, const QString& denomination,
                                            bool bConfirm)
{
    if (bConfirm &&
        !AskBeforeDelete(m_context, str::kDeleteDenominationQuestion, CountryWhere(country, &denomination)))
        return false;
    // Passing the denomination narrows the country's types to those of that denomination.
    return DeleteTypesWhere(m_context, country, &denomination);
}

bool CCatalogStatements::DeleteCountry(const QString& country, bool bConfirm)
{
    if (bConfirm && !AskBeforeDelete(m_context, str::kDeleteCountryQuestion, CountryWhere(country, nullptr)))
        return false;
    // A null denomination deletes every type of the country.
    return DeleteTypesWhere(m_context, country, nullptr);
}

bool CCatalogStatements::DeleteQueryDef(const QString& queryName)
{
    CWaitCursor wait;
    return ReportFailures(m_context.File(), false, [&] {
        // savedqueries::Delete takes a list of names; here the list holds one.
        savedqueries::Delete(OpenDb(m_context.File()), {queryName});
        return true;
    });
}

bool CCatalogStatements::QuickAddNote(qint32 typeId, qint32 varietyId, qint32* pCollectionId)
{
    CWaitCursor wait;
    const qint32 collectionId = m_context.DataServices().GetCollectionForNewNotes();
    // A collection id of zero or below means none was chosen. Nothing is inserted and
    // pCollectionId is left untouched.
    if (collectionId <= 0)
        return false;
    // The id is handed out before the insert, so it is set even if the insert then fails.
    if (pCollectionId)
        *pCollectionId = collectionId;
    return ReportFailures(m_context.File(), false, [&] {
        boundsql::Execute(
            OpenDb(m_context.File()),
            QStringLiteral("INSERT INTO [My Collection] (Quantity, CollectionID, [TypeID], [VarietyID]) "
                           "VALUES (1, ?, ?, ?)"),
            {collectionId, typeId, varietyId});
        return true;
    });
}

bool CCatalogStatements::AddCollection(QString& name, qint32& collectionId)
{
    return catalogstatements::AddCollection(m_context.File(), name, collectionId);
}

bool catalogstatements::AddCollection(CCollectionFile& file, QString& name, qint32& collectionId)
{
    // Both marks are removed from the caller's own string, so the caller sees the name that was
    // searched and stored. A name made only of these marks ends empty and answers false.
    name.remove(QLatin1Char('*'));
    name.remove(QLatin1Char('\''));
    if (name.isEmpty())
        return false;
    return ReportFailures(file, false, [&] {
        CDaoRecordset set(&OpenDb(file));
        set.OpenWithValues(dbOpenDynaset, QStringLiteral("SELECT * FROM [Collections] WHERE [Name] = ?"),
                           {name});
        // An existing collection of that name is reused: its id is returned and no row is added.
        if (set.IsEOF()) {
            set.AddNew();
            set.SetFieldValue(QStringLiteral("Name"), COleVariant(name));
            set.Update();
            // Moving to the last modified bookmark puts the set on the new row, so the id read
            // below is the one just assigned.
            set.SetBookmark(set.GetLastModifiedBookmark());
        }
        collectionId = VarLong(set.GetFieldValue(QStringLiteral("CollectionID")));
        set.Close();
        return true;
    });
}

bool CCatalogStatements::SaveTypesToExpand(const QList<quint32>& typeIds, const QList<quint32>& collectionIds)
{
    // Saved as the main window closes, at Exit: a failure (a full disk) says
    // what was not saved, not only the disk's error.
    return ReportFailures(
        DaoReport::Quiet, false,
        [&] {
            CDaoDatabase& db = OpenDb(m_context.File());
            // The saved rows are replaced as a whole: the table is emptied, then refilled from the
            // two lists.
            boundsql::Execute(db, QStringLiteral("DELETE * FROM TypesToExpand"), {});
            // The lists are paired by position, and the longer list's extra entries are dropped: 5
            // type ids with 3 collection ids save 3 rows.
            const qsizetype count = std::min(typeIds.size(), collectionIds.size());
            for (qsizetype i = 0; i < count; ++i) {
                boundsql::Execute(
                    db, QStringLiteral("INSERT INTO TypesToExpand (TypeId, CollectionId) VALUES (?, ?)"),
                    {qint64(typeIds.at(i)), qint64(collectionIds.at(i))});
            }
            return true;
        },
        [](const QString& description) {
            // An empty description gets a generic ending, so the message still ends in a full
            // sentence.
            AfxMessageBox(
                QStringLiteral("The types open in the collections tree were not saved in the "
                               "collection file, so the tree opens closed next time: %1")
                    .arg(description.isEmpty() ? QStringLiteral("an unknown error occurred.") : description),
                MB_OK | MB_ICONEXCLAMATION);
        });
}

QString catalogstatements::VarietyIdsOfRowsSql(int count)
{
    // rowid is the row key the list keeps in memory; for count 3 the text ends in "rowid In (?, ?,
    // ?)".
    return QStringLiteral("SELECT [Varieties].rowid, [Varieties].[VarietyID] FROM [Varieties] WHERE "
                          "[Varieties].rowid In (") +
           boundsql::Placeholders(count) + u')';
}

qint32 catalogstatements::QuantityOwnedOn(CCollectionFile& file, CDaoDatabase& db, qint32 varietyId)
{
    CDaoRecordset set(&db);
    set.OpenWithValues(dbOpenSnapshot,
                       QStringLiteral("SELECT Sum([Quantity]) AS [Owned] FROM [My Collection]") +
                           QLatin1String(kOwnedRowsWhere),
                       OwnedRowsValues(file, db, varietyId), dbReadOnly | dbForwardOnly);
    // With no row the owned quantity is 0; otherwise the sum in the first column is converted
    // through VarLong.
    const qint32 owned = set.IsEOF() ? 0 : VarLong(set.GetFieldValue(0));
    set.Close();
    return owned;
}

QString catalogstatements::GradesOwnedOn(CCollectionFile& file, CDaoDatabase& db, qint32 varietyId)
{
    CDaoRecordset set(&db);
    set.OpenWithValues(dbOpenSnapshot,
                       QStringLiteral("SELECT [Grade] FROM [My Collection]") + QLatin1String(kOwnedRowsWhere),
                       OwnedRowsValues(file, db, varietyId), dbReadOnly | dbForwardOnly);
    QStringList list;
    for (; !set.IsEOF(); set.MoveNext()) {
        const QString grade = VarText(set.GetFieldValue(0));
        // Empty grades are left out, so two notes graded "A" and "B" plus an ungraded one give "A,
        // B".
        if (!grade.isEmpty())
            list.append(grade);
    }
    set.Close();
    return list.join(QStringLiteral(", "));
}

qint32 CCatalogStatements::GetQuantityOwned(qint32 varietyId)
{
    CWaitCursor wait;
    // A reported failure answers 0, the same as owning none.
    return ReportFailures(m_context.File(), qint32(0), [&] {
        return catalogstatements::QuantityOwnedOn(m_context.File(), OpenDb(m_context.File()), varietyId);
    });
}

void CCatalogStatements::GetGradesOwned(qint32 varietyId, QString& grades)
{
    CWaitCursor wait;
    // Appends to grades instead of replacing it; a failure appends an empty string.
    grades += ReportFailures(m_context.File(), QString(), [&] {
        return catalogstatements::GradesOwnedOn(m_context.File(), OpenDb(m_context.File()), varietyId);
    });
}

bool CCatalogStatements::GetVarietyCatalogNumbers(qint32 varietyId, QString& frNum, QString& klNum,
                                                  QString& pickNum, QString& catNum)
{
    // The out strings are written only on a found row; otherwise they keep what the caller passed.
    return SeekVariety(m_context, QStringLiteral("PrimaryKey"), COleVariant(varietyId),
                       [&](CDaoRecordset& set) {
                           frNum = VarText(set.GetFieldValue(QStringLiteral("FRNum")));
                           klNum = VarText(set.GetFieldValue(QStringLiteral("KLNum")));
                           pickNum = VarText(set.GetFieldValue(QStringLiteral("PickNum")));
                           catNum = VarText(set.GetFieldValue(QStringLiteral("CatNum")));
                       });
}

bool CCatalogStatements::FindVarietyByFRNum(const QString& frNum, qint32& varietyId, qint32& typeId,
                                            QString& klNum)
{
    // An empty number names no variety (it would match any unnumbered one).
    if (frNum.isEmpty())
        return false;
    return SeekVariety(m_context, QStringLiteral("FRNum"), COleVariant(frNum), [&](CDaoRecordset& set) {
        varietyId = VarLong(set.GetFieldValue(QStringLiteral("VarietyID")));
        typeId = VarLong(set.GetFieldValue(QStringLiteral("TypeID")));
        klNum = VarText(set.GetFieldValue(QStringLiteral("KLNum")));
    });
}

bool CCatalogStatements::FindVarietyByKLNum(const QString& klNum, qint32& varietyId, qint32& typeId,
                                            QString& frNum)
{
    // As in the FRNum search, an empty number answers false before any seek.
    if (klNum.isEmpty())
        return false;
    return SeekVariety(m_context, QStringLiteral("KLNum"), COleVariant(klNum), [&](CDaoRecordset& set) {
        varietyId = VarLong(set.GetFieldValue(QStringLiteral("VarietyID")));
        typeId = VarLong(set.GetFieldValue(QStringLiteral("TypeID")));
        frNum = VarText(set.GetFieldValue(QStringLiteral("FRNum")));
    });
}

namespace catalogstatements {

void ReadTypesToExpand(CDaoDatabase& db, QList<quint32>& typeIds, QList<quint32>& collectionIds)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [TypesToExpand]"));
    // Both lists are cleared first and each row appends to both, so they end up the same length,
    // one entry per row.
    typeIds.clear();
    collectionIds.clear();
    while (!rs.IsEOF()) {
        // Each value is read as text, trimmed and parsed: " 12 " gives 12, and text that does not
        // parse as unsigned gives 0.
        typeIds.append(VariantToText(rs.GetFieldValue(QStringLiteral("TypeId"))).trimmed().toUInt());
        collectionIds.append(
            VariantToText(rs.GetFieldValue(QStringLiteral("CollectionId"))).trimmed().toUInt());
        rs.MoveNext();
    }
    rs.Close();
}

} // namespace catalogstatements
