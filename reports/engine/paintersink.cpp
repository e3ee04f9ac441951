#include "reports/engine/paintersink.h"

#include "platform/core/regularfile.h"
#include "platform/core/wholefile.h"
#include "reports/engine/barcode.h"
#include "reports/engine/compiledproject.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>

namespace rpt {

namespace {

constexpr int kPictureCache = 32;
// Widths kept for one font before they are forgotten (the values of many
// notes pass once).
constexpr qsizetype kAdvancesKept = 4096;

} // namespace

QPageLayout PageLayoutOf(const PageSetup& setup)
{
    const QPageSize size(QSizeF(setup.paperWidth / 1000.0, setup.paperHeight / 1000.0), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

Qt::Alignment AlignOf(HAlign a)
{
    return a == HAlign::Center ? Qt::AlignHCenter : a == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
}

bool SameFont(const FontSpec& a, const FontSpec& b)
{
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.family == b.family;
}

} // namespace

CPainterSink::CPainterSink(QPagedPaintDevice* device, bool setLayout)
    : m_paged(device), m_setLayout(setLayout), m_device(device)
{
}

CPainterSink::~CPainterSink()
{
    if (m_painter.isActive())
        m_painter.end();
}

void CPainterSink::Attach(QPaintDevice* device)
{
    m_device = device;
    m_painter.begin(device);
    m_scale = device->logicalDpiX() / 25400.0;
    m_fonts.clear();
    m_advances.clear();
    m_currentFont = nullptr;
}

void CPainterSink::Detach()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool CPainterSink::BeginPage(int page, const PageSetup& setup)
{
    if (!m_paged)
        return false;
    if (!m_started) {
        if (m_setLayout)
            m_paged->setPageLayout(PageLayoutOf(setup));
        if (!m_painter.begin(m_paged)) {
            m_error = QStringLiteral("The output cannot be opened");
            return false;
        }
        m_started = true;
        m_scale = m_paged->logicalDpiX() / 25400.0;
        m_currentFont = nullptr;
        return true;
    }
    if (m_setLayout)
        m_paged->setPageLayout(PageLayoutOf(setup));
    if (!m_paged->newPage()) {
        m_error = QStringLiteral("A new page cannot be started on the output");
        return false;
    }
    return true;
}

bool CPainterSink::Finish()
{
    if (m_painter.isActive())
        return m_painter.end() && m_error.isEmpty();
    return m_error.isEmpty();
}

QRectF CPainterSink::Px(const QRect& r) const
{
    return QRectF(r.left() * m_scale, r.top() * m_scale, r.width() * m_scale, r.height() * m_scale);
}

QPointF CPainterSink::Px(const QPoint& p) const
{
    return QPointF(p.x() * m_scale, p.y() * m_scale);
}

const CPainterSink::HeldFont& CPainterSink::FontFor(const FontSpec& spec)
{
    for (const HeldFont& f : m_fonts) {
        if (SameFont(f.spec, spec))
            return f;
    }
    QFont font(measure::MakeFont(spec), m_device);
    const qreal lineHeight = QFontMetricsF(font, m_device).height();
    measure::CharAdvances advances(font, m_device);
    m_fonts.push_back({spec, std::move(font), lineHeight, advances});
    return m_fonts.back();
}

void CPainterSink::Text(const QRect& r, const QString& text, const FontSpec& font, HAlign align, bool wrap,
                        bool vcenter)
{
    if (text.isEmpty() || !m_painter.isActive())
        return;
    const HeldFont& held = FontFor(font);
    const QFont& f = held.font;
    if (m_currentFont != &f) {
        m_painter.setFont(f);
        m_currentFont = &f;
    }
    if (m_painter.pen().style() != Qt::SolidLine || m_currentColor != font.color ||
        m_painter.pen().widthF() != 0) {
        m_painter.setPen(font.color);
        m_currentColor = font.color;
    }
    const QRectF rect = Px(r);
    const Qt::Alignment alignment = AlignOf(align) | (vcenter ? Qt::AlignVCenter : Qt::AlignTop);
    if (wrap) {
        // A word wider than its cell (a serial number) breaks inside rather
        // than running into the next cell; measure::TextHeight lays it alike.
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_painter.drawText(rect, text, option);
        return;
    }
    const int flags = alignment | Qt::TextSingleLine;
    // The place's height comes from the layout's finer measure of the font;
    // this device rounds the font's ascent and descent each to its own
    // pixels, so the line passes its place by a fraction of a pixel where no
    // ink lies. Qt would clip every such text to its place: in a PDF a clip path
    // and two saved states around each text, for no pixel kept out. A frame
    // shorter than the line still cuts it.
    const bool fitsDown = rect.height() + 1.0 >= held.lineHeight;
    // A text surely narrower than its place is not measured: measuring
    // shapes it, and a note's texts (its numbers, its amounts) pass once.
    if (!held.advances.SurelyWithin(text, rect.width())) {
        const QFontMetricsF fm(f, m_device);
        QHash<QString, qreal>& advances = m_advances[&f];
        auto width = advances.constFind(text);
        if (width == advances.cend()) {
            if (advances.size() >= kAdvancesKept)
                advances.clear();
            width = advances.insert(text, fm.horizontalAdvance(text));
        }
        if (*width > rect.width()) {
            // Cut short, it fits across; a single character cannot be cut
            // and comes back whole, wider than its place.
            const QString elided = fm.elidedText(text, Qt::ElideRight, rect.width());
            m_painter.drawText(rect, fitsDown && elided != text ? flags | Qt::TextDontClip : flags, elided);
            return;
        }
    }
    m_painter.drawText(rect, fitsDown ? flags | Qt::TextDontClip : flags, text);
}

void CPainterSink::Fill(const QRect& r, const QColor& color)
{
    if (m_painter.isActive())
        m_painter.fillRect(Px(r), color);
}

void CPainterSink::Line(const QPoint& a, const QPoint& b, const PenSpec& pen)
{
    if (!m_painter.isActive())
        return;
    m_painter.setPen(QPen(pen.color, qMax(1.0, PxLen(pen.width))));
    m_painter.drawLine(Px(a), Px(b));
}

void CPainterSink::Rectangle(const QRect& r, const PenSpec& pen, bool filled, const QColor& fill,
                             qint32 radius)
{
    if (!m_painter.isActive())
        return;
    m_painter.setPen(pen.width > 0 ? QPen(pen.color, qMax(1.0, PxLen(pen.width))) : QPen(Qt::NoPen));
    m_painter.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (radius > 0)
        m_painter.drawRoundedRect(Px(r), PxLen(radius), PxLen(radius));
    else
        m_painter.drawRect(Px(r));
    m_painter.setBrush(Qt::NoBrush);
}

void CPainterSink::Picture(const QRect& r, const QString& path, bool keepAspect)
{
    if (path.isEmpty() || !m_painter.isActive())
        return;
    const QRectF target = Px(r);
    const QString key = QStringLiteral("%1|%2x%3|%4")
                            .arg(path)
                            .arg(int(target.width()))
                            .arg(int(target.height()))
                            .arg(keepAspect);
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        // The path comes from data or a project: a folder, a pipe or a
        // device is not read (a pipe would stop the report); it is marked.
        QFile file;
        QString why;
        if (!regularfile::Open(file, path, &why)) {
            if (QFileInfo::exists(path))
                ErrorMark(r);
            return;
        }
        QImageReader reader(&file);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        QImage img;
        if (full.isValid() && !full.isEmpty()) {
            const QSize want = full.scaled(target.size().toSize().expandedTo(QSize(1, 1)),
                                           keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
            if (want.width() < full.width())
                reader.setScaledSize(want);
            img = reader.read();
        }
        if (m_pictures.size() >= kPictureCache)
            m_pictures.clear();
        it = m_pictures.insert(key, img);
    }
    if (it->isNull())
        return;
    QSizeF size = target.size();
    if (keepAspect)
        size = QSizeF(it->size()).scaled(target.size(), Qt::KeepAspectRatio);
    const QRectF placed(target.left() + (target.width() - size.width()) / 2,
                        target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
    m_painter.drawImage(placed, *it);
}

void CPainterSink::Barcode(const QRect& r, const QString& text, Symbology symbology, bool showText)
{
    if (!m_painter.isActive() || text.isEmpty())
        return;
    const QList<int> widths = EncodeBarcode(text, symbology);
    if (widths.isEmpty()) {
        ErrorMark(r);
        return;
    }
    const QRectF rect = Px(r);
    int modules = 20; // quiet zones
    for (int w : widths)
        modules += w;
    const double module = rect.width() / modules;
    double textHeight = 0;
    FontSpec small;
    small.pointSize = 8;
    if (showText)
        textHeight = FontFor(small).lineHeight;
    const double barHeight = qMax(1.0, rect.height() - textHeight);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::black);
    double x = rect.left() + 10 * module;
    for (int i = 0; i < widths.size(); ++i) {
        const double w = widths[i] * module;
        if (i % 2 == 0)
            m_painter.drawRect(QRectF(x, rect.top(), w, barHeight));
        x += w;
    }
    m_painter.restore();
    if (showText) {
        m_painter.setFont(FontFor(small).font);
        m_currentFont = &FontFor(small).font;
        m_painter.setPen(Qt::black);
        m_currentColor = Qt::black;
        m_painter.drawText(QRectF(rect.left(), rect.top() + barHeight, rect.width(), textHeight),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

void CPainterSink::ErrorMark(const QRect& r)
{
    const QRectF rect = Px(r);
    m_painter.save();
    m_painter.setPen(QPen(QColor(220, 0, 0), qMax(1.0, PxLen(500))));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
    m_painter.drawLine(rect.topLeft(), rect.bottomRight());
    m_painter.drawLine(rect.topRight(), rect.bottomLeft());
    m_painter.restore();
}

void CPainterSink::Html(const QRect& r, const ReportHtml& html)
{
    if (html.html.isEmpty() || !m_painter.isActive())
        return;
    const QRectF rect = Px(r);
    CReportHtmlDocument doc(html);
    doc.documentLayout()->setPaintDevice(m_device);
    doc.setDefaultFont(FontFor(FontSpec()).font);
    doc.setHtml(html.html);
    doc.setTextWidth(rect.width());
    m_painter.save();
    m_painter.translate(rect.topLeft());
    doc.drawContents(&m_painter, QRectF(0, 0, rect.width(), rect.height()));
    m_painter.restore();
}

CImageSink::CImageSink(const QString& path, const QByteArray& format, int dpi, int bitsPerPixel)
    : m_path(path), m_format(format), m_dpi(dpi), m_bits(bitsPerPixel)
{
}

QString CImageSink::PagePath(const QString& path, int page)
{
    if (page <= 1)
        return path;
    const QFileInfo fi(path);
    return fi.dir().filePath(
        QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(page).arg(fi.suffix()));
}

QStringList CImageSink::Superseded(const QString& target, int placed) const
{
    const QFileInfo fi(target);
    const QRegularExpression name(
        QStringLiteral("^%1_([1-9][0-9]{0,8})\\.%2$")
            .arg(QRegularExpression::escape(fi.completeBaseName()), QRegularExpression::escape(fi.suffix())));
    QStringList earlier;
    const QDir folder = fi.dir();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        if (!m.hasMatch() || m.captured(1).toInt() <= qMax(placed, 1))
            continue;
        // Only a page as this output writes it: a plain file (never a link)
        // holding a picture of this format.
        if (entry.isSymLink() || !entry.isFile() ||
            QImageReader::imageFormat(entry.absoluteFilePath()) != m_format.toLower())
            continue;
        earlier.append(entry.absoluteFilePath());
    }
    return earlier;
}

bool CImageSink::BeginPage(int page, const PageSetup& setup)
{
    m_page = page;
    const double pxPerUnit = m_dpi / 25400.0;
    const QSize size(qMax(1, qRound(setup.Width() * pxPerUnit)), qMax(1, qRound(setup.Height() * pxPerUnit)));
    // A page saved already lends its memory. A new page faults in tens of
    // megabytes at 300 dpi: a worker makes it while the window turns.
    if (m_spare.size() == size && m_spare.isDetached()) {
        m_image = std::move(m_spare);
        m_image.fill(Qt::white);
    } else {
        QImage blank;
        output::CWorkerStep make;
        make.Start([&blank, size] {
            blank = QImage(size, QImage::Format_RGB32);
            blank.fill(Qt::white);
            return true;
        });
        bool cancelled = false;
        make.Wait(TurnFunction(), &cancelled);
        m_image = std::move(blank);
    }
    m_spare = QImage();
    const int dpm = qRound(m_dpi / 0.0254);
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
    Attach(&m_image);
    return true;
}

namespace {

// Off the window's thread: the page in its depth and format, to its file;
// *why takes the cause of a failure (the disk is full, no right to write).
bool SavePage(QImage page, const QString& file, const QByteArray& format, int bits, QString* why)
{
    if (bits == 1)
        page = page.convertToFormat(QImage::Format_Mono);
    else if (bits == 8)
        page = page.convertToFormat(QImage::Format_Grayscale8);
    else if (bits == 24)
        page = page.convertToFormat(QImage::Format_RGB888);
    CWholeFile out(file);
    if (!out.Open(why))
        return false;
    QImageWriter writer(out.Device(), format);
    if (!writer.write(page)) {
        // A failed write's cause (the disk full) says more than the encoder.
        *why = out.Failure().isEmpty() ? writer.errorString() : out.Failure();
        out.Discard();
        return false;
    }
    return out.Commit(why);
}

} // namespace

void CImageSink::EndPage()
{
    Detach();
    // All workers busy: the oldest page is waited for (its memory is the
    // next page's).
    while (m_saving.size() >= kSavesAtOnce)
        CollectOldest();
    Saving saving;
    saving.file = PagePath(m_path, m_page);
    saving.step = std::make_unique<output::CWorkerStep>();
    saving.why = std::make_shared<QString>();
    saving.step->Start([page = m_image, file = saving.file, format = m_format, bits = m_bits,
                        why = saving.why] { return SavePage(page, file, format, bits, why.get()); });
    // The worker only reads the page; it comes back as the spare once saved.
    saving.image = std::move(m_image);
    m_image = QImage();
    m_saving.push_back(std::move(saving));
}

void CImageSink::CollectOldest()
{
    Saving saving = std::move(m_saving.front());
    m_saving.pop_front();
    bool cancelled = false;
    if (saving.step->Wait(TurnFunction(), &cancelled))
        m_files.append(saving.file);
    else if (m_error.isEmpty())
        m_error = saving.why->isEmpty() ? QStringLiteral("The picture %1 cannot be written").arg(saving.file)
                                        : QStringLiteral("The picture %1 cannot be written: %2")
                                              .arg(QDir::toNativeSeparators(saving.file), *saving.why);
    // The worker's copy went with its step.
    saving.step.reset();
    m_spare = std::move(saving.image);
}

void CImageSink::Collect()
{
    while (!m_saving.empty())
        CollectOldest();
}

bool CImageSink::Finish()
{
    Collect();
    return m_error.isEmpty();
}

void CImageSink::Abandon()
{
    // The page being drawn was never saved; those being saved are waited
    // for, so that their files can go with the others.
    Detach();
    m_image = QImage();
    m_spare = QImage();
    for (Saving& saving : m_saving) {
        saving.step->Wait(nullptr, nullptr);
        m_files.append(saving.file);
    }
    m_saving.clear();
    for (const QString& file : std::as_const(m_files))
        QFile::remove(file);
    m_files.clear();
}

} // namespace rpt
