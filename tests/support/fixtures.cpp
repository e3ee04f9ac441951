/*
 * Helpers for tests that run statements on a CDaoDatabase and report a failing one through gtest,
 * read a column or a single value back, check prompts, and build expected page HTML. Statement
 * errors become gtest failures that carry the SQL and the database's message.
 */
#include "support/fixtures.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"

#include <sqlite3.h>
#include <string>

namespace testsupport {

namespace {

// Runs sql; the database's message when it fails, a null text otherwise.
QString ExecError(CDaoDatabase& db, const QString& sql)
{
    try {
        db.Execute(sql, dbFailOnError);
    } catch (CDaoException* e) {
        QString message;
        e->GetErrorMessage(message);
        e->Delete();
        // A failure must never return a null text, since callers take null to mean success, so a
        // null message becomes a non-null empty string.
        return message.isNull() ? QStringLiteral("") : message;
    }
    return QString();
}

} // namespace

void ExecOrFail(CDaoDatabase& db, const QString& sql)
{
    const QString message = ExecError(db, sql);
    // FAIL returns only from this function, so a caller keeps running unless it checks for a fatal
    // failure.
    if (!message.isNull())
        FAIL() << qPrintable(sql) << ": " << qPrintable(message);
}

void ExecOrAddFailure(CDaoDatabase& db, const QString& sql)
{
    const QString message = ExecError(db, sql);
    if (!message.isNull())
        ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(message);
}

// Goes straight to the connection's SQLite handle, past the DAO layer, so SQLite-only syntax and
// several statements in one text can run.
void SqliteExecOrFail(CDaoDatabase& db, const QString& sqliteSql)
{
    char* error = nullptr;
    const int rc =
        sqlite3_exec(db.connection()->handle(), sqliteSql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        FAIL() << qPrintable(sqliteSql) << ": " << message;
}

QList<qint32> IntColumn(CDaoDatabase& db, const QString& sql, const QString& field)
{
    return IntColumn(db, sql, {}, field);
}

QList<qint32> IntColumn(CDaoDatabase& db, const QString& sql, const QList<QVariant>& bound,
                        const QString& field)
{
    QList<qint32> values;
    try {
        CDaoRecordset set(&db);
        set.OpenWithValues(dbOpenSnapshot, sql, bound, dbReadOnly);
        while (!set.IsEOF()) {
            // An empty field name reads the first column; a value that will not convert to a
            // 32-bit integer is recorded as -9999.
            COleVariant v = field.isEmpty() ? set.GetFieldValue(0) : set.GetFieldValue(field);
            values.append(v.ChangeType(VT_I4) ? v.lVal : -9999);
            set.MoveNext();
        }
        set.Close();
    } catch (CDaoException* e) {
        QString message;
        e->GetErrorMessage(message);
        e->Delete();
        // This failure is non-fatal, and the values read before the error are still returned.
        ADD_FAILURE() << "statement failed: " << qPrintable(sql) << ": " << qPrintable(message);
    }
    return values;
}

std::optional<qint32> QueryLong(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, sql, dbReadOnly);
    std::optional<qint32> value;
    // Gives nullopt when there is no row or the first column is NULL; an exception from Open is
    // not caught here.
    if (!set.IsEOF() && !set.GetFieldValue(0).IsNull())
        value = set.GetFieldValue(0).toQVariant().toInt();
    set.Close();
    return value;
}

QString QueryText(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, sql, dbReadOnly);
    // A null string when the query yields no row.
    QString value = set.IsEOF() ? QString() : set.GetFieldValue(0).toQVariant().toString();
    set.Close();
    return value;
}

void FailOnUnscripted(ScriptedPrompts& prompts)
{
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
}

QStringList MessageTexts(const ScriptedPrompts& prompts)
{
    QStringList texts;
    // Only messages are kept, in the order they were asked.
    for (const ScriptedPrompts::Question& q : prompts.Questions())
        if (q.kind == PromptKind::Message)
            texts << q.text;
    return texts;
}

namespace pagehtml {

QString V(const QString& html)
{
    return QStringLiteral("<font style=\"font-family: &quot;Arial&quot;, &quot;Verdana&quot;, "
                          "&quot;Helvetica&quot;, sans-serif\" size=\"2\" "
                          "color=\"#000000\">") +
           html + QStringLiteral("</font>");
}

QString C(const QString& html)
{
    return QStringLiteral(
               "<strong><font style=\"font-family: &quot;Arial&quot;\" size=\"3\" color=\"#FFFFFF\">") +
           html + QStringLiteral("</font></strong>");
}

QString Half(const QString& captionHtml, const QString& valueHtml)
{
    // Builds a caption cell 20% wide and a value cell 30% wide, with each closing tag followed by
    // CRLF.
    return QStringLiteral("<td align=\"left\" bgcolor=\"#808080\" width=\"20%\">") + C(captionHtml) +
           QStringLiteral("</td>\r\n<td width=\"30%\" BGCOLOR=\"#E3F0FF\">") + V(valueHtml) +
           QStringLiteral("</td>\r\n");
}

} // namespace pagehtml

} // namespace testsupport
