/*
 * Builds, formats and throws the layer's CDaoException objects, and reports them. ErrorDescription
 * fills a message template from the DAO number table, ThrowDaoError wraps the text in a
 * heap-allocated exception, and the exception is thrown as a pointer that the catcher must free
 * with Delete(). ReportError turns an exception into text and passes it to a reporter function
 * shared by the whole process. SetDaoErrorReporter replaces that reporter; without one, the text
 * goes to the debug log.
 */
#include "platform/dao/daoexception.h"

#include "platform/dao/daoerrors.h"
#include "platform/jetsql/jettranslator.h"

#include <QDebug>
#include <QHash>
#include <QStringList>

namespace {

// A function-local static, so it is built on first use and does not depend on the order in which
// other statics are initialised. ReportError reads it and SetDaoErrorReporter replaces it; until
// one is set, it tests false and errors are logged instead.
DaoErrorReporter& Reporter()
{
    static DaoErrorReporter reporter;
    return reporter;
}

// Built once, on the first call. Keys are DAO error numbers. Each '|' in a text is a place that
// ErrorDescription fills, in order, from the caller's arguments; a number with no entry here gets
// the generic "Database error N." text.
const QHash<int, QString>& Messages()
{
    static const QHash<int, QString> messages = {
        {3001, QStringLiteral("Invalid argument.")},
        {3000, QStringLiteral("Reserved error (|); there is no message for this error.")},
        {3008,
         QStringLiteral("The table '|' is already opened exclusively by another user, or it is already open "
                        "through the user interface and cannot be manipulated programmatically.")},
        {3010, QStringLiteral("Table '|' already exists.")},
        {3012, QStringLiteral("Object '|' already exists.")},
        {3019, QStringLiteral("Operation invalid without a current index.")},
        {3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit.")},
        {3021, QStringLiteral("No current record.")},
        {3022, QStringLiteral(
                   "The changes you requested to the table were not successful because they would create "
                   "duplicate values in the index, primary key, or relationship. Change the data in the "
                   "field or fields that contain duplicate data, remove the index, or redefine the index "
                   "to permit duplicate entries and try again.")},
        {3024, QStringLiteral("Could not find file '|'.")},
        {3026, QStringLiteral("Not enough space on disk.")},
        {3027, QStringLiteral("Cannot update. Database or object is read-only.")},
        {3031, QStringLiteral("Not a valid password.")},
        {dao::kDiskOrNetworkError, QStringLiteral("Disk or network error: |.")},
        {3034, QStringLiteral(
                   "You tried to commit or rollback a transaction without first beginning a transaction.")},
        {3044,
         QStringLiteral("'|' is not a valid path. Make sure that the path name is spelled correctly and that "
                        "you are connected to the server on which the file resides.")},
        {3049, QStringLiteral(
                   "Cannot open database '|'. It may not be a database that your application recognizes, "
                   "or the file may be corrupt.")},
        {3051,
         QStringLiteral("The database cannot open the file '|'. It is already opened exclusively by another "
                        "program, or you need permission to view its data.")},
        {3061, QStringLiteral("Too few parameters. Expected |.")},
        {3065, QStringLiteral("Cannot execute a select query.")},
        {3070,
         QStringLiteral("The database engine does not recognize '|' as a valid field name or expression.")},
        {3075, QStringLiteral("Syntax error in query expression '|'.")},
        {3077, QStringLiteral("Syntax error in expression.")},
        {3078, QStringLiteral(
                   "The collection file has no table or query '|'. Make sure it exists and that its name "
                   "is spelled correctly.")},
        {3079, QStringLiteral("The specified field '|' could refer to more than one table listed in the FROM "
                              "clause of your SQL statement.")},
        {3085, QStringLiteral("Undefined function '|' in expression.")},
        {3093, QStringLiteral("ORDER BY clause (|) conflicts with DISTINCT.")},
        {3103, QStringLiteral("Circular reference caused by alias '|' in query definition's SELECT list.")},
        {3122,
         QStringLiteral("You tried to execute a query that does not include the specified expression '|' as "
                        "part of an aggregate function.")},
        {3126, QStringLiteral("Invalid bracketing of name '|'.")},
        {3129, QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or "
                              "'UPDATE'.")},
        {3135, QStringLiteral("Syntax error in JOIN operation.")},
        {3141, QStringLiteral(
                   "The SELECT statement includes a reserved word or an argument name that is misspelled "
                   "or missing, or the punctuation is incorrect.")},
        {3125,
         QStringLiteral("'|' is not a valid name. Make sure that it does not include invalid characters or "
                        "punctuation and that it is not too long.")},
        {3142, QStringLiteral("Characters found after end of SQL statement.")},
        {3159, QStringLiteral("Not a valid bookmark.")},
        {3163, QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try "
                              "inserting or pasting less data.")},
        {3164, QStringLiteral("Field cannot be updated.")},
        {3167, QStringLiteral("Record is deleted.")},
        {3204, QStringLiteral("Database already exists.")},
        {3218, QStringLiteral("Could not update; currently locked.")},
        {3219, QStringLiteral("Invalid operation.")},
        {3251, QStringLiteral("Operation is not supported for this type of object.")},
        {3259, QStringLiteral("Invalid field data type.")},
        {3264, QStringLiteral("No field defined--cannot append TableDef or Index.")},
        {3265, QStringLiteral("Item not found in this collection.")},
        {3314,
         QStringLiteral("The field '|' cannot contain a Null value because the Required property for this "
                        "field is set to True. Enter a value in this field.")},
        {3317, QStringLiteral("One or more values are prohibited by the validation rule set for the table.")},
        {3306, QStringLiteral(
                   "You have written a subquery that can return more than one field without using the "
                   "EXISTS reserved word in the main query's FROM clause. Revise the SELECT statement of "
                   "the subquery to request only one field.")},
        {3307,
         QStringLiteral("The number of columns in the two selected tables or queries of a union query do not "
                        "match.")},
        {dao::kNumericFieldOverflow, QString::fromLatin1(jet::kNumericOverflowError)},
        {3354, QStringLiteral("At most one record can be returned by this subquery.")},
        {3360, QStringLiteral("Query is too complex.")},
        {3372, QStringLiteral("No such index '|' on table '|'.")},
        {3375, QStringLiteral("Table '|' already has an index named '|'.")},
        {3380, QStringLiteral("Field '|' already exists in table '|'.")},
        {3381, QStringLiteral("There is no field named '|' in table '|'.")},
        {3420, QStringLiteral("Object invalid or no longer set.")},
        {3421, QStringLiteral("Data type conversion error.")},
        {3464, QStringLiteral("Data type mismatch in criteria expression.")},
        {3615, QStringLiteral("Type mismatch in expression.")},
        {3800, QStringLiteral("'|' is not an index in this table.")},
    };
    return messages;
}

} // namespace

CDaoException::CDaoException() = default;

// Makes a deep copy of the error info, so each exception owns its own copy and frees it in its
// destructor; sharing the pointer would free it twice.
CDaoException::CDaoException(const CDaoException& other)
    : m_pErrorInfo(other.m_pErrorInfo ? new CDaoErrorInfo(*other.m_pErrorInfo) : nullptr),
      m_scode(other.m_scode), m_nAfxDaoError(other.m_nAfxDaoError)
{
}

CDaoException& CDaoException::operator=(const CDaoException& other)
{
    // Without this check, self-assignment would delete m_pErrorInfo and then copy from the freed
    // object.
    if (this != &other) {
        delete m_pErrorInfo;
        m_pErrorInfo = other.m_pErrorInfo ? new CDaoErrorInfo(*other.m_pErrorInfo) : nullptr;
        m_scode = other.m_scode;
        m_nAfxDaoError = other.m_nAfxDaoError;
    }
    return *this;
}

CDaoException::~CDaoException()
{
    delete m_pErrorInfo;
}

bool CDaoException::GetErrorMessage(QString& message, unsigned* pnHelpContext) const
{
    // The help context is 0 when there is no error info.
    if (pnHelpContext)
        *pnHelpContext = m_pErrorInfo ? unsigned(m_pErrorInfo->m_lHelpContext) : 0;
    // Error info, which every ThrowDaoError exception carries, takes precedence over the Afx code.
    if (m_pErrorInfo) {
        message = m_pErrorInfo->m_strDescription;
        return true;
    }
    // Only three Afx codes have a text. Any other code clears message and returns false, and
    // ReportError then uses its generic sentence.
    switch (m_nAfxDaoError) {
    case AFX_DAO_ERROR_ENGINE_INITIALIZATION:
        message = QStringLiteral("The database engine could not be started.");
        return true;
    case AFX_DAO_ERROR_DFX_BIND:
        message = QStringLiteral("A bound field does not match a column of the record set.");
        return true;
    case AFX_DAO_ERROR_OBJECT_NOT_OPEN:
        message = QStringLiteral("The database object is not open.");
        return true;
    default:
        message.clear();
        return false;
    }
}

int CDaoException::ReportError(unsigned nType, unsigned nMessageID)
{
    QString message;
    if (!GetErrorMessage(message))
        message = QStringLiteral("An unknown database error occurred.");
    // The reporter's return value is handed back to the caller. Without a reporter, the message is
    // logged as a warning and the result is 0.
    if (Reporter())
        return Reporter()(message, nType);
    qWarning().noquote() << "DAO error:" << message;
    return 0;
}

// Exceptions are thrown as pointers created with new, so the catcher frees them through this
// method, as CountMissingNames does. Calling it on an object not created with new is undefined
// behaviour.
void CDaoException::Delete()
{
    delete this;
}

DaoErrorReporter SetDaoErrorReporter(DaoErrorReporter reporter)
{
    // The old reporter is returned so that a caller can put it back later. Passing one that tests
    // false makes ReportError log again.
    DaoErrorReporter previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

namespace dao {

// The template is copied character by character, and each '|' takes the next argument. Surplus
// arguments are ignored, and a place with no argument left stays empty. Example: 3381 with
// {"Price", "Items"} gives "There is no field named 'Price' in table 'Items'."
QString ErrorDescription(int code, const QStringList& args)
{
    const auto it = Messages().constFind(code);
    if (it == Messages().constEnd())
        return QStringLiteral("Database error %1.").arg(code);
    QString text;
    int next = 0;
    for (const QChar c : *it) {
        if (c == u'|') {
            if (next < args.size())
                text += args.at(next);
            // The counter advances even when no argument is left, so the places stay matched to
            // argument positions.
            ++next;
        } else {
            text += c;
        }
    }
    return text;
}

// Every exception this layer raises with a DAO number comes through here.
void ThrowDaoError(int code, const QString& description)
{
    auto* e = new CDaoException;
    e->m_pErrorInfo = new CDaoErrorInfo;
    e->m_pErrorInfo->m_lErrorCode = code;
    e->m_pErrorInfo->m_strSource = QStringLiteral("DAO.Database");
    // With no description, the template is used with no arguments, so its '|' places come out
    // empty. Example: 3078 reads "...has no table or query ''...".
    e->m_pErrorInfo->m_strDescription = description.isEmpty() ? ErrorDescription(code) : description;
    // The low 16 bits of the DAO number go under the 0x800A prefix. Example: 3022 is 0xBCE, so
    // m_scode is 0x800A0BCE. A code above 0xFFFF would lose its high bits.
    e->m_scode = qint32(0x800A0000u | quint32(code & 0xFFFF));
    // The exception is thrown as a pointer, so handlers must catch CDaoException* and call
    // Delete().
    throw e;
}

void ThrowDaoError(int code, const QStringList& args)
{
    // Formats the message first and then throws through the description overload, so both
    // overloads produce the same fields.
    ThrowDaoError(code, ErrorDescription(code, args));
}

void ThrowAfxDaoError(int nAfxDaoError)
{
    // No error info is attached, so GetErrorMessage takes its text from the Afx switch instead.
    auto* e = new CDaoException;
    e->m_nAfxDaoError = nAfxDaoError;
    // 0x80004005 is the generic failure HRESULT (E_FAIL). It is used because an Afx error has no
    // DAO number to encode.
    e->m_scode = qint32(0x80004005u);
    throw e;
}

} // namespace dao
