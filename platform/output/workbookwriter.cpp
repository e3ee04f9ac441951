#include "platform/output/workbookwriter.h"

#include "platform/core/filenumbers.h"

#include <QDate>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <xlsxwriter.h>

namespace output {

namespace {

// Why a workbook could not be written, in the words of the system where the
// library failed on a file (cause: errno right after the failing call).
QString CauseOf(lxw_error error, int cause)
{
    const QString system = cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : QString();
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QString::fromLocal8Bit(std::strerror(ENOMEM));
    case LXW_ERROR_CREATING_XLSX_FILE:
        return system.isEmpty() ? QStringLiteral("The file cannot be created") : system;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return system.isEmpty() ? QStringLiteral("A temporary file cannot be used")
                                : QStringLiteral("A temporary file cannot be used: %1").arg(system);
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return system.isEmpty() ? QStringLiteral("The file cannot be written") : system;
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

} // namespace

CWorkbookWriter::CWorkbookWriter(const QString& path, Rows rows) : m_path(path)
{
    const CFileNumbers numbers;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = rows == Rows::InOrder ? LXW_TRUE : LXW_FALSE;
    errno = 0;
    m_book = workbook_new_opt(file.constData(), &options);
    if (!m_book) {
        const int cause = errno;
        m_error = cause != 0 ? QStringLiteral("%1 could not be created: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(cause)))
                             : QStringLiteral("%1 could not be created.").arg(path);
    }
}

CWorkbookWriter::~CWorkbookWriter()
{
    const CFileNumbers numbers;
    if (m_book)
        workbook_close(m_book);
}

QString CWorkbookWriter::SheetName(const QString& label, QStringList& used)
{
    QString name = label;
    for (QChar& c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    QString unique = name;
    for (int n = 2; used.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(31 - suffix.size()) + suffix;
    }
    used.append(unique);
    return unique;
}

bool CWorkbookWriter::AddSheet(const QString& label)
{
    if (!m_book)
        return false;
    const CFileNumbers numbers;
    const QByteArray name = SheetName(label, m_sheetNames).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, name.constData());
    return m_sheet != nullptr;
}

lxw_format* CWorkbookWriter::Format(Look look)
{
    if (look == Look::Plain)
        return nullptr;
    if (!m_bold) {
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
    }
    return m_bold;
}

void CWorkbookWriter::SetColumnWidth(int col, double width)
{
    const CFileNumbers numbers;
    if (m_sheet)
        worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
}

void CWorkbookWriter::Text(int row, int col, const QString& text, Look look)
{
    const CFileNumbers numbers;
    if (m_sheet)
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(),
                               Format(look));
}

void CWorkbookWriter::Number(int row, int col, double value, Look look)
{
    const CFileNumbers numbers;
    if (m_sheet)
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, Format(look));
}

void CWorkbookWriter::Money(int row, int col, double value, Look look)
{
    const CFileNumbers numbers;
    if (!m_sheet)
        return;
    lxw_format*& format = look == Look::Bold ? m_boldMoney : m_money;
    if (!format) {
        format = workbook_add_format(m_book);
        format_set_num_format(format, "#,##0.00");
        if (look == Look::Bold)
            format_set_bold(format);
    }
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format);
}

void CWorkbookWriter::Bool(int row, int col, bool value)
{
    const CFileNumbers numbers;
    if (m_sheet)
        worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, nullptr);
}

void CWorkbookWriter::Date(int row, int col, double serial)
{
    const CFileNumbers numbers;
    if (!m_sheet)
        return;
    if (!m_date) {
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "mmm dd yyyy");
    }
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), serial, m_date);
}

double CWorkbookWriter::DateSerial(int year, int month, int day)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

bool CWorkbookWriter::Close()
{
    return Close(TurnFn()) == Closed::Written;
}

CWorkbookWriter::Closed CWorkbookWriter::Close(const TurnFn& turn)
{
    if (!m_book)
        return Closed::Failed;
    lxw_workbook* book = m_book;
    m_book = nullptr;
    m_sheet = nullptr;
    lxw_error error = LXW_NO_ERROR;
    int cause = 0;
    // errno on the thread that closed, read at once.
    const auto close = [book, &error, &cause] {
        const CFileNumbers numbers;
        errno = 0;
        error = workbook_close(book);
        cause = errno;
        return error == LXW_NO_ERROR;
    };
    bool cancelled = false;
    if (turn) {
        CWorkerStep step;
        step.Start(close);
        step.Wait(turn, &cancelled);
    } else {
        close();
    }
    if (cancelled) {
        QFile::remove(m_path);
        return Closed::Cancelled;
    }
    if (error != LXW_NO_ERROR) {
        m_error = QStringLiteral("%1 could not be written: %2").arg(m_path, CauseOf(error, cause));
        return Closed::Failed;
    }
    return Closed::Written;
}

} // namespace output
