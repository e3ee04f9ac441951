// The properties dialog of a saved query: what OK does with a new name and
// statement, and what the user keeps when the name is taken.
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
    const QString kNewSql = QStringLiteral("SELECT * FROM Dealers");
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

} // namespace
