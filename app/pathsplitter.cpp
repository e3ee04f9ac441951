/*
 * Cuts a path to kMaxPath characters and splits it into drive, folder, name and extension, each
 * cut to its own limit. The constructor splits only a non-null path and leaves every part empty
 * otherwise.
 */
#include "app/pathsplitter.h"

CPathSplitter::CPathSplitter(const QString& path)
{
    if (!path.isNull())
        Split(path);
}

void CPathSplitter::Split(const QString& path)
{
    m_path = path.left(kMaxPath);
    const QString& p = m_path;

    int start = 0;
    // A drive is a letter and a colon at the very start, as in "C:\dir\f.txt"; the separator
    // search below then stops at index 2.
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter()) {
        m_drive = p.left(2).left(kMaxDrive);
        start = 2;
    }

    int lastSep = -1;
    for (int i = p.size() - 1; i >= start; --i) {
        if (p.at(i) == QLatin1Char('\\') || p.at(i) == QLatin1Char('/')) {
            lastSep = i;
            break;
        }
    }
    const int nameStart = lastSep >= 0 ? lastSep + 1 : start;
    // For "C:\dir\file.txt" the last separator is at 6, so the folder is mid(2, 5) = "\dir\" and
    // the rest "file.txt" splits at its last dot into "file" and ".txt".
    QString directory = lastSep >= 0 ? p.mid(start, lastSep + 1 - start) : QString();

    const QString rest = p.mid(nameStart);
    const int dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        m_name = rest.left(dot).left(kMaxName);
        m_extension = rest.mid(dot).left(kMaxExtension);
    } else {
        m_name = rest.left(kMaxName);
    }

    if (p.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\rest: the folder starts at the separator after the
        // share name; without a share (or nothing after it) there is no folder.
        const int afterServer = directory.indexOf(QLatin1Char('\\'), 2);
        const int afterShare = afterServer >= 0 ? directory.indexOf(QLatin1Char('\\'), afterServer + 1) : -1;
        if (afterServer < 0 || afterShare < 0 || afterShare == afterServer + 1)
            directory.clear();
        else
            directory = directory.mid(afterShare);
    }
    m_directory = directory.left(kMaxDirectory);
}
