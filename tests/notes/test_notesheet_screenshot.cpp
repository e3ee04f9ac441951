// A picture of the note sheet's General page for the documentation, taken
// offscreen: to $MARROWDALE_SCREENSHOT_DIR when it is set (the docs folder),
// else to a temporary folder.
#include "tests/notes/notesheetfixture.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

using namespace notesheettest;

namespace {

// Takes an offscreen picture of the note sheet's General page and saves it as a PNG. Two varieties
// are chosen, a condition and cost are filled in, and the type tree is expanded. The fixture sets
// the default locale to US English before the database fixture starts and restores it after that
// fixture ends, so texts and amounts look the same on every machine.
class NoteSheetScreenshot : public NoteSheetDb
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        NoteSheetDb::SetUp();
    }
    void TearDown() override
    {
        NoteSheetDb::TearDown();
        QLocale::setDefault(m_previous);
    }

    QLocale m_previous;
    QTemporaryDir m_fallback;
};

} // namespace

TEST_F(NoteSheetScreenshot, GeneralPage)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    pSheet->resize(960, 620);
    ASSERT_NO_FATAL_FAILURE(Choose(pSheet, kType, {0, 2}));
    CCoin1Page* page = General(pSheet);
    page->GetConditionCombo()->setCurrentText(QStringLiteral("F"));
    page->GetCostEdit()->setText(QStringLiteral("$5.00"));
    page->GetTypeTree()->FillAllCountries();
    page->GetTypeTree()->expandAll();
    // Pending layout and paint events run before the grab, so the picture shows the filled-in
    // state.
    QApplication::processEvents();

    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path =
        QDir(folder.isEmpty() ? m_fallback.path() : folder).filePath(QStringLiteral("notesheet-general.png"));
    const QImage image = pSheet->grab().toImage();
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Reading the file back checks that the written image has the sheet's full size.
    const QImage saved(path);
    EXPECT_EQ(saved.size(), pSheet->size());
    EXPECT_GT(saved.width(), 600);
}
