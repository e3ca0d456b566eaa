#include "platform/ui/PickerView.h"

#include "platform/ui/Label.h"

#include <fmt/format.h>

namespace platform {

namespace {
// The text a row view shows: the first text found in its tree.
std::string textOf(const View& v) {
    auto t = v.displayedText();
    if (!t.empty())
        return t;
    for (auto& s : v.subviews())
        if (auto sub = textOf(*s); !sub.empty())
            return sub;
    return {};
}
} // namespace

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> ds) {
    dataSource_ = std::move(ds);
    loaded_ = false;
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
    delegate_ = std::move(d);
    loaded_ = false;
}

void PickerView::loadIfNeeded() {
    if (!loaded_)
        reloadAllComponents();
}

void PickerView::reloadAllComponents() {
    loaded_ = true;
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    components_.resize(std::size_t(n));
    for (int c = 0; c < n; ++c)
        loadComponent(c);
}

void PickerView::reloadComponent(int component) {
    loadIfNeeded();
    if (component >= 0 && component < int(components_.size()))
        loadComponent(component);
}

void PickerView::loadComponent(int component) {
    auto ds = dataSource();
    auto del = delegate();
    auto& comp = components_[std::size_t(component)];
    int rows = ds ? std::max(0, ds->numberOfRowsInComponent(*this, component)) : 0;
    std::vector<std::shared_ptr<View>> oldViews = std::move(comp.views);
    comp.titles.assign(std::size_t(rows), {});
    comp.views.assign(std::size_t(rows), nullptr);
    for (int r = 0; r < rows; ++r) {
        if (!del)
            continue;
        auto reusing = std::size_t(r) < oldViews.size() ? oldViews[std::size_t(r)] : nullptr;
        if (auto v = del->viewForRow(*this, r, component, reusing)) {
            comp.titles[std::size_t(r)] = textOf(*v);
            comp.views[std::size_t(r)] = std::move(v);
        } else if (auto t = del->titleForRow(*this, r, component)) {
            comp.titles[std::size_t(r)] = *t;
        }
    }
    comp.selected = rows == 0 ? 0 : std::clamp(comp.selected, 0, rows - 1);
}

int PickerView::numberOfComponents() {
    loadIfNeeded();
    return int(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    loadIfNeeded();
    if (component < 0 || component >= int(components_.size()))
        return 0;
    return int(components_[std::size_t(component)].titles.size());
}

std::string PickerView::titleForRow(int row, int component) {
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return {};
    return components_[std::size_t(component)].titles[std::size_t(row)];
}

std::vector<std::string> PickerView::titlesInComponent(int component) {
    if (component < 0 || component >= numberOfComponents())
        return {};
    return components_[std::size_t(component)].titles;
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) {
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return nullptr;
    return components_[std::size_t(component)].views[std::size_t(row)];
}

void PickerView::selectRow(int row, int component, bool) {
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return;
    components_[std::size_t(component)].selected = row;
}

int PickerView::selectedRowInComponent(int component) {
    if (numberOfRowsInComponent(component) == 0)
        return -1;
    return components_[std::size_t(component)].selected;
}

bool PickerView::simulateSelectRow(int row, int component) {
    auto self = shared_from_this();
    if (!isTouchable())
        return false;
    if (row < 0 || row >= numberOfRowsInComponent(component))
        return false;
    components_[std::size_t(component)].selected = row;
    if (auto d = delegate())
        d->didSelectRow(*this, row, component);
    return true;
}

void PickerView::layoutSubviews() {
    loadIfNeeded();
}

std::string PickerView::describeContent() const {
    std::string out;
    for (auto& c : components_) {
        if (!out.empty())
            out += " | ";
        out += c.titles.empty() ? std::string("-") : quoteForDump(c.titles[std::size_t(c.selected)]);
    }
    return out.empty() ? out : "[" + out + "]";
}

} // namespace platform
