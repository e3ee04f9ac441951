#include "data/pictures/picturechanges.h"

#include "data/pictures/picturepathcache.h"

#include <algorithm>

CPictureChanges::CSubscription::CSubscription(CSubscription&& other) noexcept
    : m_pListeners(std::move(other.m_pListeners)), m_id(other.m_id)
{
    other.m_pListeners.reset();
    other.m_id = 0;
}

CPictureChanges::CSubscription& CPictureChanges::CSubscription::operator=(CSubscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_pListeners = std::move(other.m_pListeners);
        m_id = other.m_id;
        other.m_pListeners.reset();
        other.m_id = 0;
    }
    return *this;
}

CPictureChanges::CSubscription::~CSubscription()
{
    Reset();
}

void CPictureChanges::CSubscription::Reset()
{
    if (const std::shared_ptr<Listeners> pListeners = m_pListeners.lock()) {
        const int id = m_id;
        std::erase_if(*pListeners, [id](const Listener& listener) { return listener.id == id; });
    }
    m_pListeners.reset();
    m_id = 0;
}

CPictureChanges::CPictureChanges() : m_pListeners(std::make_shared<Listeners>()) {}

CPictureChanges::CSubscription CPictureChanges::Subscribe(std::function<void()> listener)
{
    const int id = m_nextId++;
    m_pListeners->push_back({id, std::move(listener)});
    return CSubscription(m_pListeners, id);
}

void CPictureChanges::Tell()
{
    m_picturePaths.Forget();
    // Pictures are written on the window thread only. A listener may drop
    // its own subscription or another's while told: the ones still
    // subscribed when their turn comes are called.
    std::vector<int> ids;
    ids.reserve(m_pListeners->size());
    for (const Listener& listener : *m_pListeners)
        ids.push_back(listener.id);
    for (const int id : ids) {
        const auto it = std::find_if(m_pListeners->begin(), m_pListeners->end(),
                                     [id](const Listener& listener) { return listener.id == id; });
        if (it == m_pListeners->end())
            continue;
        // A copy: the call may change the list under it.
        const std::function<void()> call = it->call;
        if (call)
            call();
    }
}
