// The error a CArchive raises for a bad, truncated or misused archive.
#pragma once

#include "platform/ui/prompt.h"

#include <QString>
#include <stdexcept>

class CArchiveException : public std::runtime_error
{
public:
    // The causes and numbers the program's files and messages rely on.
    enum cause {
        none = 0,
        genericException = 1,
        readOnly = 2,  // writing to an archive that loads
        endOfFile = 3, // the data ends before what its counts and lengths promise
        writeOnly = 4, // reading from an archive that stores
        badIndex = 5,  // an object or class reference to nothing
        badClass = 6,  // an unknown, unexpected or not creatable class
        badSchema = 7, // a class stored with a schema number the program cannot read
    };

    explicit CArchiveException(int cause = none, const QString& fileName = QString(),
                               const QString& detail = QString());

    int m_cause;
    QString m_strFileName;
    QString m_strDetail; // e.g. the device's own error text of a failed write

    // The text shown to the user for this error.
    QString GetErrorMessage() const;
    // Shows the text in a message box through the prompt service.
    int ReportError(unsigned flags = MB_OK | MB_ICONEXCLAMATION) const;
};

// Throws a CArchiveException of that cause.
[[noreturn]] void AfxThrowArchiveException(int cause, const QString& fileName = QString(),
                                           const QString& detail = QString());
