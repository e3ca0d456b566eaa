#include "platform/ui/CollectionView.h"
#include "tests/support/CollectionViewTestApi.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

constexpr const char* kCell = "cell";

// A grid of 78-point cells in rows of four, 2 points apart, 400 points high: five rows in view.
// Each cell shows its item by its tag; the factory counts the cells it makes.
class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root->addSubview(grid);
        grid->registerCell(kCell, [this](const std::string& identifier) {
            ++made;
            return std::make_shared<CollectionViewCell>(Rect{}, identifier);
        });
        grid->setCellForItem([this](CollectionView& view, std::size_t index) {
            ++asked;
            auto cell = view.dequeueReusableCell(kCell);
            cell->setTag(int(index));
            return cell;
        });
    }
    // Each cell in view sits at its item's place and shows that item, and every item a person sees a part of
    // has one; the items that have cells, in order.
    std::vector<std::size_t> checkedItemsInView() const {
        std::vector<std::size_t> items = seam.indexesForVisibleItems();
        const Rect seen = grid->bounds();
        for (std::size_t index = 0; index < grid->numberOfItems(); ++index) {
            const Rect place = grid->rectForItem(index);
            if (place.maxY() > seen.y() && place.y() < seen.maxY()) {
                EXPECT_TRUE(grid->cellForItem(index))
                    << "item " << index << " is partly in view at offset " << seen.y() << " and has no cell";
            }
        }
        for (std::size_t index : items) {
            auto cell = grid->cellForItem(index);
            EXPECT_TRUE(cell && cell->superview() == grid);
            if (!cell)
                continue;
            EXPECT_EQ(cell->tag(), int(index));
            EXPECT_EQ(cell->frame(), grid->rectForItem(index));
            EXPECT_EQ(grid->indexForCell(cell.get()), index);
        }
        return items;
    }

    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<CollectionView> grid =
        std::make_shared<CollectionView>(Rect{0, 0, 320, 400}, CollectionView::Layout{78, 2, 0, 4});
    CollectionViewTestApi seam{*grid};
    int made = 0;
    int asked = 0;
};

// A cell whose item leaves the view is taken again for the item coming in: 200 items scroll through on the
// cells of one screenful.
TEST_F(CollectionViewTest, ItemsScrollingThroughTakeTheCellsOfThoseThatLeft) {
    grid->reloadItems(200);
    EXPECT_EQ(grid->contentSize().height, 50 * 80);
    const auto atTop = checkedItemsInView();
    const int screenful = made;
    EXPECT_EQ(screenful, 5 * 4) << "the rows that meet the view";
    std::set<std::size_t> seen(atTop.begin(), atTop.end());
    while (grid->contentOffset().y < grid->maxContentOffset().y) {
        grid->setContentOffset({0, std::min(grid->contentOffset().y + 30, grid->maxContentOffset().y)});
        for (std::size_t index : checkedItemsInView())
            seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 200u) << "every item came into view";
    EXPECT_EQ(checkedItemsInView().back(), 199u);
    EXPECT_LE(made, screenful + 4) << "at most a row more, while a row leaves and one comes in";
    EXPECT_EQ(grid->subviews().size(), seam.indexesForVisibleItems().size()) << "no cell left behind in view";
}

// A reload gives every cell back and asks again; content that shrank past the offset brings the offset back
// within it.
TEST_F(CollectionViewTest, AReloadAsksForTheCellsInViewAgainWithinTheContentLeft) {
    grid->reloadItems(200);
    grid->setContentOffset({0, 3000});
    const int cells = made;
    asked = 0;
    grid->reloadItems(200);
    EXPECT_EQ(asked, int(seam.indexesForVisibleItems().size()));
    EXPECT_EQ(grid->contentOffset().y, 3000) << "the same content: the grid stays";
    EXPECT_EQ(made, cells);

    grid->reloadItems(10);
    EXPECT_EQ(grid->contentOffset().y, 0) << "three rows fit in view";
    EXPECT_EQ(checkedItemsInView().size(), 10u);
    EXPECT_EQ(made, cells) << "taken from the pool";
    EXPECT_EQ(seam.reusableCellCount(kCell), std::size_t(cells) - 10);

    grid->reloadItems(0);
    EXPECT_TRUE(seam.indexesForVisibleItems().empty());
    EXPECT_TRUE(grid->subviews().empty());
    EXPECT_EQ(seam.reusableCellCount(kCell), std::size_t(cells));
}

// A cell let go of in the middle of an animation comes back at its own size; a cell a source keeps and
// returns itself is not also waiting in the pool.
TEST_F(CollectionViewTest, AReusedCellComesBackPreparedAndNeverWaitsWhileShown) {
    grid->reloadItems(4);
    auto first = grid->cellForItem(0);
    ASSERT_TRUE(first);
    first->setTransform(AffineTransform::scale(0.97, 0.97));
    grid->reloadItems(4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(grid->cellForItem(i)->transform().isIdentity());

    std::shared_ptr<CollectionViewCell> own = grid->cellForItem(0);
    grid->setCellForItem([&](CollectionView&, std::size_t) { return own; });
    grid->reloadItems(1);
    EXPECT_EQ(grid->cellForItem(0), own);
    EXPECT_EQ(seam.reusableCellCount(kCell), 3u) << "the shown cell left the pool";
}

} // namespace
