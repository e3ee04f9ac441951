// The notes list of the list fixture printed through the page engine: the
// list's print dialog confirmed with a layout, its totals and selection, a
// job run by hand over a printer, the printed serial numbers of a PDF.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printengine.h"
#include "test_print_support.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace printlisttest {

using listtest::kBulkCollection;
using listtest::kBulkCount;
using listtest::kBulkFirst;

enum class Layout { Table, Catalog, Detailed };

// The loop of a job run by hand: the list's own dialog over a printer.
class HandLoop : public IPrintLoop
{
public:
    bool DoPreparePrinting(CPrintInfo* pInfo) override { return pInfo->m_pPD->DoModal(m_printer, *pInfo); }
    QPrinter m_printer{QPrinter::HighResolution};
};

class ListPrintViewTest : public listtest::ListFixture
{
protected:
    void CompleteHooks() override
    {
        m_pEngine = std::make_unique<CPrintEngine>(theSession().Context());
        hooks.printEngine = m_pEngine.get();
    }

    void SetUp() override
    {
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("UPDATE [My Collection] SET [Serial Number] = 'SN' & "
                                                    "[ID], [Amount Paid] = 2, [Current Value] = 3")));
        // Print the serial number and the country.
        CHeaderMgr* mgr = CCollectionModels::Of(theSession().Context()).Columns();
        mgr->SetPrintColumns(11, {mgr->FindMasterColumn(79), mgr->FindMasterColumn(0)});
        printtest::InstallLetterPdfPrinter();
        m_path = m_dir.filePath(QStringLiteral("list.pdf"));
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        SetAppPrinter(nullptr);
        QLocale::setDefault(m_locale);
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ListFixture::TearDown();
    }

    // Confirms the list print dialog with a layout, totals and selection.
    ModalDialogRunner Confirm(Layout layout, bool totals, bool selection)
    {
        return [=](QDialog& dialog) {
            if (qobject_cast<CPhonePreviewView*>(&dialog))
                return int(QDialog::Rejected);
            auto* dlg = qobject_cast<COVPrintDlg*>(&dialog);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            (layout == Layout::Table     ? dlg->m_pTableFormat
             : layout == Layout::Catalog ? dlg->m_pCatalog
                                         : dlg->m_pDetailed)
                ->setChecked(true);
            dlg->m_pShowTotals->setChecked(totals);
            dlg->m_pSelectedOnly->setChecked(selection);
            dlg->m_pTitle->setText(QStringLiteral("Bulk Notes"));
            dlg->accept();
            return int(QDialog::Accepted);
        };
    }

    // Prints the list to the test's PDF through the page engine.
    void PrintToPdf(Layout layout, bool totals, bool selection)
    {
        ScopedModalDialogRunner runner(Confirm(layout, totals, selection));
        m_prompts.AnswerSaveFile(m_path);
        view->PrintList();
    }

    void Select(int count)
    {
        view->clearSelection();
        for (int row = 0; row < count; ++row)
            view->SelectRow(row);
    }

    // The serial numbers printed, in page order.
    QStringList Serials(const QString& path) const
    {
        QStringList serials;
        for (const auto& word : printtest::PdfWords(path))
            if (word.text.contains(QRegularExpression(QStringLiteral("^SN\\d+$"))))
                serials << word.text;
        return serials;
    }

    static QStringList ExpectedSerials(int first, int count)
    {
        QStringList serials;
        for (int i = 0; i < count; ++i)
            serials << QStringLiteral("SN%1").arg(kBulkFirst + first + i);
        return serials;
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
    std::unique_ptr<CPrintEngine> m_pEngine;
    QLocale m_locale;
};

} // namespace printlisttest
