/*
 * Serves the compiled-in information list, decoded once on first use, unless a test has installed
 * a replacement through setMainInfo; one mutex guards that replacement.
 */
#include "platform/BundleInfo.h"

#include <mutex>
#include <utility>

namespace klarvesta::bundleinfo {
namespace {

#include "KlarvestaInfo.inc"

std::mutex gMutex;
std::optional<plist::Value> gOverride;

const plist::Value& compiledInfo() {
    // Decoded once, with thread-safe static initialization.
    static const plist::Value info = [] {
        auto decoded = plist::parse(kInfoPropertyListXml);
        return decoded && decoded->isDictionary() ? std::move(*decoded) : plist::Value::makeDictionary({});
    }();
    return info;
}

}  // namespace

plist::Value mainInfo() {
    std::lock_guard lock(gMutex);
    // Returns a copy, so a caller's value survives a later setMainInfo.
    return gOverride ? *gOverride : compiledInfo();
}

std::optional<std::string> text(const std::string& key) { return mainInfo().stringFor(key); }

std::string updateHost() { return kUpdateHost; }

void setMainInfo(std::optional<plist::Value> info) {
    std::lock_guard lock(gMutex);
    gOverride = std::move(info);
}

}  // namespace klarvesta::bundleinfo
