// A file whose writes are all or nothing. A write the system takes only in
// part (the disk filled up under it) is tried again for the rest, which then
// fails with the system's cause; the first cause stays, so that a writer
// that does not look at its writes' results (the PDF writer, an image
// encoder) still leaves a failure the output can report. The file keeps its
// own buffer: Qt's would turn a part write into a failure without cause.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rpt {

class CCheckedFile : public QFile
{
public:
    explicit CCheckedFile(const QString& path) : QFile(path) {}
    ~CCheckedFile() override
    {
        if (isOpen())
            close();
    }
    CCheckedFile(const CCheckedFile&) = delete;
    CCheckedFile& operator=(const CCheckedFile&) = delete;

    bool open(OpenMode mode) override { return QFile::open(mode | QIODevice::Unbuffered); }
    // A writer that goes back (the TIFF header's offsets) finds what it
    // wrote in place.
    bool seek(qint64 pos) override
    {
        WriteOut();
        return QFile::seek(pos);
    }
    qint64 size() const override
    {
        const_cast<CCheckedFile*>(this)->WriteOut();
        return QFile::size();
    }
    void close() override
    {
        WriteOut();
        QFile::close();
    }
    // Writes what is held; false once any write has failed.
    bool Drain()
    {
        WriteOut();
        return !WriteFailed();
    }
    // Whether a write failed since the file was opened; its cause.
    bool WriteFailed() const { return !m_cause.isEmpty(); }
    const QString& WriteFailure() const { return m_cause; }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (WriteFailed())
            return -1;
        m_pending.append(data, len);
        if (m_pending.size() >= kChunk)
            WriteOut();
        return WriteFailed() ? -1 : len;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;

    void WriteOut()
    {
        if (m_pending.isEmpty())
            return;
        qint64 done = 0;
        while (!WriteFailed() && done < m_pending.size()) {
            const qint64 n = QFile::writeData(m_pending.constData() + done, m_pending.size() - done);
            if (n > 0)
                done += n;
            else if (error() != QFileDevice::NoError)
                m_cause = errorString();
            else
                m_cause = QStringLiteral("The disk takes no more");
        }
        m_pending.clear();
    }

    QByteArray m_pending;
    QString m_cause;
};

} // namespace rpt
