#include "reports/engine/htmlcontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace rpt {

namespace {

constexpr qint64 kMaxHtmlFile = 1024 * 1024;

bool IsHtmlName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

// The file's text; a null string when it cannot be read or is too large.
QString ReadSmallFile(const QString& path)
{
    QFile f(path);
    if (f.size() > kMaxHtmlFile || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The HTML file a project names inside the folder, after links are
// followed; empty when the name leads anywhere else.
QString FileInsideFolder(const QString& name, const QString& folder)
{
    if (folder.isEmpty() || name.contains(QChar(0)) || !QFileInfo(name).isRelative())
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(QDir(folder).filePath(name)).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty() || !target.startsWith(root + QLatin1Char('/')))
        return QString();
    if (!IsHtmlName(target) || !QFileInfo(target).isFile())
        return QString();
    return target;
}

} // namespace

QString HtmlToShow(const Value& value, const QString& reportsFolder)
{
    const QString text = value.ToDisplayText();
    if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('<')))
        return text;
    QString file;
    if (value.type == ValueType::Html && !value.null)
        file = QFileInfo(text).isFile() ? text : QString();
    else
        file = FileInsideFolder(text.trimmed(), reportsFolder);
    if (!file.isEmpty()) {
        const QString html = ReadSmallFile(file);
        if (!html.isNull())
            return html;
    }
    return Qt::convertFromPlainText(text);
}

} // namespace rpt
