#include "TErrorReport.h"

#include "common/CallTrail.h"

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
    if (folder.empty()) {
        return false;
    }
    platform::FileSystem& files = globals_.Files();
    platform::FileError error;
    const std::string probe = folder + kProbeName;
    if (!files.Create(probe, platform::fm::OpenWrite, error)) {
        return false;
    }
    files.Remove(probe, error);
    return !files.Exists(probe);
}

void TErrorReport::InitialLocation() {
    const std::string temp = globals_.GetTempDir();
    if (FolderWritable(temp)) {
        UseFolder(temp);
        return;
    }
    const std::string documents = globals_.GetDocumentsDir(false);
    UseFolder(FolderWritable(documents) ? documents : std::string("/tmp/"));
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
        platform::FileError fileError;
        std::unique_ptr<platform::File> file =
            globals_.Files().Create(reportFile_, platform::fm::OpenWrite, fileError);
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
