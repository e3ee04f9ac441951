// The notes query of a selection: the statement a list opens for a folder,
// kept as its clauses - the select list, the FROM tables, the conditions
// (joined with AND) and the ORDER BY list - and written out as Jet SQL only
// when a record set opens it. A sort replaces the ORDER BY, the totals leave
// it out, and nobody searches SQL text for a clause.
//
// A condition may hold '?' whose values travel with it (GetValues, in the
// order of the conditions) and are bound when a record set opens the query
// (Open), never written into its text; a condition without values tests no
// value taken from data ("[Want] = TRUE"). A saved query is the one
// exception: the user's statement is kept whole, up to its first ";"; a
// sort puts its columns first in the statement's own ORDER BY (the
// statement's terms then order what the columns leave equal), or adds one
// ended by [ID], the order of the notes it leaves equal.
#pragma once

#include "collection/model/boundcondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

class CCoinCollObject;
class CDaoRecordset;
class CDisplayRecord;
class CHeaderMgr;

class NotesQuery
{
public:
    // Selects nothing (IsEmpty).
    NotesQuery() = default;
    NotesQuery(QString selectList, QString from);
    // The select list and FROM tables of a record set's own statement.
    explicit NotesQuery(CDisplayRecord& set);
    // A saved query's statement, cut before its first ";" outside a literal
    // or a bracketed name (a text it compares with may hold one).
    static NotesQuery FromStatement(const QString& sql);

    bool IsEmpty() const;
    bool IsStatement() const { return m_bStatement; }
    const QString& GetSelectList() const { return m_selectList; }
    const QString& GetFrom() const { return m_from; }
    const QStringList& GetConditions() const { return m_conditions; }
    const QString& GetOrderBy() const { return m_orderBy; }

    // Adds conditions that every listed row meets. A saved statement keeps
    // its own WHERE: conditions are not added to it.
    NotesQuery& AddCondition(const QString& condition);
    // A condition whose '?' take values, in order.
    NotesQuery& AddCondition(const QString& condition, const QList<QVariant>& values);
    NotesQuery& AddCondition(const BoundCondition& condition);
    NotesQuery& AddConditions(const QStringList& conditions);
    NotesQuery& AddConditions(const BoundConditions& conditions);
    // The same rows (the FROM tables, the conditions and their values) with
    // another select list and no ORDER BY; not for a saved statement.
    NotesQuery WithSelectList(const QString& selectList) const;
    // Replaces the ORDER BY list ("[Amount Paid] DESC"); empty: none.
    NotesQuery& SetOrderBy(const QString& columns);

    // " WHERE c1 AND c2 ..."; empty without conditions (and for a saved
    // statement).
    QString WhereText() const;
    // SELECT list FROM tables [WHERE c1 AND c2 ...] [ORDER BY list]; empty
    // for an empty query.
    QString ToSql() const;
    // The same without the ORDER BY, for sums and counts, which do not depend
    // on the order (a saved statement keeps its own clauses).
    QString ToUnorderedSql() const;
    // The values of the conditions' '?', in the order of the text.
    const QList<QVariant>& GetValues() const { return m_values; }
    // Opens set on ToSql() with the values bound. Throws CDaoException* on
    // failure.
    void Open(CDaoRecordset& set, int openType, int options = 0) const;

    bool operator==(const NotesQuery& other) const = default;

private:
    QString m_selectList;
    QString m_from;
    QStringList m_conditions;
    QString m_orderBy;
    QList<QVariant> m_values;
    // m_selectList holds the whole statement of a saved query.
    bool m_bStatement = false;
};

// ---- the queries of the folders the lists show

// The ORDER BY list that sorts a node's notes in the column model: the sort
// column of the node's sort kind, or a type folder's own sort column.
QString NotesOrderBy(const CCoinCollObject& node, const CHeaderMgr& columns);

// The notes a node lists over a record set's statement: the node's own
// conditions and, given a column model, its sort. Without a node, every note
// outside the trash can and the want list of a notes set (nothing for any
// other set).
NotesQuery NodeNotesQuery(const CCoinCollObject* pNode, CDisplayRecord& set, const CHeaderMgr* pColumns);

// The notes a folder of the Collections page lists: the notes of the
// collection collectionId, narrowed to the folder's country, denomination or
// type; unsorted.
NotesQuery CollectionFolderQuery(const CCoinCollObject* pNode, CDisplayRecord& set, qint32 collectionId);

// The notes a View By folder lists: its own notes outside the trash can; a
// saved query's statement as it stands. Unsorted.
NotesQuery ViewByFolderQuery(const CCoinCollObject& node, CDisplayRecord& set, qint32 trashCanId);
