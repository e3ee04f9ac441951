// The run-time class records and the CObject base of every object that is
// written to or read from a CArchive.
//
// A serialisable class declares itself with DECLARE_SERIAL(Class) inside the
// class and IMPLEMENT_SERIAL(Class, Base, schema) in one source file; the
// schema may carry VERSIONABLE_SCHEMA, which lets files of other schema
// numbers load (the object asks CArchive::GetObjectSchema). Write the
// DECLARE_* macros without a semicolon after them.
#pragma once

#include <QString>

class CArchive;
class CObject;

// Marks a schema number as versionable: objects stored with another schema
// number still load.
inline constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    unsigned m_wSchema;                // schema number, possibly | VERSIONABLE_SCHEMA
    CObject* (*m_pfnCreateObject)();   // null: not creatable from a file
    const CRuntimeClass* m_pBaseClass; // null for CObject
    // A class whose objects are made for what their reader reads for (the
    // archive's load context) is made from the archive instead; null: the
    // maker above. It may answer null: no object of it can be read there.
    CObject* (*m_pfnCreateFromArchive)(CArchive& ar) = nullptr;

    CObject* CreateObject() const;
    // The object an archive reads into: made from the archive when the class
    // asks for it, else as above.
    CObject* CreateObject(CArchive& ar) const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The schema number as written to a file (without the versionable mark).
    unsigned SchemaNumber() const { return m_wSchema & 0xFFFFu; }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }
    // Creatable and given a schema number: can be written and read.
    bool IsSerializable() const
    {
        return (m_pfnCreateObject != nullptr || m_pfnCreateFromArchive != nullptr) &&
               SchemaNumber() != 0xFFFFu;
    }

    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(const char* lpszClassName);
    static const CRuntimeClass* FromName(const QString& className);
};

// Adds a class to the registry that loading looks names up in. The
// IMPLEMENT_* macros do this at start-up; answers false when another class of
// the same name is already registered (the first one stays).
bool AfxRegisterClass(const CRuntimeClass* pClass);

struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass) { AfxRegisterClass(pNewClass); }
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own fields; the base has none.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;
    static constexpr const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    static constexpr const CRuntimeClass* GetThisClass()                                                     \
    {                                                                                                        \
        return &class_name::class##class_name;                                                               \
    }                                                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// A serialisable class made from the archive that reads it; the class
// defines CreateFromArchive.
#define DECLARE_SERIAL_FROM_ARCHIVE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateFromArchive(CArchive& ar);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                             \
    AFX_IMPLEMENT_RUNTIMECLASS_EX(class_name, base_class_name, wSchema, pfnNew, nullptr)

#define AFX_IMPLEMENT_RUNTIMECLASS_EX(class_name, base_class_name, wSchema, pfnNew, pfnFromArchive)          \
    const CRuntimeClass class_name::class##class_name = {#class_name, (wSchema), (pfnNew),                   \
                                                         RUNTIME_CLASS(base_class_name), (pfnFromArchive)};  \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                 \
    {                                                                                                        \
        return &class_name::class##class_name;                                                               \
    }                                                                                                        \
    static const AFX_CLASSINIT afx_init_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL_FROM_ARCHIVE(class_name, base_class_name, wSchema)                                  \
    AFX_IMPLEMENT_RUNTIMECLASS_EX(class_name, base_class_name, wSchema, nullptr,                             \
                                  class_name::CreateFromArchive)
