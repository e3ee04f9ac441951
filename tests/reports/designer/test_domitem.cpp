// The object model over the project: the wrappers reach, create and change
// the objects of an open project by name and position, fail harmlessly on
// nothing, and the project saves as the engine reads it.
#include "reports/designer/domitem.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;

// The test builds a new list project only through the wrappers, saves it, and reloads the file
// with CReportProject::Load. Each expectation at the end therefore checks that a property set by
// its dotted path lands in the matching engine field.
TEST(DomItem, BuildsAProjectByNameAndPosition)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("built.lst"));
    CDomProject project;
    // With no job, kOpenNew opens an empty project at the temporary path. ASSERT stops the test
    // here because every wrapper below is reached from Root().
    ASSERT_EQ(project.Open(nullptr, kTypeList, path, CDomProject::kOpenNew), kJobOk);
    const CDomItem root = project.Root();
    EXPECT_EQ(root.SetProperty(QStringLiteral("ProjectParameters.LL.ProjectDescription.Contents"),
                               QStringLiteral("Mine")),
              kJobOk);
    const CDomItem sums = root.GetSubObject(QStringLiteral("SumVars"));
    // Both sum variables are created at position 0, so "@A" goes in front of "@B". The reload
    // expects "@A" first and "@B" second, which shows that CreateItem inserts rather than appends.
    const CDomItem second = sums.CreateItem(0, QStringLiteral("@B"));
    const CDomItem first = sums.CreateItem(0, QStringLiteral("@A"));
    EXPECT_EQ(first.SetProperty(QStringLiteral("Contents"), QStringLiteral("BankNote.Cost")), kJobOk);
    EXPECT_EQ(first.SetProperty(QStringLiteral("IsPageSum"), QStringLiteral("True")), kJobOk);
    // A truth property refuses other text with a negative code and keeps the earlier "True"; the
    // reload still reports pageSum as true.
    EXPECT_LT(first.SetProperty(QStringLiteral("IsPageSum"), QStringLiteral("maybe")), 0);
    int count = 0;
    EXPECT_EQ(sums.GetItemCount(count), kJobOk);
    EXPECT_EQ(count, 2);

    const CDomItem objects = root.GetSubObject(QStringLiteral("Objects"));
    const CDomItem text = objects.CreateItem(0, QStringLiteral("Text"));
    EXPECT_EQ(text.SetProperty(QStringLiteral("Position.Left"), QStringLiteral("10000")), kJobOk);
    EXPECT_EQ(text.SetProperty(QStringLiteral("Position.Width"), QStringLiteral("150000")), kJobOk);
    // A negative width is refused. The width stays 150000, which the saved frame reads back.
    EXPECT_LT(text.SetProperty(QStringLiteral("Position.Width"), QStringLiteral("-5")), 0);
    EXPECT_LT(text.SetProperty(QStringLiteral("Colour"), QStringLiteral("red")), 0) << "no such property";
    const CDomItem para =
        text.GetSubObject(QStringLiteral("Paragraphs")).CreateItem(0, QStringLiteral("Paragraph"));
    EXPECT_EQ(para.SetProperty(QStringLiteral("Contents"), QStringLiteral("'Hello'")), kJobOk);
    EXPECT_EQ(para.SetProperty(QStringLiteral("Font.Size"), QStringLiteral("16.0")), kJobOk);
    // The container counts as the first object of the list.
    const CDomItem container = objects.CreateItem(0, QStringLiteral("ReportContainer"));
    // Only one container may sit in the object list, so a second request gives a null wrapper and
    // adds nothing.
    EXPECT_TRUE(objects.CreateItem(0, QStringLiteral("ReportContainer")).IsNull()) << "one container";
    // The count is 2: the text and the container. The refused second container is not counted.
    EXPECT_EQ(objects.GetItemCount(count), kJobOk);
    EXPECT_EQ(count, 2);
    QString name;
    // The container was inserted at 0, so index 1 now reaches the text, and its width reads back
    // as the string that was set.
    objects.GetFirstItem(1).GetProperty(QStringLiteral("Position.Width"), name);
    EXPECT_EQ(name, QStringLiteral("150000")) << "the text is the second item now";
    for (const char* p : {"Position.Left", "Position.Top"})
        EXPECT_EQ(container.SetProperty(QLatin1String(p), QStringLiteral("20000")), kJobOk);
    // These return codes are not checked here; the saved container frame QRect(20000, 20000,
    // 170000, 180000) shows that both values took effect.
    container.SetProperty(QStringLiteral("Position.Width"), QStringLiteral("170000"));
    container.SetProperty(QStringLiteral("Position.Height"), QStringLiteral("180000"));

    const CDomItem region = root.GetSubObject(QStringLiteral("Regions")).GetFirstItem(0);
    QString extent;
    // The expected return of 6 equals the length of "210000", the text read back.
    EXPECT_EQ(region.GetProperty(QStringLiteral("Paper.Extent.Horizontal"), extent), 6);
    EXPECT_EQ(extent, QStringLiteral("210000"));
    // After Paper.Orientation is set to 2, the horizontal extent reads 297000 instead of 210000,
    // and the reloaded page reports landscape.
    EXPECT_EQ(region.SetProperty(QStringLiteral("Paper.Orientation"), QStringLiteral("2")), kJobOk);
    region.GetProperty(QStringLiteral("Paper.Extent.Horizontal"), extent);
    EXPECT_EQ(extent, QStringLiteral("297000"));

    const CDomItem table =
        container.GetSubObject(QStringLiteral("SubItems")).CreateItem(0, QStringLiteral("Table"));
    EXPECT_EQ(table.SetProperty(QStringLiteral("SourceTablePath"), QStringLiteral("BankNote")), kJobOk);
    table.SetProperty(QStringLiteral("TableID"), QStringLiteral("BankNote"));
    const CDomItem lines = table.GetSubObject(QStringLiteral("Lines"));
    // Lines has no "Sideways" sub-object, so the call yields a null wrapper rather than failing.
    EXPECT_TRUE(lines.GetSubObject(QStringLiteral("Sideways")).IsNull());
    const CDomItem data = lines.GetSubObject(QStringLiteral("Data")).CreateItem(0, QStringLiteral("Line"));
    EXPECT_EQ(data.SetProperty(QStringLiteral("Name"), QStringLiteral("Data Line 1")), kJobOk);
    const CDomItem cells = data.GetSubObject(QStringLiteral("Fields"));
    const CDomItem cell = cells.CreateItem(0, QStringLiteral("Text"));
    cell.SetProperty(QStringLiteral("Contents"), QStringLiteral("BankNote.Country"));
    cell.SetProperty(QStringLiteral("Width"), QStringLiteral("30000"));
    EXPECT_EQ(cell.SetProperty(QStringLiteral("Filling.Style"), QStringLiteral("1")), kJobOk);
    // The colour is accepted as RGB text and reloads as QColor(204, 204, 255). A component of 300
    // is refused, which leaves that first colour in place.
    EXPECT_EQ(cell.SetProperty(QStringLiteral("Filling.Color"), QStringLiteral("RGB(204,204,255)")), kJobOk);
    EXPECT_LT(cell.SetProperty(QStringLiteral("Filling.Color"), QStringLiteral("RGB(300,0,0)")), 0);
    // Position 1 puts the drawing after the text cell, so it reloads as cell 1 of type Picture
    // with height 20000.
    const CDomItem picture = cells.CreateItem(1, QStringLiteral("Drawing"));
    picture.SetProperty(QStringLiteral("Contents"), QStringLiteral("BankNote.VarietyImageFront"));
    picture.SetProperty(QStringLiteral("Height"), QStringLiteral("20000"));
    // "Chart" is refused as a cell type, so the line keeps two cells, as the reload checks.
    EXPECT_TRUE(cells.CreateItem(2, QStringLiteral("Chart")).IsNull());
    // With two cells, index 5 is out of range, and DeleteItem reports kJobBadArgument.
    EXPECT_EQ(cells.DeleteItem(5), kJobBadArgument);

    // Save writes the file that CReportProject::Load reads below. LastErrorText carries the reason
    // if saving fails.
    ASSERT_EQ(project.Save(), kJobOk) << project.LastErrorText().toStdString();
    project.Close();
    CReportProject saved;
    QString error;
    ASSERT_TRUE(CReportProject::Load(path, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.description, QStringLiteral("Mine"));
    ASSERT_EQ(saved.sumVariables.size(), 2);
    EXPECT_EQ(saved.sumVariables[0].name, QStringLiteral("@A"));
    EXPECT_TRUE(saved.sumVariables[0].pageSum);
    EXPECT_EQ(saved.sumVariables[1].name, QStringLiteral("@B"));
    EXPECT_TRUE(saved.page.landscape);
    ASSERT_EQ(saved.objects.size(), 1);
    // Only left and width were set on the text, so top and height load as 0.
    EXPECT_EQ(saved.objects[0].frame, QRect(10000, 0, 150000, 0));
    EXPECT_EQ(saved.objects[0].paragraphs[0].font.pointSize, 16.0);
    ASSERT_TRUE(saved.hasContainer);
    EXPECT_EQ(saved.container.frame, QRect(20000, 20000, 170000, 180000));
    // The path goes through the container's first table to its first data line, which holds the
    // text cell and the drawing.
    const TableLine& line = saved.container.tables[0].dataLines[0];
    ASSERT_EQ(line.cells.size(), 2);
    EXPECT_EQ(line.cells[0].fillColor, QColor(204, 204, 255));
    EXPECT_EQ(line.cells[1].type, TableCell::Type::Picture);
    EXPECT_EQ(line.cells[1].height, 20000);
}

// A default wrapper, and any copy of it, answers every call with a null wrapper or a negative
// code, and never writes to an out-parameter.
TEST(DomItem, NothingIsHarmless)
{
    const CDomItem none;
    EXPECT_TRUE(none.IsNull());
    const CDomItem copy = none;
    EXPECT_TRUE(copy.GetSubObject(QStringLiteral("Objects")).IsNull());
    EXPECT_TRUE(copy.CreateItem(0, QStringLiteral("Text")).IsNull());
    EXPECT_TRUE(copy.GetFirstItem(0).IsNull());
    // The count starts at 7, so the check below proves that a failed GetItemCount leaves it
    // untouched.
    int count = 7;
    EXPECT_LT(copy.GetItemCount(count), 0);
    EXPECT_EQ(count, 7);
    EXPECT_LT(copy.DeleteItem(0), 0);
    EXPECT_LT(copy.SetProperty(QStringLiteral("Name"), QStringLiteral("x")), 0);
    QString value = QStringLiteral("kept");
    EXPECT_LT(copy.GetProperty(QStringLiteral("Name"), value), 0);
    EXPECT_EQ(value, QStringLiteral("kept"));

    // An empty property leaves the caller's text as it was.
    QTemporaryDir dir;
    CDomProject project;
    ASSERT_EQ(project.Open(nullptr, kTypeList, dir.filePath(QStringLiteral("p.lst")), CDomProject::kOpenNew),
              kJobOk);
    const CDomItem text =
        project.Root().GetSubObject(QStringLiteral("Objects")).CreateItem(0, QStringLiteral("Text"));
    value.clear();
    // A new text item has no name, so GetProperty returns 0 and leaves the cleared value empty.
    EXPECT_EQ(text.GetProperty(QStringLiteral("Name"), value), 0);
    EXPECT_TRUE(value.isEmpty());
    // Wrappers outlive their project and then name nothing.
    project.Close();
    // Close makes an earlier wrapper report IsNull, and writes through it fail with a negative
    // code.
    EXPECT_TRUE(text.IsNull());
    EXPECT_LT(text.SetProperty(QStringLiteral("Name"), QStringLiteral("late")), 0);

    // The folder "missing" does not exist in the temporary directory, so opening fails with a
    // negative code and sets LastErrorText.
    EXPECT_LT(project.Open(nullptr, kTypeList, dir.filePath(QStringLiteral("missing/p.lst")),
                           CDomProject::kOpenNew),
              0);
    EXPECT_FALSE(project.LastErrorText().isEmpty());
}

// With report data declared on a job, SourceTablePath must name a declared table. "Stamps" is
// refused, while "Database" and the dotted path "BankNote.Asset2NotebookItems" are accepted.
TEST(DomItem, TablesMustBeDeclaredOnes)
{
    QTemporaryDir dir;
    CReportJob job;
    // OpenJob must return a positive handle before data can be declared on the job.
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    CDomProject project;
    ASSERT_EQ(project.Open(&job, kTypeList, dir.filePath(QStringLiteral("t.lst")), CDomProject::kOpenNew),
              kJobOk);
    const CDomItem container = project.Root()
                                   .GetSubObject(QStringLiteral("Objects"))
                                   .CreateItem(0, QStringLiteral("ReportContainer"));
    const CDomItem table =
        container.GetSubObject(QStringLiteral("SubItems")).CreateItem(0, QStringLiteral("Table"));
    const int r = table.SetProperty(QStringLiteral("SourceTablePath"), QStringLiteral("Stamps"));
    EXPECT_LT(r, 0);
    // DomErrorText gives a message for the negative code of the refused table.
    EXPECT_FALSE(DomErrorText(r).isEmpty());
    EXPECT_EQ(table.SetProperty(QStringLiteral("SourceTablePath"), QStringLiteral("Database")), kJobOk);
    EXPECT_EQ(
        table.SetProperty(QStringLiteral("SourceTablePath"), QStringLiteral("BankNote.Asset2NotebookItems")),
        kJobOk);
}
