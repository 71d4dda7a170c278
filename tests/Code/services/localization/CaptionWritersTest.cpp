// A text that a component writes carries no Caption: the Caption fills its
// text whenever the object is shown and at its first start, so it would put
// its fixed line over the component's message (the tuning alert once turned
// its first message of each launch into "Not enough money!" a frame after it
// showed). Checked over every generated scene and template in assets/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Component fields that point at a captioned text without writing it.
const std::set<std::string> kNeverWritten = {
    "ResultAction.timeTxt",  // the tally only shows or hides its time label
    "ResultAction.winTxt",   // ... and its win label
    "GameManager.faildTxt",  // kept for the scene; nothing reads it
    "MiniMap.pickHint",      // the map only shows or hides its hint
};

struct Indexed {
    std::map<std::string, const json*> byRef;  // "Root/Child" and "#id"
    std::vector<std::pair<std::string, const json*>> objects;
};

void Index(const json& object, const std::string& parent, Indexed& out) {
    const std::string path = parent.empty() ? object.value("name", "") : parent + "/" + object.value("name", "");
    out.byRef[path] = &object;
    if (object.contains("id")) out.byRef["#" + object["id"].get<std::string>()] = &object;
    out.objects.emplace_back(path, &object);
    if (object.contains("children"))
        for (const json& child : object["children"]) Index(child, path, out);
}

bool HasComponent(const json& object, const std::string& type) {
    if (!object.contains("components")) return false;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

// Every {"ref": ...} inside a field's value (lists and nested data included).
void Refs(const json& value, std::vector<std::string>& out) {
    if (value.is_object()) {
        if (value.contains("ref") && value["ref"].is_string()) {
            out.push_back(value["ref"].get<std::string>());
            return;
        }
        for (const auto& [key, v] : value.items()) Refs(v, out);
    } else if (value.is_array()) {
        for (const json& v : value) Refs(v, out);
    }
}

// "file: Object Component.field -> captioned text" for each captioned text a field points at.
std::vector<std::string> CaptionedTextsWrittenByFields(const std::filesystem::path& file) {
    std::ifstream in(file);
    const json doc = json::parse(in);
    Indexed index;
    if (doc.contains("objects"))
        for (const json& root : doc["objects"]) Index(root, "", index);
    std::vector<std::string> found;
    for (const auto& [path, object] : index.objects) {
        if (!object->contains("components")) continue;
        for (const json& component : (*object)["components"]) {
            const std::string type = component.value("type", "");
            for (const auto& [field, value] : component.items()) {
                std::vector<std::string> refs;
                Refs(value, refs);
                for (const std::string& ref : refs) {
                    const auto target = index.byRef.find(ref);
                    if (target == index.byRef.end()) continue;
                    const json& t = *target->second;
                    if (!HasComponent(t, "Text") || !HasComponent(t, "Caption")) continue;
                    if (kNeverWritten.count(type + "." + field)) continue;
                    found.push_back(file.filename().string() + ": " + path + " " + type + "." + field + " -> " + ref);
                }
            }
        }
    }
    return found;
}

TEST(CaptionedTexts, NoComponentWritesATextThatCarriesACaption) {
    const std::filesystem::path assets = std::filesystem::path(COURIER_SOURCE_DIR) / "assets";
    int files = 0;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            for (const std::string& clash : CaptionedTextsWrittenByFields(entry.path()))
                ADD_FAILURE() << clash << ": a text a component writes must not carry a Caption";
        }
    EXPECT_GT(files, 0);
}

}  // namespace
