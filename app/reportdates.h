// The date range a report asks for: the notebook's report dialog, shown to
// the report drivers through their host.
#pragma once

#include <QString>

class COleDateTime;
class QWidget;

// Asks the range under title; false when the user cancels (start and end
// are then left as they were).
bool AskReportDates(QWidget* parent, const QString& title, COleDateTime& start, COleDateTime& end);
