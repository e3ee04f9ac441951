// The application's reload of its collections, where the collection
// manager is known.
#include "collection/model/collectionmgr.h"
#include "data/collectapp.h"

bool CCollectApp::ReloadCollections()
{
    CCollectionMgr* pMgr = GetCollectionMgr();
    if (!pMgr)
        return false;
    // A failure part of the way through leaves no half of the list behind.
    if (!pMgr->LoadCollections()) {
        pMgr->RemoveAllCollections();
        return false;
    }
    return !pMgr->GetCollections().isEmpty();
}
