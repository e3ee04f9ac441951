// The gathering tests' fixture: a host that prints to a PDF file quietly,
// a project of one table (three formulas a row, an optional child table,
// a count and the page numbers) and the report collection with 45 more
// notes in an order their keys do not give.
#pragma once

#include "app/reportdates.h"
#include "app/staleworkfiles.h"
#include "catalog/catalogreporttables.h"
#include "report_db_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportproject.h"

#include <QDir>
#include <QFile>

namespace reporttest {

// A report host whose folder and output path the fixture fills in; it has no parent window and no
// selected node.
class Host : public reports::IReportHost
{
public:
    CAppContext& Context() override { return theApp().Context(); }
    QWidget* ReportParent() override { return nullptr; }
    QString ReportsFolder() override { return folder; }
    QString StagingRegister() override { return StagingRegisterFolder(); }
    bool AskDateRange(const QString& title, COleDateTime& start, COleDateTime& end) override
    {
        return AskReportDates(ReportParent(), title, start, end);
    }
    const reports::IReportCatalog& Catalog() override { return catalog; }
    QString CaptionBarText() override { return QStringLiteral("Caption"); }
    CCoinCollObject* SelectedNode() override { return nullptr; }
    // Every job is sent to a PDF export that is quiet and writes to output, so printing makes a
    // file without asking for one.
    void OnJobReady(rpt::CReportJob& job) override
    {
        job.SetTextOption(rpt::kTextExportTarget, QLatin1String(rpt::kTargetPdf));
        job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.SetExportOption(QString(), QStringLiteral("Export.File"), output);
    }
    const reports::CCatalogReportTables catalog;
    QString folder;
    QString output;
};

// The default width of 60000 is what every cell in Project uses.
inline rpt::TableCell Cell(const QString& contents, qint32 width = 60000)
{
    rpt::TableCell c;
    c.contents = contents;
    c.width = width;
    return c;
}

inline rpt::TableLine Line(const QString& name, const QList<rpt::TableCell>& cells)
{
    rpt::TableLine l;
    l.name = name;
    l.cells = cells;
    return l;
}

// One table of rows, three formulas a row, a child table below each row when
// given, a count after the last row and the page numbers.
inline rpt::CReportProject Project(const QString& table, const QStringList& formulas,
                                   const QString& child = {}, const QString& childPath = {},
                                   const QString& childFormula = {})
{
    rpt::CReportProject p;
    p.kind = rpt::ProjectKind::List;
    p.hasContainer = true;
    p.container.frame = QRect(10000, 20000, 190000, 60000);
    rpt::ReportTable rows;
    // The table is read from the path it is named by.
    rows.tableId = rows.sourceTablePath = table;
    QList<rpt::TableCell> cells;
    for (const QString& f : formulas)
        cells << Cell(f);
    rows.dataLines = {Line(QStringLiteral("Data"), cells)};
    // A single footer line that counts the rows printed above it.
    rows.footerLines = {Line(QStringLiteral("Total"), {Cell(QStringLiteral("'Rows ' + CStr$(Count())"))})};
    // With an empty child name no child table is added, and childPath and childFormula are
    // ignored.
    if (!child.isEmpty()) {
        rpt::ReportTable sub;
        sub.tableId = child;
        sub.sourceTablePath = childPath;
        sub.dataLines = {Line(QStringLiteral("Entry"), {Cell(childFormula)})};
        rows.childTables = {sub};
    }
    p.container.tables = {rows};
    rpt::ReportObject page;
    page.type = rpt::ReportObject::Type::Text;
    // A text object near the bottom of the page that shows "Page N of M".
    page.frame = QRect(10000, 280000, 190000, 6000);
    rpt::Paragraph para;
    para.contents = QStringLiteral("'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())");
    page.paragraphs = {para};
    p.objects = {page};
    return p;
}

class ReportGathering : public ReportDbTest
{
protected:
    void SetUp() override
    {
        // Wrapped in ASSERT_NO_FATAL_FAILURE so that a failed base setup stops here, before
        // anything is inserted.
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        m_host.folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        ASSERT_TRUE(QDir().mkpath(m_host.folder));
        m_host.output = QDir(home().home()).filePath(QStringLiteral("out.pdf"));
        // An empty failure handler, so that scripted prompts the test did not expect do not fail
        // the run on their own.
        m_prompts.SetFailureHandler([](const QString&) {});
        // Enough notes for pages, in an order the keys do not give.
        for (int i = 0; i < 45; ++i) {
            // Because 17 and 45 share no factor, i from 0 to 44 gives each key from 100 to 144
            // exactly once, out of order. For example, i=0 gives 100, i=1 gives 117, i=2 gives 134
            // and i=3 gives 106.
            const int id = 100 + (i * 17) % 45;
            // Even i gives type 1 with variety 11 and odd i gives type 2 with variety 12. The
            // quantity cycles 1 to 3, every fourth note is UNC and the rest VF, and the value is i
            // × 1.25.
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Serial Number], [Grade], [Current Value], [SetId]) VALUES (%1, "
                                "%2, %3, 1, %4, 'S%1', '%5', %6, 0)")
                     .arg(id)
                     .arg(i % 2 + 1)
                     .arg(i % 2 ? 12 : 11)
                     .arg(i % 3 + 1)
                     .arg(i % 4 ? QStringLiteral("VF") : QStringLiteral("UNC"))
                     .arg(i * 1.25));
            // Nine notes (i = 0, 5, …, 40) each get one notebook entry costing 2, with the note's
            // key as its parent.
            if (i % 5 == 0)
                Exec(QStringLiteral("INSERT INTO [NotebookItems] ([Description], [Cost], [ParentItemID]) "
                                    "VALUES ('Entry %1', 2, %1)")
                         .arg(id));
        }
    }

    QString Save(const rpt::CReportProject& project)
    {
        const QString path = QDir(m_host.folder).filePath(QStringLiteral("rows.lst"));
        QString error;
        // EXPECT rather than ASSERT, so the path is still returned and the save error is printed.
        EXPECT_TRUE(project.Save(path, &error)) << error.toStdString();
        return path;
    }

    Host m_host;
    ScopedScriptedPrompts m_prompts;
};

} // namespace reporttest
