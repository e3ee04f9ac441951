// The printing windows as the user sees them, grabbed offscreen: the list
// print dialog, the list printer's setup dialog (both tabs), Print Setup and
// the status box. With MARROWDALE_SCREENSHOT_DIR set the pictures are kept
// there for the documentation.

#include "collection/columns/headermgr.h"
#include "reports/listctrlprint.h"
#include "reports/listprintsetup.h"
#include "reports/ovprintdlg.h"
#include "reports/printsetupdlg.h"
#include "reports/printstatus.h"
#include "support/testsession.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Shows the window, grabs it and keeps the picture when asked.
QPixmap Shoot(QWidget& window, const char* name)
{
    window.show();
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    const QByteArray dir = qgetenv("MARROWDALE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
    window.hide();
    return picture;
}

} // namespace

TEST(PrintScreens, ListPrintDialog)
{
    CHeaderMgr mgr;
    mgr.ResetToDefaults();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    COVPrintDlg dlg(theSession().Context(), false, false, 10, 11, 0, nullptr, &mgr);
    dlg.m_strTitle = QStringLiteral("My Collection");
    dlg.m_pPrinter->LoadFrom(printer);
    // As the dialog opens on Print Setup's orientation.
    dlg.m_pPortrait->setChecked(true);
    dlg.OnInitDialog();
    dlg.m_pAvailable->item(3)->setSelected(true);
    dlg.m_pFields->SelectOnly(2);
    const QPixmap picture = Shoot(dlg, "print-list-dialog.png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 600);
    EXPECT_GE(picture.height(), 400);
}

TEST(PrintScreens, ListPrinterSetup)
{
    CListCtrlPrint job;
    job.m_strHeader = QStringLiteral("Find Notes - \"Lincoln\"");
    job.m_strFooter = QStringLiteral("Tuesday, March 03, 2026");
    job.m_strPageFormat = QStringLiteral("Page %d of %d");
    CListPrintSetup setup;
    setup.Load(job);
    EXPECT_FALSE(Shoot(setup, "print-list-setup.png").isNull());
    setup.m_pTabs->setCurrentIndex(1);
    EXPECT_FALSE(Shoot(setup, "print-list-setup-margins.png").isNull());
}

TEST(PrintScreens, PrintSetupAndStatus)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    CPrintSetupDlg setup(printer);
    EXPECT_FALSE(Shoot(setup, "print-setup.png").isNull());

    CPrintStatus status;
    status.setWindowTitle(QStringLiteral("Stampa di My Collection in corso .."));
    status.m_pPrinting->setText(QStringLiteral("Printing My Collection on PDF on to Output.pdf  .."));
    status.m_pPage->setText(QStringLiteral("Page 2 of 5, 1 minuti, 20 secondi left to end .."));
    status.m_pProgress->setRange(0, 5);
    status.m_pProgress->setValue(2);
    status.m_pPercent->setText(QStringLiteral("40 %"));
    EXPECT_FALSE(Shoot(status, "print-status.png").isNull());
}
