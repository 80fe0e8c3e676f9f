/*
 * Finds the entries in lists of objects that place other files, then reads and parses those files
 * into a table keyed by normalized name. gatherArray walks a list and calls read for a name not
 * yet in the table; read in turn calls gatherArray on the children of the object it loaded, so the
 * two recurse through nested placements. find and count work from the finished table, so gather
 * has to run before them. A file that fails keeps its entry with `ok` false.
 */
#include "engine/content/PlacedFiles.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonFile.h"

namespace engine {

using simdjson::dom::array;
using simdjson::dom::element;
using JsonObject = simdjson::dom::object;

// The presence of the key decides, not its type: {"file": 5} is a placement with an empty name,
// which lets gatherArray report it. When the result is false, `name` is left untouched.
bool PlacedFiles::isPlacement(element e, std::string_view& name) {
    JsonObject o;
    element file;
    if (e.get_object().get(o) != simdjson::SUCCESS || o["file"].get(file) != simdjson::SUCCESS) return false;
    name = {};
    if (file.get_string().get(name) != simdjson::SUCCESS) name = {};
    return true;
}

std::string PlacedFiles::normalize(std::string_view name) {
    return AssetCache::normalize(name);
}

// Normalizes first, so different spellings of one path reach the same entry. The result may be a
// file that failed to load; check `ok` before using its object.
const PlacedFiles::File* PlacedFiles::find(std::string_view name) const {
    auto it = files_.find(normalize(name));
    return it == files_.end() ? nullptr : it->second.get();
}

void PlacedFiles::gather(const std::filesystem::path& root, array objects, const std::string& file,
                         const std::string& where, Diagnostics& problems) {
    // A working copy that the recursion grows and cuts back in place.
    std::string at = where;
    gatherArray(root, objects, file, at, problems, 0);
}

void PlacedFiles::gatherArray(const std::filesystem::path& root, array objects, const std::string& file,
                              std::string& where, Diagnostics& problems, int depth) {
    // `where` is shared by all levels of the walk, so each entry first cuts it back to this
    // length, and the end of the function restores it for the caller.
    size_t length = where.size();
    size_t index = 0;
    for (element e : objects) {
        where.resize(length);
        where += "/" + std::to_string(index++);
        std::string_view name;
        if (isPlacement(e, name)) {
            // Unchecked access is fine here because isPlacement has just read the same value as an
            // object.
            JsonObject entry = e.get_object().value_unsafe();
            for (auto field : entry)
                if (field.key != "file")
                    problems.warning(file, where + "/" + JsonFile::escapeKey(field.key),
                                     "unknown key \"" + std::string(field.key) +
                                         "\" (ignored); a placed file's entry has only \"file\"");
            // An empty name covers both "" and a value that is not a string; an empty key means
            // normalizing refused the path. A key already in the table is not read again, even if
            // it failed, so a broken file placed ten times is reported once, at its first
            // placement.
            std::string key = normalize(name);
            if (name.empty())
                problems.error(file, where + "/file",
                               "expected the path of an object file (\"levels/Home.level.json\"), found " +
                                   JsonValue(entry["file"].value_unsafe()).describe());
            else if (key.empty())
                problems.error(file, where + "/file",
                               "the path \"" + std::string(name) +
                                   "\" must be relative to the content directory and stay inside it");
            else if (files_.find(key) == files_.end())
                read(root, key, file, where + "/file", problems, depth);
            // A placement stands for another file's object, so any "children" written beside
            // "file" are not followed.
            continue;
        }
        array children;
        if (e["children"].get_array().get(children) == simdjson::SUCCESS) {
            where += "/children";
            gatherArray(root, children, file, where, problems, depth);
        }
    }
    where.resize(length);
}

void PlacedFiles::read(const std::filesystem::path& root, const std::string& key, const std::string& from,
                       const std::string& fromWhere, Diagnostics& problems, int depth) {
    // Entered in the table before anything is parsed: a file that places itself, directly or
    // through others, then finds its own key and the recursion ends. The reference stays valid
    // while nested reads add entries, because each File is allocated separately.
    File& f = *files_.emplace(key, std::make_unique<File>()).first->second;
    std::string text, problem;
    if (!JsonFile::readText(root / key, text, problem)) {
        // A file that cannot be read is reported at the entry that places it; from parsing on,
        // problems name the placed file itself.
        problems.error(from, fromWhere, "cannot read the placed file \"" + key + "\": " + problem);
        return;
    }
    if (!f.document.parse(text, problem)) {
        problems.error(key, "", problem);
        return;
    }
    JsonObject top;
    element object;
    if (f.document.root().get_object().get(top) != simdjson::SUCCESS ||
        top[ObjectKey].get(object) != simdjson::SUCCESS) {
        problems.error(key, "",
                       "expected a placed object file {\"object\": {...}}, found " +
                           JsonValue(f.document.root()).describe());
        return;
    }
    for (auto field : top)
        if (field.key != ObjectKey)
            problems.warning(key, "/" + JsonFile::escapeKey(field.key),
                             "unknown key \"" + std::string(field.key) +
                                 "\" (ignored); a placed file has only \"object\"");
    std::string_view inner;
    if (isPlacement(object, inner)) {
        problems.error(key, ObjectPointer,
                       "the object of a placed file must be written out, not placed again");
        return;
    }
    f.object = object;
    array children;
    // Files placed by the starting list have depth 0. One at depth 32 is still loaded, but the
    // placements among its children are not gathered.
    if (depth < MaxNesting && object["children"].get_array().get(children) == simdjson::SUCCESS) {
        std::string where = std::string(ObjectPointer) + "/children";
        gatherArray(root, children, key, where, problems, depth + 1);
    }
    f.ok = true;
    // Counted after the children were gathered, so the totals of nested files are ready. An object
    // with one plain child and one placement of a four-object file gives 1 + 1 + 4 = 6.
    f.objects = 1 + (object["children"].get_array().get(children) == simdjson::SUCCESS ? count(children) : 0);
}

size_t PlacedFiles::count(array objects) const {
    size_t n = 0;
    for (element e : objects) {
        std::string_view name;
        if (isPlacement(e, name)) {
            const File* f = find(name);
            // Uses the stored total instead of walking into the file, so files that place each
            // other cannot make this recurse without end. A placement that was not loaded counts
            // as one object.
            n += f && f->ok ? f->objects : 1;
            continue;
        }
        ++n;
        array children;
        if (e["children"].get_array().get(children) == simdjson::SUCCESS) n += count(children);
    }
    return n;
}

} // namespace engine
