#include "data/file/historyfile.h"

#include "platform/archive/archive.h"
#include "platform/core/wholefile.h"

#include <QBuffer>
#include <QFile>

namespace {

// A list as the framework's string array stores it: its count, then each
// string. An empty string still takes its length byte.
QStringList ReadList(CArchive& ar)
{
    const quint64 count = ar.ReadCount(1);
    QStringList list;
    list.reserve(static_cast<qsizetype>(count));
    for (quint64 i = 0; i < count; ++i) {
        QString s;
        ar >> s;
        list.append(s);
    }
    return list;
}

void WriteList(CArchive& ar, const QStringList& list)
{
    ar.WriteCount(static_cast<quint64>(list.size()));
    for (const QString& s : list)
        ar << s;
}

} // namespace

HistoryLists ReadHistoryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        AfxThrowArchiveException(CArchiveException::genericException, path, file.errorString());
    if (file.size() > kMaxHistoryFileSize)
        AfxThrowArchiveException(CArchiveException::badIndex, path,
                                 QStringLiteral("the file is larger than a history file can be"));
    // Read into memory first: the archive then knows exactly how many bytes
    // every count may claim.
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load, 4096);
    ar.m_strFileName = path;
    HistoryLists lists;
    lists.dealers = ReadList(ar);
    lists.locations = ReadList(ar);
    lists.gradingServices = ReadList(ar);
    return lists;
}

void WriteHistoryFile(const QString& path, const HistoryLists& lists)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::store, 4096);
        ar.m_strFileName = path;
        WriteList(ar, lists.dealers);
        WriteList(ar, lists.locations);
        WriteList(ar, lists.gradingServices);
        ar.Close();
    }
    // The old file stays whole until all of the new one is on the disk.
    QString reason;
    if (!wholefile::Write(path, bytes, &reason))
        AfxThrowArchiveException(CArchiveException::genericException, path, reason);
}
