// libFuzzer target: the script driver's reader (every line is checked when
// the script is read).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptDriver driver;
    std::string error;
    driver.parse(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
