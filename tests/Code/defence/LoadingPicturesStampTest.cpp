// The loading screen's mode pictures (assets/ui/loading) are shots of the
// courses with their shadows. tools/make_loading_pictures.py stores a hash of
// each file they depend on beside them; this test fails as soon as one of
// those files has changed since the pictures were made.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kRoot = COURIER_SOURCE_DIR;

// The 64-bit FNV-1a hash of a file's bytes, in 16 hex digits (as the picture tool writes it).
std::string Fnv1a64(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "missing";
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        h ^= static_cast<unsigned char>(*it);
        h *= 0x100000001B3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

TEST(LoadingPictures, AreMadeFromTheCurrentCoursesAndShadows) {
    std::ifstream stamp(kRoot + "/assets/ui/loading/stamp.txt");
    ASSERT_TRUE(stamp) << "no stamp beside the loading pictures: run python3 tools/make_loading_pictures.py";
    std::set<std::string> inputs;
    std::string line;
    while (std::getline(stamp, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string hash, path;
        words >> hash >> path;
        ASSERT_FALSE(path.empty()) << "a malformed stamp line: " << line;
        inputs.insert(path);
        EXPECT_EQ(Fnv1a64(kRoot + "/" + path), hash)
            << path << " has changed since the loading pictures were made: run python3 tools/make_loading_pictures.py";
    }
    for (const char* needed : {"tools/scenes/stage_scenes.py", "tools/scenes/defence_scene.py",
                               "engine/render/gl/GlRendererShadows.cpp"})
        EXPECT_EQ(inputs.count(needed), 1u) << "the stamp does not cover " << needed;
}

}  // namespace
