#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The overlay an album picker lays over its grid for an empty album or a refused library: pieces stacked
// around its centre. Each piece keeps its distance from the centre whatever height the overlay ends up with
// (the screen is laid out below an opaque bar after the overlay is made), so the gaps between them hold.
// Thread rules: main thread only.
class FenkStateOverlay : public platform::View {
public:
    explicit FenkStateOverlay(const platform::Rect& frame);
    std::string className() const override { return "FenkStateOverlay"; }

    // Adds `piece` with its top `top` points below the overlay's centre (above it when negative).
    void addPiece(const std::shared_ptr<platform::View>& piece, double top);
    double centre() const { return bounds().height() / 2; }

protected:
    void boundsSizeDidChange(platform::Size oldSize) override;

private:
    void place();

    struct Piece {
        std::weak_ptr<platform::View> view;
        double top;
    };
    std::vector<Piece> pieces_;
};
