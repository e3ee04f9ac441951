/*
 * Builds the contact dialogs of dealers, grading services and customers from a Form: two columns
 * of labelled boxes, the web site and two email boxes each with a button, and a comments box. Each
 * box made is stored with its field in m_boxes. DoDataExchange walks that list to copy text
 * between the boxes and the record set, and the text look-ups search it. Any edit calls
 * UpdateButtons, which sets OK and the link buttons from the boxes' text. The three dialog classes
 * differ only in the static Form they pass.
 */
#include "notes/contactdlgs.h"

#include "display/weblinks.h"
#include "notes/dialogtexts.h"
#include "notes/limitedtextedit.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The character limit of most boxes of a contact form.
constexpr int kLimit = 49;

} // namespace

CContactDlg::CContactDlg(CAppContext& context, const Form& form, int captionId, CContactSet* pSet,
                         QWidget* parent)
    : CReferenceDlg(context, captionId, form.table, pSet, nullptr, parent), m_form(form)
{
    Build();
    OnInitDialog();
}

CContactDlg::CContactDlg(CAppContext& context, const Form& form, int captionId, CCoinCollObject* pNode,
                         QWidget* parent)
    : CReferenceDlg(context, captionId, form.table, nullptr, pNode, parent), m_form(form)
{
    Build();
    OnInitDialog();
}

QWidget* CContactDlg::MakeBox(const Box& box)
{
    QWidget* widget = nullptr;
    // A multi-line box is a CLimitedTextEdit three lines high plus 12 pixels.
    if (box.multiLine) {
        auto* edit = new CLimitedTextEdit(this);
        edit->SetLimit(box.limit);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
        // Any change to a box re-evaluates OK and the link buttons.
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
        widget = edit;
    } else {
        auto* edit = new QLineEdit(this);
        // A limit of 0 leaves the line edit's own default maximum (32767 in Qt).
        if (box.limit > 0)
            edit->setMaxLength(box.limit);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
        widget = edit;
    }
    widget->setMinimumWidth(widget->fontMetrics().averageCharWidth() * 24);
    // m_boxes keeps build order: left column, right column, web site, both emails, comments.
    m_boxes.append({box.field, widget});
    return widget;
}

void CContactDlg::Build()
{
    auto* left = new QFormLayout;
    for (const Box& box : m_form.left)
        left->addRow(QString::fromUtf8(box.label), MakeBox(box));
    auto* right = new QFormLayout;
    for (const Box& box : m_form.right)
        right->addRow(QString::fromUtf8(box.label), MakeBox(box));

    // Each box with a button becomes a row of the right column, under its other boxes.
    const auto withButton = [&](const Box& box, const QString& buttonText, QPushButton*& button) {
        auto* row = new QHBoxLayout;
        QWidget* edit = MakeBox(box);
        row->addWidget(edit, 1);
        button = new QPushButton(buttonText, this);
        button->setAutoDefault(false);
        // A screen reader tells the buttons apart by the box each acts on.
        button->setAccessibleName(QStringLiteral("%1 to %2")
                                      .arg(QString(buttonText).remove(u'&'),
                                           QString::fromUtf8(box.label).remove(u'&').remove(u':')));
        row->addWidget(button);
        // A label of its own, so its mnemonic reaches the box.
        auto* label = new QLabel(QString::fromUtf8(box.label), this);
        label->setBuddy(edit);
        right->addRow(label, row);
    };
    withButton(m_form.webSite, QStringLiteral("&Go"), m_pGo);
    withButton(m_form.email1, QStringLiteral("&Send"), m_pSend1);
    // The two send buttons differ in access key: S for the first, n for the second.
    withButton(m_form.email2, QStringLiteral("Se&nd"), m_pSend2);
    m_pGo->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser")));
    m_pSend1->setIcon(QIcon::fromTheme(QStringLiteral("mail-message-new")));
    m_pSend2->setIcon(QIcon::fromTheme(QStringLiteral("mail-message-new")));
    connect(m_pGo, &QPushButton::clicked, this, [this] { OnGo(); });
    connect(m_pSend1, &QPushButton::clicked, this, [this] { OnSend(1); });
    connect(m_pSend2, &QPushButton::clicked, this, [this] { OnSend(2); });

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    auto* comments = new QFormLayout;
    // Comments sit below both columns, across the dialog.
    comments->addRow(QString::fromUtf8(m_form.comments.label), MakeBox(m_form.comments));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(comments);
    layout->addWidget(MakeButtons());
}

// The boxes in build order, without their fields.
QList<QWidget*> CContactDlg::Boxes() const
{
    QList<QWidget*> boxes;
    for (const auto& entry : m_boxes)
        boxes.append(entry.second);
    return boxes;
}

// The first box of that field; a multi-line box gives nullptr here.
QLineEdit* CContactDlg::GetLineEdit(Field field) const
{
    for (const auto& [f, widget] : m_boxes) {
        if (f == field)
            return qobject_cast<QLineEdit*>(widget);
    }
    return nullptr;
}

CLimitedTextEdit* CContactDlg::GetTextEdit(Field field) const
{
    for (const auto& [f, widget] : m_boxes) {
        // A single-line box gives nullptr here.
        if (f == field)
            return dynamic_cast<CLimitedTextEdit*>(widget);
    }
    return nullptr;
}

// A field with no box on the form reads as empty.
QString CContactDlg::GetBoxText(Field field) const
{
    if (QLineEdit* edit = GetLineEdit(field))
        return edit->text();
    if (CLimitedTextEdit* edit = GetTextEdit(field))
        return edit->Text();
    return {};
}

void CContactDlg::SetBoxText(Field field, const QString& text)
{
    if (QLineEdit* edit = GetLineEdit(field))
        edit->setText(text);
    else if (CLimitedTextEdit* edit = GetTextEdit(field))
        edit->SetText(text);
}

// Without a record set nothing is copied and the result is false. Only fields that have a box are
// read or written.
bool CContactDlg::DoDataExchange(bool bSave)
{
    CContactSet* pSet = GetRecordSet();
    if (!pSet)
        return false;
    for (const auto& [field, widget] : m_boxes) {
        if (bSave)
            pSet->Text(field) = GetBoxText(field);
        else
            SetBoxText(field, pSet->Text(field));
    }
    return true;
}

void CContactDlg::UpdateButtons()
{
    const bool usable = IsStarted() && !IsRecordMissing();
    if (QPushButton* pOk = GetOkButton())
        pOk->setEnabled(usable && !GetBoxText(CContactSet::Name).trimmed().isEmpty());
    if (m_pGo)
        m_pGo->setEnabled(!GetBoxText(CContactSet::WebSite).isEmpty());
    if (m_pSend1)
        m_pSend1->setEnabled(!GetBoxText(CContactSet::Email1).isEmpty());
    if (m_pSend2)
        m_pSend2->setEnabled(!GetBoxText(CContactSet::Email2).isEmpty());
}

void CContactDlg::OnGo()
{
    // Text that does not make a web address brings a message instead of a browser.
    const QUrl url = weblinks::WebSiteUrl(GetBoxText(CContactSet::WebSite));
    if (!weblinks::IsWebUrl(url)) {
        AfxMessageBox(QString::fromLatin1(dialogtexts::kNotAWebSite), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    weblinks::OpenWebSite(url);
}

void CContactDlg::OnSend(int which)
{
    // 1 means the first address; any other number means the second.
    weblinks::OpenMailAddress(GetBoxText(which == 1 ? CContactSet::Email1 : CContactSet::Email2));
}

// ----------------------------------------------------------------- customers

namespace {

// Dealers, grading services and customers share one form; a dealer's name
// takes 49 characters, a service's or a customer's any number (the table
// refuses what it cannot hold).
CContactDlg::Form FirmForm(ReferenceTable table, const char* nameLabel, int nameLimit)
{
    return {table,
            {{nameLabel, CContactSet::Name, nameLimit, false},
             {"Street Add&ress:", CContactSet::Address, kLimit, true},
             {"&City:", CContactSet::City, kLimit, false},
             {"State/Pro&vince:", CContactSet::Region, kLimit, false},
             {"&Zip/Postal Code:", CContactSet::PostalCode, kLimit, false},
             {"Countr&y:", CContactSet::Country, kLimit, false}},
            {{"Contac&t Name:", CContactSet::ContactName, kLimit, false},
             {"C&ontact Title:", CContactSet::ContactTitle, kLimit, false},
             {"P&hone:", CContactSet::Phone, kLimit, false},
             {"Fa&x:", CContactSet::Fax, kLimit, false}},
            {"&Web Site:", CContactSet::WebSite, kLimit, false},
            {"&Email:", CContactSet::Email1, kLimit, false},
            {"Email&2:", CContactSet::Email2, kLimit, false},
            {"Co&mments:", CContactSet::Notes, 0, true}};
}

} // namespace

const CContactDlg::Form& CCustomerDlg::CustomerForm()
{
    // A customer's form is a firm's with the company under the name.
    static const Form form = [] {
        // Built once on first use; Company goes in at index 1, right under the name, pushing the
        // address down.
        Form customer = FirmForm(ReferenceTable::Customers, "N&ame:", 0);
        customer.left.insert(1, {"Com&pany:", CContactSet::Company, 0, false});
        return customer;
    }();
    return form;
}

CCustomerDlg::CCustomerDlg(CAppContext& context, int captionId, CCustomersSet* pSet, QWidget* parent)
    : CContactDlg(context, CustomerForm(), captionId, pSet, parent)
{
}

CCustomerDlg::CCustomerDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CContactDlg(context, CustomerForm(), captionId, pNode, parent)
{
}

// ------------------------------------------------------ dealers and services

const CContactDlg::Form& CDealerDlg::DealerForm()
{
    // A dealer's name takes at most 49 characters; the grading service below passes 0, which
    // leaves its name box at the line edit's default maximum.
    static const Form form = FirmForm(ReferenceTable::Dealers, "&Dealer:", kLimit);
    return form;
}

CDealerDlg::CDealerDlg(CAppContext& context, int captionId, CDealersSet* pSet, QWidget* parent)
    : CContactDlg(context, DealerForm(), captionId, pSet, parent)
{
}

CDealerDlg::CDealerDlg(CAppContext& context, int captionId, CCoinCollObject* pNode, QWidget* parent)
    : CContactDlg(context, DealerForm(), captionId, pNode, parent)
{
}

const CContactDlg::Form& CGradingServiceDlg::GradingServiceForm()
{
    static const Form form = FirmForm(ReferenceTable::GradingServices, "Serv&ice Name:", 0);
    return form;
}

CGradingServiceDlg::CGradingServiceDlg(CAppContext& context, int captionId, CGradingServicesSet* pSet,
                                       QWidget* parent)
    : CContactDlg(context, GradingServiceForm(), captionId, pSet, parent)
{
}

CGradingServiceDlg::CGradingServiceDlg(CAppContext& context, int captionId, CCoinCollObject* pNode,
                                       QWidget* parent)
    : CContactDlg(context, GradingServiceForm(), captionId, pNode, parent)
{
}
