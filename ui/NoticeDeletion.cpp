/*
 * Shows the delete-notice question as an alert with a cancel button and one confirm button, and
 * recognises the confirm answer by matching both titles against the same constants.
 */
#include "ui/NoticeDeletion.h"

#include "platform/ui/AlertView.h"

#include <optional>
#include <string>
#include <vector>

void NoticeDeletion::ask(std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<platform::AlertView>(kQuestion, "", std::move(delegate),
                                                       std::optional<std::string>(kCancelTitle),
                                                       std::vector<std::string>{kConfirmTitle});
    alert->show();
}

bool NoticeDeletion::confirmed(const platform::AlertView& alert, int index) {
    // An alert with any other title gives false, even when its chosen button reads the same.
    return alert.title() == kQuestion && alert.buttonTitleAtIndex(index) == kConfirmTitle;
}
