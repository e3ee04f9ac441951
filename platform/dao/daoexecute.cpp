#include "platform/dao/daoexecute.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/jetsql.h"

#include <QSet>
#include <sqlite3.h>

namespace dao {
namespace {

// Detaches what was attached when the statement is done, also on error.
class AttachGuard
{
public:
    AttachGuard(Connection& c, const QList<jet::AttachedFile>& files) : m_c(c)
    {
        for (const jet::AttachedFile& f : files) {
            m_c.Attach(f.path, f.alias, false);
            m_aliases << f.alias;
        }
    }
    ~AttachGuard()
    {
        for (const QString& alias : m_aliases)
            m_c.Detach(alias);
    }

private:
    Connection& m_c;
    QStringList m_aliases;
};

// The declared type of a copied column: the source's, with text kept
// case-insensitive and a copied AutoNumber becoming a plain Long.
QString CopiedDecl(const char* decl)
{
    if (!decl || !*decl)
        return {};
    const QString d = QString::fromUtf8(decl).trimmed();
    const ColumnType t = ColumnTypeFromDecl(d);
    if (d.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("INTEGER4");
    if (t.type == dbText || t.type == dbMemo)
        return d + QLatin1String(" COLLATE NOCASE");
    if (t.type == dbBoolean)
        return QStringLiteral("YESNO DEFAULT 0");
    return d;
}

bool IsWholeTableCopy(const jet::Translation& tr)
{
    const jet::SelectParts& s = tr.select;
    return s.tables.size() == 1 && s.columns.trimmed() == QLatin1String("*") && s.where.isEmpty() &&
           s.groupBy.isEmpty() && !s.distinct && s.limit.isEmpty();
}

void SelectInto(Connection& c, const jet::Translation& tr)
{
    const QString targetSchema = tr.intoSchema.isEmpty() ? QStringLiteral("main") : tr.intoSchema;
    if (!FindTable(c, tr.intoTable, targetSchema).isEmpty())
        ThrowDaoError(3010, QStringList{tr.intoTable});
    const QString target = QuoteIdent(targetSchema) + u'.' + QuoteIdent(tr.intoTable);

    QString createSql;
    QStringList indexSql;
    if (IsWholeTableCopy(tr)) {
        const jet::TableRef& src = tr.select.tables.first();
        const QString srcSchema = src.schema.isEmpty() ? QStringLiteral("main") : src.schema;
        const QString srcName = FindTable(c, src.name, srcSchema);
        if (srcName.isEmpty())
            ThrowDaoError(3078, QStringList{src.name});
        const bool autoInc = IsAutoIncrementTable(c, srcName, srcSchema);
        QStringList cols;
        for (const FieldDef& f : TableFields(c, srcName, srcSchema)) {
            QString def = QuoteIdent(f.name) + u' ';
            if (f.integerKey) {
                def += autoInc ? QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT")
                               : QLatin1String("INTEGER PRIMARY KEY");
            } else {
                def += f.declared;
                if (f.type.type == dbText || f.type.type == dbMemo)
                    def += QLatin1String(" COLLATE NOCASE");
                if (f.required)
                    def += QLatin1String(" NOT NULL");
                if (!f.defaultValue.isEmpty() && f.type.type != 0) {
                    CDaoFieldInfo probe;
                    probe.m_nType = dbLong;
                    probe.m_strDefaultValue = f.defaultValue;
                    const QString withDefault = ColumnDefinition(probe);
                    const qsizetype at = withDefault.indexOf(QLatin1String(" DEFAULT "));
                    if (at >= 0)
                        def += withDefault.mid(at);
                }
            }
            cols << def;
        }
        createSql = QStringLiteral("CREATE TABLE %1 (%2)").arg(target, cols.join(QLatin1String(", ")));
        for (const IndexDef& x : TableIndexes(c, srcName, srcSchema)) {
            if (x.sqlName.isEmpty())
                continue;
            CDaoIndexInfo info;
            FillIndexInfo(x, info);
            indexSql << CreateIndexSql(tr.intoTable, info, targetSchema);
        }
    } else {
        Statement probe = c.Prepare(tr.sql, Access::ReadOnly, jet::StatementKind::Select);
        QStringList cols;
        QSet<QString> seen;
        const int n = sqlite3_column_count(probe.get());
        for (int i = 0; i < n; ++i) {
            QString name = QString::fromUtf8(sqlite3_column_name(probe.get(), i));
            if (seen.contains(name.toLower())) {
                const char* table = sqlite3_column_table_name(probe.get(), i);
                name = (table ? QString::fromUtf8(table) : QStringLiteral("Expr")) + u'.' + name;
                for (int k = 1; seen.contains(name.toLower()); ++k)
                    name = QStringLiteral("Expr%1").arg(1000 + i + k);
            }
            seen.insert(name.toLower());
            const QString decl = CopiedDecl(sqlite3_column_decltype(probe.get(), i));
            cols << (decl.isEmpty() ? QuoteIdent(name) : QuoteIdent(name) + u' ' + decl);
        }
        createSql = QStringLiteral("CREATE TABLE %1 (%2)").arg(target, cols.join(QLatin1String(", ")));
    }

    c.Exec(QStringLiteral("SAVEPOINT dao_select_into"));
    try {
        c.Exec(createSql, Access::Program);
        Statement insert = c.Prepare(QStringLiteral("INSERT INTO %1 %2").arg(target, tr.sql), Access::Program,
                                     jet::StatementKind::Insert);
        c.StepToEnd(insert.get(), jet::StatementKind::Insert);
        for (const QString& sql : indexSql)
            c.Exec(sql, Access::Program);
        c.Exec(QStringLiteral("RELEASE dao_select_into"));
    } catch (...) {
        c.Exec(QStringLiteral("ROLLBACK TO dao_select_into"));
        c.Exec(QStringLiteral("RELEASE dao_select_into"));
        throw;
    }
}

} // namespace

jet::Translation Translate(const QString& jetSql)
{
    try {
        return jet::translate(jetSql);
    } catch (const jet::SqlError& e) {
        ThrowDaoError(e.code(), e.code() == 3000 || e.message().isEmpty() ? e.message() : QString());
    }
}

int ExecuteJet(Connection& c, const QString& jetSql, int options)
{
    const jet::Translation tr = Translate(jetSql);
    if (tr.kind == jet::StatementKind::Select)
        ThrowDaoError(3065);
    if (tr.parameterCount > 0)
        ThrowDaoError(3061, QStringList{QString::number(tr.parameterCount)});
    if (c.readOnly())
        ThrowDaoError(3027);
    AttachGuard attached(c, tr.attached);
    if (tr.kind == jet::StatementKind::SelectInto) {
        const int before = sqlite3_total_changes(c.handle());
        SelectInto(c, tr);
        return sqlite3_total_changes(c.handle()) - before;
    }
    Statement st = c.Prepare(tr.sql, Access::Program, tr.kind);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st.get());
        ThrowSqliteError(c.handle(), rc, tr.kind, tr.table);
    }
    return sqlite3_changes(c.handle());
}

} // namespace dao
