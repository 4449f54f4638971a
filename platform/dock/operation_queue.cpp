/*
 * A first-in, first-out list of blocks behind a mutex: adding only stores a block, and drain runs
 * the stored blocks on the calling thread. The lock covers the list alone, not the running of a
 * block.
 */
#include "dock/operation_queue.h"

#include <utility>

namespace platform {

const std::shared_ptr<NSOperationQueue>& NSOperationQueue::mainQueue() {
    static const auto queue = std::make_shared<NSOperationQueue>();
    return queue;
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block) {
    const std::scoped_lock lock(mutex_);
    blocks_.push_back(std::move(block));
}

void NSOperationQueue::drain() {
    for (;;) {
        std::function<void()> block;
        {
            const std::scoped_lock lock(mutex_);
            if (blocks_.empty()) return;
            // The block leaves the queue before it runs, so a drain called from inside it does not
            // run it again.
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // Run without the lock so that a block can queue further blocks.
        block();
    }
}

// Can be true while the last block is still running, since drain takes a block out first.
bool NSOperationQueue::isEmpty() const {
    const std::scoped_lock lock(mutex_);
    return blocks_.empty();
}

}  // namespace platform
