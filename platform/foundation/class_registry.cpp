#include "foundation/class_registry.h"

#include "foundation/named_registry.h"

namespace platform {
namespace {

// Built on first use, so modules may register from their static initialisers.
NamedRegistry<ClassFactory>& classes() {
    static NamedRegistry<ClassFactory> registry;
    return registry;
}

}  // namespace

Object::~Object() = default;

bool registerClass(std::string_view name, ClassFactory factory) { return classes().add(name, std::move(factory)); }

void unregisterClass(std::string_view name) { classes().remove(name); }

std::shared_ptr<Object> createInstance(std::string_view name) {
    auto factory = classes().find(name);
    return factory ? (*factory)() : nullptr;
}

}  // namespace platform
