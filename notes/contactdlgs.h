// The dialogs that add and edit customers, dealers and grading services, on
// a contact record set (see CReferenceDlg for which set). Go opens the web
// site and the two Send buttons a new mail message, through the desktop's
// programs.
#pragma once

#include "data/records/contactsets.h"
#include "notes/referencedlg.h"

#include <QList>
#include <QString>
#include <memory>

class CCoinCollObject;
class CAppContext;
class CLimitedTextEdit;
class QLineEdit;
class QPushButton;
class QWidget;

class CContactDlg : public CReferenceDlg
{
    Q_OBJECT
public:
    using Field = CContactSet::Field;

    // One box of the form: its label, the field it shows and how many
    // characters it takes (0: no limit).
    struct Box
    {
        const char* label;
        Field field;
        int limit;
        bool multiLine;
    };
    struct Form
    {
        ReferenceTable table;
        // Left column, right column (the web site and e-mail boxes come with
        // their buttons at the end of the right one), and the comments.
        QList<Box> left;
        QList<Box> right;
        Box webSite;
        Box email1;
        Box email2;
        Box comments;
    };

    // A record set to edit in place (the caption tells add from edit).
    CContactDlg(CAppContext& context, const Form& form, int captionId, CContactSet* pSet, QWidget* parent);
    // A folder node whose record to edit, or none to add one.
    CContactDlg(CAppContext& context, const Form& form, int captionId, CCoinCollObject* pNode,
                QWidget* parent);

    // false: set -> boxes; true: boxes -> set (never refused).
    bool DoDataExchange(bool bSave) override;
    void UpdateButtons() override;
    // The web site of the box, as http when it has no scheme; any other
    // scheme is refused with a message.
    void OnGo();
    // A new message to the address of the first (1) or second (2) e-mail box.
    void OnSend(int which);

    CContactSet* GetRecordSet() const { return static_cast<CContactSet*>(Set()); }
    QLineEdit* GetLineEdit(Field field) const;
    CLimitedTextEdit* GetTextEdit(Field field) const;
    // The text a box shows, whichever kind it is.
    QString GetBoxText(Field field) const;
    void SetBoxText(Field field, const QString& text);
    QPushButton* GetGoButton() const { return m_pGo; }
    QPushButton* GetSendButton(int which) const { return which == 1 ? m_pSend1 : m_pSend2; }

protected:
    QList<QWidget*> Boxes() const override;

private:
    void Build();
    QWidget* MakeBox(const Box& box);

    const Form& m_form;
    QList<QPair<Field, QWidget*>> m_boxes;
    QPushButton* m_pGo = nullptr;
    QPushButton* m_pSend1 = nullptr;
    QPushButton* m_pSend2 = nullptr;
};

class CCustomerDlg : public CContactDlg
{
public:
    CCustomerDlg(CAppContext& context, int captionId, CCustomersSet* pSet, QWidget* parent = nullptr);
    CCustomerDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
    static const Form& CustomerForm();
};

class CDealerDlg : public CContactDlg
{
public:
    CDealerDlg(CAppContext& context, int captionId, CDealersSet* pSet, QWidget* parent = nullptr);
    CDealerDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent = nullptr);
    static const Form& DealerForm();
};

class CGradingServiceDlg : public CContactDlg
{
public:
    CGradingServiceDlg(CAppContext& context, int captionId, CGradingServicesSet* pSet,
                       QWidget* parent = nullptr);
    CGradingServiceDlg(CAppContext& context, int captionId, CCoinCollObject* pNode,
                       QWidget* parent = nullptr);
    static const Form& GradingServiceForm();
};
