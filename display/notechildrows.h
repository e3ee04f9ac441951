// The attachments and notebook items of the notes of one run of pages,
// read a chunk of notes at a time with one statement each on the rows' own
// connection: a note page beside the window takes its rows from here
// instead of preparing two statements of its own.
#pragma once

#include "display/recordpage.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

class CDaoDatabase;

class CNoteChildRows
{
public:
    struct NotebookItem
    {
        COleDateTime date;
        QString description;
        QString type;
        COleCurrency cost;
    };
    struct Rows
    {
        QList<AttachmentText> attachments;
        QList<NotebookItem> notebook;
    };

    // Makes sure the rows of noteIds[index] are held: when they are not, the
    // rows of the notes from index on (a chunk of them) are read on db in
    // place of the ones held. Throws CDaoException*.
    void ReadAhead(CDaoDatabase& db, const QList<qint32>& noteIds, qsizetype index);
    // The rows of a note of the chunk held (empty lists for a note without
    // any); null for a note outside it.
    const Rows* Of(qint32 noteId) const;

private:
    QHash<qint32, Rows> m_rows;
    qsizetype m_from = 0;
    qsizetype m_end = 0;
};
