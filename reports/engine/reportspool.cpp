/*
 * Records a run's defined values and print events as a binary QDataStream in a temporary file and
 * reads them back in the same order. Each record starts with a one-byte tag. A Define record adds
 * the slot, the type, the null flag and, unless null, a payload chosen by type, and Replay reads
 * exactly the fields WriteDefine wrote. Open must come first, and writer and reader pin the same
 * stream version.
 */
#include "reports/engine/reportspool.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

namespace rpt {

// Auto-removal is turned off and the file is closed here so that deletion happens on a pool
// thread, not in the destructor. A spool that was never opened has nothing to delete.
CReportSpool::~CReportSpool()
{
    if (!m_file.isOpen())
        return;
    const QString name = m_file.fileName();
    m_file.setAutoRemove(false);
    m_file.close();
    // The global pool finishes its tasks before the program ends, so no
    // spool is left behind.
    QThreadPool::globalInstance()->start([name] { QFile::remove(name); });
}

bool CReportSpool::Open()
{
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/marrowdale-report-XXXXXX.spool"));
    if (!m_file.open())
        return false;
    m_out.setDevice(&m_file);
    m_out.setVersion(QDataStream::Qt_6_4);
    return true;
}

void CReportSpool::WriteDefine(int slot, const Value& v)
{
    m_out << quint8(Event::Define) << qint32(slot) << quint8(v.type) << v.null;
    if (v.null)
        return;
    // Dates travel as Julian day numbers. Every type not listed, text, HTML, picture and bar code,
    // writes its text followed by the symbology byte.
    switch (v.type) {
    case ValueType::Number:
        m_out << v.number << v.money;
        break;
    case ValueType::Date:
        m_out << qint64(v.date.toJulianDay());
        break;
    case ValueType::Bool:
        m_out << v.boolean;
        break;
    default:
        m_out << v.text << quint8(v.symbology);
        break;
    }
}

void CReportSpool::WriteEvent(Event e)
{
    m_out << quint8(e);
}

bool CReportSpool::Close()
{
    return m_out.status() == QDataStream::Ok && m_file.flush();
}

bool CReportSpool::Replay(const std::function<void(int, const Value&)>& define,
                          const std::function<bool(Event)>& call)
{
    if (!m_file.seek(0))
        return false;
    QDataStream in(&m_file);
    in.setVersion(QDataStream::Qt_6_4);
    const qint64 end = m_file.size();
    // Reading stops at the file's end or at the first stream error, such as a truncated record.
    while (m_file.pos() < end && in.status() == QDataStream::Ok) {
        quint8 tag = 0;
        in >> tag;
        if (tag != quint8(Event::Define)) {
            if (!call(static_cast<Event>(tag)))
                break;
            continue;
        }
        qint32 slot = 0;
        quint8 type = 0;
        Value v;
        in >> slot >> type >> v.null;
        v.type = static_cast<ValueType>(type);
        if (!v.null) {
            switch (v.type) {
            case ValueType::Number:
                in >> v.number >> v.money;
                break;
            case ValueType::Date: {
                qint64 jd = 0;
                in >> jd;
                v.date = QDate::fromJulianDay(jd);
                break;
            }
            case ValueType::Bool:
                in >> v.boolean;
                break;
            default: {
                quint8 s = 0;
                in >> v.text >> s;
                v.symbology = static_cast<Symbology>(s);
                break;
            }
            }
        }
        define(slot, v);
    }
    // Writing goes on after a replay only for the preview, which never
    // writes again; leave the position at the end all the same.
    m_file.seek(end);
    // False when the data could not be read whole; a replay ended by call answering false still
    // answers true.
    return in.status() == QDataStream::Ok;
}

} // namespace rpt
