/*
 * Builds sprites from picture files, JSON descriptions or a plain colour. The extension of the
 * path picks the route: a picture is just checked for existence and remembered by path, while JSON
 * is parsed and read key by key.
 */
#include "engine/ui/Sprite.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/FieldIO.h"

namespace {
bool endsWithJson(const std::string& path) {
    if (path.size() < 5) return false;
    std::string ext = path.substr(path.size() - 5);
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".json";
}
}  // namespace

std::shared_ptr<Sprite> Sprite::loadAsset(const std::string& fullPath, const std::string& path) {
    auto sprite = std::make_shared<Sprite>();
    if (!endsWithJson(path)) {
        std::error_code ec;
        // With the error_code overload a file system error yields false, so it ends in this same
        // exception.
        if (!std::filesystem::is_regular_file(fullPath, ec)) throw std::runtime_error("cannot open " + fullPath);
        sprite->image = path;
        return sprite;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(AssetStore::readFile(fullPath));
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, so they are
        // converted to the type the header promises.
        throw std::runtime_error(std::string("bad JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("a sprite file holds one object");
    LoadContext ctx(path, nullptr);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k == "color") FieldIO<Color>::read(it.value(), sprite->color, ctx);
        else if (k == "image") FieldIO<std::string>::read(it.value(), sprite->image, ctx);
        else if (k == "name") FieldIO<std::string>::read(it.value(), sprite->name, ctx);
        else ctx.fail("unknown sprite field '" + k + "' (expected image, color or name)");
    }
    return sprite;
}

std::shared_ptr<Sprite> Sprite::solid(Color color, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->color = color;
    s->name = std::move(name);
    return s;
}
