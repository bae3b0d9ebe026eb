#pragma once
#include <cstddef>
#include <unordered_set>

namespace engine {

class Node;

// Notes the nodes deleted on this thread while it is open, so that a holder of plain pointers to
// nodes (the input dispatcher during a delivery) can skip the freed ones without a weak pointer
// per node. Watches nest.
class DeleteWatch {
public:
    DeleteWatch();
    ~DeleteWatch();
    DeleteWatch(const DeleteWatch&) = delete;
    DeleteWatch& operator=(const DeleteWatch&) = delete;
    // Whether `n` was deleted since this watch opened (its address is not read).
    bool deleted(const Node* n) const;

private:
    size_t start_;
    // A handler that frees a whole screen deletes hundreds of nodes, and every node of the order is
    // asked after it: past a few, the deleted ones are looked up in a set.
    mutable std::unordered_set<const Node*> known_;
    mutable size_t known_end_ = 0;
};

}  // namespace engine
