#pragma once
// A chain of folders named "d", so deep that its paths outgrow PATH_MAX, built and removed
// through folder handles; a file "f" every `fileEvery` levels, starting at the top.
#include <cstdint>
#include <string>

namespace klarvesta::testing {

class DeepChain {
public:
    DeepChain(const std::string& top, int levels, int fileEvery);
    ~DeepChain();
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    // The allocated bytes of the chain's files.
    std::int64_t bytes() const { return bytes_; }

private:
    int levels_;
    int bottom_ = -1;
    std::int64_t bytes_ = 0;
};

}  // namespace klarvesta::testing
