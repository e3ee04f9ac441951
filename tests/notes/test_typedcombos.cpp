// The editable combos of the notes' dialogs keep what is typed: Properties
// (the bulk change) and a notebook entry. A typed name that is the start of
// a longer entry stays as typed after Tab; an equal entry is selected.
#include "notes/bulkchange.h"
#include "notes/notebookitemdlgs.h"
#include "notes/propertiesdlg.h"
#include "tests/notes/notesfixture.h"
#include "tests/support/typing.h"

#include <QComboBox>

namespace {

using notestest::NotesListDb;

class TypedCombos : public NotesListDb
{
protected:
    // Types the start of a longer entry into every editable, enabled combo
    // of the dialog; answers how many there were.
    static int ExpectEveryComboKeepsAPrefix(QDialog& dialog)
    {
        dialog.show();
        int editable = 0;
        for (QComboBox* pCombo : dialog.findChildren<QComboBox*>()) {
            if (!pCombo->isEditable() || !pCombo->isEnabled())
                continue;
            SCOPED_TRACE(editable);
            ++editable;
            pCombo->insertItem(0, QStringLiteral("Zeta Longer Name"));
            EXPECT_TRUE(typing::TypeIntoComboAndTab(*pCombo, QStringLiteral("Zeta")));
            EXPECT_EQ(pCombo->currentText().toStdString(), "Zeta");
        }
        return editable;
    }
};

} // namespace

TEST_F(TypedCombos, PropertiesKeepsTypedNamesAndTakesEqualOnes)
{
    CPropertiesDlg dialog(theSession().Context(), 2);
    dialog.show();
    // "Joe" is the start of the dealer "Joe's Notes"; "pmg" is the grading
    // service "PMG" in other case.
    ASSERT_TRUE(typing::TypeIntoComboAndTab(*dialog.GetDealerCombo(), QStringLiteral("Joe")));
    EXPECT_EQ(dialog.GetDealerCombo()->currentText(), QStringLiteral("Joe"));
    ASSERT_TRUE(typing::TypeIntoComboAndTab(*dialog.GetGradingCombo(), QStringLiteral("pmg")));
    EXPECT_EQ(dialog.GetGradingCombo()->currentText(), QStringLiteral("PMG"));
    dialog.OnOK();
    const BulkAssignments assignments = dialog.GetAssignments();
    const BulkAssignment dealer{QStringLiteral("Dealer"), COleVariant(QStringLiteral("Joe"))};
    const BulkAssignment grading{QStringLiteral("Grading Service"), COleVariant(QStringLiteral("PMG"))};
    EXPECT_TRUE(assignments.contains(dealer));
    EXPECT_TRUE(assignments.contains(grading));
    EXPECT_EQ(Ints(QStringLiteral("SELECT COUNT(*) FROM [Dealers] WHERE [DealerName] = 'Joe'")),
              QList<qint32>{1})
        << "the typed name became a dealer of its own";
}

TEST_F(TypedCombos, EveryEditableComboOfTheNotesDialogsKeepsATypedPrefix)
{
    {
        CPropertiesDlg dialog(theSession().Context(), 2);
        // Dealer, sold to, graded by, location, three sets.
        EXPECT_EQ(ExpectEveryComboKeepsAPrefix(dialog), 7);
    }
    {
        CNotebookItemPropsDlg dialog(theSession().Context());
        EXPECT_EQ(ExpectEveryComboKeepsAPrefix(dialog), 1);
    }
}
