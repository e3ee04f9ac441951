// The file filter of picture dialogs: every format the image readers know,
// in the program's filter form.
#pragma once

#include <QString>

// "All Image Files|*.bmp;*.jpg;...||"
QString ImageImportFilter();
