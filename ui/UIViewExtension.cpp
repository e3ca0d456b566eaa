#include "ui/UIViewExtension.h"

#include "platform/ui/View.h"

using platform::Point;
using platform::Size;
using platform::View;

double x(const View& view) {
    return view.frame().x();
}

void setX(View& view, double value) {
    view.setFrame(view.frame().withX(value));
}

double y(const View& view) {
    return view.frame().y();
}

void setY(View& view, double value) {
    view.setFrame(view.frame().withY(value));
}

double centerX(const View& view) {
    return view.center().x;
}

void setCenterX(View& view, double value) {
    view.setCenter({value, view.center().y});
}

double centerY(const View& view) {
    return view.center().y;
}

void setCenterY(View& view, double value) {
    view.setCenter({view.center().x, value});
}

double width(const View& view) {
    return view.frame().width();
}

void setWidth(View& view, double value) {
    view.setFrame(view.frame().withWidth(value));
}

double height(const View& view) {
    return view.frame().height();
}

void setHeight(View& view, double value) {
    view.setFrame(view.frame().withHeight(value));
}

Size size(const View& view) {
    return view.frame().size;
}

void setSize(View& view, Size value) {
    view.setFrame(view.frame().withSize(value));
}
