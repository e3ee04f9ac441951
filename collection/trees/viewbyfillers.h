// The readers of the "View By" branches. Each appends one child per record
// or distinct value under the branch's root item (the caller removed the old
// children), or one placeholder without a node when there is none, and sorts
// the children by their text; the saved queries keep the file's order. One
// statement per branch reads what the items show; redrawing is off meanwhile.
// False after a reported database failure; the children read so far stay.
#pragma once

#include "collection/model/treeitem.h"

#include <QString>
#include <QtGlobal>

namespace viewby {

inline const char* const kNoItems = "*** No Items ***";
inline const char* const kNoQueries = "*** No Queries Defined ***";

// The branches, numbered as COtherFolderTree::Branch.
bool FillBranch(int branch, const CTreeItemRef& root);

bool FillSetsBranch(const CTreeItemRef& root);
bool FillCustomersBranch(const CTreeItemRef& root);
bool FillDealersBranch(const CTreeItemRef& root);
bool FillGradingServicesBranch(const CTreeItemRef& root);
bool FillLocationsBranch(const CTreeItemRef& root);
bool FillBanksBranch(const CTreeItemRef& root);
bool FillSealsBranch(const CTreeItemRef& root);
bool FillSeriesBranch(const CTreeItemRef& root);
bool FillStatusBranch(const CTreeItemRef& root);
bool FillPurchasesBranch(const CTreeItemRef& root);
bool FillSalesBranch(const CTreeItemRef& root);
bool FillNationalStatesBranch(const CTreeItemRef& root);
bool FillNationalBanksBranch(const CTreeItemRef& root);
bool FillNationalCitiesBranch(const CTreeItemRef& root);
bool FillQueriesBranch(const CTreeItemRef& root);

// The statement a branch reads (empty for the sell list and the queries);
// the ids are those of the trash can and the want list.
QString BranchStatement(int branch, qint32 trashId, qint32 wantListId);

} // namespace viewby
