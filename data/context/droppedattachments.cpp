// Files dropped on a record's page become attachments of that record.
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/services_db.h"

#include <QFileInfo>

bool CDataServices::AddDroppedAttachments(const QStringList& paths, qint32 parentId, qint32 attachmentType)
{
    int added = 0;
    // A failure is reported and ends the loop; the rows added before it stay.
    ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(m_context.File());
        for (const QString& path : paths) {
            if (path.isEmpty())
                continue;
            const QString full = QFileInfo(path).absoluteFilePath();
            childrowstatements::AddAttachment(db, QFileInfo(full).fileName(), full, parentId, attachmentType);
            ++added;
        }
        return true;
    });
    return added > 0;
}
