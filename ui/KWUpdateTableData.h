#pragma once

#include <memory>

// Told by a screen it opened that its table should be loaded again: the compose screen when its post
// request completes, the personal-notice screen after a notice went out. The class tab reloads its feed on
// either.
class KWUpdateTableData {
public:
    virtual ~KWUpdateTableData() = default;
    // A post or a notice was published.
    virtual void updateTablelistData() = 0;
    // A class notice was published.
    virtual void updateTablelistDataClassNotifyBy() = 0;
};

// A screen that tells its opener when to reload. An opener that makes the screen by class name (through
// the screen registry) names itself here without knowing the screen's class.
class KWTableUpdater {
public:
    virtual ~KWTableUpdater() = default;
    // Held weakly: the opener may go first.
    virtual void setDelegate(std::weak_ptr<KWUpdateTableData> delegate) = 0;
};
