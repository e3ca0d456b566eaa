#include "circle/NRPhoto.h"

NRPhoto NRPhoto::objectWithKeyValues(const platform::Json& dict) {
    using platform::json::text;
    NRPhoto photo;
    photo.smallurl = text(dict, "smallurl");
    photo.bigurl = text(dict, "bigurl");
    photo.ffid = text(dict, "ffid");
    photo.filetype = text(dict, "filetype");
    photo.extension = text(dict, "extension");
    return photo;
}
