// The report field a notes column names carries the column's value: print
// projects made from a list's columns show what the list shows.
#include "data/records/notecolumns.h"
#include "report_db_fixture.h"
#include "reports/drivers/reportfields.h"

#include <QMap>
#include <QRegularExpression>

using namespace reports;
using namespace reporttest;

namespace {

// Records every field the note defines by name, keeping the text and ignoring the type; because
// IsUsed always answers true, no field is skipped.
class Defined : public IReportDefiner
{
public:
    bool IsUsed(const QString&) override { return true; }
    void Define(const QString& name, const QString& text) override { values[name] = text; }
    void DefineTyped(const QString& name, const QString& text, quint32) override { values[name] = text; }
    void DefineAmount(const QString& name, const QString& text) override { values[name] = text; }
    bool ForVariables() const override { return false; }

    QMap<QString, QString> values;
};

const QString kNull = QStringLiteral("(NULL)");

// The columns whose report field carries something else. A print project
// built from such a column shows that value, not the list's.
const QMap<NoteColumn, const char*> kOtherValue = {
    {NoteColumn::Description, "the display name (series, denomination, grade ...)"},
    {NoteColumn::CurrentValue, "the value times the quantity"},
    {NoteColumn::VarietyType, "the note type's description"},
    {NoteColumn::Want, "no value: no report field of that name"},
};

} // namespace

class ReportColumns : public ReportDbTest
{
};

TEST_F(ReportColumns, EachColumnsReportFieldCarriesItsValue)
{
    int compared = 0;
    for (const qint32 id : {kNoteA, kNoteB}) {
        // Each note gets a fresh record set, opened on that note alone.
        CCollectionItemsSet note(theApp().Context(), Db());
        ASSERT_TRUE(note.OpenByID(id));
        Defined out;
        DefineNoteValues(out, note);
        for (const NoteColumnDef& column : NoteColumnDefs()) {
            const QString name = QLatin1String(column.reportName);
            // Columns with no report field or no list text cannot be compared.
            if (name.isEmpty() || !column.text)
                continue;
            SCOPED_TRACE(QStringLiteral("note %1 field %2").arg(id).arg(name).toStdString());
            const QString field = note.GetFieldText(quint16(column.code));
            // Pinned columns are only checked to differ from the list, or, for Want, to be absent.
            if (kOtherValue.contains(column.code)) {
                // Pinned, so that a change to either side is seen.
                if (column.code == NoteColumn::Want)
                    EXPECT_FALSE(out.values.contains(name));
                else
                    EXPECT_NE(out.values.value(name), field);
                continue;
            }
            ASSERT_TRUE(out.values.contains(name));
            const QString report = out.values.value(name);
            ++compared;
            // Strips "$" and "," from the list text, so "$1,234.50" becomes "1234.50", and
            // compares it with the report's amount rounded to two places. "(NULL)" is accepted
            // only against "----", "$0.00" or empty.
            if (column.money) {
                // The report's exact amount, "(NULL)" for none or zero.
                QString shown = field;
                shown.remove(QRegularExpression(QStringLiteral("[$,]")));
                if (report == kNull)
                    EXPECT_TRUE(field == QLatin1String("----") || field == QLatin1String("$0.00") ||
                                field.isEmpty())
                        << field.toStdString();
                else
                    EXPECT_EQ(QString::number(report.toDouble(), 'f', 2), shown);
            } else if (column.code == NoteColumn::DatePurchased || column.code == NoteColumn::DateSold) {
                // The report gives "20240303", which must show as "03/03/24" in the list; a date
                // that cannot be parsed must match an empty list cell.
                const QDate date = QDate::fromString(report, QStringLiteral("yyyyMMdd"));
                EXPECT_EQ(date.isValid() ? date.toString(QStringLiteral("MM/dd/yy")) : QString(), field)
                    << report.toStdString();
            } else if (column.code == NoteColumn::Quantity) {
                // A quantity of "(NULL)" in the report matches an empty list cell.
                EXPECT_EQ(report == kNull ? QString() : report, field);
            } else {
                EXPECT_EQ(report, field);
            }
        }
    }
    // Guards against a run that passes while skipping nearly every column, for example if report
    // names went empty.
    EXPECT_GT(compared, 50);
}
