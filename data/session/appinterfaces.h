// The interfaces through which the folders below the shell reach what only a
// higher folder has: the window, the node model and column model of the
// collection folder, the editing windows and the value tables. The shell
// (app/) installs one implementation of each on the run state (CRunState,
// data/session/runstate.h) at start-up; tests install their own or none, and without
// one the calls are skipped. The document itself is CDocument (data/session/document.h).
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class CDisplayRecord;
class QWidget;

// What the data side asks of the document and the main window. Installed by
// the shell's document (CCollectDoc) while it exists.
class IAppViews
{
public:
    virtual ~IAppViews() = default;

    // Frees the record sets the list views hold and clears the views (kHintClear),
    // before the database is closed.
    virtual void ReleaseRecordsets() = 0;
    // After the database was opened again or imported into: requery the lists,
    // reload the collection manager, the status list, the trees and the value tables.
    virtual void ReloadAll() = 0;
    // CDocument::UpdateAllViews with a hint (kHintShowRecord, kHintClear, kHintTrashEmptied,
    // kHintRedrawDetails or a command identifier) and no hint object.
    virtual void UpdateAllViews(int hint) = 0;
    // Shows an HTML page in the details view.
    virtual void ShowHtml(const QString& html) = 0;
    // Main-window state the data side reads.
    virtual bool IsViewByPaneActive() const = 0;
    virtual bool IsDatabasePaneActive() const = 0;
    // While a database error is shown the main window takes no input; the
    // active list then reads its rows again.
    virtual void EnableMainWindow(bool bEnable) {}
    virtual void RequeryActiveList() {}
    // A reference record was added elsewhere: the View By tree reads its
    // branches again when next opened.
    virtual void ResetViewByTree() {}
    // Values were applied to collections: the collections page lists its
    // selected folder again.
    virtual void ReselectTreeItem() {}
    // A line in the main window's status bar while a long fill runs.
    virtual void ShowStatusText(const QString& text) {}
};

// The node model (the collection manager, collection/model) as the data side
// sees it. Installed with the manager (CCollectionMgr::CreateFor).
class ICollectionModel
{
public:
    virtual ~ICollectionModel() = default;

    // The id of the collection selected in the collections tree; 0 for none.
    virtual qint32 GetCurrentCollectionId() const = 0;
    // A type left the catalogue (the change is committed): the collections
    // and their trees drop it.
    virtual void OnTypeDeleted(qint32 typeId) = 0;
    // The direction of the sort column of the selected folder's list kind in
    // the column model: 1 ascending.
    virtual int GetSortDirection() = 0;
    // A note of the type was added to the collection: the collection's branch
    // of the collections tree gets the type when it lacks it.
    virtual void AddTypeToCollection(qint32 collectionId, qint32 typeId) {}
};

// The note property sheet, as the record sets and the bar-code lookup open it
// (the trees open it for new notes through collection/model/folderroutines.h).
class INoteSheet
{
public:
    virtual ~INoteSheet() = default;

    // The sheet on the record a list shows.
    virtual void OpenForRecord(CDisplayRecord* pRecord) = 0;
    // The sheet for a new note that carries this bar code (a scanned code
    // no note has); false when nothing was opened (a sheet that cannot yet
    // take a bar code opens nothing).
    virtual bool OpenForBarCode(const QString& barCode, QWidget* pOwner)
    {
        Q_UNUSED(barCode);
        Q_UNUSED(pOwner);
        return false;
    }
};

// The dialogs of the reference records (customers, dealers, grading
// services, locations, sets), as the record sets open them for editing.
// Installed by the shell from the dialogs' folder.
class IReferenceEditor
{
public:
    virtual ~IReferenceEditor() = default;

    // Edits the record the set stands on in its dialog, modally; true when
    // the user saved it.
    virtual bool EditReference(CDisplayRecord& record) = 0;
};

// The value tables, as the "Country / Series" folders and the note pages read them.
class IValueTables
{
public:
    virtual ~IValueTables() = default;

    // The table of the value table the Database page shows; empty for none.
    virtual QString GetCurrentTableName() const = 0;
    // The caption the user gave a value table; by default its table name.
    virtual QString GetTableCaption(const QString& tableName) const { return tableName; }
    // Appends the prices of a variety in the current value table (the
    // "Values" block of a page); false when nothing was appended.
    virtual bool AppendVarietyValuesHtml(qint32 varietyId, QString& html)
    {
        Q_UNUSED(varietyId);
        Q_UNUSED(html);
        return false;
    }
    // Deletes a type's rows from every value table, inside the caller's
    // transaction, and throws what the database throws. False: nothing was
    // deleted here (the caller deletes them from the file's value tables).
    virtual bool DeleteTypeFromTables(qint32 typeId)
    {
        Q_UNUSED(typeId);
        return false;
    }
};

class CView;

// The main window's report drivers, as the application's report forwarding
// reaches them. A list source is the list view the command came from.
class IReportRoutines
{
public:
    virtual ~IReportRoutines() = default;

    virtual void PrintListReport(const QString& project, CView* pList) = 0;
    virtual void PrintListCard(const QString& project, CView* pList) = 0;
};
