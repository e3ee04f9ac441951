// The connect string that opens the application's file again as it is open,
// for a reader of its own on another thread: the database hands no password
// back out, so the password in effect goes in. Empty without an open file.
#pragma once

#include <QString>

class CCollectApp;

QString ReaderConnect(const CCollectApp& app);
