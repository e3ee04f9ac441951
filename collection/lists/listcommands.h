// A list's own commands on its selected rows: deleting them, opening them,
// adding notes to the folder shown, and what its context menus offer and run
// (the list reports, the main window's commands on the active list, the
// selection commands of collection/lists/selectioncommands). The list view
// walks its menus and keys and hands each command here.
#pragma once

#include "collection/lists/selectioncommands.h"

#include <QList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class CAppContext;
class CAttachmentsSet;
class CCoinCollObject;
class CDisplayRecord;
class CMDListView;
class QWidget;

// What the list commands need of higher layers (empty: not offered).
struct ListCommandHooks
{
    // The bulk change dialog on the selected notes.
    std::function<void(CMDListView& list)> changeProperties;
    // The attachment dialog for a new attachment: the record to copy into
    // each row, or null after Cancel.
    std::function<std::unique_ptr<CAttachmentsSet>(QWidget* parent)> chooseAttachment;
    // A main-window command on the active list (browser, auctions,
    // marketplace, report and label dialogs); false when not run.
    std::function<bool(int id)> runFrameCommand;
};

// What the commands need of the list beyond what the selection commands do.
class IListCommandsView : public ISelectedRecords
{
public:
    virtual int RowCount() const = 0;
    // The first selected row; -1 when none is.
    virtual int FirstSelectedRow() const = 0;
    // The selected rows in ascending order.
    virtual QList<int> SelectedRows() const = 0;
    // The selected notes of a notes list, from the keys in memory.
    virtual QList<qint32> SelectedNoteIds() = 0;
    // The set that stands on the selected row (null: none).
    virtual CDisplayRecord* SelectionSet() const = 0;
    // The selection set put on the current row; false when there is none.
    virtual bool SyncSelection() = 0;
    // The folder the navigation pane shows (null: none).
    virtual CCoinCollObject* Folder() const = 0;
    // Delete as this kind of list does it (the list's own override).
    virtual bool DeleteAsListDoes(bool ask) = 0;
    // After rows went: both sets reopened on the shown statement and the
    // row at firstRow (or the last one) selected alone; an empty list clears
    // the panes. Throws what the sets throw.
    virtual void ReloadAfterDelete(int firstRow) = 0;
    // The reload failed: every row is read again when painted.
    virtual void ForgetRows() = 0;
    // A list report (cmd::ID_REPORT_...) run on this list.
    virtual void RunListReport(int id) = 0;
};

class CListCommands
{
public:
    CListCommands(CAppContext& context, IListCommandsView& list, CSelectionCommands& selection,
                  const ListCommandHooks& hooks);

    // Asks (str::kDeleteQuestion with "<n> Items"), then moves the selected
    // notes to "Deleted Items" beside the window (deletes them for good in
    // "Deleted Items" itself; another list deletes its records); the row at
    // the first selected index is selected afterwards. False when nothing
    // was deleted.
    bool DeleteSelected(bool ask);
    // Properties: one selected row opens its record; several notes go to
    // the bulk change.
    bool CanEditSelected() const;
    void EditSelected();
    // Add Note(s) from a list of notes: the note sheet for the folder shown.
    bool CanAddNotes() const;
    // Whether a context menu's command can run now; nothing for a command
    // the lists do not run (its item is left as it is).
    std::optional<bool> CanRun(int id) const;
    // Runs a command chosen in a list's context menu.
    void Run(int id);

    // The list reports (run on the list by the application) and the main
    // window's commands on the active list, as the context menus offer them.
    static bool IsListReportCommand(int id);
    static bool IsFrameListCommand(int id);

private:
    bool IsNotesList() const;

    CAppContext& m_context;
    IListCommandsView& m_list;
    CSelectionCommands& m_selection;
    const ListCommandHooks& m_hooks;
};
