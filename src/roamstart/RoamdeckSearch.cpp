#include "RoamdeckSearch.h"

#include <filesystem>
#include <system_error>

namespace tavlets::roamstart {

namespace {

namespace fs = std::filesystem;

// from + relative, resolved by name; ".." at the drive's root stays at the
// root, as a full path on a drive is formed.
fs::path Resolve(const fs::path& root, const fs::path& from, const fs::path& relative) {
    const fs::path normalRoot = root.lexically_normal();
    fs::path at = from.lexically_normal();
    if (!at.has_filename() && at.has_relative_path()) {
        at = at.parent_path(); // "/media/X/Other/" -> "/media/X/Other"
    }
    for (const fs::path& part : relative) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            const fs::path rootRelative = at.lexically_relative(normalRoot);
            const bool atRoot = rootRelative.empty() || rootRelative == ".";
            if (!atRoot && at.has_relative_path()) {
                at = at.parent_path();
            }
            continue;
        }
        at /= part;
    }
    return at.lexically_normal();
}

} // namespace

std::vector<std::string> RoamdeckCandidates(const std::string& selfFolder,
                                            const std::string& driveRoot) {
    const fs::path root(driveRoot);
    const fs::path self(selfFolder);
    const std::vector<fs::path> places = {
        Resolve(root, root, "Apps/Roamdeck/Roamdeck"),
        Resolve(root, self, "../Apps/Roamdeck/Roamdeck"),
        Resolve(root, self, "../Roamdeck/Roamdeck"),
        Resolve(root, self, "../Roamdeck"),
        Resolve(root, self, "./Roamdeck"),
    };
    std::vector<std::string> candidates;
    for (const fs::path& place : places) {
        candidates.push_back(place.string());
        candidates.push_back(place.string() + ".exe");
    }
    return candidates;
}

std::optional<std::string> FindRoamdeck(const std::string& selfFolder,
                                        const std::string& driveRoot) {
    for (const std::string& candidate : RoamdeckCandidates(selfFolder, driveRoot)) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tavlets::roamstart
