#include "TPrefHelper.h"

#include "config/IniFile.h"
#include "config/MachineDefaults.h"
#include "config/RegHive.h"
#include "config/StartupEntry.h"

#include <cerrno>
#include <memory>

namespace tavlets::tools {

namespace {

int CodeOf(const platform::FileError& error) {
    return error.code != 0 ? error.code : EIO;
}

} // namespace

TPrefHelper::TPrefHelper(platform::FileSystem& files, HelperPlaces places, AsCaller asCaller)
    : files_(files), places_(std::move(places)), asCaller_(std::move(asCaller)) {}

int TPrefHelper::Run(const HelperCommand& command, std::string& message) {
    try {
        switch (command.task) {
        case HelperTask::SetStartup:
            return SetStartup(command, message);
        case HelperTask::DelStartup:
            return DelStartup(message);
        case HelperTask::PrefsLocation:
            return PrefsLocation(command, message);
        case HelperTask::PrefsDefault:
            return PrefsDefault(command, message);
        }
    } catch (const platform::FileIOError& error) {
        message = error.what();
        return error.Code() != 0 ? error.Code() : EIO;
    } catch (const std::exception& error) {
        message = error.what();
        return EIO;
    }
    return EINVAL;
}

int TPrefHelper::SetStartup(const HelperCommand& command, std::string& message) {
    const std::string text = config::StartupEntryText(
        places_.program,
        config::StartupArguments(command.useDelay, command.delay, command.parameters));
    platform::FileError error;
    if (!files_.CreateDirectories(places_.autostartFolder, error) ||
        !files_.WriteAllAtomic(places_.autostartFolder + config::kStartupEntryName, text, error)) {
        message = error.message;
        return CodeOf(error);
    }
    return 0;
}

int TPrefHelper::DelStartup(std::string& message) {
    const std::string entry = places_.autostartFolder + config::kStartupEntryName;
    platform::FileError error;
    if (files_.Exists(entry) && !files_.Remove(entry, error)) {
        message = error.message;
        return CodeOf(error);
    }
    return 0;
}

int TPrefHelper::PrefsLocation(const HelperCommand& command, std::string& message) {
    config::IniFile file(files_, places_.prefLocationFile);
    file.Refresh();
    for (const std::string& problem : file.TakeProblems()) {
        message += problem + "\n";
    }
    file.Write("Preferences", "Location", std::to_string(command.location));
    file.Flush(config::SyncedFile::IfDamaged::Replace);
    return 0;
}

int TPrefHelper::PrefsDefault(const HelperCommand& command, std::string& message) {
    auto user = std::make_unique<config::RegHive>(files_, places_.userHive, "HKEY_CURRENT_USER",
                                                  platform::Readers::OwnerOnly);
    int readError = 0;
    std::string readMessage;
    const int asCaller = asCaller_([&] {
        if (!places_.namedUserFolder.empty() && !files_.IsOwnFolder(places_.namedUserFolder)) {
            readError = EACCES;
            readMessage = "the settings folder " + places_.namedUserFolder +
                          " is not the calling user's own folder, closed to others";
            return;
        }
        try {
            user->Refresh();
        } catch (const platform::FileIOError& error) {
            readError = error.Code() != 0 ? error.Code() : EIO;
            readMessage = error.what();
        }
    });
    if (asCaller != 0 || readError != 0) {
        message = asCaller != 0 ? "cannot take the calling user's rights" : readMessage;
        return asCaller != 0 ? asCaller : readError;
    }
    user->TakeProblems(); // what cannot be read is not copied
    config::RegHive machine(files_, places_.machineHive, "HKEY_LOCAL_MACHINE");
    machine.Refresh();
    machine.TakeProblems(); // a damaged file is kept beside the new one
    config::CopyGroupsToMachine(*user, machine, command.groups);
    machine.Flush(config::SyncedFile::IfDamaged::Replace);
    return 0;
}

} // namespace tavlets::tools
