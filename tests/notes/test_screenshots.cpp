// Pictures of the reference-list and bulk dialogs for the documentation,
// taken offscreen. They go to $MARROWDALE_SCREENSHOT_DIR when it is set (the
// docs folder), else to a temporary folder; either way each must be a real
// picture of its dialog.
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "notes/barcodelookupdlg.h"
#include "notes/contactdlgs.h"
#include "notes/namedlistdlgs.h"
#include "notes/propertiesdlg.h"
#include "notes/totalsdlg.h"
#include "tests/notes/notesfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// SetUp pins the default locale to US English before the base setup, so text formatted through the
// default locale reads the same on any machine, and TearDown puts the previous locale back after
// the base teardown. The folder comes from the environment variable when that is non-empty, else
// from m_fallback, which is deleted with the fixture.
class Screenshots : public notestest::NotesListDb
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        NotesListDb::SetUp();
        const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
        m_folder = folder.isEmpty() ? m_fallback.path() : folder;
    }
    void TearDown() override
    {
        NotesListDb::TearDown();
        QLocale::setDefault(m_previous);
    }

    // Lays the dialog out, grabs it and checks the file is a picture of it.
    void Keep(QWidget& dialog, const char* name)
    {
        // adjustSize, show and processEvents let layout and painting finish before grab; the file
        // is then read back and must have the dialog's size and be wider than 200 pixels, so an
        // empty or failed grab does not pass.
        dialog.adjustSize();
        dialog.show();
        QApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        const QString path = QDir(m_folder).filePath(QLatin1String(name));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        const QImage saved(path);
        EXPECT_EQ(saved.size(), dialog.size()) << name;
        EXPECT_GT(saved.width(), 200) << name;
        dialog.hide();
    }

    // Saved in SetUp so that TearDown can restore it.
    QLocale m_previous;
    QTemporaryDir m_fallback;
    QString m_folder;
};

TEST_F(Screenshots, ReferenceDialogs)
{
    CCustomersSet customers(theSession().Context(), Db());
    ASSERT_TRUE(customers.OpenByID(1));
    CCustomerDlg customer(theSession().Context(), 175, &customers);
    Keep(customer, "customer-dialog.png");
    // Each dialog is closed with reject once its picture is taken.
    customer.reject();

    CDealersSet dealers(theSession().Context(), Db());
    ASSERT_TRUE(dealers.FindByID(1));
    CDealerDlg dealer(theSession().Context(), 167, &dealers);
    Keep(dealer, "dealer-dialog.png");
    dealer.reject();

    CLocationsSet locations(theSession().Context(), Db());
    ASSERT_TRUE(locations.FindByID(1));
    CLocationDlg location(theSession().Context(), 183, &locations);
    Keep(location, "location-dialog.png");
    location.reject();
}

TEST_F(Screenshots, BulkTotalsAndBarCode)
{
    ShowCollection();
    Select({0, 1});
    CPropertiesDlg properties(theSession().Context(), 2);
    // A dealer name with an apostrophe is typed into the combo's edit text so the picture shows a
    // filled field.
    properties.GetDealerCombo()->setEditText(QStringLiteral("Joe's Notes"));
    Keep(properties, "bulk-properties-dialog.png");
    properties.reject();

    CTotalsDlg totals(theSession().Context(), view.get());
    Keep(totals, "totals-dialog.png");

    CBarCodeLookupDlg lookup(theSession().Context(), {});
    lookup.GetEdit()->setText(QStringLiteral("0042"));
    Keep(lookup, "barcode-lookup-dialog.png");
}

} // namespace
