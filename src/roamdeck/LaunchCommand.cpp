#include "LaunchCommand.h"

#include "FileStart.h"
#include "PortableAppIni.h"

#include "config/ExecLine.h"
#include "config/KeyFile.h"

#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <set>
#include <system_error>

namespace tavlets::roamdeck {

namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ReadStart(const std::string& path, std::size_t limit) {
    return ReadFileStart(path, limit).value_or(std::string());
}

std::string RealPath(const std::string& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? std::string() : real.string();
}

bool IsScript(const std::string& path) {
    return !path.empty() && ReadStart(path, 2) == "#!";
}

// path as it stands when absolute, else inside folder.
std::string InFolder(const std::string& folder, const std::string& path) {
    return fs::path(path).is_absolute() ? path
                                        : (fs::path(folder) / path).lexically_normal().string();
}

void FromDesktopEntry(const TProgramsRec& rec, LaunchCommand& command) {
    const std::string where = "\"" + rec.program + "\"";
    const config::KeyFile entry(ReadStart(rec.program, kMaxIniBytes));
    const std::string group = "Desktop Entry";
    const std::string type = entry.Get(group, "Type").value_or("Application");
    const auto exec = entry.Get(group, "Exec");
    const auto words = exec ? config::SplitExecLine(*exec) : std::nullopt;
    if (type != "Application" || !words || words->empty()) {
        command.error = where + " names no program to start";
        return;
    }
    static const std::set<std::string> kFieldCodes = {"%f", "%F", "%u", "%U", "%d", "%D", "%n",
                                                      "%N", "%v", "%m", "%i", "%c", "%k"};
    for (const std::string& word : *words) {
        if (kFieldCodes.count(word) == 0) {
            command.arguments.push_back(word);
        }
    }
    if (command.arguments.empty()) {
        command.error = where + " names no program to start";
        return;
    }
    const std::string program = command.arguments.front();
    command.arguments.erase(command.arguments.begin());
    if (program.find('/') != std::string::npos) {
        command.program = InFolder(rec.folder, program);
        command.runningFile = RealPath(command.program);
    } else {
        command.program = program;
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
        command.runningFile = found.isEmpty() ? std::string() : RealPath(found.toStdString());
    }
    const std::string path = entry.Get(group, "Path").value_or(std::string());
    command.workingFolder = path.empty() ? rec.folder : InFolder(rec.folder, path);
}

} // namespace

LaunchCommand CommandFor(const TProgramsRec& rec) {
    LaunchCommand command;
    if (EndsWith(rec.program, ".desktop")) {
        FromDesktopEntry(rec, command);
    } else {
        command.program = rec.program;
        command.workingFolder = rec.folder;
        command.runningFile = RealPath(rec.program);
    }
    command.script = IsScript(command.runningFile);
    return command;
}

bool IsRunning(const LaunchCommand& command, const std::vector<platform::ProcessInfo>& processes) {
    if (command.runningFile.empty()) {
        return false;
    }
    for (const platform::ProcessInfo& process : processes) {
        if (process.executable == command.runningFile) {
            return true;
        }
        if (!command.script) {
            continue;
        }
        // "#!/bin/sh" runs as: /bin/sh script...; "#!/usr/bin/env sh" as: env sh script...
        for (std::size_t i = 1; i <= 2 && i < process.arguments.size(); ++i) {
            const std::string& argument = process.arguments[i];
            if (!argument.empty() && argument.front() == '/' &&
                (argument == command.runningFile || RealPath(argument) == command.runningFile)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace tavlets::roamdeck
