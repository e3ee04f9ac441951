/*
 * Main window of the report designer. It owns the document, puts the scene's page view in the
 * centre, and shows the field list, property panel and table editor as docks. Each edit command
 * copies the document's project, applies one of the edit functions to the copy, and hands it to
 * m_doc->Change with an undo label and the selection to restore. Whenever the document reports a
 * changed project, ProjectChanged rebuilds the scene, restores the selection and refreshes the
 * panes; selection changes made in the scene flow back into the document's current selection,
 * except while m_syncing is set. Actions are registered by name in m_actions, so BuildActions must
 * run before BuildMenus and UpdateActions look them up.
 */
#include "reports/designer/designerwindow.h"

#include "data/file/outputtarget.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"
#include "reports/designer/designerdialogs.h"
#include "reports/designer/designerscene.h"
#include "reports/designer/fieldlist.h"
#include "reports/designer/formulaedit.h"
#include "reports/designer/objectitem.h"
#include "reports/designer/propertypanel.h"
#include "reports/designer/tableeditor.h"
#include "reports/engine/reportjob.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

namespace rpt {

namespace {

// Sizes are in 1/1000 mm, so a new text is 50 × 6 mm and a line has zero height. The value after
// the switch covers any value outside the enum.
QSize DefaultSize(ReportObject::Type type)
{
    switch (type) {
    case ReportObject::Type::Text:
        return QSize(50000, 6000);
    case ReportObject::Type::Line:
        return QSize(50000, 0);
    case ReportObject::Type::Rectangle:
        return QSize(40000, 20000);
    case ReportObject::Type::Picture:
        return QSize(40000, 25000);
    case ReportObject::Type::Barcode:
        return QSize(50000, 15000);
    case ReportObject::Type::Html:
        return QSize(80000, 40000);
    }
    return QSize(40000, 10000);
}

// The filter uses the "description|pattern||" form passed on to the save dialog. List, and any
// other kind, falls back to .lst.
QString KindFilter(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::Label:
        return QStringLiteral("Label Projects (*.lbl)|*.lbl||");
    case ProjectKind::Card:
        return QStringLiteral("File Card Projects (*.crd)|*.crd||");
    case ProjectKind::List:
        break;
    }
    return QStringLiteral("List Projects (*.lst)|*.lst||");
}

} // namespace

CDesignerWindow::CDesignerWindow(std::unique_ptr<CDesignerDocument> doc, const DesignerOptions& options,
                                 QWidget* parent)
    : QMainWindow(parent), m_doc(std::move(doc)), m_options(options)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    // Closing only hides the window and emits Closed; Qt does not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_scene = new CDesignerScene(m_doc.get(), this);
    m_view = new CPageView(m_scene, this);
    setCentralWidget(m_view);

    m_fields = new CFieldList(this);
    m_fields->Fill(m_doc->Declarations(), m_doc->SumVariableNames());
    auto* fieldDock = new QDockWidget(QStringLiteral("Fields"), this);
    fieldDock->setObjectName(QStringLiteral("FieldsDock"));
    fieldDock->setWidget(m_fields);
    addDockWidget(Qt::LeftDockWidgetArea, fieldDock);

    m_properties = new CPropertyPanel(m_doc.get(), this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_properties);
    scroll->setWidgetResizable(true);
    auto* propDock = new QDockWidget(QStringLiteral("Properties"), this);
    propDock->setObjectName(QStringLiteral("PropertiesDock"));
    propDock->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, propDock);

    m_tables = new CTableEditor(m_doc.get(), this);
    // The table editor asks for the field list's current name each time it needs one, rather than
    // holding a copy.
    m_tables->SetNameProvider([this] { return m_fields->CurrentName(); });
    auto* tableDock = new QDockWidget(QStringLiteral("Table"), this);
    tableDock->setObjectName(QStringLiteral("TableDock"));
    tableDock->setWidget(m_tables);
    addDockWidget(Qt::RightDockWidgetArea, tableDock);
    // The table dock is shown and tabbed with the properties only for list projects. Raising
    // propDock afterwards makes Properties the visible tab.
    tableDock->setVisible(m_doc->Kind() == ProjectKind::List);
    if (m_doc->Kind() == ProjectKind::List)
        tabifyDockWidget(propDock, tableDock);
    propDock->raise();

    m_position = new QLabel(this);
    m_zoom = new QLabel(this);
    statusBar()->addWidget(m_position, 1);
    statusBar()->addPermanentWidget(m_zoom);

    BuildActions();
    BuildMenus();

    connect(m_doc.get(), &CDesignerDocument::ProjectChanged, this, &CDesignerWindow::ProjectChanged);
    connect(m_doc.get(), &CDesignerDocument::PathChanged, this, &CDesignerWindow::UpdateTitle);
    // Following cleanChanged keeps the title's modified mark right after undo or redo returns to
    // the saved state.
    connect(m_doc->UndoStack(), &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &CDesignerWindow::SelectionChanged);
    connect(m_scene, &CDesignerScene::NamesDropped, this, &CDesignerWindow::DropNames);
    connect(m_scene, &CDesignerScene::ItemDoubleClicked, this, &CDesignerWindow::EditItem);
    connect(m_view, &CPageView::NudgeRequested, this, &CDesignerWindow::Nudge);
    connect(m_view, &CPageView::ZoomChanged, this,
            [this](double z) { m_zoom->setText(QStringLiteral("%1 %").arg(qRound(z * 100))); });
    // The position is shown relative to ObjectOrigin in millimetres with one decimal: a scene x of
    // 25400 with an origin x of 5000 shows "x 20.4 mm".
    connect(m_view, &CPageView::CursorMoved, this, [this](const QPointF& p) {
        const QPoint o = ObjectOrigin(m_doc->Project());
        m_position->setText(QStringLiteral("x %1 mm, y %2 mm")
                                .arg((p.x() - o.x()) / 1000.0, 0, 'f', 1)
                                .arg((p.y() - o.y()) / 1000.0, 0, 'f', 1));
    });
    connect(m_fields, &CFieldList::NameActivated, this, [this](const QString& name) {
        // Activating a name places it at the visible centre, using the same 50000 × 6000 box that
        // DefaultSize gives a text.
        DropNames({name}, QPointF(VisibleCentre(QSize(50000, 6000))), false);
    });
    // Paste's enabled state follows clipboard changes from any application.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CDesignerWindow::UpdateActions);

    resize(1200, 820);
    m_zoom->setText(QStringLiteral("100 %"));
    UpdateTitle();
    UpdateActions();
    m_view->setFocus();
}

CDesignerWindow::~CDesignerWindow()
{
    // The canvas goes first: deleting its items reports selection changes,
    // which must not reach panes being torn down.
    disconnect(m_scene, nullptr, this, nullptr);
    disconnect(m_doc.get(), nullptr, this, nullptr);
    // m_doc, a unique_ptr member, is destroyed right after this body, before QMainWindow deletes
    // its children. Deleting the scene here keeps it from outliving the document it points to.
    delete m_scene;
    m_scene = nullptr;
}

// Every action is stored in m_actions under its name. Looking up a name that was never added
// yields a null action. An empty key sequence leaves the action without a shortcut.
QAction* CDesignerWindow::AddAction(const QString& name, const QString& text, const QString& icon,
                                    const QKeySequence& keys, const std::function<void()>& slot)
{
    auto* a = new QAction(QIcon::fromTheme(icon), text, this);
    a->setObjectName(name);
    if (!keys.isEmpty())
        a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [slot] { slot(); });
    m_actions.insert(name, a);
    return a;
}

void CDesignerWindow::BuildActions()
{
    AddAction(QStringLiteral("save"), QStringLiteral("&Save"), QStringLiteral("document-save"),
              QKeySequence::Save, [this] { Save(); });
    AddAction(QStringLiteral("saveAs"), QStringLiteral("Save &As..."), QStringLiteral("document-save-as"),
              QKeySequence::SaveAs, [this] { SaveAs(); });
    AddAction(QStringLiteral("pageSetup"), QStringLiteral("Page Set&up..."),
              QStringLiteral("document-page-setup"), QKeySequence(), [this] {
                  CPageSetupDialog dlg(this, m_doc->Project());
                  // Dialogs change the project only when accepted. The label grid also requires
                  // IsAcceptable, and sum variables require an empty Check().
                  if (RunDialog(dlg) == QDialog::Accepted)
                      m_doc->Change(dlg.Project(), QStringLiteral("Page Setup"));
              });
    AddAction(QStringLiteral("labelGrid"), QStringLiteral("&Label Grid..."), QStringLiteral("view-grid"),
              QKeySequence(), [this] {
                  CLabelGridDialog dlg(this, m_doc->Project());
                  if (RunDialog(dlg) == QDialog::Accepted && dlg.IsAcceptable())
                      m_doc->Change(dlg.Project(), QStringLiteral("Label Grid"));
              });
    AddAction(QStringLiteral("sumVariables"), QStringLiteral("S&um Variables..."),
              QStringLiteral("accessories-calculator"), QKeySequence(), [this] {
                  CSumVariablesDialog dlg(this, m_doc->Project(), m_doc->Declarations());
                  if (RunDialog(dlg) == QDialog::Accepted && dlg.Check().isEmpty()) {
                      CReportProject p = m_doc->Project();
                      p.sumVariables = dlg.SumVariables();
                      m_doc->Change(p, QStringLiteral("Sum Variables"));
                  }
              });
    AddAction(QStringLiteral("preview"), QStringLiteral("Pre&view"), QStringLiteral("document-print-preview"),
              QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { Preview(); });
    AddAction(QStringLiteral("close"), QStringLiteral("&Close"), QStringLiteral("window-close"),
              QKeySequence::Close, [this] { close(); });
    // F1 anywhere in the window: the guide's pages of the designer.
    addAction(AddAction(QStringLiteral("help"), QStringLiteral("&Help"), QStringLiteral("help-contents"),
                        QKeySequence(Qt::Key_F1), [] { OpenHelp(HelpContext::ReportDesigner); }));

    // The undo stack's actions keep their own enabled state and text. They are registered by hand
    // because they bypass AddAction.
    QAction* undo = m_doc->UndoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    undo->setShortcut(QKeySequence::Undo);
    m_actions.insert(QStringLiteral("undo"), undo);
    QAction* redo = m_doc->UndoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    redo->setShortcut(QKeySequence::Redo);
    m_actions.insert(QStringLiteral("redo"), redo);
    AddAction(QStringLiteral("cut"), QStringLiteral("Cu&t"), QStringLiteral("edit-cut"), QKeySequence::Cut,
              [this] { CutSelection(); });
    AddAction(QStringLiteral("copy"), QStringLiteral("&Copy"), QStringLiteral("edit-copy"),
              QKeySequence::Copy, [this] { CopySelection(); });
    AddAction(QStringLiteral("paste"), QStringLiteral("&Paste"), QStringLiteral("edit-paste"),
              QKeySequence::Paste, [this] { Paste(); });
    AddAction(QStringLiteral("delete"), QStringLiteral("&Delete"), QStringLiteral("edit-delete"),
              QKeySequence::Delete, [this] { DeleteSelection(); });
    AddAction(QStringLiteral("selectAll"), QStringLiteral("Select &All"), QStringLiteral("edit-select-all"),
              QKeySequence::SelectAll, [this] {
                  Selection all;
                  for (CObjectItem* item : m_scene->Items())
                      all.append(item->Ref());
                  m_scene->SelectRefs(all);
                  // SelectRefs blocks the scene's signals, so SelectionChanged is called here
                  // directly.
                  SelectionChanged();
              });
    // Editing keys act on the page's objects only while the page has the
    // focus; the editors of the panes keep their own.
    for (const char* name : {"cut", "copy", "paste", "delete", "selectAll"}) {
        QAction* a = m_actions.value(QLatin1String(name));
        a->setShortcutContext(Qt::WidgetShortcut);
        // A WidgetShortcut fires only for a widget the action was added to, hence the view gets
        // each action.
        m_view->addAction(a);
    }

    const struct
    {
        const char* name;
        const char* text;
        const char* icon;
        ReportObject::Type type;
    } inserts[] = {
        {"insertText", "&Text", "insert-text", ReportObject::Type::Text},
        {"insertLine", "&Line", "draw-line", ReportObject::Type::Line},
        {"insertRectangle", "&Rectangle", "draw-rectangle", ReportObject::Type::Rectangle},
        {"insertPicture", "&Picture", "insert-image", ReportObject::Type::Picture},
        {"insertBarcode", "&Bar Code", "view-barcode", ReportObject::Type::Barcode},
        {"insertHtml", "&HTML", "text-html", ReportObject::Type::Html},
    };
    for (const auto& i : inserts) {
        const ReportObject::Type type = i.type;
        AddAction(QLatin1String(i.name), QLatin1String(i.text), QLatin1String(i.icon), QKeySequence(),
                  [this, type] { InsertObject(type); });
    }
    AddAction(QStringLiteral("insertContainer"), QStringLiteral("Report &Container"),
              QStringLiteral("insert-table"), QKeySequence(), [this] { InsertContainer(); });

    const struct
    {
        const char* name;
        const char* text;
        const char* icon;
        Alignment how;
    } aligns[] = {
        {"alignLeft", "Align &Left Edges", "align-horizontal-left", Alignment::Left},
        {"alignHCenter", "Align &Centres", "align-horizontal-center", Alignment::HCenter},
        {"alignRight", "Align &Right Edges", "align-horizontal-right", Alignment::Right},
        {"alignTop", "Align &Top Edges", "align-vertical-top", Alignment::Top},
        {"alignVCenter", "Align &Middles", "align-vertical-center", Alignment::VCenter},
        {"alignBottom", "Align &Bottom Edges", "align-vertical-bottom", Alignment::Bottom},
    };
    for (const auto& a : aligns) {
        const Alignment how = a.how;
        AddAction(QLatin1String(a.name), QLatin1String(a.text), QLatin1String(a.icon), QKeySequence(),
                  [this, how] { Align(how); });
    }

    AddAction(QStringLiteral("zoomIn"), QStringLiteral("Zoom &In"), QStringLiteral("zoom-in"),
              QKeySequence::ZoomIn, [this] { m_view->ZoomIn(); });
    AddAction(QStringLiteral("zoomOut"), QStringLiteral("Zoom &Out"), QStringLiteral("zoom-out"),
              QKeySequence::ZoomOut, [this] { m_view->ZoomOut(); });
    AddAction(QStringLiteral("zoomActual"), QStringLiteral("&True Size"), QStringLiteral("zoom-original"),
              QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_view->SetZoom(1.0); });
    AddAction(QStringLiteral("zoomFit"), QStringLiteral("&Whole Page"), QStringLiteral("zoom-fit-best"),
              QKeySequence(Qt::CTRL | Qt::Key_9), [this] { m_view->FitPage(); });
    // The handler reads the action's own checked state back through m_actions. The initial state
    // comes from the scene.
    QAction* snap =
        AddAction(QStringLiteral("snap"), QStringLiteral("&Snap to Grid"), QString(), QKeySequence(),
                  [this] { m_scene->SetSnapToGrid(m_actions.value(QStringLiteral("snap"))->isChecked()); });
    snap->setCheckable(true);
    snap->setChecked(m_scene->SnapToGrid());
}

// Label grid is offered only for label projects, and sum variables and the container only for list
// projects. The table dock's toggle is left out of other kinds. The toolbar omits HTML and the
// centring alignments.
void CDesignerWindow::BuildMenus()
{
    auto a = [this](const char* name) { return m_actions.value(QLatin1String(name)); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({a("save"), a("saveAs")});
    file->addSeparator();
    file->addAction(a("pageSetup"));
    if (m_doc->Kind() == ProjectKind::Label)
        file->addAction(a("labelGrid"));
    if (m_doc->Kind() == ProjectKind::List)
        file->addAction(a("sumVariables"));
    file->addSeparator();
    file->addAction(a("preview"));
    file->addSeparator();
    file->addAction(a("close"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({a("undo"), a("redo")});
    edit->addSeparator();
    edit->addActions({a("cut"), a("copy"), a("paste"), a("delete")});
    edit->addSeparator();
    edit->addAction(a("selectAll"));
    QMenu* insert = menuBar()->addMenu(QStringLiteral("&Insert"));
    insert->addActions({a("insertText"), a("insertLine"), a("insertRectangle"), a("insertPicture"),
                        a("insertBarcode"), a("insertHtml")});
    if (m_doc->Kind() == ProjectKind::List) {
        insert->addSeparator();
        insert->addAction(a("insertContainer"));
    }
    QMenu* arrange = menuBar()->addMenu(QStringLiteral("&Arrange"));
    arrange->addActions({a("alignLeft"), a("alignHCenter"), a("alignRight")});
    arrange->addSeparator();
    arrange->addActions({a("alignTop"), a("alignVCenter"), a("alignBottom")});
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addActions({a("zoomIn"), a("zoomOut"), a("zoomActual"), a("zoomFit")});
    view->addSeparator();
    view->addAction(a("snap"));
    view->addSeparator();
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        if (dock->objectName() != QLatin1String("TableDock") || m_doc->Kind() == ProjectKind::List)
            view->addAction(dock->toggleViewAction());
    }

    QToolBar* bar = addToolBar(QStringLiteral("Designer"));
    bar->setObjectName(QStringLiteral("DesignerToolBar"));
    bar->addActions({a("save"), a("preview")});
    bar->addSeparator();
    bar->addActions({a("undo"), a("redo"), a("cut"), a("copy"), a("paste"), a("delete")});
    bar->addSeparator();
    bar->addActions(
        {a("insertText"), a("insertLine"), a("insertRectangle"), a("insertPicture"), a("insertBarcode")});
    if (m_doc->Kind() == ProjectKind::List)
        bar->addAction(a("insertContainer"));
    bar->addSeparator();
    bar->addActions({a("alignLeft"), a("alignRight"), a("alignTop"), a("alignBottom")});
    bar->addSeparator();
    bar->addActions({a("zoomOut"), a("zoomIn"), a("zoomFit")});
}

void CDesignerWindow::UpdateTitle()
{
    // Qt replaces the [*] placeholder with an asterisk while windowModified is true.
    setWindowTitle(QStringLiteral("%1 - %2[*]").arg(m_options.title, m_doc->DisplayName()));
    setWindowModified(m_doc->IsModified());
}

// Cut, copy and delete need a selection, and aligning needs at least two items. Paste needs items
// data on the clipboard. Inserting a container needs a list project without one and at least one
// declared table.
void CDesignerWindow::UpdateActions()
{
    const Selection s = m_doc->CurrentSelection();
    const CReportProject& p = m_doc->Project();
    m_actions.value(QStringLiteral("delete"))->setEnabled(!s.isEmpty());
    m_actions.value(QStringLiteral("cut"))->setEnabled(!s.isEmpty());
    m_actions.value(QStringLiteral("copy"))->setEnabled(!s.isEmpty());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    m_actions.value(QStringLiteral("paste"))
        ->setEnabled(mime && mime->hasFormat(QLatin1String(kItemsMimeType)));
    for (const char* name :
         {"alignLeft", "alignHCenter", "alignRight", "alignTop", "alignVCenter", "alignBottom"})
        m_actions.value(QLatin1String(name))->setEnabled(s.size() > 1);
    m_actions.value(QStringLiteral("insertContainer"))
        ->setEnabled(p.kind == ProjectKind::List && !p.hasContainer &&
                     !m_doc->Declarations().Tables().isEmpty());
}

// m_syncing stops the scene's selection signals from feeding back while the items are rebuilt.
// Refs that no longer exist are dropped: after a delete leaves four objects, a selection naming
// object 5 is discarded. The field list is refilled so changed sum variable names show up.
void CDesignerWindow::ProjectChanged(const Selection& selection)
{
    m_syncing = true;
    m_scene->Sync();
    Selection valid;
    for (const ItemRef& r : selection) {
        if (IsValidRef(m_doc->Project(), r))
            valid.append(r);
    }
    m_scene->SelectRefs(valid);
    m_doc->SetCurrentSelection(valid);
    m_syncing = false;
    m_properties->Refresh();
    m_tables->Refresh();
    m_fields->Fill(m_doc->Declarations(), m_doc->SumVariableNames());
    UpdateActions();
    UpdateTitle();
}

void CDesignerWindow::SelectionChanged()
{
    // This ignores selection changes caused by ProjectChanged itself.
    if (m_syncing)
        return;
    m_doc->SetCurrentSelection(m_scene->SelectedRefs());
    m_properties->Refresh();
    UpdateActions();
}

// Returns the scene top-left of a box of that size centred in the viewport, clamped inside the
// paper and snapped relative to ObjectOrigin. With origin 0, a paper 210000 wide, a width of 50000
// and a view centre at x 200000, x 175000 is clamped to 160000. When the paper is narrower than
// the box, the box sits at the origin.
QPoint CDesignerWindow::VisibleCentre(const QSize& size) const
{
    const QRectF paper = m_scene->PaperRect();
    QPointF c = m_view->mapToScene(m_view->viewport()->rect().center());
    c -= QPointF(size.width() / 2.0, size.height() / 2.0);
    const QPoint origin = ObjectOrigin(m_doc->Project());
    const double maxX = qMax<double>(origin.x(), paper.width() - size.width());
    const double maxY = qMax<double>(origin.y(), paper.height() - size.height());
    return origin + QPoint(m_scene->Snapped(qBound<double>(origin.x(), c.x(), maxX) - origin.x()),
                           m_scene->Snapped(qBound<double>(origin.y(), c.y(), maxY) - origin.y()));
}

void CDesignerWindow::InsertObject(ReportObject::Type type)
{
    const QSize size = DefaultSize(type);
    CReportProject p = m_doc->Project();
    // Object frames are measured from ObjectOrigin, so the scene position is shifted back by it.
    // The new object, being last, becomes the selection.
    ReportObject o = NewObject(type, QRect(VisibleCentre(size) - ObjectOrigin(p), size));
    p.objects.append(o);
    m_doc->Change(p, QStringLiteral("Insert %1").arg(o.name),
                  {ItemRef::Object(static_cast<int>(p.objects.size()) - 1)});
    m_view->setFocus();
}

void CDesignerWindow::InsertContainer()
{
    CReportProject p = m_doc->Project();
    // This repeats UpdateActions' guard, so a direct call cannot add a second container.
    if (p.kind != ProjectKind::List || p.hasContainer)
        return;
    p.hasContainer = true;
    p.container = NewContainer(p, m_doc->Declarations());
    m_doc->Change(p, QStringLiteral("Insert Report Container"), {ItemRef::Container()});
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("TableDock")))
        dock->raise();
}

void CDesignerWindow::DeleteSelection()
{
    const Selection s = m_doc->CurrentSelection();
    if (s.isEmpty())
        return;
    CReportProject p = m_doc->Project();
    DeleteItems(&p, s);
    // After a delete, the selection is empty.
    m_doc->Change(p, QStringLiteral("Delete"), {});
}

void CDesignerWindow::CopySelection()
{
    const Selection s = m_doc->CurrentSelection();
    if (s.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kItemsMimeType), CopyItems(m_doc->Project(), s));
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(mime);
    // Resetting the offset makes the first paste land one step (10 × kSnap = 5000, which is 5 mm)
    // from the copied items.
    m_pasteOffset = 0;
    UpdateActions();
}

void CDesignerWindow::CutSelection()
{
    CopySelection();
    // A cut pastes back at its own place.
    m_pasteOffset = -CDesignerScene::kSnap * 10;
    // CopySelection set the offset to 0; it is now −5000, which Paste's first +5000 brings to 0.
    const Selection s = m_doc->CurrentSelection();
    if (s.isEmpty())
        return;
    CReportProject p = m_doc->Project();
    DeleteItems(&p, s);
    m_doc->Change(p, QStringLiteral("Cut"), {});
}

void CDesignerWindow::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(kItemsMimeType)))
        return;
    CReportProject p = m_doc->Project();
    Selection pasted;
    QString error;
    // Each paste moves one more step, so repeated pastes of a copy cascade at 5000, 10000, 15000.
    m_pasteOffset += CDesignerScene::kSnap * 10;
    if (!PasteItems(&p, mime->data(QLatin1String(kItemsMimeType)), m_pasteOffset, &pasted, &error)) {
        Prompts().MessageBox(error, m_options.title, MB_OK | MB_ICONWARNING);
        return;
    }
    m_doc->Change(p, QStringLiteral("Paste"), pasted);
}

void CDesignerWindow::Align(Alignment how)
{
    const Selection s = m_doc->CurrentSelection();
    // Aligning needs a common frame of at least two items.
    if (s.size() < 2)
        return;
    CReportProject p = m_doc->Project();
    AlignItems(&p, s, how);
    m_doc->Change(p, QStringLiteral("Align"), s);
}

void CDesignerWindow::Nudge(qint32 dx, qint32 dy)
{
    const Selection s = m_doc->CurrentSelection();
    if (s.isEmpty())
        return;
    CReportProject p = m_doc->Project();
    MoveItems(&p, s, dx, dy);
    // After the move, the container's right and bottom edges are kept on the paper. On a page
    // 210000 wide, a container 180000 wide nudged to left 35000 is put back to 30000.
    if (p.hasContainer && s.contains(ItemRef::Container())) {
        // The container stays on the paper.
        QRect& f = p.container.frame;
        f.moveLeft(qMin(f.left(), p.page.Width() - f.width()));
        f.moveTop(qMin(f.top(), p.page.Height() - f.height()));
    }
    m_doc->Change(p, QStringLiteral("Move"), s);
}

void CDesignerWindow::DropNames(const QStringList& names, const QPointF& scenePos, bool onContainer)
{
    const CReportDeclarations& decl = m_doc->Declarations();
    CReportProject p = m_doc->Project();
    // A drop on the container adds table columns, not objects. The current table is preferred when
    // it reads the name's table, and the column comes from x relative to the container's left
    // edge.
    if (onContainer && p.hasContainer) {
        const TablePath table = TableForName(p, names.first(), decl, m_tables->CurrentTable());
        const ReportTable* t = TableAt(p, table);
        if (!t)
            return;
        const int column = ColumnAtX(*t, qRound(scenePos.x()) - p.container.frame.left());
        // The table editor makes the change itself, so no project change is made here.
        m_tables->AddColumns(names, table, column);
        if (auto* dock = findChild<QDockWidget*>(QStringLiteral("TableDock")))
            dock->raise();
        return;
    }
    const QPoint origin = ObjectOrigin(p);
    QPoint at(m_scene->Snapped(scenePos.x() - origin.x()), m_scene->Snapped(scenePos.y() - origin.y()));
    Selection added;
    for (const QString& n : names) {
        const DeclaredName* d = decl.FindName(n);
        // A name FindName does not know is placed as a number-typed name.
        const DeclaredName sum{n, kTypeNumber, QString(), true};
        ReportObject o = ObjectForName(d ? *d : sum, QPoint(qMax(0, at.x()), qMax(0, at.y())));
        p.objects.append(o);
        added.append(ItemRef::Object(static_cast<int>(p.objects.size()) - 1));
        // Objects stack downwards with a 1000 (1 mm) gap: if the first is 6000 high, the second
        // starts 7000 lower.
        at.ry() += o.frame.height() + 1000;
    }
    m_doc->Change(p, names.size() == 1 ? QStringLiteral("Add Field") : QStringLiteral("Add Fields"), added);
    m_view->setFocus();
}

// Double-clicking the container brings up the table editor. Lines and rectangles have no formula
// to edit. A text without paragraphs is left alone.
void CDesignerWindow::EditItem(const ItemRef& ref)
{
    const CReportProject& p = m_doc->Project();
    if (ref.IsContainer()) {
        if (auto* dock = findChild<QDockWidget*>(QStringLiteral("TableDock")))
            dock->raise();
        return;
    }
    if (!IsValidRef(p, ref))
        return;
    const ReportObject& o = p.objects[ref.index];
    if (o.type == ReportObject::Type::Line || o.type == ReportObject::Type::Rectangle)
        return;
    // The formula of a text's first paragraph, or of the object's contents.
    const bool text = o.type == ReportObject::Type::Text;
    if (text && o.paragraphs.isEmpty())
        return;
    const FormulaContext ctx{&m_doc->Declarations(), m_doc->SumsAllowed(), m_doc->SumVariableNames()};
    CFormulaDialog dlg(this, QStringLiteral("Formula of %1").arg(o.name),
                       text ? o.paragraphs[0].contents : o.contents, ctx);
    // The change is made only when the dialog is accepted and its formula is valid.
    if (RunDialog(dlg) != QDialog::Accepted || !dlg.Edit()->IsValid())
        return;
    CReportProject changed = p;
    if (text)
        changed.objects[ref.index].paragraphs[0].contents = dlg.Formula();
    else
        changed.objects[ref.index].contents = dlg.Formula();
    m_doc->Change(changed, QStringLiteral("Formula"), {ref});
}

bool CDesignerWindow::Save()
{
    // A document that was never saved goes through Save As.
    if (m_doc->Path().isEmpty())
        return SaveAs();
    return SaveInto(m_doc->Path());
}

bool CDesignerWindow::SaveInto(const QString& path)
{
    // Refused before anything is written: the collection would be overwritten.
    QString error = RefusalOfOutputTarget(m_options.openCollection, path, OutputKind::Project);
    // A non-empty refusal skips writing. Both a refusal and a failed SaveTo end in the same
    // warning showing the error.
    if (error.isEmpty() && m_doc->SaveTo(path, &error))
        return true;
    Prompts().MessageBox(error, m_options.title, MB_OK | MB_ICONWARNING);
    return false;
}

bool CDesignerWindow::SaveAs()
{
    const QString ext = ProjectExtension(m_doc->Kind());
    FileDialogRequest req;
    req.title = QStringLiteral("Save Project As");
    // The dialog opens in the current file's folder, or in the reports folder for a new document.
    req.initialDir =
        m_doc->Path().isEmpty() ? m_options.reportsFolder : QFileInfo(m_doc->Path()).absolutePath();
    req.fileName = m_doc->DisplayName();
    req.filter = KindFilter(m_doc->Kind());
    req.defaultExt = ext;
    req.help = HelpContext::ReportDesigner;
    const FileDialogResult res = Prompts().GetSaveFileName(req);
    if (!res.accepted || res.path.isEmpty())
        return false;
    QString path = res.path;
    // A name typed without a suffix gets the kind's extension, and a relative path is resolved
    // against the dialog's starting folder.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    if (QFileInfo(path).isRelative() && !req.initialDir.isEmpty())
        path = QDir(req.initialDir).filePath(path);
    return SaveInto(path);
}

void CDesignerWindow::Preview()
{
    QString error;
    if (!PreviewProject(m_doc->Project(), m_doc->Declarations(), m_options.dataSource, this,
                        QLatin1String(kTargetPreview), QString(), &error))
        Prompts().MessageBox(error, m_options.title, MB_OK | MB_ICONWARNING);
}

void CDesignerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The dock widths are set only at the first show, with 240 px for the fields and 380 px for
    // each other pane.
    if (m_shown)
        return;
    m_shown = true;
    // The page gets the room; the panes start narrow.
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        docks.append(dock);
        widths.append(dock->objectName() == QLatin1String("FieldsDock") ? 240 : 380);
    }
    resizeDocks(docks, widths, Qt::Horizontal);
}

void CDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (m_doc->IsModified()) {
        const int answer =
            Prompts().MessageBox(QStringLiteral("Save the changes to %1?").arg(m_doc->DisplayName()),
                                 m_options.title, MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel, or a save that fails, keeps the window open. Closed is emitted only when the
        // close goes ahead.
        if (answer == IDCANCEL || (answer == IDYES && !Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    emit Closed();
}

} // namespace rpt
