// Removing notes doubled by repeated installs or imports: of each group of
// notes equal in every column the user sees, the lowest id stays and the
// others move to "Deleted Items" in one statement.
#include "data/appinterfaces.h"
#include "data/boundsql.h"
#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/services_db.h"
#include "platform/dao/daoconst.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <stdexcept>

bool CCollectApp::RemoveDuplicateRecords()
{
    const QString question = QStringLiteral(
        "This should only be used when all your bank note records have been duplicated as a result "
        "of installing multiple times or importing a Marrowdale file multiple times.  Are you sure "
        "you wish to Proceed?");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONERROR) != IDYES)
        return false;
    CWaitCursor wait;
    const bool moved = ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        const qint32 trash = services::TrashCanId(*this, db);
        if (trash <= 0)
            throw std::runtime_error("The 'Deleted Items' collection is missing; no note was moved.");
        boundsql::Execute(
            db,
            QStringLiteral("UPDATE [My Collection] SET [CollectionId] = ?") +
                QStringLiteral(" WHERE ID not in (select min(ID) from [My Collection] group by ") +
                QStringLiteral(
                    "Defects, Quantity, Comments, [Date Purchased], [Current Value], [Amount Paid], "
                    "Location, [Serial Number], [Grading Service], Dealer, [Date Sold], [Sold To], "
                    "[Sold For], Want, Profit, NationalCity, NationalBank, Grade, Sell,") +
                QStringLiteral(
                    "VarietyID, TypeID, DealerId, CustomerId, GradingServiceId, SetId, LocationId, "
                    "CollectionId, CharterNumber, CatalogNumber, UDF1, UDF2, SetId2, SetId3, "
                    "NationalState, Signature1, Signature2, SerialNumber1, SerialNumber2, UserValue, "
                    "BarCode, AskingPrice") +
                QStringLiteral(");"),
            {trash});
        return true;
    });
    // The lists show the notes where they are now.
    if (moved && m_pViews)
        m_pViews->UpdateAllViews(7);
    return moved;
}
