/*
 * Fills the component registry with five types for the garage scene, each under a string equal to
 * its class name, so that scene data can ask for them by name.
 */
#include "registerGarageComponents.h"

#include "InAppCamera.h"
#include "InAppPurchase.h"
#include "Turntable.h"
#include "game/balances/MoneyManagement.h"
#include "inappColorsSelection.h"
#include "platform/runtime/ComponentRegistry.h"

namespace game {

void registerGarageComponents() {
    auto& r = platform::ComponentRegistry::instance();
    r.add<InAppPurchase>("InAppPurchase");
    r.add<InAppCamera>("InAppCamera");
    r.add<MoneyManagement>("MoneyManagement");
    r.add<inappColorsSelection>("inappColorsSelection");
    r.add<Turntable>("Turntable");
}

}  // namespace game
