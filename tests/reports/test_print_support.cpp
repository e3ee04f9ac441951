// Devices and PDF read-back for the printing tests.

#include "test_print_support.h"

#include "reports/appprinter.h"

#include <QCryptographicHash>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace printtest {

namespace {

// Runs an external tool and returns its standard output as UTF-8, or an empty string when it
// cannot start, runs past 60 seconds, crashes or exits non-zero; callers read empty as failure.
QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Pixel size is inches times dpi rounded, e.g. 8.5 in at 300 dpi gives 2550 pixels; the printing
// flag is passed on to the device context.
ImagePage::ImagePage(double widthInches, double heightInches, int dpi, bool printing)
    : m_image(int(std::lround(widthInches * dpi)), int(std::lround(heightInches * dpi)), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    // Stores the resolution in the image so that code asking the device for its dpi gets it back:
    // 300 / 0.0254 rounds to 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    // The painter must be active on the image before the device context is attached to it.
    m_painter.begin(&m_image);
    m_dc.Attach(&m_painter, printing);
}

ImagePage::~ImagePage()
{
    // Ends painting even when a test never called Finish.
    Finish();
}

void ImagePage::Finish()
{
    // Guarded so a second call, such as the one from the destructor, does nothing; the context is
    // detached before the painter ends.
    if (m_painter.isActive()) {
        m_dc.Detach();
        m_painter.end();
    }
}

PdfPage::PdfPage(const QString& path, const QPageSize& size, const QMarginsF& marginsInches, int dpi,
                 QPageLayout::Orientation orientation)
    : m_writer(std::make_unique<QPdfWriter>(path))
{
    // The resolution sets the device units: at 600 dpi one inch is 600 units.
    m_writer->setResolution(dpi);
    m_writer->setPageLayout(QPageLayout(size, orientation, marginsInches, QPageLayout::Inch));
    // Painting starts only after the layout is set, so the first page gets that size and those
    // margins.
    m_painter.begin(m_writer.get());
    m_dc.Attach(&m_painter, true);
}

PdfPage::~PdfPage()
{
    Finish();
}

QRect PdfPage::Rect() const
{
    // The writer's paint-device size in units at the chosen resolution.
    return QRect(0, 0, m_writer->width(), m_writer->height());
}

void PdfPage::NewPage()
{
    m_writer->newPage();
}

void PdfPage::Finish()
{
    // Ending the painter completes the PDF, so a test must call this, or let the object go out of
    // scope, before reading the file back.
    if (m_painter.isActive()) {
        m_dc.Detach();
        m_painter.end();
    }
}

void InstallLetterPdfPrinter()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    // The printer is shared with the application through SetAppPrinter.
    SetAppPrinter(printer);
}

QString PdfText(const QString& path, int page)
{
    // -layout keeps text at its horizontal position, so table columns stay apart on one line; "-"
    // sends the text to standard output.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // A positive page sets the first and the last page to that page; 0 extracts every page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), args);
}

QList<PdfWord> PdfWords(const QString& path)
{
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    QList<PdfWord> words;
    // One pattern matches either a page's opening tag or a whole word element with its four
    // coordinates and text, so a single pass tells which page each word is on.
    static const QRegularExpression pageRx(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = pageRx.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            // Counting page tags numbers the words' pages from 1.
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        word.box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
        // Undoes the escapes pdftotext writes for markup characters in word text.
        word.text = m.captured(5)
                        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                        .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append(word);
    }
    return words;
}

QStringList PageWords(const QList<PdfWord>& words, int page)
{
    QList<PdfWord> onPage;
    for (const PdfWord& w : words)
        if (w.page == page)
            onPage.append(w);
    // Sorts top to bottom, then left to right; tops within 2 points count as one line so words on
    // one baseline with slightly different boxes stay together.
    std::stable_sort(onPage.begin(), onPage.end(), [](const PdfWord& a, const PdfWord& b) {
        if (std::abs(a.box.top() - b.box.top()) > 2.0)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord& w : onPage)
        texts.append(w.text);
    return texts;
}

int PdfPageCount(const QString& path)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    // Multiline lets ^ match the start of the "Pages:" line inside pdfinfo's whole report.
    static const QRegularExpression rx(QStringLiteral("^Pages:\\s+(\\d+)"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = rx.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Renders grey at 150 dpi, cropped from the top-left to 2000 pixels wide and heightInches times
// 150 high (1.5 in gives 225 pixels), and hashes all bytes pdftoppm writes for the page range.
std::string PagePixelsAbove(const QString& path, int first, int last, double heightInches)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                   QString::number(first), QStringLiteral("-l"), QString::number(last), QStringLiteral("-x"),
                   QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                   QStringLiteral("2000"), QStringLiteral("-H"), QString::number(int(heightInches * 150)),
                   path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QCryptographicHash::hash(process.readAllStandardOutput(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

QSizeF PdfPageSize(const QString& path, int page)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), path});
    // Takes the first "W x H pts" size line; an empty QSizeF means pdfinfo failed or printed none.
    static const QRegularExpression rx(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = rx.match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace printtest
