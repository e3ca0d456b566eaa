#pragma once

#include "platform/core/Json.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class TableViewCell;
} // namespace platform

// What the rows of both homework lists are made of: a reused row is emptied and built again from its
// homework record, so every text is read through the JSON reading rules and a short or missing one shows
// as what there is.
class KWHomeWorkCellParts {
public:
    // Takes every view out of the row's content view.
    static void empty(platform::TableViewCell& cell);
    // A label of the font size and text colour, for any view.
    static std::shared_ptr<platform::Label> label(const platform::Rect& frame, double fontSize,
                                                  const platform::Color& colour);
    // A label of the row: the font, the colour, and shrinking to fit when asked.
    static std::shared_ptr<platform::Label> label(platform::TableViewCell& cell, const platform::Rect& frame,
                                                  const platform::Font& font, const platform::Color& colour,
                                                  bool shrinks);
    // The homework text in the system font of 15, as many lines as it takes within its frame.
    static std::shared_ptr<platform::Label> text(platform::TableViewCell& cell, const platform::Rect& frame,
                                                 const std::string& content);
    // "%d人参与" of the number of students who answered, or "还没有人参与" when none did.
    static std::string participants(int partakenum);
    // Characters [from, from + count) of a text, as many of them as there are.
    static std::string characters(const std::string& text, std::size_t from, std::size_t count);
};
