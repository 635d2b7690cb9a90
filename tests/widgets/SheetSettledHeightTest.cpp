// The confirmation sheet shows at its final height: from its first frame on, its finding list
// has the height it keeps once its rows are built and measured, whatever the findings (one
// short, a few with paths long enough to wrap, more than fit), so the sheet never jumps.
#include <gtest/gtest.h>

#include <QEvent>
#include <QScrollArea>

#include "PresentedSheet.h"

namespace klarvesta::testing {
namespace {

// Records the height of a widget each time it is painted.
class PaintedHeights : public QObject {
public:
    std::vector<int> heights;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) heights.push_back(static_cast<QWidget*>(watched)->height());
        return false;
    }
};

std::vector<FolderItem> findings(int count, const std::string& folder) {
    std::vector<FolderItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(findingOfKind(folder + "/app-" + std::to_string(i) + "/build/Release-" + std::to_string(i) + ".xcarchive",
                                      i % 3 == 0 ? FindingKind::distributionArtifact : FindingKind::cache));
    return items;
}

TEST(SheetSettledHeight, TheListHasItsFinalHeightFromTheSheetsFirstFrame) {
    const std::string longFolder =
        "/Users/me/Projects/a-rather-long-folder-name-that-takes-the-whole-width-of-the-sheet/and-then-some-more/"
        "mobile-application";
    const struct {
        const char* what;
        std::vector<FolderItem> items;
    } cases[] = {
        {"one finding", findings(1, "/p")},
        {"three long paths", findings(3, longFolder)},
        {"more than fit", findings(24, longFolder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(800, 620);
        window.show();
        settle();
        auto* sheet = new CleanupConfirmationSheet({c.items, [](RemovalMethod, bool) {}}, &window);
        auto* list = sheet->findChild<QScrollArea*>("findingList");
        ASSERT_NE(list, nullptr);
        PaintedHeights painted;
        list->installEventFilter(&painted);
        presentSheet(sheet);
        settle();
        ASSERT_FALSE(painted.heights.empty()) << "the list was never painted";
        for (std::size_t frame = 0; frame < painted.heights.size(); ++frame)
            EXPECT_EQ(painted.heights[frame], list->height()) << "frame " << frame;
        list->removeEventFilter(&painted);
    }
}

}  // namespace
}  // namespace klarvesta::testing
