// The picture open dialog with preview and its road through the prompt
// service.
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "images/previewfiledialog.h"
#include "platform/ui/guiprompts.h"
#include "platform/ui/scriptedprompts.h"

#include <QCheckBox>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes a w by h picture of one colour into dir under name, with the format picked by Qt from the
// extension; a failed write is marked by the EXPECT, but the path is returned anyway.
QString Save(const QTemporaryDir& dir, const QString& name, int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Paints the dialog's preview onto a black kPreviewSize square, so a pixel the preview leaves
// unpainted never matches a picture's colour.
QImage Square(CPreviewFileDialog& dialog)
{
    QImage out(CPreviewFileDialog::kPreviewSize, CPreviewFileDialog::kPreviewSize, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    dialog.PaintPreview(painter);
    return out;
}

} // namespace

TEST(PreviewFileDialog, FitToBoxNeverEnlargesAndCentres)
{
    CPreviewGraphic preview;
    struct Case
    {
        int w, h;
        QRect expected;
    };
    // In a 100 by 100 box: 50x40 keeps its size and is centred at ((100-50)/2, (100-40)/2) = (25,
    // 30); 200x100 halves to 100x50 with its top at 25; 100x400 quarters to 25x100 with its left
    // at (100-25)/2 = 37 by integer division; 100x100 fills the box.
    for (const Case& c : {Case{50, 40, QRect(25, 30, 50, 40)}, Case{200, 100, QRect(0, 25, 100, 50)},
                          Case{100, 400, QRect(37, 0, 25, 100)}, Case{100, 100, QRect(0, 0, 100, 100)}})
        EXPECT_EQ(preview.FitToBox(c.w, c.h, 100, 100), c.expected) << c.w << "x" << c.h;
}

TEST(PreviewFileDialog, ShowsTheSelectionOnlyWhilePreviewIsOn)
{
    QTemporaryDir dir;
    const QString small = Save(dir, QStringLiteral("small.png"), 40, 20, qRgb(255, 0, 0));
    const QString large = Save(dir, QStringLiteral("large.png"), 400, 100, qRgb(0, 0, 255));
    CPreviewGraphic preview;
    CPreviewFileDialog dialog(&preview, true, QString(), QString(),
                              QStringLiteral("All Image Files|*.png||"));
    // The test expects the dialog to use Qt's own widget-based file dialog, the one that carries
    // the extra check box.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_NE(dialog.GetPreviewButton(), nullptr);
    EXPECT_EQ(dialog.GetPreviewButton()->text(), QStringLiteral("&Preview"));
    // Preview starts out checked here.
    EXPECT_TRUE(dialog.GetPreviewButton()->isChecked());

    // A small picture at its own size, centred in the square less its frame.
    dialog.OnFileNameChange(small);
    QImage square = Square(dialog);
    // For the 40x20 red picture, column 31 is painted and column 30 is not, which pins its left
    // edge; row 40 lies above its 20 rows.
    EXPECT_EQ(square.pixel(51, 51), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(31, 51), qRgb(255, 0, 0));
    EXPECT_NE(square.pixel(30, 51), qRgb(255, 0, 0));
    EXPECT_NE(square.pixel(51, 40), qRgb(255, 0, 0));
    // A large one shrunk into the square with its proportions.
    dialog.OnFileNameChange(large);
    square = Square(dialog);
    // The 400x100 blue picture is shrunk to the square's width, so column 2 is already blue while
    // row 20 lies above the shrunk band.
    EXPECT_EQ(square.pixel(2, 51), qRgb(0, 0, 255));
    EXPECT_NE(square.pixel(51, 20), qRgb(0, 0, 255));

    // Clearing the check box hides the picture and stops loading.
    dialog.GetPreviewButton()->setChecked(false);
    EXPECT_FALSE(dialog.IsPreviewOn());
    EXPECT_NE(Square(dialog).pixel(51, 51), qRgb(0, 0, 255));
    dialog.OnFileNameChange(small);
    // The last picture read was the 400-wide one, so a width still of 400 shows the small file was
    // not read while preview was off.
    EXPECT_EQ(preview.m_nWidth, 400) << "nothing loaded while off";
    dialog.GetPreviewButton()->setChecked(true);
    // After preview is turned back on, a new name change reads the small picture again.
    dialog.OnFileNameChange(small);
    EXPECT_EQ(Square(dialog).pixel(51, 51), qRgb(255, 0, 0));

    // Another folder empties the square until a file is selected.
    dialog.OnFolderChange(dir.path());
    EXPECT_FALSE(preview.HasPicture());
    // A folder passed as the file name is no picture, so the square stays empty.
    dialog.OnFileNameChange(dir.path());
    EXPECT_FALSE(preview.HasPicture());
    dialog.OnFileNameChange(large);
    EXPECT_TRUE(preview.HasPicture());
    // An unreadable file leaves the square empty.
    dialog.OnFileNameChange(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_FALSE(preview.HasPicture());
}

TEST(PreviewFileDialog, PictureRequestsGetThePreviewDialog)
{
    FileDialogRequest request;
    request.filter = QStringLiteral("All Image Files|*.png;*.jpg||");
    request.preview = true;
    const FileDialogBuilder before = SetPreviewFileDialogBuilder(nullptr);
    EXPECT_EQ(dynamic_cast<CPreviewFileDialog*>(BuildRequestedFileDialog(request, false).get()), nullptr);
    InstallPreviewFileDialog();
    EXPECT_NE(dynamic_cast<CPreviewFileDialog*>(BuildRequestedFileDialog(request, false).get()), nullptr);
    request.preview = false;
    EXPECT_EQ(dynamic_cast<CPreviewFileDialog*>(BuildRequestedFileDialog(request, false).get()), nullptr);
    request.preview = true;
    // With the preview flag set, passing true as the second argument still yields no preview
    // dialog.
    EXPECT_EQ(dynamic_cast<CPreviewFileDialog*>(BuildRequestedFileDialog(request, true).get()), nullptr);
    SetPreviewFileDialogBuilder(before);

    // The application's picture loader asks with the preview flag.
    QTemporaryDir dir;
    const QString path = Save(dir, QStringLiteral("p.png"), 3, 3, qRgb(1, 2, 3));
    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(path);
    // The loader asks through the prompt service, so the scripted answer supplies the path and the
    // request is recorded as one question.
    std::unique_ptr<CImage> image(LoadImageFromFile());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions().first().file.preview);
}
