// The connect string that opens the collection file again as it is open,
// for a reader of its own on another thread: the database hands no password
// back out, so the password in effect (else the stored one) goes in. Empty
// without an open file.
#pragma once

#include <QString>

class CCollectionFile;

QString ReaderConnect(const CCollectionFile& file);
