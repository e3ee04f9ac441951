// What the trees, lists and commands do with a folder node through a higher
// folder: open the note sheet for new notes or the type sheet on a type,
// name the value table a node lies in, print a report or cards of a node.
// The shell installs one implementation of each on the context's collection
// part (CCollectionModels); tests install their own or none, and without
// one the calls are skipped.
#pragma once

#include <QString>

class CCoinCollObject;
class QWidget;

// The note sheet, as the folder trees and the notes list open it for new
// notes.
class IFolderNoteSheet
{
public:
    virtual ~IFolderNoteSheet() = default;

    // The sheet for new notes, filled in from the folder (pNode may be null);
    // false when nothing was opened.
    virtual bool OpenForNewNotes(CCoinCollObject* pNode, QWidget* pOwner) = 0;
};

// The type property sheet, as the folder trees open it.
class ITypeSheet
{
public:
    virtual ~ITypeSheet() = default;

    // True when the user saved the type.
    virtual bool OpenForType(CCoinCollObject* pType, QWidget* pOwner) = 0;
};

// The value tables, as the report loops title a Database-page node.
class IFolderValueTables
{
public:
    virtual ~IFolderValueTables() = default;

    // The table of the value table a Database-page node lies in (the node
    // itself or the value-table folder above it); the current one for a
    // node outside any.
    virtual QString GetTableNameForNode(const CCoinCollObject* pNode) const = 0;
};

// The main window's report drivers for a node, as the trees' and the
// window's report commands reach them.
class IFolderReports
{
public:
    virtual ~IFolderReports() = default;

    virtual void PrintReportForObject(const QString& project, CCoinCollObject* pNode) = 0;
    virtual void PrintCardForObject(const QString& project, CCoinCollObject* pNode) = 0;
    // Null node: all data.
    virtual void PrintReportUsing(CCoinCollObject* pNode) = 0;
    // type 1 labels, 3 file cards.
    virtual void PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type) = 0;
};
