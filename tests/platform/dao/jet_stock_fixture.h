// The small table of notes-like rows the Jet behaviour tests run their
// statements over, and the text of a value as the tests state it.
#pragma once

#include "test_dao_support.h"

#include <QStringList>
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

    QString Rows(const QString& sql)
    {
        QString out;
        const int code = DaoCode([&] {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, sql);
            QStringList rows;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QStringList fields;
                for (short i = 0; i < rs.GetFieldCount(); ++i)
                    fields << Text(rs.GetFieldValue(i));
                rows << fields.join(u',');
            }
            out = rows.join(u'|');
        });
        return code ? QStringLiteral("error %1").arg(code) : out;
    }

    void Check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Rows(QString::fromUtf8(c.sql)).toStdString(), std::string(c.expected)) << c.sql;
    }
};

} // namespace daotest
