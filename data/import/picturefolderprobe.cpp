#include "data/import/picturefolderprobe.h"

#include "data/file/collectionfile.h"
#include "data/import/importsource.h"
#include "data/import/importstatements.h"
#include "data/pictures/notepicturename.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/work/keyslices.h"
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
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
    void Reading(const QString& status, int permille) override
    {
        if (status != m_dlg.GetStatus())
            m_dlg.SetStatus(status);
        m_dlg.SetPos(permille);
    }

private:
    CProgressDlg& m_dlg;
};

bool SameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The file a symbolic link to the collection file stands for: its pictures
// are those of the installation it belongs to, not of the link's folder.
QString LinkedFile(const QString& path)
{
    QFileInfo file(path);
    for (int hops = 0; file.isSymLink() && hops < 40; ++hops)
        file = QFileInfo(file.symLinkTarget());
    return file.absoluteFilePath();
}

} // namespace

QStringList ProposedPictureFolders(const QString& otherPath)
{
    QStringList candidates;
    // The target's installation first, then the link's own folders.
    for (const QString& path : {LinkedFile(otherPath), QFileInfo(otherPath).absoluteFilePath()}) {
        const QString beside = QFileInfo(path).absolutePath();
        if (const QString product = InstallationOfDataFolder(beside); !product.isEmpty())
            candidates << InstallationFolder(product, InstallationPart::Pictures);
        candidates << InstallationFolder(beside, InstallationPart::Pictures);
    }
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
    return proposed.isEmpty() ? InstallationFolder(QFileInfo(LinkedFile(otherPath)).absolutePath(),
                                                   InstallationPart::Pictures)
                              : proposed.first();
}

PictureFolderAnswer ProbePictureFolder(ImportSource& source, const QString& folder, const ProbeStep& step)
{
    // Only the notes of the other [My Collection] have picture files; those
    // of the older layout carry theirs in their rows.
    if (!source.Has(QStringLiteral("My Collection")) || !HasAnyNote(source.Db()))
        return PictureFolderAnswer::NoPicturesNamed;
    // The folder's names, not the notes' (a million notes make four million
    // names): a folder of pictures answers at its first one. The ids are
    // read once, when a name first asks for them.
    std::optional<QSet<qint32>> ids;
    qint64 looked = 0;
    QDirIterator entries(folder, QDir::Files);
    while (entries.hasNext()) {
        const std::optional<notepicture::Named> named = notepicture::Parse(entries.nextFileInfo().fileName());
        if (named) {
            if (!ids)
                ids = NoteIds(source.Db());
            if (ids->contains(named->noteId))
                return PictureFolderAnswer::SomeFound;
        }
        if (++looked % kProbeStepEntries == 0 && step && !step(looked))
            return PictureFolderAnswer::Cancelled;
    }
    return PictureFolderAnswer::NoneFound;
}

PictureFolderStep StepAfterProbe(PictureFolderAnswer answer, int reply)
{
    if (answer == PictureFolderAnswer::Cancelled)
        return PictureFolderStep::Stop;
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
                dlg.SetRange(0, 1000);
                ReadProgress progress(dlg);
                std::shared_ptr<ImportSource> source;
                try {
                    source = std::make_shared<ImportSource>(m_otherPath, password, &progress);
                } catch (const ImportCancelled&) {
                    // The collector's own stop: nothing to tell.
                    return found;
                }
                m_source = std::move(source);
            }
            // A big folder takes seconds: its progress shows once the look
            // has taken a while, and Cancel stops it.
            SliceProgress progress(str::kImportCaption, DefaultSlicePacing().showAfterMs,
                                   [&](CProgressDlg& dlg) {
                                       dlg.SetRange(0, 0);
                                       dlg.setWindowTitle(QDir::toNativeSeparators(folder));
                                   });
            found = ProbePictureFolder(*m_source, folder, [&](qint64 looked) {
                progress.SetStatus(QStringLiteral("Looking for the notes' pictures: %1 files looked at")
                                       .arg(QLocale().toString(looked)));
                return progress.Step(0);
            });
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
