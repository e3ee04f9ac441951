// What the catalogue's sheets and pages need of the layers above them, given
// by their maker (the main window, or the sheet or page that opens them):
// the scanner the picture pages acquire from and the maker of the
// attachments pane. What is missing is not offered.
#pragma once

#include "catalog/attachmentspane.h"

class IScannerCommands;

struct CatalogHooks
{
    // The main window's scanner (null: the scanner buttons stay grey).
    IScannerCommands* scanner = nullptr;
    // Makes the attachments pane of a page (empty: attachments are not
    // available).
    AttachmentsPaneFactory attachmentsPane;
};
