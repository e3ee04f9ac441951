#include "platform/core/filenumbers.h"

#include <clocale>
#include <locale.h>

namespace {

// The process's locale at the first use with its numbers taken from "C",
// made once and kept for the process's life (uselocale only points at it).
// Null when the C library cannot make it; the guard then changes nothing.
locale_t FileNumbersLocale()
{
    static const locale_t made = [] {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == locale_t(0))
            return locale_t(0);
        const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        if (numbers == locale_t(0))
            freelocale(base);
        return numbers;
    }();
    return made;
}

} // namespace

CFileNumbers::CFileNumbers()
{
    const locale_t numbers = FileNumbersLocale();
    if (numbers != locale_t(0))
        m_previous = uselocale(numbers);
}

CFileNumbers::~CFileNumbers()
{
    if (m_previous)
        uselocale(static_cast<locale_t>(m_previous));
}
