/*
 * Gives the open database's own connect string, or only a password clause when a password is in
 * effect.
 */
#include "data/readerconnect.h"

#include "data/collectapp.h"
#include "platform/dao/daodatabase.h"

QString ReaderConnect(const CCollectApp& app)
{
    const CDaoDatabase* pDatabase = app.GetDatabase();
    if (!pDatabase)
        return {};
    const QString password = app.GetPasswordInEffect();
    return password.isEmpty() ? pDatabase->GetConnect() : QStringLiteral(";PWD=") + password;
}
