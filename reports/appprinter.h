// The application's printer settings: one QPrinter that Print Setup edits,
// pages read the orientation and name from, and every job starts from.
#pragma once

#include <QString>
#include <memory>

class QPrinter;

// The settings in use: the ones the shell installed, else a printer made on
// first use (the system's default printer, or PDF output when there is
// none).
QPrinter& AppPrinter();
// Installs the settings (the shell does at start-up; tests install their
// own); null drops them, and the next AppPrinter() makes fresh ones.
void SetAppPrinter(std::shared_ptr<QPrinter> printer);
// Fresh settings: the system's default printer, or PDF output when there is
// none.
std::shared_ptr<QPrinter> MakeDefaultAppPrinter();

// A printer for one job with the application's settings: printer name,
// output format and file, page layout, copies and colour mode.
std::unique_ptr<QPrinter> MakeJobPrinter();
// Copies those settings from one printer to another.
void CopyPrinterSettings(const QPrinter& from, QPrinter& to);
