#include "platform/ui/celltext.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace celltext {

namespace {

// A line's text without the blanks and line breaks it ends with.
QString LineText(const QString& text, int start, int length)
{
    QString line = text.mid(start, length);
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
        line.chop(1);
    return line;
}

// A text of one line that fits the width, not ending in a blank (which a
// wrapped line drops).
bool FitsOneLine(const QFontMetrics& metrics, const QString& text, int width)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return metrics.horizontalAdvance(text) <= width;
}

} // namespace

QString OneLine(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

QString Wrapped(const QFont& font, const QString& text, const QSize& size)
{
    const QFontMetrics metrics(font);
    // Most cells hold one short line: it stands as it is, without a layout
    // of its own (a list paints thousands of cells a page).
    if (FitsOneLine(metrics, text, size.width()))
        return text;
    const int spacing = metrics.lineSpacing();
    const int fitting = std::max(1, spacing > 0 ? size.height() / spacing : 1);
    const int width = std::max(0, size.width());

    QString prepared = text;
    prepared.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    bool cut = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // No more room, or a word (a number) wider than the line: this
        // line shows the rest cut at its end. A number is never split.
        if (lines.size() == fitting || line.naturalTextWidth() > width) {
            if (lines.size() == fitting)
                lines.removeLast();
            else
                lastStart = line.textStart();
            cut = true;
            break;
        }
        lastStart = line.textStart();
        lines << LineText(prepared, line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (cut) {
        QString rest = prepared.mid(lastStart);
        rest.replace(QChar::LineSeparator, u' ');
        lines << OneLine(metrics, rest.simplified(), width);
    }
    return lines.join(u'\n');
}

} // namespace celltext
