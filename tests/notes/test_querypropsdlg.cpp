// The properties dialog of a saved query: what OK does with a new name and
// statement, what the user keeps when the name is taken, and what the user
// is told of a query the notes list cannot show.
#include "data/records/collectionitemsset.h"
#include "data/statements/savedqueries.h"
#include "notes/querypropsdlg.h"
#include "tests/notes/findfixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace {

class QueryProperties : public findtest::FindDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FindDb::SetUp());
        kNewSql = CCollectionItemsSet(theSession().Context(), nullptr).GetSelectSQL() +
                  QStringLiteral(" WHERE [Quantity] > 1");
        m_mine = savedqueries::Create(*Db(), QStringLiteral("Mine"), kMineSql);
        m_taken = savedqueries::Create(*Db(), QStringLiteral("Taken"), kTakenSql);
    }

    // Name, statement and id of the saved query of that name ("" for none).
    static std::string Stored(const QString& name)
    {
        savedqueries::SavedQuery query;
        if (!savedqueries::Find(*Db(), name, query))
            return std::string();
        return (query.name + u'|' + query.sql + u'|' + QString::number(query.id)).toStdString();
    }
    static std::string Row(const QString& name, const QString& sql, qint32 id)
    {
        return (name + u'|' + sql + u'|' + QString::number(id)).toStdString();
    }

    const QString kMineSql = QStringLiteral("SELECT * FROM Types");
    const QString kTakenSql = QStringLiteral("SELECT * FROM Sets");
    // Notes, which the notes list shows (set up with the session).
    QString kNewSql;
    qint32 m_mine = 0;
    qint32 m_taken = 0;
};

TEST_F(QueryProperties, ATakenNameKeepsTheDialogOpenWithWhatWasTyped)
{
    struct Case
    {
        const char* name; // typed over "Mine"
        bool taken;       // another query has it (case ignored)
    };
    const Case cases[] = {
        {"Taken", true},
        {"TAKEN", true},
        {"taken", true},
        // Its own name in other letters is no other query's.
        {"MINE", false},
        {"Fresh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.name);
        CQueryPropsDlg dlg(theSession().Context(), QStringLiteral("Mine"), kMineSql);
        dlg.GetNameEdit()->setText(typed);
        dlg.GetSqlEdit()->setPlainText(kNewSql);
        if (c.taken)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("already"));
        dlg.accept();
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        EXPECT_EQ(dlg.result() == QDialog::Accepted, !c.taken);
        // Nothing typed is lost.
        EXPECT_EQ(dlg.GetName().toStdString(), typed.toStdString());
        EXPECT_EQ(dlg.GetSQL().toStdString(), kNewSql.toStdString());
        EXPECT_EQ(Stored(QStringLiteral("Taken")), Row(QStringLiteral("Taken"), kTakenSql, m_taken));
        if (c.taken) {
            EXPECT_EQ(Stored(QStringLiteral("Mine")), Row(QStringLiteral("Mine"), kMineSql, m_mine));
        } else {
            // Saved under the new name, the same query (its id kept).
            EXPECT_EQ(Stored(typed), Row(typed, kNewSql, m_mine));
            savedqueries::Update(*Db(), typed, QStringLiteral("Mine"), kMineSql);
        }
    }
}

TEST_F(QueryProperties, OkWithoutAChangeSavesNothing)
{
    CQueryPropsDlg dlg(theSession().Context(), QStringLiteral("Mine"), kMineSql);
    // The query is changed elsewhere while the dialog is open.
    savedqueries::Update(*Db(), QStringLiteral("Mine"), QStringLiteral("Mine"), kNewSql);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Stored(QStringLiteral("Mine")), Row(QStringLiteral("Mine"), kNewSql, m_mine));
}

// Saved as typed, and the user told why the notes list cannot show it.
TEST_F(QueryProperties, AQueryTheNotesListCannotShowIsSavedWithWhy)
{
    const QString noId = QStringLiteral(
        "The notes list cannot show the query \"Mine\": its rows have no [ID] field, by which the list finds "
        "each note.");
    const QString lacking = QStringLiteral(
        "The notes list cannot show the query \"Mine\": its rows lack fields the list reads of each note, "
        "[YearsPrinted] among them: it reads a note's own fields with its type's and its variety's.");
    CCollectionItemsSet notes(theSession().Context(), nullptr);
    const struct
    {
        QString sql;
        QString message; // empty: nothing is said
    } cases[] = {
        {QStringLiteral("TRANSFORM Sum([Quantity]) SELECT [Grade] FROM [My Collection] GROUP BY [Grade] "
                        "PIVOT [CollectionId] IN (1, 2)"),
         QStringLiteral("The notes list cannot show the query \"Mine\": it is a crosstab query, whose rows "
                        "are totals of groups, not notes.")},
        {QStringLiteral("SELECT [Grade], Count(*) AS [Notes] FROM [My Collection] GROUP BY [Grade]"), noId},
        {QStringLiteral("SELECT * FROM Dealers"), noId},
        {QStringLiteral("SELECT [My Collection].*, Types.Country FROM [My Collection] INNER JOIN Types ON "
                        "[My Collection].TypeID = Types.TypeID"),
         lacking},
        {QStringLiteral("PARAMETERS [Least] Currency; SELECT * FROM [My Collection] WHERE [Amount Paid] >= "
                        "[Least]"),
         QStringLiteral(
             "The notes list cannot show the query \"Mine\": it asks for parameter values, and the "
             "list opens a query without asking for any.")},
        // A name no field has is a parameter too.
        {QStringLiteral("SELECT * FROM [My Collection] WHERE [Grade] = [Enter grade]"),
         QStringLiteral(
             "The notes list cannot show the query \"Mine\": it asks for parameter values, and the "
             "list opens a query without asking for any.")},
        // Notes with the fields the list reads, in any way of naming them:
        // nothing to say.
        {notes.GetSelectSQL() + QStringLiteral(" WHERE [Quantity] > 1 ORDER BY [Grade];"), QString()},
        {QStringLiteral("SELECT [Types].*, [Varieties].*, [My Collection].* FROM ") + notes.GetFromTables(),
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        CQueryPropsDlg dlg(theSession().Context(), QStringLiteral("Mine"), kMineSql);
        dlg.GetSqlEdit()->setPlainText(c.sql);
        const qsizetype asked = m_prompts.Questions().size();
        if (!c.message.isEmpty())
            m_prompts.AnswerMessage(IDOK, c.message);
        dlg.accept();
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.IsSaved());
        EXPECT_EQ(Stored(QStringLiteral("Mine")), Row(QStringLiteral("Mine"), c.sql, m_mine));
        ASSERT_EQ(m_prompts.Questions().size(), asked + (c.message.isEmpty() ? 0 : 1));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(m_prompts.Questions().last().text.toStdString(),
                      (c.message + QStringLiteral("\n\nThe query is saved all the same.")).toStdString());
        }
        savedqueries::Update(*Db(), QStringLiteral("Mine"), QStringLiteral("Mine"), kMineSql);
    }
}

} // namespace
