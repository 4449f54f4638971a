/*
 * Turns a menu into JSON by mutual recursion: a menu converts its items, and an item with a
 * submenu converts that menu in turn. The ordered JSON type keeps the keys in the order they are
 * inserted.
 */
#include "findersync/menu_json.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

Json menuObject(const NSMenu& menu);

Json itemObject(const NSMenuItem& item)
{
    Json object;
    object["title"] = item.title();
    // The submenu decides the form; such an item's tag and action are left out.
    if (item.submenu()) {
        object["image"] = item.image() != nullptr;
        object["submenu"] = menuObject(*item.submenu());
    } else {
        object["tag"] = item.tag();
        object["action"] = item.action() ? Json(*item.action()) : Json(nullptr);
        object["keyEquivalent"] = item.keyEquivalent();
    }
    return object;
}

Json menuObject(const NSMenu& menu)
{
    // Starting from an explicit array makes an empty menu print [] instead of null.
    Json items = Json::array();
    for (const auto& item : menu.items()) items.push_back(itemObject(*item));
    return Json{{"title", menu.title()}, {"items", std::move(items)}};
}

}  // namespace

std::string menuJson(const NSMenu& menu)
{
    // Titles are UTF-8 already; anything else is shown replaced rather than dropped.
    return menuObject(menu).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
