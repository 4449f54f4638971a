/*
 * Checks how posted notifications reach observers and how queued blocks run. An observer with a
 * queue has its block held there until a drain, while one without a queue is called during the
 * post. The center is shared by the whole process, so observers are removed before the test ends.
 */
#include "dock/distributed_notification_center.h"
#include "dock/operation_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::NSDistributedNotificationCenter;
using platform::NSNotification;
using platform::NSOperationQueue;

TEST(NSDistributedNotificationCenter, DeliversByNameAndSenderOnTheObserversQueue) {
    auto& center = NSDistributedNotificationCenter::defaultCenter();
    const auto queue = std::make_shared<NSOperationQueue>();
    std::vector<std::string> seen;
    const auto fromAnyone = center.addObserverForName("test.note", std::nullopt, queue, [&](const NSNotification& note) {
        seen.push_back("any:" + note.object.value_or("-"));
    });
    const auto fromOne = center.addObserverForName("test.note", "one", nullptr, [&](const NSNotification& note) {
        seen.push_back("one:" + note.object.value_or("-"));
    });

    // The first post matches both observers, the second only the one that takes any sender, and
    // the third neither.
    center.postNotificationName("test.note", "one");
    center.postNotificationName("test.note", "two");
    center.postNotificationName("test.other", "one");
    EXPECT_EQ(seen, std::vector<std::string>{"one:one"}) << "without a queue a block runs inside the post";
    queue->drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"one:one", "any:one", "any:two"}));

    // The blocks refer to local variables by reference, so they must not stay registered after
    // this function returns.
    center.removeObserver(fromAnyone);
    center.removeObserver(fromOne);
    center.postNotificationName("test.note", "one");
    EXPECT_TRUE(queue->isEmpty());
    EXPECT_EQ(center.observerCount("test.note"), 0u);
}

TEST(NSOperationQueue, RunsBlocksInOrderIncludingThoseAddedWhileDraining) {
    NSOperationQueue queue;
    std::string order;
    // The block for c is added while a runs, so it lands behind b, which is already waiting. One
    // drain must run all three.
    queue.addOperationWithBlock([&] {
        order += 'a';
        queue.addOperationWithBlock([&] { order += 'c'; });
    });
    queue.addOperationWithBlock([&] { order += 'b'; });
    queue.drain();
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(queue.isEmpty());
}

}  // namespace
