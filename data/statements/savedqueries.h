// The saved queries of the collection file: named SELECT statements over the
// notes, each with a stable id that owns its attachments (type 8) and is kept
// when the query is renamed. The View By tree, the saved-queries list, the
// query builder and the properties dialog all go through here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CDaoDatabase;

namespace savedqueries {

// The attachment type of a saved query's attachments.
inline constexpr qint32 kAttachmentType = 8;
// The longest name the properties dialog takes.
inline constexpr int kMaxNameLength = 50;

struct SavedQuery
{
    qint32 id = 0;
    QString name;
    QString sql;
};

// Every saved query in the file's order (by name); throws CDaoException*.
QList<SavedQuery> List(CDaoDatabase& db);
// The query at a position of that order; false when there is none.
bool At(CDaoDatabase& db, int index, SavedQuery& query);
// The query of that name (case ignored); false when there is none.
bool Find(CDaoDatabase& db, const QString& name, SavedQuery& query);

// Stores a new query; throws CDaoException* (3012 when the name is taken,
// 3125 for a name the file cannot hold, a statement the layer refuses).
// Answers the new query's id.
qint32 Create(CDaoDatabase& db, const QString& name, const QString& sql);

// Whether sql is one read-only SELECT the layer translates; the reason in
// pReason when it is not.
bool IsReadOnlySelect(const QString& sql, QString* pReason = nullptr);

// Renames the query and replaces its statement in one transaction (both or
// neither); throws CDaoException*. A statement that is not one read-only
// SELECT is refused before anything changes (3129 with the reason).
void Update(CDaoDatabase& db, const QString& oldName, const QString& newName, const QString& sql);

// Deletes the queries of those names with their attachments, in one
// transaction (3265, nothing deleted, when one is not there); throws
// CDaoException*.
void Delete(CDaoDatabase& db, const QStringList& names);

// The Queries branch of the View By tree, as the query dialogs and the
// queries list reach it: the shell's frame gives its own to what it makes
// (null: none, nothing is shown).
class IQueriesBranch
{
public:
    virtual ~IQueriesBranch() = default;
    // Shows the View By page, reads the branch again and selects the query
    // of that name (none when it is not there), which lists its notes.
    virtual void ShowQuery(const QString& name) = 0;
    // Queries were deleted or renamed elsewhere: an open branch is read
    // again; the selection and the page stay as they are.
    virtual void QueriesChanged() = 0;
};

// The properties dialog of a saved query, as the query records open it: the
// shell's frame gives its own to the queries list, which gives it to its
// records (null: a query cannot be edited).
class IQueryEditor
{
public:
    virtual ~IQueryEditor() = default;
    // Edits the query named name; true when a change was saved (name and
    // sql then hold the stored texts). Errors are reported by the editor.
    virtual bool EditQuery(QString& name, QString& sql) = 0;
};

} // namespace savedqueries
