// Single-line texts in their places on a page: a text whose line fits its
// place, whole or cut short with an ellipsis, is drawn without a clip of its
// own; one whose frame is shorter than its line, or a single character wider
// than its frame, is still cut at the frame's edge.
#include "report_fixture.h"
#include "reports/engine/reportproject.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

using namespace rpt;
using namespace rtest;

namespace {

// A card of single-line texts in the same small font, each frame 10 mm from
// the left: "Fits" in a frame taller than its line, a long text cut short in
// a frame as high, "Cut" in a frame 1.5 mm high (its line is above 3 mm), all
// 80 mm wide; a "W" in a frame 1 mm wide.
constexpr int kCutTop = 20000;
constexpr int kCutHeight = 1500;
constexpr int kCharTop = 28000;
constexpr int kCharWidth = 1000;

QString SaveCard(const QString& folder)
{
    CReportProject card;
    card.kind = ProjectKind::Card;
    card.page.paperWidth = 100000;
    card.page.paperHeight = 40000;
    const auto text = [](const QString& contents, const QRect& frame) {
        ReportObject o;
        o.type = ReportObject::Type::Text;
        o.frame = frame;
        Paragraph p;
        p.contents = contents;
        p.font.pointSize = 8;
        p.wrap = false;
        o.paragraphs = {p};
        return o;
    };
    card.objects = {text(QStringLiteral("'Fits Hg'"), QRect(10000, 5000, 80000, 6000)),
                    text(QStringLiteral("'Long Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg "
                                        "Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg'"),
                         QRect(10000, 12000, 80000, 6000)),
                    text(QStringLiteral("'Cut Hg Hg Hg'"), QRect(10000, kCutTop, 80000, kCutHeight)),
                    text(QStringLiteral("'W'"), QRect(10000, kCharTop, kCharWidth, 6000))};
    const QString path = QDir(folder).filePath(QStringLiteral("places.crd"));
    QString error;
    EXPECT_TRUE(card.Save(path, &error)) << error.toStdString();
    return path;
}

void PrintCard(const QString& project, const char* target, const QString& out)
{
    CReportJob job;
    StartJob(job, project, kTypeCard, QLatin1String(target), out);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    job.SetExportOption(QString(), QStringLiteral("Picture.Resolution"), QStringLiteral("254"));
    PushCards(job, {Row()});
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
}

// The clip paths the PDF's compressed streams set ("W n" and "W* n").
int ClipPaths(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int clips = 0;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0)
            break;
        // qUncompress takes the inflated size first; a generous guess does.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(quint32(64 * (end - at) + 4096), packed.data());
        packed += bytes.mid(at, end - at);
        const QByteArray content = qUncompress(packed);
        clips += int(content.count("W n") + content.count("W* n"));
        at = end + 9;
    }
    return clips;
}

} // namespace

TEST(TextPlaces, OnlyATextItsFrameCutsIsClipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = SaveCard(dir.path());
    ASSERT_FALSE(HasFatalFailure());

    const QString pdf = dir.filePath(QStringLiteral("places.pdf"));
    PrintCard(project, kTargetPdf, pdf);
    ASSERT_FALSE(HasFatalFailure());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Fits Hg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cut"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Long Hg Hg Hg"))) << text.toStdString();
    EXPECT_FALSE(
        text.contains(QStringLiteral("Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg Hg")))
        << "the long text is cut short";
    EXPECT_EQ(ClipPaths(pdf), 2) << "the cut text and the single character alone";

    // Drawn at 10 pixels a millimetre: the cut text inks its frame and
    // nothing below it.
    const QString png = dir.filePath(QStringLiteral("places.png"));
    PrintCard(project, kTargetPng, png);
    ASSERT_FALSE(HasFatalFailure());
    const QImage page(png);
    ASSERT_EQ(page.width(), 1000);
    const int frameTop = kCutTop / 100;
    const int frameBottom = (kCutTop + kCutHeight) / 100; // the first row past the frame
    const auto inked = [&page](int fromRow, int toRow, int fromColumn, int toColumn) {
        int dark = 0;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = fromColumn; x < toColumn; ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    EXPECT_GT(inked(frameTop, frameBottom, 100, 900), 0) << "the cut text shows inside its frame";
    EXPECT_EQ(inked(frameBottom + 1, frameTop + 40, 100, 900), 0) << "nothing of it below the frame";
    const int charTop = kCharTop / 100;
    const int charRight = (10000 + kCharWidth) / 100; // the first column past the frame
    EXPECT_GT(inked(charTop, charTop + 40, 100, charRight), 0) << "the W shows inside its frame";
    EXPECT_EQ(inked(charTop, charTop + 40, charRight + 1, 900), 0) << "nothing of it right of the frame";
}
