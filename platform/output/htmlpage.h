// An HTML page for the report engine's web page output and the lists' HTML
// export alike: UTF-8, lines ending in CR LF, texts escaped by the caller
// through Escape. Either built in memory and saved whole (a failed save
// leaves no half-written page), or opened on its file and written out a
// slice at a time as it grows, so that a long page never waits for one
// large write; Discard removes such a file unfinished. Opened whole, the
// page grows in a new file beside its target that replaces the target only
// once committed complete.
#pragma once

#include "platform/core/wholefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>
#include <memory>

namespace output {

class CHtmlPage
{
public:
    // The page's head: its title (escaped here; none when empty) and a style
    // sheet (none when empty).
    explicit CHtmlPage(const QString& title, const QString& style = QString());
    ~CHtmlPage();
    CHtmlPage(const CHtmlPage&) = delete;
    CHtmlPage& operator=(const CHtmlPage&) = delete;

    // Markup as it is.
    void Append(const QString& markup)
    {
        AppendUtf8Of(markup, false);
        WriteSlice();
    }
    // Markup already in UTF-8, as it is (a piece made once for many rows).
    void AppendUtf8(QByteArrayView markup)
    {
        m_bytes.append(markup);
        WriteSlice();
    }
    // Text escaped as Escape does, without a copy of its own.
    void AppendEscaped(const QString& text)
    {
        AppendUtf8Of(text, true);
        WriteSlice();
    }
    // Markup and a line end.
    void Line(const QString& markup)
    {
        AppendUtf8Of(markup, false);
        m_bytes.append(kLineEnd);
        WriteSlice();
    }

    // The whole page, body and html closed (a page held in memory).
    QString Finished() const;
    // Writes the finished page to path; false with the reason in *error.
    bool Save(const QString& path, QString* error) const;

    // Writes the page to path from here on: what it holds now at once, the
    // rest a slice at a time. False with the reason in *error.
    bool Open(const QString& path, QString* error);
    // Writes the page as Open does, to a new file beside path that takes
    // path's place on Commit: a page discarded or failed leaves the target
    // as it was.
    bool OpenWhole(const QString& path, QString* error);
    // Writes the end of an opened page and closes its file; false with the
    // reason in *error (the file is removed then).
    bool Commit(QString* error);
    // Closes an opened page unfinished and removes its file.
    void Discard();

    static QString Escape(const QString& text) { return text.toHtmlEscaped(); }
    // Appends text to target escaped as Escape does.
    static void AppendEscapedText(QString& target, const QString& text);
    // Writes text to path whole, as UTF-8; false with the reason in *error.
    static bool SaveText(const QString& path, const QString& text, QString* error);

    static constexpr const char* kLineEnd = "\r\n";
    // Bytes held before an opened page writes them out.
    static constexpr qsizetype kSliceBytes = 256 * 1024;

private:
    void WriteSlice()
    {
        if ((m_file || m_whole) && m_bytes.size() >= kSliceBytes)
            WriteOut();
    }
    // Appends text as UTF-8, escaped as Escape does when escape is set.
    void AppendUtf8Of(QStringView text, bool escape);
    // Writes what the page holds to its file and empties it.
    void WriteOut();

    // The page as UTF-8, the bytes the file gets: most of a page is markup
    // and plain text, copied once instead of kept as UTF-16 and converted.
    QByteArray m_bytes;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<CWholeFile> m_whole;
    QString m_writeError; // the first failed write of an opened page
};

} // namespace output
