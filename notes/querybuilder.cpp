#include "notes/querybuilder.h"

#include "collection/model/notesquery.h"
#include "data/displayrecord.h"
#include "platform/jetsql/jetsql.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace querybuilder {

namespace {

bool IsLike(const QueryOperator& op)
{
    return QString::fromLatin1(op.sql) == QLatin1String("LIKE");
}

// The literal of a value its field can take; empty when it cannot.
QString Literal(ValueType type, const QueryOperator& op, const QString& value)
{
    switch (type) {
    case ValueType::Text: {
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
        const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("MM/dd/yyyy"));
        return date.isValid() ? u'#' + date.toString(QStringLiteral("MM/dd/yyyy")) + u'#' : QString();
    }
    case ValueType::Number: {
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        const QString text = value.trimmed();
        return number.match(text).hasMatch() ? text : QString();
    }
    case ValueType::Money: {
        static const QRegularExpression amount(QStringLiteral("^-?[0-9]+(\\.[0-9]{0,4})?$"));
        const QString text = value.trimmed();
        if (!amount.match(text).hasMatch())
            return {};
        return text.contains(u'.') ? text : text + QStringLiteral(".00");
    }
    case ValueType::YesNo: {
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

} // namespace

const QList<QueryField>& QueryFields()
{
    using enum ValueType;
    static const QList<QueryField> fields = {
        {"Catalog Number", "[CatalogNumber]", Text},
        {"Grading Service", "[Grading Service]", Text},
        {"Location", "[Location]", Text},
        {"Serial #1", "[Serial Number]", Text},
        {"Grade", "[Grade]", Text},
        {"Serial #2", "[SerialNumber2]", Text},
        {"Signature 2", "[Signature2]", Text},
        {"Signature 1", "[Signature1]", Text},
        {"Bank Signatures", "[Varieties].[BankSignatures]", Text},
        {"Bank", "[Varieties].[Bank]", Text},
        {"Color", "[Varieties].[Color]", Text},
        {"Type Desc.", "[Types].[Description]", Text},
        {"Govt. Signatures", "[Varieties].[GovtSignatures]", Text},
        {"Imprint", "[Types].[Imprint]", Text},
        {"Seal", "[Varieties].[Seal]", Text},
        {"Signatures", "[Varieties].[Signatures]", Text},
        {"Charter #", "[Varieties].[CharterNum]", Text},
        {"Date", "[Varieties].[Date]", Text},
        {"City", "[Varieties].[City]", Text},
        {"FR #", "[Varieties].[FRNum]", Text},
        {"KL #", "[Varieties].[KLNum]", Text},
        {"Rarity", "[Varieties].[Rarity]", Text},
        {"Printer", "[Varieties].[Printer]", Text},
        {"Pick #", "[Varieties].[PickNum]", Text},
        {"Variety Denom.", "[Varieties].[VarietyDenomination]", Text},
        {"Denomination", "[Types].[Denomination]", Text},
        {"Country", "[Types].[Country]", Text},
        {"Years Printed", "[Types].[YearsPrinted]", Text},
        {"National City", "[NationalCity]", Text},
        {"National Bank", "[NationalBank]", Text},
        {"National State", "[NationalState]", Text},
        {"Defects", "[Defects]", Text},
        {"State", "[State]", Text},
        {"Quantity", "[Quantity]", Number},
        {"Type Name", "[Type]", Text},
        {"Comments", "[Comments]", Text},
        {"Profit", "[Profit]", Money},
        {"Selling Price", "[Sold For]", Money},
        {"Current Value", "[Current Value]", Money},
        {"Amount Paid", "[Amount Paid]", Money},
        {"Date Purchased", "[Date Purchased]", Date},
        {"Date Sold", "[Date Sold]", Date},
        {"User Field 1", "[UDF1]", Text},
        {"User Field 2", "[UDF2]", Text},
        {"Sell", "[Sell]", YesNo},
        {"Want", "[Want]", YesNo},
        {"Variety", "[Variety]", Text},
        {"Dealer", "[Dealer]", Text},
        {"Customer", "[Sold To]", Text},
    };
    return fields;
}

const QueryField* FindField(const QString& caption)
{
    for (const QueryField& field : QueryFields()) {
        if (caption == QLatin1String(field.caption))
            return &field;
    }
    return nullptr;
}

const QList<QueryOperator>& Operators()
{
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
    if (!field || !op || row.value.isEmpty())
        return RowState::Incomplete;
    const int index = int(op - Operators().constData());
    if (index >= OperatorCount(field->type) || (IsLike(*op) && field->type != ValueType::Text))
        return RowState::Invalid;
    return Literal(field->type, *op, row.value).isEmpty() ? RowState::Invalid : RowState::Valid;
}

QString Condition(const ConditionRow& row)
{
    if (Check(row) != RowState::Valid)
        return {};
    const QueryField* field = FindField(row.field);
    const QueryOperator* op = FindOperator(row.op);
    return QString::fromLatin1(field->column) + u' ' + QString::fromLatin1(op->sql) + u' ' +
           Literal(field->type, *op, row.value);
}

Match MatchFromText(const QString& text)
{
    if (text.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0)
        return Match::Any;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Match::None;
    return Match::All;
}

QString Statement(CDisplayRecord& notesSet, const QList<qint32>& collectionIds, Match match,
                  const QList<ConditionRow>& rows)
{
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
            condition = u'(' + QString::fromLatin1(FindField(row.field)->column) +
                        QStringLiteral(" Is Not Null AND ") + condition + u')';
        conditions << condition;
    }
    const QString joiner = match == Match::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    NotesQuery query(notesSet);
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] IN (") + ids.join(u',') + u')');
    query.AddCondition((match == Match::None ? QStringLiteral("NOT (") : QStringLiteral("(")) +
                       conditions.join(joiner) + u')');
    return query.ToSql();
}

} // namespace querybuilder
