// The prompt for the database password, shown when the file refuses the
// stored one. It asks through the prompt service's masked text input, so
// tests answer it from a script.
#pragma once

#include <QString>

class CPasswordDlg
{
public:
    CPasswordDlg() = default;

    // IDOK with the typed text in m_strPassword; IDCANCEL when the user
    // cancels (m_strPassword is then left as it was).
    int DoModal();

    QString m_strPassword;

    static QString Caption();
    static QString Text();
};
