// Plain-text fields of a record set read from a table of report names and
// members, shared by the definers of every table.
#pragma once

#include "reports/drivers/reportfields.h"

#include <QLatin1String>
#include <QString>
#include <cstddef>

namespace reports {

// A report name and the member holding its text.
template <class Set> struct TextMember
{
    const char* field;
    QString Set::*member;
};

// Defines each used name of the table from its member.
template <class Set, std::size_t N>
void TextMembers(IReportDefiner& out, const Set& set, const TextMember<Set> (&table)[N])
{
    for (const TextMember<Set>& row : table) {
        const QString name = QLatin1String(row.field);
        if (out.IsUsed(name))
            out.Define(name, set.*row.member);
    }
}

} // namespace reports
