// The attachments list as the type and variety sheets use it (their
// IAttachmentsPane), and the delete step the note sheet's page shares.
#pragma once

#include "catalog/attachmentspane.h"

#include <QList>
#include <QObject>
#include <memory>

class CAppContext;
class CAttachmentsList;
class CNotebookItemList;

// Deletes the selected rows' records one after another without a question.
// A row whose record is gone, or a failed delete (reported), stops it with
// that row still listed. True when every selected row went.
bool DeleteSelectedAttachments(CAttachmentsList& list);
bool DeleteSelectedNotebookItems(CNotebookItemList& list);

class CAttachmentsPane : public IAttachmentsPane
{
public:
    CAttachmentsPane(CAppContext& context, QWidget* parent);
    ~CAttachmentsPane() override;

    QWidget* GetWidget() override;
    bool Fill(qint32 parentId, qint32 attachmentType) override;
    void Refresh() override;
    qint32 AddNew() override;
    bool EditSelected() override;
    bool DeleteSelected() override;
    bool OpenSelected() override;
    bool HasSelection() const override;
    void SetSelectionChangedHandler(std::function<void()> handler) override;
    void SetActivatedHandler(std::function<void()> handler) override;

    CAttachmentsList* GetList() const { return m_pList; }

private:
    // The list belongs to the page; the handlers' connections end with the pane.
    CAttachmentsList* m_pList = nullptr;
    std::unique_ptr<QObject> m_pContext = std::make_unique<QObject>();
    qint32 m_nParentId = 0;
    qint32 m_nAttachmentType = 0;
    std::function<void()> m_selectionChanged;
    std::function<void()> m_activated;
};

// The pane the catalogue's attachments pages are given to make (their
// CatalogHooks' factory, from the main window).
std::unique_ptr<IAttachmentsPane> MakeAttachmentsPane(CAppContext& context, QWidget* parent);
