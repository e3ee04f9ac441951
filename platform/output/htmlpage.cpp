#include "platform/output/htmlpage.h"

#include <QSaveFile>

namespace output {

CHtmlPage::CHtmlPage(const QString& title, const QString& style)
{
    Line(QStringLiteral("<!DOCTYPE html>"));
    Line(QStringLiteral("<html>"));
    Line(QStringLiteral("<head>"));
    Line(QStringLiteral("<meta charset=\"utf-8\">"));
    if (!title.isEmpty())
        Line(QStringLiteral("<title>") + Escape(title) + QStringLiteral("</title>"));
    if (!style.isEmpty())
        Line(QStringLiteral("<style>") + style + QStringLiteral("</style>"));
    Line(QStringLiteral("</head>"));
    Line(QStringLiteral("<body>"));
}

QString CHtmlPage::Finished() const
{
    return m_text + QStringLiteral("</body>") + kLineEnd + QStringLiteral("</html>") + kLineEnd;
}

bool CHtmlPage::Save(const QString& path, QString* error) const
{
    return SaveText(path, Finished(), error);
}

bool CHtmlPage::SaveText(const QString& path, const QString& text, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace output
