#include "TErrorReport.h"

#include "common/CallTrail.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace tavlets::config {

namespace {

const std::string kProbeName = "5A0D2C63E1F94B7A8C3D6E2F1B0A9C8D7E6F5A4B";

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

TErrorReport::TErrorReport(Globals& globals, std::string programFileName)
    : globals_(globals), programFileName_(std::move(programFileName)) {}

void TErrorReport::UseFolder(const std::string& folder) {
    reportFile_ = WithSlash(folder) + "Error - " + programFileName_ + ".txt";
}

bool TErrorReport::FolderWritable(const std::string& folderText) {
    const std::string folder = WithSlash(folderText);
    platform::FileSystem& files = globals_.Files();
    // A folder others can write to may hold their links and files under our
    // names: nothing of ours is written there.
    if (folder.empty() || !files.IsOwnFolder(folder)) {
        return false;
    }
    platform::FileError error;
    const std::string probe = folder + kProbeName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (files.CreateNew(probe, error, platform::Readers::OwnerOnly)) {
            files.Remove(probe, error);
            return !files.Exists(probe);
        }
        // One left behind by a run that ended in between is ours: the folder is.
        if (error.code != EEXIST || !files.Remove(probe, error)) {
            return false;
        }
    }
    return false;
}

void TErrorReport::InitialLocation() {
    const std::string temp = globals_.GetTempDir();
    const std::string documents = globals_.GetDocumentsDir(false);
    // With neither, the report is not written rather than written where
    // others could read or replace it.
    UseFolder(FolderWritable(temp) || !FolderWritable(documents) ? temp : documents);
}

void TErrorReport::SetFatalErrorPath(const std::string& folder) {
    TrailBracket trail("FatalError.SetFatalErrorPath");
    bool made = false;
    try {
        made = globals_.ForceDirectoriesEx(folder);
    } catch (const std::exception& e) {
        trail.Record("Exception: FatalError.SetFatalErrorPath " + std::string(e.what()));
    }
    UseFolder(made && FolderWritable(folder) ? folder : globals_.GetTempDir());
}

bool TErrorReport::SaveError(const TStartSnapshot& snapshot, const TErrorDetails& error) {
    TrailBracket trail("FatalError.SaveError");
    try {
        std::string text = error.programPath + "\r\n";
        for (const std::string& argument : error.arguments) {
            text += argument + " ";
        }
        char address[16];
        std::snprintf(address, sizeof address, "0x%08X", unsigned(error.address));
        text += "\r\n\r\n" + error.dateTime + "\r\n" + snapshot.programVersion + "\r\n" +
                snapshot.systemVersion + "\r\n" + snapshot.systemName + "\r\n" +
                std::to_string(snapshot.totalMemoryKb) + "\r\n" +
                std::to_string(snapshot.availableMemoryKb) + "\r\n" +
                std::to_string(error.availableMemoryKb) + "\r\n\r\n" + error.className + "\r\n" +
                error.message + "\r\n" + address + "\r\n\r\n";
        for (const std::string& frame : error.stack) {
            text += frame + "\r\n";
        }
        // An earlier report is replaced by a new file, never written through
        // whatever stands at its name.
        platform::FileSystem& files = globals_.Files();
        platform::FileError fileError;
        files.Remove(reportFile_, fileError); // a link goes, not what it points to
        std::unique_ptr<platform::File> file =
            files.CreateNew(reportFile_, fileError, platform::Readers::OwnerOnly);
        if (!file) {
            throw platform::FileIOError(fileError.code, fileError.message);
        }
        file->WriteAt(0, text.data(), text.size());
        return true;
    } catch (const std::exception& e) {
        trail.Record("Exception: FatalError.SaveError " + std::string(e.what()));
        return false;
    }
}

} // namespace tavlets::config
