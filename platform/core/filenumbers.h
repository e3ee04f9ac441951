// Numbers written or read by a C library (printf's "%g", strtod) follow the
// process's LC_NUMERIC, which Qt sets from the user's environment: under
// de_DE a double comes out as "2500,75". A file format has one notation of
// its own; while a CFileNumbers lives, the C library on this thread formats
// and reads numbers in the C locale's notation ("2500.75"). The rest of the
// process, and this thread once it is gone, keep the user's locale.
#pragma once

class CFileNumbers
{
public:
    CFileNumbers();
    ~CFileNumbers();
    CFileNumbers(const CFileNumbers&) = delete;
    CFileNumbers& operator=(const CFileNumbers&) = delete;

private:
    // The thread's locale before (a locale_t, kept opaque here).
    void* m_previous = nullptr;
};
