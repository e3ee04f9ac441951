// The pictures the picture pane decoded, each with the bytes of the file it
// came from. The pane asks again on every hint that shows or draws a record;
// a file that still holds the same bytes gives back the picture decoded
// before, so only a record or a file that changed is decoded again.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CImage;

class CHeldPictures
{
public:
    // Turns a file's bytes into its picture (CImage::LoadData unless set).
    using Decoder = std::function<void(CImage& picture, const QByteArray& bytes)>;

    CHeldPictures();
    ~CHeldPictures();
    CHeldPictures(const CHeldPictures&) = delete;
    CHeldPictures& operator=(const CHeldPictures&) = delete;

    // An empty decoder restores CImage::LoadData.
    void SetDecoder(Decoder decode);

    // The picture of each path, in order: null for an empty path or no file
    // there, an empty picture for a file that cannot be read. The pictures
    // held from the last call whose file still holds the same bytes are
    // given again, not decoded; the held pictures are then these.
    QList<std::shared_ptr<CImage>> Read(const QStringList& paths);

private:
    struct Held
    {
        QString path;
        QByteArray bytes;
        std::shared_ptr<CImage> picture;
    };

    Decoder m_decode;
    QList<Held> m_held;
};
