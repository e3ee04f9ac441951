// The dialogs the tests open on their own, each with what it needs beside it
// for as long as it is open, made as the program's commands make them.
#pragma once

#include "app/collectapp.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "catalog/valuetablesheet.h"
#include "collection/model/collectionmodels.h"
#include "images/previewfiledialog.h"
#include "images/sanesource.h"
#include "images/scannerdialogs.h"
#include "images/twain.h"
#include "notes/coinformsheet.h"
#include "reports/designer/designerdialogs.h"
#include "reports/designer/formulaedit.h"
#include "reports/designer/newprintdlg.h"
#include "reports/engine/declarations.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportproject.h"
#include "reports/printsetupdlg.h"

#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

namespace frametest {

// The Apply Values dialog over value tables of its own, which live as long
// as it does.
struct OwnValueTables
{
    // Base classes are constructed in the order they are listed, so naming this struct before the
    // dialog makes the value tables before the dialog that is handed them and destroys them after
    // it.
    std::unique_ptr<CValuesMgr> tables = std::make_unique<CValuesMgr>(theApp().Context());
};

class ApplyValuesOnOwnTables : private OwnValueTables, public CApplyValuesDlg
{
public:
    // `*tables` already points at a live manager here because the OwnValueTables base is complete
    // before this base initializer runs.
    ApplyValuesOnOwnTables() : CApplyValuesDlg(*tables, nullptr) {}
};

// Makes the note sheet for editing the note with key 1 when bEdit is set, else for a new note. It
// answers nullptr if the note could not be opened or Create fails, and the sheet is then destroyed
// with its unique_ptr.
inline std::unique_ptr<QDialog> NoteSheet(bool bEdit)
{
    auto sheet =
        std::make_unique<CCoinFormSheet>(theApp().Context(), nullptr, bEdit, QStringLiteral("Note"), nullptr);
    // `!=` binds tighter than `?:`, so the null test applies only to the CreateItemSet branch;
    // OpenNoteForEdit already answers a bool.
    const bool opened = bEdit ? sheet->OpenNoteForEdit(1) : sheet->CreateItemSet(QString(), true) != nullptr;
    // Short-circuiting means Create runs only over a note that opened.
    if (!opened || !sheet->Create())
        return nullptr;
    return sheet;
}

// What a dialog needs beside it for as long as it is open.
struct OwnPrinter
{
    QPrinter printer;
};

class PrintSetupOnOwnPrinter : private OwnPrinter, public CPrintSetupDlg
{
public:
    PrintSetupOnOwnPrinter() : CPrintSetupDlg(printer) {}
};

// One bundle shared by the report dialogs below: each dialog gets its own project, declarations
// and temporary folder, and the folder is removed when the dialog is destroyed.
struct OwnProject
{
    rpt::CReportProject project;
    rpt::CReportDeclarations declarations;
    QTemporaryDir folder;
};

class PageSetupOnOwnProject : private OwnProject, public rpt::CPageSetupDialog
{
public:
    PageSetupOnOwnProject() : rpt::CPageSetupDialog(nullptr, project) {}
};

class LabelGridOnOwnProject : private OwnProject, public rpt::CLabelGridDialog
{
public:
    LabelGridOnOwnProject() : rpt::CLabelGridDialog(nullptr, project) {}
};

class SumVariablesOnOwnProject : private OwnProject, public rpt::CSumVariablesDialog
{
public:
    SumVariablesOnOwnProject() : rpt::CSumVariablesDialog(nullptr, project, declarations) {}
};

class FormulaOnOwnDeclarations : private OwnProject, public rpt::CFormulaDialog
{
public:
    FormulaOnOwnDeclarations()
        : rpt::CFormulaDialog(nullptr, QStringLiteral("Formula"), QString(), Context(declarations))
    {
    }

private:
    // Static because it runs in the base initializer list, before the CFormulaDialog part exists;
    // it may still read declarations, since the OwnProject base is already built. The context
    // keeps only a pointer, which stays valid for the dialog's whole life.
    static rpt::FormulaContext Context(const rpt::CReportDeclarations& declarations)
    {
        rpt::FormulaContext context;
        context.decl = &declarations;
        return context;
    }
};

class ReportChoiceInOwnFolder : private OwnProject, public rpt::CProjectSelectDialog
{
public:
    ReportChoiceInOwnFolder()
        : rpt::CProjectSelectDialog(nullptr, folder.path(), rpt::ProjectKind::List, declarations, false)
    {
    }
};

class OutputOptionsInOwnFolder : private OwnProject, public rpt::CNewPrintDlg
{
public:
    // The dialog lists the reports of the empty temporary folder, with the collection's column
    // manager as its header source.
    OutputOptionsInOwnFolder() : rpt::CNewPrintDlg(Context(folder.path())) {}

private:
    static rpt::NewPrintContext Context(const QString& reports)
    {
        rpt::NewPrintContext context;
        context.headerMgr = CCollectionModels::Of(theApp().Context()).Columns();
        context.reportsFolder = reports;
        context.documentTitle = QStringLiteral("My Collection");
        return context;
    }
};

struct OwnPreview
{
    CPreviewGraphic preview;
};

class PictureFileWithOwnPreview : private OwnPreview, public CPreviewFileDialog
{
public:
    // The preview is handed by pointer and lives in the OwnPreview base, which outlasts the
    // dialog.
    PictureFileWithOwnPreview()
        : CPreviewFileDialog(&preview, true, QStringLiteral("bmp"), QString(),
                             QStringLiteral("Bitmaps (*.bmp)"))
    {
    }
};

// SANE's test scanner, open while the scanner's window shows it.
struct TestScanner
{
    // Points SANE at a temporary config folder whose dll.conf names only the "test" backend. If
    // the folder is invalid or the file cannot be written, the constructor returns early with open
    // left false and the environment untouched.
    TestScanner()
    {
        if (!config.isValid())
            return;
        QFile conf(config.filePath(QStringLiteral("dll.conf")));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("test\n") < 0)
            return;
        conf.close();
        qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
        // Each step runs only if the one before succeeded, so open is true only when a device was
        // actually obtained.
        open = twain.OpenSourceManager(nullptr) && twain.OpenDefaultSource() && CTwain::SourceManager() &&
               CTwain::SourceManager()->Device();
    }
    ~TestScanner()
    {
        // Drops the TWAIN state machine back to state 1 before the old config folder setting is
        // restored.
        twain.DropToState(1, nullptr);
        qputenv("SANE_CONFIG_DIR", previous);
    }
    // Valid only when open is true; otherwise the device pointer may be null.
    SaneDevice& Device() { return *CTwain::SourceManager()->Device(); }

    // Declared first so it is read before the constructor body changes SANE_CONFIG_DIR; members
    // initialize in declaration order.
    QByteArray previous = qgetenv("SANE_CONFIG_DIR");
    QTemporaryDir config;
    CTwain twain;
    bool open = false;
};

class ScannerWindowOnTheTestScanner : private TestScanner, public CScannerSourceDialog
{
public:
    // Device() is called while TestScanner, the earlier base, is already complete.
    ScannerWindowOnTheTestScanner() : CScannerSourceDialog(Device(), QStringLiteral("Test scanner")) {}
};

inline std::unique_ptr<QDialog> ScannerWindow()
{
    // The window is made only over a scanner that opened.
    if (!TestScanner().open)
        return nullptr;
    // The probe above is a temporary destroyed at the end of its statement, so the window opens a
    // second, fresh test scanner of its own.
    return std::make_unique<ScannerWindowOnTheTestScanner>();
}

class ValueTableOnOwnTables : private OwnValueTables, public CValueTableSheet
{
public:
    ValueTableOnOwnTables() : CValueTableSheet(*tables, QStringLiteral("Value Table")) {}
};

// When loaded is false the sheet is destroyed here and nullptr is answered; otherwise the sheet is
// converted to a QDialog pointer.
template <class Sheet> std::unique_ptr<QDialog> Loaded(std::unique_ptr<Sheet> sheet, bool loaded)
{
    if (!loaded)
        return nullptr;
    return sheet;
}

} // namespace frametest
