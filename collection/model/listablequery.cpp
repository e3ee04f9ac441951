#include "collection/model/listablequery.h"

#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <QStringList>

namespace listablequery {

namespace {

// Jet's "Query is too complex.": a statement nested past what the engine
// reads.
constexpr int kTooComplexCode = 3360;
// "Too few parameters.": the statement names values it does not declare.
constexpr int kTooFewParametersCode = 3061;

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
    // The fields as the list would bind them, read forward only.
    CDaoRecordset fields(&db);
    try {
        NotesQuery::FromStatement(sql).Open(fields, dbOpenForwardOnly, dbReadOnly);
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
