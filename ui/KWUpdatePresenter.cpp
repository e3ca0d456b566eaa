#include "ui/KWUpdatePresenter.h"

#include "ui/KWUpDateViewController.h"
#include "ui/UIViewControllerExtend.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

void KWUpdatePresenter::updateApp(const std::shared_ptr<platform::Window>& window) {
    KWVersionCheck::check(
        [weak = std::weak_ptr<platform::Window>(window)](const KWVersionCheck::Decision& decision) {
            if (auto window = weak.lock())
                showInWindow(*window, decision);
        },
        {});
}

void KWUpdatePresenter::updateApp(const std::shared_ptr<UIViewControllerExtend>& screen, std::function<void()> failed) {
    std::weak_ptr<platform::ViewController> weak = screen;
    auto request = KWVersionCheck::check(
        [weak](const KWVersionCheck::Decision& decision) {
            if (auto screen = weak.lock())
                showFromScreen(*screen, decision);
        },
        [weak, failed = std::move(failed)](const std::string&) {
            if (weak.lock() && failed)
                failed();
        });
    screen->requests().hold(std::move(request));
}

std::shared_ptr<KWUpDateViewController> KWUpdatePresenter::makeUpdatePage(const std::string& guideUrl) {
    auto page = std::make_shared<KWUpDateViewController>();
    page->view()->setBackgroundColor(platform::Color::white());
    page->setHidesBottomBarWhenPushed(true);
    page->setUrl(guideUrl);
    return page;
}

bool KWUpdatePresenter::needsUpdatePage(const KWVersionCheck::Decision& decision) {
    switch (decision.action) {
    case KWVersionCheck::Action::None:
    case KWVersionCheck::Action::UpToDate:
        return false;
    case KWVersionCheck::Action::Upgrade:
        KWVersionCheck::openAddress(decision.url);
        return false;
    case KWVersionCheck::Action::ForceUpdate:
        return true;
    }
    return false;
}

void KWUpdatePresenter::showInWindow(platform::Window& window, const KWVersionCheck::Decision& decision) {
    if (!needsUpdatePage(decision))
        return;
    auto page = makeUpdatePage(decision.url);
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(window.rootViewController()))
        navigation->pushViewController(page, true);
    else
        window.setRootViewController(page);
}

void KWUpdatePresenter::showFromScreen(platform::ViewController& screen, const KWVersionCheck::Decision& decision) {
    if (!needsUpdatePage(decision))
        return;
    if (auto navigation = screen.navigationController())
        navigation->pushViewController(makeUpdatePage(decision.url), true);
}
