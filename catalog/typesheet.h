// CTypeSheet: the property sheet of one note type (str::kTypeProperties, "Type
// Properties"), opened from a type node of the folder trees: the type's
// names, its varieties, list columns, pictures, grades and attachments. It
// owns its CTypesSet; OK stores the row before the sheet closes.
#pragma once

#include "catalog/cataloghooks.h"
#include "collection/model/folderroutines.h"
#include "data/session/appinterfaces.h"
#include "platform/ui/propertysheet.h"

#include <memory>

class CAddCoinPage;
class CAppContext;
class CAddTypePage;
class CCoinCollObject;
class CScanTypePage;
class CTypeAttachmentsPage;
class CTypeFieldsPage;
class CTypeGradesPage;
class CTypesSet;

class CTypeSheet : public COVPropertySheet
{
    Q_OBJECT
public:
    // The pages get the scanner and the attachments pane of hooks; the type
    // is one of context's file.
    CTypeSheet(CAppContext& context, const CatalogHooks& hooks, const QString& caption,
               QWidget* parent = nullptr, int selectPage = 0);
    ~CTypeSheet() override;

    // Opens the sheet's set on the node's [Types] row, in Edit, and hands
    // it to the pages; false after a reported error (the sheet must then
    // not be shown).
    bool LoadType(CCoinCollObject* pTypeNode);
    bool LoadTypeById(qint32 typeId);

    CAddTypePage* GetInfoPage() const { return m_pInfoPage; }
    CAddCoinPage* GetVarietiesPage() const { return m_pVarietiesPage; }
    CTypeFieldsPage* GetFieldsPage() const { return m_pFieldsPage; }
    CTypeGradesPage* GetGradesPage() const { return m_pGradesPage; }
    CTypeAttachmentsPage* GetAttachmentsPage() const { return m_pAttachmentsPage; }

    // Stores the type's row; a failure is reported and keeps the sheet open.
    bool CommitOK() override;
    void reject() override;

private:
    CAppContext& m_context;
    std::unique_ptr<CTypesSet> m_pSet;
    CAddTypePage* m_pInfoPage = nullptr;
    CAddCoinPage* m_pVarietiesPage = nullptr;
    CTypeFieldsPage* m_pFieldsPage = nullptr;
    CScanTypePage* m_pImagesPage = nullptr;
    CTypeGradesPage* m_pGradesPage = nullptr;
    CTypeAttachmentsPage* m_pAttachmentsPage = nullptr;
};

// The type sheet as the folder trees open it (installed by the main window
// as the context's ITypeSheet); its sheets get the hooks given here.
class CTypeSheetOpener : public ITypeSheet
{
public:
    explicit CTypeSheetOpener(CAppContext& context, CatalogHooks hooks = {})
        : m_context(context), m_hooks(std::move(hooks))
    {
    }
    bool OpenForType(CCoinCollObject* pType, QWidget* pOwner) override;

private:
    CAppContext& m_context;
    CatalogHooks m_hooks;
};
