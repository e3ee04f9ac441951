// The swap of a restore: the restored files take the places of the old
// ones by renames, the old ones going into the stages. Every step is
// written down before the first one runs (swap.list in the data stage), so
// that a failure, or the next start after a killed run, puts every old file
// back where it was. Once every step ran the list becomes swap.done: a
// start then keeps the restored files, and the old ones go.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace restoreswap {

// A file as the swap knows it. An inode number is given again once its
// file is gone, so the size and the time of the last write go with it.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 written = 0; // nanoseconds
};

} // namespace restoreswap

class CRestoreSwap
{
public:
    // Where a file is: the data folder, the data stage, the pictures folder
    // or the pictures stage, and its name there ("previous/x" in a stage).
    enum class Root : char { Data = 'D', DataStage = 'd', Pictures = 'P', PictureStage = 'p' };
    struct Place
    {
        Root root;
        QString name;
    };

    // The stages are the restore's work folders; the folders are their
    // parents.
    CRestoreSwap(const QString& dataStage, const QString& pictureStage);

    // from goes to to.
    void PlanMove(const Place& from, const Place& to);
    // incoming takes the place of current; current goes to keep (both in
    // one step where the file system can).
    void PlanExchange(const Place& incoming, const Place& current, const Place& keep);

    // Writes the list, runs the steps in order and notes that they ran;
    // false at the first that fails (error() says which), or when the list
    // could not be written.
    bool Run();
    // Puts every old file back, and the swap is over; false when one could
    // not be.
    bool Undo();
    // Whether every old file can go back: each is home, or where a step
    // put it with its home free or holding the file that replaced it.
    bool Undoable() const;
    // The restored files stand: the old ones go.
    void DropPrevious();
    QString error() const { return m_error; }

    // The swap a list written by Run describes (the stages as they are
    // now); nullopt when the list is not one, or names a place outside the
    // stages and their folders.
    static std::optional<CRestoreSwap> FromList(const QString& dataStage, const QString& pictureStage,
                                                const QByteArray& list);

    // Called before each step with its number, from 0.
    static void SetStepHookForTests(std::function<void(int)> hook);

private:
    struct Step
    {
        bool exchange = false;
        Place from; // exchange: incoming
        Place to;   // exchange: current
        Place keep;
        restoreswap::FileId moved;   // the file from holds now
        restoreswap::FileId current; // exchange: the file to holds now
    };
    QString PathOf(const Place& place) const;
    // The file a step moved away from home, and where it may be now.
    struct Home
    {
        QString home;
        restoreswap::FileId file;
        QStringList elsewhere;
        std::optional<restoreswap::FileId> replaced;
    };
    Home HomeOf(const Step& step) const;
    bool Fail(const Step& step);
    QString ListPath() const;
    QString DonePath() const;
    QString PartPath() const;

    QString m_dataStage;
    QString m_pictureStage;
    QList<Step> m_steps;
    // Read from a list: a file counts as the one moved only when its size
    // and last write are the same as well.
    bool m_listed = false;
    QString m_error;
};

namespace restoreswap {

// What the start-up sweep found in a restore's data stage.
struct Settled
{
    // The stage's swap is over: undone now, done before, or never begun.
    bool settled = false;
    // Its swap ran whole: the old files in both stages are not needed.
    bool done = false;
    // The pictures stage its list names (empty for none).
    QString pictureStage;
};

// Settles the swap a killed restore left in dataStage (a work folder of
// the program's, whose maker has ended): a list of one not done is undone,
// every old file put back, and removed. The list is read as untrusted: a
// place outside the stages and their folders stops the undo. owner is the
// user the stages must belong to.
Settled SettleKilledSwap(const QString& dataStage, uint owner);

} // namespace restoreswap
