#pragma once

#include <exception>
#include <utility>

// The browser build's standard library still keeps coroutines under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qv::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace qv::coro
#else
#include <experimental/coroutine>
namespace qv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace qv::coro
#endif

namespace qv {

class Engine;

// Awaitables of a timed sequence.
struct Seconds {
    float seconds = 0.0f;
    explicit Seconds(float s) : seconds(s) {}
};
struct EndOfFrame {};

// A timed sequence: a coroutine owned by a component, resumed by the engine.
// It starts running at once (up to its first wait) and ends with its object.
class Task {
  public:
    enum class Wait { None, Until, EndOfFrame };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0.0;  // requested wait; the engine turns it into a wake-up time

        Task get_return_object() {
            return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        coro::suspend_always await_transform(Seconds s) noexcept {
            wait = Wait::Until;
            seconds = s.seconds;
            return {};
        }
        coro::suspend_always await_transform(EndOfFrame) noexcept {
            wait = Wait::EndOfFrame;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

}  // namespace qv
