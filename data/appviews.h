// What the data side asks of the document and the main window. The window
// shell implements it and installs it on the application object; without a
// window (tests, tools) none is installed and the data side skips the calls.
#pragma once

#include <QString>

class CDisplayRecord;

class IAppViews
{
public:
    virtual ~IAppViews() = default;

    // Frees the record sets the list views hold and clears the views (hint 2),
    // before the database is closed.
    virtual void ReleaseRecordsets() = 0;
    // After the database was opened again or imported into: requery the lists,
    // reload the collection manager, the status list, the trees and the value tables.
    virtual void ReloadAll() = 0;
    // CDocument::UpdateAllViews with a hint (1 show, 2 clear, 7 trash emptied,
    // 8 redraw details, or a command identifier) and no hint object.
    virtual void UpdateAllViews(int hint) = 0;
    // Shows an HTML page in the details view.
    virtual void ShowHtml(const QString& html) = 0;
    // Opens the note property sheet on a record (edit) — the note sheet's road.
    virtual void EditRecord(CDisplayRecord* record) = 0;
    // Main-window state the data side reads.
    virtual bool IsViewByPaneActive() const = 0;
    virtual bool IsDatabasePaneActive() const = 0;
};
