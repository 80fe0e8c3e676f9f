/*
 * Turns content paths into shared asset instances, remembering failures as well as successes. A
 * load reduces the path to a key, answers from the entry map if it can, and otherwise checks for a
 * loader and for links out of the root before running the loader. The entry is marked as loading
 * meanwhile, which is how an asset that refers back to itself is caught. Taking an entry out and
 * putting it back lets a caller try a reload and return to the earlier state.
 */
#include "engine/assets/AssetCache.h"

#include "engine/core/Engine.h"

namespace engine {

AssetCache::AssetCache(Engine& engine) : engine_(engine) {}

void AssetCache::registerLoader(std::string assetType, Loader loader) {
    loaders_[std::move(assetType)] = std::move(loader);
}

std::optional<AssetCache::Cached> AssetCache::forget(std::string_view path) {
    auto it = entries_.find(normalize(path));
    // An entry still being loaded stays put, because load() comes back to it when the loader
    // returns.
    if (it == entries_.end() || it->second.loading) return std::nullopt;
    // Copied before the erase, since the iterator's key and values go with the entry.
    Cached cached{it->first, it->second.type, it->second.asset, it->second.error};
    entries_.erase(it);
    return cached;
}

void AssetCache::restore(Cached cached) {
    // A restored failure counts as cached too: the next load repeats its error without reading the
    // file.
    entries_[cached.path] = {std::move(cached.type), std::move(cached.asset), std::move(cached.error), false};
}

bool AssetCache::hasLoader(std::string_view assetType) const {
    return loaders_.find(assetType) != loaders_.end();
}

std::string AssetCache::normalize(std::string_view path) {
    // An embedded NUL would cut the name short where the system takes C strings.
    if (path.empty() || path.find('\0') != std::string_view::npos) return {};
    std::filesystem::path p{std::string(path)};
    // On Windows a path such as "C:a.wav" or "/a.wav" has a root part without being absolute,
    // hence three tests.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
    // Steps are folded before the check: "a/../b.wav" becomes "b.wav", while "a/../../b.wav"
    // becomes "../b.wav" and is refused.
    std::string key = p.lexically_normal().generic_string();
    // Stays inside the content directory: no step above it.
    if (key.empty() || key == "." || key == ".." || key.rfind("../", 0) == 0) return {};
    // A trailing slash names a folder, not a file.
    if (key.back() == '/') return {};
    return key;
}

std::string AssetCache::leavesRoot(const std::filesystem::path& root, std::string_view key) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    if (ec) return {}; // no such folder: the read itself reports it
    // The weak form accepts a path whose last parts do not exist, so a missing file is not
    // reported as a link problem.
    std::filesystem::path target = std::filesystem::weakly_canonical(root / std::string(key), ec);
    if (ec) return {};
    std::string rel = target.lexically_relative(base).generic_string();
    // With a base of /content, a target of /other/a.wav gives "../other/a.wav" and is refused. An
    // empty result means that no relative path exists, as between two drives, and is refused as
    // well.
    if (!rel.empty() && rel != ".." && rel.rfind("../", 0) != 0) return {};
    return "\"" + std::string(key) + "\" leads out of the content directory through a symbolic link (to \"" +
           target.string() + "\")";
}

std::shared_ptr<Asset> AssetCache::load(std::string_view path, std::string_view assetType,
                                        std::string& error) {
    std::string key = normalize(path);
    std::string type(assetType);
    if (key.empty()) {
        error =
            "asset path \"" + std::string(path) + "\" must be relative and stay inside the content directory";
        return nullptr;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (e.loading) {
            error = "asset \"" + key + "\" refers to itself while it is being loaded";
            return nullptr;
        }
        if (e.type != type) {
            error = "asset \"" + key + "\" is a " + e.type + ", not a " + type;
            return nullptr;
        }
        // A failed load is not tried again until forget() or clear() removes the entry.
        if (!e.asset) error = e.error;
        return e.asset;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        // Not cached, so the same load can succeed once a loader is registered.
        error = "no loader for assets of type " + type + " (asset \"" + key + "\")";
        return nullptr;
    }
    if (std::string outside = leavesRoot(root_, key); !outside.empty()) {
        error = "asset " + outside;
        entries_[key] = {type, nullptr, error, false};
        return nullptr;
    }
    // A copy: a loader may register further loaders while it runs.
    Loader fn = loader->second;
    // The placeholder must be in the map before the loader runs, so that a nested load of the same
    // key finds it.
    entries_[key] = {type, nullptr, {}, true};
    std::string loadError;
    std::shared_ptr<Asset> asset;
    try {
        asset = fn(root_ / key, loadError);
    } catch (const std::exception& ex) {
        // A standard exception becomes an ordinary load failure, and the entry still gets its
        // loading mark cleared below.
        loadError = ex.what();
    }
    Entry& e = entries_[key];
    e.loading = false;
    if (asset) {
        // The asset gets the normalised key, whichever spelling the caller used.
        asset->setPath(key);
        e.asset = asset;
    } else {
        e.error = "cannot load " + type + " \"" + key +
                  "\": " + (loadError.empty() ? "the loader failed" : loadError);
        error = e.error;
    }
    return asset;
}

std::shared_ptr<Asset> AssetCache::find(std::string_view path) const {
    // An unsafe path becomes the empty key, which load() never stores. Entries that failed or are
    // still loading hold no asset and also give null.
    auto it = entries_.find(normalize(path));
    return it == entries_.end() ? nullptr : it->second.asset;
}

std::vector<std::shared_ptr<Asset>> AssetCache::loaded() const {
    std::vector<std::shared_ptr<Asset>> out;
    for (auto& [key, e] : entries_)
        if (e.asset) out.push_back(e.asset);
    return out;
}

void AssetCache::logError(const std::string& error) {
    engine_.log().error(error);
}

} // namespace engine
