// The database exception of the DAO layer. Exceptions are thrown as
// pointers; the handler reports the error and deletes the object:
//
//     try { ... } catch (CDaoException* e) { e->ReportError(); e->Delete(); }
//
// m_pErrorInfo carries the DAO error number, or is null for the layer's own
// usage errors (an object that is not open, a failed binding).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct CDaoErrorInfo
{
    qint32 m_lErrorCode = 0;
    QString m_strSource;
    QString m_strDescription;
    QString m_strHelpFile;
    qint32 m_lHelpContext = 0;
};

// Values of CDaoException::m_nAfxDaoError.
inline constexpr int NO_AFX_DAO_ERROR = 0;
inline constexpr int AFX_DAO_ERROR_ENGINE_INITIALIZATION = 1;
inline constexpr int AFX_DAO_ERROR_DFX_BIND = 2;
inline constexpr int AFX_DAO_ERROR_OBJECT_NOT_OPEN = 3;

class CDaoException
{
public:
    CDaoException();
    CDaoException(const CDaoException& other);
    CDaoException& operator=(const CDaoException& other);
    virtual ~CDaoException();

    // Text of the error for display; false when there is none.
    virtual bool GetErrorMessage(QString& message, unsigned* pnHelpContext = nullptr) const;
    // Shows the error through the installed reporter and returns its answer.
    // nType is a message box type; the default is an OK box with the exclamation icon.
    virtual int ReportError(unsigned nType = 0x30, unsigned nMessageID = 0);
    // Frees an exception caught by pointer.
    void Delete();

    CDaoErrorInfo* m_pErrorInfo = nullptr;
    qint32 m_scode = 0;
    int m_nAfxDaoError = NO_AFX_DAO_ERROR;
};

// The reporter that ReportError calls with the message text and the message
// box type. The GUI installs one that shows a message box; tests install one
// that records the text. Returns the reporter it replaces.
using DaoErrorReporter = std::function<int(const QString& message, unsigned nType)>;
DaoErrorReporter SetDaoErrorReporter(DaoErrorReporter reporter);

namespace dao {

// The DAO error text for a number, with '|' placeholders filled from args.
QString ErrorDescription(int code, const QStringList& args = {});

// Throws a CDaoException* carrying DAO error number code.
[[noreturn]] void ThrowDaoError(int code, const QString& description = {});
[[noreturn]] void ThrowDaoError(int code, const QStringList& args);
// Throws a CDaoException* without error information (layer usage errors).
[[noreturn]] void ThrowAfxDaoError(int nAfxDaoError);

} // namespace dao
