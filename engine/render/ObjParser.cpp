/*
 * Converts OBJ text into vertex and index lists in a single pass. The parse function cuts the text
 * into lines and feeds them to a Reader, which collects positions, normals and texture coordinates
 * in tables and resolves each face against what the tables hold at that moment, so data must be
 * defined above the faces that use it. The first bad line ends the parse with its source name and
 * line number. After a failure the output lists may hold a partial mesh.
 */
#include "engine/render/ObjParser.h"

#include "engine/platform/NumberChars.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace engine {

namespace {

// The words are views into the line, so they are valid only as long as the text is. Runs of spaces
// and tabs count as one separator.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<float> parseFloat(std::string_view word) {
    float value = 0;
    auto [end, ec] = numberFromChars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed, so "1.5x" is refused instead of read as 1.5; infinities and
    // NaN are refused as well.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long> parseIndex(std::string_view word) {
    long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// A face corner: 0-based indices into positions, uvs and normals, -1 when absent.
struct Corner {
    long position = -1, uv = -1, normal = -1;
};

// Holds references to the caller's lists and a view of the source name, so these must outlive it.
// Call line() for the lines in order, stop at the first false, and call finish() at the end.
class Reader {
public:
    Reader(std::string_view sourceName, std::vector<MeshVertex>& vertices,
           std::vector<std::uint32_t>& indices)
        : sourceName_(sourceName), vertices_(vertices), indices_(indices) {}

    bool line(std::string_view text, int lineNumber) {
        lineNumber_ = lineNumber;
        // Cut before splitting, so that words of a trailing comment are not counted as numbers.
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        auto words = splitWords(text);
        if (words.empty()) return true;
        std::string_view keyword = words.front();
        if (keyword == "v") return vector(words, 3, 7, positions_, "vertex");
        if (keyword == "vn") return vector(words, 3, 3, normals_, "normal");
        if (keyword == "vt") return vector(words, 1, 3, uvs_, "texture coordinate");
        if (keyword == "f") return face(words);
        if (keyword == "o" || keyword == "g" || keyword == "s" || keyword == "l" || keyword == "mtllib" ||
            keyword == "usemtl")
            return true;
        return fail("unknown statement '" + std::string(keyword) + "'");
    }

    bool finish() {
        // An accepted face adds at least one triangle, so an empty index list means there was no
        // face at all.
        if (indices_.empty()) {
            error_ = std::string(sourceName_) + ": no faces";
            return false;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& message) {
        error_ = std::string(sourceName_) + ":" + std::to_string(lineNumber_) + ": " + message;
        return false;
    }

    bool vector(const std::vector<std::string_view>& words, size_t minCount, size_t maxCount,
                std::vector<Vec3>& out, const char* what) {
        size_t count = words.size() - 1;
        if (count < minCount || count > maxCount)
            return fail(std::string(what) + " needs " + std::to_string(minCount) +
                        (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " +
                        std::to_string(count));
        float values[3] = {0, 0, 0};
        // Numbers past the third must still be valid but are dropped. Missing ones stay 0: "vt
        // 0.5" is stored as (0.5, 0, 0).
        for (size_t i = 1; i < words.size(); ++i) {
            auto value = parseFloat(words[i]);
            if (!value) return fail("'" + std::string(words[i]) + "' is not a number");
            if (i <= 3) values[i - 1] = *value;
        }
        out.push_back({values[0], values[1], values[2]});
        return true;
    }

    // Resolves a 1-based (or negative, counted from the end) OBJ index.
    bool resolve(std::string_view word, size_t count, const char* what, long& out) {
        auto index = parseIndex(word);
        if (!index) return fail("'" + std::string(word) + "' is not a " + what + " index");
        long n = static_cast<long>(count);
        // With 8 entries defined, 1 becomes 0, -1 becomes 7 (the latest entry), and -9 becomes -1
        // and is refused. Negative indices depend on the table size at this line, so they cannot
        // be resolved later.
        long resolved = *index > 0 ? *index - 1 : n + *index;
        if (*index == 0 || resolved < 0 || resolved >= n)
            return fail(std::string(what) + " index " + std::to_string(*index) + " is out of range (" +
                        std::to_string(count) + " defined so far)");
        out = resolved;
        return true;
    }

    bool corner(std::string_view word, Corner& out) {
        std::string_view parts[3];
        size_t partCount = 0;
        size_t start = 0;
        while (true) {
            size_t slash = word.find('/', start);
            // Tested before storing, so a fourth part such as in "1/2/3/4" cannot write past the
            // array.
            if (partCount == 3) return fail("face corner '" + std::string(word) + "' has too many parts");
            parts[partCount++] = word.substr(start, slash == std::string_view::npos ? slash : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        if (!resolve(parts[0], positions_.size(), "vertex", out.position)) return false;
        // An empty middle part is allowed: "7//3" splits into "7", "" and "3", and uv stays -1.
        if (partCount > 1 && !parts[1].empty() &&
            !resolve(parts[1], uvs_.size(), "texture coordinate", out.uv))
            return false;
        if (partCount > 2) {
            if (parts[2].empty()) return fail("face corner '" + std::string(word) + "' has an empty normal");
            if (!resolve(parts[2], normals_.size(), "normal", out.normal)) return false;
        }
        return true;
    }

    bool face(const std::vector<std::string_view>& words) {
        if (words.size() < 4)
            return fail("face needs at least 3 corners, found " + std::to_string(words.size() - 1));
        std::vector<Corner> corners(words.size() - 1);
        // One corner without a normal is enough to give the whole face a flat one; given and
        // computed normals are not mixed within a face.
        bool allNormals = true;
        for (size_t i = 1; i < words.size(); ++i) {
            if (!corner(words[i], corners[i - 1])) return false;
            allNormals = allNormals && corners[i - 1].normal >= 0;
        }

        // Newell's method gives a sensible normal for quads that are not quite planar.
        Vec3 flat;
        if (!allNormals) {
            // Sums over the edges, with the modulo closing the last one back to the first corner.
            // For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0 only the third edge adds
            // anything, 1 * 2 in z, so the normal is +z, the side from which the corners run
            // counter-clockwise.
            for (size_t i = 0; i < corners.size(); ++i) {
                Vec3 a = positions_[static_cast<size_t>(corners[i].position)];
                Vec3 b = positions_[static_cast<size_t>(corners[(i + 1) % corners.size()].position)];
                flat += {(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
            }
            flat = flat.normalized();
            // Corners that enclose no area, such as three on one line, give no direction, so up
            // stands in to keep a unit normal.
            if (flat.sqrLength() == 0) flat = Vec3::up();
        }

        std::vector<std::uint32_t> ids;
        for (const Corner& c : corners) {
            MeshVertex vertex;
            vertex.position = positions_[static_cast<size_t>(c.position)];
            if (c.uv >= 0) {
                Vec3 uv = uvs_[static_cast<size_t>(c.uv)];
                // OBJ puts v = 0 at the bottom of the image, textures here at the top.
                vertex.uv = {uv.x, 1.0f - uv.y};
            }
            vertex.normal = allNormals ? normals_[static_cast<size_t>(c.normal)].normalized() : flat;
            if (allNormals) {
                // Corners sharing every index share one vertex.
                auto key = std::make_tuple(c.position, c.uv, c.normal);
                // The index offered is the one the vertex would get if appended. When the key is
                // already known, the stored index is used and nothing is added, so the push must
                // follow only a real insertion.
                auto [it, inserted] = shared_.try_emplace(key, static_cast<std::uint32_t>(vertices_.size()));
                if (inserted) vertices_.push_back(vertex);
                ids.push_back(it->second);
            } else {
                // Flat corners are not shared, because a neighbouring face at the same position
                // usually needs a different normal.
                ids.push_back(static_cast<std::uint32_t>(vertices_.size()));
                vertices_.push_back(vertex);
            }
        }
        // A fan around the first corner: five corners give (0,1,2), (0,2,3) and (0,3,4). This
        // covers the polygon correctly only if it is convex.
        for (size_t i = 1; i + 1 < ids.size(); ++i)
            indices_.insert(indices_.end(), {ids[0], ids[i], ids[i + 1]});
        return true;
    }

    std::string_view sourceName_;
    std::vector<MeshVertex>& vertices_;
    std::vector<std::uint32_t>& indices_;
    // Texture coordinates are kept as Vec3 too, so that vector() can fill all three tables.
    std::vector<Vec3> positions_, normals_, uvs_;
    // Lives as long as the Reader, so corners are shared between faces across the whole text.
    std::map<std::tuple<long, long, long>, std::uint32_t> shared_;
    std::string error_;
    int lineNumber_ = 0;
};

} // namespace

bool ObjParser::parse(std::string_view text, std::string_view sourceName, std::vector<MeshVertex>& vertices,
                      std::vector<std::uint32_t>& indices, std::string& error) {
    // Needed because new vertices are numbered by the list's size and finish() judges by the index
    // list being empty.
    vertices.clear();
    indices.clear();
    Reader reader(sourceName, vertices, indices);
    int lineNumber = 0;
    size_t start = 0;
    // The bound includes text.size(), so empty text or text ending in a newline yields one last
    // blank line, which is accepted. The break below ends the loop when no newline is left.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // splitWords does not treat '\r' as a separator, so with Windows line ends the last number
        // would otherwise fail to parse.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!reader.line(line, ++lineNumber)) {
            error = reader.error();
            return false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!reader.finish()) {
        error = reader.error();
        return false;
    }
    return true;
}

} // namespace engine
