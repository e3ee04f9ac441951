// The main window's Find, Add Query and Export to HTML file commands.
#pragma once

#include "data/statements/savedqueries.h"

#include <QtGlobal>

class CCoinCollObject;
class CMainFrame;

// The roads of the query dialogs and the queries list into the window: the
// View By page's Queries branch and the properties dialog of a saved query.
// The frame owns them; they live as long as it.
class CFrameQueryRoads : public savedqueries::IQueriesBranch, public savedqueries::IQueryEditor
{
public:
    explicit CFrameQueryRoads(CMainFrame* pFrame);
    void ShowQuery(const QString& name) override;
    void QueriesChanged() override;
    bool EditQuery(QString& name, QString& sql) override;

private:
    CMainFrame* m_pFrame;
};

// Find: over the catalogue while the value list shows, else over the notes
// of the node (null: the selected folder).
void DoFind(CMainFrame* pFrame, CCoinCollObject* pNode);
// Shows a variety chosen in the catalogue Find: its type's folder is
// selected in the value tree (the selected table first), which lists the
// type's rows, and the variety's row is selected. False when no value table
// lists the type.
bool GoToVariety(CMainFrame& frame, qint32 typeId, qint32 varietyId);
// Connects the three commands.
void ConnectFindCommands(CMainFrame* pFrame);
