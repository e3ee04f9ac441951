#include "reports/engine/htmlcontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QVariant>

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

// The file a path leads to when it lies inside the folder, after links are
// followed; empty when it leads anywhere else.
QString InsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.contains(QChar(0)))
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty() || !target.startsWith(root + QLatin1Char('/')) ||
        !QFileInfo(target).isFile())
        return QString();
    return target;
}

// The HTML file a project names inside the folder, relative to it.
QString HtmlFileInsideFolder(const QString& name, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(name).isRelative())
        return QString();
    const QString target = InsideFolder(QDir(folder).filePath(name), folder);
    return IsHtmlName(target) ? target : QString();
}

QImage Blank()
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    return pixel;
}

} // namespace

ReportHtml HtmlToShow(const Value& value, const QString& reportsFolder)
{
    ReportHtml out;
    out.reportsFolder = reportsFolder;
    out.programPage = value.type == ValueType::Html && !value.null;
    const QString text = value.ToDisplayText();
    if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('<'))) {
        out.html = text;
        return out;
    }
    QString file;
    if (out.programPage)
        file = QFileInfo(text).isFile() ? text : QString();
    else
        file = HtmlFileInsideFolder(text.trimmed(), reportsFolder);
    if (!file.isEmpty()) {
        out.html = ReadSmallFile(file);
        if (!out.html.isNull()) {
            // The page's own links are relative to it.
            if (out.programPage)
                out.reportsFolder = QFileInfo(file).absolutePath();
            return out;
        }
    }
    out.html = Qt::convertFromPlainText(text);
    return out;
}

CReportHtmlDocument::CReportHtmlDocument(const ReportHtml& html)
    : m_folder(html.reportsFolder), m_anywhere(html.programPage)
{
    if (!m_folder.isEmpty())
        setBaseUrl(QUrl::fromLocalFile(QDir(m_folder).absolutePath() + QLatin1Char('/')));
}

QVariant CReportHtmlDocument::loadResource(int type, const QUrl& name)
{
    if (m_anywhere)
        return QTextDocument::loadResource(type, name);
    // A project's markup: files inside the reports folder, nothing else (no
    // other file, no network). A refused picture is a blank pixel: given
    // nothing, the layout would load the named file itself.
    const QVariant refused = type == ImageResource ? QVariant(Blank()) : QVariant();
    const QUrl url = name.isRelative() ? baseUrl().resolved(name) : name;
    if (!url.isLocalFile())
        return refused;
    const QString file = InsideFolder(url.toLocalFile(), m_folder);
    if (file.isEmpty())
        return refused;
    QFile f(file);
    if (f.size() > kMaxHtmlFile || !f.open(QIODevice::ReadOnly))
        return refused;
    return f.readAll();
}

} // namespace rpt
