// The attachments of one record on an "Attachments" page (a note's, a note
// type's, a variety's): a list of detached attachment rows it owns, sorted by
// a header click, that takes files dropped on it as new attachments.
#pragma once

#include "data/records/attachmentsset.h"
#include "notes/recordlist.h"

#include <QStringList>

class CAttachmentsList : public CRecordList, public IAttachmentsList
{
    Q_OBJECT
public:
    explicit CAttachmentsList(CAppContext& context, QWidget* parent = nullptr);
    ~CAttachmentsList() override;

    // The record whose attachments the list shows (the note's ID, the
    // type's TypeID or the variety's VarietyID) and the type its new
    // attachments get (0 a note, 10 a note type, 9 a variety).
    void SetParentItemId(qint32 parentId) { m_nParentId = parentId; }
    void SetAttachmentType(qint32 type) { m_nAttachmentType = type; }

    // ---- IAttachmentsList
    void ClearItems() override { ClearRecords(); }
    void AddItem(std::unique_ptr<CAttachmentsSet> pRecord) override;

    CAttachmentsSet* GetAttachment(int row) const;
    CAttachmentsSet* GetSelectedAttachment() const;

    // Stores each file as an attachment of the list's record and appends its
    // row, in the order given; empty paths are skipped. A database error is
    // reported and stops the rest (the files before it stay attached).
    // Answers the ids of the attachments added.
    QList<qint32> AddDroppedFiles(const QStringList& paths);

    // New...: the attachment dialog for a new attachment of the list's
    // record; after OK the row is stored and appended. Its id, 0 otherwise.
    qint32 AddNew(QWidget* parent);
    // Edit...: the dialog on the selected row's attachment; after OK the row
    // is stored and shown again. A row whose attachment is gone says so.
    bool EditSelected(QWidget* parent);
    // Open: the selected attachment in the desktop's program (see OpenPath).
    bool OpenSelected();
    // A stored path or address handed to the desktop: http and https
    // addresses to the browser, mailto addresses to the mail program, local
    // files to their program - never a file that would run (its path is
    // shown instead). False when nothing was opened.
    static bool OpenPath(const QString& path);

signals:
    // An attachment was stored for the list's record (dropped or added).
    void attachmentAdded(qint32 itemId);

protected:
    QList<DefaultColumn> DefaultColumns() const override;
    QString RecordText(const CDisplayRecord& record, int code) const override;
    int CompareRecords(const CDisplayRecord& first, const CDisplayRecord& second, int code) const override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    qint32 m_nParentId = 0;
    qint32 m_nAttachmentType = CAttachmentsSet::kNoteType;
};
