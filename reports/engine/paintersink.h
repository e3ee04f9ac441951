// Drawing the renderer's output with QPainter: printer, preview, PDF and
// picture files. This is the one place where report output meets a paint
// device.
#pragma once

#include "platform/output/workerstep.h"
#include "reports/engine/compiledproject.h"
#include "reports/engine/rendersink.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QPageLayout;
class QPagedPaintDevice;

namespace rpt {

// The page layout of a project's paper, without margins.
QPageLayout PageLayoutOf(const PageSetup& setup);

class CPainterSink : public IRenderSink
{
public:
    // Draws on a paged device (printer, PDF writer); the painter is begun
    // on the first page. With setLayout false the caller has laid out the
    // device's pages (the preview's printer, active before painting).
    explicit CPainterSink(QPagedPaintDevice* device, bool setLayout = true);
    ~CPainterSink() override;

    bool BeginPage(int page, const PageSetup& setup) override;
    bool Finish() override;
    void Abandon() override { Detach(); }
    QString ErrorText() const override { return m_error; }

    void Text(const QRect& r, const QString& text, const FontSpec& font, HAlign align, bool wrap,
              bool vcenter) override;
    void Fill(const QRect& r, const QColor& color) override;
    void Line(const QPoint& a, const QPoint& b, const PenSpec& pen) override;
    void Rectangle(const QRect& r, const PenSpec& pen, bool filled, const QColor& fill,
                   qint32 radius) override;
    void Picture(const QRect& r, const QString& path, bool keepAspect) override;
    void Barcode(const QRect& r, const QString& text, Symbology symbology, bool showText) override;
    void Html(const QRect& r, const ReportHtml& html) override;

protected:
    CPainterSink() = default;
    // For subclasses that paint on their own device per page.
    void Attach(QPaintDevice* device);
    void Detach();
    QPainter& Painter() { return m_painter; }

    QString m_error;

private:
    QRectF Px(const QRect& r) const;
    QPointF Px(const QPoint& p) const;
    double PxLen(qint32 units) const { return units * m_scale; }
    // A font made for the device, with the height of its line and its
    // characters' advances there.
    struct HeldFont
    {
        FontSpec spec;
        QFont font;
        qreal lineHeight = 0;
        measure::CharAdvances advances;
    };
    const HeldFont& FontFor(const FontSpec& spec);
    // What stands in an object's place when its value cannot be drawn: a
    // red frame crossed corner to corner.
    void ErrorMark(const QRect& r);

    QPagedPaintDevice* m_paged = nullptr;
    bool m_setLayout = true;
    QPaintDevice* m_device = nullptr;
    QPainter m_painter;
    bool m_started = false;
    double m_scale = 1.0; // device pixels per 1/1000 mm
    // A handful per project: a short list beats hashing. A deque keeps the
    // fonts in place, as m_currentFont and m_advances point at them.
    std::deque<HeldFont> m_fonts;
    // The width of each single-line text in its font: the captions of a
    // card or a label come again on every one, and measuring shapes them.
    QHash<const QFont*, QHash<QString, qreal>> m_advances;
    const QFont* m_currentFont = nullptr; // set on the painter; skips setting it again
    QColor m_currentColor;
    QHash<QString, QImage> m_pictures;
};

// Pages drawn into images and written as picture files: JPEG, BMP, PNG, TIFF.
// The first page goes to the file name, later pages to "name_2.ext" ...
// A page is encoded and saved on a worker while the next is drawn (a page at
// 300 dpi takes longer to encode than the window may wait); encoding takes
// longer than drawing, so a few pages are saved at once, each on its own
// worker.
class CImageSink : public CPainterSink
{
public:
    CImageSink(const QString& path, const QByteArray& format, int dpi, int bitsPerPixel);

    bool BeginPage(int page, const PageSetup& setup) override;
    void EndPage() override;
    bool Finish() override;
    void Abandon() override;
    QStringList WrittenFiles() const override { return m_files; }
    // The later pages of an earlier set to target ("name_n.ext" past the
    // pages placed) that are plain files holding pictures of this format.
    QStringList Superseded(const QString& target, int placed) const override;

    static QString PagePath(const QString& path, int page);
    // Pages saved at once at most.
    static constexpr int kSavesAtOnce = 3;

private:
    // A page on its way to its file.
    struct Saving
    {
        std::unique_ptr<output::CWorkerStep> step;
        QString file;
        QImage image;                 // what the worker reads
        std::shared_ptr<QString> why; // the worker's cause of a failure
    };
    // Waits for the oldest page being saved, turning, and takes its outcome.
    void CollectOldest();
    void Collect();

    QString m_path;
    QByteArray m_format;
    int m_dpi;
    int m_bits;
    QImage m_image; // the page being drawn
    QImage m_spare; // a page saved, whose memory the next page takes
    int m_page = 0;
    QStringList m_files;
    std::deque<Saving> m_saving; // oldest first: the files come in page order
};

} // namespace rpt
