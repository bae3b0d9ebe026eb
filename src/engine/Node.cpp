/*
 * Implements the scene tree: owning and ordering children, looking nodes up by path, and taking
 * subtrees in and out of a SceneTree. Links, sibling indices, the name table and the input counts
 * describe the same structure, so add_child, remove_child and move_child update them together
 * before they tell the child about its new place. Entering runs parents first, ready and exit run
 * children first. Handlers called on the way may change the tree, which is why the walks use
 * indices or copies of the child list. Freeing cancels coroutines and events before it detaches
 * and deletes.
 */
#include "engine/Node.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>

#include "engine/DeleteWatch.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"
#include "engine/Task.h"

namespace engine {
namespace {

// A slash separates the parts of a path in resolve(), so a name that contained one could never be
// found.
QString clean_name(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return name;
}

// Drops the namespace: "engine::Node" gives "Node".
QString class_name_of(const QObject* o) {
    QString n = QString::fromLatin1(o->metaObject()->className());
    const int colon = n.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? n.mid(colon + 1) : n;
}

}  // namespace

// The nodes deleted while a watch is open (cleared when the last closes).
static thread_local std::vector<const Node*> t_deleted;
static thread_local int t_watches = 0;

// Remembers how long the list is now, so that this watch answers only for nodes deleted after it
// opened, even when it is nested in another.
DeleteWatch::DeleteWatch() : start_(t_deleted.size()) {
    ++t_watches;
}

DeleteWatch::~DeleteWatch() {
    // Outer watches hold positions in the shared list, so it must not shrink while one of them is
    // open.
    if (--t_watches == 0) t_deleted.clear();
}

// Compares addresses only and never reads through n, which may already be gone. Up to 16 deletions
// are searched directly; beyond that a set is filled as the list grows.
bool DeleteWatch::deleted(const Node* n) const {
    const size_t end = t_deleted.size();
    if (end == start_) return false;
    constexpr size_t FEW = 16;
    if (end - start_ <= FEW)
        return std::find(t_deleted.begin() + std::ptrdiff_t(start_), t_deleted.end(), n) != t_deleted.end();
    // Handlers free nodes between the questions too: only the newly freed join the set.
    for (size_t i = std::max(start_, known_end_); i < end; ++i) known_.insert(t_deleted[i]);
    known_end_ = end;
    return known_.contains(n);
}

Node::Node() = default;

Node::~Node() {
    if (t_watches) t_deleted.push_back(this);
    // The engine's free path has already cancelled everything; this covers a plain delete.
    cancel_tasks();
    // This also cancels the events of the whole subtree, so it has to run while children_ is still
    // filled.
    cancel_events();
    if (parent_) {
        Log::error(QStringLiteral("Node '%1' deleted while still a child of '%2'").arg(name_, parent_->name_));
        parent_->remove_child(this);
    }
    // The list is emptied before the children die, so their destructors can't find each other
    // through this node. Clearing parent_ keeps each child from reporting an error and calling
    // remove_child on a parent that is being destroyed.
    std::vector<Node*> kids;
    kids.swap(children_);
    by_name_.clear();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        (*it)->parent_ = nullptr;
        delete *it;
    }
}

void Node::set_name(const QString& name) {
    QString wanted = clean_name(name);
    if (wanted.isEmpty()) wanted = class_name_of(this);
    if (wanted == name_) return;
    if (parent_) {
        // Passing this node as the exception keeps its own current entry from counting as a clash.
        // The parent's table is keyed by name, so it must change together with name_.
        wanted = parent_->unique_child_name(wanted, this);
        parent_->by_name_.remove(name_);
        parent_->by_name_.insert(wanted, this);
    }
    name_ = wanted;
}

Node* Node::get_child(int index) const {
    // Negative indices count from the end: with three children, -1 becomes 2. What is still out of
    // range gives null.
    if (index < 0) index += int(children_.size());
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

QString Node::unique_child_name(const QString& wanted, const Node* except) const {
    auto taken = [&](const QString& n) {
        Node* other = by_name_.value(n);
        return other && other != except;
    };
    if (!taken(wanted)) return wanted;
    // "Card" -> "Card2"; "Card2" -> "Card3".
    int digits = 0;
    while (digits < wanted.size() && wanted[wanted.size() - 1 - digits].isDigit()) ++digits;
    const QString base = wanted.left(wanted.size() - digits);
    // A run of digits too long for an int converts to 0, which gives 1 here and is raised to at
    // least 2 by the next line.
    int n = digits ? wanted.right(digits).toInt() + 1 : 2;
    // The remembered suffix saves trying every number again when many children share a name. With
    // "Card" and "Card2" present, another "Card" tries 2, takes 3 and stores 4.
    n = std::max(n, next_suffix_.value(base, 2));
    while (taken(base + QString::number(n))) ++n;
    const_cast<Node*>(this)->next_suffix_.insert(base, n + 1);
    return base + QString::number(n);
}

void Node::add_child(Node* child) {
    if (!child || child == this) return;
    if (child->parent_) {
        Log::error(QStringLiteral("Can't add '%1' to '%2': it already has the parent '%3'")
                       .arg(child->name_, name_, child->parent_->name_));
        return;
    }
    // Linking an ancestor below its own descendant would close a loop, and walks up the parents
    // would never end.
    if (child->is_ancestor_of(this)) {
        Log::error(QStringLiteral("Can't add '%1' under its own descendant '%2'").arg(child->name_, name_));
        return;
    }
    if (child->name_.isEmpty()) child->name_ = class_name_of(child);
    child->name_ = unique_child_name(child->name_, nullptr);
    child->parent_ = this;
    child->index_ = int(children_.size());
    children_.push_back(child);
    by_name_.insert(child->name_, child);
    // Every ancestor counts the input takers below it, so the child's whole reach goes up the
    // chain: a child with two takers below it that takes input itself adds 3 to each.
    if (const int reach = child->input_reach()) {
        for (Node* p = this; p; p = p->parent_) p->input_below_ += reach;
        if (tree_) ++tree_->input_version_;
    }
    child->notification(Notification::Parented);
    if (tree_) {
        ++tree_->structure_version_;
        // The whole subtree enters before any of it becomes ready, so _ready() can reach nodes
        // anywhere in the subtree.
        child->propagate_enter(tree_);
        emit child_entered_tree(child);
        child->propagate_ready();
    }
}

void Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        Log::error(QStringLiteral("Can't remove '%1' from '%2': not its child")
                       .arg(child ? child->name_ : QStringLiteral("null"), name_));
        return;
    }
    // The child leaves the tree while it is still linked, so its exit handlers can still use its
    // parent and its path.
    if (tree_) child->propagate_exit();
    // Read after the exit handlers have run, since they may have reordered the siblings.
    const int at = child->index_;
    children_.erase(children_.begin() + at);
    for (size_t i = size_t(at); i < children_.size(); ++i) children_[i]->index_ = int(i);
    by_name_.remove(child->name_);
    child->parent_ = nullptr;
    child->index_ = -1;
    if (const int reach = child->input_reach()) {
        for (Node* p = this; p; p = p->parent_) p->input_below_ -= reach;
        if (tree_) ++tree_->input_version_;
    }
    if (tree_) ++tree_->structure_version_;
    child->notification(Notification::Unparented);
}

void Node::move_child(Node* child, int to_index) {
    if (!child || child->parent_ != this) {
        Log::error(QStringLiteral("Can't move '%1' in '%2': not its child")
                       .arg(child ? child->name_ : QStringLiteral("null"), name_));
        return;
    }
    const int n = int(children_.size());
    if (to_index < 0) to_index += n;
    // Out of range targets go to the nearest end: with four children, 9 becomes 3 and -7, first
    // turned into -3, becomes 0.
    to_index = std::clamp(to_index, 0, n - 1);
    const int from = child->index_;
    if (from == to_index) return;
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to_index, child);
    // Only the positions between the old and the new one shift: a move from 1 to 3 renumbers 1, 2
    // and 3.
    const int lo = std::min(from, to_index), hi = std::max(from, to_index);
    for (int i = lo; i <= hi; ++i) children_[size_t(i)]->index_ = i;
    if (tree_) {
        ++tree_->structure_version_;
        if (child->input_reach()) ++tree_->input_version_;
    }
    // Notifications wait until all indices are right, so a handler sees the finished order.
    for (int i = lo; i <= hi; ++i) children_[size_t(i)]->notification(Notification::MovedInParent);
    notification(Notification::ChildOrderChanged);
}

void Node::reparent(Node* new_parent) {
    if (!new_parent || new_parent == parent_) return;
    // Checked before the node is detached, so a refused move leaves it where it was.
    if (is_ancestor_of(new_parent) || new_parent == this) {
        Log::error(QStringLiteral("Can't move '%1' under its own descendant").arg(name_));
        return;
    }
    if (parent_) parent_->remove_child(this);
    new_parent->add_child(this);
}

Node* Node::resolve(const QString& path) const {
    if (path.isEmpty()) return nullptr;
    const Node* cur = this;
    QStringView rest(path);
    if (rest.startsWith(QLatin1Char('/'))) {
        if (!tree_) return nullptr;
        // A null cur means that the root has not been named yet. For "/root/Game" the first part
        // must equal the root's name, and the search by child name starts with "Game".
        cur = nullptr;
        rest = rest.mid(1);
    }
    for (QStringView part : rest.split(QLatin1Char('/'))) {
        // Empty parts count as ".", so "a//b" and "a/b/" lead to the same nodes as "a/b".
        if (part.isEmpty() || part == QLatin1String(".")) {
            if (!cur) return nullptr;
            continue;
        }
        if (!cur) {  // the first part of an absolute path names the root
            if (part != tree_->root()->name_) return nullptr;
            cur = tree_->root();
            continue;
        }
        if (part == QLatin1String("..")) {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        cur = cur->by_name_.value(part.toString());
        if (!cur) return nullptr;
    }
    return const_cast<Node*>(cur);
}

Node* Node::get_node_or_null(const QString& path) const { return resolve(path); }

Node* Node::get_node(const QString& path) const {
    Node* n = resolve(path);
    if (!n) {
        const QString from = tree_ ? get_path() : name_;
        Log::error(QStringLiteral("Node not found: \"%1\" (from \"%2\")").arg(path, from));
    }
    return n;
}

Node* Node::find_node(const QString& pattern, bool recursive) const {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
    // Children are pushed in reverse, so the first one is popped first and the search runs in tree
    // order: a node, its subtree, then its next sibling.
    std::vector<const Node*> stack(children_.rbegin(), children_.rend());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (re.match(n->name_).hasMatch()) return const_cast<Node*>(n);
        if (recursive) stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
    }
    return nullptr;
}

QString Node::get_path() const {
    if (!tree_) return {};
    // Asked often (logs, the test bot's every action): one allocation for the whole path.
    QVarLengthArray<const QString*, 32> names;
    qsizetype size = 0;
    // Collects names from this node up to the root and counts one slash for each: "/root/Game"
    // needs 5 + 5 characters. The pointers stay valid because nothing is renamed before they are
    // used.
    for (const Node* n = this; n; n = n->parent_) {
        names.append(&n->name_);
        size += n->name_.size() + 1;
    }
    QString path;
    path.reserve(size);
    for (qsizetype i = names.size(); i-- > 0;) {
        path += QLatin1Char('/');
        path += *names[i];
    }
    return path;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

bool Node::is_greater_than(const Node* other) const {
    if (!other || other == this) return false;
    auto chain = [](const Node* n) {
        std::vector<int> idx;
        for (; n && n->parent_; n = n->parent_) idx.push_back(n->index_);
        std::reverse(idx.begin(), idx.end());
        return idx;
    };
    // Compares the child indices on the way down from the top. [0, 2] comes before [1], and a
    // parent [0] comes before its child [0, 2] because a shorter chain that matches so far is
    // smaller.
    return chain(this) > chain(other);
}

void Node::add_to_group(const QString& group) {
    if (groups_.contains(group)) return;
    groups_.append(group);
    if (tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(const QString& group) {
    if (!groups_.removeOne(group)) return;
    if (tree_) tree_->group_remove(group, this);
}

Node::InputHandlers Node::input_handlers() const {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    // The handler a virtual call would take, compared with the base's, without a call.
    using Handler = void (*)(Node*, InputEvent&);
    // Taking the plain function address from a member pointer is a GCC extension, hence the
    // silenced warning and the other branch for other compilers.
    static const Handler base_input = (Handler)(&Node::_input);
    static const Handler base_unhandled = (Handler)(&Node::_unhandled_input);
    Node* self = const_cast<Node*>(this);
    return InputHandlers{(Handler)(self->*(&Node::_input)) != base_input,
                         (Handler)(self->*(&Node::_unhandled_input)) != base_unhandled};
#pragma GCC diagnostic pop
#else
    // Without that extension each node is taken to have both handlers: more nodes are counted as
    // taking input, but none is missed.
    return InputHandlers{true, true};
#endif
}

bool Node::takes_input() const {
    // The answer is worked out once and kept, because remove_child must subtract the same reach
    // that add_child added.
    if (takes_input_ < 0)
        takes_input_ = int8_t(has_kind(CONTROL) || has_kind(AREA) || input_handlers().any());
    return takes_input_ > 0;
}

void Node::set_process(bool enable) {
    if (processing_ == enable) return;
    processing_ = enable;
    if (tree_) tree_->set_processing_member(this, enable);
}

QVariant Node::call(const QByteArray& method, const QVariantList& args) {
    QVariant result;
    switch (call_method(this, method, args, &result)) {
        case CallResult::Ok: break;
        case CallResult::NoMethod:
            Log::error(QStringLiteral("%1 '%2' has no method %3")
                           .arg(class_name_of(this), name_, QString::fromLatin1(method)));
            break;
        case CallResult::BadArguments:
            Log::error(QStringLiteral("%1 '%2': the arguments do not fit %3 (%4 given)")
                           .arg(class_name_of(this), name_, QString::fromLatin1(method))
                           .arg(args.size()));
            break;
    }
    return result;
}

bool Node::has_method(const QByteArray& method) const { return engine::has_method(this, method); }

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    // A node outside the tree is queued with the current tree; with no tree at all it is freed at
    // once, and the caller must not use it afterwards.
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    if (t)
        t->queue_delete(this);
    else
        free();
}

namespace {
void cancel_subtree(Node* n) {
    // Walks a copy, so the loop stays valid if cancelling a coroutine changes the child list.
    for (Node* c : std::vector<Node*>(n->get_children())) cancel_subtree(c);
    n->cancel_tasks();
}
}  // namespace

void Node::free() {
    // Coroutines go first across the whole subtree, so none of them is still suspended when the
    // exit handlers run and the nodes are destroyed.
    cancel_subtree(this);
    cancel_events();
    // Detaching clears parent_, so the destructor does not take this for a plain delete of a node
    // that still has a parent.
    if (parent_)
        parent_->remove_child(this);
    else if (tree_)
        propagate_exit();  // the root of a tree being torn down
    propagate_notification(Notification::Predelete);
    delete this;
}

void Node::propagate_notification(Notification what) {
    for (Node* c : std::vector<Node*>(children_)) c->propagate_notification(what);
    notification(what);
}

// Takes the head of the list again each time, so cancel_frame has to unlink the frame for the loop
// to end.
void Node::cancel_tasks() {
    while (frames_) cancel_frame(frames_);
}

int Node::task_count() const {
    int n = 0;
    for (PromiseBase* p = frames_; p; p = p->next) ++n;
    return n;
}

void Node::track_event(const std::shared_ptr<CompletionState>& state) {
    // Expired entries are swept only when the vector is full and would have to grow, so most calls
    // just append.
    if (events_.size() >= 16 && events_.size() == events_.capacity())
        std::erase_if(events_, [](const auto& w) { return w.expired(); });
    events_.push_back(state);
}

void Node::cancel_events() {
    std::vector<std::weak_ptr<CompletionState>> events;
    // Settling can run code that tracks new events on this node; with the list moved out, that
    // can't disturb the loop.
    events.swap(events_);
    for (auto& w : events)
        if (auto s = w.lock()) s->settle(CompletionState::Status::Cancelled);
    for (Node* c : children_) c->cancel_events();
}

void Node::propagate_enter(SceneTree* tree) {
    // Set before any handler runs, so a child added by one of them enters the tree through
    // add_child and is skipped in the loop below.
    tree_ = tree;
    tree->node_entered(this);
    notification(Notification::EnterTree);
    _enter_tree();
    emit tree_entered();
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->tree_) continue;  // added during our own enter
        c->propagate_enter(tree);
        emit child_entered_tree(c);
    }
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    // Tested after the children, so nodes newly added under a ready parent still get their turn,
    // while a node that comes back to the tree is not made ready twice. The tree is checked
    // because a child's handler may have taken this node out.
    if (ready_ || !tree_) return;
    ready_ = true;
    notification(Notification::Ready);
    _ready();
    emit ready();
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;)
        if (i < children_.size()) children_[i]->propagate_exit();
    emit tree_exiting();
    notification(Notification::ExitTree);
    _exit_tree();
    if (tree_) tree_->node_exiting(this);
    // Cleared only now: tree_exiting and _exit_tree() still see the tree, while tree_exited does
    // not.
    tree_ = nullptr;
    emit tree_exited();
}

}  // namespace engine
