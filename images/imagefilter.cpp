/*
 * Builds one "All Image Files" filter entry with a *.ext pattern per QImageReader format, joined
 * by semicolons.
 */
#include "images/imagefilter.h"

#include <QImageReader>
#include <QStringList>

QString ImageImportFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("All Image Files|") + patterns.join(u';') + QStringLiteral("||");
}
