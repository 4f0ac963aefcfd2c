/*
 * Owns a tree of objects and takes their components through creation, enabling, disabling and
 * removal. Register numbers each component and activates it at once, or queues it while a build is
 * open until EndBuild closes the outermost one. Activate and Deactivate keep live_ sorted by that
 * number, so it follows creation order. Destroyed objects are only flagged at first; ById and the
 * tree walks pass over them until CollectDestroyed unlinks and frees them.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"

namespace qv {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Members die in reverse order of declaration, so without this explicit clear the component lists
// would be gone before the objects.
Scene::~Scene() {
    // Components may refer to each other while they go; take the tree down from the leaves.
    roots_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    // Under a hidden parent the new object starts hidden too; a root starts active.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    byId_[raw->id_] = raw;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return raw;
}

GameObject* Scene::ById(std::uint64_t id) const {
    auto it = byId_.find(id);
    // A destroyed object stays in the map until CollectDestroyed runs, hence the flag test.
    if (it == byId_.end() || it->second->destroyed_) return nullptr;
    return it->second;
}

namespace {
// Visits parents before children and stops everywhere once fn returns true. A destroyed object
// hides its whole subtree.
template <class Fn>
bool Walk(const std::vector<std::unique_ptr<GameObject>>& list, Fn&& fn) {
    for (const auto& o : list) {
        if (o->destroyed()) continue;
        if (fn(*o)) return true;
        if (Walk(o->children(), fn)) return true;
    }
    return false;
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    Walk(roots_, [&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    Walk(roots_, [&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
        return false;
    });
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    // "Root/A/B" splits into "Root" and "A/B"; without a slash, rest stays empty and the start
    // object itself is the answer.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* start = nullptr;
    if (!first.empty() && first.front() == '#') {
        start = FindWithTag(first.substr(1));
    } else {
        // Unlike the tag search, this also matches inactive roots.
        for (const auto& r : roots_)
            if (!r->destroyed() && r->name() == first) {
                start = r.get();
                break;
            }
    }
    if (!start || rest.empty()) return start;
    return start->FindPath(rest);
}

Component* Scene::FindComponentByType(std::string_view type) const {
    for (Component* c : components_)
        if (!c->gameObject().destroyed() && c->TypeNameOf() == type) return c;
    return nullptr;
}

const Template* Scene::AddTemplate(std::string name, std::function<void(GameObject&)> build) {
    auto t = std::make_unique<Template>(Template{name, std::move(build)});
    const Template* raw = t.get();
    // Reusing a name frees the earlier template, so pointers to that one end here.
    templates_[std::move(name)] = std::move(t);
    return raw;
}

const Template* Scene::FindTemplate(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : it->second.get();
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent) {
    // Holding a build open lets OnCreate see the finished tree. Inside an outer build, the root
    // returns with its components not yet created.
    BeginBuild();
    GameObject* root = CreateObject(t.name, parent);
    if (t.build) t.build(*root);
    EndBuild();
    return root;
}

void Scene::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<Component*> pending;
    // OnCreate may instantiate more and refill pendingCreate_, so the loop runs over its own list.
    pending.swap(pendingCreate_);
    // A component skipped here keeps created_ false, so a later Activate still creates it.
    for (Component* c : pending)
        if (c->gameObject().activeInHierarchy()) Activate(*c);
}

void Scene::Register(Component* c) {
    c->seq_ = nextSeq_++;
    components_.push_back(c);
    if (buildDepth_ > 0)
        pendingCreate_.push_back(c);
    else if (c->gameObject().activeInHierarchy())
        Activate(*c);
}

void Scene::Activate(Component& c) {
    GameObject& obj = c.gameObject();
    if (obj.destroyed_) return;
    if (!c.created_) {
        if (buildDepth_ > 0) return;  // created when the build closes
        // Set before the call, so that re-entry from OnCreate cannot create it twice.
        c.created_ = true;
        c.OnCreate();
    }
    // Tested after OnCreate, which may itself have disabled the component or hidden the object.
    if (c.enabled_ && !c.enableNotified_ && obj.activeInHierarchy_) {
        c.enableNotified_ = true;
        AddLive(c);
        c.OnEnable();
    }
}

void Scene::Deactivate(Component& c) {
    // OnDisable thus runs only after a matching OnEnable.
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    RemoveLive(c);
    c.OnDisable();
}

void Scene::AddLive(Component& c) {
    if (live_.empty() || live_.back()->seq_ < c.seq_) {
        live_.push_back(&c);  // the common case: scene build and new objects
        return;
    }
    // With 3, 7 and 9 live, re-enabling 5 inserts it before 7; one already listed is not added
    // again.
    auto at = std::lower_bound(live_.begin(), live_.end(), c.seq_,
                               [](const Component* a, std::uint64_t seq) { return a->seq_ < seq; });
    if (at == live_.end() || *at != &c) live_.insert(at, &c);
}

void Scene::RemoveLive(Component& c) {
    auto at = std::lower_bound(live_.begin(), live_.end(), c.seq_,
                               [](const Component* a, std::uint64_t seq) { return a->seq_ < seq; });
    if (at != live_.end() && *at == &c) live_.erase(at);
}

void Scene::Unregister(GameObject& obj) {
    for (auto& ch : obj.children_) Unregister(*ch);
    byId_.erase(obj.id_);
    for (auto& c : obj.components_) {
        RemoveLive(*c);
        auto it = std::find(components_.begin(), components_.end(), c.get());
        // The slot is emptied rather than erased, leaving CollectDestroyed to close all gaps in
        // one pass.
        if (it != components_.end()) *it = nullptr;
    }
}

void Scene::CollectDestroyed() {
    if (!anyDestroyed_) return;
    // Cleared before anything is freed, so a request raised by a destructor waits for the next
    // call.
    anyDestroyed_ = false;
    std::vector<std::unique_ptr<GameObject>> doomed;
    std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweep =
        [&](std::vector<std::unique_ptr<GameObject>>& list) {
            for (auto& o : list) {
                if (o->destroyed_) {
                    // Covers the whole subtree, which leaves with its parent.
                    Unregister(*o);
                    doomed.push_back(std::move(o));
                } else {
                    sweep(o->children_);
                }
            }
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        };
    sweep(roots_);
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
    // Drops queued components that are gone, or an open build would later activate freed memory.
    pendingCreate_.erase(std::remove_if(pendingCreate_.begin(), pendingCreate_.end(),
                                        [this](Component* c) {
                                            return std::find(components_.begin(), components_.end(),
                                                             c) == components_.end();
                                        }),
                         pendingCreate_.end());
    // Destructors run last, when the scene's tables no longer point to these objects.
    doomed.clear();
}

}  // namespace qv
