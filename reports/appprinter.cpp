// The application's printer settings.

#include "reports/appprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

std::shared_ptr<QPrinter>& Installed()
{
    // One printer for the whole program, empty until AppPrinter or SetAppPrinter fills it.
    static std::shared_ptr<QPrinter> printer;
    return printer;
}

} // namespace

std::shared_ptr<QPrinter> MakeDefaultAppPrinter()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::defaultPrinter().isNull())
        printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

QPrinter& AppPrinter()
{
    std::shared_ptr<QPrinter>& printer = Installed();
    // Made lazily on first use, and again after SetAppPrinter(nullptr).
    if (!printer)
        printer = MakeDefaultAppPrinter();
    return *printer;
}

void SetAppPrinter(std::shared_ptr<QPrinter> printer)
{
    Installed() = std::move(printer);
}

void CopyPrinterSettings(const QPrinter& from, QPrinter& to)
{
    // The native format is kept only together with a printer name; otherwise output goes to PDF,
    // under the copied file name.
    if (from.outputFormat() == QPrinter::NativeFormat && !from.printerName().isEmpty()) {
        to.setOutputFormat(QPrinter::NativeFormat);
        to.setPrinterName(from.printerName());
    } else {
        to.setOutputFormat(QPrinter::PdfFormat);
    }
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setColorMode(from.colorMode());
    to.setDuplex(from.duplex());
    to.setFullPage(from.fullPage());
}

std::unique_ptr<QPrinter> MakeJobPrinter()
{
    // A separate printer, so settings a job changes leave the application's settings untouched.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    CopyPrinterSettings(AppPrinter(), *printer);
    return printer;
}
