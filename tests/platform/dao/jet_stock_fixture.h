// The small table of notes-like rows the Jet behaviour tests run their
// statements over, the text of a value as the tests state it, and a
// statement's rows read as a snapshot or as the notes list reads them.
#pragma once

#include "platform/dao/daorowblock.h"
#include "test_dao_support.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <string>

namespace daotest {

// A value as text: Currency exactly, a date as yyyy-mm-dd hh:mm:ss, a
// Yes/No as True/False, Null as <null>, other values as their text.
inline QString Text(const COleVariant& v)
{
    switch (v.vt) {
    case VT_NULL:
        return QStringLiteral("<null>");
    case VT_CY:
        return COleCurrency(CURRENCY(v.cyVal)).toDecimalString();
    case VT_DATE:
        return COleDateTime(v.date).Format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
    case VT_BOOL:
        return v.boolVal ? QStringLiteral("True") : QStringLiteral("False");
    case VT_BSTR:
        return v.bstrVal;
    default: {
        COleVariant copy = v;
        return copy.ChangeType(VT_BSTR) ? copy.bstrVal : QStringLiteral("<?>");
    }
    }
}

// How a statement's rows are read: as a snapshot, as a plain dynaset, as
// the notes list opens a saved query, a dynaset whose rows are read a
// block at a time and whose keys past its first rows come from the
// connection's key reader (every sort handed to it), or forward only, as
// printing reads them.
enum class ReadAs { Snapshot, Dynaset, ListDynaset, ForwardOnly };

// True for a statement a record set opens as a query.
inline bool IsQuery(const QString& sql)
{
    const QString first = sql.trimmed().section(u' ', 0, 0).toUpper();
    return sql.trimmed().startsWith(u'(') || first == u"SELECT" || first == u"PARAMETERS" ||
           first == u"TRANSFORM";
}

// Opens rs on sql (its parameters taking values) as how says.
inline void OpenAs(CDaoRecordset& rs, const QString& sql, ReadAs how, const QList<QVariant>& values = {})
{
    if (how == ReadAs::ForwardOnly) {
        rs.OpenWithValues(dbOpenForwardOnly, sql, values, dbReadOnly);
        return;
    }
    if (how == ReadAs::Snapshot || how == ReadAs::Dynaset) {
        rs.OpenWithValues(how == ReadAs::Snapshot ? dbOpenSnapshot : dbOpenDynaset, sql, values);
        return;
    }
    const int limit = CDaoRecordset::SetFirstKeysTimeLimit(0);
    try {
        rs.OpenWithValues(dbOpenDynaset, sql, values, dbReadRowsInBlocks | dbReadKeysInBackground);
    } catch (...) {
        CDaoRecordset::SetFirstKeysTimeLimit(limit);
        throw;
    }
    CDaoRecordset::SetFirstKeysTimeLimit(limit);
    // The list reads its rows by position, once all keys are in.
    rs.CompleteKeyset();
}

// Calls visit on each row of a set opened by OpenAs, in its order.
template <class Visit> void ForEachRow(CDaoRecordset& rs, ReadAs how, Visit visit)
{
    if (how != ReadAs::ListDynaset) {
        for (; !rs.IsEOF(); rs.MoveNext())
            visit();
        return;
    }
    for (qint32 i = 0; i < rs.GetRecordCount(); ++i) {
        rs.SetAbsolutePosition(i);
        visit();
    }
}

// The rows of a statement, rows joined by '|' and fields by ',', or
// "error NNNN"; values go to its parameters.
inline QString ReadRows(CDaoDatabase& db, const QString& sql, ReadAs how, const QList<QVariant>& values = {})
{
    QString out;
    const int code = DaoCode([&] {
        CDaoRecordset rs(&db);
        OpenAs(rs, sql, how, values);
        QStringList rows;
        ForEachRow(rs, how, [&] {
            QStringList fields;
            for (short i = 0; i < rs.GetFieldCount(); ++i)
                fields << Text(rs.GetFieldValue(i));
            rows << fields.join(u',');
        });
        out = rows.join(u'|');
    });
    return code ? QStringLiteral("error %1").arg(code) : out;
}

struct Case
{
    const char* sql;
    const char* expected; // rows joined by '|', fields by ','; or "error NNNN"
};

class JetStock : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE Stock (ID COUNTER, Name TEXT(50), Bought DATETIME, Flag YESNO, "
                            "Price CURRENCY, Qty LONG)"));
        Exec(QStringLiteral("CREATE UNIQUE INDEX ByName ON Stock (Name)"));
        const char* rows[] = {
            "('Costa Rica', #12/5/2023#, True, 1.5, 2)", "('Croatia', #1/31/2024 13:45:10#, False, 0.25, 1)",
            "('Côte d''Ivoire', NULL, True, NULL, 3)",   "('Zambia', #2/29/2024#, False, 12, 5)",
            "('Éire', #12/5/2023 8:00#, True, 7.5, 1)",  "('Eire', NULL, False, 3, 4)",
            "('Österreich', #7/4/1999#, True, 100, 2)",  "('Oman', #12/31/1899#, False, -2.5, NULL)",
        };
        for (const char* r : rows)
            Exec(QStringLiteral("INSERT INTO Stock (Name, Bought, Flag, Price, Qty) VALUES %1")
                     .arg(QString::fromUtf8(r)));
    }

    QString Rows(const QString& sql, ReadAs how = ReadAs::Snapshot, const QList<QVariant>& values = {})
    {
        return ReadRows(db, sql, how, values);
    }

    struct Refusal
    {
        const char* sql;
        bool query; // opened as a record set, else executed
        int code;
        const char* text;
    };
    // Each refused with its number and words; a query read as the notes
    // list reads it as well.
    void CheckRefusals(std::initializer_list<Refusal> cases)
    {
        for (const Refusal& c : cases) {
            const std::string expected = std::to_string(c.code) + ' ' + c.text;
            if (!c.query) {
                EXPECT_EQ(Failure([&] { Exec(QString::fromUtf8(c.sql)); }), expected) << c.sql;
                continue;
            }
            for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
                EXPECT_EQ(Failure([&] {
                              CDaoRecordset rs(&db);
                              OpenAs(rs, QString::fromUtf8(c.sql), how);
                              ForEachRow(rs, how, [&] {
                                  for (short i = 0; i < rs.GetFieldCount(); ++i)
                                      rs.GetFieldValue(i);
                              });
                          }),
                          expected)
                    << c.sql << (how == ReadAs::ListDynaset ? " (read as the list reads it)" : "");
            }
        }
    }

    // Each statement's rows as the case states them; a query's rows read
    // as the notes list reads them are the same.
    void Check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            const QString sql = QString::fromUtf8(c.sql);
            const QString snapshot = Rows(sql);
            EXPECT_EQ(snapshot.toStdString(), std::string(c.expected)) << c.sql;
            if (IsQuery(sql)) {
                EXPECT_EQ(Rows(sql, ReadAs::ListDynaset).toStdString(), snapshot.toStdString())
                    << "read as the list reads it: " << c.sql;
            }
        }
    }
};

} // namespace daotest
