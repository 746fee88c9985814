/*
 * Exposes the skin's colour and bubble reference to reflection by name.
 */
#include "game/player/SkinModel.h"

void SkinModel::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "mainColor", mainColor);
  engine::Field(r, "bubble", bubble);
}
