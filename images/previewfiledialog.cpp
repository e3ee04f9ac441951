/*
 * Adds picture previews to a file dialog. CAbstractPreview supplies the fitting arithmetic, and
 * CPreviewGraphic loads a file into one reused CImage and draws it fitted and centred.
 * CPreviewFileDialog is a non-native QFileDialog with a side panel holding a checkbox, a square
 * and a size caption. A current-file change loads the preview, and a folder change clears it and
 * sets a flag so the next empty report is ignored. BuildPreviewFileDialog makes such a dialog
 * owning a CPreviewGraphic, and InstallPreviewFileDialog registers that builder.
 */
#include "images/previewfiledialog.h"

#include "data/records/displayrecord.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/guiprompts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// ---- CAbstractPreview / CPreviewGraphic

QRect CAbstractPreview::FitToBox(int width, int height, int boxWidth, int boxHeight)
{
    // Zero or negative sizes give an empty rectangle instead of reaching the divisions below.
    if (width <= 0 || height <= 0)
        return {};
    int w = 0;
    int h = 0;
    // The longer side sets the scale: a portrait image is limited by the box height, while
    // landscape and square images are limited by the box width. The other side is scaled in 64-bit
    // arithmetic, and small images are never enlarged. For example, 400x800 in a 200x200 box gives
    // h=200, w=100 and the rectangle (50,0,100,200).
    if (width < height) {
        h = qMin(height, boxHeight);
        w = int(qint64(width) * h / height);
    } else {
        w = qMin(width, boxWidth);
        h = int(qint64(height) * w / width);
    }
    // The rectangle is relative to the box origin, so Draw translates it to the box's position.
    return QRect((boxWidth - w) / 2, (boxHeight - h) / 2, w, h);
}

CPreviewGraphic::CPreviewGraphic() = default;
CPreviewGraphic::~CPreviewGraphic() = default;

void CPreviewGraphic::Load(const QString& path)
{
    // One CImage is reused across loads, and the size resets first so a skipped or failed load
    // reports 0 x 0.
    if (!m_pImage)
        m_pImage = std::make_unique<CImage>();
    else
        m_pImage->Destroy();
    m_nWidth = m_nHeight = 0;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (m_pImage->Load(path)) {
        m_nWidth = m_pImage->GetWidth();
        m_nHeight = m_pImage->GetHeight();
    }
}

bool CPreviewGraphic::HasPicture() const
{
    return m_pImage && !m_pImage->IsNull();
}

QRect CPreviewGraphic::FitToBox(int width, int height, int boxWidth, int boxHeight)
{
    return CAbstractPreview::FitToBox(width, height, boxWidth, boxHeight);
}

void CPreviewGraphic::Draw(QPainter* pPainter, int x, int y, int width, int height)
{
    if (!pPainter || !HasPicture())
        return;
    const QRect fitted =
        FitToBox(m_pImage->GetWidth(), m_pImage->GetHeight(), width, height).translated(x, y);
    // Saving and restoring the painter keeps the smooth-transform hint out of the caller's painter
    // state.
    pPainter->save();
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    pPainter->drawImage(fitted, m_pImage->GetImage());
    pPainter->restore();
}

// ---- CPreviewFileDialog

namespace {

// The square that shows the preview.
class PreviewSquare : public QWidget
{
public:
    // The square holds no state of its own and hands all painting to the dialog.
    explicit PreviewSquare(CPreviewFileDialog* dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setFixedSize(CPreviewFileDialog::kPreviewSize, CPreviewFileDialog::kPreviewSize);
        setObjectName(QStringLiteral("PreviewSquare"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_dialog->PaintPreview(painter);
    }

private:
    CPreviewFileDialog* m_dialog;
};

} // namespace

CPreviewFileDialog::CPreviewFileDialog(CAbstractPreview* pPreview, bool bOpen, const QString& defaultExt,
                                       const QString& fileName, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_pPreview(pPreview)
{
    AddHelpKey(this, HelpContext::PictureFile);
    // The preview lives in the dialog's own layout: Qt's widgets, not the desktop's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // If the converted filter list is empty, the dialog keeps its default name filters.
    const QStringList filters = ConvertFileFilter(filter);
    if (!filters.isEmpty())
        setNameFilters(filters);
    // Qt's default suffix takes no leading dot, so ".jpg" becomes "jpg".
    QString suffix = defaultExt;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        selectFile(fileName);
    OnInitDone();
    connect(this, &QFileDialog::currentChanged, this, &CPreviewFileDialog::OnFileNameChange);
    connect(this, &QFileDialog::directoryEntered, this, &CPreviewFileDialog::OnFolderChange);
}

CPreviewFileDialog::~CPreviewFileDialog() = default;

void CPreviewFileDialog::AdoptPreview(std::unique_ptr<CAbstractPreview> preview)
{
    m_pOwnedPreview = std::move(preview);
    m_pPreview = m_pOwnedPreview.get();
}

void CPreviewFileDialog::OnInitDone()
{
    // If the layout is not a grid, the panel is built but never placed in the dialog.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* column = new QVBoxLayout(panel);
    m_btnPreview = new QCheckBox(QStringLiteral("&Preview"), panel);
    m_btnPreview->setObjectName(QStringLiteral("PreviewCheck"));
    m_btnPreview->setChecked(m_bPreview);
    // The square is created with the dialog so it can call PaintPreview, then reparented into the
    // panel's column.
    m_pSquare = new PreviewSquare(this);
    m_pSquare->setParent(panel);
    m_pCaption = new QLabel(panel);
    m_pCaption->setObjectName(QStringLiteral("PreviewCaption"));
    m_pCaption->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_btnPreview);
    column->addWidget(m_pSquare, 0, Qt::AlignHCenter);
    column->addWidget(m_pCaption);
    column->addStretch(1);
    if (grid)
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    // These are the square's own coordinates: PaintPreview draws from (0,0) over kPreviewSize on
    // each side.
    m_rcPreview = QRect(0, 0, kPreviewSize, kPreviewSize);
    connect(m_btnPreview, &QCheckBox::toggled, this, &CPreviewFileDialog::SetPreviewOn);
}

void CPreviewFileDialog::SetPreviewOn(bool on)
{
    m_bPreview = on;
    // The box is set only when it differs, so a call made from its own toggled signal does not set
    // it again.
    if (m_btnPreview && m_btnPreview->isChecked() != on)
        m_btnPreview->setChecked(on);
    if (m_pCaption)
        m_pCaption->setVisible(on);
    if (m_pSquare)
        m_pSquare->update();
}

void CPreviewFileDialog::PaintPreview(QPainter& painter)
{
    const QPalette pal = palette();
    painter.fillRect(m_rcPreview, pal.color(QPalette::Window));
    // A sunken frame: shadow on the top and left, highlight on the bottom and right.
    const QRect r = m_rcPreview;
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // The sunken frame is drawn even when the preview is off; only the picture is skipped.
    if (!m_bPreview || !m_pPreview)
        return;
    painter.save();
    // The clip and the drawing box are inset by one pixel, so the picture never covers the frame
    // lines.
    painter.setClipRect(r.adjusted(1, 1, -1, -1));
    m_pPreview->Draw(&painter, r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2);
    painter.restore();
}

void CPreviewFileDialog::OnFileNameChange(const QString& path)
{
    // The change a folder switch reports names no file: the square stays empty.
    const bool isFile = QFileInfo(path).isFile();
    // Only the report right after a folder switch that names no file is ignored, because the flag
    // clears on every report. A path that is not a file loads an empty path, which clears the
    // preview.
    if (!(m_bChangingFolder && !isFile) && m_bPreview && m_pPreview) {
        m_pPreview->Load(isFile ? path : QString());
        if (m_pCaption) {
            // Only a CPreviewGraphic exposes its pixel size; any other preview leaves the caption
            // blank.
            auto* graphic = dynamic_cast<CPreviewGraphic*>(m_pPreview);
            m_pCaption->setText(
                graphic && graphic->HasPicture()
                    ? QStringLiteral("(%1 x %2)").arg(graphic->m_nWidth).arg(graphic->m_nHeight)
                    : QString());
        }
        if (m_pSquare)
            m_pSquare->update();
    }
    m_bChangingFolder = false;
}

void CPreviewFileDialog::OnFolderChange(const QString& folder)
{
    Q_UNUSED(folder);
    // The preview and caption are cleared even while the checkbox is off, so turning it on later
    // shows no stale picture.
    m_bChangingFolder = true;
    if (m_pPreview)
        m_pPreview->Load(QString());
    if (m_pCaption)
        m_pCaption->clear();
    if (m_pSquare)
        m_pSquare->update();
}

std::unique_ptr<QFileDialog> BuildPreviewFileDialog(const FileDialogRequest& request, bool save,
                                                    QWidget* parent)
{
    // The dialog starts with no preview, then AdoptPreview gives it an owned CPreviewGraphic whose
    // lifetime ends with the dialog.
    auto dialog = std::make_unique<CPreviewFileDialog>(nullptr, !save, request.defaultExt, request.fileName,
                                                       request.filter, parent);
    dialog->AdoptPreview(std::make_unique<CPreviewGraphic>());
    if (!request.title.isEmpty())
        dialog->setWindowTitle(request.title);
    if (!request.initialDir.isEmpty())
        dialog->setDirectory(request.initialDir);
    const QStringList filters = dialog->nameFilters();
    // filterIndex counts from 1; zero or out-of-range values keep the dialog's current filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters.at(request.filterIndex - 1));
    return dialog;
}

void InstallPreviewFileDialog()
{
    SetPreviewFileDialogBuilder(&BuildPreviewFileDialog);
}
