/*
 * Returns the password setting when present, even if it is empty; only an absent setting yields
 * the built-in default.
 */
#include "data/file/databasepassword.h"

#include "platform/core/settings.h"
#include "res/defaults.h"

#include <optional>

QString GetStoredDatabasePassword()
{
    const std::optional<QString> stored =
        Settings::ReadString(QString(), QString::fromLatin1(kDatabasePasswordSetting));
    return stored ? *stored : QString::fromLatin1(kDefaultDatabasePassword);
}
