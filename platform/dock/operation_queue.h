#pragma once
// The main operation queue: blocks run in the order they were added, on the thread
// that drains the queue (the host's main thread).

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class NSOperationQueue {
public:
    static const std::shared_ptr<NSOperationQueue>& mainQueue();

    void addOperationWithBlock(std::function<void()> block);
    // Runs blocks until none is left, including those added while it runs.
    void drain();
    bool isEmpty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> blocks_;
};

}  // namespace platform
