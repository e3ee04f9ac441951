// What a column of the rebuilt file takes, and the checks of the other
// file's values against it: the condition of a bad value, the copy's filter
// of a whole row, and the first bad or repeated value named for the user.
#include "platform/dao/daorebuildchecks.h"

#include "platform/jetsql/jetsql.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <string_view>

namespace dao::rebuildchecks {

namespace {

// The OLE dates of 1 January 100 and 31 December 9999.
constexpr qint64 kFirstDate = -657434;
// Classify makes these two the low and high of a DATETIME column, so a day number outside them is
// a Range fault.
constexpr qint64 kLastDate = 2958466;

} // namespace

// Doubles each double quote and wraps the name in quotes, so a"b becomes "a""b" and any name can
// go into SQL as an identifier.
QString Ident(const QString& name)
{
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QString SourceTable(const QString& table)
{
    // For example Orders becomes src."Orders"; kSource is the schema the other file is attached as
    // and is not quoted.
    return QStringLiteral("%1.%2").arg(QLatin1String(kSource), Ident(table));
}

Statement Prepare(Connection& c, const QString& sql)
{
    // All the check statements go through here, with Maintenance access and kind Other.
    return c.Prepare(sql, Access::Maintenance, jet::StatementKind::Other);
}

// Only sets fields, never clears them, so a declared type matching no branch leaves check as it
// was (Any by default). Only an INTEGER primary key becomes Key, and it is then also required.
void Classify(Target& t, const QString& declared, bool primaryKey)
{
    static const QRegularExpression textSize(QStringLiteral("^(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString type = declared.trimmed().toUpper();
    // The first word ends at whitespace or '(', so "TEXT(255)" gives TEXT and "DOUBLE PRECISION"
    // gives DOUBLE.
    const QString word = type.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    if (primaryKey && word == QLatin1String("INTEGER")) {
        t.check = Target::Check::Key;
        t.required = true;
        t.primaryKey = true;
    } else if (word == QLatin1String("INTEGER4") || word == QLatin1String("INTEGER") ||
               word == QLatin1String("LONG") || word == QLatin1String("INT") ||
               word == QLatin1String("YESNO")) {
        t.check = Target::Check::Whole;
        t.low = std::numeric_limits<qint32>::min();
        t.high = std::numeric_limits<qint32>::max();
    } else if (word == QLatin1String("SMALLINT")) {
        t.check = Target::Check::Whole;
        t.low = std::numeric_limits<qint16>::min();
        t.high = std::numeric_limits<qint16>::max();
    } else if (word == QLatin1String("BYTE")) {
        t.check = Target::Check::Whole;
        t.low = 0;
        t.high = 255;
    } else if (word == QLatin1String("CURRENCY")) {
        t.check = Target::Check::Whole;
        // Full 64-bit bounds count as no range in BadValue and IsBad, so a CURRENCY value is only
        // checked for being whole.
        t.low = std::numeric_limits<qint64>::min();
        t.high = std::numeric_limits<qint64>::max();
    } else if (word == QLatin1String("DATETIME")) {
        t.check = Target::Check::Number;
        t.low = kFirstDate;
        t.high = kLastDate;
    } else if (word == QLatin1String("SINGLE") || word == QLatin1String("DOUBLE")) {
        t.check = Target::Check::Number;
        t.low = std::numeric_limits<qint64>::min();
        t.high = std::numeric_limits<qint64>::max();
    } else if (word.startsWith(QLatin1String("TEXT")) || word == QLatin1String("LONGTEXT") ||
               word == QLatin1String("MEMO") || word.startsWith(QLatin1String("VARCHAR")) ||
               word.startsWith(QLatin1String("CHAR"))) {
        t.check = Target::Check::Text;
        // The size comes from the uppercased type, so "varchar ( 40 )" gives a limit of 40; with
        // no size the limit stays 0, meaning no length check.
        const QRegularExpressionMatch m = textSize.match(type);
        if (m.hasMatch())
            t.limit = m.captured(1).toInt();
    } else if (word == QLatin1String("LONGBINARY") || word == QLatin1String("BINARY") ||
               word == QLatin1String("BLOB")) {
        t.check = Target::Check::Binary;
    }
}

// The condition that is 1 where the other file's value s cannot go to t and
// 0 where it can (never null); empty where every value can. One typeof()
// per value, as it is asked of every value of the file.
QString BadValue(const Target& t, const QString& s)
{
    // A null is bad only where the column is required and has no default to fall back on.
    const QString empty = t.required && t.fallback.isEmpty() ? QStringLiteral("1") : QStringLiteral("0");
    const bool fullRange =
        t.low == std::numeric_limits<qint64>::min() && t.high == std::numeric_limits<qint64>::max();
    const QString outside = fullRange ? QStringLiteral("0")
                                      : QStringLiteral("(%1 < %2 OR %1 > %3)").arg(s).arg(t.low).arg(t.high);
    switch (t.check) {
    case Target::Check::Key:
        // Only integer storage can be a key, so 5.0 stored as real is refused like text.
        return QStringLiteral(
                   "CASE typeof(%1) WHEN 'integer' THEN (%1 < 0 OR %1 > %2) WHEN 'null' THEN %3 ELSE 1 "
                   "END")
            .arg(s)
            .arg(kLargestKey)
            .arg(empty);
    case Target::Check::Whole:
        // A real must equal its rounding and lie within bounds clamped to ±9.2e18, so a double
        // beyond the 64-bit range is refused even for CURRENCY; 'g' with 17 digits prints the
        // bounds exactly. For SMALLINT, 3.5 gives 1 and 12.0 gives 0.
        return QStringLiteral(
                   "CASE typeof(%1) WHEN 'integer' THEN %2 WHEN 'null' THEN %3 WHEN 'real' THEN (%1 <> "
                   "round(%1) OR %1 < %4 OR %1 > %5) ELSE 1 END")
            .arg(s, outside, empty)
            .arg(QString::number(std::max<double>(double(t.low), -9.2e18), 'g', 17),
                 QString::number(std::min<double>(double(t.high), 9.2e18), 'g', 17));
    case Target::Check::Number:
        return QStringLiteral(
                   "CASE typeof(%1) WHEN 'null' THEN %2 WHEN 'text' THEN 1 WHEN 'blob' THEN 1 ELSE %3 "
                   "END")
            .arg(s, empty, outside);
    case Target::Check::Text:
        // Numbers pass as text; length() is asked only when there is a limit.
        return QStringLiteral("CASE typeof(%1) WHEN 'null' THEN %2 WHEN 'blob' THEN 1 ELSE %3 END")
            .arg(s, empty,
                 t.limit > 0 ? QStringLiteral("length(%1) > %2").arg(s).arg(t.limit) : QStringLiteral("0"));
    case Target::Check::Binary:
        return QStringLiteral("CASE typeof(%1) WHEN 'blob' THEN 0 WHEN 'null' THEN %2 ELSE 1 END")
            .arg(s, empty);
    case Target::Check::Any:
        break;
    }
    // An Any column refuses only a null it cannot fill; otherwise the empty string tells ChecksOf
    // to leave the column out.
    return empty == QLatin1String("1") ? QStringLiteral("%1 IS NULL").arg(s) : QString();
}

// Whether a column's check needs only the storage class of its value. Such
// a value is passed as typeof(), which SQLite answers without reading it:
// a memo of hundreds of MB is then read once a row, by the copy, not twice.
bool NeedsOnlyType(const Target& t)
{
    // For these kinds IsBad returns before reading the value: Any and Binary look only at the
    // type, and Text with no limit only refuses binary data.
    return t.check == Target::Check::Any || t.check == Target::Check::Binary ||
           (t.check == Target::Check::Text && t.limit <= 0);
}

namespace {

// Turns the text of typeof() back into a storage class code; any other text, or no text, counts as
// null.
int TypeNamed(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view name = p ? std::string_view(p) : std::string_view();
    if (name == "integer")
        return SQLITE_INTEGER;
    if (name == "real")
        return SQLITE_FLOAT;
    if (name == "text")
        return SQLITE_TEXT;
    if (name == "blob")
        return SQLITE_BLOB;
    return SQLITE_NULL;
}

// v is read only for a check that needs more than the type.
bool IsBad(const Target& t, int type, sqlite3_value* v)
{
    // Mirrors BadValue in C, so the row filter refuses the same values as the conditions
    // RefuseFirstBadValue later reports.
    const bool empty = t.required && t.fallback.isEmpty();
    // Nulls are decided before the switch, the same for every kind.
    if (type == SQLITE_NULL)
        return empty;
    const bool fullRange =
        t.low == std::numeric_limits<qint64>::min() && t.high == std::numeric_limits<qint64>::max();
    switch (t.check) {
    case Target::Check::Key: {
        if (type != SQLITE_INTEGER)
            return true;
        const qint64 n = sqlite3_value_int64(v);
        return n < 0 || n > kLargestKey;
    }
    case Target::Check::Whole:
        if (type == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(v);
            return !fullRange && (n < t.low || n > t.high);
        }
        if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            // Same test as BadValue's real branch: whole, and within the clamped bounds.
            return d != std::round(d) || d < std::max<double>(double(t.low), -9.2e18) ||
                   d > std::min<double>(double(t.high), 9.2e18);
        }
        return true;
    case Target::Check::Number:
        if (type == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(v);
            return !fullRange && (n < t.low || n > t.high);
        }
        if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            return !fullRange && (d < double(t.low) || d > double(t.high));
        }
        return true;
    case Target::Check::Text: {
        if (type == SQLITE_BLOB)
            return true;
        if (t.limit <= 0)
            return false;
        if (type != SQLITE_TEXT) // a number's text is never longer than 25
            return t.limit < 25;
        // UTF-8 never has more characters than bytes, so a text of at most limit bytes fits
        // without being counted.
        const int bytes = sqlite3_value_bytes(v);
        if (bytes <= t.limit)
            return false;
        const auto* p = sqlite3_value_text(v);
        int chars = 0;
        // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), one per character,
        // stopping at a NUL; "é" is two bytes and one character.
        for (int i = 0; i < bytes && p[i]; ++i)
            chars += (p[i] & 0xc0) != 0x80;
        return chars > t.limit;
    }
    case Target::Check::Binary:
        return type != SQLITE_BLOB;
    case Target::Check::Any:
        break;
    }
    return false;
}

} // namespace

// The user data is the RowRules; argument i is judged by columns[i], and arguments beyond the
// rules are ignored. The result is 1-based so 0 can mean a good row: a bad third column gives 3.
void FirstBadColumn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* rules = static_cast<const RowRules*>(sqlite3_user_data(ctx));
    for (int i = 0; i < argc && size_t(i) < rules->columns.size(); ++i) {
        const bool typeOnly = rules->typeOnly[size_t(i)];
        // A typeOnly argument is the text of typeof(), which TypeNamed turns back into a type;
        // IsBad then never reads it as the value.
        const int type = typeOnly ? TypeNamed(argv[i]) : sqlite3_value_type(argv[i]);
        if (IsBad(*rules->columns[size_t(i)], type, argv[i])) {
            sqlite3_result_int(ctx, i + 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

namespace {

// Which fault the value of column t is, from its storage class and whether
// it is a whole number.
RebuildFault Diagnose(const QString& shownTable, const Target& t, qint64 row, const QString& storage,
                      bool whole)
{
    // The target's bounds and limit are copied whatever the kind, so the message can show them.
    RebuildFault f;
    f.table = shownTable;
    f.column = t.name;
    f.row = row;
    f.low = t.low;
    f.high = t.high;
    f.limit = t.limit;
    using K = RebuildFault::Kind;
    // Order matters: any fault of a key column is Key, even a null; otherwise a null is Empty
    // before its type is looked at. For SMALLINT, real 2.5 gives NotWhole and 40000 gives Range.
    if (t.check == Target::Check::Key)
        f.kind = K::Key;
    else if (storage == QLatin1String("null"))
        f.kind = K::Empty;
    else if (t.check == Target::Check::Whole || t.check == Target::Check::Number)
        f.kind = storage == QLatin1String("text") || storage == QLatin1String("blob") ? K::NotNumber
                 : (t.check == Target::Check::Whole && !whole)                        ? K::NotWhole
                                                                                      : K::Range;
    else if (t.check == Target::Check::Text)
        f.kind = storage == QLatin1String("blob") ? K::NotText : K::TooLong;
    else
        f.kind = K::NotBinary;
    return f;
}

} // namespace

Checks ChecksOf(const QList<Target>& columns)
{
    // conditions and columns stay parallel, index for index; columns holds pointers into the given
    // list, which must outlive the result unchanged.
    Checks checks;
    for (const Target& t : columns) {
        const QString bad = BadValue(t, QStringLiteral("s.") + Ident(t.source));
        if (bad.isEmpty())
            continue;
        // Each condition is bracketed so AnyBad's OR join keeps its precedence.
        checks.conditions << u'(' + bad + u')';
        checks.columns << &t;
    }
    return checks;
}

// Only for a file some value of which did not go over: each row in turn,
// to name the first value that cannot be taken.
void RefuseFirstBadValue(Connection& c, const QString& table, const QString& shownTable, const Checks& checks)
{
    QStringList flags;
    for (int i = 0; i < checks.columns.size(); ++i) {
        const QString s = QStringLiteral("s.") + Ident(checks.columns[i]->source);
        // Three result columns per checked column, at 3*i: the condition, the storage class and
        // whether the value equals its rounding, where coalesce turns a null into 0.
        flags << QStringLiteral("coalesce(%1, 0), typeof(%2), coalesce(%2 = round(%2), 0)")
                     .arg(checks.conditions[i], s);
    }
    if (flags.isEmpty())
        return;
    // NOT INDEXED makes SQLite scan the table itself, so rows come in the order the file holds
    // them, the order the 1-based row of RebuildFault counts.
    Statement each = Prepare(c, QStringLiteral("SELECT %1 FROM %2 AS s NOT INDEXED")
                                    .arg(flags.join(QLatin1String(", ")), SourceTable(table)));
    // Throws at the first row holding a bad value, naming the leftmost checked column of that row;
    // with none, it returns normally.
    for (qint64 row = 1; each.Step(); ++row) {
        for (int i = 0; i < checks.columns.size(); ++i) {
            if (each.Int64(3 * i) != 0)
                throw RebuildRefused(Diagnose(shownTable, *checks.columns[i], row, each.Text(3 * i + 1),
                                              each.Int64(3 * i + 2) != 0));
        }
    }
}

// After an insert failed: the first key or unique value the other file
// holds twice, by the unique indexes of the new table.
void FindRepeated(Connection& c, const QString& table, const QString& shownTable,
                  const QList<Target>& columns)
{
    struct Part
    {
        const Target* column;
        QString collation;
    };
    QHash<QString, const Target*> byName;
    for (const Target& t : columns)
        byName.insert(t.name.toLower(), &t);
    QList<QList<Part>> uniques;
    for (const Target& t : columns) {
        if (t.primaryKey)
            uniques.append({{&t, QString()}});
    }
    {
        Statement list = Prepare(
            c, QStringLiteral("SELECT name FROM pragma_index_list(?1, 'main') WHERE \"unique\" <> 0"));
        list.BindText(1, shownTable);
        QStringList names;
        while (list.Step())
            names << list.Text(0);
        for (const QString& index : std::as_const(names)) {
            Statement info =
                Prepare(c, QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?1, 'main') "
                                          "WHERE key <> 0 ORDER BY seqno"));
            info.BindText(1, index);
            QList<Part> parts;
            bool copied = true;
            while (info.Step()) {
                const Target* t = byName.value(info.Text(0).toLower());
                // An index with any key column not among columns (an expression has no name) is
                // skipped.
                copied = copied && t;
                parts.append({t, info.Text(1)});
            }
            if (copied && !parts.isEmpty())
                uniques << parts;
        }
    }
    for (const QList<Part>& parts : std::as_const(uniques)) {
        QStringList values;
        QStringList notNull;
        QStringList equal;
        for (int i = 0; i < parts.size(); ++i) {
            // Each value takes the index's collation so grouping compares as the unique index
            // does; under NOCASE 'a' and 'A' are the same value.
            QString value = QStringLiteral("s.") + Ident(parts[i].column->source);
            if (!parts[i].collation.isEmpty())
                value += QStringLiteral(" COLLATE ") + Ident(parts[i].collation);
            values << value;
            // Rows with a null part are left out, since a unique index lets nulls repeat.
            notNull << QStringLiteral("s.%1 IS NOT NULL").arg(Ident(parts[i].column->source));
            equal << QStringLiteral("%1 = ?%2").arg(value).arg(i + 1);
        }
        Statement twice = Prepare(c, QStringLiteral("SELECT %1 FROM %2 AS s WHERE %3 GROUP BY %1 HAVING "
                                                    "count(*) > 1 LIMIT 1")
                                         .arg(values.join(QLatin1String(", ")), SourceTable(table),
                                              notNull.join(QLatin1String(" AND "))));
        if (!twice.Step())
            continue;
        RebuildFault f;
        f.kind = RebuildFault::Kind::Repeated;
        f.table = shownTable;
        f.column = parts.first().column->name;
        QStringList shown;
        for (int i = 0; i < parts.size(); ++i)
            shown << twice.Text(i);
        // Several parts are shown joined, as in 7, abc.
        f.value = shown.join(QLatin1String(", "));
        // A second scan in stored order, binding the repeated tuple, finds the row where it occurs
        // for the second time.
        Statement each = Prepare(c, QStringLiteral("SELECT coalesce(%1, 0) FROM %2 AS s NOT INDEXED")
                                        .arg(equal.join(QLatin1String(" AND ")), SourceTable(table)));
        for (int i = 0; i < parts.size(); ++i)
            each.BindColumnOf(i + 1, twice, i);
        int seen = 0;
        for (qint64 row = 1; each.Step(); ++row) {
            if (each.Int(0) != 0 && ++seen == 2) {
                f.row = row;
                break;
            }
        }
        // Thrown even when the scan finds no such row, with row left at 0; when no unique set
        // repeats, the function returns.
        throw RebuildRefused(f);
    }
}

} // namespace dao::rebuildchecks
