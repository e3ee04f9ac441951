#include "app/backup/backupnames.h"

#include <QRegularExpression>

namespace {

// Rewrites a QLocale date or time format outside its quoted literals:
// drops the time zone (with the blank or brackets around it) and widens a
// two-digit year to four digits.
QString AdjustFormat(const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == u't') {
            while (!out.isEmpty() && (out.back().isSpace() || out.back() == u'('))
                out.chop(1);
            i += run;
            if (i < format.size() && format[i] == u')')
                ++i;
            continue;
        }
        out += (c == u'y' && run == 2) ? QStringLiteral("yyyy") : format.mid(i, run);
        i += run;
    }
    return out.trimmed();
}

} // namespace

namespace backupnames {

QString BackupFileName(const QDateTime& when, const QLocale& locale)
{
    QString date = locale.toString(when.date(), AdjustFormat(locale.dateFormat(QLocale::ShortFormat)));
    QString time = locale.toString(when.time(), AdjustFormat(locale.timeFormat(QLocale::LongFormat)));
    date.replace(u'/', u'_');
    time.replace(u':', u'_');
    // A slash cannot be part of a file name; a locale writing one in its
    // time gets the same treatment as the date.
    time.replace(u'/', u'_');
    return QStringLiteral("Backup_") + date + u'_' + time + QStringLiteral(".zip");
}

bool IsProgramPicture(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:BankNote|Customer|Dealer|Set)\\d+|Query_.+)\\(\\d+\\)\\.[jJ][pP][gG]$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace backupnames
