// Picture files written or deleted while the program runs. Lists keep
// thumbnails made from such files; the document listens and has the lists
// make them again, so a picture replaced under the same name is never shown
// from its old thumbnail. One per context (CAppContext::PictureChanges): the
// record sets and catalogue pages that write pictures tell the one their
// maker gave them.
#pragma once

#include "data/pictures/picturepathcache.h"

#include <functional>
#include <memory>
#include <vector>

class CPictureChanges
{
    struct Listener
    {
        int id = 0;
        std::function<void()> call;
    };
    using Listeners = std::vector<Listener>;

public:
    // Keeps a listener on the notifier while it lives. Either may go first:
    // a subscription outliving its notifier removes nothing.
    class CSubscription
    {
    public:
        CSubscription() = default;
        CSubscription(CSubscription&& other) noexcept;
        CSubscription& operator=(CSubscription&& other) noexcept;
        CSubscription(const CSubscription&) = delete;
        CSubscription& operator=(const CSubscription&) = delete;
        ~CSubscription();

        // Stops listening now.
        void Reset();

    private:
        friend class CPictureChanges;
        CSubscription(std::weak_ptr<Listeners> pListeners, int id)
            : m_pListeners(std::move(pListeners)), m_id(id)
        {
        }

        std::weak_ptr<Listeners> m_pListeners;
        int m_id = 0;
    };

    CPictureChanges();
    CPictureChanges(const CPictureChanges&) = delete;
    CPictureChanges& operator=(const CPictureChanges&) = delete;

    // The listener is called on every change told until the subscription
    // goes.
    [[nodiscard]] CSubscription Subscribe(std::function<void()> listener);
    int ListenerCount() const { return static_cast<int>(m_pListeners->size()); }

    // Called wherever the program writes or deletes a picture file: drops
    // the remembered catalogue picture paths, then tells the listeners.
    void Tell();

    // The catalogue picture paths remembered in this run.
    CPicturePathCache& PicturePaths() { return m_picturePaths; }

private:
    CPicturePathCache m_picturePaths;
    std::shared_ptr<Listeners> m_pListeners;
    int m_nextId = 1;
};
