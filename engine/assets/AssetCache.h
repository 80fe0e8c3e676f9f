#pragma once

#include "engine/reflect/Asset.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Loads assets named by a path relative to the content directory and keeps one
// instance per path, so every field that names "clips/click.wav" shares it.
// Loaders are registered per asset type (the AssetType of the class) by the
// set-up (registerEngine), before the first load.
class AssetCache {
public:
    // Reads the file and returns the asset, or null with `error` set.
    using Loader =
        std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

    explicit AssetCache(Engine& engine);

    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    void registerLoader(std::string assetType, Loader loader);
    bool hasLoader(std::string_view assetType) const;

    // The asset at `path` (relative to the root) as `assetType`: the cached
    // instance, or a fresh load. Null with `error` set when the path is unsafe
    // (absolute, or leaving the root), there is no loader, the load fails, or
    // the path was already loaded as another type.
    std::shared_ptr<Asset> load(std::string_view path, std::string_view assetType, std::string& error);
    template <class A> std::shared_ptr<A> load(std::string_view path, std::string& error) {
        return std::dynamic_pointer_cast<A>(load(path, A::AssetType, error));
    }
    // As above; a failure is written to the engine log.
    template <class A> std::shared_ptr<A> load(std::string_view path) {
        std::string error;
        auto asset = load<A>(path, error);
        if (!asset) logError(error);
        return asset;
    }

    // The cached asset at `path`, or null.
    std::shared_ptr<Asset> find(std::string_view path) const;
    // Every asset loaded so far, in path order.
    std::vector<std::shared_ptr<Asset>> loaded() const;
    // Forgets every cached asset and failure (loaders stay).
    void clear() { entries_.clear(); }

    // What was cached at one path, taken out by forget() and put back by restore().
    struct Cached {
        std::string path;
        std::string type;
        std::shared_ptr<Asset> asset;
        std::string error;
    };
    // Forgets the asset (or failure) cached at `path`, so the next load reads the file
    // again (a file changed on disk). Nothing when nothing is cached there.
    std::optional<Cached> forget(std::string_view path);
    // Puts a forgotten entry back, replacing whatever was cached there since.
    void restore(Cached cached);

    // The cache key of a content path ("a/./b.wav" -> "a/b.wav"), or "" when it is unsafe.
    static std::string normalize(std::string_view path);
    // "" when `root`/`key`, with every symbolic link on the way followed, is still inside
    // `root` (itself resolved the same way); otherwise the problem, naming the path and
    // where it leads.
    static std::string leavesRoot(const std::filesystem::path& root, std::string_view key);

private:
    struct Entry {
        std::string type;
        std::shared_ptr<Asset> asset;
        std::string error;
        bool loading = false;
    };
    void logError(const std::string& error);

    Engine& engine_;
    std::filesystem::path root_;
    std::map<std::string, Loader, std::less<>> loaders_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace engine
