#include "platform/ui/View.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ViewTest : public ::testing::Test {
protected:
    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
};

TEST_F(ViewTest, FrameBoundsAndCentreStayInStep) {
    auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(v->center(), (Point{60, 45}));
    v->setCenter({100, 100});
    EXPECT_EQ(v->frame(), (Rect{50, 75, 100, 50}));
    v->setBounds({0, 0, 40, 40});
    EXPECT_EQ(v->frame(), (Rect{80, 80, 40, 40}));
    // A scale transform scales the frame around the centre; the bounds stay.
    v->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), (Rect{60, 60, 80, 80}));
    EXPECT_EQ(v->bounds().size, (Size{40, 40}));
}

TEST_F(ViewTest, HierarchyMovesAndOrders) {
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    EXPECT_THAT(root->subviews(), ElementsAre(c, a, b));
    root->bringSubviewToFront(c.get());
    EXPECT_THAT(root->subviews(), ElementsAre(a, b, c));
    root->insertSubviewBelow(c, a.get());
    EXPECT_THAT(root->subviews(), ElementsAre(c, a, b));
    // Adding to another view moves it.
    a->addSubview(b);
    EXPECT_THAT(root->subviews(), ElementsAre(c, a));
    EXPECT_EQ(b->superview(), a);
    EXPECT_TRUE(b->isDescendantOf(root.get()));
    // A view cannot take its ancestor.
    b->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(a->subviews().empty());
}

TEST_F(ViewTest, SubviewsLoseTheirBackPointerWhenTheSuperviewGoes) {
    auto child = std::make_shared<View>();
    {
        auto parent = std::make_shared<View>();
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->superviewPtr(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirstItselfFirst) {
    auto a = std::make_shared<View>(), a1 = std::make_shared<View>(), b = std::make_shared<View>();
    a->setTag(7);
    a1->setTag(9);
    b->setTag(9);
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(9), a1);
    EXPECT_EQ(a->viewWithTag(7), a);
    EXPECT_EQ(root->viewWithTag(42), nullptr);
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperview) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto stretch = std::make_shared<View>(Rect{10, 10, 80, 20});
    stretch->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleBottomMargin);
    auto pinnedRight = std::make_shared<View>(Rect{70, 0, 20, 20});
    pinnedRight->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    auto fixed = std::make_shared<View>(Rect{5, 5, 10, 10});
    parent->addSubview(stretch);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(stretch->frame(), (Rect{10, 10, 180, 20}));
    EXPECT_EQ(pinnedRight->frame(), (Rect{170, 0, 20, 20}));
    EXPECT_EQ(fixed->frame(), (Rect{5, 5, 10, 10}));
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsAndScrolling) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 100, 320, 200});
    auto inner = std::make_shared<View>(Rect{10, 500, 50, 50});
    root->addSubview(scroll);
    scroll->addSubview(inner);
    scroll->setContentOffset({0, 450});
    EXPECT_EQ(inner->convertPointTo({0, 0}, nullptr), (Point{10, 150}));
    EXPECT_EQ(inner->convertPointFrom({10, 150}, root.get()), (Point{0, 0}));
    EXPECT_EQ(inner->frameInRoot(), (Rect{10, 150, 50, 50}));
}

TEST_F(ViewTest, HitTestRefusesHiddenTransparentAndInteractionOffViews) {
    struct Case {
        const char* name;
        std::function<void(View& target, View& parent)> change;
        bool hitsTarget;
    };
    const Case cases[] = {
        {"plain", [](View&, View&) {}, true},
        {"hidden", [](View& t, View&) { t.setHidden(true); }, false},
        {"alpha just under 0.01", [](View& t, View&) { t.setAlpha(0.0099); }, false},
        {"alpha 0.01", [](View& t, View&) { t.setAlpha(0.01); }, true},
        {"interaction off", [](View& t, View&) { t.setUserInteractionEnabled(false); }, false},
        {"parent hidden", [](View&, View& p) { p.setHidden(true); }, false},
        {"parent transparent", [](View&, View& p) { p.setAlpha(0); }, false},
        {"parent interaction off", [](View&, View& p) { p.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = std::make_shared<View>(Rect{0, 0, 320, 568});
        auto parent = std::make_shared<View>(Rect{0, 0, 200, 200});
        auto target = std::make_shared<View>(Rect{50, 50, 50, 50});
        top->addSubview(parent);
        parent->addSubview(target);
        c.change(*target, *parent);
        EXPECT_EQ(top->hitTest({60, 60}) == target, c.hitsTarget);
    }
}

TEST_F(ViewTest, HitTestPicksTheFrontmostAndStaysInsideBounds) {
    auto back = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto front = std::make_shared<View>(Rect{50, 50, 100, 100});
    auto outside = std::make_shared<View>(Rect{150, 0, 50, 50}); // outside `back`'s bounds
    root->addSubview(back);
    root->addSubview(front);
    back->addSubview(outside);
    EXPECT_EQ(root->hitTest({60, 60}), front);
    EXPECT_EQ(root->hitTest({10, 10}), back);
    EXPECT_EQ(root->hitTest({160, 10}), root); // a subview sticking out of its superview is not hit there
    EXPECT_EQ(root->hitTest({-1, 0}), nullptr);
}

TEST_F(ViewTest, TapReachesButtonThroughItsTitleLabel) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{10, 10, 100, 40});
    button->setTitle("登录");
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    root->addSubview(button);
    EXPECT_TRUE(button->simulateTap());
    root->layoutIfNeeded();
    EXPECT_TRUE(button->titleLabel()->simulateTap()); // the label has interaction off: the touch falls through
    EXPECT_EQ(taps, 2);
}

TEST_F(ViewTest, TapRefusals) {
    struct Case {
        const char* name;
        std::function<void(TestApp&, View& root, Button& button)> change;
        bool taken;
        const char* why;
    };
    const Case cases[] = {
        {"plain", [](TestApp&, View&, Button&) {}, true, ""},
        {"hidden button", [](TestApp&, View&, Button& b) { b.setHidden(true); }, false, "hidden"},
        {"ancestor interaction off", [](TestApp&, View& r, Button&) { r.setUserInteractionEnabled(false); }, false,
         "interaction off"},
        {"disabled", [](TestApp&, View&, Button& b) { b.setEnabled(false); }, false, "disabled"},
        {"shown HUD above",
         [](TestApp&, View& r, Button&) { ProgressHUD::showHUDAddedTo(r.shared_from_this(), false); }, false,
         "covered"},
        {"HUD added but not shown",
         [](TestApp&, View& r, Button&) { r.addSubview(ProgressHUD::forView(r.shared_from_this())); }, true, ""},
        {"HUD hidden again",
         [](TestApp&, View& r, Button&) { ProgressHUD::showHUDAddedTo(r.shared_from_this(), false)->hide(false); },
         true, ""},
        {"HUD under the button",
         [](TestApp&, View& r, Button& b) {
             auto hud = ProgressHUD::forView(r.shared_from_this());
             r.insertSubviewBelow(hud, &b);
             hud->show(false);
         },
         true, ""},
        {"HUD elsewhere on screen",
         [](TestApp&, View& r, Button&) {
             auto corner = std::make_shared<View>(Rect{200, 400, 100, 100});
             r.addSubview(corner);
             ProgressHUD::showHUDAddedTo(corner, false);
         },
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = std::make_shared<View>(Rect{0, 0, 320, 568});
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect{10, 10, 100, 40});
        int taps = 0;
        button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
        top->addSubview(button);
        c.change(app, *top, *button);
        EXPECT_EQ(button->simulateTap(), c.taken);
        EXPECT_EQ(taps, c.taken ? 1 : 0);
        EXPECT_THAT(View::lastTouchRefusal(), HasSubstr(c.why));
    }
}

TEST_F(ViewTest, TapRecognizersHonourTapCountsAndFailureRequirements) {
    auto target = std::make_shared<View>(Rect{0, 0, 100, 100});
    root->addSubview(target);
    std::vector<std::string> log;
    auto single = std::make_shared<TapGestureRecognizer>([&](TapGestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureState::Ended);
        log.push_back("single");
    });
    auto twice = std::make_shared<TapGestureRecognizer>([&](auto&) { log.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);
    EXPECT_TRUE(target->simulateTap());
    EXPECT_TRUE(target->simulateTap(2));
    EXPECT_FALSE(target->simulateTap(3));
    EXPECT_THAT(log, ElementsAre("single", "double"));
    EXPECT_EQ(single->locationInView(target.get()), (Point{50, 50}));
}

// A recognizer on the screen's view takes taps meant for plain views below it, but a control keeps
// its own taps; the delegate can refuse touches, as the class set-up screen does for its toolbar.
TEST_F(ViewTest, ControlsKeepTheirTapsFromAncestorRecognizers) {
    struct RefuseToolbar : GestureRecognizerDelegate {
        View* toolbar = nullptr;
        bool shouldReceiveTouch(GestureRecognizer&, View& touched) override {
            return touched.superviewPtr() != toolbar;
        }
    };
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{10, 10, 100, 40});
    auto plain = std::make_shared<View>(Rect{10, 100, 100, 40});
    auto toolbar = std::make_shared<View>(Rect{0, 300, 320, 50});
    auto toolbarItem = std::make_shared<View>(Rect{0, 0, 60, 40});
    root->addSubview(button);
    root->addSubview(plain);
    root->addSubview(toolbar);
    toolbar->addSubview(toolbarItem);
    int buttonTaps = 0, anywhere = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++buttonTaps; });
    auto recognizer = std::make_shared<TapGestureRecognizer>([&](auto&) { ++anywhere; });
    auto refuse = std::make_shared<RefuseToolbar>();
    refuse->toolbar = toolbar.get();
    recognizer->setDelegate(refuse);
    root->addGestureRecognizer(recognizer);
    EXPECT_TRUE(button->simulateTap());
    EXPECT_TRUE(plain->simulateTap());
    EXPECT_FALSE(toolbarItem->simulateTap());
    EXPECT_TRUE(toolbar->simulateTap());
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(anywhere, 2);
    recognizer->setEnabled(false);
    EXPECT_FALSE(plain->simulateTap());
    root->removeGestureRecognizer(recognizer.get());
    EXPECT_EQ(recognizer->view(), nullptr);
}

TEST_F(ViewTest, FirstResponderIsOneAndLeavesWithItsView) {
    auto a = std::make_shared<TextField>(Rect{0, 0, 100, 30});
    auto b = std::make_shared<TextField>(Rect{0, 40, 100, 30});
    root->addSubview(a);
    root->addSubview(b);
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(View::currentFirstResponder(), b);
    b->removeFromSuperview();
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
    EXPECT_FALSE(b->isEditing());
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(a->isFirstResponder());
    // A plain view cannot become first responder.
    EXPECT_FALSE(root->becomeFirstResponder());
}

// A view that notes when it is told it leaves or joins a superview.
class NotedView : public View {
public:
    explicit NotedView(std::vector<std::string>& notes, std::string name) : notes_(notes), name_(std::move(name)) {}

protected:
    void willMoveToSuperview(View* superview) override {
        notes_.push_back(name_ + (superview ? " will join" : " will leave"));
    }
    void didMoveToSuperview() override { notes_.push_back(name_ + (superviewPtr() ? " joined" : " left")); }

private:
    std::vector<std::string>& notes_;
    std::string name_;
};

TEST_F(ViewTest, ManySubviewsLeaveAtOnceEachToldAndTheRestKeepTheirOrder) {
    std::vector<std::string> notes;
    std::vector<std::shared_ptr<View>> views;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        views.push_back(std::make_shared<NotedView>(notes, name));
        root->addSubview(views.back());
    }
    auto field = std::make_shared<TextField>(Rect{0, 0, 100, 30});
    views[3]->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto elsewhere = std::make_shared<View>();
    auto stranger = std::make_shared<View>();
    elsewhere->addSubview(stranger);
    notes.clear();

    // Views that are not subviews here (one of another view, a null one) are left as they are.
    root->removeSubviews({views[1], stranger, views[3], nullptr, views[5], views[1]});
    EXPECT_THAT(root->subviews(), ElementsAre(views[0], views[2], views[4]));
    for (std::size_t i : {1, 3, 5})
        EXPECT_EQ(views[i]->superviewPtr(), nullptr);
    EXPECT_EQ(stranger->superview(), elsewhere);
    EXPECT_THAT(notes, ElementsAre("b will leave", "d will leave", "f will leave", "b left", "d left", "f left"));
    // The first responder inside a view that left ends editing.
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->superview(), views[3]);

    notes.clear();
    root->removeAllSubviews();
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(views[0]->superviewPtr(), nullptr);
    EXPECT_THAT(notes, ElementsAre("a will leave", "c will leave", "e will leave", "a left", "c left", "e left"));
}

TEST_F(ViewTest, DumpShowsTheVisibleTreeAndNoSecrets) {
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    label->setText("你好");
    auto hidden = std::make_shared<Label>(Rect{0, 20, 100, 20});
    hidden->setText("看不见");
    hidden->setHidden(true);
    auto secret = std::make_shared<TextField>(Rect{0, 40, 100, 30});
    secret->setSecureTextEntry(true);
    secret->setText("pa55word");
    secret->setTag(200);
    root->addSubview(label);
    root->addSubview(hidden);
    root->addSubview(secret);
    std::string dump = root->dumpTree();
    EXPECT_EQ(dump, "View (0,0,320,568)\n"
                    "  Label \"你好\" (0,0,100,20)\n"
                    "  TextField \"••••••••\" [secure] tag=200 (0,40,100,30)\n");
    EXPECT_THAT(root->dumpTree(false), HasSubstr("看不见"));
    EXPECT_EQ(secret->displayedText(), "••••••••");
}

} // namespace
