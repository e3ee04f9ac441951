// The application's question about the selected folder that needs the nodes
// themselves: its kind, which the lists and the column model take as the
// list kind.
#include "collection/model/coincollobject.h"
#include "data/collectapp.h"

qint32 CCollectApp::GetSelectedNodeKind() const
{
    const CCoinCollObject* pNode = GetSelectedNode();
    return pNode ? pNode->GetKind() : -1;
}
