/*
 * Splits asset paths into bare names and reads whole files into memory.
 */
#include "engine/scene/Asset.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string AssetStore::baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // The first dot ends the name: "ui/run.clip.json" gives "run", and ".json" gives an empty
    // name.
    size_t dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string AssetStore::readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    // Throws here; AssetStore::get logs it and returns null.
    if (!in) throw std::runtime_error("cannot open " + fullPath);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
