/*
 * Builds the connect string for a second reader of the open collection file.
 */
#include "data/file/readerconnect.h"

#include "data/file/collectionfile.h"
#include "platform/dao/daodatabase.h"

QString ReaderConnect(const CCollectionFile& file)
{
    const CDaoDatabase* pDatabase = file.GetDatabase();
    if (!pDatabase)
        return {};
    const QString password = file.PasswordInEffectOrStored();
    // With a password, only ";PWD=" and that password go in; without one, the database's own
    // connect string is used unchanged.
    return password.isEmpty() ? pDatabase->GetConnect() : QStringLiteral(";PWD=") + password;
}
