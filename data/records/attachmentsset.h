// The files and web addresses attached to records: a note (type 0), a note
// type (10), a variety (9), or a record of a reference list, whose type is
// the list's mode (1 customers, 2 dealers, 3 sets, 4 locations, 5 grading
// services, 8 saved queries). The set never interprets the type; loaders and
// pages filter by it.
#pragma once

#include "data/records/tableset.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class CAttachmentsSet : public CTableSet
{
public:
    // Attachment types of the records that are not list entries.
    static constexpr qint32 kNoteType = 0;
    static constexpr qint32 kVarietyType = 9;
    static constexpr qint32 kNoteTypeType = 10;

    // Null: a detached copy that holds one row's values.
    explicit CAttachmentsSet(CDaoDatabase* pDatabase);
    // The same as a set of the context's run (opens on its file when made
    // without a database).
    CAttachmentsSet(CAppContext& context, CDaoDatabase* pDatabase);

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    // For the notes' report table: the note's own attachments.
    QString GetReportFilter(qint32 parentKey, const QString& parentTable) override;
    qint32 GetID() override;
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;

    // ---- own operations
    CAttachmentsSet& CopyFrom(const CAttachmentsSet& other);
    // 68 the description, 85 the path, 92 the notes; empty for any other.
    QString GetColumnText(int columnCode) const;
    // Positions the set on its own item id, opening the table when the set
    // is closed; false (the set closed) when the row is gone.
    bool FindItem();

    // ---- bound fields
    qint32 m_ItemID = 0;
    QString m_Description;
    QString m_Path;
    QString m_Notes;
    qint32 m_ParentItemID = 0;
    qint32 m_AttachmentType = 0;
};

// A list that shows attachments and owns the copies it is given.
class IAttachmentsList
{
public:
    virtual ~IAttachmentsList() = default;
    // Deletes every row's record, then the rows.
    virtual void ClearItems() = 0;
    virtual void AddItem(std::unique_ptr<CAttachmentsSet> pRecord) = 0;
};
