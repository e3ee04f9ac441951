// A record for the picture tests: its pictures live in a folder as
// "Pic<id>(<n>).png", its placeholder sides are given paths.
#pragma once

#include "data/records/displayrecord.h"

#include <QDir>
#include <QString>

// A record whose pictures live in a folder: "Pic<id>(<n>).png".
class FakeRecord : public CDisplayRecord
{
public:
    FakeRecord(const QString& folder, qint32 id) : m_folder(folder), m_id(id) {}
    qint32 GetID() override { return m_id; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetImagePath(int slot) override
    {
        return QDir(m_folder).filePath(QStringLiteral("Pic%1(%2).png").arg(m_id).arg(slot));
    }
    QString GetNoImageName(bool& bFound, const QString&, bool bReverse) override
    {
        bFound = false;
        return bReverse ? back : front;
    }
    void MoveTo(qint32 id) { m_id = id; }

    QString front;
    QString back;

private:
    QString m_folder;
    qint32 m_id;
};
