#include "media/FenkStateOverlay.h"

using namespace platform;

FenkStateOverlay::FenkStateOverlay(const Rect& frame) : View(frame) {}

void FenkStateOverlay::addPiece(const std::shared_ptr<View>& piece, double top) {
    // Placed here, not by its margins: flexible margins would move each piece by a share of its own.
    piece->setAutoresizingMask(Autoresizing::None);
    pieces_.push_back({piece, top});
    addSubview(piece);
    place();
}

void FenkStateOverlay::boundsSizeDidChange(Size) {
    place();
}

void FenkStateOverlay::place() {
    for (const auto& piece : pieces_)
        if (auto view = piece.view.lock()) {
            const Rect frame = view->frame();
            view->setFrame({frame.x(), centre() + piece.top, frame.width(), frame.height()});
        }
}
