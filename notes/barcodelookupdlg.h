// The Bar Code Lookup window: a small modeless window a bar-code scanner
// types into. Each code entered (the scanner's Enter presses Lookup) finds
// its note and opens it, or opens the note sheet for a new note with that
// bar code. The window stays open for the next scan; there is one at a time.
#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class CAppContext;
class CDaoDatabase;
class QLineEdit;
class QPushButton;

// The note a code named.
struct BarCodeMatch
{
    qint32 noteId = 0;
    qint32 collectionId = 0;
    qint32 typeId = 0;
};

namespace barcode {

// The note whose [BarCode] equals the code (case ignored), else the note
// whose [ID] the code is, when the code is decimal digits alone ("12abc" is
// no id). Nothing for an empty or blank code, or when no listed note has it.
// Throws what the database throws.
std::optional<BarCodeMatch> FindNote(CDaoDatabase& db, const QString& code);

// Shows a found note: the main window's opener selects its collection and
// type folder and its row and opens its properties. Without one (empty) the
// note sheet opens on the note directly.
using NoteOpener = std::function<void(const BarCodeMatch&)>;

// The look-up of one scanned code: a found note is shown through opener; a
// code no note has opens the note sheet for a new note with it (INoteSheet).
// A blank code does nothing. Database errors are reported.
void LookupBarCode(CAppContext& context, const QString& code, QWidget* pOwner, const NoteOpener& opener);

} // namespace barcode

class CBarCodeLookupDlg : public QDialog
{
    Q_OBJECT
public:
    // Found notes are shown through opener (barcode::NoteOpener).
    explicit CBarCodeLookupDlg(CAppContext& context, barcode::NoteOpener opener, QWidget* parent = nullptr);
    ~CBarCodeLookupDlg() override;

    // Lookup (also the Enter a scanner sends): looks the code up and selects
    // the text, so the next scan replaces it.
    void OnLookup();

    QLineEdit* GetEdit() const { return m_pEdit; }
    QPushButton* GetLookupButton() const { return m_pLookup; }

    // The Bar Code Lookup command (cmd::ID_BARCODE_LOOKUP): brings the open window to the
    // front, or opens one owned by the main window. Answers the window; null
    // (and nothing kept) when a new one could not be made or shown.
    // A new window shows found notes through opener.
    static CBarCodeLookupDlg* OnBarCodeLookup(CAppContext& context, QWidget* pMainWindow,
                                              barcode::NoteOpener opener);
    // The open window the command made for that main window, null when none.
    static CBarCodeLookupDlg* GetOpenDialog(const QWidget* pMainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAppContext& m_context;
    barcode::NoteOpener m_opener;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pLookup = nullptr;
};
