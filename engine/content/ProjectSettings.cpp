/*
 * Fills a ProjectSettings from JSON text with the keys tags, layers and physics. read() fetches
 * the text and hands it to parse(), which checks the tags itself and passes the rest to
 * readLayers() and readPhysics(). Both write into the same PhysicsSettings, and layer names stored
 * by the first are looked up by the second. A bad value is reported with a JSON path such as
 * /layers/2/name and skipped, so one mistake does not hide the next. Only text that cannot be
 * read, parsed or taken as an object makes the result false.
 */
#include "engine/content/ProjectSettings.h"

#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonFile.h"

#include <algorithm>

namespace engine {

namespace {

using json = nlohmann::json;
const char* const File = ProjectSettings::FileName;

// A stray key is a warning and not an error, so a misspelt one leaves its setting as it was. `j`
// has to be an object, because it.key() is not valid for iterators over other JSON values; the
// callers test this first.
void warnUnknown(const json& j, std::initializer_list<const char*> known, const std::string& where,
                 Diagnostics& d) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            d.warning(File, where + "/" + JsonFile::escapeKey(it.key()),
                      "unknown key \"" + it.key() + "\" (ignored)");
}

// A layer given by number or by name; -1 with a problem reported otherwise.
int layerOf(const json& v, const PhysicsSettings& s, const std::string& where, Diagnostics& d) {
    // nlohmann::json does not count a float such as 3.0 as an integer, so it falls through to the
    // last error.
    if (v.is_number_integer()) {
        int layer = v.get<int>();
        if (layer >= 0 && layer < PhysicsSettings::LayerCount) return layer;
        d.error(File, where, "expected a layer from 0 to 31, found " + std::to_string(layer));
        return -1;
    }
    if (v.is_string()) {
        // Names are looked up in `s` as filled so far, which includes those readLayers() stored
        // from the same text.
        int layer = s.nameToLayer(v.get<std::string>());
        if (layer < 0) d.error(File, where, "no layer is named \"" + v.get<std::string>() + "\"");
        return layer;
    }
    d.error(File, where, "expected a layer number or name, found " + JsonFile::describe(v));
    return -1;
}

void readLayers(const json& list, PhysicsSettings& s, Diagnostics& d) {
    if (!list.is_array()) {
        d.error(File, "/layers",
                "expected an array of {\"layer\", \"name\"}, found " + JsonFile::describe(list));
        return;
    }
    // Entries are held against the built-in names, not against what earlier entries stored. Two
    // entries for one layer without a built-in name can therefore both pass, and the later name
    // stays.
    const auto builtIn = PhysicsSettings::builtInLayerNames();
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = "/layers/" + std::to_string(i);
        if (!e.is_object() || !e.contains("layer") || !e.contains("name") || !e["name"].is_string()) {
            d.error(File, where,
                    "expected {\"layer\": number, \"name\": string}, found " + JsonFile::describe(e));
            continue;
        }
        warnUnknown(e, {"layer", "name"}, where, d);
        const json& n = e["layer"];
        if (!n.is_number_integer() || n.get<int>() < 0 || n.get<int>() >= PhysicsSettings::LayerCount) {
            d.error(File, where + "/layer", "expected a layer from 0 to 31, found " + JsonFile::describe(n));
            continue;
        }
        int layer = n.get<int>();
        std::string name = e["name"].get<std::string>();
        // An empty string in builtIn means the layer has no fixed name. A built-in layer may still
        // be listed, as long as the name is exactly its own.
        if (!builtIn[static_cast<size_t>(layer)].empty() && builtIn[static_cast<size_t>(layer)] != name) {
            d.error(File, where + "/name",
                    "layer " + std::to_string(layer) + " is the built-in \"" +
                        builtIn[static_cast<size_t>(layer)] + "\" and cannot be renamed");
            continue;
        }
        if (name.empty()) {
            d.error(File, where + "/name", "a layer name cannot be empty");
            continue;
        }
        // A name belongs to one layer, so that looking it up has one answer. If an earlier entry
        // gave "Ghost" to layer 20, an entry giving "Ghost" to layer 21 is refused, while a second
        // one for layer 20 passes.
        int other = s.nameToLayer(name);
        if (other >= 0 && other != layer) {
            d.error(File, where + "/name", "\"" + name + "\" already names layer " + std::to_string(other));
            continue;
        }
        s.layerNames[static_cast<size_t>(layer)] = name;
    }
}

void readPhysics(const json& p, PhysicsSettings& s, Diagnostics& d) {
    if (!p.is_object()) {
        d.error(File, "/physics", "expected an object, found " + JsonFile::describe(p));
        return;
    }
    warnUnknown(p, {"gravity", "queriesHitTriggers", "ignoreCollisions"}, "/physics", d);
    if (auto g = p.find("gravity"); g != p.end()) {
        // Gravity is replaced whole or not at all: [0, -5] and [0, "x", 0] both leave the previous
        // vector. Integers and floats are both accepted, since is_number() covers the two.
        if (g->is_array() && g->size() == 3 &&
            std::all_of(g->begin(), g->end(), [](auto& v) { return v.is_number(); }))
            s.gravity = {(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()};
        else
            d.error(File, "/physics/gravity", "expected [x, y, z], found " + JsonFile::describe(*g));
    }
    if (auto q = p.find("queriesHitTriggers"); q != p.end()) {
        if (q->is_boolean())
            s.queriesHitTriggers = q->get<bool>();
        else
            d.error(File, "/physics/queriesHitTriggers",
                    "expected true or false, found " + JsonFile::describe(*q));
    }
    if (auto ig = p.find("ignoreCollisions"); ig != p.end()) {
        if (!ig->is_array()) {
            d.error(File, "/physics/ignoreCollisions",
                    "expected an array of layer pairs, found " + JsonFile::describe(*ig));
            return;
        }
        for (size_t i = 0; i < ig->size(); ++i) {
            const json& pair = (*ig)[i];
            std::string where = "/physics/ignoreCollisions/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2) {
                d.error(File, where, "expected a pair of layers [a, b], found " + JsonFile::describe(pair));
                continue;
            }
            // Both ends are resolved before either is tested, so a pair with two bad layers gives
            // two messages, at .../0 and .../1. One bad end drops the whole pair. An entry can
            // only switch a collision off, not on.
            int a = layerOf(pair[0], s, where + "/0", d);
            int b = layerOf(pair[1], s, where + "/1", d);
            if (a >= 0 && b >= 0) s.setLayersCollide(a, b, false);
        }
    }
}

} // namespace

// The implicit tag is answered here and not stored in `tags`, so a file that lists "Untagged"
// itself gets the "declared twice" warning from parse().
bool ProjectSettings::hasTag(std::string_view tag) const {
    return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool ProjectSettings::read(const std::filesystem::path& contentDir, ProjectSettings& out,
                           Diagnostics& diagnostics) {
    std::error_code ec;
    // A missing file counts as success and leaves `out` untouched. The error_code overload keeps
    // exists() from throwing.
    if (!std::filesystem::exists(contentDir / File, ec)) return true;
    std::string text, problem;
    if (!JsonFile::readText(contentDir / File, text, problem)) {
        diagnostics.error(File, "", "cannot read the project settings: " + problem);
        return false;
    }
    return parse(text, out, diagnostics);
}

// Adds to `out` without resetting it, so pass a fresh object if omitted keys should mean defaults;
// tags already in `out` count as declared. True can come together with errors in `d`, since it
// only says the text was a usable object.
bool ProjectSettings::parse(std::string_view text, ProjectSettings& out, Diagnostics& d) {
    json doc;
    std::string problem;
    if (!JsonFile::parse(text, doc, problem)) {
        d.error(File, "", problem);
        return false;
    }
    if (!doc.is_object()) {
        d.error(File, "", "expected {\"tags\", \"layers\", \"physics\"}, found " + JsonFile::describe(doc));
        return false;
    }
    warnUnknown(doc, {"tags", "layers", "physics"}, "", d);
    if (auto tags = doc.find("tags"); tags != doc.end()) {
        if (!tags->is_array()) {
            d.error(File, "/tags", "expected an array of tag names, found " + JsonFile::describe(*tags));
        } else {
            for (size_t i = 0; i < tags->size(); ++i) {
                const json& t = (*tags)[i];
                std::string where = "/tags/" + std::to_string(i);
                // The type test has to come first, because get<std::string>() throws on a value
                // that is not a string.
                if (!t.is_string() || t.get<std::string>().empty())
                    d.error(File, where, "expected a tag name, found " + JsonFile::describe(t));
                else if (out.hasTag(t.get<std::string>()))
                    d.warning(File, where, "tag \"" + t.get<std::string>() + "\" is declared twice");
                else
                    out.tags.push_back(t.get<std::string>());
            }
        }
    }
    // Layer names first: the physics settings may name layers.
    if (auto layers = doc.find("layers"); layers != doc.end()) readLayers(*layers, out.physics, d);
    if (auto physics = doc.find("physics"); physics != doc.end()) readPhysics(*physics, out.physics, d);
    return true;
}

} // namespace engine
