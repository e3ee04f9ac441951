// Devices for the printing tests: an in-memory page at a chosen resolution
// for exact units and pixel probes, and a PDF file with a fixed page size
// and margins that is read back with poppler's pdftotext and pdfinfo.
#pragma once

#include "display/dc.h"

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

class QPrinter;

namespace printtest {

// A page of width x height inches held as a white image at dpi dots per
// inch, with a device context on it.
class ImagePage
{
public:
    ImagePage(double widthInches, double heightInches, int dpi, bool printing = true);
    ~ImagePage();

    CDC& DC() { return m_dc; }
    QImage& Image() { return m_image; }
    // The drawing rectangle (0, 0, HORZRES, VERTRES).
    QRect Rect() const { return QRect(0, 0, m_image.width(), m_image.height()); }
    // Ends painting; the image is then complete.
    void Finish();

private:
    QImage m_image;
    QPainter m_painter;
    CDC m_dc;
};

// One word of pdftotext -bbox output, in points from the page's top-left.
struct PdfWord
{
    int page = 0; // 1-based
    QString text;
    QRectF box;
};

// A PDF file of a fixed page size and margins (in inches) written through
// QPdfWriter at a resolution, with a device context on it.
class PdfPage
{
public:
    PdfPage(const QString& path, const QPageSize& size, const QMarginsF& marginsInches, int dpi = 600,
            QPageLayout::Orientation orientation = QPageLayout::Portrait);
    ~PdfPage();

    CDC& DC() { return m_dc; }
    QPdfWriter& Writer() { return *m_writer; }
    QRect Rect() const;
    void NewPage();
    void Finish();

private:
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    CDC m_dc;
};

// Makes a PDF printer of Letter pages with quarter-inch margins the
// application's printer (SetAppPrinter(nullptr) takes it away).
void InstallLetterPdfPrinter();

// pdftotext -layout of a file (one page or all with page 0); empty on failure.
QString PdfText(const QString& path, int page = 0);
// Every word of the file with its box.
QList<PdfWord> PdfWords(const QString& path);
// The words of one page as text in reading order of their boxes.
QStringList PageWords(const QList<PdfWord>& words, int page);
// pdfinfo's "Pages:" value; -1 when the file cannot be read.
int PdfPageCount(const QString& path);
// pdfinfo's page size in points of a page.
QSizeF PdfPageSize(const QString& path, int page = 1);
// The SHA-256 of the grey pixels of pages first to last rendered by poppler
// at 150 dpi, each cut to its top heightInches; empty when they cannot be
// rendered.
std::string PagePixelsAbove(const QString& path, int first, int last, double heightInches);

// Counts the pixels of a rectangle of an image whose colour passes a test.
template <typename Test> int CountPixels(const QImage& image, const QRect& rect, Test test)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(QColor(image.pixel(x, y))))
                ++count;
    return count;
}

} // namespace printtest
