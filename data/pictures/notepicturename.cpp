#include "data/pictures/notepicturename.h"

#include <QDir>
#include <QRegularExpression>

namespace notepicture {

QString FileName(qint32 noteId, int number)
{
    return QStringLiteral("BankNote%1(%2).jpg").arg(noteId).arg(number);
}

QString PathIn(const QString& folder, qint32 noteId, int number)
{
    return QDir(folder).filePath(FileName(noteId, number));
}

std::optional<Named> Parse(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^BankNote(-?\\d{1,10})\\(([1-4])\\)\\.jpg$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const Named named{m.captured(1).toInt(&ok), m.captured(2).toInt()};
    // Only the name FileName makes: "BankNote007(1).jpg" names no note.
    if (!ok || FileName(named.noteId, named.number) != fileName)
        return std::nullopt;
    return named;
}

} // namespace notepicture
