#pragma once

#include "data/statements/typestatements.h"

#include <QHash>
#include <QList>

// The [Types] rows of one collection's notes, read with one statement while a
// collection's folders are built (or of the types a move or copy adds to a
// branch, read beside the window with the change): thousands of types would otherwise cost a
// statement each, twice (their place in the tree, then their caption).
// Lookups go through Find while a cache is in scope, kept in a slot of the
// collection whose folders are built (CCollection); ids it was not built for
// are not answered, and the caller reads the row itself.
class CTypeRowCache
{
public:
    using Row = typestatements::TreeRow;

    // Reads the rows of typeIds, the types of the collection's notes, with
    // one statement and becomes the slot's cache until it ends (the slot must
    // outlive it); database errors reach the caller.
    CTypeRowCache(CTypeRowCache*& active, CDaoDatabase* pDatabase, const QList<qint32>& typeIds,
                  qint32 collectionId);
    // The same over rows read already (the rows of typeIds; an id without a
    // row has no type): types added to a branch after a move or copy, their
    // rows read beside the window.
    CTypeRowCache(CTypeRowCache*& active, const QList<qint32>& typeIds, const QList<Row>& rows);
    ~CTypeRowCache();
    CTypeRowCache(const CTypeRowCache&) = delete;
    CTypeRowCache& operator=(const CTypeRowCache&) = delete;

    // False when no cache from active on covers typeId; otherwise true, with
    // *ppRow the row or nullptr when [Types] has no such row.
    static bool Find(const CTypeRowCache* active, qint32 typeId, const Row** ppRow);

private:
    // Covers typeIds and becomes the slot's cache; a read after it that
    // throws runs the destructor, which gives the slot back.
    CTypeRowCache(CTypeRowCache*& active, const QList<qint32>& typeIds);

    CTypeRowCache*& m_active;
    QHash<qint32, Row> m_rows;
    QHash<qint32, bool> m_covered;
    CTypeRowCache* m_pPrevious = nullptr;
};
