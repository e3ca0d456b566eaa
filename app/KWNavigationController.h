#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string_view>

// The navigation controller of every tab: it gives the bars the app's look when its view loads (dark grey
// from version 7 on, green before; opaque; white 20-point titles; black style).
class KWNavigationController : public platform::NavigationController {
public:
    static std::shared_ptr<KWNavigationController> create(std::shared_ptr<platform::ViewController> root);

    void viewDidLoad() override;
    // The screens' colour parser.
    platform::Color colorWithHexString(std::string_view text) const;
};
