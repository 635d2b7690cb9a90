// One group key per plug-in finding: findings linked by a shared bundle or declared key
// (transitively) share the smallest candidate key of their members.
#include <map>
#include <numeric>

#include "discovery/AudioPluginScannerInternal.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Union-find over positions of the findings list.
class LinkedSets {
public:
    // Each position starts as the root of its own set.
    explicit LinkedSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }

    // Path halving: each step points a node at its grandparent, so later lookups along the same
    // chain take fewer steps.
    std::size_t root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }

    // Hangs the root of `a` under the root of `b`. Linking two members of one set only points that
    // root at itself, so repeated links are harmless.
    void link(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

private:
    std::vector<std::size_t> parent_;
};

// An already resolved key comes first, then the bundle key, and the name key only when there is no
// bundle key.
std::string candidateKey(const AudioPluginMetadata& metadata) {
    if (metadata.resolvedGroupKey) return *metadata.resolvedGroupKey;
    if (auto key = metadata.bundleGroupKey()) return *key;
    return metadata.nameGroupKey();
}

void linkByKeys(const std::vector<FolderItem>& items, LinkedSets& sets) {
    // Maps each bundle or declared key to the first finding that carries it. A later finding with
    // the same key is linked to that first one, so findings chained through different keys end in
    // one set. Findings without plug-in metadata never take part.
    std::map<std::string, std::size_t> firstWithKey;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].audioPlugin) continue;
        for (const auto& key : {items[i].audioPlugin->bundleGroupKey(), items[i].audioPlugin->declaredGroupKey()}) {
            if (!key) continue;
            auto [it, inserted] = firstWithKey.emplace(*key, i);
            if (!inserted) sets.link(i, it->second);
        }
    }
}

}  // namespace

std::vector<FolderItem> audio_plugin::resolveGroupKeys(std::vector<FolderItem> items) {
    LinkedSets sets(items.size());
    linkByKeys(items, sets);

    std::map<std::size_t, std::string> groupKey;  // root -> smallest candidate key
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].audioPlugin) continue;
        std::string candidate = candidateKey(*items[i].audioPlugin);
        auto [it, inserted] = groupKey.emplace(sets.root(i), candidate);
        // Keeps the smallest candidate by text::less, so the result does not depend on the order
        // of the findings.
        if (!inserted && text::less(candidate, it->second)) it->second = candidate;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // at() always finds an entry here: the loop above added the root of every finding that has
        // plug-in metadata.
        if (items[i].audioPlugin) items[i].audioPlugin->resolvedGroupKey = groupKey.at(sets.root(i));
    }
    return items;
}

}  // namespace klarvesta
