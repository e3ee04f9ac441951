// Plumbing the database tests share: running statements and reading values
// back with the failure reported against the test, a fresh collection file
// opened for a session, and scripted questions that fail the
// test when nobody expected them.
#pragma once

#include "data/records/collectionitemsset.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scriptedprompts.h"
#include "support/collectionfile_access.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

namespace testsupport {

// Runs sql; a failure is a fatal test failure naming the statement (callers
// wrap the call in ASSERT_NO_FATAL_FAILURE where the test must stop).
void ExecOrFail(CDaoDatabase& db, const QString& sql);
// The same, but the test goes on after a failure.
void ExecOrAddFailure(CDaoDatabase& db, const QString& sql);
// Runs sqliteSql (SQLite's own dialect, several statements allowed) straight
// on db's connection; a failure is a fatal test failure with SQLite's message.
void SqliteExecOrFail(CDaoDatabase& db, const QString& sqliteSql);

// The values of one column as numbers, in row order: field names the column,
// or the first one when empty. Failing statements fail the test.
QList<qint32> IntColumn(CDaoDatabase& db, const QString& sql, const QString& field = QString());
// The same with values bound to the statement's '?', in order.
QList<qint32> IntColumn(CDaoDatabase& db, const QString& sql, const QList<QVariant>& values,
                        const QString& field = QString());

// The first row's first value: nullopt for no row or a null. Throws what the
// statement throws.
std::optional<qint32> QueryLong(CDaoDatabase& db, const QString& sql);
// The first row's first value as text; empty for no row.
QString QueryText(CDaoDatabase& db, const QString& sql);

// An unscripted question fails the test instead of waiting for an answer.
void FailOnUnscripted(ScriptedPrompts& prompts);
// The texts of the message boxes shown, in order.
QStringList MessageTexts(const ScriptedPrompts& prompts);

// Writes a fresh collection file in dir and opens it for session. Its path
// goes to *pPath when given. Fatal test failure when either step fails.
inline void OpenFreshDatabase(ITestSession& session, const QString& dir, bool withStarterRows,
                              QString* pPath = nullptr)
{
    const QString path = MakeTestDatabase(dir, withStarterRows);
    if (pPath)
        *pPath = path;
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(session.File(), path));
}

// The same for a reset theSession().
inline void OpenFreshAppDatabase(const QString& dir, bool withStarterRows, QString* pPath = nullptr)
{
    ResetTheSession();
    OpenFreshDatabase(theSession(), dir, withStarterRows, pPath);
}

// Test fixture: a temporary home and theSession() over a fresh collection
// file (without the starter rows unless asked); theSession() is reset
// afterwards.
class AppDatabaseTest : public TempHome
{
protected:
    explicit AppDatabaseTest(bool withStarterRows = false) : m_withStarterRows(withStarterRows) {}

    void SetUp() override
    {
        TempHome::SetUp();
        OpenFreshAppDatabase(home().dataDir(), m_withStarterRows, &m_path);
    }
    void TearDown() override
    {
        ResetTheSession();
        TempHome::TearDown();
    }

    static CDaoDatabase* Db() { return theSession().File().GetDatabase(); }
    static void Exec(const QString& sql) { ExecOrFail(*Db(), sql); }
    // Runs the statements in order, stopping at the first that fails.
    template <std::size_t N> static void ExecAll(const char* const (&rows)[N])
    {
        for (const char* sql : rows)
            ASSERT_NO_FATAL_FAILURE(Exec(QString::fromUtf8(sql)));
    }

    QString m_path;

private:
    bool m_withStarterRows;
};

// Test fixture: a temporary home, database errors shown as message boxes
// and every question scripted; an answer left unused fails the test.
class PromptedTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        FailOnUnscripted(m_prompts);
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previousReporter);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
        TempHome::TearDown();
    }

    QStringList MessageTexts() const { return testsupport::MessageTexts(m_prompts); }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
};

// The same with a session of the test's own.
class PromptedSessionTest : public PromptedTest
{
protected:
    void SetUp() override
    {
        PromptedTest::SetUp();
        m_app = std::make_unique<TestSession>();
    }
    void TearDown() override
    {
        m_app.reset();
        PromptedTest::TearDown();
    }

    TestSession& App() { return *m_app; }
    bool IsOpen() { return m_app->File().GetDatabase() && m_app->File().GetDatabase()->IsOpen(); }

    std::unique_ptr<TestSession> m_app;
};

// The markup a record page wraps values and captions in.
namespace pagehtml {
QString V(const QString& html);
QString C(const QString& html);
// A caption and its value filling half a row.
QString Half(const QString& captionHtml, const QString& valueHtml);
} // namespace pagehtml

} // namespace testsupport
