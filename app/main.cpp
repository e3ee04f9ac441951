// Start-up of the program: open the collection file of the data folder and
// show the main window. The full start-up order (splash, managers, views)
// grows here as the shell is built.
#include "data/collectapp.h"
#include "platform/dao/dao.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvantis Works"));
    QApplication::setApplicationName(QStringLiteral("Marrowdale"));

    SetDaoErrorReporter([](const QString& message, unsigned nType) { return AfxMessageBox(message, nType); });

    CCollectApp& collectApp = theApp();
    const QString path = collectApp.GetDatabasePath();
    auto db = std::make_unique<CDaoDatabase>();
    qint32 notes = 0;
    try {
        db->Open(path, false, false, QStringLiteral(";PWD=") + CCollectApp::GetStoredDatabasePassword());
        CDaoRecordset rs(db.get());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT Count(*) FROM [My Collection]"));
        if (!rs.IsEOF())
            notes = rs.GetFieldValue(0).lVal;
        rs.Close();
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
        return 1;
    }

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Marrowdale"));
    w.setCentralWidget(new QLabel(path));
    w.statusBar()->showMessage(QStringLiteral("%1 notes").arg(notes));
    w.resize(900, 600);
    w.show();
    const int rc = app.exec();
    db->Close();
    return rc;
}
