#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The cells a list lets go of, by their reuse identifier, waiting to be handed out again: the one way the table
// view and the collection view reuse cells. A cell is made by the identifier's registered factory only when
// none waits, so a list of any length costs the cells of one screenful.
// Thread rules: main thread only (as the views that own it).
template <class Cell> class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<Cell>(const std::string& identifier)>;

    void registerFactory(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }

    // A cell let go of under the identifier (prepared for reuse), else a new one from its factory, else empty.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto it = waiting_.find(identifier);
        if (it != waiting_.end() && !it->second.empty()) {
            auto cell = std::move(it->second.back());
            it->second.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        if (auto f = factories_.find(identifier); f != factories_.end() && f->second)
            return f->second(identifier);
        return nullptr;
    }
    // Keeps the cell under its reuse identifier; one without an identifier is not reused.
    void enqueue(std::shared_ptr<Cell> cell) {
        if (!cell->reuseIdentifier().empty()) {
            const std::string identifier = cell->reuseIdentifier();
            waiting_[identifier].push_back(std::move(cell));
        }
    }
    // Takes the cell out of the pool: it is in use again without having been dequeued (a data source may
    // keep and return its own cells).
    void remove(const std::shared_ptr<Cell>& cell) {
        if (auto it = waiting_.find(cell->reuseIdentifier()); it != waiting_.end())
            std::erase(it->second, cell);
    }
    // How many cells wait under the identifier.
    std::size_t count(const std::string& identifier) const {
        auto it = waiting_.find(identifier);
        return it == waiting_.end() ? 0 : it->second.size();
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> waiting_;
    std::map<std::string, Factory> factories_;
};

} // namespace platform
