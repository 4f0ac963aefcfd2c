#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"

namespace qv {

class Engine;

// A named factory that builds a fresh object tree under the root it is given.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

// The loaded scene: its object tree, the components in creation order and its templates.
class Scene {
  public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // First active object with the tag, in tree order.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // "Root/Child/Grandchild", or "#Tag/Child" from the first active object with that tag.
    GameObject* Find(std::string_view path) const;
    template <class T>
    T* FindComponent() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    Component* FindComponentByType(std::string_view type) const;

    const Template* AddTemplate(std::string name, std::function<void(GameObject&)> build);
    const Template* FindTemplate(std::string_view name) const;
    // Builds the template as a new object under `parent`; its components are created at once.
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);

    // While a build is open, new components wait; closing the outermost build creates them
    // in creation order. The scene's own set-up runs inside one.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    const std::vector<Component*>& components() const { return components_; }
    // Components that are enabled on active objects, in creation order: the ones the frame's
    // phases visit, so hidden pools cost nothing.
    const std::vector<Component*>& live() const { return live_; }
    // A live (not destroyed) object by id, or nullptr.
    GameObject* ById(std::uint64_t id) const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class Component;
    void Register(Component* c);
    void Unregister(GameObject& obj);
    // Runs on create and on enable for a component that has just become live.
    void Activate(Component& c);
    void Deactivate(Component& c);
    void AddLive(Component& c);
    void RemoveLive(Component& c);
    void CollectDestroyed();
    std::unordered_map<std::uint64_t, GameObject*> byId_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingCreate_;
    std::vector<Component*> live_;
    std::uint64_t nextSeq_ = 1;
    std::unordered_map<std::string, std::unique_ptr<Template>> templates_;
    Engine* engine_;
    std::string name_;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
};

}  // namespace qv
