// The libzip archive shared by CkZip and the entries it hands out.
#pragma once

#include <QString>
#include <zip.h>

namespace ckzip {

struct Archive
{
    ~Archive()
    {
        if (handle)
            zip_discard(handle);
    }

    zip_t* handle = nullptr;
    QString lastError;
    // The last failure was a write that found the disk full.
    bool diskFull = false;
};

// libzip's text for an error of the archive handle.
QString ErrorText(zip_t* handle);
QString ErrorText(zip_error_t* error);

} // namespace ckzip
