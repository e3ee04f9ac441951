// Stand-ins for the interfaces the shell installs on a run
// (data/session/appinterfaces.h): each records what the data side asks of it and
// answers what the test sets, installed on one session for its lifetime.
#pragma once

#include "data/session/appinterfaces.h"
#include "support/testsession.h"

#include <QList>

namespace testsupport {

class ScopedCollectionModel : public ICollectionModel
{
public:
    explicit ScopedCollectionModel(ITestSession& app) : m_app(app) { app.Run().SetCollectionModel(this); }
    ~ScopedCollectionModel() override
    {
        if (m_app.Run().GetCollectionModel() == this)
            m_app.Run().SetCollectionModel(nullptr);
    }
    ScopedCollectionModel(const ScopedCollectionModel&) = delete;
    ScopedCollectionModel& operator=(const ScopedCollectionModel&) = delete;

    qint32 GetCurrentCollectionId() const override { return currentCollectionId; }
    void OnTypeDeleted(qint32 typeId) override { deletedTypes.append(typeId); }
    int GetSortDirection() override { return sortDirection; }

    qint32 currentCollectionId = 0;
    QList<qint32> deletedTypes;
    int sortDirection = 1;

private:
    ITestSession& m_app;
};

} // namespace testsupport
