#include "ProgramFinder.h"

#include "PortableAppIni.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tavlets::roamdeck {

namespace {

namespace fs = std::filesystem;

bool EndsWithExe(const std::string& name) {
    if (name.size() <= 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".exe";
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

// The folders below appsFolder, by name.
std::vector<std::string> ProgramFolders(const std::string& appsFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(appsFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || it->is_symlink(kindError) ||
            !it->is_directory(kindError)) {
            continue;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return LessIgnoringCase(a, b) || (!LessIgnoringCase(b, a) && a < b);
    });
    return names;
}

} // namespace

std::string ProgramFile(const std::string& folder, const std::string& exe) {
    std::string relative = exe;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path path(relative);
    if (relative.empty() || path.is_absolute() || path.has_root_name()) {
        return {};
    }
    for (const fs::path& part : path) {
        if (part == "..") {
            return {};
        }
    }
    std::vector<std::string> tries;
    if (EndsWithExe(relative)) {
        tries.push_back(relative.substr(0, relative.size() - 4));
    }
    tries.push_back(relative);
    for (const std::string& name : tries) {
        const std::string full = (fs::path(folder) / name).lexically_normal().string();
        std::error_code error;
        if (fs::is_regular_file(full, error)) {
            return full;
        }
    }
    return {};
}

void SortForMenu(std::vector<TProgramsRec>& programs) {
    std::stable_sort(programs.begin(), programs.end(),
                     [](const TProgramsRec& a, const TProgramsRec& b) {
                         return LessIgnoringCase(a.name + a.folder, b.name + b.folder);
                     });
}

FoundPrograms GetPrograms(const std::string& appsFolder) {
    FoundPrograms found;
    for (const std::string& name : ProgramFolders(appsFolder)) {
        const std::string folder = appsFolder + name + "/";
        const PortableAppRead read = ReadPortableApp(folder + "PortableApp.ini");
        if (!read.exists) {
            continue;
        }
        if (!read.readable) {
            found.notes.push_back("\"" + folder + "PortableApp.ini\" cannot be read; left out.");
            continue;
        }
        for (const std::string& problem : read.problems) {
            found.notes.push_back("\"" + folder + "PortableApp.ini\" " + problem);
        }
        if (read.truncated) {
            found.notes.push_back("\"" + folder + "PortableApp.ini\" is larger than " +
                                  std::to_string(kMaxIniBytes / 1024) +
                                  " KB; only its start was read.");
        }
        if (read.info.exe.empty()) {
            continue;
        }
        const std::string program = ProgramFile(folder, read.info.exe);
        if (program.empty()) {
            continue;
        }
        if (static_cast<int>(found.programs.size()) >= kMaxPrograms) {
            found.notes.push_back("More than " + std::to_string(kMaxPrograms) + " programs: \"" +
                                  folder + "\" and the programs after it are left out.");
            break;
        }
        TProgramsRec rec;
        rec.number = static_cast<int>(found.programs.size()) + 1;
        rec.exe = read.info.exe;
        rec.name = read.info.name;
        rec.description = read.info.description;
        rec.folder = folder;
        rec.autoRun = read.info.autoRun;
        rec.program = program;
        found.programs.push_back(std::move(rec));
    }
    SortForMenu(found.programs);
    return found;
}

} // namespace tavlets::roamdeck
