#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace engine {

class SceneTree;
class InputEvent;
struct PromiseBase;
class CompletionState;

enum class Notification {
    EnterTree,      // the node joined the tree (parents before children)
    Ready,          // first time in the tree, after its children were ready
    ExitTree,       // the node is leaving the tree (children before parents)
    Parented,       // the node got a parent
    Unparented,     // the node lost its parent
    MovedInParent,  // the node's index among its siblings changed
    ChildOrderChanged,
    Predelete,      // about to be deleted; its coroutines are already cancelled
};

// The element of the scene tree. The engine, not Qt, owns nodes: a node has no QObject parent and
// is deleted by its own parent or by free(), which cancels the coroutines of the whole subtree
// before anything is destroyed.
class Node : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ get_name WRITE set_name)
    Q_PROPERTY(QString scene_file_path READ get_scene_file_path WRITE set_scene_file_path)

public:
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const QString& get_name() const { return name_; }
    // Renames; a clash with a sibling gets a number appended, as add_child does.
    void set_name(const QString& name);

    Node* get_parent() const { return parent_; }
    int get_child_count() const { return int(children_.size()); }
    Node* get_child(int index) const;
    const std::vector<Node*>& get_children() const { return children_; }
    int get_index() const { return index_; }

    // Takes ownership. A name that a sibling already has gets a number appended ("Card" -> "Card2").
    void add_child(Node* child);
    // Gives ownership back to the caller; the child leaves the tree.
    void remove_child(Node* child);
    void move_child(Node* child, int to_index);
    // Moves this node under another parent, keeping it alive (it leaves and re-enters the tree).
    void reparent(Node* new_parent);

    // Relative ("Game/LootDeck", "..", ".") or absolute ("/root/Global/Game") paths.
    // A missing node logs the path once and returns null; get_node_or_null is silent.
    Node* get_node(const QString& path) const;
    Node* get_node_or_null(const QString& path) const;
    bool has_node(const QString& path) const { return get_node_or_null(path) != nullptr; }
    template <class T>
    T* get_node_as(const QString& path) const {
        return qobject_cast<T*>(get_node(path));
    }
    // The first descendant whose name matches the pattern (wildcards * and ?).
    Node* find_node(const QString& pattern, bool recursive = true) const;
    QString get_path() const;
    bool is_ancestor_of(const Node* other) const;
    // Whether this node comes after `other` in tree order (depth-first, parents before children).
    bool is_greater_than(const Node* other) const;

    bool is_inside_tree() const { return tree_ != nullptr; }
    SceneTree* get_tree() const { return tree_; }
    bool is_ready() const { return ready_; }

    void add_to_group(const QString& group);
    void remove_from_group(const QString& group);
    bool is_in_group(const QString& group) const { return groups_.contains(group); }
    const QStringList& get_groups() const { return groups_; }

    // Per-frame processing on game time: _process(delta) is called once a frame while in the tree.
    void set_process(bool enable);
    bool is_processing() const { return processing_; }

    // Calls a Q_INVOKABLE method or slot by name; logs and returns an invalid value when it does not fit.
    QVariant call(const QByteArray& method, const QVariantList& args = {});
    bool has_method(const QByteArray& method) const;

    QString get_scene_file_path() const { return scene_file_path_; }
    void set_scene_file_path(const QString& path) { scene_file_path_ = path; }

    // Frees the node and its subtree at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Frees now: cancels every coroutine of the subtree, leaves groups and tree, then deletes.
    void free();
    // Cancels the coroutines this node owns (not its children's).
    void cancel_tasks();
    int task_count() const;

    // Input delivered by the engine's input dispatcher (front-most first).
    virtual void _input(InputEvent&) {}
    virtual void _unhandled_input(InputEvent&) {}

    // What the node is to the engine's walks over the whole tree (input order, item parents): a tag
    // set by the constructors of those kinds, read where a meta-object cast per node costs too much.
    enum KindBit : uint8_t { CANVAS_ITEM = 1, CONTROL = 2, AREA = 4 };
    bool has_kind(KindBit k) const { return (kind_bits_ & k) != 0; }
    // Which of the input handlers its class has of its own.
    struct InputHandlers {
        bool input = false;
        bool unhandled = false;
        bool any() const { return input || unhandled; }
    };
    InputHandlers input_handlers() const;
    // Whether an input event can reach the node itself: a control, an area or a node with input
    // handlers of its own.
    bool takes_input() const;
    // How many nodes of its subtree, itself included, take input; kept through every change of
    // the tree, so that an order of those nodes is rebuilt only when one of them comes, goes or moves.
    int input_reach() const { return int(takes_input()) + input_below_; }

protected:
    void set_kind(KindBit k, bool on) {
        kind_bits_ = on ? uint8_t(kind_bits_ | k) : uint8_t(kind_bits_ & ~k);
    }
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void notification(Notification) {}

signals:
    void tree_entered();
    void ready();
    void tree_exiting();
    void tree_exited();
    void child_entered_tree(engine::Node* node);

private:
    friend class SceneTree;
    friend struct PromiseBase;
    friend class CompletionState;
    friend class Event;

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void propagate_notification(Notification what);
    QString unique_child_name(const QString& wanted, const Node* except) const;
    Node* resolve(const QString& path) const;
    void process_frame(double delta) { _process(delta); }
    void track_event(const std::shared_ptr<CompletionState>& state);
    void cancel_events();

    QString name_;
    QString scene_file_path_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    SceneTree* tree_ = nullptr;
    QStringList groups_;
    bool ready_ = false;
    bool processing_ = false;
    bool queued_free_ = false;
    uint8_t kind_bits_ = 0;
    // Whether the node takes input: known once its class is complete, so asked first when it is
    // added to a parent, and kept (a destructor clears its kind).
    mutable int8_t takes_input_ = -1;
    int input_below_ = 0;  // nodes under it that take input
    int index_ = -1;  // position among the parent's children
    QHash<QString, Node*> by_name_;
    QHash<QString, int> next_suffix_;
    PromiseBase* frames_ = nullptr;  // intrusive list of suspended coroutine frames this node owns
    std::vector<std::weak_ptr<CompletionState>> events_;
};

}  // namespace engine
