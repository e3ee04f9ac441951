/*
 * Keeps the registry that loading looks stored class names up in, and the run-time class
 * operations that loading and storing use. Registration and lookup share one mutex-guarded hash,
 * made on first use as a function-local static, so AFX_CLASSINIT objects in other source files can
 * register during start-up.
 */
#include "platform/archive/object.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, const CRuntimeClass*> byName;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFFu, nullptr, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->IsSerializable();
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(CArchive& ar) const
{
    // A class with an archive maker never falls back to the plain maker, even when the archive
    // maker answers null.
    return m_pfnCreateFromArchive ? m_pfnCreateFromArchive(ar) : CreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // A class counts as derived from itself; the walk ends at CObject, whose base is null.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == pBaseClass)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const QString& className)
{
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    return r.byName.value(className, nullptr);
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    return lpszClassName ? FromName(QString::fromLatin1(lpszClassName)) : nullptr;
}

bool AfxRegisterClass(const CRuntimeClass* pClass)
{
    if (!pClass || !pClass->m_lpszClassName)
        return false;
    Registry& r = TheRegistry();
    QMutexLocker lock(&r.mutex);
    const QString name = QString::fromLatin1(pClass->m_lpszClassName);
    const auto it = r.byName.constFind(name);
    // Registering the same record twice answers true; another record under a taken name answers
    // false.
    if (it != r.byName.constEnd())
        return it.value() == pClass;
    r.byName.insert(name, pClass);
    return true;
}
