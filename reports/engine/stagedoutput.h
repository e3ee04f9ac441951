// An output written beside its target under a hidden name of its own and put
// in place only once it is complete, so that a cancelled or failed report
// leaves the file that was there as it was.
#pragma once

#include <QString>
#include <QStringList>

namespace rpt {

class CStagedOutput
{
public:
    // target: the file the user asked for (later picture pages take names
    // derived from it, "name_2.png" ...).
    explicit CStagedOutput(const QString& target);
    // Removes whatever staged file is still there.
    ~CStagedOutput();
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;

    // The name the sink writes to, in the target's folder.
    QString StagedPath() const { return m_staged; }
    // Moves the staged files the sink wrote onto their own names, each
    // replacing a file of that name at once. Answers the final names; on a
    // failure, false with *error set, and the staged files are removed.
    bool Commit(const QStringList& written, QStringList* placed, QString* error);
    // Removes every file that carries this output's staged prefix.
    void Discard();
    // text with every staged name it holds turned into its final name: a
    // message names the files the user knows.
    QString Unstaged(const QString& text) const;

private:
    QString FinalName(const QString& staged) const;

    QString m_folder;
    QString m_prefix; // the hidden prefix of every staged name
    QString m_staged;
};

} // namespace rpt
