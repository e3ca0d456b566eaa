#include "tests/support/Mp3Decoder.h"

#include "platform/media/Mp3Source.h"
#include "platform/media/Mpg123Handle.h"

#include <mpg123.h>

#include <cstring>

using platform::Mp3Source;
using platform::Mpg123Handle;

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;

} // namespace

Mp3Decoder::Mp3Decoder(std::span<const std::uint8_t> bytes) : source_(std::make_unique<Mp3Source>(bytes)) {
    open();
}

Mp3Decoder::Mp3Decoder(const std::filesystem::path& file) {
    auto source = Mp3Source::open(file);
    if (!source) {
        error_ = "cannot open " + file.string();
        ended_ = true;
        return;
    }
    source_ = std::make_unique<Mp3Source>(std::move(*source));
    open();
}

void Mp3Decoder::open() {
    mpg_ = std::make_unique<Mpg123Handle>(*source_);
    if (!mpg_->isOpen()) {
        error_ = mpg_->error();
        ended_ = true;
        return;
    }
    buffer_.resize(kBlockBytes);
}

Mp3Decoder::~Mp3Decoder() = default;

bool Mp3Decoder::read(std::vector<std::int16_t>& block) {
    block.clear();
    if (ended_)
        return false;
    auto* mh = mpg_->get();
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(mh, buffer_.data(), buffer_.size(), &done);
        if (status == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(mh, &rate_, &channels_, &encoding);
        } else if (status != MPG123_OK && status != MPG123_DONE) {
            error_ = mpg_->lastError();
            ended_ = true;
            return false;
        }
        if (status == MPG123_DONE)
            ended_ = true;
        if (done > 0) {
            block.resize(done / sizeof(std::int16_t));
            std::memcpy(block.data(), buffer_.data(), block.size() * sizeof(std::int16_t));
            return true;
        }
        if (ended_)
            return false;
    }
}
