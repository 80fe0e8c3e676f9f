#pragma once

#include "engine/assets/JsonDocument.h"

#include <simdjson.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Diagnostics;

// The object files a scene places by reference: an entry {"file": "levels/Home.level.json"}
// in a list of objects stands for the one object that file holds under "object". Paths
// inside a placed file are paths of the scene it is placed in. The files are read and
// parsed ahead of the build (on the loader's worker thread), each once however often
// it is placed.
class PlacedFiles {
public:
    // A placed file as read: `object` is valid only when `ok`.
    struct File {
        JsonDocument document;
        simdjson::dom::element object;
        bool ok = false;
        size_t objects = 0;
    };

    // The top-level key of a placed file, and the JSON pointer of its object.
    static constexpr const char* ObjectKey = "object";
    static constexpr const char* ObjectPointer = "/object";

    // True when `e` is a placement ({"file": ...}); `name` is then its text ("" when
    // it is not a string).
    static bool isPlacement(simdjson::dom::element e, std::string_view& name);

    // Reads every file placed in `objects` (the array at `where` in the file named
    // `file`) under the content directory `root`, and the files those place in turn.
    // Problems (unsafe paths, missing or malformed files, an entry with other keys)
    // go to `problems`, named by the file and place of the entry or inside the
    // placed file.
    void gather(const std::filesystem::path& root, simdjson::dom::array objects, const std::string& file,
                const std::string& where, Diagnostics& problems);

    // The placed file named `name` (as written in the entry), or null when it was
    // never gathered.
    const File* find(std::string_view name) const;
    // The content name of a placed file ("levels/./a.json" -> "levels/a.json").
    static std::string normalize(std::string_view name);

    // Objects in `objects`, counting each placement as the tree of its file.
    size_t count(simdjson::dom::array objects) const;

private:
    void gatherArray(const std::filesystem::path& root, simdjson::dom::array objects, const std::string& file,
                     std::string& where, Diagnostics& problems, int depth);
    void read(const std::filesystem::path& root, const std::string& key, const std::string& from,
              const std::string& fromWhere, Diagnostics& problems, int depth);

    // Placed files may place further files this deep.
    static constexpr int MaxNesting = 32;

    std::map<std::string, std::unique_ptr<File>, std::less<>> files_;
};

} // namespace engine
