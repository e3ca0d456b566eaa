#pragma once

// What a screen that publishes into a list tells the list's screen: the class tab reloads its feed on
// either. The compose screen and the personal-notice screen send updateTablelistData.
class KWUpdateTableData {
public:
    virtual ~KWUpdateTableData() = default;
    // A post or a notice was published.
    virtual void updateTablelistData() = 0;
    // A class notice was published.
    virtual void updateTablelistDataClassNotifyBy() = 0;
};
