// The collection file an export writes its tables into, put in the place of
// its target only whole: the tables go into a copy of the target (a new
// collection file where there is none) in a work folder beside it, and the
// copy takes the target's name once it reads back sound with every table
// written. A failed or cancelled export leaves the target as it was (or no
// file at all) and no journal beside it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CWorkFolder;

class CStagedCollectionFile
{
public:
    // target: the file the user chose (a link: the file it names).
    explicit CStagedCollectionFile(const QString& target);
    // Removes the work folder with the staged file unless it was committed.
    ~CStagedCollectionFile();
    CStagedCollectionFile(const CStagedCollectionFile&) = delete;
    CStagedCollectionFile& operator=(const CStagedCollectionFile&) = delete;

    // Makes the staged file (on any thread: it opens what it needs on a
    // workspace of its own). Throws CDaoException* naming the cause.
    void Prepare();
    // The file the tables are written into.
    const QString& Path() const { return m_staged; }
    // Checks the staged file (its pages, each of tables in it, no journal
    // left), on any thread. Throws CDaoException* naming the cause.
    void Check(const QStringList& tables) const;
    // Renames the checked file over the target. Throws CDaoException*
    // naming the cause; the target stays as it was.
    void Replace();

private:
    QString m_target;
    std::unique_ptr<CWorkFolder> m_work;
    QString m_staged;
};
