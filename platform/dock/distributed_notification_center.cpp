/*
 * Keeps one process-wide list of registrations under a mutex. A post works in two steps: it copies
 * the matching registrations out while it holds the lock, then runs or queues their blocks after
 * releasing it. The copies share ownership, so a registration removed between the two steps still
 * gets that notification.
 */
#include "dock/distributed_notification_center.h"

#include <algorithm>
#include <utility>

namespace platform {

NSDistributedNotificationCenter& NSDistributedNotificationCenter::defaultCenter() {
    static NSDistributedNotificationCenter center;
    return center;
}

std::shared_ptr<const NSNotificationObserver> NSDistributedNotificationCenter::addObserverForName(
    std::string name, std::optional<std::string> object, std::shared_ptr<NSOperationQueue> queue,
    NSNotificationBlock block) {
    auto observer = std::make_shared<const NSNotificationObserver>(
        std::move(name), std::move(object), std::move(queue), std::move(block));
    const std::scoped_lock lock(mutex_);
    observers_.push_back(observer);
    return observer;
}

void NSDistributedNotificationCenter::removeObserver(
    const std::shared_ptr<const NSNotificationObserver>& observer) {
    const std::scoped_lock lock(mutex_);
    // Compares pointers, not names, so only this very registration goes; one that is not in the
    // list changes nothing.
    std::erase(observers_, observer);
}

void NSDistributedNotificationCenter::postNotificationName(
    std::string name, std::optional<std::string> object, std::optional<PlistDictionary> userInfo) {
    std::vector<std::shared_ptr<const NSNotificationObserver>> matching;
    {
        const std::scoped_lock lock(mutex_);
        std::ranges::copy_if(observers_, std::back_inserter(matching), [&](const auto& observer) {
            // An observer of sender "a" matches only posts whose object is "a". A post without a
            // sender therefore reaches only the observers that named none.
            return observer->name_ == name && (!observer->object_ || observer->object_ == object);
        });
    }
    const NSNotification note{std::move(name), std::move(object), std::move(userInfo)};
    // Outside the lock: a block may add or remove observers.
    for (const auto& observer : matching) {
        if (observer->queue_) {
            // Observer and note are captured by value because the block may run after this call
            // has returned.
            observer->queue_->addOperationWithBlock([observer, note] { observer->block_(note); });
        } else {
            observer->block_(note);
        }
    }
}

std::size_t NSDistributedNotificationCenter::observerCount(std::string_view name) const {
    const std::scoped_lock lock(mutex_);
    return static_cast<std::size_t>(
        std::ranges::count_if(observers_, [&](const auto& observer) { return observer->name_ == name; }));
}

}  // namespace platform
