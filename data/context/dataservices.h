// The data services the commands, lists and pages share over the open
// collection file: the collection new notes go to, a type's country, emptying
// the trash can, the history file import, the note count, a variety's Want
// List mark and owned count, and the attachments and notebook items of a
// record. One per context (CAppContext::DataServices); database errors are
// reported inside each member, none escapes.
//
// Where the members live: data/context/dataservices.cpp (collections and countries),
// data/context/appservices.cpp (the commands' services), data/context/droppedattachments.cpp,
// data/records/attachmentsset.cpp and data/records/notebookitemset.cpp (a record's rows).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class CAppContext;
class IAttachmentsList;
class INotebookItemsList;

class CDataServices
{
public:
    explicit CDataServices(CAppContext& context) : m_context(context) {}
    CDataServices(const CDataServices&) = delete;
    CDataServices& operator=(const CDataServices&) = delete;

    // ---- collections and countries
    qint32 GetCollectionForNewNotes();
    // The same where the Want List may take them: the current collection
    // unless it is the trash can, else the first one that is not.
    qint32 GetTargetCollectionID();
    // The first collection, in id order, that is neither "Deleted Items" nor
    // the Want List; the "Deleted Items" id when there is none or the table
    // cannot be read (reported).
    qint32 FindFirstOrdinaryCollection();
    void GetTypeCountry(QString& country, qint32 typeId);

    // ---- services of the shell's commands
    // Asks, naming the count, then deletes the notes of "Deleted Items" with
    // their notebook items and note attachments in one transaction beside
    // the window, with its progress (picture files stay: ids are never
    // reused); kHintTrashEmptied follows, also after a failure. A Cancel
    // deletes nothing and tells nothing.
    bool EmptyTrash();
    // True while EmptyTrash deletes: the notes list reads no rows meanwhile.
    bool IsEmptyingTrash() const { return m_bEmptyingTrash; }
    // Adds the dealers, locations and grading services of a history file
    // (HISTORY.TND); the file is read and checked whole before any name is
    // added. False when it cannot be read (reported) or an add failed.
    bool ImportHistoryFile(const QString& path);
    bool GetNoteRecordCount(qint32& count);
    bool IsVarietyInWantList(qint32 varietyId);
    // The owned quantity, else "WL" for a variety on the Want List, else "---".
    QString GetOwnedCountText(qint32 varietyId);

    // ---- the attachments and notebook items of a record
    // One attachment row per dropped file (description: the file's name,
    // path: the full path) for the record of that id and attachment type;
    // true when at least one was added. A failure is reported and ends the loop.
    bool AddDroppedAttachments(const QStringList& paths, qint32 parentId, qint32 attachmentType);
    // Empties the list and fills it with detached copies of the parent's
    // attachments of that type (0 for a note), by description. False after
    // a reported database error.
    bool FillAttachmentsList(qint32 parentId, IAttachmentsList& list, qint32 attachmentType);
    // The same with the note's notebook items, in the table's order.
    bool FillNotebookItemsList(qint32 noteId, INotebookItemsList& list);

private:
    CAppContext& m_context;
    bool m_bEmptyingTrash = false;
};
