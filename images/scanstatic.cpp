/*
 * Keeps and paints one picture control and the helpers it needs. A picture arrives as a packed
 * DIB, as the native data of an OLE 1.0 object field, as picture file bytes, or from a file, the
 * clipboard or a drop, and lands in one of three stores: the DIB image, the stream DIB or the
 * shared CImage. Paint draws the stream DIB, then the DIB image, which ends painting when present,
 * else the CImage with its caption; saving renders through the same Paint.
 */
#include "images/scanstatic.h"

#include "data/file/outputtarget.h"
#include "data/pictures/dibformat.h"
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/folders.h"
#include "images/dib.h"
#include "images/imagefilter.h"
#include "platform/core/wholefile.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

using namespace dib;

namespace {

// The mark that opens an OLE object field's bytes.
constexpr quint16 kOleObjectSignature = 0x1C15;

// Only a QApplication gives widgets and a clipboard; a core-only application answers null here.
bool HaveGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QClipboard* Clipboard()
{
    return HaveGui() ? QGuiApplication::clipboard() : nullptr;
}

// Reads the native data of an OLE 1.0 embedded object: after the field's
// header come the version, the format, three length-prefixed names and the
// data with its length. Empty when any length runs past the bytes.
QByteArray OleNativeData(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    if (size < 4 || ReadU16(p) != kOleObjectSignature)
        return {};
    // Reading starts after the field header, whose length is stored right after the mark.
    quint64 at = ReadU16(p + 2); // the field header's length
    // Reads four bytes at the cursor and moves past them; false, with the cursor unmoved, when
    // fewer than four remain.
    const auto u32 = [&](quint32& v) {
        if (at + 4 > size)
            return false;
        v = ReadU32(p + at);
        at += 4;
        return true;
    };
    quint32 version = 0;
    quint32 format = 0;
    if (!u32(version) || !u32(format))
        return {};
    for (int name = 0; name < 3; ++name) {
        quint32 length = 0;
        // The cursor is 64-bit and each length 32-bit, so adding them cannot wrap before the size
        // check.
        if (!u32(length) || at + length > size)
            return {};
        at += length;
    }
    quint32 length = 0;
    if (!u32(length) || at + length > size)
        return {};
    return bytes.mid(qsizetype(at), qsizetype(length));
}

} // namespace

QList<QRgb> DefaultDibPalette()
{
    // Built once on first call and shared by all callers.
    static const QList<QRgb> palette = [] {
        QList<QRgb> p;
        const QRgb low[10] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),    qRgb(0, 128, 0),   qRgb(128, 128, 0),
                              qRgb(0, 0, 128),     qRgb(128, 0, 128),  qRgb(0, 128, 128), qRgb(192, 192, 192),
                              qRgb(192, 220, 192), qRgb(166, 202, 240)};
        const QRgb steps[10] = {qRgb(4, 4, 4),    qRgb(8, 8, 8),    qRgb(12, 12, 12), qRgb(17, 17, 17),
                                qRgb(22, 22, 22), qRgb(28, 28, 28), qRgb(34, 34, 34), qRgb(41, 41, 41),
                                qRgb(85, 85, 85), qRgb(77, 77, 77)};
        const QRgb high[10] = {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128),
                               qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(255, 255, 0),
                               qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),
                               qRgb(255, 255, 255)};
        for (QRgb c : low)
            p.append(c);
        for (QRgb c : steps)
            p.append(c);
        // A 6 x 6 x 6 colour cube, then grey steps up to entry 245.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.append(qRgb(51 * r, 51 * g, 51 * b));
        // 10 + 10 + 216 entries make 236, so this adds ten greys, 48 up to 192 in steps of 16, and
        // the ten last colours bring the total to 256.
        for (int i = 0; p.size() < 246; ++i)
            p.append(qRgb(48 + 16 * i, 48 + 16 * i, 48 + 16 * i));
        for (QRgb c : high)
            p.append(c);
        return p;
    }();
    return palette;
}

QList<QRgb> CreateDibPalette(const QByteArray& packedDib)
{
    DibLayout layout;
    if (CheckDib(packedDib, layout) != DibError::None)
        return {};
    // A DIB that declares no colours gets the default palette instead of an empty one.
    if (layout.colours == 0)
        return DefaultDibPalette();
    return ReadColourTable(reinterpret_cast<const uchar*>(packedDib.constData()), layout);
}

CScanStatic::CScanStatic(QWidget* parent) : QFrame(parent)
{
    setAcceptDrops(true);
}

CScanStatic::~CScanStatic() = default;

CImage& CScanStatic::TargetImage()
{
    // Made on first use, so the loaders below always have an image to assign into.
    if (!m_pImage)
        m_pImage = std::make_shared<CImage>();
    return *m_pImage;
}

bool CScanStatic::SetDib(const QByteArray& packedDib)
{
    // Decoding comes first so that an unreadable DIB returns false and leaves the control as it
    // was.
    QImage decoded;
    if (!packedDib.isEmpty()) {
        decoded = DecodeDib(packedDib);
        if (decoded.isNull())
            return false;
    }
    // An empty array clears the DIB and its palette, and sets the size to zero.
    m_hDib = packedDib;
    m_hPalette = packedDib.isEmpty() ? QList<QRgb>() : CreateDibPalette(packedDib);
    m_DibImage = decoded;
    // The shared image is dropped and the stream marked invalid, so the new DIB is the picture
    // kept.
    m_pImage.reset();
    m_bStreamValid = false;
    m_nDibWidth = decoded.width();
    m_nDibHeight = decoded.height();
    return true;
}

void CScanStatic::SetImage(std::shared_ptr<CImage> pImage, const QString& caption)
{
    m_pImage = std::move(pImage);
    m_strCaption = caption;
}

bool CScanStatic::LoadPicture(const QString& path)
{
    // The path is kept even when it names no readable picture, so DeletePictureFile still sees it.
    m_strFileName = path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    CImage loaded;
    if (!loaded.Load(path))
        return false;
    TargetImage() = loaded;
    return true;
}

bool CScanStatic::BrowseForPicture()
{
    FileDialogRequest request;
    request.filter = ImageImportFilter();
    request.preview = true;
    request.help = HelpContext::PictureFile;
    const FileDialogResult result = Prompts().GetOpenFileName(request);
    if (!result.accepted)
        return false;
    // File dialogs share the process's current folder: put it back.
    QDir::setCurrent(GetProgramFolder());
    CImage loaded;
    if (!QFileInfo(result.path).isFile() || !loaded.Load(result.path)) {
        // The caller would otherwise take the picture still shown for the
        // chosen one.
        AfxMessageBox(QStringLiteral("The file is not a picture that can be read: %1")
                          .arg(QDir::toNativeSeparators(result.path)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    TargetImage() = loaded;
    update();
    return true;
}

bool CScanStatic::PasteFromClipboard()
{
    const QImage image = ClipboardImage();
    if (image.isNull())
        return false;
    TargetImage().Attach(image);
    // repaint draws at once rather than queueing as update does.
    repaint();
    return true;
}

void CScanStatic::CopyToClipboard()
{
    QClipboard* clipboard = Clipboard();
    // Nothing is copied without a GUI clipboard or a non-empty picture.
    if (clipboard && m_pImage && !m_pImage->IsNull())
        clipboard->setImage(m_pImage->GetImage());
}

void CScanStatic::ClearPicture()
{
    // Every store is emptied, the OLE flag too, so nothing is painted afterwards.
    m_bOleObject = false;
    m_bStreamValid = false;
    m_hDib.clear();
    m_hPalette.clear();
    m_DibImage = QImage();
    // A picture lent by its record stays the record's; the control lets go.
    m_pImage.reset();
    repaint();
}

void CScanStatic::EraseImage()
{
    m_pImage.reset();
    update();
}

bool CScanStatic::DeletePictureFile()
{
    CWaitCursor wait;
    bool failed = false;
    // Names containing ImageNotAvailable are never removed, though they are still forgotten below.
    if (!m_strFileName.isEmpty() && QFileInfo(m_strFileName).isFile() &&
        !m_strFileName.contains(QStringLiteral("ImageNotAvailable")))
        failed = !QFile::remove(m_strFileName);
    m_strFileName.clear();
    SetDib(QByteArray());
    EraseImage();
    // True only when a file was there to remove and its removal failed; every other case answers
    // false.
    return failed;
}

bool CScanStatic::SaveAsBitmap(const QString& openCollection)
{
    FileDialogRequest request;
    request.defaultExt = QStringLiteral("bmp");
    request.fileName = QStringLiteral("*.bmp");
    request.help = HelpContext::PictureFile;
    const FileDialogResult result = Prompts().GetSaveFileName(request);
    // Every path answers true, a cancelled dialog and a refused or failed write included; failures
    // are shown to the user instead.
    if (!result.accepted)
        return true;
    if (const QString why = RefusalOfOutputTarget(openCollection, result.path, OutputKind::Picture);
        !why.isEmpty()) {
        AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    // At least one pixel each way, so a control of zero size still gives a valid image to paint.
    QImage shot(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        Paint(painter);
    }
    QString reason;
    if (!wholefile::Write(result.path, EncodeBmp24(shot), &reason))
        AfxMessageBox(QStringLiteral("The picture could not be saved to %1: %2.")
                          .arg(QDir::toNativeSeparators(result.path), reason),
                      MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CScanStatic::SetShrinkToFit(bool bShrink, int width, int height)
{
    m_bShrinkToFit = bShrink;
    m_nShrinkWidth = width;
    m_nShrinkHeight = height;
}

bool CScanStatic::SetOleObjectBytes(const QByteArray& bytes)
{
    // Bytes opening with the OLE mark are read as an object; all others as picture file bytes.
    if (bytes.size() >= 2 &&
        ReadU16(reinterpret_cast<const uchar*>(bytes.constData())) == kOleObjectSignature) {
        QByteArray native = OleNativeData(bytes);
        QBuffer stream(&native);
        // Any step failing returns before the flags are set, so they stay as they were.
        if (native.isEmpty() || !stream.open(QIODevice::ReadOnly) || !m_StreamDib.LoadFromStream(&stream))
            return false;
        m_bOleObject = true;
        m_bStreamValid = true;
        m_sizeStream = m_StreamDib.GetSize();
        update();
        return true;
    }
    // A picture file's bytes: kept, so the picture is written as it came.
    CImage picture;
    if (!picture.LoadData(bytes)) {
        AfxMessageBox(QStringLiteral("No Pal"));
        return false;
    }
    TargetImage() = picture;
    update();
    return true;
}

QSize CScanStatic::FitSizeToBox(const QSize& size, const QSize& box)
{
    if (size.isEmpty() || box.isEmpty())
        return {};
    // A size within the box is kept; a larger one shrinks keeping its proportions: 400 by 200 in a
    // 100 by 100 box gives 100 by 50.
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    return size.scaled(box, Qt::KeepAspectRatio);
}

void CScanStatic::Paint(QPainter& painter)
{
    const QRect client = rect();
    painter.fillRect(client, Qt::white);
    const int W = client.width();
    const int H = client.height();
    // Its top-left is the client's corner when fitting, an aspect-fitted corner when keeping
    // proportions, or the centre-offset corner of its own size otherwise.
    if (m_bStreamValid && m_StreamDib.GetBitmap()) {
        QRect target = client;
        if (!m_bFitToControl)
            target = QRect((W - m_sizeStream.width()) / 2, (H - m_sizeStream.height()) / 2,
                           m_sizeStream.width(), m_sizeStream.height());
        else if (m_bKeepAspect)
            FitRectToAspect(target, m_sizeStream.width(), m_sizeStream.height(), client);
        painter.drawImage(target.topLeft(), *m_StreamDib.GetBitmap());
    }
    // A DIB image, when present, is the last thing painted: the shared image and caption are
    // skipped.
    if (!m_DibImage.isNull()) {
        // At its natural size, centred, cropped to the control.
        const int w = qMin(m_nDibWidth, W);
        const int h = qMin(m_nDibHeight, H);
        const int x = w < W ? (W - w) / 2 : 0;
        const int y = h < H ? (H - h) / 2 : 0;
        painter.drawImage(QPoint(x, y), m_DibImage, QRect(0, 0, w, h));
        return;
    }
    if (!m_pImage || m_pImage->IsNull())
        return;
    const int w = m_pImage->GetWidth();
    const int h = m_pImage->GetHeight();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaled into the control keeping proportions when fitting is on and the picture is at least
    // as wide, or whenever it is at least as tall; otherwise drawn at its own size, centred.
    if ((m_bFitToControl && w >= W) || h >= H) {
        QRect fitted;
        FitRectToAspect(fitted, w, h, client);
        painter.drawImage(fitted, m_pImage->GetImage());
    } else {
        painter.drawImage(QPoint(qMax(0, (W - w) / 2), qMax(0, (H - h) / 2)), m_pImage->GetImage());
    }
    painter.restore();
    // The caption is drawn over the picture, 4 pixels in from the top-left.
    if (!m_strCaption.isEmpty())
        painter.drawText(client.adjusted(4, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_strCaption);
}

void CScanStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    Paint(painter);
}

void CScanStatic::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CScanStatic::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    // The drop is accepted only when at least one URL is a local file.
    event->acceptProposedAction();
    DropFiles(paths);
}

void CScanStatic::DropFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    {
        CWaitCursor wait;
        // Only the first file is shown here; the page gets them all.
        CImage loaded;
        // A first file that fails to load leaves the shown picture unchanged, but every path is
        // still emitted.
        if (!paths.first().isEmpty() && loaded.Load(paths.first()))
            TargetImage() = loaded;
    }
    update();
    emit filesDropped(paths);
}
