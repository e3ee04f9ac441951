// A grouped report over the collection read back from its PDF: a group is one
// run of rows, so denominations of one weight ("1 Francs", "1 Dollars") each
// print one group with the whole group's total.
#include "gathering_fixture.h"
#include "report_db_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/shippedprojects.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace reports;
using namespace reporttest;

namespace {

// Installs the shipped projects and fills the collection with two denominations that share a
// weight, so grouping by weight alone would merge them.
class ReportGroups : public ReportDbTest
{
protected:
    void SetUp() override
    {
        // Everything below relies on the database the base class opened.
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        m_host.folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        QString error;
        // The shipped project folder is written fresh into the test's home, so RunReport finds the
        // shipped project there.
        ASSERT_TRUE(rpt::InstallShippedProjects(m_host.folder, nullptr, &error)) << error.toStdString();
        m_host.output = QDir(home().home()).filePath(QStringLiteral("groups.pdf"));
        // A handler that does nothing, so prompts are only recorded and checked by the test.
        m_prompts.SetFailureHandler([](const QString&) {});
        // Two denominations of one weight, their notes interleaved by key.
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[DenomWeight]) VALUES (20, 'France', '1 Francs', 'Banque de France', 1)"));
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[DenomWeight]) VALUES (21, 'Liberia', '1 Dollars', 'Treasury Note', 1)"));
        Exec(QStringLiteral(
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (30, 20, '1940')"));
        Exec(QStringLiteral(
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (31, 21, '1989')"));
        // The 26 notes get IDs 500 to 525 and alternate by key. The 13 even ones are Francs with
        // quantity 1 and value 10; the 13 odd ones are Dollars with quantity 2 and value 3.
        for (int i = 0; i < 26; ++i) {
            const bool francs = i % 2 == 0;
            Exec(QStringLiteral(
                     "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                     "[Quantity], [Current Value], [Serial Number], [SetId]) VALUES (%1, %2, %3, 1, "
                     "%4, %5, 'G%1', 0)")
                     .arg(500 + i)
                     .arg(francs ? 20 : 21)
                     .arg(francs ? 30 : 31)
                     .arg(francs ? 1 : 2)
                     .arg(francs ? 10 : 3));
        }
    }

    // The report's folder and output file, filled in SetUp.
    Host m_host;
    ScopedScriptedPrompts m_prompts;
};

} // namespace

TEST_F(ReportGroups, EachDenominationOfOneWeightIsOneGroupWithItsWholeTotal)
{
    CReportDrivers drivers(m_host);
    drivers.RunReport(QStringLiteral("BankNotesByDenomination.lst"), nullptr);
    ASSERT_TRUE(QFile::exists(m_host.output));
    // The second argument asks PdfText for a particular layout; the same call without it is used
    // elsewhere.
    const QString text = rtest::PdfText(m_host.output, true);
    const struct
    {
        const char* denomination;
        // 13 Francs notes times quantity 1 is 13; 13 Dollars notes times quantity 2 is 26.
        const char* quantity; // of the whole group
        // The values are 13 × 1 × 10 = 130 and 13 × 2 × 3 = 78, so each total counts the quantity.
        const char* value;
    } groups[] = {
        {"1 Francs", "13", "130.00"},
        {"1 Dollars", "26", "78.00"},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.denomination);
        const QString label = QStringLiteral("Total for ") + QLatin1String(g.denomination);
        // Exactly one label per denomination. Interleaved keys would print several partial groups
        // if a group broke at each change of row.
        EXPECT_EQ(text.count(label), 1) << text.toStdString();
        // '.' does not match a newline here, so the quantity and the value must sit on the same
        // line as their group's label.
        const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral("\\s+") +
                                      QLatin1String(g.quantity) + QStringLiteral("\\s.*") +
                                      QRegularExpression::escape(QLatin1String(g.value)));
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    }
}
