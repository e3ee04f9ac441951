/*
 * Rewrites the text values in the program's date columns of an SQLite collection file as date
 * serial numbers, all inside one savepoint. BringToDates first counts the texts in every Date
 * column to size the progress window. BringColumn then reads each column's text rows, writes a
 * serial for each parsed text and NULL for each blank one, and collects the texts that name no
 * date together with their row's place. A failing statement raises a DAO error through Fail, and
 * BringToDates rolls the savepoint back before passing it on. Report turns the collected texts
 * into the message shown to the user.
 */
#include "data/file/textdates.h"

#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/dao/daoexception.h"
#include "platform/jetsql/jetdates.h"
#include "platform/ui/progressdlg.h"
#include "res/schema/storedfields.h"

#include <QDir>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {

class Statement
{
public:
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        // A statement that fails to prepare leaves m_st null. Callers test get() and treat null as
        // a missing table or column, or as a failure, and sqlite3_finalize accepts the null.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK)
            m_st = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
};

[[noreturn]] void Fail(sqlite3* db)
{
    // The error carries SQLite's message for the last failing call on db.
    dao::ThrowDaoError(3146, QStringList{QString::fromUtf8(sqlite3_errmsg(db))});
}

QString Quoted(const char* name)
{
    // Inner quotes are doubled, so a"b becomes "a""b".
    return u'"' + QString::fromUtf8(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void Set(sqlite3* db, sqlite3_stmt* update, qint64 rowid, const double* serial)
{
    // Resetting before binding lets the one prepared UPDATE serve every row; ?1 takes the serial
    // or NULL, ?2 the rowid.
    sqlite3_reset(update);
    if (serial)
        sqlite3_bind_double(update, 1, *serial);
    else
        sqlite3_bind_null(update, 1);
    sqlite3_bind_int64(update, 2, rowid);
    if (sqlite3_step(update) != SQLITE_DONE)
        Fail(db);
}

// The texts of the program's date columns, counted so that the progress
// can show how far the upgrade is.
class Work
{
public:
    explicit Work(qint64 total) : m_total(total)
    {
        // A file of a few texts is done before the window would come up.
        m_progress =
            std::make_unique<SliceProgress>(0, DefaultSlicePacing().showAfterMs, [this](CProgressDlg& dlg) {
                dlg.setWindowTitle(QStringLiteral("Opening the collection"));
                // The dialog takes an int, so a larger total is clamped to INT_MAX.
                dlg.SetRange(0, int(std::min<qint64>(m_total, std::numeric_limits<int>::max())));
                // All the texts or none: the work ends once begun.
                if (QPushButton* cancel = dlg.GetCancelButton())
                    cancel->hide();
            });
        m_progress->SetStatus(QStringLiteral("Bringing the dates of an older collection file up to date..."));
    }

    void Done()
    {
        // A look at the clock every few hundred texts.
        if (++m_done % 256 == 0)
            m_progress->Step(int(std::min<qint64>(m_done, std::numeric_limits<int>::max())));
    }

private:
    qint64 m_total = 0;
    qint64 m_done = 0;
    std::unique_ptr<SliceProgress> m_progress;
};

qint64 CountTexts(sqlite3* db, const storedfields::Field& field)
{
    Statement count(db, QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) = 'text'")
                            .arg(Quoted(field.table), Quoted(field.name)));
    // A table or column the file lacks has no texts.
    if (!count.get())
        return 0;
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        Fail(db);
    return sqlite3_column_int64(count.get(), 0);
}

void BringColumn(sqlite3* db, const storedfields::Field& field, Work& work, QList<textdates::Left>& left)
{
    const QString table = Quoted(field.table);
    const QString column = Quoted(field.name);
    // A table or column the file lacks has no texts to bring.
    Statement texts(db, QStringLiteral("SELECT rowid, %2 FROM %1 WHERE typeof(%2) = 'text' ORDER BY rowid")
                            .arg(table, column));
    if (!texts.get())
        return;
    Statement update(db, QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2").arg(table, column));
    // The SELECT prepared, so the table and column exist; an UPDATE that still fails to prepare is
    // a real error.
    if (!update.get())
        Fail(db);
    QList<QPair<qint64, double>> dates;
    QList<qint64> blanks;
    QList<QPair<qint64, QString>> none; // in the order of their rows
    int rc;
    while ((rc = sqlite3_step(texts.get())) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(texts.get(), 0);
        const QString value =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(texts.get(), 1)),
                              sqlite3_column_bytes(texts.get(), 1));
        double serial = 0;
        // A text of only spaces, such as "  ", is written as NULL, not kept.
        if (value.trimmed().isEmpty())
            blanks << rowid; // no date was given
        else if (jet::parseDateText(value.trimmed(), &serial))
            dates.append({rowid, serial});
        else
            none.append({rowid, value});
    }
    if (rc != SQLITE_DONE)
        Fail(db);
    // Every row is read before any is written, so the UPDATEs never change the table under the
    // open SELECT.
    for (const auto& [rowid, serial] : std::as_const(dates)) {
        Set(db, update.get(), rowid, &serial);
        work.Done();
    }
    for (const qint64 rowid : std::as_const(blanks)) {
        Set(db, update.get(), rowid, nullptr);
        work.Done();
    }
    if (none.isEmpty())
        return;
    // The place of each row left, counted in one pass over the rows.
    Statement rows(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table));
    if (!rows.get())
        Fail(db);
    qint64 place = 0;
    for (const auto& [rowid, value] : std::as_const(none)) {
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            ++place;
            if (sqlite3_column_int64(rows.get(), 0) == rowid)
                break;
        }
        // Running out of rows before finding the rowid counts as a failure.
        if (rc != SQLITE_ROW)
            Fail(db);
        left.append({QString::fromUtf8(field.table), QString::fromUtf8(field.name), place, value});
        work.Done();
    }
}

} // namespace

namespace textdates {

QList<Left> BringToDates(sqlite3* db)
{
    QList<Left> left;
    // One transaction: every text a date, or none.
    if (sqlite3_exec(db, "SAVEPOINT textdates", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db);
    try {
        qint64 total = 0;
        for (const storedfields::Field& field : storedfields::Fields()) {
            if (field.kind == storedfields::Kind::Date)
                total += CountTexts(db, field);
        }
        Work work(total);
        for (const storedfields::Field& field : storedfields::Fields()) {
            if (field.kind == storedfields::Kind::Date)
                BringColumn(db, field, work, left);
        }
    } catch (...) {
        // Rolls back and then releases, so no savepoint stays open when the error is passed on.
        sqlite3_exec(db, "ROLLBACK TO textdates; RELEASE textdates", nullptr, nullptr, nullptr);
        throw;
    }
    if (sqlite3_exec(db, "RELEASE textdates", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db);
    return left;
}

QString Report(const QString& path, const QList<Left>& left)
{
    // For 13 leftovers, ten lines are listed, followed by "and 3 more".
    constexpr int kShown = 10;
    QStringList lines;
    for (qsizetype i = 0; i < left.size() && i < kShown; ++i) {
        const Left& l = left.at(i);
        // The column fills %1 and the table %2, the reverse of the struct's field order.
        lines << QStringLiteral("the column \"%1\" of the table \"%2\" holds \"%3\" in its row %4")
                     .arg(l.column, l.table, l.value)
                     .arg(l.row);
    }
    if (left.size() > kShown)
        lines << QStringLiteral("and %1 more").arg(left.size() - kShown);
    return QStringLiteral("%1 was brought up to date, but these values of its date columns name no date and "
                          "were kept as they are:\n\n%2\n\nCorrect them: a backup of the file cannot be "
                          "restored while they are there.")
        .arg(QDir::toNativeSeparators(path), lines.join(u'\n'));
}

} // namespace textdates
