// What a start reads before the first rows: the catalogue waits until it is
// first asked for, and no connection reads a table's column list twice.
#include "app/collectapp.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/dao/dao.h"
#include "platform/ui/scriptedprompts.h"
#include "shell_fixture.h"
#include "support/fixtures.h"
#include "support/testdb.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testsupport::TempHome;

// The column-list reads of every connection opened while it lives, each
// with its table, by connection.
class ColumnReadTrace
{
public:
    ColumnReadTrace()
    {
        {
            const QMutexLocker lock(&s_mutex);
            s_reads.clear();
        }
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Hook));
    }
    ~ColumnReadTrace() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Hook)); }
    ColumnReadTrace(const ColumnReadTrace&) = delete;
    ColumnReadTrace& operator=(const ColumnReadTrace&) = delete;

    // The reads of a table's columns made more than once on one connection.
    QStringList Repeated() const
    {
        const QMutexLocker lock(&s_mutex);
        QStringList repeated;
        for (auto it = s_reads.cbegin(); it != s_reads.cend(); ++it) {
            if (it.value() > 1)
                repeated << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
        }
        return repeated;
    }
    int Reads() const
    {
        const QMutexLocker lock(&s_mutex);
        int total = 0;
        for (int n : s_reads)
            total += n;
        return total;
    }

private:
    static int Record(unsigned, void* context, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        const QString text = QString::fromUtf8(sql);
        sqlite3_free(sql);
        if (text.contains(QLatin1String("pragma_table_info"), Qt::CaseInsensitive)) {
            const QMutexLocker lock(&s_mutex);
            ++s_reads[QStringLiteral("%1: %2").arg(quintptr(context)).arg(text)];
        }
        return 0;
    }
    static int Hook(sqlite3* db, char**, const struct sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Record, db);
        return SQLITE_OK;
    }
    static inline QMutex s_mutex;
    static inline QMap<QString, int> s_reads;
};

class StartupReads : public StartOnTestFile
{
protected:
    void TearDown() override
    {
        Shell().ExitInstance();
        StartOnTestFile::TearDown();
    }
    static qint32 Count(const QString& sql)
    {
        return testsupport::QueryLong(*theApp().File().GetDatabase(), sql).value_or(-1);
    }
};

TEST_F(StartupReads, NoConnectionReadsATablesColumnsTwice)
{
    // The first start brings the file up to date (its schema changes, and
    // the lists are read again); the second is every later one.
    ASSERT_TRUE(Shell().InitInstance());
    Shell().ExitInstance();
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);
    ColumnReadTrace trace;
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_GT(trace.Reads(), 0);
    EXPECT_TRUE(trace.Repeated().isEmpty()) << qPrintable(trace.Repeated().join(u'\n'));
}

TEST_F(StartupReads, TheCatalogueIsReadWhenFirstAskedFor)
{
    ASSERT_TRUE(Shell().InitInstance());
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    ASSERT_NE(mgr, nullptr);
    EXPECT_FALSE(mgr->IsCatalogLoaded());
    // Every type of the file is in it when it is asked for.
    qint32 types = 0;
    for (const CCountry* country : mgr->GetCatalog().GetCountries())
        for (const CDenomination* denomination : country->GetDenominations())
            types += qint32(denomination->GetTypes().size());
    EXPECT_TRUE(mgr->IsCatalogLoaded());
    EXPECT_GT(types, 0);
    EXPECT_EQ(types, Count(QStringLiteral("SELECT COUNT(*) FROM [Types]")));
    EXPECT_EQ(mgr->GetCountries().size(), Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT "
                                                               "[Country] FROM [Types])")));
}

} // namespace
