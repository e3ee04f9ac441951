// Hands one byte string to every reader of bitmap bytes in the picture code
// and keeps what each answered.
#pragma once

#include "data/pictures/dibformat.h"
#include "data/pictures/pictures.h"
#include "images/dib.h"
#include "images/dib3.h"
#include "images/dibapi.h"
#include "images/dibprint.h"
#include "images/scanstatic.h"
#include "images/streamdib.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

struct FuzzReaderResults
{
    QImage decodedFile; // the shared decoder on the file image
    int cdibRead = 0;   // CDib::Read
    bool cdibFromHandle = false;
    qint64 cdib3Read = 0; // CDib3::ReadFromHandle
    bool streamLoaded = false;
    bool scanStaticTook = false; // CScanStatic::SetDib
    bool oleShown = false;       // the OLE object road
    QByteArray openedFile;       // OpenDibFile
    QImage picture;              // CreateBitmapFromDIB: imported, scanned and pasted pictures
    QByteArray pictureJpeg;      // that picture as the import writes it
};

// The bytes of an OLE object field holding the file as a Paintbrush
// picture: the field header, then the OLE 1.0 object with its native data.
inline QByteArray OleObjectBytes(const QByteArray& file)
{
    QByteArray out;
    const auto u16 = [&out](quint16 v) { out += char(v & 0xFF), out += char(v >> 8); };
    const auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    const auto name = [&](const QByteArray& text) {
        u32(quint32(text.size() + 1));
        out += text;
        out += char(0);
    };
    u16(0x1C15);
    u16(20); // field header length
    out += QByteArray(16, '\0');
    u32(0x0501);
    u32(2); // embedded
    name("PBrush");
    name("");
    name("");
    u32(quint32(file.size()));
    out += file;
    return out;
}

inline FuzzReaderResults RunEveryDibReader(const QByteArray& file, const QString& scratchDir)
{
    FuzzReaderResults r;
    r.decodedFile = dib::DecodeBmpFile(file);
    const QByteArray packed = file.mid(dib::kFileHeaderSize);
    dib::DecodeDib(packed);
    dib::DecodeDib(file);
    MakeDibPalette(packed);
    r.picture = CreateBitmapFromDIB(packed);
    if (!r.picture.isNull()) {
        QBuffer jpeg(&r.pictureJpeg);
        jpeg.open(QIODevice::WriteOnly);
        r.picture.save(&jpeg, "JPEG");
    }
    ResampleDibHandle(packed, 3, 2);
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CDib dib;
        r.cdibRead = dib.Read(&buffer);
        if (r.cdibRead == 0) {
            dib.ToImage();
            dib.GetPixel(0, 0);
        }
    }
    {
        CDib dib;
        r.cdibFromHandle = dib.LoadFromHandle(packed);
        CDib fitted;
        fitted.FitFromHandle(packed, 4, 4);
    }
    {
        CDib3 dib;
        r.cdib3Read = dib.ReadFromHandle(file);
        QImage canvas(8, 8, QImage::Format_RGB32);
        QPainter painter(&canvas);
        dib.Paint(&painter, QRect(0, 0, 8, 8), QRect(0, 0, dib.GetWidth(), dib.GetHeight()));
    }
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CStreamDib stream;
        r.streamLoaded = stream.LoadFromStream(&buffer);
    }
    {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        ReadDibBitmapInfo(&buffer);
        const QString path = QDir(scratchDir).filePath(QStringLiteral("fuzz.bmp"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(file);
            f.close();
        }
        r.openedFile = OpenDibFile(path);
        QImage page(16, 16, QImage::Format_RGB32);
        QPainter painter(&page);
        DibPrintContext context{&painter, QRect(0, 0, 16, 16), path};
        PrintDibStretched(&context);
        PrintDibFitted(&context, packed);
    }
    {
        CScanStatic control;
        control.resize(8, 8);
        r.scanStaticTook = control.SetDib(packed);
        QImage canvas(8, 8, QImage::Format_RGB32);
        QPainter painter(&canvas);
        control.Paint(painter);
        r.oleShown = control.SetOleObjectBytes(OleObjectBytes(file));
        control.Paint(painter);
    }
    return r;
}
