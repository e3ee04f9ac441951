/*
 * Reads the picture for each path in a list, reusing the picture decoded on the previous call when
 * a path's file still holds identical bytes. Every file is read again on each call; only the
 * decode is skipped.
 */
#include "images/heldpictures.h"

#include "data/pictures/image.h"

#include <QFileInfo>
#include <optional>

CHeldPictures::CHeldPictures() = default;
CHeldPictures::~CHeldPictures() = default;

void CHeldPictures::SetDecoder(Decoder decode)
{
    m_decode = std::move(decode);
}

QList<std::shared_ptr<CImage>> CHeldPictures::Read(const QStringList& paths)
{
    QList<std::shared_ptr<CImage>> pictures;
    QList<Held> held;
    for (const QString& path : paths) {
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            pictures << nullptr;
            continue;
        }
        const std::optional<QByteArray> bytes = CImage::ReadFile(path);
        if (!bytes) {
            pictures << std::make_shared<CImage>();
            continue;
        }
        std::shared_ptr<CImage> picture;
        // A held picture is reused only when the path and the full file contents both match; a
        // renamed file with the same bytes is decoded again.
        for (const Held& before : std::as_const(m_held)) {
            if (before.path == path && before.bytes == *bytes) {
                picture = before.picture;
                break;
            }
        }
        if (!picture) {
            picture = std::make_shared<CImage>();
            if (m_decode)
                m_decode(*picture, *bytes);
            else
                picture->LoadData(*bytes);
        }
        held.append(Held{path, *bytes, picture});
        pictures << picture;
    }
    // The held list is replaced, not merged, so paths not read this time lose their cached
    // picture.
    m_held = std::move(held);
    return pictures;
}
