// The collection-name dialog of "New Collection" and "Collection
// Properties": a name (OK only while it is not empty) and a description.
// With a collection node, OK writes name, description and type back to the
// collection's row and node. A name another collection has (in any letter
// case) is refused with a message and the dialog stays open.
#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <functional>

class CCollection;
class QLineEdit;
class QPushButton;

class CCollectionnameDlg : public QDialog
{
public:
    static constexpr int kMaxName = 32;
    static constexpr int kMaxDescription = 32000;
    // Whether a collection of that name exists already; true also when that
    // cannot be told.
    using NameInUse = std::function<bool(const QString& name)>;

    // captionId: str::kNewCollection or str::kCollectionProperties.
    CCollectionnameDlg(int captionId, CCollection* pNode, QWidget* parent = nullptr);
    ~CCollectionnameDlg() override;

    // Caption, the controls' first values and the OK state. The constructor
    // runs it; it is public so the dialog can be set up again.
    bool OnInitDialog();
    // bSave false: node -> members -> controls; true: controls -> members and,
    // with a node, the row. False when saving the row failed.
    bool DoDataExchange(bool bSave);
    // Exchange and close with OK; the dialog stays open when the row could
    // not be written.
    void OnOK();

    // A new collection's dialog asks nameInUse before OK closes it.
    void SetNameInUse(NameInUse nameInUse) { m_nameInUse = std::move(nameInUse); }

    QString GetName() const { return m_strName; }
    QString GetDescription() const { return m_strDescription; }
    quint16 GetType() const { return m_nType; }
    QLineEdit* GetNameEdit() const { return m_pNameEdit; }
    QLineEdit* GetDescriptionEdit() const { return m_pDescriptionEdit; }
    QPushButton* GetOkButton() const { return m_pOkButton; }

    void accept() override { OnOK(); }

private:
    void OnNameChanged();

    QLineEdit* m_pNameEdit = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QLineEdit* m_pDescriptionEdit = nullptr;
    QString m_strName;
    QString m_strDescription;
    int m_nCaptionId = 0;
    CCollection* m_pNode = nullptr;
    NameInUse m_nameInUse;
    quint16 m_nType = 0;
};
