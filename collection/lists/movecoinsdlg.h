// "Move or Copy Notes": the collection the notes list's selected notes go to,
// and whether they are copied. The trash can and the collection the list
// shows are not offered; OK waits for a choice.
#pragma once

#include <QDialog>

class CAppContext;
class CCollection;
class QCheckBox;
class QListWidget;
class QPushButton;

class CMoveCoinsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMoveCoinsDlg(CAppContext& context, QWidget* parent = nullptr);
    ~CMoveCoinsDlg() override;

    // Disables OK and fills the list; the constructor runs it.
    bool OnInitDialog();
    void OnOK();
    void accept() override { OnOK(); }

    bool m_bCopy = false;
    CCollection* m_pTargetCollection = nullptr;

    QListWidget* GetCollectionList() const { return m_pList; }
    QCheckBox* GetCopyBox() const { return m_pCopy; }
    QPushButton* GetOkButton() const { return m_pOk; }

private:
    CAppContext& m_context;
    QListWidget* m_pList = nullptr;
    QCheckBox* m_pCopy = nullptr;
    QPushButton* m_pOk = nullptr;
};
