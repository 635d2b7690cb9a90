#include "support/WallpaperFixtures.h"

#include <nlohmann/json.hpp>

#include "support/Fixture.h"

namespace klarvesta::testing {

Value dict(std::vector<std::pair<std::string, Value>> entries) { return Value::makeDictionary(std::move(entries)); }
Value array(std::vector<Value> items) { return Value::makeArray(std::move(items)); }
Value text(const std::string& s) { return Value::makeString(s); }

Value encoded(const Value& value, plist::Format format) { return Value::makeData(plist::serialize(value, format)); }

Value aerialsConfiguration(const std::string& assetID) { return encoded(dict({{"assetID", text(assetID)}})); }

Value choice(const std::string& provider, const Value& configuration) {
    return dict({{"Configuration", configuration}, {"Files", array({})}, {"Provider", text(provider)}});
}

Value choiceWithoutConfiguration(const std::string& provider) {
    return dict({{"Files", array({})}, {"Provider", text(provider)}});
}

Value content(std::vector<Value> choices, const Value& shuffle) {
    return dict({{"Choices", array(std::move(choices))}, {"Shuffle", shuffle}});
}

Value store(const Value& desktopContent, const Value& idleContent) {
    Value displays = dict({{"Desktop", dict({{"Content", desktopContent}})},
                           {"Idle", dict({{"Content", idleContent}})},
                           {"Type", text("individual")}});
    Value systemDefault =
        dict({{"Desktop", dict({{"Content", content({choice(kImageProvider, encoded(dict({})))})}})}});
    return dict({{"AllSpacesAndDisplays", displays}, {"Spaces", dict({})}, {"SystemDefault", systemDefault}});
}

std::string storeBytes(const Value& root, plist::Format format) { return plist::serialize(root, format); }

void writeCatalog(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, label] : assets) {
        nlohmann::json asset{{"id", id}, {"shotID", "X"}};
        if (!label.empty()) asset["accessibilityLabel"] = label;
        list.push_back(asset);
    }
    writeFile(path, nlohmann::json{{"assets", list}, {"version", 1}}.dump());
}

}  // namespace klarvesta::testing
