// The folder in which the program notes the work folders and new files it
// makes outside the folders the start-up sweep looks in (beside a file the
// user chose): the program's own data folder of this user.
#pragma once

#include <QString>

QString StagingRegisterFolder();
