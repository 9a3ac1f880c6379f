#include "platform/file_identity.h"

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

fs::path Place(const fs::path& path) {
    // Resolved by the system from the absolute path as it stands: simplified
    // as text first, "L/../a" would become "a", where the system takes the
    // parent of the directory that the link L leads to.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path.lexically_normal();
    const fs::path place = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : place;
}

}  // namespace

// The names that `path` leads through: itself, then the target of each
// symbolic link in turn (at most 40, as the systems follow).
std::vector<fs::path> LinkChain(const fs::path& path) {
    std::vector<fs::path> chain{path};
    for (int hop = 0; hop < 40; ++hop) {
        const fs::path& current = chain.back();
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        chain.push_back(target.is_absolute() ? target : current.parent_path() / target);
    }
    return chain;
}

fs::path FollowLinks(const fs::path& path) { return LinkChain(path).back(); }

fs::path OutputPlace(const fs::path& path) { return Place(FollowLinks(path)); }

bool SameOutputFile(const fs::path& a, const fs::path& b) {
    // Existing files as the system resolves them (it also knows links that
    // name no path, such as /dev/stdout on a pipe).
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    // Not there yet: the same place after resolving the directories (from
    // the absolute path: a relative one without an existing part would stay
    // as it is, "a" apart from "./a"), compared as the file system compares
    // names.
    return SameFileName(OutputPlace(a), OutputPlace(b));
}

bool IsDeviceOrPipe(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}
