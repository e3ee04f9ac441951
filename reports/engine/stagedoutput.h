// An output written beside its target in a hidden work folder of its own
// and put in place only once it is complete, so that a cancelled or failed
// report leaves the file that was there as it was. The work folder's record
// names it as the program's, so that a start after a killed run removes it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CWorkFolder;

namespace rpt {

class CStagedOutput
{
public:
    // The work folder's kind.
    static constexpr char kKind[] = "marrowdale-output";

    // target: the file the user asked for (later picture pages take names
    // derived from it, "name_2.png" ...). registerFolder, when given, notes
    // the target's folder for the start-up sweep while the output is staged.
    explicit CStagedOutput(const QString& target, const QString& registerFolder = QString());
    // Removes whatever staged file is still there.
    ~CStagedOutput();
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;

    // The name the sink writes to, in the work folder.
    QString StagedPath() const { return m_staged; }
    // Whether the work folder was made; when not, why (the target's folder
    // may not be written in, say).
    bool IsReady() const;
    QString FailureCause() const;
    // Moves the staged files the sink wrote onto their own names, each
    // replacing a file of that name at once. Answers the final names; on a
    // failure, false with *error set, and the staged files are removed.
    bool Commit(const QStringList& written, QStringList* placed, QString* error);
    // Removes the files of an earlier output the committed one supersedes
    // (found by the sink, beside the target); answers those that stay.
    QStringList RemoveSuperseded(const QStringList& earlier) const;
    // Removes the work folder with every staged file in it.
    void Discard();
    // text with every staged name it holds turned into its final name: a
    // message names the files the user knows.
    QString Unstaged(const QString& text) const;

private:
    QString FinalName(const QString& staged) const;

    QString m_folder;
    std::unique_ptr<CWorkFolder> m_work;
    QString m_staged;
};

} // namespace rpt
