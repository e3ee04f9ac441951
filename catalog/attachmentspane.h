// The attachments list of the type and variety pages, as the catalogue sees
// it. The list and its dialog live in the note-editing folder above this
// one; the pages are given a factory that makes them by their maker
// (CatalogHooks). Without one the pages show that attachments are not
// available.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

class IAttachmentsPane
{
public:
    // Attachment types of the catalogue's records.
    static constexpr qint32 kVarietyAttachment = 9;
    static constexpr qint32 kTypeAttachment = 10;

    virtual ~IAttachmentsPane() = default;

    // The list's window, placed by the page.
    virtual QWidget* GetWidget() = 0;
    // Shows the attachments of that type whose parent is parentId, sorted by
    // the attachments list's sort column; files dropped on the list become
    // attachments of that parent and type. False after a reported error.
    virtual bool Fill(qint32 parentId, qint32 attachmentType) = 0;
    // Reads the shown attachments again.
    virtual void Refresh() = 0;
    // The attachment dialog for a new attachment of the filled parent and
    // type; the new row is stored and shown. Its [ItemID], or -1 when the
    // user cancelled or the row could not be stored (reported).
    virtual qint32 AddNew() = 0;
    // The attachment dialog on the first selected row; false when nothing
    // was changed.
    virtual bool EditSelected() = 0;
    // Deletes the selected rows (stopping at one already gone).
    virtual bool DeleteSelected() = 0;
    // Opens the first selected attachment (a file in its program, an
    // address in the browser; executables are never run).
    virtual bool OpenSelected() = 0;
    virtual bool HasSelection() const = 0;
    // Called when the selection changes, and on a double click on a row.
    virtual void SetSelectionChangedHandler(std::function<void()> handler) = 0;
    virtual void SetActivatedHandler(std::function<void()> handler) = 0;
};

// Makes the pane of a page (the page is its parent).
using AttachmentsPaneFactory = std::function<std::unique_ptr<IAttachmentsPane>(QWidget* parent)>;
