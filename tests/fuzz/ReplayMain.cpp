// Runs a fuzz target's entry point once on every file of the folders (or files) named on
// the command line, so that the committed corpus, every crash input included, is replayed
// as a regression test. Each input must finish within a time and memory limit, on a stack
// of 1 MB (a worker thread's may be smaller than the main thread's); an input past any of
// them ends the run as failed. No input at all is a failure too.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr unsigned kSecondsPerInput = 30;
constexpr rlim_t kAddressSpaceBytes = rlim_t{2} * 1024 * 1024 * 1024;
constexpr std::size_t kStackBytes = 1024 * 1024;

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& argument) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(argument)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argument))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(argument)) {
        inputs.push_back(argument);
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* currentInput = "";

void onTimeout(int) {
    // Only async-signal-safe calls here.
    const char message[] = "fuzz replay: an input ran past the time limit: ";
    (void)!::write(2, message, sizeof message - 1);
    (void)!::write(2, currentInput, std::char_traits<char>::length(currentInput));
    (void)!::write(2, "\n", 1);
    ::_exit(1);
}

void* runInput(void* bytes) {
    const auto* input = static_cast<const std::string*>(bytes);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input->data()), input->size());
    return nullptr;
}

void runOnSmallStack(const std::string& bytes) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, runInput, const_cast<std::string*>(&bytes)) != 0) {
        std::fprintf(stderr, "fuzz replay: could not start a thread\n");
        std::exit(1);
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace

int main(int argc, char** argv) {
    rlimit limit{kAddressSpaceBytes, kAddressSpaceBytes};
    ::setrlimit(RLIMIT_AS, &limit);
    std::signal(SIGALRM, onTimeout);
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& path : inputsOf(argv[i])) {
            std::string bytes = contentsOf(path);
            std::string name = path.string();
            currentInput = name.c_str();
            ::alarm(kSecondsPerInput);
            runOnSmallStack(bytes);
            ::alarm(0);
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "fuzz replay: no input found\n");
        return 1;
    }
    std::printf("fuzz replay: %zu inputs ran\n", count);
    return 0;
}
