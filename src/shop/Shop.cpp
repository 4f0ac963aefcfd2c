/*
 * Opens and closes the panel by setting one boolean parameter on the Animator of the same object;
 * the movement itself is left to the animation controller.
 */
#include "shop/Shop.h"

#include "board/Inventory.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "shop/ShopSlotController.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"
#include "state/ItemFieldValue.h"

namespace qv {

void Shop::OnStart() {
    _animator = gameObject().GetComponent<Animator>();
}

void Shop::Open() {
    // Covers a call that comes before OnStart has stored the animator; without one, the call does
    // nothing.
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (_animator) _animator->SetBool(kOpenParameter, true);
}

void Shop::Close() {
    if (!_animator) _animator = gameObject().GetComponent<Animator>();
    if (_animator) _animator->SetBool(kOpenParameter, false);
}

void Shop::Register(ComponentRegistry& r) {
    r.AddMethod<Shop>("Open", &Shop::Open);
    r.AddMethod<Shop>("Close", &Shop::Close);
}

}  // namespace qv
