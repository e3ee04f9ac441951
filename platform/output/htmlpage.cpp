#include "platform/output/htmlpage.h"

#include "platform/core/wholefile.h"

namespace output {

namespace {

QString PageEnd()
{
    return QStringLiteral("</body>") + QLatin1String(CHtmlPage::kLineEnd) + QStringLiteral("</html>") +
           QLatin1String(CHtmlPage::kLineEnd);
}

} // namespace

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
    return m_text + PageEnd();
}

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
    target.append(QStringView(text).mid(from));
}

bool CHtmlPage::Save(const QString& path, QString* error) const
{
    return SaveText(path, Finished(), error);
}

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
    if (m_whole) {
        // The first failed write's cause stays; the rest are not tried.
        if (m_writeError.isEmpty() && !m_whole->Write(m_text.toUtf8()))
            m_writeError = m_whole->Failure();
        m_text.resize(0);
        return;
    }
    if (!m_file)
        return;
    // Whole pieces of markup only: a character never splits between slices.
    // A write the disk takes in part is tried again for the rest, which
    // then fails with the cause (the disk is full).
    const QByteArray bytes = m_text.toUtf8();
    for (qint64 done = 0; m_writeError.isEmpty() && done < bytes.size();) {
        const qint64 n = m_file->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            m_writeError = m_file->errorString();
        else
            done += n;
    }
    // The buffer keeps its room for the next slice.
    m_text.resize(0);
}

bool CHtmlPage::Commit(QString* error)
{
    if (m_whole) {
        m_text += PageEnd();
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
    if (!m_file)
        return false;
    m_text += PageEnd();
    WriteOut();
    if (m_writeError.isEmpty() && !m_file->flush())
        m_writeError = m_file->errorString();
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
