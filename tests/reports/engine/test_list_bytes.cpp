// The bytes of a list project's PDF: rows with every field empty (a list of
// dealers gives no note field), notes whose texts wrap, a cut text and the
// totals, over a page break. Each file is the one the engine wrote when the
// sum below was taken.
#include "report_fixture.h"
#include "reports/engine/shippedprojects.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHashFunctions>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// The PDF's bytes with its creation date taken out.
QByteArray UndatedPdf(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const QByteArray date = "/CreationDate (D:";
    const qsizetype at = bytes.indexOf(date);
    if (at < 0)
        return {};
    bytes.replace(at, bytes.indexOf(')', at) - at, date);
    return bytes;
}

struct ListCase
{
    const char* name;
    int emptyRows; // rows of no field, as a dealer's row
    int notes;     // notes of the fixture, every seventh with long texts
    int pages;
    qsizetype size;
    const char* sha256;
};

class ListPdfBytes : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ListPdfBytes, AListsPagesKeepTheirBytes)
{
    const ListCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(InstallShippedProjects(dir.filePath(QStringLiteral("Reports")), nullptr, &error));
    QList<Row> rows = NoteRows(c.notes);
    for (int i = 0; i < rows.size(); i += 7) {
        for (Def& field : rows[i]) {
            // Two lines in the country's cell, three in the note's; a
            // serial number with no space breaks inside; a catalogue number
            // wider than its single line is cut short.
            if (field.name == QStringLiteral("BankNote.Country"))
                field.text = QStringLiteral("Federal Republic of Central Africa");
            else if (field.name == QStringLiteral("BankNote.Type"))
                field.text = QStringLiteral("Silver Certificate, Series of the Bureau, star replacement");
            else if (field.name == QStringLiteral("BankNote.SerialNumber1"))
                field.text = QStringLiteral("AB1234567890123456789012345C");
            else if (field.name == QStringLiteral("BankNote.CatalogNumber"))
                field.text = QStringLiteral("FR-1500-a-very-long-catalogue-number");
        }
    }
    for (int i = 0; i < c.emptyRows; ++i)
        rows.insert(rows.size() * i / qMax(1, c.emptyRows), Row());
    // The PDF writer orders its fonts by hash: one seed, one order.
    QHashSeed::setDeterministicGlobalSeed();
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    CReportJob job;
    StartJob(job, dir.filePath(QStringLiteral("Reports/BankNoteList.lst")), kTypeList,
             QLatin1String(kTargetPdf), pdf);
    if (HasFatalFailure()) {
        QHashSeed::resetRandomGlobalSeed();
        return;
    }
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    const int ended = job.EndPrinting(0);
    QHashSeed::resetRandomGlobalSeed();
    ASSERT_EQ(ended, kJobOk) << job.LastErrorText().toStdString();
    ASSERT_EQ(PdfPages(pdf), c.pages);
    const QByteArray bytes = UndatedPdf(pdf);
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), c.sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListPdfBytes,
    ::testing::Values(ListCase{"EmptyRowsAlone", 120, 0, 3, 28262,
                               "1a44e4144d0011c0c2a29f4fa8f3171f030a1a6aa21a4896dd52e094ee425149"},
                      ListCase{"NotesAndEmptyRows", 40, 60, 3, 38391,
                               "e33b750f736f414bfab9e4fe0778800e02b1aff6a8e1a5f59f70aea81faae750"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

} // namespace
