#pragma once
// The distributed notification centre: observers by name, from one sender or from
// any, delivered on a queue. Within this stand-in every poster lives in the process.

#include "dock/operation_queue.h"
#include "foundation/property_list.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NSNotification {
    std::string name;
    std::optional<std::string> object;  // the sender's name
    std::optional<PlistDictionary> userInfo;
};

using NSNotificationBlock = std::function<void(const NSNotification&)>;

// The registration handed back by addObserverForName; dropping it does not remove it.
class NSNotificationObserver {
public:
    NSNotificationObserver(std::string name, std::optional<std::string> object,
                           std::shared_ptr<NSOperationQueue> queue, NSNotificationBlock block)
        : name_(std::move(name)), object_(std::move(object)), queue_(std::move(queue)),
          block_(std::move(block)) {}

private:
    friend class NSDistributedNotificationCenter;
    std::string name_;
    std::optional<std::string> object_;  // none: any sender
    std::shared_ptr<NSOperationQueue> queue_;  // none: delivered while posting
    NSNotificationBlock block_;
};

class NSDistributedNotificationCenter {
public:
    static NSDistributedNotificationCenter& defaultCenter();

    // OBJECT none observes every sender; QUEUE none runs BLOCK inside the post.
    std::shared_ptr<const NSNotificationObserver> addObserverForName(
        std::string name, std::optional<std::string> object,
        std::shared_ptr<NSOperationQueue> queue, NSNotificationBlock block);
    void removeObserver(const std::shared_ptr<const NSNotificationObserver>& observer);
    void postNotificationName(std::string name, std::optional<std::string> object,
                              std::optional<PlistDictionary> userInfo = std::nullopt);

    // How many registrations watch NAME (for hosts and tests).
    std::size_t observerCount(std::string_view name) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const NSNotificationObserver>> observers_;
};

}  // namespace platform
