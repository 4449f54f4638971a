#pragma once
// The class runtime: classes found by their plain name. A module registers each
// class it defines with a static ClassRegistration, so the registry is filled
// when the module loads and emptied of the class when it unloads.
//
//   struct FinderSync : platform::Object { ... };
//   static const platform::ClassRegistration<FinderSync> registration{"FinderSync"};
//   auto object = platform::createInstance("FinderSync");   // shared_ptr<Object>
//   auto sync = std::dynamic_pointer_cast<FinderSync>(object);

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Base of every instance the runtime creates. Shared ownership, so instances can
// hand out weak references to themselves (weak_from_this).
struct Object : std::enable_shared_from_this<Object> {
    virtual ~Object();
};

using ClassFactory = std::function<std::shared_ptr<Object>()>;

// Registers FACTORY under NAME; false (and nothing changes) when NAME is taken.
bool registerClass(std::string_view name, ClassFactory factory);
void unregisterClass(std::string_view name);
// A new instance of the class registered as NAME; nullptr when there is none.
std::shared_ptr<Object> createInstance(std::string_view name);

template <class T>
class ClassRegistration {
public:
    explicit ClassRegistration(std::string_view name)
        : name_(name),
          registered_(registerClass(name_, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); })) {}
    ~ClassRegistration() {
        if (registered_) unregisterClass(name_);
    }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    std::string name_;
    bool registered_;
};

}  // namespace platform
