// The project a designer window edits: the model of reportproject.h, the
// file it came from, the names the program declared for it, and the undo
// history. Every change replaces the whole project through one undoable
// step; projects are small, so a step keeps the project before and after.
#pragma once

#include "reports/engine/declarations.h"
#include "reports/engine/reportproject.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>

namespace rpt {

// An object of the page: a free object (by its index in the project's
// objects) or the report container of a list project.
struct ItemRef
{
    enum class Kind { Object, Container };

    Kind kind = Kind::Object;
    int index = -1;

    static ItemRef Object(int i) { return {Kind::Object, i}; }
    static ItemRef Container() { return {Kind::Container, -1}; }
    bool IsContainer() const { return kind == Kind::Container; }
    bool operator==(const ItemRef& o) const { return kind == o.kind && index == o.index; }
};
using Selection = QList<ItemRef>;

class CDesignerDocument : public QObject
{
    Q_OBJECT
public:
    CDesignerDocument(const CReportProject& project, const QString& path, const CReportDeclarations& decl,
                      QObject* parent = nullptr);

    // Loads a project file; null with *error naming the file and the fault
    // when the file is missing or damaged.
    static std::unique_ptr<CDesignerDocument> Open(const QString& path, const CReportDeclarations& decl,
                                                   QString* error);
    // A new project of the kind: the paper, the label grid, nothing on it.
    static CReportProject NewProject(ProjectKind kind, const QString& description);

    const CReportProject& Project() const { return m_project; }
    const CReportDeclarations& Declarations() const { return m_decl; }
    ProjectKind Kind() const { return m_project.kind; }
    QString Path() const { return m_path; }
    // The file name, or "Untitled.lst" for a project never saved.
    QString DisplayName() const;
    // The names of the project's sum variables ("@TotalCost" ...).
    QStringList SumVariableNames() const;
    // Whether formulas may use Sum() and Count(): list projects only.
    bool SumsAllowed() const { return m_project.kind == ProjectKind::List; }

    QUndoStack* UndoStack() { return &m_undo; }
    bool IsModified() const { return !m_undo.isClean(); }

    // The selection the window shows; changes store it to restore it on undo.
    const Selection& CurrentSelection() const { return m_selection; }
    void SetCurrentSelection(const Selection& selection) { m_selection = selection; }

    // One undoable step from the current project to changed. Steps with the
    // same nonzero mergeKey that follow each other become one (typing in a
    // field, a spin box held down).
    void Change(const CReportProject& changed, const QString& text, const Selection& selectionAfter,
                int mergeKey = 0);
    void Change(const CReportProject& changed, const QString& text) { Change(changed, text, m_selection); }

    // Writes the project to path atomically; the file must read back as the
    // same project, else nothing is written. On success path becomes the
    // document's file and the history is marked saved.
    bool SaveTo(const QString& path, QString* error);

    // Called by the undo steps.
    void SetState(const CReportProject& project, const Selection& selection);

signals:
    // The project changed (an edit, undo or redo); selection is the one the
    // step wants shown.
    void ProjectChanged(const rpt::Selection& selection);
    void PathChanged();

private:
    CReportProject m_project;
    QString m_path;
    CReportDeclarations m_decl;
    QUndoStack m_undo;
    Selection m_selection;
};

} // namespace rpt

Q_DECLARE_METATYPE(rpt::Selection)
