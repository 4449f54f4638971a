#pragma once
// A thread-safe map from plain names to values, for the process-wide registries
// that modules fill from their static initialisers.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

template <class Value>
class NamedRegistry {
public:
    // False (and nothing changes) when NAME is taken.
    bool add(std::string_view name, Value value) {
        std::lock_guard guard(lock_);
        return entries_.emplace(std::string(name), std::move(value)).second;
    }

    void remove(std::string_view name) {
        std::lock_guard guard(lock_);
        if (auto found = entries_.find(name); found != entries_.end()) entries_.erase(found);
    }

    // A copy, so the caller can use it without holding the lock.
    std::optional<Value> find(std::string_view name) const {
        std::lock_guard guard(lock_);
        auto found = entries_.find(name);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex lock_;
    std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace platform
