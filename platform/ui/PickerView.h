#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) { return 0; }
    virtual int numberOfRowsInComponent(PickerView&, int /*component*/) { return 0; }
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, int /*row*/, int /*component*/) { return std::nullopt; }
    // A view for the row in place of a title; `reusing` is the view shown for it before, if any.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
    virtual std::optional<double> widthForComponent(PickerView&, int) { return std::nullopt; }
    virtual std::optional<double> rowHeightForComponent(PickerView&, int) { return std::nullopt; }
};

// Wheels (components) of rows. The rows come from the data source and their titles (or views) from
// the delegate when a component loads: on the first use, then on reloadAllComponents/reloadComponent.
// Selecting in code does not tell the delegate; a person turning a wheel (simulateSelectRow) does.
class PickerView : public View {
public:
    explicit PickerView(const Rect& frame = {0, 0, 320, 216});
    std::string className() const override { return "PickerView"; }

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> ds);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; }

    void reloadAllComponents();
    // Asks again for the component's rows and titles; the selection stays within the new rows.
    void reloadComponent(int component);

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    // The row titles of a component as loaded (a row view's text when the delegate gives views).
    std::string titleForRow(int row, int component);
    std::vector<std::string> titlesInComponent(int component);
    std::shared_ptr<View> viewForRow(int row, int component);

    // Rows out of range are ignored.
    void selectRow(int row, int component, bool animated = false);
    // -1 when the component has no rows.
    int selectedRowInComponent(int component);

    // A person turns wheel `component` to `row` and lets go: selected, and the delegate is told.
    // False when the picker cannot be touched or the row is not there.
    bool simulateSelectRow(int row, int component);

    void layoutSubviews() override;

protected:
    std::string describeContent() const override;

private:
    struct Component {
        std::vector<std::string> titles;
        std::vector<std::shared_ptr<View>> views;
        int selected = 0;
    };
    void loadIfNeeded();
    void loadComponent(int component);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = false;
    bool loaded_ = false;
    std::vector<Component> components_;
};

} // namespace platform
