#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class CellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class CellEditingStyle { None, Delete, Insert };

// A row of a table: a content view holding the style's labels and picture, an accessory, selection
// state and a reuse identifier. Subclasses add their own views to contentView(). The text label,
// detail label and picture view that have something to show are put back into the content view at
// layout if a screen emptied it (as screens do before reusing a cell).
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Empty for the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v) { selectedBackgroundView_ = std::move(v); }
    CellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(CellAccessoryType t);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    CellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(CellAccessoryType t) { editingAccessoryType_ = t; }
    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle s) { selectionStyle_ = s; }
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int n) { indentationLevel_ = n; }
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& e) { separatorInset_ = e; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Called by the table before dequeue hands the cell out again.
    virtual void prepareForReuse();

    // The table showing this cell, while it shows it.
    std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

    void layoutSubviews() override;

protected:
    // A tap selects the row through the table.
    bool handleTap(Point local, int taps) override;
    // A swipe left shows the row's delete button when the row can be deleted; a swipe right hides it.
    bool handleSwipe(SwipeDirection direction) override;
    std::string describeContent() const override;

private:
    friend class TableView;
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    CellAccessoryType accessoryType_ = CellAccessoryType::None;
    CellAccessoryType editingAccessoryType_ = CellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Blue;
    int indentationLevel_ = 0;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    std::weak_ptr<TableView> tableView_;
};

} // namespace platform
