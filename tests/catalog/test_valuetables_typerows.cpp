// A deleted type's value rows, with the values manager installed: they go
// from every table listed in [ValueTables] (one the manager does not show
// included) and nothing else does; a value table whose rows cannot be
// deleted leaves the type, its notes and every value row as they were.
#include "catalog/valuesmgr.h"
#include "data/context/appcontext.h"
#include "data/statements/catalogstatements.h"
#include "platform/ui/scriptedprompts.h"
#include "support/testsession.h"
#include "values_fixture.h"

#include <QStringList>
#include <functional>

using namespace catalogtest;

namespace {

class TypeValueRows : public ValuesDb
{
protected:
    // The rows of a table per type of the fixture: "100:2 101:1 102:0 999:0".
    static QString RowsPerType(const char* table)
    {
        QStringList counts;
        for (int type : {100, 101, 102, 999})
            counts << QStringLiteral("%1:%2").arg(type).arg(
                Count(QStringLiteral("SELECT Count(*) FROM [%1] WHERE [TypeID] = %2")
                          .arg(QLatin1String(table))
                          .arg(type)));
        return counts.join(QLatin1Char(' '));
    }
    static QString NotesPerType() { return RowsPerType("My Collection"); }
    static QString TypesLeft() { return RowsPerType("Types"); }
};

TEST_F(TypeValueRows, DeletingATypeOrACountryTakesItsRowsFromEveryValueTable)
{
    // "Prices" (MDVal~1) is listed but not shown by the manager: its rows go too.
    ASSERT_EQ(Mgr().GetTables().size(), 1);
    ASSERT_EQ(theSession().Run().GetValueTables(), &Mgr());
    // A row of a type no longer in the catalogue stays through both.
    for (const char* table : {"[MDVal~1]", "[MDVal~2]"})
        Exec(QStringLiteral("INSERT INTO %1 ([TypeID], [VarietyID]) VALUES (999, 9999)")
                 .arg(QLatin1String(table)));
    ASSERT_EQ(RowsPerType("MDVal~1"), QStringLiteral("100:2 101:1 102:0 999:1"));
    ASSERT_EQ(RowsPerType("MDVal~2"), QStringLiteral("100:3 101:1 102:0 999:1"));
    const struct
    {
        const char* label;
        std::function<bool(CCatalogStatements&)> remove;
        const char* types;
        const char* prices;
        const char* dealer;
    } kCases[] = {
        {"the country of two types",
         [](CCatalogStatements& s) { return s.DeleteCountry(QStringLiteral("United States"), false); },
         "100:1 101:0 102:0 999:0", "100:2 101:0 102:0 999:1", "100:3 101:0 102:0 999:1"},
        {"the type", [](CCatalogStatements& s) { return s.DeleteType(100, false); },
         "100:0 101:0 102:0 999:0", "100:0 101:0 102:0 999:1", "100:0 101:0 102:0 999:1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        CCatalogStatements statements(theSession().Context());
        ASSERT_TRUE(c.remove(statements));
        EXPECT_EQ(TypesLeft(), QLatin1String(c.types));
        EXPECT_EQ(RowsPerType("MDVal~1"), QLatin1String(c.prices));
        EXPECT_EQ(RowsPerType("MDVal~2"), QLatin1String(c.dealer));
    }
}

TEST_F(TypeValueRows, AValueTableThatFailsLeavesTheTypeAndEveryRow)
{
    // Listed last, without a [TypeID] column: its DELETE fails after the
    // notes and the other tables' rows were deleted.
    Exec(QStringLiteral("CREATE TABLE [MDVal~3] ([VarietyID] LONG, [VF] CURRENCY)"));
    Exec(QStringLiteral("INSERT INTO [MDVal~3] ([VarietyID], [VF]) VALUES (1000, 4)"));
    Exec(QStringLiteral(
        "INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (3, 'Broken', 'MDVal~3')"));
    const QString notes = NotesPerType();
    ASSERT_EQ(notes.left(5), QStringLiteral("100:2"));
    const struct
    {
        const char* label;
        std::function<bool(CCatalogStatements&)> remove;
    } kCases[] = {
        {"the type", [](CCatalogStatements& s) { return s.DeleteType(100, false); }},
        {"the country",
         [](CCatalogStatements& s) { return s.DeleteCountry(QStringLiteral("Côte d'Ivoire"), false); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK); // the error report
        CCatalogStatements statements(theSession().Context());
        EXPECT_FALSE(c.remove(statements));
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_EQ(TypesLeft(), QStringLiteral("100:1 101:1 102:1 999:0"));
        EXPECT_EQ(NotesPerType(), notes);
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [TypeID] = 100")), 5);
        EXPECT_EQ(RowsPerType("MDVal~1"), QStringLiteral("100:2 101:1 102:0 999:0"));
        EXPECT_EQ(RowsPerType("MDVal~2"), QStringLiteral("100:3 101:1 102:0 999:0"));
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [MDVal~3]")), 1);
    }
}

} // namespace
