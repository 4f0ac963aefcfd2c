#include "support/SandboxScene.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "scenes/Install.h"

namespace qv {
namespace {

constexpr std::string_view kCountKey = "sandbox.count";
constexpr std::string_view kHalfKey = "sandbox.half";
constexpr std::string_view kAdKey = "sandbox.ad";
constexpr std::string_view kAdClosesKey = "sandbox.adCloses";
constexpr std::string_view kUploadKey = "sandbox.upload";
constexpr std::string_view kProbeEventsKey = "probe.events";
constexpr int kRewardAmount = 10;

// Counts what it is told to add and shows it on a label and a meter. The count lives in the
// store, so a restart shows the same number.
class Counter : public Component {
    QV_COMPONENT(Counter)
  public:
    Text* label = nullptr;
    Slider* meter = nullptr;
    std::string prefix = "Count: ";

    int count = 0;
    std::vector<int> steps;  // amounts added since the scene began
    std::string lastOperation;
    int lastAmount = 0;
    int frames = 0;
    double elapsed = 0.0;
    int startWidth = 0;

    ~Counter() override {
        // No advert handler may run into a destroyed counter.
        if (ads_) ads_->SetEvents({});
        *alive_ = false;
    }

    void OnCreate() override {
        count = prefs().GetInt(kCountKey);
        if (Device* d = engine().services().device) startWidth = d->screenWidth;
        ads_ = engine().services().ads;
        if (ads_) {
            AdEvents events;
            events.onRewardEarned = [this](const std::string&, double) { ++rewards_; };
            events.onRewardedClosed = [this] { ++closes_; };
            ads_->SetEvents(std::move(events));
        }
        Show();
    }

    void Update(float dt) override {
        ++frames;
        elapsed += dt;
        // Advert events arrive on another thread; they are taken up here, on the game thread.
        const int rewards = rewards_.exchange(0);
        const int closes = closes_.exchange(0);
        for (int i = 0; i < rewards; ++i) Add(kRewardAmount);
        if (closes > 0) {
            prefs().SetInt(kAdClosesKey, prefs().GetInt(kAdClosesKey) + closes);
            prefs().SetString(kAdKey, rewards > 0 ? "rewarded" : "closed");
        }
    }

    void Add(int n) {
        // Saturates: the count must not wrap to a negative number.
        const std::int64_t sum = static_cast<std::int64_t>(count) + n;
        count =
            static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
        steps.push_back(n);
        Record("Add", n);
    }

    void Reset() {
        count = 0;
        steps.clear();
        Record("Reset", 0);
    }

    void Rename(const std::string& newPrefix) {
        prefix = newPrefix;
        Show();
    }

    void WatchAd() {
        if (!ads_) {
            prefs().SetString(kAdKey, "none");
            return;
        }
        ads_->LoadRewarded("sandbox-rewarded");
        if (!ads_->IsRewardedLoaded() || !ads_->ShowRewarded()) {
            prefs().SetString(kAdKey, "nofill");
            return;
        }
        prefs().SetString(kAdKey, "shown");
    }

    // Sends the count to the profile server; the answer's status lands in the store.
    void Upload() {
        RestClient* rest = engine().services().rest;
        if (!rest) return;
        // No profile component here to set the database's address: the local one.
        if (rest->BaseAddress().empty()) rest->SetBaseAddress("http://127.0.0.1:8787/");
        PrefStore* store = &prefs();
        std::shared_ptr<bool> alive = alive_;
        rest->Put("Sandbox/count.json", std::to_string(count),
                  [store, alive](const RestResponse& r) {
                      if (*alive) store->SetInt(kUploadKey, r.status);
                  });
    }

    std::string LabelText() const { return prefix + std::to_string(count); }

  private:
    void Record(const char* operation, int amount) {
        lastOperation = operation;
        lastAmount = amount;
        prefs().SetInt(kCountKey, count);
        prefs().SetFloat(kHalfKey, static_cast<float>(count) * 0.5f);
        Show();
    }

    void Show() {
        if (label) label->text = LabelText();
        if (meter) meter->SetValue(static_cast<float>(count));
    }

    AdService* ads_ = nullptr;
    std::atomic<int> rewards_{0};
    std::atomic<int> closes_{0};
    // Request callbacks may outlive the counter (a scene switch, a restart).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Follows the finger while dragged and writes every pointer event it gets, in order, to the
// store, so scenarios can check the touch order. Repeated drags count once.
class Probe : public Component {
    QV_COMPONENT(Probe)
  public:
    std::string events;

    void OnCreate() override { prefs().SetString(kProbeEventsKey, ""); }

    unsigned PointerEvents() const override {
        return kPointerDown | kPointerUp | kPointerEnter | kPointerExit | kPointerDrag |
               kPointerEndDrag | kPointerClick;
    }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnDrag(const PointerEventData& e) override {
        gameObject().SetWorldPosition(e.position);
        if (!events.ends_with("drag")) Note("drag");
    }
    void OnEndDrag(const PointerEventData&) override { Note("enddrag"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }

  private:
    void Note(const char* what) {
        if (!events.empty()) events += ',';
        events += what;
        prefs().SetString(kProbeEventsKey, events);
    }
};

// Counts the trigger zones that begin to overlap its object's, under "<key>.enters", and
// keeps the last one's tag under "<key>.other".
class TriggerCounter : public Component {
    QV_COMPONENT(TriggerCounter)
  public:
    explicit TriggerCounter(std::string key) : key_(std::move(key)) {}
    int enters = 0;
    std::string lastOther;

    void OnTriggerEnter(GameObject& other) override {
        ++enters;
        lastOther = other.tag();
        prefs().SetInt(key_ + ".enters", enters);
        prefs().SetString(key_ + ".other", lastOther);
    }

  private:
    std::string key_;
};

// An object whose rectangle is centred at canvas point (cx, cy).
GameObject* Place(Scene& s, const char* name, GameObject* parent, float cx, float cy, float w,
                  float h) {
    GameObject* o = s.CreateObject(name, parent);
    o->rect.anchor = {0.0f, 0.0f};
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.position = {cx, cy};
    o->rect.size = {w, h};
    return o;
}

GameObject* Caption(Scene& s, GameObject* parent, std::string text) {
    GameObject* c = s.CreateObject("Caption", parent);
    c->rect.stretch = true;
    c->AddComponent<Text>(std::move(text));
    return c;
}

}  // namespace

// Layout, in canvas pixels (centres): buttons "Add One" (190, 475), "Add Five" (540, 475),
// "Reset" (890, 475); "Probe" (240, 1100) and "Goal" (840, 1100), 200 square; markers at
// y 1450. The probe and the goal carry trigger zones, so dragging one onto the other fires.
void BuildSandboxScene(Scene& s) {
    GameObject* root = s.CreateObject("Sandbox");
    root->rect.stretch = true;
    auto* bg = root->AddComponent<Image>("sandbox-background", Color{30, 30, 46, 255});
    bg->raycastTarget = false;

    Place(s, "Title", root, 540, 100, 1000, 100)->AddComponent<Text>("Sandbox", 64.0f);

    GameObject* counterObj = Place(s, "Counter", root, 540, 250, 1000, 120);
    auto* counter = counterObj->AddComponent<Counter>();
    GameObject* label = s.CreateObject("Label", counterObj);
    label->rect.stretch = true;
    counter->label = label->AddComponent<Text>(counter->LabelText(), 56.0f);

    struct ButtonSpec {
        const char* name;
        float cx;
        const char* caption;
        const char* method;
        Arg arg;
    };
    for (const ButtonSpec& b : {ButtonSpec{"Add One", 190, "+1", "Add", std::int64_t{1}},
                                ButtonSpec{"Add Five", 540, "+5", "Add", std::int64_t{5}},
                                ButtonSpec{"Reset", 890, "Reset", "Reset", {}}}) {
        GameObject* o = Place(s, b.name, root, b.cx, 475, 300, 150);
        o->AddComponent<Image>("sandbox-button");
        o->AddComponent<Button>()->AddListener(*counter, b.method, b.arg);
        Caption(s, o, b.caption);
    }

    GameObject* meter = Place(s, "Meter", root, 540, 650, 1000, 60);
    counter->meter = meter->AddComponent<Slider>();
    Place(s, "Name", root, 540, 780, 1000, 100)->AddComponent<InputField>()->placeholder = "Name";

    GameObject* probe = Place(s, "Probe", root, 240, 1100, 200, 200);
    probe->SetTag("Probe");
    probe->AddComponent<Image>("sandbox-probe");
    probe->AddComponent<TriggerZone>();
    probe->AddComponent<Probe>();
    probe->AddComponent<TriggerCounter>("probe");

    // Not a raycast target: a probe dropped on it stays under the finger.
    GameObject* goal = Place(s, "Goal", root, 840, 1100, 200, 200);
    goal->SetTag("Goal");
    goal->AddComponent<Image>("sandbox-goal")->raycastTarget = false;
    goal->AddComponent<TriggerZone>();
    goal->AddComponent<TriggerCounter>("goal");

    // Two objects share a tag; the first is hidden, so "#Marker" finds the second.
    GameObject* hidden = Place(s, "Marker A", root, 190, 1450, 300, 150);
    hidden->SetTag("Marker");
    Caption(s, hidden, "A");
    hidden->SetActive(false);
    GameObject* shown = Place(s, "Marker B", root, 540, 1450, 300, 150);
    shown->SetTag("Marker");
    shown->AddComponent<Image>("sandbox-marker");
    Caption(s, shown, "B");
}

void Counter::Register(ComponentRegistry& r) {
    r.AddMethod<Counter>("Add", &Counter::Add);
    r.AddMethod<Counter>("Reset", &Counter::Reset);
    r.AddMethod<Counter>("WatchAd", &Counter::WatchAd);
    r.AddMethod<Counter>("Upload", &Counter::Upload);
    r.AddMethod<Counter>("Rename",
                         std::function<void(Counter&, const Arg&)>([](Counter& c, const Arg& a) {
                             if (const auto* s = std::get_if<std::string>(&a)) c.Rename(*s);
                         }));

    r.AddField("count", &Counter::count);
    r.AddField<Counter>("label", [](const Counter& c) { return Value(c.LabelText()); });
    r.AddField("steps", &Counter::steps);
    // The last operation as a record, or null before the first.
    r.AddField<Counter>("last", [](const Counter& c) {
        if (c.lastOperation.empty()) return Value(nullptr);
        return Value(Value::Object{{"name", Value(c.lastOperation)},
                                   {"id", Value(static_cast<int>(c.steps.size()))},
                                   {"value", Value(c.lastAmount)}});
    });
    r.AddField("frames", &Counter::frames);
    r.AddField("elapsed", &Counter::elapsed);
    r.AddField("startWidth", &Counter::startWidth);
    r.AddField<Counter>("width", [](const Counter& c) {
        Device* d = c.engine().services().device;
        return d ? Value(d->screenWidth) : Value(nullptr);
    });
    r.AddField<Counter>("online", [](const Counter& c) {
        Device* d = c.engine().services().device;
        return d ? Value(d->networkReachable) : Value(nullptr);
    });
    r.AddField<Counter>("now", [](const Counter& c) {
        Device* d = c.engine().services().device;
        return d ? Value(d->Now().Format("yyyy-MM-ddTHH:mm:ss")) : Value(nullptr);
    });
}

void Probe::Register(ComponentRegistry& r) {
    r.AddField("events", &Probe::events);
}

void TriggerCounter::Register(ComponentRegistry& r) {
    r.AddField("enters", &TriggerCounter::enters);
    r.AddField("other", &TriggerCounter::lastOther);
}

namespace testing {

void InstallGameAndSandbox(GameHost& host) {
    InstallQuorvane(host);
    host.engine().RegisterScene(100, "sandbox", BuildSandboxScene);
}

}  // namespace testing
}  // namespace qv
