// An HTML page for the report engine's web page output and the lists' HTML
// export alike: built in memory, UTF-8, lines ending in CR LF, texts escaped
// by the caller through Escape, and saved whole (a failed save leaves no
// half-written page).
#pragma once

#include <QString>

namespace output {

class CHtmlPage
{
public:
    // The page's head: its title (escaped here; none when empty) and a style
    // sheet (none when empty).
    explicit CHtmlPage(const QString& title, const QString& style = QString());

    // Markup as it is.
    void Append(const QString& markup) { m_text += markup; }
    // Markup and a line end.
    void Line(const QString& markup) { m_text += markup + kLineEnd; }

    // The whole page, body and html closed.
    QString Finished() const;
    // Writes the finished page to path; false with the reason in *error.
    bool Save(const QString& path, QString* error) const;

    static QString Escape(const QString& text) { return text.toHtmlEscaped(); }
    // Writes text to path whole, as UTF-8; false with the reason in *error.
    static bool SaveText(const QString& path, const QString& text, QString* error);

    static constexpr const char* kLineEnd = "\r\n";

private:
    QString m_text;
};

} // namespace output
