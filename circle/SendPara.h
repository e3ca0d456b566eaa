#pragma once

#include <string>

// A picture handed to the full-screen photo viewer: its thumbnail and full-picture addresses. The homework
// detail builds these from a homework's picture attachments; the class circle hands NRPhoto records, which
// answer the same two addresses.
class SendPara {
public:
    std::string smallUrlString;
    std::string bigUrlString;

    const std::string& smallurl() const { return smallUrlString; }
    const std::string& bigurl() const { return bigUrlString; }
    void seturl(std::string small, std::string big);
};
