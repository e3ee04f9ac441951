#include "collection/model/listablequery.h"

#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "data/statements/savedqueries.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <QStringList>
#include <algorithm>

namespace listablequery {

namespace {

// Jet's "Query is too complex.": a statement nested past what the engine
// reads.
constexpr int kTooComplexCode = 3360;
// "Too few parameters.": the statement names values it does not declare.
constexpr int kTooFewParametersCode = 3061;

// Whether the statement opens as a dynaset: one SELECT of the file's own
// tables, whose rows are read by their keys. (A saved query it reads as a
// table would make it a snapshot, read whole as it opens.)
bool Keyable(CDaoDatabase& db, const jet::Translation& statement)
{
    if (!statement.select.keysetable || !statement.attached.isEmpty())
        return false;
    return std::all_of(statement.select.tables.begin(), statement.select.tables.end(),
                       [&db](const jet::TableRef& table) {
                           savedqueries::SavedQuery saved;
                           return table.schema.isEmpty() && !savedqueries::Find(db, table.name, saved);
                       });
}

QString Reason(CDaoDatabase& db, const QString& sql)
{
    jet::Translation statement;
    try {
        statement = jet::translate(sql);
    } catch (const jet::SqlError& e) {
        // Said here with the query's name; any other fault is the open's
        // own to report.
        return e.code() == kTooComplexCode ? e.message() : QString();
    }
    const QString asksForValues =
        QStringLiteral("it asks for parameter values, and the list opens a query without asking for any.");
    if (statement.parameterCount > 0)
        return asksForValues;
    if (statement.select.crosstab)
        return QStringLiteral("it is a crosstab query, whose rows are totals of groups, not notes.");
    // The fields as the list would bind them, without running the statement
    // the list runs next (a sort over every note): a dynaset's come with its
    // row statement before any key is read; other rows are read forward
    // only, up to the first.
    CDaoRecordset fields(&db);
    try {
        if (Keyable(db, statement)) {
            NotesQuery::FromStatement(sql).Open(fields, dbOpenDynaset, dbReadOnly | dbKeysFromCaller);
            // Its conditions and order are in its key query alone: prepared,
            // not run, a name there that no field has fails as it would.
            const QString keySql = fields.GetKeySql();
            if (!keySql.isEmpty())
                db.connection()->Prepare(keySql, dao::Access::ReadOnly, jet::StatementKind::Select);
        } else {
            NotesQuery::FromStatement(sql).Open(fields, dbOpenForwardOnly, dbReadOnly);
        }
    } catch (CDaoException* e) {
        // A name no field has (or a saved query's parameter) is a value
        // Jet asks for, as a declared parameter is.
        if (!e->m_pErrorInfo || e->m_pErrorInfo->m_lErrorCode != kTooFewParametersCode)
            throw;
        e->Delete();
        return asksForValues;
    }
    QStringList missing;
    for (const QString& name : CCollectionItemsSet::BoundFieldNames()) {
        if (fields.GetFieldIndex(name) < 0)
            missing << name;
    }
    const bool bKeyed = fields.GetFieldIndex(QStringLiteral("ID")) >= 0;
    fields.Close();
    if (!bKeyed)
        return QStringLiteral("its rows have no [ID] field, by which the list finds each note.");
    if (!missing.isEmpty())
        return QStringLiteral("its rows lack fields the list reads of each note, %1 among them: it reads a "
                              "note's own fields with its type's and its variety's.")
            .arg(missing.first());
    return {};
}

} // namespace

QString WhyNotListed(CDaoDatabase& db, const QString& sql)
{
    QString why;
    ReportFailures(
        DaoReport::Quiet, false,
        [&] {
            why = Reason(db, sql);
            return true;
        },
        [&](const QString& description) { why = description; });
    return why;
}

QString NotListedText(const QString& name, const QString& why)
{
    return QStringLiteral("The notes list cannot show the query \"%1\": %2").arg(name, why);
}

} // namespace listablequery
