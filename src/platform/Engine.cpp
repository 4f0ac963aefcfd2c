#include "platform/Engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/TriggerZone.h"

namespace qv {

Engine::Engine(Services services) : services_(services) {}

Engine::~Engine() {
    ClearSceneState();
    scene_.reset();
}

// --- scenes ---------------------------------------------------------------------------------

void Engine::RegisterScene(int number, std::string name, SceneBuilder build) {
    SceneParts parts;
    if (build) parts.push_back(std::move(build));
    RegisterScene(number, std::move(name), std::move(parts));
}

void Engine::RegisterScene(int number, std::string name, SceneParts parts) {
    scenes_.push_back({number, std::move(name), std::move(parts)});
    pending_ = nullptr;  // entries may have moved
}

bool Engine::HasScene(std::string_view name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
}

bool Engine::HasScene(int number) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.number == number; });
}

bool Engine::LoadScene(std::string_view name) {
    for (const auto& s : scenes_)
        if (s.name == name) return pending_ = &s, true;
    // Scene names are matched without regard to case when there is no exact match.
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const auto& s : scenes_)
        if (same(s.name, name)) return pending_ = &s, true;
    return false;
}

bool Engine::LoadScene(int number) {
    for (const auto& s : scenes_)
        if (s.number == number) return pending_ = &s, true;
    return false;
}

std::string Engine::loadedSceneName() const {
    return scene_ ? scene_->name() : std::string();
}

void Engine::ClearSceneState() {
    for (auto& s : sequences_) s.handle.destroy();
    sequences_.clear();
    timers_.clear();
    overlaps_.clear();
    pointerQueue_.clear();
    pointer_ = PointerState{};
    textFocusId_ = 0;
}

void Engine::SetScreenSpan(ScreenSpan span) {
    // The layout always stays whole; a span that would cut it is a shorter screen's letterbox.
    screenSpan_ = {std::min(span.top, 0.0f), std::max(span.bottom, kCanvasHeight)};
}

InputField* Engine::textFocus() const {
    GameObject* o = Alive(textFocusId_);
    return o && o->activeInHierarchy() ? o->GetComponent<InputField>() : nullptr;
}

void Engine::SetTextFocus(InputField* field) {
    InputField* old = textFocus();
    textFocusId_ = field ? field->gameObject().id() : 0;
    if (old && old != field) old->EndEdit();
}

void Engine::SwitchScene() {
    if (pending_) {
        const SceneEntry* entry = pending_;
        pending_ = nullptr;
        ClearSceneState();
        scene_.reset();
        buildParts_ = entry->parts;
        buildNext_ = 0;
        scene_ = std::make_unique<Scene>(*this, entry->name);
        scene_->BeginBuild();
        buildFrame_ = 0;
        startsInParts_ = false;
        // A scene of no parts is whole at once.
        if (buildParts_.empty()) scene_->EndBuild();
    }
    // One budget a frame, however many sub-steps it has.
    if (!sceneBuilding() || buildFrame_ == frameCount_) return;
    buildFrame_ = frameCount_;
    if (!BuildParts()) return;
    scene_->EndBuild();
    builtFrame_ = frameCount_;
    // With a budget the components start over frames too, the first of them in this one.
    startsInParts_ = buildBudget_ < std::numeric_limits<double>::infinity();
}

void Engine::StartInParts() {
    // One budget a frame, from the frame after the build's last part.
    if (buildFrame_ == frameCount_) return;
    buildFrame_ = frameCount_;
    builtFrame_ = frameCount_;  // touches wait for a frame after the last start
    const auto begin = std::chrono::steady_clock::now();
    bool startedOne = false;
    // As StartAndUpdate's passes, in the same order, but a budget's worth a frame.
    Layout();
    for (int pass = 0; pass < kMaxStartPasses; ++pass) {
        bool any = false;
        phase_.assign(scene_->live().begin(), scene_->live().end());
        for (Component* c : phase_) {
            if (c->started_ || !c->enableNotified_) continue;
            if (startedOne &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() >=
                    buildBudget_)
                return;
            c->started_ = true;
            c->OnStart();
            any = startedOne = true;
        }
        if (!any) break;
    }
    startsInParts_ = false;  // the scene runs from the next frame
}

bool Engine::BuildParts() {
    const auto start = std::chrono::steady_clock::now();
    do {
        // Copied out: a part may register scenes or ask for another one.
        const SceneBuilder part = buildParts_[buildNext_++];
        if (part) part(*scene_);
    } while (sceneBuilding() &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                 buildBudget_);
    if (sceneBuilding()) return false;
    buildParts_.clear();
    buildNext_ = 0;
    return true;
}

// --- the frame ------------------------------------------------------------------------------

int Engine::SubSteps(float dt) {
    if (!(dt > kMaxSubStep)) return 1;
    // A hundredth of a sub-step of slack: a frame of exactly 1/60 s in float is one step.
    const double n = std::ceil(static_cast<double>(dt) / kMaxSubStep - 0.01);
    return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMaxSubSteps)));
}

void Engine::Leave() {
    // A scene still being built has nothing to keep yet.
    if (!scene_ || sceneBuilding()) return;
    // A copy: a component may add objects while it is told.
    const std::vector<Component*> all = scene_->components();
    for (Component* c : all) c->OnLeave();
}

void Engine::Frame(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;
    ++frameCount_;
    fixedStepsThisFrame_ = 0;
    const int n = SubSteps(dt);
    // Each sub-step's end is placed from the frame's start, so the steps add up to dt exactly.
    const double start = time_;
    double done = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double end = static_cast<double>(dt) * i / n;
        time_ = start + end;
        Step(static_cast<float>(end - done), i == n);
        done = end;
    }
}

void Engine::Step(float dt, bool last) {
    deltaTime_ = dt;
    SwitchScene();
    if (!scene_ || sceneBuilding()) return;
    if (startsInParts_) return StartInParts();
    Layout();
    FixedSteps(dt);
    // Touches made while a scene was being built wait until it has started.
    if (builtFrame_ != frameCount_) {
        std::vector<RawPointer> events;
        events.swap(pointerQueue_);
        for (const auto& e : events) DeliverPointer(e);
    }
    StartAndUpdate(dt);
    RunTimers();
    if (last) {
        Draw();
        EndOfFrameSequences();
    }
    DestroyRemoved();
}

void Engine::FixedSteps(float dt) {
    accumulator_ += dt;
    while (accumulator_ >= kFixedStep - 1e-6f) {
        if (fixedStepsThisFrame_ == kMaxFixedStepsPerFrame) {
            accumulator_ = 0.0f;  // a long stall: drop the backlog instead of spiralling
            break;
        }
        phase_.assign(scene_->live().begin(), scene_->live().end());
        for (Component* c : phase_)
            if (c->started_ && c->enableNotified_) c->FixedUpdate(kFixedStep);
        TriggerStep();
        accumulator_ -= kFixedStep;
        ++fixedStepsThisFrame_;
    }
}

void Engine::StartAndUpdate(float dt) {
    // The phases walk a copy: components shown or hidden meanwhile are checked again before
    // each call, and ones that go live during the updates wait for the next frame.
    // Objects made by a start are started in the same pass, before the next pointer events.
    for (int pass = 0; pass < kMaxStartPasses; ++pass) {
        bool any = false;
        phase_.assign(scene_->live().begin(), scene_->live().end());
        for (Component* c : phase_) {
            if (!c->started_ && c->enableNotified_) {
                c->started_ = true;
                c->OnStart();
                any = true;
            }
        }
        if (!any) break;
    }
    phase_.assign(scene_->live().begin(), scene_->live().end());
    for (Component* c : phase_)
        if (c->started_ && c->enableNotified_) c->Update(dt);
}

// --- timers and timed sequences ---------------------------------------------------------------

void Engine::AddTimer(Component& owner, std::function<void()> fn, float delay, float interval) {
    timers_.push_back({&owner, owner.gameObject().id(), std::move(fn), time_ + delay, interval});
}

void Engine::AddSequence(Component& owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) return;
    ResumeSequence({owner.gameObject().id(), h, 0.0, false});
}

void Engine::ResumeSequence(Sequence s) {
    s.handle.promise().wait = Task::Wait::None;
    s.handle.resume();
    if (s.handle.done()) {
        s.handle.destroy();
        return;
    }
    auto& p = s.handle.promise();
    s.endOfFrame = p.wait == Task::Wait::EndOfFrame;
    s.wake = time_ + p.seconds;
    sequences_.push_back(s);
}

double Engine::NextScheduledTime() const {
    if (pending_ || sceneBuilding() || startsInParts_ || !pointerQueue_.empty()) return time_;
    double next = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_) next = std::min(next, t.due);
    for (const Sequence& s : sequences_) next = std::min(next, s.endOfFrame ? time_ : s.wake);
    return std::max(next, time_);
}

void Engine::RunTimers() {
    // Timers first, then sequences; new ones wait for a later pass.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!Alive(it->ownerId)) {
            it = timers_.erase(it);
        } else if (time_ + 1e-9 >= it->due) {
            due.push_back(*it);
            if (it->interval > 0.0f) {
                it->due += it->interval;
                ++it;
            } else if (it->interval == 0.0f) {
                it->due = time_ + 1e-6;  // a zero interval repeats every frame
                ++it;
            } else {
                it = timers_.erase(it);
            }
        } else {
            ++it;
        }
    }
    for (auto& t : due)
        if (Alive(t.ownerId)) t.fn();

    ResumeSequences(false);
}

void Engine::EndOfFrameSequences() {
    ResumeSequences(true);
}

void Engine::ResumeSequences(bool endOfFrame) {
    // Take the ready ones out first: a resumed sequence may wait again and is then re-added.
    std::vector<Sequence> ready;
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        const bool due = endOfFrame ? it->endOfFrame : !it->endOfFrame && time_ + 1e-9 >= it->wake;
        if (due) {
            ready.push_back(*it);
            it = sequences_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& s : ready) {
        if (Alive(s.ownerId))
            ResumeSequence(s);
        else
            s.handle.destroy();
    }
}

void Engine::DestroyRemoved() {
    scene_->CollectDestroyed();
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (!Alive(it->ownerId)) {
            it->handle.destroy();
            it = sequences_.erase(it);
        } else {
            ++it;
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [this](const Timer& t) { return !Alive(t.ownerId); }),
                  timers_.end());
}

GameObject* Engine::Alive(std::uint64_t id) const {
    return (id && scene_) ? scene_->ById(id) : nullptr;
}

// --- pointer input ----------------------------------------------------------------------------

void Engine::PointerPress(Vec2 p) {
    pointerQueue_.push_back({RawPointer::Kind::Press, p});
}
void Engine::PointerMove(Vec2 p) {
    pointerQueue_.push_back({RawPointer::Kind::Move, p});
}
void Engine::PointerRelease() {
    pointerQueue_.push_back({RawPointer::Kind::Release, {}});
}
void Engine::PointerCancel() {
    pointerQueue_.push_back({RawPointer::Kind::Cancel, {}});
}

namespace {
// Whether an enabled component of `o` clips its children.
bool Clips(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->enabled() && c->ClipsChildren()) return true;
    return false;
}

void HitWalk(const std::vector<std::unique_ptr<GameObject>>& list, Vec2 p, GameObject*& hit) {
    for (const auto& o : list) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        bool accepts = true, clips = false, target = false;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            accepts = accepts && c->AcceptsPointer(p);
            clips = clips || c->ClipsChildren();
            target = target || c->IsRaycastTarget();
        }
        if (!accepts) continue;
        const bool inside = (target || clips) && o->WorldRect().Contains(p);
        if (target && (inside || o->TouchRect().Contains(p))) hit = o.get();
        // What a container cuts off cannot be touched either.
        if (clips && !inside) continue;
        HitWalk(o->children(), p, hit);
    }
}
}  // namespace

GameObject* Engine::HitTest(Vec2 p) const {
    GameObject* hit = nullptr;
    if (scene_ && !sceneBuilding()) HitWalk(scene_->roots(), p, hit);
    return hit;
}

Component* Engine::Handler(GameObject* from, unsigned event) const {
    for (GameObject* o = from; o; o = o->parent()) {
        if (o->destroyed() || !o->activeInHierarchy()) return nullptr;
        for (const auto& c : o->components())
            if ((c->PointerEvents() & event) && c->IsActiveAndEnabled()) return c.get();
    }
    return nullptr;
}

bool Engine::ClaimsDrag(std::uint64_t objectId) const {
    GameObject* obj = Alive(objectId);
    if (!obj) return false;
    for (const auto& c : obj->components())
        if ((c->PointerEvents() & kPointerDrag) && c->IsActiveAndEnabled() && c->ClaimsDrag())
            return true;
    return false;
}

PointerEventData Engine::EventData() const {
    PointerEventData d;
    d.position = pointer_.position;
    d.pressPosition = pointer_.pressPosition;
    d.pointerEnter = Alive(pointer_.hoverId);
    d.pointerPress = Alive(pointer_.pressId);
    d.dragging = pointer_.dragging;
    return d;
}

void Engine::Send(std::uint64_t objectId, unsigned event) {
    GameObject* obj = Alive(objectId);
    if (!obj || !obj->activeInHierarchy()) return;
    PointerEventData d = EventData();
    const auto& comps = obj->components();
    const std::size_t n = comps.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = comps[i].get();
        if (!(c->PointerEvents() & event) || !c->IsActiveAndEnabled()) continue;
        switch (event) {
            case kPointerDown:
                c->OnPointerDown(d);
                break;
            case kPointerUp:
                c->OnPointerUp(d);
                break;
            case kPointerEnter:
                c->OnPointerEnter(d);
                break;
            case kPointerExit:
                c->OnPointerExit(d);
                break;
            case kPointerDrag:
                c->OnDrag(d);
                break;
            case kPointerEndDrag:
                c->OnEndDrag(d);
                break;
            case kPointerClick:
                c->OnPointerClick(d);
                break;
            default:
                break;
        }
        if (!Alive(objectId) || !obj->activeInHierarchy()) return;
    }
}

namespace {
std::vector<std::uint64_t> Chain(GameObject* o) {
    std::vector<std::uint64_t> ids;
    for (; o; o = o->parent()) ids.push_back(o->id());
    return ids;
}
bool Has(const std::vector<std::uint64_t>& v, std::uint64_t id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}
std::uint64_t IdOf(Component* c) {
    return c ? c->gameObject().id() : 0;
}
}  // namespace

void Engine::DeliverPointer(const RawPointer& e) {
    // Enter and exit go to every object of the hovered chain that gains or loses the finger.
    auto hoverTo = [this](GameObject* hit) {
        std::vector<std::uint64_t> oldChain = Chain(Alive(pointer_.hoverId));
        std::vector<std::uint64_t> newChain = Chain(hit);
        pointer_.hoverId = hit ? hit->id() : 0;
        for (auto id : oldChain)
            if (!Has(newChain, id)) Send(id, kPointerExit);
        for (auto id : newChain)
            if (!Has(oldChain, id)) Send(id, kPointerEnter);
    };

    switch (e.kind) {
        case RawPointer::Kind::Press: {
            if (pointer_.held) return;  // one finger
            pointer_.position = e.p;
            pointer_.pressPosition = e.p;
            pointer_.held = true;
            pointer_.dragging = false;
            GameObject* hit = HitTest(e.p);
            pointer_.hitId = hit ? hit->id() : 0;
            if (InputField* f = textFocus(); f && (!hit || hit->id() != textFocusId_)) f->EndEdit();
            hoverTo(hit);
            Component* down = Handler(hit, kPointerDown);
            Component* click = Handler(hit, kPointerClick);
            pointer_.clickId = IdOf(click);
            pointer_.pressId = down ? IdOf(down) : pointer_.clickId;
            pointer_.dragId = IdOf(Handler(hit, kPointerDrag | kPointerEndDrag));
            if (down) Send(pointer_.pressId, kPointerDown);
            break;
        }
        case RawPointer::Kind::Move: {
            pointer_.position = e.p;
            hoverTo(HitTest(e.p));
            if (!pointer_.held) break;
            if (!pointer_.dragging && pointer_.dragId &&
                Distance(e.p, pointer_.pressPosition) >= kDragThreshold) {
                pointer_.dragging = true;
                // A scroll view dragged by a press on one of its tiles scrolls, so the tile's
                // button must not take the release as a tap.
                if (ClaimsDrag(pointer_.dragId)) pointer_.clickId = 0;
            }
            if (pointer_.dragging) Send(pointer_.dragId, kPointerDrag);
            break;
        }
        case RawPointer::Kind::Release: {
            if (!pointer_.held) return;
            pointer_.held = false;  // "primary held" is already false for the release's events
            GameObject* under = HitTest(pointer_.position);
            Send(pointer_.pressId, kPointerUp);
            if (pointer_.clickId && IdOf(Handler(under, kPointerClick)) == pointer_.clickId)
                Send(pointer_.clickId, kPointerClick);
            if (pointer_.dragging) Send(pointer_.dragId, kPointerEndDrag);
            // A lifted finger leaves whatever it was over.
            hoverTo(nullptr);
            pointer_.dragging = false;
            pointer_.pressId = pointer_.clickId = pointer_.dragId = pointer_.hitId = 0;
            ++touchesEnded_;
            break;
        }
        case RawPointer::Kind::Cancel: {
            if (!pointer_.held) return;
            pointer_.held = false;
            pointer_.dragging = false;
            pointer_.hoverId = pointer_.pressId = pointer_.clickId = pointer_.dragId =
                pointer_.hitId = 0;
            ++touchesEnded_;
            break;
        }
    }
}

// --- trigger zones ----------------------------------------------------------------------------

void Engine::AddZone(TriggerZone* z) {
    zones_.push_back(z);
}

void Engine::RemoveZone(TriggerZone* z) {
    zones_.erase(std::remove(zones_.begin(), zones_.end(), z), zones_.end());
}

void Engine::TriggerStep() {
    // Scratch lists are kept between steps: this runs fifty times a second.
    zoneScratch_.clear();
    for (TriggerZone* z : zones_)
        if (z->IsActiveAndEnabled() && !z->gameObject().destroyed())
            zoneScratch_.push_back({z, z->Bounds()});
    std::sort(zoneScratch_.begin(), zoneScratch_.end(),
              [](const LiveZone& a, const LiveZone& b) { return a.r.x < b.r.x; });

    overlapScratch_.clear();
    began_.clear();
    const auto& live = zoneScratch_;
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t j = i + 1; j < live.size() && live[j].r.x < live[i].r.x + live[i].r.w;
             ++j) {
            if (!live[i].r.Overlaps(live[j].r) || !live[i].zone->Meets(*live[j].zone)) continue;
            const std::uint64_t a = live[i].zone->zoneId(), b = live[j].zone->zoneId();
            const std::pair<std::uint64_t, std::uint64_t> key{std::min(a, b), std::max(a, b)};
            overlapScratch_.push_back(key);
            if (!std::binary_search(overlaps_.begin(), overlaps_.end(), key))
                began_.push_back(
                    {live[i].zone->gameObject().id(), live[j].zone->gameObject().id()});
        }
    }
    std::sort(overlapScratch_.begin(), overlapScratch_.end());
    overlaps_.swap(overlapScratch_);

    auto tell = [this](std::uint64_t to, std::uint64_t other) {
        GameObject* obj = Alive(to);
        GameObject* oth = Alive(other);
        if (!obj || !oth || !obj->activeInHierarchy()) return;
        const auto& comps = obj->components();
        const std::size_t n = comps.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!Alive(to) || !Alive(other)) return;
            if (comps[i]->IsActiveAndEnabled()) comps[i]->OnTriggerEnter(*oth);
        }
    };
    // A handler may start another step's worth of work; walk a copy.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> began;
    began.swap(began_);
    for (auto [a, b] : began) {
        tell(a, b);
        tell(b, a);
    }
    began.clear();
    if (began_.empty()) began_.swap(began);  // keep the capacity
}

// --- layout and drawing -----------------------------------------------------------------------

void Engine::Layout() {
    if (!scene_) return;
    phase_.assign(scene_->live().begin(), scene_->live().end());
    for (Component* c : phase_)
        if (c->enableNotified_) c->Arrange();
}

namespace {
// `calm` gathers the spans of calm objects; none is looked for inside one.
void DrawWalk(const std::vector<std::unique_ptr<GameObject>>& list, DrawList& out,
              Engine::DrawSpans* calm) {
    for (const auto& o : list) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        const bool span = calm && o->calmMotion;
        const std::size_t first = out.commands().size();
        for (const auto& c : o->components())
            if (c->enabled()) c->Draw(out);
        if (!o->children().empty()) {
            Engine::DrawSpans* inner = span ? nullptr : calm;
            if (Clips(*o)) {
                out.PushClip(o->WorldRect());
                DrawWalk(o->children(), out, inner);
                out.PopClip();
            } else {
                DrawWalk(o->children(), out, inner);
            }
        }
        // Kept when empty too: a hidden calm object stands where it stood.
        if (span) calm->emplace_back(first, out.commands().size());
    }
}
}  // namespace

void Engine::Draw() {
    if (drawingPaused_) return;
    Layout();
    drawList_.Clear();
    calmSpans_.clear();
    DrawWalk(scene_->roots(), drawList_, &calmSpans_);
    if (present_) present_(drawList_);
}

}  // namespace qv
