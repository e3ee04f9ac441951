#include "platform/dao/daostorage.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

namespace dao {
namespace {

QString Pragma(const QString& schema, const char* name)
{
    return QStringLiteral("PRAGMA %1.%2").arg(QuoteIdent(schema), QLatin1String(name));
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Definitions of tables and indexes that name NOCASE rewritten with JETTEXT.
void RewriteCollations(Connection& c, const QString& schema)
{
    struct Definition
    {
        QString type, name, sql;
    };
    // The changes are gathered first and written only after the reading statement is finalized at
    // the end of the block, so sqlite_master is never updated under a statement still reading it.
    QList<Definition> changed;
    {
        Statement st = c.Prepare(QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE "
                                                "sql IS NOT NULL AND type IN ('table', 'index')")
                                     .arg(QuoteIdent(schema)),
                                 Access::Maintenance, jet::StatementKind::Select);
        while (st.Step()) {
            const QString sql = st.Text(2);
            const QString rewritten = WithTextCollation(sql);
            if (rewritten != sql)
                changed << Definition{st.Text(0), st.Text(1), rewritten};
        }
    }
    if (changed.isEmpty())
        return;
    // The definitions are changed in place (the table's rows stay as they
    // are); the indexes of those columns now sort differently and are
    // rebuilt by the caller in the same transaction.
    const qint64 version = c.QueryInt(Pragma(schema, "schema_version"));
    const SchemaRewrite rewrite(c.handle());
    // SQLite refuses a direct UPDATE of sqlite_master unless writable_schema is on.
    c.Exec(QStringLiteral("PRAGMA writable_schema = ON"));
    for (const Definition& d : std::as_const(changed)) {
        c.Exec(QStringLiteral("UPDATE %1.sqlite_master SET sql = ?1 WHERE type = ?2 AND name = ?3")
                   .arg(QuoteIdent(schema)),
               {d.sql, d.type, d.name});
    }
    // Raising schema_version by one makes SQLite parse the edited definitions again; without it,
    // the connection would go on using the old collation.
    c.Exec(Pragma(schema, "schema_version") + QStringLiteral(" = %1").arg(version + 1));
    c.Exec(QStringLiteral("PRAGMA writable_schema = OFF"));
}

// Amounts written as units become counts of ten-thousandths.
void ConvertAmounts(Connection& c, const QString& schema)
{
    QStringList tables;
    {
        // In LIKE the underscore matches any one character, so it is escaped to leave out only
        // SQLite's own sqlite_ tables.
        Statement st =
            c.Prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name "
                                     "NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                          .arg(QuoteIdent(schema)),
                      Access::Maintenance, jet::StatementKind::Select);
        while (st.Step())
            tables << st.Text(0);
    }
    for (const QString& table : std::as_const(tables)) {
        // Only columns that TableFields reads as Currency are converted, and their NULLs are left
        // as they are.
        for (const FieldDef& f : TableFields(c, table, schema)) {
            if (f.type.type != dbCurrency)
                continue;
            c.Exec(QStringLiteral("UPDATE %1.%2 SET %3 = jet_cylegacy(%3) WHERE %3 IS NOT NULL")
                       .arg(QuoteIdent(schema), QuoteIdent(table), QuoteIdent(f.name)));
        }
    }
}

// Indexes with a key under JETTEXT, rebuilt after its order changed: a
// lookup through an index in another order misses rows.
void RebuildTextIndexes(Connection& c, const QString& schema)
{
    QStringList indexes;
    {
        Statement st =
            c.Prepare(QStringLiteral(
                          "SELECT DISTINCT m.name FROM %1.sqlite_master AS m, pragma_index_xinfo(m.name, ?1) "
                          "AS x WHERE m.type = 'index' AND x.key = 1 AND x.coll = ?2 COLLATE NOCASE")
                          .arg(QuoteIdent(schema)),
                      Access::Maintenance, jet::StatementKind::Select);
        st.BindText(1, schema);
        st.BindText(2, QLatin1String(jet::kTextCollation));
        while (st.Step())
            indexes << st.Text(0);
    }
    for (const QString& index : std::as_const(indexes))
        c.Exec(QStringLiteral("REINDEX %1.%2").arg(QuoteIdent(schema), QuoteIdent(index)));
}

} // namespace

// Skips each stretch in quotes, brackets or backticks. For example, in CREATE TABLE t ("COLLATE
// NOCASE" TEXT COLLATE nocase) the quoted name stays as it is, and only the trailing nocase
// becomes the text collation.
QString WithTextCollation(const QString& definition)
{
    QString out = definition;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = out.at(i);
        const QChar close = ch == u'\''  ? u'\''
                            : ch == u'"' ? u'"'
                            : ch == u'[' ? u']'
                            : ch == u'`' ? u'`'
                                         : QChar();
        if (!close.isNull()) {
            const qsizetype end = out.indexOf(close, i + 1);
            // An unclosed quote ends the scan, and the rest of the text is left unchanged.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        static const QLatin1String kCollate("COLLATE");
        // COLLATE counts only at the start of a word and only when whitespace follows it.
        if ((i > 0 && IsWordChar(out.at(i - 1))) ||
            out.mid(i, kCollate.size()).compare(kCollate, Qt::CaseInsensitive))
            continue;
        qsizetype j = i + kCollate.size();
        if (j >= n || !out.at(j).isSpace())
            continue;
        while (j < n && out.at(j).isSpace())
            ++j;
        static const QLatin1String kNoCase("NOCASE");
        // NOCASE must end at a word boundary, so a collation such as NOCASEX stays as it is.
        if (out.mid(j, kNoCase.size()).compare(kNoCase, Qt::CaseInsensitive) == 0 &&
            (j + kNoCase.size() >= n || !IsWordChar(out.at(j + kNoCase.size())))) {
            out.replace(j, kNoCase.size(), QLatin1String(jet::kTextCollation));
            // The replacement changes the length that n and i were measured on, so the scan starts
            // over. Each pass removes one NOCASE, so the recursion ends.
            return WithTextCollation(out); // the text moved: start again
        }
    }
    return out;
}

int StorageVersion(Connection& c, const QString& schema)
{
    return int(c.QueryInt(Pragma(schema, "user_version")));
}

void UpgradeStorage(Connection& c, const QString& schema)
{
    const int version = StorageVersion(c, schema);
    // A file already at or past the current version costs only the single read of user_version.
    if (version >= kStorageVersion)
        return;
    // One savepoint holds every step, so a failure leaves the file exactly as it was, still at its
    // old version.
    c.Exec(QStringLiteral("SAVEPOINT dao_storage"));
    try {
        // Only version 0 has amounts as units and NOCASE definitions; files at 1 or 2 skip
        // straight to the rebuild.
        if (version < 1) {
            ConvertAmounts(c, schema);
            RewriteCollations(c, schema);
        }
        // Runs for every old version, since the order of the text collation changed at both 2 and
        // 3.
        RebuildTextIndexes(c, schema);
        // Written inside the savepoint, so the version rises only together with the changes it
        // describes.
        MarkStorageCurrent(c, schema);
        c.Exec(QStringLiteral("RELEASE dao_storage"));
    } catch (...) {
        // A failure can come in the middle of RewriteCollations, so writable_schema is switched
        // off again before the savepoint is undone.
        c.Exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        c.UndoSavepoint("dao_storage");
        throw;
    }
}

// For a new, empty file: with nothing to convert, it only needs to be marked as current.
void MarkStorageCurrent(Connection& c, const QString& schema)
{
    c.Exec(Pragma(schema, "user_version") + QStringLiteral(" = %1").arg(kStorageVersion));
}

} // namespace dao
