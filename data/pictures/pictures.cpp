#include "data/pictures/pictures.h"

#include "data/pictures/dibformat.h"
#include "data/pictures/image.h"
#include "data/session/folders.h"
#include "platform/ui/prompt.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QStringList>

QImage ClipboardImage()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->image() : QImage();
}

QString ChooseImageFile()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    FileDialogRequest request;
    request.filter = QStringLiteral("All Image Files|") + patterns.join(u';') + QStringLiteral("||");
    request.preview = true;
    request.help = HelpContext::PictureFile;
    const FileDialogResult result = Prompts().GetOpenFileName(request);
    // File dialogs share the process's current folder: put it back.
    QDir::setCurrent(GetProgramFolder());
    return result.accepted ? result.path : QString();
}

CImage* LoadImageFromFile()
{
    const QString path = ChooseImageFile();
    if (path.isEmpty())
        return nullptr;
    // A file that does not load leaves the picture empty.
    auto* picture = new CImage;
    picture->Load(path);
    return picture;
}

QImage CreateBitmapFromDIB(const QByteArray& packedDib)
{
    // The one checked reader: pixels that are not all there give nothing,
    // and the picture comes out in full colour, values past a short colour
    // table black.
    return dib::DecodeDib(packedDib);
}

QRect& FitRectToAspect(QRect& out, int width, int height, const QRect& rect)
{
    out = rect;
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

QRect& FitSizeToRect(QRect& out, const QRect& rect, int width, int height)
{
    out = rect;
    if (width <= 0 || height <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return out;
    // Compare width/height ratios without rounding: rw/rh against w/h.
    const qint64 lhs = qint64(rect.width()) * height;
    const qint64 rhs = qint64(width) * rect.height();
    if (lhs < rhs) {
        const int newHeight = int(qint64(rect.width()) * height / width);
        out = QRect(rect.left(), rect.top() + (rect.height() - newHeight) / 2, rect.width(), newHeight);
    } else if (lhs > rhs) {
        const int newWidth = int(qint64(rect.height()) * width / height);
        out = QRect(rect.left() + (rect.width() - newWidth) / 2, rect.top(), newWidth, rect.height());
    }
    return out;
}
