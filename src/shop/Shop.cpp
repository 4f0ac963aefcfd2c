#include "shop/Shop.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace qv {

void Shop::OnStart() {
    _animator = gameObject().GetComponent<Animator>();
}

void Shop::Open() {
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (_animator) _animator->SetBool(kOpenParameter, true);
}

void Shop::Close() {
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (_animator) _animator->SetBool(kOpenParameter, false);
}

}  // namespace qv
