/*
 * Keeps the project a designer window edits together with its absolute file path, the
 * declarations, the shown selection and a QUndoStack. Every edit goes through Change, which pushes
 * a step holding the whole project and selection from before and after. The stack calls redo on
 * push, and redo and undo both call SetState, which replaces the state and emits ProjectChanged.
 * SaveTo writes only a project that FromJson reads back and whose file suffix names its kind, then
 * marks the stack clean.
 */
#include "reports/designer/designerdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoCommand>

namespace rpt {

namespace {

// One step: the whole project before and after, with the selections.
class CProjectStep : public QUndoCommand
{
public:
    CProjectStep(CDesignerDocument* doc, const CReportProject& before, const CReportProject& after,
                 const Selection& selBefore, const Selection& selAfter, const QString& text, int mergeKey)
        : QUndoCommand(text), m_doc(doc), m_before(before), m_after(after), m_selBefore(selBefore),
          m_selAfter(selAfter), m_mergeKey(mergeKey)
    {
    }

    void undo() override { m_doc->SetState(m_before, m_selBefore); }
    void redo() override { m_doc->SetState(m_after, m_selAfter); }
    // Steps with a nonzero mergeKey all report id 1, so QUndoStack offers to merge consecutive
    // ones. A zero key gives -1, which never merges.
    int id() const override { return m_mergeKey != 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        // The cast holds because only Change pushes onto this stack and it pushes only
        // CProjectStep. A merge keeps this step's before state and takes the newer after state, so
        // one undo reverts a whole run of typing.
        const auto* step = static_cast<const CProjectStep*>(other);
        if (step->m_mergeKey != m_mergeKey)
            return false;
        m_after = step->m_after;
        m_selAfter = step->m_selAfter;
        return true;
    }

private:
    CDesignerDocument* m_doc;
    CReportProject m_before;
    CReportProject m_after;
    Selection m_selBefore;
    Selection m_selAfter;
    int m_mergeKey;
};

} // namespace

CDesignerDocument::CDesignerDocument(const CReportProject& project, const QString& path,
                                     const CReportDeclarations& decl, QObject* parent)
    : QObject(parent), m_project(project), m_path(path), m_decl(decl)
{
    // Registers Selection with the meta-type system so that ProjectChanged's argument can travel
    // over queued connections.
    qRegisterMetaType<rpt::Selection>();
}

std::unique_ptr<CDesignerDocument> CDesignerDocument::Open(const QString& path,
                                                           const CReportDeclarations& decl, QString* error)
{
    CReportProject project;
    if (!CReportProject::Load(path, &project, error))
        return nullptr;
    // The path is stored as absolute so that SaveTo can compare it with the save target.
    return std::make_unique<CDesignerDocument>(project, QFileInfo(path).absoluteFilePath(), decl);
}

CReportProject CDesignerDocument::NewProject(ProjectKind kind, const QString& description)
{
    CReportProject p;
    p.kind = kind;
    p.description = description;
    return p;
}

QString CDesignerDocument::DisplayName() const
{
    // A project never saved takes its name from its kind's extension.
    if (m_path.isEmpty())
        return QStringLiteral("Untitled.") + ProjectExtension(m_project.kind);
    return QFileInfo(m_path).fileName();
}

QStringList CDesignerDocument::SumVariableNames() const
{
    QStringList names;
    for (const SumVariable& s : m_project.sumVariables)
        names.append(s.name);
    return names;
}

void CDesignerDocument::Change(const CReportProject& changed, const QString& text,
                               const Selection& selectionAfter, int mergeKey)
{
    // m_project and m_selection at this moment form the before state. push calls redo at once,
    // which applies changed and emits ProjectChanged.
    m_undo.push(new CProjectStep(this, m_project, changed, m_selection, selectionAfter, text, mergeKey));
}

void CDesignerDocument::SetState(const CReportProject& project, const Selection& selection)
{
    m_project = project;
    m_selection = selection;
    emit ProjectChanged(selection);
}

bool CDesignerDocument::SaveTo(const QString& path, QString* error)
{
    // The engine must read back what is written: a project it would refuse
    // (a count past its limits) is not saved.
    CReportProject check;
    QString why;
    // A round trip through the serialised form tests whether the engine would load the project;
    // nothing is written when FromJson refuses it.
    if (!CReportProject::FromJson(m_project.ToJson(), &check, &why)) {
        *error = QStringLiteral("The project cannot be saved: %1").arg(why);
        return false;
    }
    ProjectKind byName;
    // The suffix must name a project kind, and that kind must equal the project's.
    if (!ProjectKindFromExtension(QFileInfo(path).suffix(), &byName) || byName != m_project.kind) {
        *error = QStringLiteral("The project file %1 must end in \".%2\"")
                     .arg(QDir::toNativeSeparators(path), ProjectExtension(m_project.kind));
        return false;
    }
    if (!m_project.Save(path, error))
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // PathChanged fires only when the absolute path differs, as in saving under a new name, and
    // not on a plain save.
    const bool moved = absolute != m_path;
    m_path = absolute;
    m_undo.setClean();
    if (moved)
        emit PathChanged();
    return true;
}

} // namespace rpt
