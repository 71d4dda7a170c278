// libFuzzer target: the preference store's loader. Each input is written as
// the store file; the store opens it (reading, or moving a damaged file aside),
// then one change is saved into it and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("courier-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder() / "prefs.db";
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove(entry.path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    World world;
    world.log().setEcho(false);
    {
        PrefsStore store(file.string());
        for (const auto& [key, value] : store.values()) (void)store.HasKey(key);
        store.SetInt("Stage", 2);
        store.Save();
        if (!store.memoryOnly() && !store.hasUnsavedChanges()) {
            const auto onDisk = PrefsStore::readFile(file.string());
            auto it = onDisk.find("Stage");
            if (it == onDisk.end() || std::get<int>(it->second) != 2) std::abort();  // a save that did not land
        }
    }
    return 0;
}
