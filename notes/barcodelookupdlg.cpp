/*
 * Looks up scanned codes and shows the matching note, and provides the modeless window that stays
 * ready for the next scan. FindNote tries the bar code first and then the code as a note id.
 * LookupBarCode runs that search with errors reported, then shows the note through the opener or
 * in the note sheet, or opens the sheet for a new note with the code. The window is a child of the
 * main window and gets its object name only once it is shown; OnBarCodeLookup finds it by that
 * name and raises it instead of making a second one.
 */
#include "notes/barcodelookupdlg.h"

#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "notes/notesheetopener.h"
#include "platform/ui/dialoghelp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The name of the window the command keeps: the main window's child of
// that name is the open one.
constexpr const char* kOpenWindowName = "BarCodeLookup";

bool IsDigitsAlone(const QString& text)
{
    // "0042" passes; "12abc" and "-5" do not.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<BarCodeMatch> MatchOf(const std::optional<notestatements::NotePlace>& place)
{
    if (!place)
        return std::nullopt;
    return BarCodeMatch{place->noteId, place->collectionId, place->typeId};
}

// Without a main window to show it in, the note opens in the sheet.
void OpenInSheet(CAppContext& context, const BarCodeMatch& match)
{
    INoteSheet* pSheet = context.NoteSheet();
    CDaoDatabase* pDatabase = context.Database();
    if (!pSheet || !pDatabase)
        return;
    CCollectionItemsSet note(context, pDatabase);
    // The note sheet opens only when the id found a row; an empty result opens nothing.
    if (note.OpenByID(match.noteId) && !note.IsEOF())
        pSheet->OpenForRecord(&note);
}

} // namespace

namespace barcode {

std::optional<BarCodeMatch> FindNote(CDaoDatabase& db, const QString& code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // The bar-code match wins: a note whose bar code is "42" is found before the note whose id is
    // 42.
    if (auto match = MatchOf(notestatements::FirstWithBarCode(db, code)))
        return match;
    if (!IsDigitsAlone(code))
        return std::nullopt;
    bool ok = false;
    const qint32 id = code.toInt(&ok);
    // toInt fails for digits beyond the qint32 range, such as "99999999999", so such a code finds
    // nothing.
    if (!ok)
        return std::nullopt;
    return MatchOf(notestatements::WithId(db, id));
}

void LookupBarCode(CAppContext& context, const QString& code, QWidget* pOwner, const NoteOpener& opener)
{
    CDaoDatabase* pDatabase = context.Database();
    if (!pDatabase || code.trimmed().isEmpty())
        return;
    std::optional<BarCodeMatch> match;
    // A failed search is reported and opens nothing, not even the new-note sheet.
    if (!RunReported(DaoReport::Own, [&] { match = FindNote(*pDatabase, code); }))
        return;
    if (match) {
        if (opener)
            RunReported(DaoReport::Own, [&] { opener(*match); });
        else
            RunReported(DaoReport::Own, [&] { OpenInSheet(context, *match); });
        return;
    }
    // With no match and no note sheet in the context, nothing opens.
    if (INoteSheet* pSheet = context.NoteSheet())
        RunReported(DaoReport::Own, [&] { pSheet->OpenForBarCode(code, pOwner); });
}

} // namespace barcode

CBarCodeLookupDlg::CBarCodeLookupDlg(CAppContext& context, barcode::NoteOpener opener, QWidget* parent)
    : QDialog(parent), m_context(context), m_opener(std::move(opener))
{
    AddHelpKey(this, HelpContext::BarCodeLookup);
    setWindowTitle(QStringLiteral("Bar Code Lookup"));
    setWindowIcon(QApplication::windowIcon());
    setModal(false);
    // The sheets a look-up opens leave the keyboard here: the scanner's next
    // code is typed into this window, never into a sheet.
    KeepKeyboardWhileOpeningSheets(*this);

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("view-barcode")).pixmap(32, 32));
    auto* text = new QLabel(
        QStringLiteral("Scan the item Bar Code with the cursor positioned in the edit box below."), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);

    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("barCode"));
    m_pEdit->setAccessibleName(QStringLiteral("Bar Code"));
    m_pEdit->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(this);
    m_pLookup = buttons->addButton(QStringLiteral("Lookup"), QDialogButtonBox::AcceptRole);
    // As the default button, Lookup takes the scanner's Enter; Close is not auto-default, so Enter
    // never reaches it.
    m_pLookup->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    // Lookup calls OnLookup directly, and the button box's accepted signal is not connected, so a
    // lookup does not close the window.
    connect(m_pLookup, &QPushButton::clicked, this, [this] { OnLookup(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pEdit);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

CBarCodeLookupDlg::~CBarCodeLookupDlg() = default;

void CBarCodeLookupDlg::OnLookup()
{
    const QString code = m_pEdit->text();
    barcode::LookupBarCode(m_context, code, this, m_opener);
    // A window the look-up opened or raised (a sheet, a message) may have
    // taken the activation: the next scan comes here again, and replaces
    // this code.
    if (isVisible()) {
        raise();
        activateWindow();
        m_pEdit->setFocus(Qt::OtherFocusReason);
    }
    // The text is selected even when the window is hidden, so the next code typed replaces it.
    m_pEdit->selectAll();
}

bool CBarCodeLookupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEdit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_pEdit, [edit = m_pEdit] { edit->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

CBarCodeLookupDlg* CBarCodeLookupDlg::OnBarCodeLookup(CAppContext& context, QWidget* pMainWindow,
                                                      barcode::NoteOpener opener)
{
    // An open window is reused: it is shown, raised and activated, and no second one is made.
    if (CBarCodeLookupDlg* pOpen = GetOpenDialog(pMainWindow)) {
        pOpen->show();
        pOpen->raise();
        pOpen->activateWindow();
        return pOpen;
    }
    CBarCodeLookupDlg* pDialog = nullptr;
    // A throw while the window is built is reported and leaves pDialog null.
    RunReported(DaoReport::Own,
                [&] { pDialog = new CBarCodeLookupDlg(context, std::move(opener), pMainWindow); });
    if (!pDialog)
        return nullptr;
    // Closing deletes the window, so GetOpenDialog stops finding it.
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pDialog->show();
    // A window that did not come up is not kept: the next command makes a
    // new one instead of raising one that is not there.
    if (!pDialog->isVisible()) {
        delete pDialog;
        return nullptr;
    }
    // The name is set only after the window showed, so a window that failed to show is never found
    // as the open one.
    pDialog->setObjectName(QLatin1String(kOpenWindowName));
    pDialog->m_pEdit->setFocus();
    return pDialog;
}

CBarCodeLookupDlg* CBarCodeLookupDlg::GetOpenDialog(const QWidget* pMainWindow)
{
    if (!pMainWindow)
        return nullptr;
    // Only direct children are searched, so a window with that name deeper in the tree is not
    // taken.
    return pMainWindow->findChild<CBarCodeLookupDlg*>(QLatin1String(kOpenWindowName),
                                                      Qt::FindDirectChildrenOnly);
}
