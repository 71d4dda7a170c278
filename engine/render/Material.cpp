/*
 * Turns the JSON text of material and render-pipeline files into asset objects. Each loadAsset
 * reads the file and passes its text to fromJson, which starts from an object with default values
 * and overwrites one field per key found, so a left-out key keeps its default. Bad JSON or a root
 * that is not an object throws std::runtime_error; bad keys and values are reported through the
 * load context.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/FieldIO.h"
#include "engine/scene/LoadContext.h"

namespace {
nlohmann::json parseObject(const std::string& text, const char* what) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("bad JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(std::string("a ") + what + " file holds one JSON object");
    return doc;
}
}  // namespace

std::shared_ptr<Material> Material::instantiate() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    // The copy constructor brought the source's path along, which has to go because the copy no
    // longer stands for that file.
    m->path.clear();
    return m;
}

std::shared_ptr<Material> Material::fromJson(const std::string& text, const std::string& path) {
    nlohmann::json doc = parseObject(text, "material");
    auto m = std::make_shared<Material>();
    LoadContext ctx(path, nullptr);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        // Set before the value is read, so that a failure is reported against this key.
        ctx.objectPath = k;
        if (k == "shader") FieldIO<std::string>::read(it.value(), m->shader, ctx);
        else if (k == "color") FieldIO<Color>::read(it.value(), m->color, ctx);
        else if (k == "emission") FieldIO<Color>::read(it.value(), m->emission, ctx);
        else if (k == "topColor") FieldIO<Color>::read(it.value(), m->topColor, ctx);
        else if (k == "horizonColor") FieldIO<Color>::read(it.value(), m->horizonColor, ctx);
        else if (k == "groundColor") FieldIO<Color>::read(it.value(), m->groundColor, ctx);
        else if (k == "exposure") m->exposure = readFloat(it.value(), ctx);
        else if (k == "name") FieldIO<std::string>::read(it.value(), m->name, ctx);
        else ctx.fail("unknown material key '" + k + "'");
    }
    // The default is "Standard", so the name can be empty here only when the file gives an empty
    // string. The object path is set again because the loop left the last key in it.
    if (m->shader.empty()) {
        ctx.objectPath = "shader";
        ctx.fail("the shader name is empty");
    }
    return m;
}

std::shared_ptr<Material> Material::loadAsset(const std::string& fullPath, const std::string& path) {
    return fromJson(AssetStore::readFile(fullPath), path);
}

std::shared_ptr<RenderPipelineAsset> RenderPipelineAsset::fromJson(const std::string& text, const std::string& path) {
    nlohmann::json doc = parseObject(text, "render-pipeline");
    auto p = std::make_shared<RenderPipelineAsset>();
    LoadContext ctx(path, nullptr);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        ctx.objectPath = k;
        if (k == "name") {
            FieldIO<std::string>::read(it.value(), p->name, ctx);
        } else if (k == "renderScale") {
            p->renderScale = readFloat(it.value(), ctx);
            // The negated form also refuses NaN, for which both comparisons are false. The limits
            // 0.25 and 2 themselves pass.
            if (!(p->renderScale >= 0.25f && p->renderScale <= 2.0f)) ctx.fail("renderScale must lie in 0.25..2");
        } else if (k == "msaa") {
            // Tests the JSON type, so 2.0 is refused although it equals 2; a whole number such as
            // 3 fails in the check below.
            if (!it.value().is_number_integer()) ctx.fail("msaa must be 1, 2, 4 or 8");
            p->msaa = it.value().get<int>();
            if (p->msaa != 1 && p->msaa != 2 && p->msaa != 4 && p->msaa != 8) ctx.fail("msaa must be 1, 2, 4 or 8");
        } else if (k == "hdr") {
            FieldIO<bool>::read(it.value(), p->hdr, ctx);
        } else if (k == "shadowsEnabled") {
            FieldIO<bool>::read(it.value(), p->shadowsEnabled, ctx);
        } else {
            ctx.fail("unknown render-pipeline key '" + k + "'");
        }
    }
    return p;
}

std::shared_ptr<RenderPipelineAsset> RenderPipelineAsset::loadAsset(const std::string& fullPath,
                                                                    const std::string& path) {
    return fromJson(AssetStore::readFile(fullPath), path);
}
