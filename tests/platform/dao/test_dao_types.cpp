// Field types, variant types and value round trips of the DAO layer.
#include "test_dao_support.h"

#include <QFile>
#include <sqlite3.h>

using daotest::DaoCode;
using daotest::DaoFixture;

namespace {

// Adds to the inherited fixture a table T with one column per declared type word, so each test
// starts with an empty T in the open database that DaoFixture's db, path and Exec refer to.
class DaoTypes : public DaoFixture
{
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Exec(QStringLiteral("CREATE TABLE T (ID AUTOINCREMENT, L LONG, S SHORT, B BYTE, F SINGLE, D DOUBLE, "
                            "C CURRENCY, DT DATETIME, Tx TEXT(10), M MEMO, Y YESNO, Bin LONGBINARY)"));
    }

    // The raw SQLite value of a column of the first row, as text.
    QString Raw(const QString& column)
    {
        // Opens the file with SQLite itself, read-only, to see the value as stored rather than as
        // the layer converts it; quote() writes a number bare and a text in single quotes, so
        // 00123 and '00123' tell them apart. With no row the result is empty.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT quote(\"%1\") FROM T").arg(column).toUtf8();
        sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr);
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return out;
    }
};

// Expected outcome for one column of T: type and size from GetFieldInfo and the VARTYPE of a value
// read back.
struct TypeCase
{
    const char* field;
    short type;
    qint32 size;
    VARTYPE vt;
};

TEST_F(DaoTypes, DeclaredTypesGiveJetFieldTypesAndVariantTypes)
{
    const TypeCase cases[] = {
        {"ID", dbLong, 4, VT_I4},     {"L", dbLong, 4, VT_I4},
        {"S", dbInteger, 2, VT_I2},   {"B", dbByte, 1, VT_UI1},
        {"F", dbSingle, 4, VT_R4},    {"D", dbDouble, 8, VT_R8},
        {"C", dbCurrency, 8, VT_CY},  {"DT", dbDate, 8, VT_DATE},
        {"Tx", dbText, 10, VT_BSTR},  {"M", dbMemo, 0, VT_BSTR},
        {"Y", dbBoolean, 1, VT_BOOL}, {"Bin", dbLongBinary, 0, VT_ARRAY | VT_UI1},
    };
    // Every column but ID gets a non-null value, so each vt compared below is the field's own
    // type; ID is filled by the auto-increment.
    Exec(QStringLiteral("INSERT INTO T (L, S, B, F, D, C, DT, Tx, M, Y, Bin) VALUES "
                        "(1, 2, 3, 4.5, 6.25, 7.5, 45352, 'x', 'y', TRUE, 'z')"));
    CDaoTableDef td(&db);
    td.Open(QStringLiteral("T"));
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM T"));
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.field);
        CDaoFieldInfo info;
        td.GetFieldInfo(QString::fromLatin1(c.field), info);
        EXPECT_EQ(info.m_nType, c.type);
        EXPECT_EQ(info.m_lSize, c.size);
        CDaoFieldInfo rsInfo;
        rs.GetFieldInfo(QString::fromLatin1(c.field), rsInfo);
        EXPECT_EQ(rsInfo.m_nType, c.type);
        EXPECT_EQ(rs.GetFieldValue(QString::fromLatin1(c.field)).vt, c.vt);
    }
    CDaoFieldInfo id;
    td.GetFieldInfo(QStringLiteral("ID"), id);
    // Auto-increment shows only as an attribute bit: ID and L both report dbLong.
    EXPECT_TRUE(id.m_lAttributes & dbAutoIncrField);
    CDaoFieldInfo l;
    td.GetFieldInfo(QStringLiteral("L"), l);
    EXPECT_FALSE(l.m_lAttributes & dbAutoIncrField);
}

TEST_F(DaoTypes, ValuesRoundTripExactly)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM T"));
    rs.AddNew();
    // The CURRENCY is a count of ten-thousandths: 1234'5678 stands for 1234.5678 and must come
    // back as the same count.
    rs.SetFieldValue(QStringLiteral("C"), COleVariant(COleCurrency(CURRENCY(1234'5678))));
    // Noon is half a day, which gives the stored value its fraction .5 (45352.5).
    rs.SetFieldValue(QStringLiteral("DT"), COleVariant(COleDateTime(2024, 3, 1, 12, 0, 0)));
    rs.SetFieldValue(QStringLiteral("M"), COleVariant(QStringLiteral("00123")));
    rs.SetFieldValue(QStringLiteral("Tx"), COleVariant(QStringLiteral("0042")));
    // An integer 5, not a boolean, goes into the Yes/No field and still reads back as
    // VARIANT_TRUE.
    rs.SetFieldValue(QStringLiteral("Y"), COleVariant(qint32(5), VT_I4));
    rs.SetFieldValue(QStringLiteral("D"), COleVariant(0.1));
    // The length 3 is needed because the literal begins with a zero byte.
    rs.SetFieldValue(QStringLiteral("Bin"), COleVariant(QByteArray("\x00\x01\xff", 3)));
    rs.Update();

    CDaoRecordset back(&db);
    back.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM T"));
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("C")).cyVal, 1234'5678);
    EXPECT_DOUBLE_EQ(back.GetFieldValue(QStringLiteral("DT")).date, 45352.5);
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("M")).bstrVal, QStringLiteral("00123"));
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("Tx")).bstrVal, QStringLiteral("0042"));
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("Y")).boolVal, VARIANT_TRUE);
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("Bin")).parray, QByteArray("\x00\x01\xff", 3));
    // L was never set in the AddNew, so it reads back as null.
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("L")).vt, VT_NULL);
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("DT")).vt, VT_DATE);
    back.Close();
    db.Close();
    // Storage: Jet's True is -1 whatever non-zero value came in; memo stays text.
    EXPECT_EQ(Raw(QStringLiteral("Y")), QStringLiteral("-1"));
    EXPECT_EQ(Raw(QStringLiteral("M")), QStringLiteral("'00123'"));
    EXPECT_EQ(Raw(QStringLiteral("DT")), QStringLiteral("45352.5"));
}

TEST_F(DaoTypes, CurrencyKeepsFourPlaces)
{
    // Counts of ten-thousandths: 3000 is 0.3, 9999 is 0.9999, -12'3456 is -12.3456 and 98765'4321
    // is 98765.4321.
    const CURRENCY amounts[] = {3000, 1, 9999, -12'3456, 1'0000'0000, 98765'4321};
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("T"));
    // One row per amount, in order, so ORDER BY ID reads them back in the same order.
    for (CURRENCY a : amounts) {
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("C"), COleVariant(COleCurrency(a)));
        rs.Update();
    }
    rs.Close();
    CDaoRecordset back(&db);
    back.Open(dbOpenDynaset, QStringLiteral("SELECT C FROM T ORDER BY ID"));
    for (CURRENCY a : amounts) {
        SCOPED_TRACE(a);
        ASSERT_FALSE(back.IsEOF());
        EXPECT_EQ(back.GetFieldValue(0).cyVal, a);
        back.MoveNext();
    }
}

TEST_F(DaoTypes, TextLongerThanItsFieldIsRefused)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("T"));
    rs.AddNew();
    // Eleven characters exceed Tx TEXT(10) and are refused with 3163, while exactly ten give 0:
    // the limit includes the field's size.
    EXPECT_EQ(
        DaoCode([&] { rs.SetFieldValue(QStringLiteral("Tx"), COleVariant(QStringLiteral("12345678901"))); }),
        3163);
    EXPECT_EQ(
        DaoCode([&] { rs.SetFieldValue(QStringLiteral("Tx"), COleVariant(QStringLiteral("1234567890"))); }),
        0);
    // A text that is no number, set into the LONG field L, is refused with 3421.
    EXPECT_EQ(DaoCode([&] { rs.SetFieldValue(QStringLiteral("L"), COleVariant(QStringLiteral("abc"))); }),
              3421);
}

TEST_F(DaoTypes, TextComparesIgnoreCase)
{
    Exec(QStringLiteral("INSERT INTO T (Tx) VALUES ('apple')"));
    Exec(QStringLiteral("INSERT INTO T (Tx) VALUES ('Banana')"));
    Exec(QStringLiteral("INSERT INTO T (Tx) VALUES ('APPLE')"));
    CDaoRecordset rs(&db);
    // 'Apple' matches 'apple' and 'APPLE' but not 'Banana', so two rows.
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT Tx FROM T WHERE Tx = 'Apple' ORDER BY Tx"));
    EXPECT_EQ(rs.GetRecordCount(), 2);
    rs.Close();
    // DISTINCT folds case too: apple and APPLE count once, leaving apple and Banana, and such a
    // snapshot cannot be updated.
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT DISTINCT Tx FROM T"));
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_FALSE(rs.CanUpdate());
}

} // namespace
