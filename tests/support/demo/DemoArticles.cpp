#include "tests/support/demo/DemoArticles.h"

#include "tests/support/demo/DemoRecords.h"

#include <algorithm>

namespace {

using nlohmann::json;

// Enough of HTML escaping for the demo's own texts.
std::string html(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

DemoArticles::DemoArticles(const json& articles) {
    if (!articles.is_object())
        return;
    if (auto size = articles.find("pageSize"); size != articles.end() && size->is_number_unsigned() && *size > 0)
        pageSize_ = size->get<std::size_t>();
    if (auto schools = articles.find("schools"); schools != articles.end() && schools->is_object())
        for (const auto& [account, school] : schools->items())
            if (school.is_string())
                schools_[account] = school.get<std::string>();
    for (auto article : articles.value("list", json::array()))
        if (article.is_object()) {
            // Published "minutesAgo" before the demo's clock, stamped as the app reads a time.
            article["time"] = DemoRecords::serverTime(article.value("minutesAgo", 0.0));
            article.erase("minutesAgo");
            articles_.push_back(std::move(article));
        }
    // "yyyy-MM-dd HH:mm:ss" sorts as text; newest first.
    std::stable_sort(articles_.begin(), articles_.end(), [](const json& a, const json& b) {
        return DemoRecords::text(a, "time") > DemoRecords::text(b, "time");
    });
}

json DemoArticles::answer(const FakeServer::Request& request, const std::string& account,
                          const std::string& base) const {
    const std::string cursor = request.value("Time");
    const bool ownSchool = request.value("flag") == "1";
    auto school = schools_.find(account);
    json list = json::array();
    for (const auto& article : articles_) {
        if (list.size() >= pageSize_)
            break;
        if (cursor != "0" && !cursor.empty() && DemoRecords::text(article, "time") >= cursor)
            continue;
        if (ownSchool && (school == schools_.end() || DemoRecords::text(article, "school") != school->second))
            continue;
        json shown = article;
        shown.erase("school");
        DemoRecords::expand(shown, "imageurl", base);
        list.push_back(std::move(shown));
    }
    return {{"state", "1"}, {"list", std::move(list)}};
}

void DemoArticles::servePages(FakeServer& server, const std::string& apiPath) const {
    for (const auto& article : articles_) {
        const std::string id = DemoRecords::text(article, "id");
        if (id.empty())
            continue;
        const std::string title = html(DemoRecords::text(article, "title"));
        server.on(apiPath + id + "/" + kPageEndpoint,
                  FakeServer::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                       "</title></head><body><h1>" + title + "</h1><p>" +
                                       html(DemoRecords::text(article, "content")) + "</p></body></html>",
                                   "text/html; charset=utf-8"));
    }
}
