#pragma once
// The folder and the name of a path written with '/'.

#include <string>

namespace tavlets {

// The folder a path names a file in: "." when it names none, "/" for a file
// in the root.
inline std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// The file's name without its folder.
inline std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tavlets
