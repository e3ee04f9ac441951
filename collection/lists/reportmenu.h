// The fixed reports the context menus of the notes list and of the
// collections tree offer under "Output Report Using", in menu order.
#pragma once

#include <span>

struct ReportMenuEntry
{
    int id;
    const char* text;
};

std::span<const ReportMenuEntry> ReportMenuEntries();
