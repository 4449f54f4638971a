#include "VelnaroPicture.hpp"

#include "VelnaroIconKey.hpp"

std::shared_ptr<platform::NSImage> velnaroPicture(const platform::Url& contents,
                                                  const std::optional<std::string>& key) {
    if (!key || *key == "factory" || !velnaroValidKey(*key)) return nullptr;
    // The key rule leaves no '/' or '.' in KEY, so the path stays in app_icons.
    return platform::NSImage::initWithContentsOfURL(
        contents.appendingPathComponent("Resources/app_icons/" + *key + ".png"));
}
