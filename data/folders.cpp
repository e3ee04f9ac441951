// Program folders, catalogue picture paths and picture geometry.
#include "data/collectapp.h"
#include "data/displayrecord.h"
#include "data/paths.h"
#include "data/picturefolders.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QStandardPaths>

namespace {

// Product folder name that the data, images and product folder paths join under the documents
// folder.
const QString kProductFolder = QStringLiteral("Marrowdale");

// Creates the folder when it is missing; "mkdir failed" when that cannot be
// done for any reason other than the folder being there already.
void EnsureFolder(const QString& folder)
{
    // An existing folder returns at once without a message, so callers can ensure the same folder
    // on every request.
    if (QFileInfo(folder).isDir())
        return;
    // mkpath also makes any missing parents; when it fails, the message is shown but the caller
    // still gets its path back and carries on.
    if (!QDir().mkpath(folder))
        AfxMessageBox(QStringLiteral("mkdir failed"), MB_OK);
}

} // namespace

QString CCollectApp::GetDocumentsFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer (no known documents location) falls back to a "Documents" folder in the home
    // folder.
    if (docs.isEmpty())
        docs = QDir::home().filePath(QStringLiteral("Documents"));
    // Trailing slashes are chopped so callers can join with a single '/': "/home/a/Documents//"
    // becomes "/home/a/Documents", while a bare "/" stays as it is.
    while (docs.size() > 1 && docs.endsWith(u'/'))
        docs.chop(1);
    return docs;
}

QString CCollectApp::GetDatabasePath()
{
    // The data folder is worked out once and cached; a value already set is kept, and
    // WithSeparator gives it a trailing separator before the file name is appended. The folder is
    // not created here.
    if (m_strDataDir.isEmpty())
        m_strDataDir = GetDocumentsFolder() + u'/' + kProductFolder + QStringLiteral("/Data/");
    m_strDataDir = WithSeparator(m_strDataDir);
    return m_strDataDir + QStringLiteral("QUILLDB.MDB");
}

QString CCollectApp::GetProductFolder(const QString& subFolder)
{
    const QString docs = GetDocumentsFolder();
    EnsureFolder(docs);
    // For example, subFolder "Lists" gives "<docs>/<product>/Lists/", and an empty one gives
    // "<docs>/<product>/".
    QString folder = docs + u'/' + kProductFolder + u'/';
    if (!subFolder.isEmpty())
        folder += subFolder + u'/';
    // The whole chain is made: on a first run "Marrowdale" itself is missing.
    EnsureFolder(folder);
    return folder;
}

QString CCollectApp::GetCatalogImagesFolder()
{
    // The first call caches the default, which already ends in '/'. Later calls pass the cached
    // value through WithSeparator, so a value set without a trailing separator still joins with
    // picture names.
    if (m_strCatalogImagesDir.isEmpty()) {
        m_strCatalogImagesDir = GetDocumentsFolder() + u'/' + kProductFolder + QStringLiteral("/Images/");
        return m_strCatalogImagesDir;
    }
    return WithSeparator(m_strCatalogImagesDir);
}

void CCollectApp::InitExportsFolder()
{
    // Unlike the other folders, this path has no trailing slash and sits beside the product folder
    // rather than inside it.
    m_strExportsDir = GetDocumentsFolder() + QStringLiteral("/Marrowdale Exports");
    EnsureFolder(m_strExportsDir);
}

QString CCollectApp::GetProgramFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

CImage* CCollectApp::LoadImageFromFile()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    FileDialogRequest request;
    // The filter takes the form "All Image Files|*.bmp;*.png;...||", with one pattern for each
    // format the image reader supports.
    request.filter = QStringLiteral("All Image Files|") + patterns.join(u';') + QStringLiteral("||");
    request.preview = true;
    const FileDialogResult result = Prompts().GetOpenFileName(request);
    // The caller owns the returned picture; the answer is null when the dialog is cancelled.
    auto* picture = new CImage;
    if (result.accepted) {
        // A file that does not load leaves the picture empty.
        picture->Load(result.path);
    } else {
        delete picture;
        picture = nullptr;
    }
    // File dialogs share the process's current folder: put it back.
    QDir::setCurrent(GetProgramFolder());
    return picture;
}

QImage CCollectApp::CreateBitmapFromDIB(const QByteArray& packedDib)
{
    // BITMAPINFOHEADER: size, width, height, planes, bit count, compression,
    // image size, resolution x/y, colours used, colours important.
    constexpr int kInfoHeader = 40;
    // Anything shorter than the 40-byte info header yields a null QImage.
    if (packedDib.size() < kInfoHeader)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(packedDib.constData());
    // Reads a little-endian 32-bit value at a byte offset; the offsets used (0, 16, 32) stay
    // inside the 40 bytes checked above.
    const auto u32 = [p](int at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 | quint32(p[at + 3]) << 24;
    };
    const quint32 headerSize = u32(0);
    const quint16 bitCount = quint16(p[14] | p[15] << 8);
    const quint32 compression = u32(16);
    // The declared header must be at least an info header and must fit in the buffer.
    if (headerSize < kInfoHeader || headerSize > quint32(packedDib.size()))
        return {};
    quint64 colours = u32(32);
    // A colour count of 0 at 8 bits or fewer means a full palette. For example, a 40-byte header
    // at 8 bits puts the pixels at 40 + 256*4 = 1064.
    if (colours == 0 && bitCount <= 8)
        colours = quint64(1) << bitCount;
    // The 64-bit arithmetic keeps a huge colour count from wrapping past the size check below.
    quint64 bitsOffset = headerSize + colours * 4;
    // Bit-field masks follow a plain info header.
    if (compression == 3 && headerSize == kInfoHeader)
        bitsOffset += 12;
    if (bitsOffset > quint64(packedDib.size()))
        return {};
    // A packed DIB is a BMP file without its 14-byte file header.
    QByteArray file("BM", 2);
    const quint32 fileSize = quint32(14 + packedDib.size());
    const quint32 offset = quint32(14 + bitsOffset);
    // The file header holds "BM", the file size, four reserved zero bytes and the pixel offset,
    // all little-endian. A bitsOffset of 1064 gives an offset of 1078.
    for (quint32 v : {fileSize, quint32(0), offset})
        for (int b = 0; b < 4; ++b)
            file.append(char((v >> (8 * b)) & 0xff));
    file.append(packedDib);
    return QImage::fromData(file, "BMP");
}

QString CCollectApp::GetImageNotAvailablePath()
{
    return GetCatalogImagesFolder() + QStringLiteral("ImageNotAvailable.jpg");
}

QString CCollectApp::SafePathComponent(const QString& name)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Control characters, DEL and reserved characters each become '_', so the length is kept:
        // "A/B:C" becomes "A_B_C".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c))
            out += u'_';
        else
            out += c;
    }
    // "." and ".." would name this folder or its parent.
    if (!out.isEmpty() && out.count(u'.') == out.size())
        out.fill(u'_');
    return out;
}

QString CCollectApp::GetCatalogImagePathByName(bool& bFound, const QString& folderName, const QString& stem,
                                               bool bReverse)
{
    const QString found = picturefolders::Find(picturefolders::Disk(), bFound, GetCatalogImagesFolder(),
                                               folderName, picturefolders::NameCandidates(stem, bReverse));
    // Callers always get a path back; bFound tells a real picture from the placeholder.
    return bFound ? found : GetImageNotAvailablePath();
}

QString CCollectApp::GetCatalogImagePath(bool& bFound, qint32 number, bool bReverse,
                                         const QString& folderName)
{
    const QString found =
        picturefolders::Find(picturefolders::Disk(), bFound, GetCatalogImagesFolder(), folderName,
                             picturefolders::NumberCandidates(number, bReverse));
    return bFound ? found : GetImageNotAvailablePath();
}

QString CCollectApp::GetVarietyImagePath(bool& bFound, const QString& country, int side,
                                         const QString& useGraphic, qint32 typeId)
{
    const QString root = GetCatalogImagesFolder();
    // With no graphic name the type id is used. For example, typeId 42 on side 1 gives the stem
    // "42(2)" and the candidates "42(2).jpg" and "42(2).bmp".
    QString stem = SafePathComponent(useGraphic.isEmpty() ? QString::number(typeId) : useGraphic);
    if (side == 1)
        stem += QStringLiteral("(2)");
    const QStringList candidates{stem + QStringLiteral(".jpg"), stem + QStringLiteral(".bmp"),
                                 QStringLiteral(".jpg")};
    const QString found = picturefolders::Find(picturefolders::Disk(), bFound, root, country, candidates);
    return bFound ? found : GetImageNotAvailablePath();
}

QRect& CCollectApp::FitRectToAspect(QRect& out, int width, int height, const QRect& rect)
{
    out = rect;
    // A zero rect height or picture height leaves out equal to rect.
    if (rect.height() == 0 || height == 0)
        return out;
    const double pictureRatio = double(width) / double(height);
    const double rectRatio = double(rect.width()) / double(rect.height());
    // A zero-wide picture takes the narrow branch (no division by zero).
    if (width != 0 && pictureRatio > rectRatio) {
        const qint64 newHeight = qint64(height) * rect.width() / width;
        const int inset = int((rect.height() - newHeight) / 2);
        out.setTop(rect.top() + inset);
        out.setBottom(rect.bottom() - inset);
    } else {
        const qint64 newWidth = qint64(width) * rect.height() / height;
        const int inset = int((rect.width() - newWidth) / 2);
        out.setLeft(rect.left() + inset);
        out.setRight(rect.right() - inset);
    }
    return out;
}

QRect& CCollectApp::FitSizeToRect(QRect& out, const QRect& rect, int width, int height)
{
    out = rect;
    // Non-positive sizes leave the rect unchanged, as do equal ratios (lhs == rhs).
    if (width <= 0 || height <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return out;
    // Compare width/height ratios without rounding: rw/rh against w/h.
    const qint64 lhs = qint64(rect.width()) * height;
    const qint64 rhs = qint64(width) * rect.height();
    // For example, a 100x100 rect and a 200x100 picture give lhs 10000 < rhs 20000, so newHeight
    // is 50, placed 25 below the top.
    if (lhs < rhs) {
        const int newHeight = int(qint64(rect.width()) * height / width);
        out = QRect(rect.left(), rect.top() + (rect.height() - newHeight) / 2, rect.width(), newHeight);
    } else if (lhs > rhs) {
        const int newWidth = int(qint64(rect.height()) * width / height);
        out = QRect(rect.left() + (rect.width() - newWidth) / 2, rect.top(), newWidth, rect.height());
    }
    return out;
}
