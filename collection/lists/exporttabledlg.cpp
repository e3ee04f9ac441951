/*
 * Asks for another table name when an export target file already holds a table of that name. The
 * labels show the table and file names as plain text and surround the name edit. The caller reads
 * the name with GetTableName after the dialog returns.
 */
#include "collection/lists/exporttabledlg.h"

#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CExportTableDlg::CExportTableDlg(const QString& table, const QString& file, QWidget* parent) : QDialog(parent)
{
    AddHelpKey(this, HelpContext::ExportTableName);
    setObjectName(QStringLiteral("ExportTableDlg"));
    setWindowTitle(QStringLiteral("Export"));
    setWindowIcon(QApplication::windowIcon());
    // Names come from the user's data: shown as text, never as markup.
    m_pHeading = new QLabel(QLatin1Char('\'') + table + QStringLiteral("' already exists in ") + file +
                                QStringLiteral("\r\nEnter another name and then click OK"),
                            this);
    // Plain text keeps a name containing markup from being rendered as rich text.
    m_pHeading->setTextFormat(Qt::PlainText);
    auto* above = new QLabel(QStringLiteral("Export ") + table + QStringLiteral(" to:"), this);
    above->setTextFormat(Qt::PlainText);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("tableName"));
    above->setBuddy(m_pName);
    auto* below = new QLabel(QStringLiteral("in ") + file, this);
    below->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pHeading);
    layout->addSpacing(8);
    layout->addWidget(above);
    layout->addWidget(m_pName);
    layout->addWidget(below);
    layout->addWidget(buttons);
    // Gives the name edit focus, so typing can start as soon as the dialog is shown.
    m_pName->setFocus();
}

CExportTableDlg::~CExportTableDlg() = default;

QString CExportTableDlg::GetTableName() const
{
    // Returns the text as typed, untrimmed; OK stays enabled, so an accepted dialog can still
    // return an empty name.
    return m_pName->text();
}

QString CExportTableDlg::GetHeading() const
{
    return m_pHeading->text();
}
