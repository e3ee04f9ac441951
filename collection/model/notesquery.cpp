#include "collection/model/notesquery.h"

#include "collection/columns/headermgr.h"
#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <utility>

namespace {

// The statement up to its first ";" outside a literal or a bracketed name.
QString CutAtSemicolon(const QString& sql)
{
    try {
        for (const jet::Token& token : jet::tokenize(sql)) {
            if (token.isSymbol(";"))
                return sql.left(token.pos);
        }
        return sql;
    } catch (const jet::SqlError&) {
        // Not a statement the layer reads; it will report that when opened.
        const qsizetype semicolon = sql.indexOf(QLatin1Char(';'));
        return semicolon < 0 ? sql : sql.left(semicolon);
    }
}

// A saved statement sorted on columns: they lead its own ORDER BY, whose
// terms still order the rows they leave equal, or form one after its last
// clause (a comment at its end would swallow text put after it). Without an
// ORDER BY of its own, the notes' [ID] orders what the columns leave equal,
// as the statement lists them unsorted: otherwise a sort read through an
// index would give notes of one value in another order, reversed when down.
// Not after a TOP, whose last rows are all those equal to the last.
QString StatementInOrder(const QString& sql, const QString& columns)
{
    const QString byIdWithin = QStringLiteral(" ORDER BY ") + columns + QStringLiteral(", [ID]");
    try {
        const QList<jet::Token> tokens = jet::tokenize(sql);
        int depth = 0;
        int orderBy = -1;
        int last = -1;
        bool top = false;
        for (int i = 0; i < tokens.size() && tokens.at(i).kind != jet::TokenKind::End; ++i) {
            const jet::Token& token = tokens.at(i);
            last = i;
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (depth == 0 && token.isWord("ORDER") && i + 1 < tokens.size() &&
                     tokens.at(i + 1).isWord("BY"))
                orderBy = i + 1;
            else if (depth == 0 && token.isWord("TOP"))
                top = true;
        }
        if (orderBy >= 0) {
            const int at = tokens.at(orderBy).end;
            return sql.left(at) + QLatin1Char(' ') + columns + QLatin1Char(',') + sql.mid(at);
        }
        if (last >= 0) {
            const QString order = top ? QStringLiteral(" ORDER BY ") + columns : byIdWithin;
            return sql.left(tokens.at(last).end) + order + sql.mid(tokens.at(last).end);
        }
    } catch (const jet::SqlError&) {
        // Not a statement the layer reads; it will report that when opened.
    }
    return sql + byIdWithin;
}

BoundCondition NotOfCollection(qint32 collectionId)
{
    return {QStringLiteral("[My Collection].[CollectionId] <> ?"), {collectionId}};
}

} // namespace

// ------------------------------------------------------------------ NotesQuery

NotesQuery::NotesQuery(QString selectList, QString from)
    : m_selectList(std::move(selectList)), m_from(std::move(from))
{
}

NotesQuery::NotesQuery(CDisplayRecord& set) : NotesQuery(set.GetSelectList(), set.GetFromTables()) {}

NotesQuery NotesQuery::FromStatement(const QString& sql)
{
    NotesQuery query;
    query.m_selectList = CutAtSemicolon(sql);
    query.m_bStatement = true;
    return query;
}

bool NotesQuery::IsEmpty() const
{
    return m_bStatement ? m_selectList.trimmed().isEmpty() : m_selectList.isEmpty() || m_from.isEmpty();
}

NotesQuery& NotesQuery::AddCondition(const QString& condition)
{
    if (!m_bStatement && !condition.isEmpty())
        m_conditions.append(condition);
    return *this;
}

NotesQuery& NotesQuery::AddCondition(const QString& condition, const QList<QVariant>& values)
{
    if (!m_bStatement && !condition.isEmpty()) {
        m_conditions.append(condition);
        m_values.append(values);
    }
    return *this;
}

NotesQuery& NotesQuery::AddCondition(const BoundCondition& condition)
{
    return AddCondition(condition.text, condition.values);
}

NotesQuery& NotesQuery::AddConditions(const QStringList& conditions)
{
    for (const QString& condition : conditions)
        AddCondition(condition);
    return *this;
}

NotesQuery& NotesQuery::AddConditions(const BoundConditions& conditions)
{
    for (const BoundCondition& condition : conditions)
        AddCondition(condition);
    return *this;
}

NotesQuery NotesQuery::WithSelectList(const QString& selectList) const
{
    NotesQuery query(selectList, m_from);
    query.m_conditions = m_conditions;
    query.m_values = m_values;
    return query;
}

NotesQuery& NotesQuery::SetOrderBy(const QString& columns)
{
    m_orderBy = columns;
    return *this;
}

QString NotesQuery::WhereText() const
{
    if (m_bStatement || m_conditions.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

QString NotesQuery::ToUnorderedSql() const
{
    if (IsEmpty())
        return {};
    if (m_bStatement)
        return m_selectList;
    return QStringLiteral("SELECT ") + m_selectList + QStringLiteral(" FROM ") + m_from + WhereText();
}

QString NotesQuery::ToSql() const
{
    const QString sql = ToUnorderedSql();
    if (sql.isEmpty() || m_orderBy.isEmpty())
        return sql;
    if (m_bStatement)
        return StatementInOrder(sql, m_orderBy);
    return sql + QStringLiteral(" ORDER BY ") + m_orderBy;
}

void NotesQuery::Open(CDaoRecordset& set, int openType, int options) const
{
    set.OpenWithValues(openType, ToSql(), m_values, options);
}

// --------------------------------------------------------- folder queries

QString NotesOrderBy(const CCoinCollObject& node, const CHeaderMgr& columns)
{
    const qint32 kind = node.GetSortKind();
    if (kind == CCoinCollObject::kKindType)
        return columns.GetTypeOrderByColumns(node.GetID());
    return columns.GetOrderByColumns(kind);
}

NotesQuery NodeNotesQuery(const CCoinCollObject* pNode, CDisplayRecord& set, const CHeaderMgr* pColumns)
{
    if (!pNode) {
        const auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set);
        if (!pNotes)
            return {};
        return NotesQuery(set)
            .AddCondition(NotOfCollection(pNotes->Context().TrashCanId()))
            .AddCondition(NotOfCollection(pNotes->Context().WantListId()));
    }
    NotesQuery query = pNode->GetNotesQuery(set.GetSelectList(), set.GetFromTables());
    if (pColumns)
        query.SetOrderBy(NotesOrderBy(*pNode, *pColumns));
    return query;
}

NotesQuery CollectionFolderQuery(const CCoinCollObject* pNode, CDisplayRecord& set, qint32 collectionId)
{
    NotesQuery query(set);
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = ?"), {collectionId});
    if (pNode)
        query.AddConditions(pNode->GetFolderConditions());
    return query;
}

NotesQuery ViewByFolderQuery(const CCoinCollObject& node, CDisplayRecord& set, qint32 trashCanId)
{
    return node.GetNotesQuery(set.GetSelectList(), set.GetFromTables())
        .AddCondition(NotOfCollection(trashCanId));
}
