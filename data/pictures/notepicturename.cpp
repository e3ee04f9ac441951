/*
 * Builds note picture file names and paths. It parses a name back only when rebuilding it gives
 * exactly the same text.
 */
#include "data/pictures/notepicturename.h"

#include <QRegularExpression>

namespace notepicture {

QString FileName(qint32 noteId, int number)
{
    return QLatin1String("BankNote") + QString::number(noteId) + u'(' + QString::number(number) +
           QLatin1String(").jpg");
}

QString InFolder(const QString& folder, const QString& name)
{
    QStringView dir(folder);
    // An empty folder becomes "." and a trailing slash is dropped except on "/" alone, so "pics/"
    // gives "pics/name" and "/" gives "/name".
    if (dir.isEmpty())
        dir = u".";
    else if (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    QString path = dir.toString();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + name;
}

QString PathIn(const QString& folder, qint32 noteId, int number)
{
    return InFolder(folder, FileName(noteId, number));
}

std::optional<Named> Parse(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^BankNote(-?\\d{1,10})\\(([1-4])\\)\\.jpg$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    // toInt fails on ten digits beyond the qint32 range, such as "9999999999", and the name is
    // then refused.
    const Named named{m.captured(1).toInt(&ok), m.captured(2).toInt()};
    // Only the name FileName makes: "BankNote007(1).jpg" names no note.
    if (!ok || FileName(named.noteId, named.number) != fileName)
        return std::nullopt;
    return named;
}

} // namespace notepicture
