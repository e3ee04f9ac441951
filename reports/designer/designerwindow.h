// The designer's window: the page canvas with rulers in the middle, the
// declared fields on the left, the selected object's properties and the
// container's tables on the right, menus and a tool bar for saving,
// inserting, arranging, zooming and previewing.
#pragma once

#include "reports/designer/designer.h"
#include "reports/designer/designerdocument.h"
#include "reports/designer/designeredits.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;

namespace rpt {

class CDesignerScene;
class CFieldList;
class CPageView;
class CPropertyPanel;
class CTableEditor;

class CDesignerWindow : public QMainWindow
{
    Q_OBJECT
public:
    CDesignerWindow(std::unique_ptr<CDesignerDocument> doc, const DesignerOptions& options,
                    QWidget* parent = nullptr);
    ~CDesignerWindow() override;

    CDesignerDocument* Document() const { return m_doc.get(); }
    CDesignerScene* Scene() const { return m_scene; }
    CPageView* View() const { return m_view; }
    CFieldList* FieldList() const { return m_fields; }
    CPropertyPanel* Properties() const { return m_properties; }
    CTableEditor* Tables() const { return m_tables; }
    // The window's actions by their object names ("save", "undo", "delete",
    // "insertText", "alignLeft", "preview" ...).
    QAction* Action(const QString& name) const { return m_actions.value(name); }

    bool Save();
    bool SaveAs();
    void Preview();
    // Places a new object of the type in the middle of what the page shows.
    void InsertObject(ReportObject::Type type);
    void InsertContainer();
    void DeleteSelection();
    void CopySelection();
    void CutSelection();
    void Paste();
    void Align(Alignment how);
    void Nudge(qint32 dx, qint32 dy);
    // Declared names dropped on the page: new objects, or columns when they
    // fall on the report container.
    void DropNames(const QStringList& names, const QPointF& scenePos, bool onContainer);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Saves the project into path, or tells why not.
    bool SaveInto(const QString& path);
    void BuildActions();
    void BuildMenus();
    void ProjectChanged(const Selection& selection);
    void SelectionChanged();
    void UpdateActions();
    void UpdateTitle();
    QAction* AddAction(const QString& name, const QString& text, const QString& icon,
                       const QKeySequence& keys, const std::function<void()>& slot);
    QPoint VisibleCentre(const QSize& size) const;
    void EditItem(const ItemRef& ref);

    std::unique_ptr<CDesignerDocument> m_doc;
    DesignerOptions m_options;
    CDesignerScene* m_scene = nullptr;
    CPageView* m_view = nullptr;
    CFieldList* m_fields = nullptr;
    CPropertyPanel* m_properties = nullptr;
    CTableEditor* m_tables = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_zoom = nullptr;
    QHash<QString, QAction*> m_actions;
    bool m_syncing = false;
    bool m_shown = false;
    qint32 m_pasteOffset = 0;
};

} // namespace rpt
