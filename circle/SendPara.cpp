#include "circle/SendPara.h"

#include <utility>

void SendPara::seturl(std::string small, std::string big) {
    smallUrlString = std::move(small);
    bigUrlString = std::move(big);
}
