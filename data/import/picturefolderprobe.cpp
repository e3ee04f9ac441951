#include "data/import/picturefolderprobe.h"

#include "data/file/collectionfile.h"
#include "data/import/importsource.h"
#include "data/import/importstatements.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace import {

namespace {

// The read of the other file turns the progress window's events.
class ReadProgress : public IImportProgress
{
public:
    explicit ReadProgress(CProgressDlg& dlg) : m_dlg(dlg) {}
    bool Step(const QString&) override { return Turn(); }
    bool Turn() override
    {
        QCoreApplication::processEvents();
        return !m_dlg.m_bCancelled;
    }

private:
    CProgressDlg& m_dlg;
};

// The note id a picture's file name carries, when the name is exactly the
// one the import looks for.
std::optional<qint32> PictureNoteId(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^BankNote(-?\\d{1,10})\\(([1-4])\\)\\.jpg$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 id = m.captured(1).toInt(&ok);
    if (!ok || QFileInfo(NotePicturePath(QString(), id, m.captured(2).toInt())).fileName() != name)
        return std::nullopt;
    return id;
}

bool SameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QStringList ProposedPictureFolders(const QString& otherPath)
{
    const QString beside = QFileInfo(otherPath).absolutePath();
    QStringList candidates;
    if (const QString product = InstallationOfDataFolder(beside); !product.isEmpty())
        candidates << InstallationFolder(product, InstallationPart::Pictures);
    candidates << InstallationFolder(beside, InstallationPart::Pictures);
    QStringList folders;
    for (const QString& folder : candidates) {
        if (QFileInfo(folder).isDir() &&
            std::none_of(folders.cbegin(), folders.cend(),
                         [&](const QString& kept) { return SameFolder(kept, folder); }))
            folders << folder;
    }
    return folders;
}

QString DefaultPictureFolder(const QString& otherPath)
{
    const QStringList proposed = ProposedPictureFolders(otherPath);
    return proposed.isEmpty()
               ? InstallationFolder(QFileInfo(otherPath).absolutePath(), InstallationPart::Pictures)
               : proposed.first();
}

PictureFolderAnswer ProbePictureFolder(ImportSource& source, const QString& folder)
{
    // Only the notes of the other [My Collection] have picture files; those
    // of the older layout carry theirs in their rows.
    if (!source.Has(QStringLiteral("My Collection")) || !HasAnyNote(source.Db()))
        return PictureFolderAnswer::NoPicturesNamed;
    // The folder's names, not the notes' (a million notes make four million
    // names): a folder of pictures answers at its first one.
    QDirIterator entries(folder, QDir::Files);
    while (entries.hasNext()) {
        const std::optional<qint32> id = PictureNoteId(entries.nextFileInfo().fileName());
        if (id && HasNote(source.Db(), *id))
            return PictureFolderAnswer::SomeFound;
    }
    return PictureFolderAnswer::NoneFound;
}

PictureFolderStep StepAfterProbe(PictureFolderAnswer answer, int reply)
{
    if (answer != PictureFolderAnswer::NoneFound)
        return PictureFolderStep::Import;
    switch (reply) {
    case IDYES:
        return PictureFolderStep::ChooseAgain;
    case IDNO:
        return PictureFolderStep::Import;
    default:
        return PictureFolderStep::Stop;
    }
}

PictureFolderProbe::PictureFolderProbe(CCollectionFile& file, const QString& otherPath)
    : m_file(file), m_otherPath(otherPath)
{
}

PictureFolderProbe::~PictureFolderProbe() = default;

PictureFolderStep PictureFolderProbe::Check(const QString& folder)
{
    const std::optional<PictureFolderAnswer> answer =
        ReportFailures(DaoReport::Own, std::optional<PictureFolderAnswer>(), [&] {
            std::optional<PictureFolderAnswer> found;
            if (!m_source) {
                RefuseNonPlainFile(m_otherPath);
                const QString password = m_file.PasswordInEffectOrStored();
                // The window goes with the read, a failed one included.
                CProgressDlg dlg(str::kImportCaption);
                dlg.Create();
                dlg.setWindowTitle(QDir::toNativeSeparators(m_otherPath));
                dlg.SetStatus(QStringLiteral("Looking for the notes' pictures"));
                ReadProgress progress(dlg);
                auto source = std::make_shared<ImportSource>(m_otherPath, password, &progress);
                if (dlg.m_bCancelled)
                    return found;
                m_source = std::move(source);
            }
            found = ProbePictureFolder(*m_source, folder);
            return found;
        });
    if (!answer)
        return PictureFolderStep::Stop;
    const int reply =
        *answer == PictureFolderAnswer::NoneFound
            ? AfxMessageBox(QStringLiteral("None of the pictures of the notes in %1 is in the folder %2.\n\n"
                                           "Choose another folder? No imports the notes without their "
                                           "pictures.")
                                .arg(QDir::toNativeSeparators(m_otherPath), QDir::toNativeSeparators(folder)),
                            MB_YESNOCANCEL | MB_ICONQUESTION)
            : IDNO;
    return StepAfterProbe(*answer, reply);
}

} // namespace import
