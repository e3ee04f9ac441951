#include "data/file/historyfile.h"

#include "platform/archive/archive.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        AfxThrowArchiveException(CArchiveException::genericException, path, file.errorString());
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_strFileName = path;
        WriteList(ar, lists.dealers);
        WriteList(ar, lists.locations);
        WriteList(ar, lists.gradingServices);
        ar.Close();
    }
    if (!file.commit())
        AfxThrowArchiveException(CArchiveException::genericException, path, file.errorString());
}
