// A printed PDF's pages as text lines, to compare the pages of two runs.
#pragma once

#include "report_fixture.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace reporttest {

// Each page's lines, their runs of spaces made one, the page count left
// out ("of 12", "of at least 5").
inline QList<QStringList> PageLines(const QString& pdf)
{
    static const QRegularExpression count(QStringLiteral("\\bof (at least )?\\d+\\b"));
    QList<QStringList> pages;
    for (const QString& chunk : rtest::PdfText(pdf, true).split(QChar(u'\f'))) {
        QStringList lines;
        for (const QString& line : chunk.split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified().replace(count, QStringLiteral("of")));
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

} // namespace reporttest
