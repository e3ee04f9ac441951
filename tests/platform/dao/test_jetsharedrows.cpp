// A saved query a statement reads at more than one place below it is read
// into a table of the connection first: its rows keep their types and
// Jet's text comparison wherever they are read, and take the statement's
// values as they are at each read; each read as a snapshot, as a dynaset
// and as the notes list opens it.
#include "jet_stock_fixture.h"
#include "test_dao_support.h"

#include <QList>
#include <QStringList>
#include <QVariant>

using daotest::ReadAs;

namespace {

// The roads Find, a sort and a filter are checked on below; forward only is among the roads
// kReadingRoads reads rows on.
constexpr ReadAs kEveryRoad[] = {ReadAs::Snapshot, ReadAs::Dynaset, ReadAs::ListDynaset};
// And as printing reads them.
constexpr ReadAs kReadingRoads[] = {ReadAs::Snapshot, ReadAs::Dynaset, ReadAs::ListDynaset,
                                    ReadAs::ForwardOnly};

// Names a road in failure messages; "?" stands for a value outside the four cases.
const char* RoadName(ReadAs how)
{
    switch (how) {
    case ReadAs::Snapshot:
        return "snapshot";
    case ReadAs::Dynaset:
        return "dynaset";
    case ReadAs::ListDynaset:
        return "the list's dynaset";
    case ReadAs::ForwardOnly:
        return "forward only";
    }
    return "?";
}

// Turns a DAO field type into the name the expected strings use; any other type prints as its
// number, so an unlooked-for type shows in the failure text.
QString TypeName(short type)
{
    switch (type) {
    case dbBoolean:
        return QStringLiteral("YesNo");
    case dbLong:
        return QStringLiteral("Long");
    case dbCurrency:
        return QStringLiteral("Currency");
    case dbDouble:
        return QStringLiteral("Double");
    case dbDate:
        return QStringLiteral("Date");
    case dbText:
        return QStringLiteral("Text");
    case dbMemo:
        return QStringLiteral("Memo");
    default:
        return QString::number(type);
    }
}

// The fields' types of an open set, joined by ','.
QString FieldTypes(CDaoRecordset& rs)
{
    QStringList types;
    for (short i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        types << TypeName(info.m_nType);
    }
    return types.join(u',');
}

// The current row's values, joined by ','.
QString CurrentRow(CDaoRecordset& rs)
{
    QStringList fields;
    for (short i = 0; i < rs.GetFieldCount(); ++i)
        fields << daotest::Text(rs.GetFieldValue(i));
    return fields.join(u',');
}

// The rows of an open set as ReadRows gives them, then " : " and the
// fields' types.
QString TypedRows(CDaoRecordset& rs, ReadAs how)
{
    QStringList rows;
    // ForEachRow walks the set the way the road reads it and calls back at each row; an empty set
    // gives no rows, so the result starts with " : ", as in the " : Text" the requery test
    // expects.
    daotest::ForEachRow(rs, how, [&] { rows << CurrentRow(rs); });
    // The types are read after the walk, from the set that is still open.
    return rows.join(u'|') + QLatin1String(" : ") + FieldTypes(rs);
}

class JetSharedRows : public daotest::JetStock
{
protected:
    // W's rows are stored out of name order and 'beta' is lower case, so ordering by N shows Jet's
    // text comparison: Alpha, beta, Gamma. Notes holds 'P-2' twice beside 'P3' and 'p-4', so 'p-2'
    // picks NoteIDs 2 and 5 only.
    void SetUp() override
    {
        JetStock::SetUp();
        Exec(QStringLiteral(
            "CREATE TABLE W (ID COUNTER, Name TEXT(20), Price CURRENCY, D DATETIME, Qty LONG)"));
        for (const char* row : {"('beta', 20, #2/29/2024#, 2)", "('Alpha', 1.25, #12/31/2023#, 3)",
                                "('Gamma', 7.5, #6/15/2024 10:30#, 5)"})
            Exec(QStringLiteral("INSERT INTO W (Name, Price, D, Qty) VALUES %1").arg(QLatin1String(row)));
        Exec(QStringLiteral("CREATE TABLE Notes (NoteID COUNTER, Pick TEXT(10), Price CURRENCY)"));
        for (const char* row : {"('P-1', 1)", "('P-2', 2)", "('P3', 3)", "('p-4', 4)", "('P-2', 5)"})
            Exec(QStringLiteral("INSERT INTO Notes (Pick, Price) VALUES %1").arg(QLatin1String(row)));
    }

    // Appending the definition stores it in db under its name, so later statements can read it as
    // a table.
    void Save(const char* name, const char* sql)
    {
        CDaoQueryDef def(&db);
        def.Create(QString::fromUtf8(name), QString::fromUtf8(sql));
        def.Append();
    }

    // S read twice by Pair; Outer reads Pair.
    void SaveTwiceRead()
    {
        // Each column of S is an expression, so its type comes from Jet's typing of that
        // expression: text from Name & '', currency from Price*2, a date from D+1. For beta, 20
        // gives 40.0000 and #2/29/2024# + 1 gives 2024-03-01.
        Save("S", "SELECT ID, Name & '' AS N, Price*2 AS P2, D+1 AS D1 FROM W");
        // Joining S to itself on ID reads S at two places below Pair, with one row per ID.
        Save("Pair", "SELECT a.ID, a.N, a.P2, a.D1 FROM S AS a INNER JOIN S AS b ON a.ID = b.ID");
        Save("Outer", "SELECT N, P2, D1 FROM Pair ORDER BY N");
    }

    // Each statement's rows and types read on every road.
    void CheckTyped(std::initializer_list<daotest::Case> cases)
    {
        for (const daotest::Case& c : cases) {
            for (const ReadAs how : kReadingRoads) {
                QString got;
                // DaoCode gives the DAO error code raised inside the lambda, or 0; the set is
                // opened and closed within it.
                const int code = daotest::DaoCode([&] {
                    CDaoRecordset rs(&db);
                    daotest::OpenAs(rs, QString::fromUtf8(c.sql), how);
                    got = TypedRows(rs, how);
                });
                // An error takes the place of the rows, so the failure shows which code came back.
                if (code)
                    got = QStringLiteral("error %1").arg(code);
                EXPECT_EQ(got.toStdString(), std::string(c.expected)) << c.sql << " as " << RoadName(how);
            }
        }
    }
};

TEST_F(JetSharedRows, ASavedQueryReadTwiceKeepsItsTypesAndTextComparison)
{
    SaveTwiceRead();
    // Price*2 and D+1 traced: Alpha's 1.25 gives 2.5000 and #12/31/2023# gives 2024-01-01; Gamma's
    // 7.5 gives 15.0000 and keeps its time.
    const char* sorted = "Alpha,2.5000,2024-01-01 00:00:00|beta,40.0000,2024-03-01 00:00:00|"
                         "Gamma,15.0000,2024-06-16 10:30:00 : Text,Currency,Date";
    // Sum(P2) is 2.5 + 40 + 15 = 57.5; IN ('ALPHA', 'Beta') matches Alpha and beta by Jet's text
    // comparison, giving 2.5 + 40 = 42.5.
    CheckTyped({
        // Read once, and read twice below the statement.
        {"SELECT N, P2, D1 FROM S ORDER BY N", sorted},
        {"Outer", sorted},
        {"SELECT * FROM [Outer]", sorted},
        {"SELECT N, P2, D1 FROM Pair ORDER BY N", sorted},
        {"SELECT ID, N FROM Pair WHERE N = 'alpha'", "2,Alpha : Long,Text"},
        {"SELECT N FROM Pair WHERE N > 'b' ORDER BY N DESC", "Gamma|beta : Text"},
        {"SELECT N, P2 FROM Pair WHERE P2 > 10 AND D1 >= #3/1/2024# ORDER BY P2",
         "Gamma,15.0000|beta,40.0000 : "
         "Text,Currency"},
        // As the totals read them.
        {"SELECT Sum(P2), Max(D1), Count(*) FROM Pair", "57.5000,2024-06-16 10:30:00,3 : Currency,Date,Long"},
        {"SELECT Sum(P2) FROM [Outer] WHERE N IN ('ALPHA', 'Beta')", "42.5000 : Currency"},
    });
    // Numbers, a Yes/No and a Null of a LEFT JOIN, through a star.
    Save("Kinds", "SELECT W.ID, W.Qty * 1.5 AS Q, W.Qty > 2 AS Big, S.P2 FROM W LEFT JOIN S ON W.ID = S.ID "
                  "AND S.N = 'gamma'");
    Save("Kinds2", "SELECT a.* FROM Kinds AS a INNER JOIN Kinds AS b ON a.ID = b.ID");
    // Q is Qty*1.5, so 2, 3 and 5 give 3, 4.5 and 7.5, and Big is false only for Qty 2. The LEFT
    // JOIN finds S.N = 'gamma' only at ID 3, so P2 is 15.0000 there and Null elsewhere, which
    // leaves ID 2 alone as Big with a Null P2.
    CheckTyped({
        {"SELECT * FROM Kinds ORDER BY ID", "1,3,False,<null>|2,4.5,True,<null>|3,7.5,True,15.0000 : "
                                            "Long,Double,YesNo,Currency"},
        {"SELECT * FROM Kinds2 ORDER BY ID", "1,3,False,<null>|2,4.5,True,<null>|3,7.5,True,15.0000 : "
                                             "Long,Double,YesNo,Currency"},
        {"SELECT ID FROM Kinds2 WHERE Big AND P2 IS NULL", "2 : Long"},
    });
}

TEST_F(JetSharedRows, TheNotesListReadsNotesJoinedToASavedQueryReadTwice)
{
    // S renames NoteID to ID, so the joins key on it. P2 > 6 keeps prices 4 and 5, which double to
    // 8 and 10.
    Save("S", "SELECT NoteID AS ID, Pick & '' AS P, Price*2 AS P2 FROM Notes");
    Save("Pair", "SELECT a.ID, a.P, a.P2 FROM S AS a INNER JOIN S AS b ON a.ID = b.ID");
    CheckTyped({
        {"SELECT Notes.* FROM Notes INNER JOIN S ON Notes.NoteID = S.ID WHERE S.P = 'p-2' ORDER BY "
         "Notes.NoteID",
         "2,P-2,2.0000|5,P-2,5.0000 : Long,Text,Currency"},
        {"SELECT Notes.* FROM Notes INNER JOIN Pair ON Notes.NoteID = Pair.ID WHERE Pair.P = 'p-2' ORDER BY "
         "Notes.NoteID",
         "2,P-2,2.0000|5,P-2,5.0000 : Long,Text,Currency"},
        {"SELECT Notes.NoteID, Pair.P2 FROM Notes INNER JOIN Pair ON Notes.NoteID = Pair.ID WHERE Pair.P2 > "
         "6 "
         "ORDER BY Pair.P2 DESC",
         "5,10.0000|4,8.0000 : Long,Currency"},
        // Keyed on the notes, the saved query read in a subquery.
        {"SELECT Notes.* FROM Notes WHERE NoteID IN (SELECT ID FROM Pair WHERE P = 'p-2') ORDER BY NoteID",
         "2,P-2,2.0000|5,P-2,5.0000 : Long,Text,Currency"},
    });
}

// Find, a header's sort and a filter read the copied rows as the statement
// gave them.
TEST_F(JetSharedRows, FindSortAndFilterReadTheTypesOfRowsReadTwice)
{
    SaveTwiceRead();
    // One FindFirst criterion and the row it should land on.
    struct FindCase
    {
        const char* criteria;
        const char* row; // the row found, or "" for none
    };
    const FindCase finds[] = {
        {"N = 'alpha'", "Alpha,2.5000,2024-01-01 00:00:00"},
        {"P2 = 40", "beta,40.0000,2024-03-01 00:00:00"},
        {"P2 > 2.5 AND P2 < 40", "Gamma,15.0000,2024-06-16 10:30:00"},
        {"D1 = #3/1/2024#", "beta,40.0000,2024-03-01 00:00:00"},
        {"N LIKE 'G*'", "Gamma,15.0000,2024-06-16 10:30:00"},
        {"P2 = 400000", ""},
    };
    // Each road opens one set, and every find runs on that same set; FindFirst returns false when
    // no row matches, which compares as "".
    for (const ReadAs how : kEveryRoad) {
        CDaoRecordset rs(&db);
        daotest::OpenAs(rs, QStringLiteral("Outer"), how);
        for (const FindCase& f : finds) {
            bool found = false;
            // A find that matches nothing still has to raise no error.
            EXPECT_EQ(daotest::DaoCode([&] { found = rs.FindFirst(QString::fromUtf8(f.criteria)); }), 0)
                << f.criteria;
            EXPECT_EQ(found ? CurrentRow(rs).toStdString() : std::string(), std::string(f.row))
                << f.criteria << " as " << RoadName(how);
        }
    }
    // The sort and the filter are set before the set is opened, so they shape the rows as it
    // opens. 'ALPHA' drops Alpha by Jet's text comparison, and SELECT * brings Pair's ID, hence
    // four types.
    for (const ReadAs how : kEveryRoad) {
        CDaoRecordset rs(&db);
        rs.m_strSort = QStringLiteral("N");
        rs.m_strFilter = QStringLiteral("N <> 'ALPHA'");
        daotest::OpenAs(rs, QStringLiteral("SELECT * FROM Pair"), how);
        EXPECT_EQ(TypedRows(rs, how).toStdString(),
                  "1,beta,40.0000,2024-03-01 00:00:00|3,Gamma,15.0000,2024-06-16 "
                  "10:30:00 : Long,Text,Currency,Date")
            << RoadName(how);
    }
}

TEST_F(JetSharedRows, ARequeryReadsTheRowsWithTheNewValues)
{
    // ByQty takes its least Qty as a parameter, and Twice reads ByQty at two places.
    Save("ByQty", "PARAMETERS [Least] Long; SELECT ID, Name FROM W WHERE Qty >= [Least]");
    Save("Twice", "SELECT a.ID, a.Name FROM ByQty AS a INNER JOIN ByQty AS b ON a.ID = b.ID");
    const char* statements[] = {
        "SELECT Name FROM Twice ORDER BY Name",
        "SELECT W.Name FROM W INNER JOIN Twice ON W.ID = Twice.ID ORDER BY W.Name",
    };
    for (const char* sql : statements) {
        for (const ReadAs how : kReadingRoads) {
            CDaoRecordset rs(&db);
            // The first value, 2, lets all of Qty 2, 3 and 5 through.
            daotest::OpenAs(rs, QString::fromUtf8(sql), how, {2});
            EXPECT_EQ(TypedRows(rs, how).toStdString(), "Alpha|beta|Gamma : Text") << sql << RoadName(how);
            // Raising Least to 3 drops beta (Qty 2), 5 leaves only Gamma, and 9 leaves no rows, so
            // only the types remain.
            for (const auto& [least, rows] : {std::pair{3, "Alpha|Gamma : Text"},
                                              std::pair{5, "Gamma : Text"}, std::pair{9, " : Text"}}) {
                // The new value is set before Requery, so the requery reads the rows with it;
                // CompleteKeyset follows before the rows are walked again.
                rs.SetParameterValues({least});
                rs.Requery();
                rs.CompleteKeyset();
                EXPECT_EQ(TypedRows(rs, how).toStdString(), rows)
                    << sql << " with " << least << " as " << RoadName(how);
            }
        }
    }
}

} // namespace
