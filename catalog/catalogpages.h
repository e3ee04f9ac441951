// The pages of every kind of record, the catalogue's own included: what the
// shell's views and the catalogue's lists make their pages with.
#pragma once

#include "display/recordpage.h"

#include <memory>

class CDisplayRecord;

// A value table's row and a variety get their own pages; any other record
// the page MakeRecordPage gives it.
std::unique_ptr<CRecordPage> MakeCatalogRecordPage(CDisplayRecord& record, const PageLook& look);
