/*
 * Builds the page's UTF-8 bytes in m_bytes, converting and escaping each appended string in one
 * pass, and either keeps them all for Finished and Save or, once Open or OpenWhole is called,
 * drains them to a file each time WriteOut runs. The closing body and html tags are never held in
 * m_bytes; PageEnd adds them at Finished, Save or Commit. An opened page keeps only its first
 * write failure in m_writeError, and Commit reports it and discards the file, so the order is Open
 * or OpenWhole, the appends, then Commit or Discard; the destructor discards whatever was not
 * committed.
 */
#include "platform/output/htmlpage.h"

#include "platform/core/wholefile.h"

#include <cstring>

namespace output {

namespace {

QString PageEnd()
{
    return QStringLiteral("</body>") + QLatin1String(CHtmlPage::kLineEnd) + QStringLiteral("</html>") +
           QLatin1String(CHtmlPage::kLineEnd);
}

} // namespace

// No file is open yet, so the head stays in m_bytes until Open or OpenWhole writes it out.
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

CHtmlPage::~CHtmlPage()
{
    Discard();
}

QString CHtmlPage::Finished() const
{
    return QString::fromUtf8(m_bytes) + PageEnd();
}

// Example: "a<é" is three units, so 18 bytes are reserved; it writes "a", "&lt;" and the two bytes
// of é, seven in all, and the rest is cut off at the end.
void CHtmlPage::AppendUtf8Of(QStringView text, bool escape)
{
    // Room for the longest outcome: an entity of six bytes a character.
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + text.size() * 6);
    char* const begin = m_bytes.data();
    char* out = begin + start;
    const char16_t* const units = text.utf16();
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = units[i];
        if (c >= 0x80) {
            // A run of other characters is converted whole, so that a pair
            // of surrogates stays together and a lone one becomes what
            // toUtf8 makes of it.
            qsizetype end = i + 1;
            while (end < text.size() && units[end] >= 0x80)
                ++end;
            const QByteArray run = text.mid(i, end - i).toUtf8();
            std::memcpy(out, run.constData(), size_t(run.size()));
            out += run.size();
            i = end;
            continue;
        }
        const char* entity = nullptr;
        if (escape) {
            switch (c) {
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'&':
                entity = "&amp;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            default:
                break;
            }
        }
        if (entity) {
            const size_t n = std::strlen(entity);
            std::memcpy(out, entity, n);
            out += n;
        } else {
            *out++ = char(c);
        }
        ++i;
    }
    // Drops the room reserved but not used.
    m_bytes.truncate(out - begin);
}

// Example: "a<b" appends "a", then "&lt;", then the remaining "b" after the loop.
void CHtmlPage::AppendEscapedText(QString& target, const QString& text)
{
    // Runs without a character to escape are appended whole.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text.at(i).unicode()) {
        case u'<':
            entity = QLatin1String("&lt;");
            break;
        case u'>':
            entity = QLatin1String("&gt;");
            break;
        case u'&':
            entity = QLatin1String("&amp;");
            break;
        case u'"':
            entity = QLatin1String("&quot;");
            break;
        default:
            continue;
        }
        target.append(QStringView(text).mid(from, i - from));
        target += entity;
        from = i + 1;
    }
    // What follows the last escaped character, or the whole text when there was none.
    target.append(QStringView(text).mid(from));
}

bool CHtmlPage::Save(const QString& path, QString* error) const
{
    return wholefile::Write(path, m_bytes + PageEnd().toUtf8(), error);
}

// The new file takes m_file only once it has opened; WriteOut then writes the head and anything
// appended so far.
bool CHtmlPage::Open(const QString& path, QString* error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_writeError.clear();
    WriteOut();
    return true;
}

bool CHtmlPage::OpenWhole(const QString& path, QString* error)
{
    auto whole = std::make_unique<CWholeFile>(path);
    if (!whole->Open(error))
        return false;
    m_whole = std::move(whole);
    m_writeError.clear();
    WriteOut();
    return true;
}

void CHtmlPage::WriteOut()
{
    // The held bytes are dropped even after a failure, so the page stops growing in memory.
    if (m_whole) {
        // The first failed write's cause stays; the rest are not tried.
        if (m_writeError.isEmpty() && !m_whole->Write(m_bytes))
            m_writeError = m_whole->Failure();
        m_bytes.resize(0);
        return;
    }
    if (!m_file)
        return;
    // Whole pieces of markup only: a character never splits between slices.
    // A write the disk takes in part is tried again for the rest, which
    // then fails with the cause (the disk is full).
    const QByteArray& bytes = m_bytes;
    // done counts the bytes the file has taken; a write that takes none ends the loop with its
    // cause.
    for (qint64 done = 0; m_writeError.isEmpty() && done < bytes.size();) {
        const qint64 n = m_file->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            m_writeError = m_file->errorString();
        else
            done += n;
    }
    // The buffer keeps its room for the next slice.
    m_bytes.resize(0);
}

// The page end is appended and written first, and the whole file is committed only when no write
// before it failed; either cause comes back in *error.
bool CHtmlPage::Commit(QString* error)
{
    if (m_whole) {
        Append(PageEnd());
        WriteOut();
        QString reason = m_writeError;
        if (reason.isEmpty() && m_whole->Commit(&reason)) {
            m_whole.reset();
            return true;
        }
        if (error)
            *error = reason;
        Discard();
        return false;
    }
    // A page never opened has no file to commit; *error is not set.
    if (!m_file)
        return false;
    Append(PageEnd());
    WriteOut();
    if (m_writeError.isEmpty() && !m_file->flush())
        m_writeError = m_file->errorString();
    // Closed whether or not the writes succeeded, so Discard can then remove it.
    m_file->close();
    if (m_writeError.isEmpty()) {
        m_file.reset();
        return true;
    }
    if (error)
        *error = m_writeError;
    Discard();
    return false;
}

// A second call, or one after a Commit that succeeded, does nothing, since both pointers are null
// by then.
void CHtmlPage::Discard()
{
    if (m_whole) {
        m_whole->Discard();
        m_whole.reset();
    }
    if (!m_file)
        return;
    m_file->close();
    m_file->remove();
    m_file.reset();
}

bool CHtmlPage::SaveText(const QString& path, const QString& text, QString* error)
{
    return wholefile::Write(path, text.toUtf8(), error);
}

} // namespace output
