/*
 * Translates a Jet statement from the program's own code into SQLite SQL and runs it on a
 * connection. ExecuteJet translates once, then checks the statement kind, the parameter count and
 * that the connection is writable. It attaches any IN-file databases for the statement's duration
 * and translates again once they are attached. A make-table statement goes to SelectInto, which
 * probes the SELECT for column names and types, then creates and fills the table inside a
 * savepoint. Any other statement is prepared, bound and run, and its changed-row count is
 * returned. Errors from the jet translator are rethrown as CDaoException pointers.
 */
#include "platform/dao/daoexecute.h"

#include "platform/dao/daoboundvalues.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daosharedrows.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettranslator.h"

#include <QSet>

namespace dao {
namespace {

// The declared type of a copied column: the source's, with text kept
// case-insensitive and a copied AutoNumber becoming a plain Long.
QString CopiedDecl(const QString& declared)
{
    // A blank declaration gives no type at all, and the column is then created with its name only.
    const QString d = declared.trimmed();
    if (d.isEmpty())
        return {};
    const ColumnType t = ColumnTypeFromDecl(d);
    // Only the bare word INTEGER, in any case, is rewritten, and this test runs before the type
    // checks, so it never reaches them; a longer declaration falls through.
    if (d.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("INTEGER4");
    // For example, a source column declared TEXT(50) becomes "TEXT(50) COLLATE " followed by
    // jet::kTextCollation.
    if (t.type == dbText || t.type == dbMemo)
        return d + QLatin1String(" COLLATE ") + QLatin1String(jet::kTextCollation);
    // The whole declaration is replaced, so any size or default the source gave a boolean is
    // dropped.
    if (t.type == dbBoolean)
        return QStringLiteral("YESNO DEFAULT 0");
    return d;
}

// The declared type of a column made from an expression of type t (a text
// of any length).
QString ExpressionDecl(jet::ValueType t)
{
    // With no known type the column gets no declaration.
    if (t == jet::ValueType::Unknown || t == jet::ValueType::Null)
        return {};
    // Text maps to LONGTEXT rather than a sized text type; every other type goes through DaoTypeOf
    // and DeclFromFieldType with a zero size.
    return t == jet::ValueType::Text ? QStringLiteral("LONGTEXT") : DeclFromFieldType(DaoTypeOf(t), 0, 0);
}

// Precondition: tr.kind is SelectInto. The target must not exist yet; the table is created and
// filled as one savepoint, so a failure leaves neither the table nor any rows.
void SelectInto(Connection& c, const jet::Translation& tr, const QList<QVariant>& values)
{
    // An empty intoSchema means the main database.
    const QString targetSchema = tr.intoSchema.isEmpty() ? QStringLiteral("main") : tr.intoSchema;
    // This check runs before anything is written, and the error names the target table.
    if (!FindTable(c, tr.intoTable, targetSchema).isEmpty())
        ThrowDaoError(3010, QStringList{tr.intoTable});
    const QString target = QuoteIdent(targetSchema) + u'.' + QuoteIdent(tr.intoTable);

    // As Jet's make-table query: the fields and their types, no index,
    // required field or default.
    QString createSql;
    {
        // The probe is never stepped; only its column metadata is read. The block ends it before
        // the savepoint opens.
        Statement probe = c.Prepare(tr.sql, Access::ReadOnly, jet::StatementKind::Select);
        BindValues(probe, values, 0);
        QStringList cols;
        QSet<QString> seen;
        const int n = probe.ColumnCount();
        // The translator's type for each result column is used when SQLite reports no declared
        // type, as for an expression.
        const QList<jet::ValueType> types = ResultTypes(tr.select.resultColumns, n);
        for (int i = 0; i < n; ++i) {
            QString name = probe.ColumnName(i);
            // Duplicates are compared case-insensitively. For example, a second "ID" read from
            // Orders becomes "Orders.ID"; if that name is taken too, column i=3 tries Expr1004,
            // then Expr1005, and so on.
            if (seen.contains(name.toLower())) {
                const QString table = probe.SourceTable(i);
                name = (table.isEmpty() ? QStringLiteral("Expr") : table) + u'.' + name;
                for (int k = 1; seen.contains(name.toLower()); ++k)
                    name = QStringLiteral("Expr%1").arg(1000 + i + k);
            }
            // The lowercased form is recorded so that later columns are compared against it.
            seen.insert(name.toLower());
            const QString declared = probe.DeclaredType(i);
            const QString decl = CopiedDecl(declared.isEmpty() ? ExpressionDecl(types.at(i)) : declared);
            cols << (decl.isEmpty() ? QuoteIdent(name) : QuoteIdent(name) + u' ' + decl);
        }
        createSql = QStringLiteral("CREATE TABLE %1 (%2)").arg(target, cols.join(QLatin1String(", ")));
    }

    // The savepoint works both inside and outside an open transaction, and lets a failed CREATE or
    // INSERT be undone without touching anything else.
    c.Exec(QStringLiteral("SAVEPOINT dao_select_into"));
    try {
        c.Exec(createSql, Access::Program);
        // The target's columns were made from this same SELECT, so the rows go in by position.
        Statement insert = c.Prepare(QStringLiteral("INSERT INTO %1 %2").arg(target, tr.sql), Access::Program,
                                     jet::StatementKind::Insert);
        BindValues(insert, values, 0);
        insert.Run();
        c.Exec(QStringLiteral("RELEASE dao_select_into"));
    } catch (...) {
        // After the undo, the original exception propagates unchanged.
        c.UndoSavepoint("dao_select_into");
        throw;
    }
}

} // namespace

// ThrowDaoError never returns, so the catch needs no return of its own.
jet::Translation Translate(const QString& jetSql)
{
    try {
        return jet::translate(jetSql);
    } catch (const jet::SqlError& e) {
        ThrowDaoError(e.code(), e.message());
    }
}

jet::Translation Translate(Connection& c, const QString& jetSql, int parameterBase,
                           const QList<QVariant>& values, SharedRows* shared)
{
    try {
        jet::TranslateOptions options = SchemaOptions(c);
        options.parameterBase = parameterBase;
        if (shared)
            shared->Use(options);
        // A TRANSFORM's pivot columns are the values its PIVOT column holds.
        options.pivotValues = [&c, &values, parameterBase](const QString& sql) {
            QList<QVariant> pivots;
            Statement st = c.Prepare(sql, Access::ReadOnly, jet::StatementKind::Select);
            BindValues(st, values, parameterBase);
            while (st.Step()) {
                switch (st.ColumnStorage(0)) {
                case Statement::Storage::Null:
                    pivots << QVariant();
                    break;
                case Statement::Storage::Integer:
                    pivots << QVariant(st.Int64(0));
                    break;
                case Statement::Storage::Real:
                    pivots << QVariant(st.Double(0));
                    break;
                default:
                    pivots << QVariant(st.Text(0));
                }
            }
            return pivots;
        };
        int missing = 0;
        jet::Translation tr = jet::translate(jetSql, options, &missing);
        // The count of names the translator could not resolve is passed to CountMissingNames.
        CountMissingNames(c, tr, missing);
        return tr;
    } catch (const jet::SqlError& e) {
        ThrowDaoError(e.code(), e.message());
    }
}

int ExecuteJet(Connection& c, const QString& jetSql, int options)
{
    return ExecuteJet(c, jetSql, {}, options);
}

int ExecuteJet(Connection& c, const QString& jetSql, const QList<QVariant>& values, int options)
{
    // SharedRows spans both translations below, so the second translation reuses the shared
    // queries.
    SharedRows shared(c, values, 0);
    jet::Translation tr = Translate(c, jetSql, 0, values, &shared);
    // A SELECT is refused before the parameter count is checked.
    if (tr.kind == jet::StatementKind::Select)
        ThrowDaoError(3065);
    // For example, a statement with two '?' given one value raises 3061 with "2".
    if (tr.parameterCount != values.size())
        ThrowDaoError(3061, QStringList{QString::number(tr.parameterCount)});
    // The read-only check comes after translation, so syntax errors are reported first.
    if (c.readOnly())
        ThrowDaoError(3027);
    // The guard keeps the files attached until this function returns, the make-table path
    // included.
    const AttachGuard attached(c, tr.attached);
    if (!tr.attached.isEmpty())
        tr = Translate(c, jetSql, 0, values, &shared); // the attached files' columns are known now
    if (tr.kind == jet::StatementKind::SelectInto) {
        // The difference in the connection's total change count across the call gives the number
        // of rows inserted.
        const qint64 before = c.TotalChanges();
        SelectInto(c, tr, values);
        return int(c.TotalChanges() - before);
    }
    Statement st = c.Prepare(tr.sql, Access::Program, tr.kind);
    BindValues(st, values, 0);
    st.Run(tr.table);
    return st.Changes();
}

} // namespace dao
