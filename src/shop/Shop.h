#pragma once

#include "platform/Component.h"

namespace qv {

class Animator;

// On the shop panel: slides it open and closed through its animation controller.
class Shop : public Component {
    QV_COMPONENT(Shop)
  public:
    Animator* _animator = nullptr;

    static constexpr const char* kOpenParameter = "storeOpen";

    void OnStart() override;
    void Open();
    void Close();
};

}  // namespace qv
