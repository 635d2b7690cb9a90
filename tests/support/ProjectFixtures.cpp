/*
 * Test fixtures for project discovery. FakeLsof writes a shell script into its own folder and
 * points the running-tool monitor at it; each run records its arguments and a call line, then
 * prints the canned output. RenamedProcess runs a copy of an executable under a chosen name in a
 * chosen working directory, and uses a close-on-exec pipe to confirm the exec before returning.
 * The remaining helpers look up findings by path and write the project files that discoverers look
 * for.
 */
#include "support/ProjectFixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "discovery/RunningToolMonitorInternal.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta::testing {
namespace {

// A file that cannot be opened reads as an empty text, so calls() is 0 before the first run.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace

FakeLsof::FakeLsof(const std::string& output, int exitStatus) {
    writeFile(dir_ / "output", output);
    // printf writes one argument per line and overwrites the arguments file, so only the latest
    // call is kept. Each run appends one "run" line to calls, then prints output and exits with
    // the given status.
    const std::string script = "#!/bin/sh\n"
                               "printf '%s\\n' \"$@\" > '" + (dir_ / "arguments") + "'\n"
                               "echo run >> '" + (dir_ / "calls") + "'\n"
                               "cat '" + (dir_ / "output") + "'\n"
                               "exit " + std::to_string(exitStatus) + "\n";
    writeFile(dir_ / "lsof", script);
    setMode(dir_ / "lsof", 0755);
    // The script is made executable before the monitor is pointed at it; the destructor resets the
    // path to "".
    running_tools::setLsofPath(dir_ / "lsof");
}

FakeLsof::~FakeLsof() { running_tools::setLsofPath(""); }

// Counts newlines, one per run of the script.
int FakeLsof::calls() const {
    const std::string text = readText(dir_ / "calls");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> FakeLsof::lastArguments() const {
    std::vector<std::string> arguments;
    std::istringstream in(readText(dir_ / "arguments"));
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    return arguments;
}

// Writes one process in lsof's field output: p for the pid, c for the command, f for the
// descriptor (cwd) and n for its name. lsofRecord(42, "node", "/p") gives
// "p42\ncnode\nfcwd\nn/p\n".
std::string lsofRecord(int pid, const std::string& command, const std::string& directory) {
    return "p" + std::to_string(pid) + "\nc" + command + "\nfcwd\nn" + directory + "\n";
}

RenamedProcess::RenamedProcess(const std::string& executable, const std::string& name,
                               const std::string& workingDirectory, const std::vector<std::string>& arguments) {
    const std::string copy = dir_ / name;
    // copy_file with default options throws when the destination already exists, so each name can
    // be used once per fixture folder.
    std::filesystem::copy_file(executable, copy);
    setMode(copy, 0755);
    // argv[0] is the copy's path; execv needs non-const pointers but does not change the strings,
    // which stay alive in the child until the exec.
    std::vector<char*> argv{const_cast<char*>(copy.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The write end closes on exec: end of file on the read end means the exec happened.
    int execSignal[2];
    if (::pipe2(execSignal, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(execSignal[0]);
        // When chdir or execv fails, the child writes a byte before exiting with 127, which the
        // parent reads as failure.
        if (::chdir(workingDirectory.c_str()) == 0) ::execv(copy.c_str(), argv.data());
        const char failed = 1;
        (void)!::write(execSignal[1], &failed, 1);
        ::_exit(127);
    }
    ::close(execSignal[1]);
    char byte = 0;
    ssize_t n;
    // Reads are retried on EINTR. A result of 0 is end of file, meaning the exec closed the write
    // end; a byte or any other error makes the constructor throw.
    while ((n = ::read(execSignal[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(execSignal[0]);
    if (n != 0) throw std::runtime_error("could not start " + copy + " in " + workingDirectory);
}

RenamedProcess::~RenamedProcess() {
    // Only a started child is killed, and waitpid reaps it so no zombie is left.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

// Returns the first item with exactly this path, or nullptr. The pointer refers into items and is
// valid only while that vector is unchanged.
const FolderItem* findingAt(const std::vector<FolderItem>& items, const std::string& path) {
    for (const auto& item : items)
        if (item.path == path) return &item;
    return nullptr;
}

std::vector<std::string> pathsOf(const std::vector<FolderItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.path);
    return out;
}

void writePackageJson(const std::string& folder, const std::string& name,
                      const std::vector<std::string>& devDependencies) {
    std::string json = "{";
    // Nothing is escaped. Name "app" with devDependencies {"vite"} gives {"name": "app",
    // "devDependencies": {"vite": "^1.0.0"}}, and an empty name leaves the key out.
    if (!name.empty()) json += "\"name\": \"" + name + "\", ";
    json += "\"devDependencies\": {";
    for (std::size_t i = 0; i < devDependencies.size(); ++i)
        json += (i ? ", \"" : "\"") + devDependencies[i] + "\": \"^1.0.0\"";
    json += "}}";
    writeFile(paths::append(folder, "package.json"), json);
}

void makeViteDist(const std::string& dist, const std::string& asset) {
    // The page's script tag points at /assets/<asset>, the same file written below with 8192
    // bytes, so the output links to an asset that exists.
    writeFile(paths::append(dist, "index.html"),
              "<!doctype html><script type=\"module\" crossorigin src=\"/assets/" + asset + "\"></script>\n");
    makeAllocatedFile(paths::append(dist, "assets/" + asset), 8192);
}

void makeXcodeProject(const std::string& projectFolder, const std::string& name) {
    writeFile(paths::append(projectFolder, name + ".xcodeproj/project.pbxproj"), "// !$*UTF8*$!\n{}\n");
}

void makeExportedApp(const std::string& appPath) {
    writePlist(paths::append(appPath, "Contents/Info.plist"),
               plist::Value::makeDictionary({{"CFBundleExecutable", plist::Value::makeString("App")}}),
               plist::Format::xml);
    makeAllocatedFile(paths::append(appPath, "Contents/MacOS/App"), 16384);
}

std::string viteFixtureDirectory() {
    // A non-empty environment value wins. Otherwise the folder is found from the test binary's
    // grandparent, so /b/tests/unit gives /b/fixtures/vite; when /proc/self/exe cannot be read,
    // the result is empty.
    if (const char* configured = std::getenv("KLARVESTA_VITE_FIXTURE"); configured && *configured) return configured;
    std::error_code ec;
    auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (binary.parent_path().parent_path() / "fixtures" / "vite").string();
}

}  // namespace klarvesta::testing
