#include "platform/dao/daoerrors.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettranslator.h"

#include <QRegularExpression>
#include <cstring>
#include <sqlite3.h>

namespace dao {
namespace {

// The text after "prefix" in message, without quotes and schema prefix.
QString After(const QString& message, const QString& prefix)
{
    const qsizetype at = message.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString rest = message.mid(at + prefix.size()).trimmed();
    if (rest.size() >= 2 && (rest.startsWith(u'"') || rest.startsWith(u'\'')) && rest.endsWith(rest.front()))
        rest = rest.mid(1, rest.size() - 2);
    if (rest.startsWith(u'"') && rest.endsWith(u'"'))
        rest = rest.mid(1, rest.size() - 2);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot > 0 && (rest.startsWith(QLatin1String("main.")) || rest.startsWith(QLatin1String("jetin"))))
        rest = rest.mid(dot + 1);
    return rest;
}

// The name in "<kind>"name" already exists".
bool AlreadyExists(const QString& message, const QString& kind, QString* name)
{
    static const QLatin1String kTail("already exists");
    if (!message.startsWith(kind, Qt::CaseInsensitive) || !message.endsWith(kTail, Qt::CaseInsensitive))
        return false;
    *name = message.mid(kind.size(), message.size() - kind.size() - kTail.size()).trimmed();
    if (name->size() >= 2 && name->startsWith(u'"'))
        *name = name->mid(1, name->size() - 2);
    return true;
}

// Calls visit(i, depth) for each character of sql outside quotes and
// bracketed names, depth counting the parentheses open before it; stops
// where visit returns false.
template <class Visit> void ForEachPlain(const QString& sql, qsizetype from, Visit visit)
{
    int depth = 0;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < sql.size() && sql.at(i) != close; ++i) {
            }
            continue;
        }
        if (c == u')')
            --depth;
        if (!visit(i, depth))
            return;
        if (c == u'(')
            ++depth;
    }
}

// The term of an ORDER BY or GROUP BY list that starts at from, as the
// statement writes it: without its direction or collation, a quoted name
// without its quotes.
QString TermAt(const QString& sql, qsizetype from)
{
    qsizetype end = sql.size();
    ForEachPlain(sql, from, [&](qsizetype i, int depth) {
        if (depth < 0 || (depth == 0 && sql.at(i) == u',')) {
            end = i;
            return false;
        }
        return true;
    });
    QString term = sql.mid(from, end - from).trimmed();
    static const QRegularExpression tail(QStringLiteral("\\s+(COLLATE\\s+\\w+|ASC|DESC|LIMIT\\s.*)$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    for (QRegularExpressionMatch m = tail.match(term); m.hasMatch(); m = tail.match(term))
        term = term.left(m.capturedStart()).trimmed();
    if (term.size() >= 2 && term.startsWith(u'"') && term.endsWith(u'"'))
        term = term.mid(1, term.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return term;
}

// The term of clause ("ORDER" or "GROUP") SQLite refuses with message:
// where it points, else the n-th term ("2nd ORDER BY term ...") of the
// statement's outermost such clause (its last, where none is outermost).
QString RefusedTerm(const QString& sql, qsizetype at, const QString& message, const QString& clause)
{
    if (at >= 0 && at < sql.size())
        return TermAt(sql, at);
    const QRegularExpression by(QStringLiteral("\\b") + clause + QLatin1String("\\s+BY\\b"),
                                QRegularExpression::CaseInsensitiveOption);
    qsizetype outermost = -1;
    qsizetype last = -1;
    ForEachPlain(sql, 0, [&](qsizetype i, int depth) {
        const QRegularExpressionMatch m =
            by.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            last = m.capturedEnd();
            if (depth == 0)
                outermost = last;
        }
        return true;
    });
    qsizetype from = outermost >= 0 ? outermost : last;
    if (from < 0)
        return {};
    int place = 0;
    for (const QChar c : message) {
        if (!c.isDigit())
            break;
        place = place * 10 + c.digitValue();
    }
    for (int k = 1; k < place; ++k) {
        qsizetype comma = -1;
        ForEachPlain(sql, from, [&](qsizetype i, int depth) {
            if (depth < 0)
                return false;
            if (depth == 0 && sql.at(i) == u',') {
                comma = i;
                return false;
            }
            return true;
        });
        if (comma < 0)
            return {};
        from = comma + 1;
    }
    return TermAt(sql, from);
}

} // namespace

MappedError MapSqliteError(int extendedCode, const QString& message, jet::StatementKind kind,
                           const QString& table, const QString& sql, qsizetype at)
{
    MappedError e;
    e.detail = message;
    const int primary = extendedCode & 0xff;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        switch (extendedCode) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            e.code = 3022;
            return e;
        case SQLITE_CONSTRAINT_NOTNULL: {
            QString field = After(message, QStringLiteral("NOT NULL constraint failed:"));
            const qsizetype dot = field.lastIndexOf(u'.');
            e.code = 3314;
            e.args = {dot >= 0 ? field.mid(dot + 1) : field};
            return e;
        }
        default:
            e.code = 3317;
            return e;
        }
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        e.code = 3049;
        e.args = {table};
        return e;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_INTERRUPT: // a reader that gave way to a writer
        e.code = 3218;
        return e;
    case SQLITE_FULL:
        e.code = 3026;
        return e;
    case SQLITE_IOERR:
        // SQLite's words stand for the cause until the connection's
        // system error replaces them (ThrowSqliteError).
        e.code = kDiskOrNetworkError;
        e.args = {message};
        return e;
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        e.code = 3027;
        return e;
    case SQLITE_TOOBIG:
        e.code = 3163;
        return e;
    case SQLITE_MISMATCH:
        e.code = 3421;
        return e;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        e.code = 3051;
        e.args = {table};
        return e;
    default:
        break;
    }

    // An amount beyond Currency's range, in the layer's functions or in a
    // sum of counts.
    if (message == QLatin1String(jet::kNumericOverflowError) ||
        message.compare(QLatin1String("integer overflow"), Qt::CaseInsensitive) == 0) {
        e.code = kNumericFieldOverflow;
        return e;
    }
    // A statement nested deeper than SQLite's parser reads: nested calls
    // and CASEs stop below the translator's own limit.
    // So do statements past SQLite's limits on UNIONs, joins, arguments
    // and columns.
    if (message == QLatin1String("parser stack overflow") ||
        message.startsWith(QLatin1String("Expression tree is too large"), Qt::CaseInsensitive) ||
        message.startsWith(QLatin1String("too many terms in compound SELECT"), Qt::CaseInsensitive) ||
        message.startsWith(QLatin1String("too many arguments on function"), Qt::CaseInsensitive) ||
        message.startsWith(QLatin1String("too many columns"), Qt::CaseInsensitive) ||
        message.startsWith(QLatin1String("too many terms in"), Qt::CaseInsensitive) ||
        // SQLite copies a WITH table for each name of it as it reads the
        // statement: saved queries naming one another many times over.
        message.startsWith(QLatin1String("too many references to"), Qt::CaseInsensitive) ||
        (message.startsWith(QLatin1String("at most "), Qt::CaseInsensitive) &&
         message.endsWith(QLatin1String("tables in a join"), Qt::CaseInsensitive))) {
        e.code = 3360;
        return e;
    }
    if (message.startsWith(QLatin1String("Data type mismatch"), Qt::CaseInsensitive)) {
        e.code = 3464;
        return e;
    }
    // The checks of values stored into columns and of a subquery's rows.
    if (message == QLatin1String(jet::detail::kConversionError)) {
        e.code = 3421;
        return e;
    }
    if (message == QLatin1String(jet::detail::kTooLongError)) {
        e.code = 3163;
        return e;
    }
    if (message.startsWith(QLatin1String("At most one record can be returned"))) {
        e.code = 3354;
        return e;
    }
    if (message.startsWith(QLatin1String("sub-select returns"), Qt::CaseInsensitive)) {
        e.code = 3306;
        return e;
    }
    if (message.contains(QLatin1String("do not have the same number of result columns"),
                         Qt::CaseInsensitive)) {
        e.code = 3307;
        return e;
    }
    if (message.contains(QLatin1String("not authorized"), Qt::CaseInsensitive)) {
        e.code = 3027;
        return e;
    }
    if (message.startsWith(QLatin1String("no such table:"), Qt::CaseInsensitive)) {
        e.code = 3078;
        e.args = {After(message, QStringLiteral("no such table:"))};
        return e;
    }
    if (message.startsWith(QLatin1String("no such column:"), Qt::CaseInsensitive)) {
        const QString column = After(message, QStringLiteral("no such column:"));
        if (kind == jet::StatementKind::AlterTable) {
            e.code = 3381;
            e.args = {column, table};
        } else {
            e.code = 3061;
            e.args = {QStringLiteral("1")};
        }
        return e;
    }
    if (message.startsWith(QLatin1String("duplicate column name:"), Qt::CaseInsensitive)) {
        e.code = 3380;
        e.args = {After(message, QStringLiteral("duplicate column name:")), table};
        return e;
    }
    QString name;
    if (AlreadyExists(message, QStringLiteral("table "), &name)) {
        e.code = 3010;
        e.args = {name};
        return e;
    }
    if (AlreadyExists(message, QStringLiteral("index "), &name)) {
        const qsizetype dot = name.indexOf(u'.');
        e.code = 3375;
        e.args = {dot > 0 ? name.left(dot) : table, dot > 0 ? name.mid(dot + 1) : name};
        return e;
    }
    if (message.startsWith(QLatin1String("no such index:"), Qt::CaseInsensitive)) {
        name = After(message, QStringLiteral("no such index:"));
        const qsizetype dot = name.indexOf(u'.');
        e.code = 3372;
        e.args = {dot > 0 ? name.mid(dot + 1) : name, dot > 0 ? name.left(dot) : table};
        return e;
    }
    if (message.startsWith(QLatin1String("no such function:"), Qt::CaseInsensitive)) {
        e.code = 3085;
        e.args = {After(message, QStringLiteral("no such function:"))};
        return e;
    }
    // A field named by its place past the fields, or by a name that no
    // field of a union has: the fields were behind a '*' the translator
    // could not see through.
    static const QRegularExpression unplaced(
        QStringLiteral("^\\d+\\w* (ORDER|GROUP) BY term (out of range|does not match any column)"));
    if (const QRegularExpressionMatch m = unplaced.match(message); m.hasMatch()) {
        const QString term = RefusedTerm(sql, at, message, m.captured(1));
        if (!term.isEmpty()) {
            e.code = 3070;
            e.args = {term};
            return e;
        }
    }
    if (message.startsWith(QLatin1String("ambiguous column name:"), Qt::CaseInsensitive)) {
        e.code = 3079;
        e.args = {After(message, QStringLiteral("ambiguous column name:"))};
        return e;
    }
    // The Jet functions' own words are kept; SQLite's are not shown.
    static const QLatin1String kFunctionErrors[] = {
        QLatin1String("Type mismatch"), QLatin1String("Invalid procedure call"), QLatin1String("Overflow"),
        QLatin1String("Invalid pattern string"), QLatin1String("Invalid use of Null")};
    e.code = 3000;
    e.args = {QString::number(-extendedCode)};
    for (const QLatin1String known : kFunctionErrors) {
        if (message == known)
            e.args = {message};
    }
    return e;
}

void CountMissingNames(Connection& c, const jet::Translation& tr, int missingNames)
{
    using jet::StatementKind;
    const bool reads = tr.kind == StatementKind::Select || tr.kind == StatementKind::SelectInto ||
                       tr.kind == StatementKind::Insert || tr.kind == StatementKind::Update ||
                       tr.kind == StatementKind::Delete;
    // Attached files are not there yet; their names are not counted.
    if (missingNames < 2 || !reads || !tr.attached.isEmpty())
        return;
    bool missing = false;
    try {
        c.Prepare(tr.sql, Access::Maintenance, tr.kind);
    } catch (CDaoException* e) {
        // Any other failure is met again where the statement runs.
        missing = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3061;
        e->Delete();
    }
    if (missing)
        ThrowDaoError(3061, QStringList{QString::number(missingNames)});
}

void ThrowSqliteError(sqlite3* db, int rc, jet::StatementKind kind, const QString& table, const QString& sql)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // SQLite points at a byte of the statement's UTF-8.
    const int offset = db && !sql.isEmpty() ? sqlite3_error_offset(db) : -1;
    const qsizetype at = offset >= 0 ? QString::fromUtf8(sql.toUtf8().left(offset)).size() : -1;
    const MappedError e =
        MapSqliteError((extended & 0xff) == (rc & 0xff) ? extended : rc, message, kind, table, sql, at);
    if (e.code == 3000 && e.args.value(0) == message)
        ThrowDaoError(3000, message);
    // The system's words for a refused read or write ("File too large",
    // "Disk quota exceeded", "Input/output error") where SQLite kept them.
    if (e.code == kDiskOrNetworkError && db) {
        if (const int cause = sqlite3_system_errno(db))
            ThrowDaoError(e.code, QStringList{QString::fromLocal8Bit(std::strerror(cause))});
    }
    // Damage is the file's: its message names the file, not a table.
    if (e.code == 3049 && db) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && *file)
            ThrowDaoError(3049, QStringList{QString::fromUtf8(file)});
    }
    ThrowDaoError(e.code, e.args);
}

} // namespace dao
