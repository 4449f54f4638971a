/*
 * Holds a menu as a tree: a menu shares ownership of its items, and an item may share ownership of
 * a submenu. The extension builds the tree, and the host reads it to print it and to find a chosen
 * item by tag.
 */
#pragma once
// Menus and menu items. An item's action is a selector name such as "choose:"; the item
// has no target, so the action goes to the object that supplied the menu.

#include "findersync/file_icon.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Declared ahead because items and menus refer to each other; a shared_ptr member needs no
// complete type here.
class NSMenu;

class NSMenuItem {
public:
    NSMenuItem(std::string title, std::optional<std::string> action, std::string keyEquivalent)
        : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)) {}

    const std::string& title() const { return title_; }
    const std::optional<std::string>& action() const { return action_; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    const std::shared_ptr<NSMenu>& submenu() const { return submenu_; }
    // A submenu must not lead back to a menu that contains this item: the shared pointers would
    // keep each other alive, and a recursive walk would not end.
    void setSubmenu(std::shared_ptr<NSMenu> submenu) { submenu_ = std::move(submenu); }

    const std::shared_ptr<FileIcon>& image() const { return image_; }
    void setImage(std::shared_ptr<FileIcon> image) { image_ = std::move(image); }

private:
    std::string title_;
    std::optional<std::string> action_;
    std::string keyEquivalent_;
    // Tags need not be unique; items left untagged all have 0.
    std::int64_t tag_ = 0;
    std::shared_ptr<NSMenu> submenu_;
    std::shared_ptr<FileIcon> image_;
};

class NSMenu {
public:
    explicit NSMenu(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    const std::vector<std::shared_ptr<NSMenuItem>>& items() const { return items_; }
    // ITEM must not be null, since readers of items() dereference the entries unchecked.
    void addItem(std::shared_ptr<NSMenuItem> item) { items_.push_back(std::move(item)); }

private:
    std::string title_;
    std::vector<std::shared_ptr<NSMenuItem>> items_;
};

}  // namespace platform
