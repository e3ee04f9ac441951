// A page range reads the notes of a sorted report by their keys, a slice at
// a time: the rows, their order (ties, NULLs, values of one sort key spread
// over several types) and the groups and sums of the pages printed are
// those of the whole report.
#include "catalog/catalogreporttables.h"
#include "collection/model/catalognodes.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "gathering_fixture.h"
#include "pagelines.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoworkspace.h"
#include "report_db_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportkeyedrows.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/shippedprojects.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <string>

using namespace reports;
using namespace reporttest;

namespace {

constexpr int kNotes = 600;
constexpr qint32 kFirstNote = 5000;

// Notes whose sort values repeat: each country comes from two types whose
// notes alternate by key, a type has no country and one an empty one,
// quantities and statuses are NULL now and then, and a few notes lie in the
// trash can.
class RangeRows : public ReportDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        const char* types[] = {
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (40, 'Alba', "
            "'1 Mark', 1)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (41, 'Alba', "
            "'1 Kroner', 1)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (42, 'bora', "
            "'5 Lei', 5)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (43, NULL, "
            "NULL, NULL)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (44, '', "
            "'2 Pesos', 2)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [DenomWeight]) VALUES (45, 'Bora', "
            "'5 Lei', 5)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(types));
        for (int t = 40; t <= 45; ++t)
            Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (%1, %2, "
                                "'19%3')")
                     .arg(100 + t)
                     .arg(t)
                     .arg(t));
        const char* statuses[] = {"Owned", "Sold", "Consigned"};
        // One transaction: a commit a row would take seconds.
        CDaoWorkspace::Default()->BeginTrans();
        for (int i = 0; i < kNotes; ++i) {
            const int type = 40 + (i * 7) % 6;
            const QString quantity = i % 5 == 0 ? QStringLiteral("NULL") : QString::number(i % 3 + 1);
            const QString status = i % 4 == 0 ? QStringLiteral("NULL")
                                              : QStringLiteral("'%1'").arg(QLatin1String(statuses[i % 3]));
            const int collection = i % 50 == 7 ? 99 : 1;
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Current Value], [Amount Paid], [Status], [Serial Number], "
                                "[SetId]) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, 'R%1', 0)")
                     .arg(kFirstNote + i)
                     .arg(type)
                     .arg(100 + type)
                     .arg(collection)
                     .arg(quantity)
                     .arg((i * 37) % 100)
                     .arg((i * 11) % 40)
                     .arg(status));
        }
        CDaoWorkspace::Default()->CommitTrans();
    }
};

// The keys of the notes as the whole statement gives them, and as the key
// list and its slices give them.
QList<qint32> WholeIds(const NotesQuery& query)
{
    CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
    query.Open(set, dbOpenForwardOnly, dbReadOnly);
    QList<qint32> ids;
    for (; !set.IsEOF(); set.MoveNext())
        ids.append(set.GetID());
    set.Close();
    return ids;
}

QList<qint32> KeyedIds(const NotesQuery& query)
{
    CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
    CKeyedNoteRows rows(theApp().File().GetDatabase(), set, query);
    rows.Open();
    QList<qint32> ids;
    while (!set.IsEOF()) {
        ids.append(set.GetID());
        set.MoveNext();
        if (set.IsEOF())
            rows.NextSlice();
    }
    set.Close();
    return ids;
}

// A sort value as the sort compares it: texts without case, NULL apart.
QString SortValue(const COleVariant& v)
{
    switch (v.vt) {
    case VT_NULL:
        return QStringLiteral("(null)");
    case VT_BSTR:
        return QStringLiteral("'") + v.bstrVal.toLower();
    case VT_CY:
        return QString::number(v.cyVal);
    default:
        return v.toQVariant().toString();
    }
}

struct OrderCase
{
    const char* country; // the country folder printed; null: every note
    const char* sort;    // the project's sort order
    const char* column;  // the set's column of its first key
};

// A country's notes are found through the country's types: without the
// key breaking the ties they would come type by type.
const OrderCase kOrders[] = {
    {nullptr, "BankNote.Country", "Country"},     {nullptr, "BankNote.Status", "Status"},
    {nullptr, "BankNote.Quantity", "Quantity"},   {nullptr, "BankNote.Denomination", "Denomination"},
    {nullptr, "BankNote.Value", "Current Value"}, {"Alba", "BankNote.Country", "Country"},
    {"Alba", "BankNote.Status", "Status"},
};

TEST_F(RangeRows, TheSlicesGiveTheRowsOfTheWholeStatementInItsOrderTiesByKey)
{
    for (const OrderCase& c : kOrders) {
        SCOPED_TRACE(std::string(c.sort) + " in " + (c.country ? c.country : "every note"));
        std::unique_ptr<CCountry> country;
        if (c.country)
            country = std::make_unique<CCountry>(QLatin1String(c.country));
        CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
        const NotesQuery query =
            ReportTableQuery(set, QStringLiteral("BankNote"), country.get(), QLatin1String(c.sort), 0,
                             QString(), CCatalogReportTables());
        ASSERT_TRUE(CKeyedNoteRows::Fits(query));
        const QList<qint32> whole = WholeIds(query);
        // Every note outside the trash can, or a third of them; several
        // slices of keys.
        if (!country) {
            ASSERT_EQ(whole.size(), kNotes - kNotes / 50 + 2);
        }
        ASSERT_GT(whole.size(), CKeyedNoteRows::kFirstSlice * 2);
        EXPECT_EQ(KeyedIds(query), whole);

        // Notes of one sort value follow one another by key.
        CCollectionItemsSet read(theApp().Context(), theApp().File().GetDatabase());
        query.Open(read, dbOpenForwardOnly, dbReadOnly);
        QString previousValue;
        qint32 previousId = 0;
        int ties = 0;
        for (bool first = true; !read.IsEOF(); read.MoveNext(), first = false) {
            const QString value = SortValue(read.GetFieldValue(QLatin1String(c.column)));
            const qint32 id = read.GetID();
            if (!first && value == previousValue) {
                EXPECT_LT(previousId, id) << value.toStdString();
                ++ties;
            }
            previousValue = value;
            previousId = id;
        }
        read.Close();
        EXPECT_GT(ties, 50);
    }
}

// The host of a shown job: the printing options dialog is asked, and picks
// the pages.
class ShownHost : public Host
{
public:
    void OnJobReady(rpt::CReportJob& job) override
    {
        Host::OnJobReady(job);
        job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("0"));
    }
};

struct RangeCase
{
    const char* project;
    int first;
    int last;
};

TEST_F(RangeRows, APageRangePrintsThePagesOfTheWholeReport)
{
    ShownHost host;
    host.folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
    QString error;
    ASSERT_TRUE(rpt::InstallShippedProjects(host.folder, nullptr, &error)) << error.toStdString();
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString&) {});
    const RangeCase cases[] = {
        {"BankNoteList.lst", 1, 4},
        {"BankNotesByStatus.lst", 2, 5},
        {"BankNotesByDenomination.lst", 1, 6},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.project);
        CReportDrivers drivers(host);
        host.output = QDir(home().home()).filePath(QStringLiteral("whole.pdf"));
        const rpt::DialogRunner previous =
            rpt::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        drivers.RunReport(QLatin1String(c.project), nullptr);
        const QList<QStringList> whole = PageLines(host.output);
        ASSERT_GT(whole.size(), c.last) << "the whole report is shorter than the range";

        host.output = QDir(home().home()).filePath(QStringLiteral("range.pdf"));
        bool set = false;
        rpt::SetDialogRunner(rtest::PageRangeRunner(c.first, c.last, &set));
        drivers.RunReport(QLatin1String(c.project), nullptr);
        rpt::SetDialogRunner(previous);
        ASSERT_TRUE(set);
        EXPECT_TRUE(testsupport::MessageTexts(prompts).isEmpty())
            << testsupport::MessageTexts(prompts).join(QLatin1Char('|')).toStdString();
        const QList<QStringList> range = PageLines(host.output);
        ASSERT_EQ(range.size(), c.last - c.first + 1);
        for (int page = c.first; page <= c.last; ++page)
            EXPECT_EQ(range[page - c.first].join(u'\n').toStdString(),
                      whole[page - 1].join(u'\n').toStdString())
                << "page " << page;
        QFile::remove(host.output);
    }
}

} // namespace
