// What the open collection file (data/file/collectionfile.h) asks of the program
// that owns it: the few folders and settings it reads, whether the run is
// ending, the picture paths to forget when the file changes, and the two
// windows it shows (the password prompt, the wait window of a compaction or
// repair), which belong to the widget side.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class CDaoDatabase;

class ICollectionFileHost
{
public:
    // A window shown for as long as the object lives.
    class IWaitWindow
    {
    public:
        virtual ~IWaitWindow() = default;
    };

    virtual ~ICollectionFileHost() = default;

    // The folder the collection file lives in, ending in a separator; the
    // default folder (remembered from then on) when none is set.
    virtual QString DataFolder() = 0;
    // Where the notes' pictures are written; an import copies them there.
    virtual QString ImagesFolder() const = 0;
    // Where compactions and backups go when no folder is named; empty: the
    // default one.
    virtual QString BackupFolder() const = 0;
    // The starter collection copied into the local folder on a first start;
    // empty when the program has none.
    virtual QString StarterCollection() const = 0;
    // True once the program is closing: nothing is opened again or offered.
    virtual bool IsExiting() const = 0;
    // The catalogue picture paths remembered for the file that goes.
    virtual void ForgetPicturePaths() = 0;
    // Brings in the pictures of an import killed after its commit (the
    // import sits above the file, which only says when).
    virtual void FinishKilledPictureImports(CDaoDatabase& db) = 0;
    // Asks for the database password; nothing when the user cancelled.
    virtual std::optional<QString> AskDatabasePassword() = 0;
    // Shows the wait window with that caption (a string id) and disables the
    // main window until the returned object goes.
    virtual std::unique_ptr<IWaitWindow> ShowWaitWindow(int captionId) = 0;
};
