#pragma once

#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

// Frame accessors for any view. Each getter reads the frame (or the centre); each setter writes back a
// changed copy and leaves the other values as they were.
double x(const platform::View& view);
void setX(platform::View& view, double value);
double y(const platform::View& view);
void setY(platform::View& view, double value);
double centerX(const platform::View& view);
void setCenterX(platform::View& view, double value);
double centerY(const platform::View& view);
void setCenterY(platform::View& view, double value);
double width(const platform::View& view);
void setWidth(platform::View& view, double value);
double height(const platform::View& view);
void setHeight(platform::View& view, double value);
platform::Size size(const platform::View& view);
void setSize(platform::View& view, platform::Size value);
