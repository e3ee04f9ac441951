/*
 * Start marks a new drag with the process id and a fresh UUID and stores that mark under the
 * private type. Carries matches data against the current mark and fails once End has cleared it.
 */
#include "collection/lists/notesdrag.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QString>
#include <QUuid>

QMimeData* CNotesDragMark::Start()
{
    m_mark = QStringLiteral("pid %1 drag %2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                 .toLatin1();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kNotesDragMimeType), m_mark);
    return data;
}

bool CNotesDragMark::Carries(const QMimeData* data) const
{
    return data && !m_mark.isEmpty() && data->data(QString::fromLatin1(kNotesDragMimeType)) == m_mark;
}
