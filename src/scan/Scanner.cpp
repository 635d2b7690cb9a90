#include "scan/Scanner.h"

#include "model/AllocatedSize.h"

namespace klarvesta {

Scanner& Scanner::shared() {
    static Scanner* const instance = new Scanner();
    return *instance;
}

std::int64_t Scanner::measureSize(const std::string& path) {
    return allocatedSize(path).bytes;
}

}  // namespace klarvesta
