#pragma once
// Fixtures for the project scan: a stand-in for the list-open-files tool, a process that
// runs under a tool's name in a chosen working folder, and lookups in finding lists.
#include <sys/types.h>

#include <string>
#include <vector>

#include "model/FolderItem.h"
#include "support/Fixture.h"

namespace klarvesta::testing {

// Installs a shell script as the list-open-files tool for the lifetime of the object. The
// script prints `output` exactly, exits with `exitStatus`, and records each call.
class FakeLsof {
public:
    explicit FakeLsof(const std::string& output, int exitStatus = 0);
    ~FakeLsof();
    FakeLsof(const FakeLsof&) = delete;
    FakeLsof& operator=(const FakeLsof&) = delete;

    // How often the tool ran.
    int calls() const;
    // The arguments of the last run.
    std::vector<std::string> lastArguments() const;

private:
    TempDir dir_;
};

// Field output naming one process of `command` whose working folder is `directory`.
std::string lsofRecord(int pid, const std::string& command, const std::string& directory);

// A copy of `executable` named `name`, started with `arguments` in `workingDirectory`;
// killed and reaped on destruction. The constructor returns once the copy has replaced the
// forked child, so the process already shows its new name.
class RenamedProcess {
public:
    RenamedProcess(const std::string& executable, const std::string& name, const std::string& workingDirectory,
                   const std::vector<std::string>& arguments);
    ~RenamedProcess();
    RenamedProcess(const RenamedProcess&) = delete;
    RenamedProcess& operator=(const RenamedProcess&) = delete;

    pid_t pid() const { return pid_; }

private:
    TempDir dir_;
    pid_t pid_ = -1;
};

// The finding at `path`, or nullptr.
const FolderItem* findingAt(const std::vector<FolderItem>& items, const std::string& path);
std::vector<std::string> pathsOf(const std::vector<FolderItem>& items);

// A "package.json" with the given name (none when empty) and development dependencies.
void writePackageJson(const std::string& folder, const std::string& name, const std::vector<std::string>& devDependencies);

// A Vite "dist" folder: index.html with a module script naming assets/<asset>, and that asset.
void makeViteDist(const std::string& dist, const std::string& asset = "index-AbCdEf12.js");

// An Xcode project folder "<name>.xcodeproj" with its project.pbxproj.
void makeXcodeProject(const std::string& projectFolder, const std::string& name = "App");

// An exported application bundle whose Contents/Info.plist names an executable.
void makeExportedApp(const std::string& appPath);

// The folder holding the real Vite builds (KLARVESTA_VITE_FIXTURE, else build/fixtures/vite
// next to the test binary's folder).
std::string viteFixtureDirectory();

}  // namespace klarvesta::testing
