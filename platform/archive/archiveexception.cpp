/*
 * Turns a CArchiveException's cause number, file name and detail into the text shown to the user,
 * and throws the exception for callers. CauseText picks a template whose %1 stands for the file,
 * GetErrorMessage fills it in and finishes it, and ReportError hands the result to a message box.
 */
#include "platform/archive/archiveexception.h"

namespace {

QString CauseText(int cause)
{
    // genericException and any number outside the enum fall to the default text.
    switch (cause) {
    case CArchiveException::none:
        return QStringLiteral("No error occurred while reading or writing %1.");
    case CArchiveException::readOnly:
        return QStringLiteral("Tried to write to %1 while it was open for reading.");
    case CArchiveException::endOfFile:
        return QStringLiteral("Unexpected end of file while reading %1.");
    case CArchiveException::writeOnly:
        return QStringLiteral("Tried to read from %1 while it was open for writing.");
    case CArchiveException::badIndex:
        return QStringLiteral("%1 has an invalid format.");
    case CArchiveException::badClass:
        return QStringLiteral("An unexpected object was found while reading %1.");
    case CArchiveException::badSchema:
        return QStringLiteral("%1 contains an unexpected version of an object.");
    default:
        return QStringLiteral("An unexpected error occurred while reading or writing %1.");
    }
}

} // namespace

// what() always answers the fixed text; the text the user sees comes from GetErrorMessage.
CArchiveException::CArchiveException(int cause, const QString& fileName, const QString& detail)
    : std::runtime_error("archive error"), m_cause(cause), m_strFileName(fileName), m_strDetail(detail)
{
}

QString CArchiveException::GetErrorMessage() const
{
    QString text =
        CauseText(m_cause).arg(m_strFileName.isEmpty() ? QStringLiteral("the file") : m_strFileName);
    // With no file name, "%1 has an invalid format." becomes "the file has an invalid format.", so
    // the first letter is raised to "The".
    if (text.startsWith(u't'))
        text[0] = u'T';
    if (!m_strDetail.isEmpty())
        text += u'\n' + m_strDetail;
    return text;
}

int CArchiveException::ReportError(unsigned flags) const
{
    return AfxMessageBox(GetErrorMessage(), flags);
}

void AfxThrowArchiveException(int cause, const QString& fileName, const QString& detail)
{
    throw CArchiveException(cause, fileName, detail);
}
