/*
 * Runs the HTML export dialog for a list. The constructor builds the widgets from the choices
 * saved in the collection models and the columns offered for the list kind. Browse opens the
 * save-file prompt and writes the chosen path back into the path edit. accept() turns a folder or
 * pattern into a file through Browse, gathers the widgets into m_options and stores the picture
 * and browser choices for the next run. GetPathName and GetOptions are meant to be read only after
 * the dialog was accepted.
 */
#include "collection/lists/exporthtmldlg.h"

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "platform/output/filetypes.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CExportHTMLDlg::CExportHTMLDlg(CAppContext& context, int kind, const QString& path, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    AddHelpKey(this, HelpContext::ExportHtml);
    setWindowTitle(QStringLiteral("Save Selected Fields In..."));
    // The saved choices are read once here; accept() writes them back, so each run starts from the
    // previous run's picture count and check boxes.
    const HtmlExportChoices& choices = CCollectionModels::Of(m_context).HtmlExport();
    const qint32 pictures = choices.picturesPerRow;
    const qint32 browser = choices.showInBrowser;
    const qint32 first = choices.picturesFirst;
    // Not shown in any widget: it is kept as read and handed back unchanged when accept() stores
    // the choices.
    m_nSelectedOnly = choices.selectedOnly;

    // A pattern names no file: the edit starts with the pattern's folder,
    // the pattern is what the save dialog of Browse lists.
    m_pPath = new QLineEdit(IsFilePattern(path) ? FolderOf(path) : path, this);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new QLabel(QStringLiteral("File &name:"), this);
    pathLabel->setBuddy(m_pPath);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(browse);

    m_pFields = new QListWidget(this);
    // With no column manager the field list stays empty, and an accepted export then carries no
    // columns.
    if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
        pColumns->FillExportFieldList(kind, m_pFields);
    auto* fieldsLabel = new QLabel(QStringLiteral("Fiel&ds to Export:"), this);
    fieldsLabel->setBuddy(m_pFields);
    // A list is named by its own name only, never by its label.
    m_pFields->setAccessibleName(QStringLiteral("Fields to Export"));

    m_pBrowser = new QCheckBox(QStringLiteral("S&how in Browser after Export"), this);
    m_pBrowser->setChecked(browser != 0);
    m_pFirst = new QCheckBox(QStringLiteral("Show &First"), this);
    m_pFirst->setChecked(first != 0);
    m_pImages = new QComboBox(this);
    m_pImages->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // Stored counts are clamped to the combo's four entries: 0 selects "1" (index 0), 7 selects
    // "4" (index 3).
    m_pImages->setCurrentIndex(qBound(1, pictures, 4) - 1);
    auto* imagesRow = new QHBoxLayout;
    imagesRow->addWidget(m_pFirst);
    imagesRow->addWidget(m_pImages);
    imagesRow->addWidget(new QLabel(QStringLiteral("Images"), this));
    imagesRow->addStretch(1);

    auto* zipGroup = new QGroupBox(QStringLiteral("ZIP"), this);
    m_pZip = new QCheckBox(QStringLiteral("Save in &Zip File:"), zipGroup);
    m_pZipName = new QLineEdit(zipGroup);
    auto* zipRow = new QHBoxLayout;
    zipRow->addWidget(m_pZip);
    zipRow->addWidget(m_pZipName, 1);
    zipRow->addWidget(new QLabel(QStringLiteral(".zip"), zipGroup));
    auto* zipLayout = new QVBoxLayout(zipGroup);
    zipLayout->addLayout(zipRow);
    auto* zipNote = new QLabel(
        QStringLiteral(
            "The HTML file and image files will be stored in a ZIP file.  Ideal for upload to a web-site."),
        zipGroup);
    zipNote->setWordWrap(true);
    zipLayout->addWidget(zipNote);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("E&xport"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(fieldsLabel);
    layout->addWidget(m_pFields, 1);
    layout->addWidget(m_pBrowser);
    layout->addLayout(imagesRow);
    layout->addWidget(zipGroup);
    layout->addWidget(buttons);
    resize(480, 520);

    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    // Typing a ZIP name ticks the ZIP box and clearing the name unticks it, but the box can still
    // be toggled by hand.
    connect(m_pZipName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pZip->setChecked(!text.isEmpty()); });
    // Goes to the overridden accept() so the path check and option gathering run before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportHTMLDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CExportHTMLDlg::~CExportHTMLDlg() = default;

QString CExportHTMLDlg::GetPathName() const
{
    // Only htm or html, in any case, counts as an HTML suffix; "list.txt" becomes "list.txt" plus
    // the HTML extension, and an empty path stays empty.
    QString path = m_pPath->text().trimmed();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!path.isEmpty() && suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        path += QLatin1Char('.') + QString::fromUtf8(output::kHtmlFile.ext);
    return path;
}

bool CExportHTMLDlg::IsFilePattern(const QString& path)
{
    // Only the last component is tested, so a wildcard in a folder name does not make a pattern.
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'*') || name.contains(u'?');
}

QString CExportHTMLDlg::FolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool CExportHTMLDlg::Browse()
{
    const QString typed = m_pPath->text().trimmed();
    FileDialogRequest request;
    request.title = windowTitle();
    // An empty entry, a trailing slash or an existing directory means no file name is known, so
    // the whole entry becomes the starting folder.
    const bool bFolderOnly = typed.isEmpty() || typed.endsWith(u'/') || QFileInfo(typed).isDir();
    request.initialDir = bFolderOnly ? typed : QFileInfo(typed).path();
    if (!bFolderOnly && !IsFilePattern(typed))
        request.fileName = QFileInfo(typed).fileName();
    request.filter = QString::fromUtf8(output::kHtmlFile.filter);
    request.defaultExt = QString::fromUtf8(output::kHtmlFile.ext);
    request.overwritePrompt = true;
    request.help = HelpContext::ExportHtml;
    const FileDialogResult chosen = Prompts().GetSaveFileName(request);
    // A cancelled prompt or an empty answer leaves the path edit unchanged.
    if (!chosen.accepted || chosen.path.isEmpty())
        return false;
    m_pPath->setText(chosen.path);
    return true;
}

void CExportHTMLDlg::accept()
{
    // A folder or a pattern names no file: Export asks for one in the save
    // dialog. Nothing typed at all keeps the dialog open.
    const QString typed = m_pPath->text().trimmed();
    // A folder or pattern names no file, so Browse must supply one; if it is cancelled, the dialog
    // stays open with focus on the path.
    const bool bNoFile = typed.endsWith(u'/') || QFileInfo(typed).isDir() || IsFilePattern(typed);
    if (typed.isEmpty() || (bNoFile && !Browse())) {
        m_pPath->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reset first so no columns from an earlier accept remain in the list.
    m_options = htmlexport::Options();
    m_options.showInBrowser = m_pBrowser->isChecked();
    m_options.picturesFirst = m_pFirst->isChecked();
    m_options.pictures = m_pImages->currentIndex() + 1;
    m_options.zip = m_pZip->isChecked();
    m_options.zipName = m_pZipName->text();
    for (int i = 0; i < m_pFields->count(); ++i) {
        const QListWidgetItem* item = m_pFields->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Only ticked rows whose item data resolves to a column are exported, in list order.
        if (CColumnInfo* column = CColumnInfo::FromItemData(item->data(CColumnInfo::kItemDataRole)))
            m_options.columns << column;
    }
    // The field order here must match HtmlExportChoices: picture count, browser, pictures first,
    // then the selected-only value read in the constructor.
    CCollectionModels::Of(m_context).HtmlExport() = {m_options.pictures, m_options.showInBrowser,
                                                     m_options.picturesFirst, m_nSelectedOnly};
    QDialog::accept();
}
