#include "platform/TreeMeasure.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FolderMeasure.h"
#include "platform/MountIdentity.h"
#include "platform/WorkerPool.h"

namespace klarvesta::fs {
namespace {

// The folders still to be listed and the counts so far, shared by every thread that measures
// one tree. Folders are taken last in, first out, so the pending list stays short (it grows with
// the depth and width of the tree near the folders being listed, not with its size). The walk is
// over when no folder is pending and none is being listed.
class SharedMeasurement : public std::enable_shared_from_this<SharedMeasurement> {
public:
    SharedMeasurement(PendingFolder root, const MountKey& treeMount) : treeMount_(treeMount) {
        pending_.push_back(std::move(root));
    }

    // Run by the calling thread; returns once every folder has been listed.
    TreeSize measure(const TreeMeasureSettings& settings) {
        work(settings);
        std::lock_guard lock(mutex_);
        return {total_.bytes, total_.isComplete};
    }

private:
    // Takes and lists folders until the walk is over. With a pool in `settings`, asks it for help
    // once `foldersBeforeHelp` folders are listed and more are pending.
    void work(const TreeMeasureSettings& settings) {
        bool mayAskForHelp = settings.pool != nullptr && settings.pool->size() > 0;
        std::size_t listed = 0;
        Tally tally;
        std::vector<PendingFolder> found;
        std::unique_lock lock(mutex_);
        while (std::optional<PendingFolder> folder = next(lock)) {
            lock.unlock();
            measureFolder(std::move(*folder), treeMount_, tally, found);
            folder.reset();  // the folder's anchor may close now
            lock.lock();
            finishFolder(tally, found);
            if (mayAskForHelp && ++listed >= settings.foldersBeforeHelp && !pending_.empty()) {
                mayAskForHelp = false;
                lock.unlock();
                askForHelp(*settings.pool);
                lock.lock();
            }
        }
    }

    // The next folder to list, or nothing when the walk is over. Waits while other threads are
    // listing folders that may yield more.
    std::optional<PendingFolder> next(std::unique_lock<std::mutex>& lock) {
        ++waiting_;
        changed_.wait(lock, [this] { return over_ || !pending_.empty() || listing_ == 0; });
        --waiting_;
        if (over_) return std::nullopt;
        if (pending_.empty()) {
            over_ = true;
            changed_.notify_all();
            return std::nullopt;
        }
        PendingFolder folder = std::move(pending_.back());
        pending_.pop_back();
        ++listing_;
        return folder;
    }

    void finishFolder(Tally& tally, std::vector<PendingFolder>& found) {
        total_.bytes += tally.bytes;
        total_.isComplete = total_.isComplete && tally.isComplete;
        tally = {};
        for (PendingFolder& folder : found) pending_.push_back(std::move(folder));
        --listing_;
        if (listing_ == 0 && pending_.empty()) {
            changed_.notify_all();  // the walk is over
        } else {
            // This thread goes on with one of the folders it found; others may take the rest.
            const std::size_t forOthers = found.empty() ? 0 : found.size() - 1;
            for (std::size_t i = 0; i < std::min(forOthers, waiting_); ++i) changed_.notify_one();
        }
        found.clear();
    }

    // Each helper holds the measurement until it has seen it is over; one that starts late (its
    // pool busy elsewhere) finds it over and returns at once. Nobody waits for helpers.
    void askForHelp(platform::WorkerPool& pool) {
        for (unsigned i = 0; i < pool.size(); ++i)
            pool.submit([measurement = shared_from_this()] { measurement->work(TreeMeasureSettings{}); });
    }

    const MountKey treeMount_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PendingFolder> pending_;
    std::size_t listing_ = 0;  // folders being listed right now
    std::size_t waiting_ = 0;  // threads waiting for a folder
    bool over_ = false;
    Tally total_;
};

}  // namespace

TreeSize measureFolderTree(const std::string& path, const TreeMeasureSettings& settings) {
    std::optional<PendingFolder> root = openTreeRoot(path);
    if (!root) return {0, false};
    const std::optional<MountKey> treeMount = mountKeyAt(root->anchor->fd(), "");
    if (!treeMount) return {0, false};
    auto measurement = std::make_shared<SharedMeasurement>(std::move(*root), *treeMount);
    return measurement->measure(settings);
}

TreeSize measureFolderTree(const std::string& path) {
    return measureFolderTree(path, TreeMeasureSettings{&platform::WorkerPool::shared()});
}

}  // namespace klarvesta::fs
