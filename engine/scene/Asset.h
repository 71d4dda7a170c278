// Assets are files under the assets folder, loaded once and shared.
// An asset type derives from Asset and provides
//   static std::shared_ptr<T> loadAsset(const std::string& fullPath, const std::string& path);
// which throws std::runtime_error on a broken file.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/World.h"

class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // relative to the assets folder
    std::string name;  // file name without folders and extension
};

class AssetStore : public EngineSystem {
public:
    explicit AssetStore(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    std::string fullPath(const std::string& path) const { return root_ + "/" + path; }

    // Null (with an error line) when the file is missing or broken.
    template <class T> std::shared_ptr<T> get(const std::string& path) {
        auto key = std::make_pair(path, std::type_index(typeid(T)));
        auto it = cache_.find(keyString(key));
        if (it != cache_.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> loaded;
        try {
            loaded = T::loadAsset(fullPath(path), path);
        } catch (const std::exception& e) {
            Log::error(fmt::format("Asset '{}' could not be loaded: {}", path, e.what()));
            return nullptr;
        }
        if (loaded) {
            loaded->path = path;
            if (loaded->name.empty()) loaded->name = baseName(path);
        }
        cache_[keyString(key)] = loaded;
        return loaded;
    }
    // Puts an asset made in code into the store (tests, generated clips).
    template <class T> void put(const std::string& path, std::shared_ptr<T> asset) {
        asset->path = path;
        if (asset->name.empty()) asset->name = baseName(path);
        cache_[keyString({path, std::type_index(typeid(T))})] = asset;
    }
    static std::string baseName(const std::string& path);
    static std::string readFile(const std::string& fullPath);

private:
    static std::string keyString(const std::pair<std::string, std::type_index>& k) {
        return k.first + "|" + k.second.name();
    }
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
};

// A plain text file (the avatar tables, for example).
class TextAsset : public Asset {
public:
    std::string text;
    static std::shared_ptr<TextAsset> loadAsset(const std::string& fullPath, const std::string&) {
        auto t = std::make_shared<TextAsset>();
        t->text = AssetStore::readFile(fullPath);
        return t;
    }
};
