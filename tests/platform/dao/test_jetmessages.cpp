// What a statement, a Find or a crosstab is refused with: the number and
// words a collector meets in a message, never the SQLite text behind it;
// and the names a SELECT list's unnamed fields are read and found by.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

using daotest::DaoCode;
using daotest::Failure;
using daotest::ReadAs;

namespace {

// The three ways a set is read. Tests that loop over kEveryRoad expect the same answer from each,
// while some tests loop over Snapshot and ListDynaset only.
constexpr ReadAs kEveryRoad[] = {ReadAs::Snapshot, ReadAs::Dynaset, ReadAs::ListDynaset};

// Adds helpers that turn one read into one string, so each case is a single EXPECT_EQ. db, Exec,
// Check, CheckRefusals and Rows come from JetStock.
class JetMessages : public daotest::JetStock
{
protected:
    // A second table, Notes, with three rows. NoteID is a COUNTER, so the inserts leave it out.
    // Later tests read the row with NoteID 1 as the one with Pick 'P1' and Price 1.
    void MakeNotes()
    {
        Exec(QStringLiteral("CREATE TABLE Notes (NoteID COUNTER, Pick TEXT(10), Price CURRENCY)"));
        // Each row's text is pasted whole after VALUES, so it must be a complete parenthesised
        // tuple.
        for (const char* row : {"('P1', 1)", "('P2', 2.5)", "('P3', 3)"})
            Exec(QStringLiteral("INSERT INTO Notes (Pick, Price) VALUES %1").arg(QLatin1String(row)));
    }

    // The first row of sql read as how says and the first field's type:
    // "value,value : type", or the failure's number and words.
    std::string FirstRow(const QString& sql, ReadAs how)
    {
        // row is written only at the end of the lambda, after the set has opened and been read. If
        // anything fails first, it stays empty and the failure string is returned instead.
        std::string row;
        // Failure reports a run as its code and words. A run that fails nothing comes back as "0
        // ", which is what the return below tests for.
        const std::string failure = Failure([&] {
            CDaoRecordset rs(&db);
            daotest::OpenAs(rs, sql, how);
            QStringList fields;
            // first limits collection to the first row. ForEachRow still visits every row, but the
            // inner loop only runs while first is true, so three rows yield only the first row's
            // values.
            bool first = true;
            daotest::ForEachRow(rs, how, [&] {
                for (short i = 0; first && i < rs.GetFieldCount(); ++i)
                    fields << daotest::Text(rs.GetFieldValue(i));
                first = false;
            });
            CDaoFieldInfo info;
            // Field 0's type is read after the rows and appended as a number. The tests below
            // expect 10 where the first field holds text, as in "b,P : 10".
            rs.GetFieldInfo(0, info);
            row = (fields.join(u',') + QStringLiteral(" : %1").arg(info.m_nType)).toStdString();
        });
        // "0 " means code zero with no words, so the row is returned. Anything else returns the
        // failure, so a test compares a row or a refusal with one EXPECT_EQ.
        return failure == "0 " ? row : failure;
    }

    // The names of the fields of sql read as how says.
    QString FieldNames(const QString& sql, ReadAs how)
    {
        // If the open or a read fails partway, whatever names were gathered are dropped, because a
        // nonzero code wins in the return.
        QStringList names;
        // DaoCode gives the failing number, or zero when the lambda completes.
        const int code = DaoCode([&] {
            CDaoRecordset rs(&db);
            daotest::OpenAs(rs, sql, how);
            // Names are read by position as the set reports them, so generated ExprNNNN names
            // appear here exactly as a caller would see them.
            for (short i = 0; i < rs.GetFieldCount(); ++i) {
                CDaoFieldInfo info;
                rs.GetFieldInfo(i, info);
                names << info.m_strName;
            }
        });
        // A failure shows as "error N" rather than an empty list, so a mismatch names the number.
        return code ? QStringLiteral("error %1").arg(code) : names.join(u',');
    }
};

// An ORDER BY or GROUP BY position past the SELECT list's last field is refused with 3070, and the
// position is quoted as if it were a field name. Stock's '*' has six fields, so ORDER BY 6 sorts
// while 7 is refused.
TEST_F(JetMessages, WhatSqliteRefusesGetsANumberAndWords)
{
    CheckRefusals({
        // A field named by a place past the SELECT list's fields.
        {"SELECT Name, Qty FROM Stock ORDER BY 3", true, 3070,
         "The database engine does not recognize '3' as a valid field name or expression."},
        {"SELECT Flag, Count(*) FROM Stock GROUP BY Flag ORDER BY 1, 5 DESC", true, 3070,
         "The database engine does not recognize '5' as a valid field name or expression."},
        {"SELECT Name FROM Stock UNION SELECT Name FROM Stock ORDER BY 2", true, 3070,
         "The database engine does not recognize '2' as a valid field name or expression."},
        {"SELECT * FROM Stock ORDER BY 7", true, 3070,
         "The database engine does not recognize '7' as a valid field name or expression."},
    });
    // The places that are there still sort.
    Check({{"SELECT * FROM Stock WHERE Qty > 3 ORDER BY 6 DESC",
            "4,Zambia,2024-02-29 00:00:00,False,12.0000,5|6,Eire,<null>,False,3.0000,4"},
           {"SELECT Name FROM Stock WHERE Qty > 3 UNION SELECT Name FROM Stock WHERE Qty = 2 ORDER BY 1 DESC",
            "Zambia|Österreich|Eire|Costa Rica"}});
}

// Behind a saved query's '*' the fields are the file's to tell: what
// SQLite then refuses gets Jet's number and words all the same.
TEST_F(JetMessages, WhatSqliteRefusesBehindAStarGetsANumberAndWords)
{
    // Sorted orders a union by Shelf, which the refusals below show is no field of it. Saving it
    // here raises nothing; the refusal only appears when a statement reads Sorted.
    for (const auto& [name, sql] :
         {std::pair{"Whole", "SELECT * FROM Stock"},
          std::pair{"Sorted", "SELECT * FROM Whole UNION SELECT * FROM Stock ORDER BY "
                              "Shelf"}}) {
        // Whole is appended before Sorted, so Sorted's text can name a saved query that already
        // exists.
        CDaoQueryDef def(&db);
        def.Create(QString::fromLatin1(name), QString::fromLatin1(sql));
        def.Append();
    }
    // The same position and name refusals hold when the SELECT list is a saved query's '*', whose
    // fields are known only from the file.
    CheckRefusals({
        {"SELECT * FROM Whole ORDER BY 200", true, 3070,
         "The database engine does not recognize '200' as a valid field name or expression."},
        // A union is ordered by its fields alone.
        {"SELECT * FROM Whole UNION SELECT * FROM Stock ORDER BY Shelf", true, 3070,
         "The database engine does not recognize 'Shelf' as a valid field name or expression."},
        {"SELECT Name FROM Whole UNION SELECT Name FROM Stock ORDER BY Name, [Qty] DESC", true, 3070,
         "The database engine does not recognize 'Qty' as a valid field name or expression."},
        {"SELECT Count(*) FROM Whole GROUP BY 9", true, 3070,
         "The database engine does not recognize '9' as a valid field name or expression."},
        // Refused inside a saved query the statement reads.
        {"SELECT Name FROM Sorted WHERE Qty > 1", true, 3070,
         "The database engine does not recognize 'Shelf' as a valid field name or expression."},
        {"Sorted", true, 3070,
         "The database engine does not recognize 'Shelf' as a valid field name or expression."},
        {"SELECT Name FROM Whole, Stock", true, 3079,
         "The specified field 'Name' could refer to more than one table listed in the FROM clause of your "
         "SQL statement."},
        {"SELECT Shelf FROM Whole", true, 3061, "Too few parameters. Expected 1."},
    });
    // The places and fields that are there still sort.
    Check({{"SELECT * FROM Whole WHERE Qty > 3 ORDER BY 6 DESC, 2",
            "4,Zambia,2024-02-29 00:00:00,False,12.0000,5|6,Eire,<null>,False,3.0000,4"},
           {"SELECT Name FROM Whole WHERE Qty = 1 UNION SELECT Name FROM Stock WHERE Qty = 5 ORDER BY Name "
            "DESC",
            "Zambia|Éire|Croatia"}});
}

// Each unnamed expression takes the next ExprNNNN, counting from 1000 in list order. Aliased or
// plain fields use no number: Stock.Qty is named Qty, and Max(Qty) + 1 is Expr1001 even though
// Total sits between it and Count(*).
TEST_F(JetMessages, UnnamedFieldsAreNamedExprOneThousandOnward)
{
    // Flag keeps its name, Count(*) becomes Expr1000, Sum(Price) is aliased Total, and Max(Qty) +
    // 1 becomes Expr1001.
    const char* sql = "SELECT Flag, Count(*), Sum(Price) AS Total, Max(Qty) + 1 FROM Stock GROUP BY Flag";
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset})
        EXPECT_EQ(FieldNames(QString::fromLatin1(sql), how).toStdString(), "Flag,Expr1000,Total,Expr1001");
    // A computed text and a field of a table named through its table.
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset})
        EXPECT_EQ(FieldNames(QStringLiteral("SELECT ID, UCase(Name), Stock.Qty, Qty * 2 FROM Stock"), how)
                      .toStdString(),
                  "ID,Expr1000,Qty,Expr1001");

    // A Find names them; a query over this one reads them by name.
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
        // The criteria name the generated field. Qty * 2 = 8 means Qty 4, and the fixture's row
        // with Qty 4 is Eire, so the Find lands there.
        CDaoRecordset rs(&db);
        daotest::OpenAs(rs, QStringLiteral("SELECT Name, Qty * 2 FROM Stock ORDER BY Name"), how);
        bool found = false;
        // DaoCode zero shows that the criteria compiled; found separately shows that a row
        // matched.
        EXPECT_EQ(DaoCode([&] { found = rs.FindFirst(QStringLiteral("Expr1000 = 8")); }), 0);
        EXPECT_TRUE(found);
        EXPECT_EQ(daotest::Text(rs.GetFieldValue(0)).toStdString(), "Eire");
    }
    // A saved query keeps the generated name, so an outer query reads Doubled's second field as
    // Expr1000. Zambia's 5 becomes 10 and Eire's 4 becomes 8.
    CDaoQueryDef def(&db);
    def.Create(QStringLiteral("Doubled"), QStringLiteral("SELECT Name, Qty * 2 FROM Stock"));
    def.Append();
    Check({{"SELECT Name, Expr1000 FROM Doubled WHERE Expr1000 > 6", "Zambia,10|Eire,8"}});
}

// An alias equal to a field that its own expression names is refused with 3103, and case does not
// matter: 'qty' over Sum(Qty) is refused too.
TEST_F(JetMessages, AnAliasNamingAFieldOfItsOwnItemIsCircular)
{
    CheckRefusals({
        {"SELECT UCase(Name) AS Name FROM Stock", true, 3103,
         "Circular reference caused by alias 'Name' in query definition's SELECT list."},
        {"SELECT Flag, Sum(Qty) AS qty FROM Stock GROUP BY Flag", true, 3103,
         "Circular reference caused by alias 'qty' in query definition's SELECT list."},
        {"SELECT ID, [Price] * 2 AS [Price] FROM Stock", true, 3103,
         "Circular reference caused by alias 'Price' in query definition's SELECT list."},
    });
    // Named through its table, alone, in a subquery or as a function the
    // field is no reference to the alias.
    Check({{"SELECT UCase(Stock.Name) AS Name FROM Stock WHERE Qty = 5", "ZAMBIA"},
           {"SELECT Name AS Name FROM Stock WHERE Qty = 5", "Zambia"},
           {"SELECT (SELECT Max(Qty) FROM Stock) + 0 AS Qty FROM Stock WHERE Name = 'Oman'", "5"},
           {"SELECT Count(*) AS [Count] FROM Stock", "8"}});
}

// In a statement, an unclosed '(' or an extra ')' is 3075 and quotes the whole expression. An
// unclosed '[' is 3126 and quotes from the bracket to the end.
TEST_F(JetMessages, FindAndBrokenExpressionsGetJetsNumbers)
{
    CheckRefusals({
        {"SELECT (Qty + 1 FROM Stock", true, 3075, "Missing ), ], or Item in query expression '(Qty + 1'."},
        {"SELECT Name FROM Stock WHERE (Qty > 1 AND (Flag = True)", true, 3075,
         "Missing ), ], or Item in query expression '(Qty > 1 AND (Flag = True)'."},
        {"SELECT Name FROM Stock WHERE Qty > 1)", true, 3075, "Extra ) in query expression 'Qty > 1)'."},
        {"SELECT [Name FROM Stock", true, 3126, "Invalid bracketing of name '[Name FROM Stock'."},
        {"SELECT Name FROM Stock WHERE [Qty > 1", true, 3126, "Invalid bracketing of name '[Qty > 1'."},
        // A crosstab asks no parameter it was not told of.
        {"TRANSFORM Count(*) SELECT Flag FROM Stock WHERE Qty > [Least] GROUP BY Flag PIVOT Qty", true, 3070,
         "The database engine does not recognize 'Least' as a valid field name or expression."},
    });
    // Told of, it asks it.
    const QString told = QStringLiteral("PARAMETERS [Least] Long; TRANSFORM Count(*) SELECT Flag FROM Stock "
                                        "WHERE Qty > [Least] GROUP BY Flag "
                                        "PIVOT Qty");
    // With [Least] given 3 through the third argument, only Qty 4 and 5 pass. Both rows have Flag
    // False, so there is one row: False, then a count of one under each pivot column.
    EXPECT_EQ(Rows(told, ReadAs::Snapshot, {3}).toStdString(), "False,1,1");
    EXPECT_EQ(Rows(told, ReadAs::ListDynaset, {3}).toStdString(), "False,1,1");

    // A Find's messages differ from a statement's: an unclosed quote or parenthesis is 3077 with
    // no expression quoted, while a bad bracket is still 3126 with the name.
    struct FindCase
    {
        const char* criteria;
        int code;
        const char* text;
    };
    const FindCase finds[] = {
        {"Nowhere = 1", 3070,
         "The database engine does not recognize 'Nowhere' as a valid field name or expression."},
        {"Qty = 1 OR Shelf = 'A'", 3070,
         "The database engine does not recognize 'Shelf' as a valid field name or expression."},
        {"Name = 'Oman", 3077, "Syntax error in string in expression."},
        {"Name = \"Oman", 3077, "Syntax error in string in expression."},
        {"(Qty = 1", 3077, "Missing ), ], or Item in expression."},
        {"[Qty = 1", 3126, "Invalid bracketing of name '[Qty = 1'."},
    };
    // One recordset serves all six criteria in turn, so a refused Find must leave it able to run
    // the next.
    for (const ReadAs how : {ReadAs::Snapshot, ReadAs::ListDynaset}) {
        CDaoRecordset rs(&db);
        daotest::OpenAs(rs, QStringLiteral("SELECT * FROM Stock"), how);
        for (const FindCase& f : finds) {
            // The streamed text names the criteria and the read mode when the comparison fails.
            EXPECT_EQ(Failure([&] { rs.FindFirst(QString::fromUtf8(f.criteria)); }),
                      std::to_string(f.code) + ' ' + f.text)
                << f.criteria << (how == ReadAs::ListDynaset ? " (as the list reads it)" : "");
        }
    }
}

// A ')' missing after a function's arguments or an IN list is reported
// as one missing after a parenthesised expression, with the expression.
TEST_F(JetMessages, AMissingParenthesisAfterArgumentsOrAListIsJetsMissingItem)
{
    // Notes provides the Price and Pick fields these expressions use.
    MakeNotes();
    struct Refused
    {
        const char* sql;
        const char* expression;
    };
    // The quoted expression runs from the clause's start up to the next clause. In the SELECT-list
    // cases it stops before FROM, and in the NOT IN case it stops before ORDER BY.
    const Refused cases[] = {
        {"SELECT IIf(Price>1,'a','b' FROM Notes", "IIf(Price>1,'a','b'"},
        {"SELECT Left(Pick, 2 FROM Notes", "Left(Pick, 2"},
        {"SELECT NoteID FROM Notes WHERE NoteID IN (1, 2", "NoteID IN (1, 2"},
        {"SELECT NoteID FROM Notes WHERE Price > 1 AND Len(Left(Pick, 1) = 1",
         "Price > 1 AND Len(Left(Pick, 1) = 1"},
        {"SELECT NoteID FROM Notes WHERE Pick NOT IN ('P1', UCase('p2') ORDER BY NoteID",
         "Pick NOT IN ('P1', UCase('p2')"},
        {"SELECT Pick, Sum(Price FROM Notes GROUP BY Pick", "Sum(Price"},
    };
    for (const Refused& c : cases) {
        // All three read modes must give the same 3075 and words; FirstRow returns the failure
        // string in place of a row.
        for (const ReadAs how : kEveryRoad)
            EXPECT_EQ(FirstRow(QString::fromUtf8(c.sql), how),
                      std::string("3075 Missing ), ], or Item in query expression '") + c.expression + "'.")
                << c.sql;
    }
    // Closed, they read.
    for (const ReadAs how : kEveryRoad) {
        // Closed, the first row by NoteID is P1 with Price 1. IIf(1>1, ...) gives 'b', Left('P1',
        // 1) gives 'P', and field 0 is text, type 10.
        EXPECT_EQ(
            FirstRow(QStringLiteral("SELECT IIf(Price>1,'a','b'), Left(Pick, 1) FROM Notes WHERE NoteID "
                                    "IN (1, 2) ORDER BY NoteID"),
                     how),
            "b,P : 10");
    }
    // A Find's criteria names no expression.
    for (const ReadAs how : kEveryRoad) {
        // The same unclosed calls in a Find's criteria give 3077 with no expression quoted, unlike
        // the statements above.
        CDaoRecordset rs(&db);
        daotest::OpenAs(rs, QStringLiteral("SELECT * FROM Notes"), how);
        for (const char* criteria : {"Left(Pick, 2", "NoteID IN (1, 2"})
            EXPECT_EQ(Failure([&] { rs.FindFirst(QString::fromUtf8(criteria)); }),
                      "3077 Missing ), ], or Item in expression.")
                << criteria;
    }
}

// A Find names a field through its table or the table's alias on every
// kind of set.
TEST_F(JetMessages, FindNamesAFieldThroughItsTable)
{
    MakeNotes();
    struct FindCase
    {
        const char* sql;
        const char* criteria;
        // found holds the expected result: either the found row's first field or an error number.
        const char* found; // the first field of the row found, or an error
    };
    // 'P3' finds NoteID 3, and 'p2' matches 'P2', so the comparison ignores case. In the join,
    // Stock.Name = 'Croatia' finds NoteID 2. A real table lacking the field, and an unknown table,
    // are both 3070.
    const FindCase finds[] = {
        {"SELECT * FROM Notes", "Notes.Pick = 'P3'", "3"},
        {"SELECT Notes.* FROM Notes", "[Notes].[Pick] = 'p2'", "2"},
        {"SELECT N.NoteID, N.Pick FROM Notes AS N", "N.Pick = 'P2'", "2"},
        {"SELECT Notes.NoteID, Stock.Name FROM Notes INNER JOIN Stock ON Notes.NoteID = Stock.ID",
         "Stock.Name = 'Croatia'", "2"},
        {"SELECT Notes.NoteID, Stock.Name FROM Notes INNER JOIN Stock ON Notes.NoteID = Stock.ID",
         "Notes.Name = 'Croatia'", "3070"},
        {"SELECT * FROM Notes", "Nowhere.Pick = 'P3'", "3070"},
    };
    for (const FindCase& f : finds) {
        for (const ReadAs how : kEveryRoad) {
            std::string found;
            // The open and the Find both run inside DaoCode, so a failure in either shows as the
            // code.
            const int code = DaoCode([&] {
                CDaoRecordset rs(&db);
                daotest::OpenAs(rs, QString::fromUtf8(f.sql), how);
                found = rs.FindFirst(QString::fromUtf8(f.criteria))
                            ? daotest::Text(rs.GetFieldValue(0)).toStdString()
                            : std::string("none");
            });
            // A nonzero code replaces found, so a case expects either a number or the first field.
            // "none" would mark a Find that ran but matched nothing.
            EXPECT_EQ(code ? std::to_string(code) : found, f.found)
                << f.sql << " / " << f.criteria << " as " << int(how);
        }
    }
}

// Day zero with no time reads as its time alone, "12:00:00 AM", and with a time it reads as only
// that time. A later date at midnight reads as only the date, and a later date with a time reads
// as both.
TEST_F(JetMessages, DayZeroAsTextIsItsTime)
{
    MakeNotes();
    const struct
    {
        const char* expression;
        const char* text;
    } cases[] = {
        {"CStr(#12/30/1899#)", "12:00:00 AM"},
        {"Format(#12/30/1899#)", "12:00:00 AM"},
        {"Format(#12/30/1899#, 'General Date')", "12:00:00 AM"},
        {"#12/30/1899# & ''", "12:00:00 AM"},
        {"CStr(#12/30/1899 13:05#)", "1:05:00 PM"},
        {"CStr(#12/31/1899#)", "12/31/1899"},
        {"CStr(#3/1/2024 0:00:01#)", "3/1/2024 12:00:01 AM"},
    };
    // Each expression is the first field of the row with NoteID 1. The expected ",1 : 10" adds
    // NoteID and shows that the result is text.
    for (const auto& c : cases) {
        for (const ReadAs how : kEveryRoad)
            EXPECT_EQ(FirstRow(QStringLiteral("SELECT %1, NoteID FROM Notes WHERE NoteID = 1")
                                   .arg(QString::fromUtf8(c.expression)),
                               how),
                      std::string(c.text) + ",1 : 10")
                << c.expression;
    }
}

// An unnamed field takes the first ExprNNNN no other field of the list is
// named.
TEST_F(JetMessages, AnUnnamedFieldSkipsTheNamesOfOtherFields)
{
    // Fields already named Expr1000 and Expr1002, so generated names must step over them.
    Exec(QStringLiteral("CREATE TABLE Named (ID COUNTER, Expr1000 LONG, Expr1002 TEXT(10))"));
    Exec(QStringLiteral("INSERT INTO Named (Expr1000, Expr1002) VALUES (7, 'x')"));
    // In "SELECT *, ID + 1, ID + 2" the star brings ID, Expr1000 and Expr1002. ID + 1 then takes
    // Expr1001, and ID + 2 skips 1002 to Expr1003. An alias later in the list, such as AS Expr1000
    // in the last case, still reserves its name.
    const struct
    {
        const char* sql;
        const char* names;
    } cases[] = {
        {"SELECT Expr1000, ID * 2 FROM Named", "Expr1000,Expr1001"},
        {"SELECT ID * 2, Expr1000 FROM Named", "Expr1001,Expr1000"},
        {"SELECT *, ID + 1, ID + 2 FROM Named", "ID,Expr1000,Expr1002,Expr1001,Expr1003"},
        {"SELECT ID + 1, ID * 3 AS Expr1001, ID + 2 FROM Named", "Expr1000,Expr1001,Expr1002"},
        {"SELECT ID + 1, ID + 2, ID * 3 AS Expr1000 FROM Named", "Expr1001,Expr1002,Expr1000"},
    };
    for (const auto& c : cases) {
        for (const ReadAs how : kEveryRoad)
            EXPECT_EQ(FieldNames(QString::fromUtf8(c.sql), how).toStdString(), c.names) << c.sql;
    }
    // Each is read and found by its own name.
    for (const ReadAs how : kEveryRoad) {
        // The single row has ID 1, so Expr1000 reads 7 and ID * 2 reads 2.
        EXPECT_EQ(Rows(QStringLiteral("SELECT Expr1000, ID * 2 FROM Named"), how).toStdString(), "7,2");
        CDaoRecordset rs(&db);
        daotest::OpenAs(rs, QStringLiteral("SELECT Expr1000, ID * 2 FROM Named"), how);
        // Lookup by name reaches the generated field, just as it reaches the table's own Expr1000.
        EXPECT_EQ(daotest::Text(rs.GetFieldValue(QStringLiteral("Expr1001"))).toStdString(), "2");
        EXPECT_EQ(daotest::Text(rs.GetFieldValue(QStringLiteral("Expr1000"))).toStdString(), "7");
        EXPECT_TRUE(rs.FindFirst(QStringLiteral("Expr1001 = 2 AND Expr1000 = 7")));
    }
    // The saved query keeps both names, so an outer query can read them in swapped order.
    CDaoQueryDef def(&db);
    def.Create(QStringLiteral("Both"), QStringLiteral("SELECT Expr1000, ID * 2 FROM Named"));
    def.Append();
    Check({{"SELECT Expr1001, Expr1000 FROM Both", "2,7"}});
}

} // namespace
