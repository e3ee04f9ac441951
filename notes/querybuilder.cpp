/*
 * Turns the rows of the query dialog into a notes statement. QueryFields offers the stored fields
 * that have a query caption, each with a column and a value type. Operators lists six comparisons
 * for any field and three pattern ones for text. Check rates a row by finding its field and
 * operator and building its literal. Problem explains an invalid row, Condition writes a valid
 * one, and Statement joins the conditions under the chosen match and limits them to the chosen
 * collections.
 */
#include "notes/querybuilder.h"

#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "data/values/fielddates.h"
#include "data/values/money.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/dateedit.h"
#include "res/schema/storedfields.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace querybuilder {

namespace {

// Dates are read from the user and written into the statement in this one month-first form.
const QString kDateForm = QStringLiteral("MM/dd/yyyy");

QDate DateOf(const QString& value)
{
    return QDate::fromString(value.trimmed(), kDateForm);
}

bool IsLike(const QueryOperator& op)
{
    return QString::fromLatin1(op.sql) == QLatin1String("LIKE");
}

// The literal of a value its field can take; empty when it cannot.
QString Literal(ValueType type, const QueryOperator& op, const QString& value)
{
    switch (type) {
    case ValueType::Text: {
        // The pattern operators add the wildcard * where the text may go on: Contains turns bank
        // into *bank*, Starts With into bank*, and Ends With into *bank. The other operators keep
        // the text as typed.
        QString pattern = value;
        const QString caption = QString::fromLatin1(op.caption);
        if (caption.compare(QLatin1String("Contains"), Qt::CaseInsensitive) == 0 ||
            caption.compare(QLatin1String("Ends With"), Qt::CaseInsensitive) == 0)
            pattern.prepend(u'*');
        if (caption.compare(QLatin1String("Contains"), Qt::CaseInsensitive) == 0 ||
            caption.compare(QLatin1String("Starts With"), Qt::CaseInsensitive) == 0)
            pattern.append(u'*');
        return jet::quoteText(pattern);
    }
    case ValueType::Date: {
        const QDate date = DateOf(value);
        // A date that does not parse, or that fielddates::IsKept rejects, gives no literal; a kept
        // one is written between # signs.
        return fielddates::IsKept(date) ? u'#' + date.toString(kDateForm) + u'#' : QString();
    }
    case ValueType::Number: {
        // An optional minus, digits and an optional fraction: 12 and -3.5 pass, while +3, .5 and
        // 1e5 give no literal.
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        const QString text = value.trimmed();
        return number.match(text).hasMatch() ? text : QString();
    }
    case ValueType::Money: {
        // Typed in the user's locale, as every amount; written in the
        // statement's C notation.
        COleCurrency amount;
        if (value.trimmed().isEmpty() || !Money::Parse(value, amount) ||
            amount.GetStatus() != COleCurrency::valid)
            return {};
        const QString text = amount.Format(0, QLocale::c());
        // An amount formatted without a decimal point gets .00 added.
        return text.contains(u'.') ? text : text + QStringLiteral(".00");
    }
    case ValueType::YesNo: {
        // Case and surrounding spaces are ignored; any other text gives no literal.
        const QString text = value.trimmed().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("true") || text == QLatin1String("y") ||
            text == QLatin1String("1"))
            return QStringLiteral("True");
        if (text == QLatin1String("no") || text == QLatin1String("false") || text == QLatin1String("n") ||
            text == QLatin1String("0"))
            return QStringLiteral("False");
        return {};
    }
    }
    return {};
}

ValueType TypeOf(storedfields::Kind kind)
{
    using K = storedfields::Kind;
    switch (kind) {
    case K::Date:
        return ValueType::Date;
    case K::YesNo:
        return ValueType::YesNo;
    case K::Currency:
        return ValueType::Money;
    case K::Key:
    case K::Long:
    case K::RequiredLong:
        return ValueType::Number;
    case K::Text:
    case K::Memo:
    case K::Binary:
        break;
    }
    // Text, memo and binary fields, and any kind not listed, compare as text.
    return ValueType::Text;
}

} // namespace

const QList<QueryField>& QueryFields()
{
    // Built once on first call. The fields follow the table order of kNotesJoin, and a field
    // marked kQueryQualified gets its table name before its column.
    static const QList<QueryField> fields = [] {
        QList<QueryField> offered;
        for (const char* table : storedfields::kNotesJoin) {
            for (const storedfields::Field& field : storedfields::FieldsOf(QLatin1String(table))) {
                if (!field.queryCaption)
                    continue;
                QString column = u'[' + QLatin1String(field.name) + u']';
                if (field.roles & storedfields::kQueryQualified)
                    column.prepend(u'[' + QLatin1String(table) + QStringLiteral("]."));
                offered.append({QString::fromLatin1(field.queryCaption), column, TypeOf(field.kind)});
            }
        }
        return offered;
    }();
    return fields;
}

const QueryField* FindField(const QString& caption)
{
    for (const QueryField& field : QueryFields()) {
        // Captions match exactly, case included, while FindOperator ignores case.
        if (caption == field.caption)
            return &field;
    }
    return nullptr;
}

const QList<QueryOperator>& Operators()
{
    // The order matters: OperatorCount and Check take the first six as the comparisons every type
    // allows and the last three as the text-only LIKE forms.
    static const QList<QueryOperator> operators = {
        {"= (Equals)", "="},
        {"> (Greater than)", ">"},
        {"< (Less than)", "<"},
        {">= (Greater than or equal)", ">="},
        {"<= (Less than or equal)", "<="},
        {"<> (Not equals)", "<>"},
        {"Contains", "LIKE"},
        {"Starts With", "LIKE"},
        {"Ends With", "LIKE"},
    };
    return operators;
}

int OperatorCount(ValueType type)
{
    return type == ValueType::Text ? 9 : 6;
}

const QueryOperator* FindOperator(const QString& caption)
{
    for (const QueryOperator& op : Operators()) {
        if (caption.compare(QLatin1String(op.caption), Qt::CaseInsensitive) == 0)
            return &op;
    }
    return nullptr;
}

RowState Check(const ConditionRow& row)
{
    const QueryField* field = FindField(row.field);
    const QueryOperator* op = FindOperator(row.op);
    // A row missing its field, operator or value is incomplete rather than invalid.
    if (!field || !op || row.value.isEmpty())
        return RowState::Incomplete;
    // The operator's position in Operators, for example 6 for Contains, which is out of range for
    // a non-text field whose count is 6.
    const int index = int(op - Operators().constData());
    if (index >= OperatorCount(field->type) || (IsLike(*op) && field->type != ValueType::Text))
        return RowState::Invalid;
    // A value its type cannot take, such as abc for a number field, makes the row invalid.
    return Literal(field->type, *op, row.value).isEmpty() ? RowState::Invalid : RowState::Valid;
}

QString Problem(const ConditionRow& row)
{
    // Only invalid rows get a message, so field and operator are known to exist below.
    if (Check(row) != RowState::Invalid)
        return {};
    const QueryField* field = FindField(row.field);
    const QueryOperator* op = FindOperator(row.op);
    const int index = int(op - Operators().constData());
    if (index >= OperatorCount(field->type) || (IsLike(*op) && field->type != ValueType::Text))
        return QStringLiteral("%1 is a comparison for text: the %2 cannot take it.")
            .arg(QString::fromLatin1(op->caption), field->caption);
    switch (field->type) {
    case ValueType::Date:
        // A date that parses but is not kept gets the range message; one that does not parse gets
        // the format message.
        if (DateOf(row.value).isValid())
            return QStringLiteral("The %1 \"%2\" is no date a note keeps: type a date from %3 to %4.")
                .arg(field->caption, row.value, CDateEdit::FirstDate().toString(kDateForm),
                     CDateEdit::LastDate().toString(kDateForm));
        return QStringLiteral("The %1 \"%2\" is not a date: type it as mm/dd/yyyy.")
            .arg(field->caption, row.value);
    case ValueType::Money:
        return QStringLiteral("The %1 \"%2\" is not an amount of money.").arg(field->caption, row.value);
    case ValueType::Number:
        return QStringLiteral("The %1 \"%2\" is not a number.").arg(field->caption, row.value);
    case ValueType::YesNo:
        return QStringLiteral("The %1 \"%2\" is neither Yes nor No.").arg(field->caption, row.value);
    case ValueType::Text:
        break;
    }
    return {};
}

QString Condition(const ConditionRow& row)
{
    if (Check(row) != RowState::Valid)
        return {};
    const QueryField* field = FindField(row.field);
    const QueryOperator* op = FindOperator(row.op);
    // Column, SQL operator and literal, separated by single spaces.
    return field->column + u' ' + QString::fromLatin1(op->sql) + u' ' + Literal(field->type, *op, row.value);
}

Match MatchFromText(const QString& text)
{
    if (text.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0)
        return Match::Any;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Match::None;
    // Any other text, the empty one included, means All.
    return Match::All;
}

QString Statement(CDisplayRecord& notesSet, const QList<qint32>& collectionIds, Match match,
                  const QList<ConditionRow>& rows)
{
    // Requiring the first row to be valid guarantees at least one condition, so the joined group
    // is never empty; later rows that are not valid are skipped.
    if (collectionIds.isEmpty() || rows.isEmpty() || Check(rows.first()) != RowState::Valid)
        return {};
    QStringList ids;
    for (const qint32 id : collectionIds)
        ids << QString::number(id);
    QStringList conditions;
    for (const ConditionRow& row : rows) {
        QString condition = Condition(row);
        if (condition.isEmpty())
            continue;
        // A note with the field empty meets no condition on it, so "none"
        // lists it: the condition is false, not unknown, for an empty field.
        if (match == Match::None)
            condition =
                u'(' + FindField(row.field)->column + QStringLiteral(" Is Not Null AND ") + condition + u')';
        conditions << condition;
    }
    // Any and None both join with OR; None then negates the whole group, so a note is listed when
    // it meets none of the conditions.
    const QString joiner = match == Match::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    NotesQuery query(notesSet);
    // The collection ids limit the list whatever the match.
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] IN (") + ids.join(u',') + u')');
    query.AddCondition((match == Match::None ? QStringLiteral("NOT (") : QStringLiteral("(")) +
                       conditions.join(joiner) + u')');
    return query.ToSql();
}

} // namespace querybuilder
