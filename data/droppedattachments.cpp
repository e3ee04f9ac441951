// Files dropped on a record's page become attachments of that record.
#include "data/collectapp.h"
#include "data/services_db.h"
#include "platform/dao/jetsql.h"

#include <QFileInfo>

bool CCollectApp::AddDroppedAttachments(const QStringList& paths, qint32 parentId, qint32 attachmentType)
{
    int added = 0;
    // A failure is reported and ends the loop; the rows added before it stay.
    ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        for (const QString& path : paths) {
            if (path.isEmpty())
                continue;
            const QString full = QFileInfo(path).absoluteFilePath();
            services::Execute(db, QStringLiteral("INSERT INTO [Attachments] ([Description], [Path], "
                                                 "[ParentItemID], [AttachmentType]) VALUES (%1, %2, %3, %4)")
                                      .arg(jet::quoteText(QFileInfo(full).fileName()), jet::quoteText(full))
                                      .arg(parentId)
                                      .arg(attachmentType));
            ++added;
        }
        return true;
    });
    return added > 0;
}
