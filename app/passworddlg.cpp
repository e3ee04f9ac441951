/*
 * Asks for the database password through the prompt service's masked text input; a cancelled
 * prompt gives IDCANCEL, while an accepted one stores the text and gives IDOK.
 */
#include "app/passworddlg.h"

#include "platform/ui/prompt.h"

#include <optional>

QString CPasswordDlg::Caption()
{
    return QStringLiteral("Enter Password");
}

QString CPasswordDlg::Text()
{
    return QStringLiteral(
        "The Marrowdale data file (QUILLDB.MDB) has been password protected.  Enter the Password below.");
}

int CPasswordDlg::DoModal()
{
    const std::optional<QString> typed = Prompts().GetText(Caption(), Text(), true, HelpContext::Password);
    if (!typed)
        return IDCANCEL;
    m_strPassword = *typed;
    return IDOK;
}
