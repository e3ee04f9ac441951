// The dialogs that add and edit a location or a set: a name and comments
// (see CReferenceDlg for which set).
#pragma once

#include "data/records/namedlistsets.h"
#include "notes/referencedlg.h"

#include <QString>
#include <memory>

class CCoinCollObject;
class CAppContext;
class CLimitedTextEdit;
class QLineEdit;
class QPushButton;

class CNamedListDlg : public CReferenceDlg
{
    Q_OBJECT
public:
    // table: ReferenceTable::Locations or ReferenceTable::Sets.
    CNamedListDlg(CAppContext& context, ReferenceTable table, int captionId, CNamedListSet* pSet,
                  QWidget* parent);
    CNamedListDlg(CAppContext& context, ReferenceTable table, int captionId, CCoinCollObject* pNode,
                  QWidget* parent);

    // false: set -> boxes; true: boxes -> set, refusing a name longer than
    // 50 or comments longer than 255 characters with the framework's message.
    bool DoDataExchange(bool bSave) override;

    CNamedListSet* GetRecordSet() const { return static_cast<CNamedListSet*>(Set()); }
    QLineEdit* GetNameEdit() const { return m_pName; }
    CLimitedTextEdit* GetCommentsEdit() const { return m_pComments; }

protected:
    QList<QWidget*> Boxes() const override;
    // OK needs a name: a blank one would list as an empty entry.
    void UpdateButtons() override;

private:
    void Build();

    QLineEdit* m_pName = nullptr;
    CLimitedTextEdit* m_pComments = nullptr;
};

class CLocationDlg : public CNamedListDlg
{
public:
    // captionId: str::kAddLocation or str::kLocationProperties.
    CLocationDlg(CAppContext& context, int captionId, CLocationsSet* pSet, QWidget* parent = nullptr);
    CLocationDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
};

class CSetDlg : public CNamedListDlg
{
public:
    // captionId: str::kAddSet or str::kSetProperties.
    CSetDlg(CAppContext& context, int captionId, CSetsSet* pSet, QWidget* parent = nullptr);
    CSetDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
};
