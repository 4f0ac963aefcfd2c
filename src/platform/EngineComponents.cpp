/*
 * Registers the engine's user interface, animation, mesh and trigger component types with the
 * caller's registry in one call.
 */
#include "platform/EngineComponents.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/MeshRenderer.h"
#include "platform/SaveNotice.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TriggerZone.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/SlideAnimation.h"

namespace qv {

void AddEngineComponents(ComponentRegistry& r) {
    // A type missing from this list is not added by this call; a new one also needs its header
    // above.
    r.AddComponents<Text, Image, Slider, InputField, Button, Animator, ScrollView, SlideAnimation,
                    TriggerZone, MeshRenderer, GridLayout, SaveNotice>();
}

}  // namespace qv
