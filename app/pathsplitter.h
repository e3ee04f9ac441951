// Splits a full local or network path into drive, folder, name and
// extension, each part cut to a fixed length (the lengths callers size
// their fields to).
#pragma once

#include <QString>

class CPathSplitter
{
public:
    // Characters each part can hold (the buffer sizes less the terminator).
    static constexpr int kMaxPath = 519;
    static constexpr int kMaxDrive = 5;
    static constexpr int kMaxDirectory = 511;
    static constexpr int kMaxName = 511;
    static constexpr int kMaxExtension = 511;

    CPathSplitter() = default;
    explicit CPathSplitter(const QString& path);

    QString GetPath() const { return m_path; }
    // A leading letter with its colon, else empty.
    QString GetDrive() const { return m_drive; }
    // Keeps its leading and trailing separators; for \\server\share\rest the
    // folder starts at the separator after the share name.
    QString GetDirectory() const { return m_directory; }
    QString GetName() const { return m_name; }
    // Keeps its dot.
    QString GetExtension() const { return m_extension; }

private:
    void Split(const QString& path);

    QString m_path;
    QString m_drive;
    QString m_directory;
    QString m_name;
    QString m_extension;
};
