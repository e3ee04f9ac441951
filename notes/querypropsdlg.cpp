/*
 * Shows a saved query's name and SQL for editing and saves both together when OK is taken. accept
 * checks in order: a name, a statement savedqueries accepts as a read-only SELECT, then whether
 * anything changed. An unchanged pair closes without touching the database. A changed pair is
 * looked up and saved under the original name in one reported step; only then does the dialog mark
 * itself saved, tell the user when the notes list cannot show the query, and close. EditQuery
 * wraps the round trip: load by name, run the dialog, hand back the new texts.
 */
#include "notes/querypropsdlg.h"

#include "collection/model/listablequery.h"
#include "data/context/appcontext.h"
#include "data/session/guarded.h"
#include "data/statements/savedqueries.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "platform/ui/textboxtab.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CQueryPropsDlg::CQueryPropsDlg(CAppContext& context, const QString& name, const QString& sql, QWidget* parent)
    : QDialog(parent), m_context(context), m_originalName(name), m_originalSql(sql)
{
    AddHelpKey(this, HelpContext::QueryProperties);
    setWindowTitle(QStringLiteral("Query Properties"));
    m_pName = new QLineEdit(name, this);
    // Caps typed names at the length savedqueries allows for a name.
    m_pName->setMaxLength(savedqueries::kMaxNameLength);
    m_pSql = new QPlainTextEdit(sql, this);
    LeaveTextBoxByTab(*m_pSql);
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setBuddy(m_pName);
    auto* sqlLabel = new QLabel(QStringLiteral("&Query SQL Code:"), this);
    sqlLabel->setBuddy(m_pSql);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(m_pName);
    layout->addWidget(sqlLabel);
    layout->addWidget(m_pSql, 1);
    layout->addWidget(buttons);
    resize(520, 360);
    connect(buttons, &QDialogButtonBox::accepted, this, &CQueryPropsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK is greyed while the name is empty; accept refuses an empty name as well, so nothing is
    // saved without one.
    connect(m_pName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pOk->setEnabled(!text.isEmpty()); });
    m_pOk->setEnabled(!name.isEmpty());
}

CQueryPropsDlg::~CQueryPropsDlg() = default;

QString CQueryPropsDlg::GetName() const
{
    return m_pName->text();
}

QString CQueryPropsDlg::GetSQL() const
{
    return m_pSql->toPlainText();
}

void CQueryPropsDlg::accept()
{
    QString reason;
    if (GetName().isEmpty())
        return;
    // The statement is checked before any comparison or save; reason carries the text shown to the
    // user, and focus moves to the SQL box for mending.
    if (!savedqueries::IsReadOnlySelect(GetSQL(), &reason)) {
        AfxMessageBox(QStringLiteral("The query cannot be saved:\n\n") + reason, MB_OK | MB_ICONEXCLAMATION);
        m_pSql->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing changed: the dialog closes with no database write and m_bSaved stays false, so
    // EditQuery reports no change.
    if (GetName() == m_originalName && GetSQL() == m_originalSql) {
        QDialog::accept();
        return;
    }
    // Saved before the dialog closes, so that a name taken by another query
    // or a failed save leaves the user with what was typed.
    CDaoDatabase* pDb = m_context.Database();
    if (!pDb)
        return;
    bool bTaken = false;
    const bool bSaved = RunReported(DaoReport::Own, [&] {
        savedqueries::SavedQuery own;
        savedqueries::SavedQuery other;
        // A name counts as taken only when it belongs to another query; keeping the name while
        // changing only the SQL finds the query itself, the ids agree, and the save goes ahead.
        const bool bOwn = savedqueries::Find(*pDb, m_originalName, own);
        bTaken = savedqueries::Find(*pDb, GetName(), other) && !(bOwn && other.id == own.id);
        if (!bTaken)
            savedqueries::Update(*pDb, m_originalName, GetName(), GetSQL());
    });
    if (bTaken)
        AfxMessageBox(QStringLiteral("A saved query named \"%1\" already exists. Please choose another name.")
                          .arg(GetName()),
                      MB_OK | MB_ICONEXCLAMATION);
    // A taken name or a failed save leaves everything as typed, with the name selected for
    // retyping.
    if (bTaken || !bSaved) {
        m_pName->setFocus(Qt::OtherFocusReason);
        m_pName->selectAll();
        return;
    }
    // Set before the notice, which only informs: the query is already stored.
    m_bSaved = true;
    TellIfNotListed(*pDb);
    QDialog::accept();
}

void CQueryPropsDlg::TellIfNotListed(CDaoDatabase& db)
{
    const QString why = listablequery::WhyNotListed(db, GetSQL());
    if (!why.isEmpty())
        AfxMessageBox(listablequery::NotListedText(GetName(), why) +
                          QStringLiteral("\n\nThe query is saved all the same."),
                      MB_OK | MB_ICONINFORMATION);
}

bool CQueryPropsDlg::EditQuery(CAppContext& context, QString& name, QWidget* parent, QString* pSql)
{
    CDaoDatabase* pDb = context.Database();
    if (!pDb)
        return false;
    savedqueries::SavedQuery query;
    // Returns false before any dialog opens when Find does not find the name or the lookup fails.
    if (!ReportFailures(DaoReport::Own, false, [&] { return savedqueries::Find(*pDb, name, query); }))
        return false;
    CQueryPropsDlg dlg(context, query.name, query.sql, parent);
    // Cancel and an OK with no change both return false, leaving name and pSql untouched.
    if (dlg.exec() != QDialog::Accepted || !dlg.IsSaved())
        return false;
    name = dlg.GetName();
    if (pSql)
        *pSql = dlg.GetSQL();
    return true;
}
