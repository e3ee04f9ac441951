/*
 * Builds designer windows for the tests and drives them with synthetic input. DeclarationsFor
 * opens a throwaway report job and collects either the list report data or, for every other kind,
 * the card declarations. OpenWindow gives those declarations to a new or loaded document and shows
 * the window. NamesMime, Drop, ViewPoint and DragOnPage turn field names and paper coordinates
 * into drag, drop and mouse events, and process pending events after each so the document reflects
 * them. KeepScreenshot always grabs the widget but writes the image only when a screenshot folder
 * is configured.
 */
#include "designer_fixture.h"

#include "reports/designer/designerscene.h"
#include "reports/designer/fieldlist.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace rpt;

namespace dtest {

CReportDeclarations DeclarationsFor(ProjectKind kind)
{
    CReportJob job;
    // The job is opened before anything is declared into it. Labels fall into the else branch, so
    // they get the card declarations too.
    job.OpenJob(-1);
    if (kind == ProjectKind::List)
        DeclareReportData(job, ReportDataContext());
    else
        DeclareCardData(job);
    return job.Declarations();
}

std::unique_ptr<CDesignerWindow> OpenWindow(const QString& path, ProjectKind kind)
{
    const CReportDeclarations decl = DeclarationsFor(kind);
    std::unique_ptr<CDesignerDocument> doc;
    if (path.isEmpty()) {
        doc = std::make_unique<CDesignerDocument>(CDesignerDocument::NewProject(kind, QStringLiteral("Test")),
                                                  QString(), decl);
    } else {
        QString error;
        // On failure this records a non-fatal test failure with the error text and returns null,
        // so callers must assert on the result.
        doc = CDesignerDocument::Open(path, decl, &error);
        if (!doc) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
    }
    auto window = std::make_unique<CDesignerWindow>(std::move(doc), DesignerOptions());
    window->resize(1200, 820);
    window->show();
    // Pending events are processed so the resize and show take effect before a test sends input.
    QApplication::processEvents();
    return window;
}

QMimeData* NamesMime(CDesignerWindow& window, const QStringList& names)
{
    QModelIndexList indexes;
    for (const QString& n : names) {
        // An unknown name is reported, but its invalid index is still passed to mimeData.
        const QModelIndex i = window.FieldList()->Model()->IndexOf(n);
        EXPECT_TRUE(i.isValid()) << n.toStdString();
        indexes.append(i);
    }
    return window.FieldList()->Model()->mimeData(indexes);
}

void Drop(QWidget* target, const QPoint& pos, QMimeData* mime)
{
    // Enter, move and drop go out in the order a real drag delivers them, all at the same position
    // with the copy action.
    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The events only borrow mime. The caller's ownership ends here.
    delete mime;
    QApplication::processEvents();
}

QPoint ViewPoint(CDesignerWindow& window, const QPointF& scene)
{
    // Scrolls until the point lies at least 80 pixels inside the viewport, then maps it with the
    // new scroll position.
    window.View()->ensureVisible(QRectF(scene, QSizeF(1, 1)), 80, 80);
    return window.View()->mapFromScene(scene);
}

void DragOnPage(CDesignerWindow& window, const QPointF& from, const QPointF& to)
{
    QWidget* vp = window.View()->viewport();
    const QPoint a = ViewPoint(window, from);
    // Only the start point is scrolled into view. The end point is mapped with the scroll position
    // that results, so a far target may fall outside the viewport.
    const QPoint b = window.View()->mapFromScene(to);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, a);
    // Four moves with the left button held. For example, a=(0,0) and b=(40,20) give (10,5),
    // (20,10), (30,15) and (40,20); the last equals the release point.
    for (int i = 1; i <= 4; ++i) {
        const QPoint p = a + (b - a) * i / 4;
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, b);
    QApplication::processEvents();
}

QString ScreenshotDir()
{
    return qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
}

void KeepScreenshot(QWidget& widget, const QString& name)
{
    const QImage shot = widget.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // An unset or empty variable disables saving but not the grab check above.
    if (!ScreenshotDir().isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(ScreenshotDir()).filePath(name)));
    }
}

} // namespace dtest
